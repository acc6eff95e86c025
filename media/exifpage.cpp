/*
 * Builds the EXIF page text from an ExifImage, either as an HTML document or as plain lines.
 * GetExifInfoHtml loads the picture, reads its item ids, then appends one entry per id through row
 * and GetPropTagName. Text that stays empty at the end is what selects the fallback message, so
 * each failure before the first append ends in the same place. HTML pieces are joined as raw
 * strings, so values pass through HtmlEscape before they reach row.
 */
#include "media/exifpage.h"

#include "media/exifitems.h"
#include "platform/compat/tl.h"

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// The head element is left open here: the table page adds its style block before closing it, the
// message page closes it at once.
const QString kHead = u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
                      u"<html>"
                      u"<head>"
                      u"<meta http-equiv='X-UA-Compatible' content='IE=Edge' />"_s;

// Both arguments go into the markup as they are, so escaping is up to the caller.
QString row(const QString &name, const QString &value)
{
    return u"<tr><td class='nobr'>"_s + name + u"</td><td class='nobr'>:</td><td>"_s + value
        + u"</td></tr>"_s;
}

} // namespace

QString HtmlEscape(const QString &text)
{
    // One pass over the input, so the ampersand of a reference just written is not escaped again:
    // R&D becomes R&amp;D, not R&amp;amp;D. The reserve covers the unescaped length; replacements
    // may grow the string further.
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;"_s;
            break;
        case u'<':
            out += u"&lt;"_s;
            break;
        case u'>':
            out += u"&gt;"_s;
            break;
        case u'"':
            out += u"&quot;"_s;
            break;
        case u'\'':
            out += u"&#39;"_s;
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString GetExifInfoHtml(
    const QString &path, const QString &extension, const QString &imageSource, bool asHtml, bool supported)
{
    Q_UNUSED(extension);
    QString text;
    ExifImage image;
    if (supported && image.LoadExifImage(path)) {
        // In HTML mode a successful read makes text non-empty even with no items, giving a table
        // with just the path row. In plain mode no items means no text, and the message below is
        // returned.
        if (image.ReadPropertyIdList()) {
            if (asHtml) {
                text = kHead
                    + u"<style type='text/css'>"
                      u"td + td { padding-left:10px; } td {padding-bottom:5px;}"
                      u"td.nobr { white-space:nowrap; vertical-align:top; }"
                      u"td:first-child { font-weight: bold; vertical-align:top;}"
                      u"img { -ms-interpolation-mode: bicubic; }"
                      u"img { padding: 0; display: block; margin: 0 auto; max-height: 90%; max-width: 100%;}"
                      u"</style></head>"
                      u"<body Style = 'font-family: verdana,arial; font-size:10pt; border-style: none;'>"_s;
                // The source sits in a double-quoted attribute, so a quote in it must be escaped
                // or it would end the attribute early.
                if (!imageSource.isEmpty())
                    text += u"<img src=\""_s + HtmlEscape(imageSource) + u"\"/><br>"_s;
                text += u"<table>"_s + row(TL(4122, u"Datei"_s), HtmlEscape(path));
            }
            for (quint32 id : image.PropertyIdList()) {
                const QString value = image.GetPropData(id);
                if (asHtml) {
                    // HTML leaves out items without a value text; the plain form lists them with
                    // nothing after the colon, and its values stay unescaped.
                    if (!value.isEmpty())
                        text += row(GetPropTagName(id), HtmlEscape(value));
                } else {
                    text += GetPropTagName(id) + u": "_s + value + u"\r\n"_s;
                }
            }
            if (asHtml)
                text += u"</table></body></html>"_s;
        }
        // Runs for each image that loaded, also when its id list could not be read.
        image.DisposeExifImage();
    }
    if (!text.isEmpty())
        return text;
    const QString message = supported
        ? TL(5410, u"Es konnten keine EXIF-Daten gefunden werden."_s)
        : TL(5414,
            u"Es können nur EXIF-Daten von Dateien mit den Endungen JPEG, JPG, TIF, TIFF, PNG, GIF und WAV angezeigt werden."_s);
    if (!asHtml)
        return message;
    return kHead
        + u"</head><body Style = 'font-family: verdana,arial; font-size:10pt;border-style: none;'><br>"_s
        + message + u"</body></html>"_s;
}

} // namespace velmor
