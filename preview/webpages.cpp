/*
 * Builds the HTML for the web preview: a picture page, the notice for a text file over the limit,
 * inline picture addresses and the EXIF page. For the EXIF page the key decides whether a small
 * picture belongs on it; a cached one is reused or a new one made, and its file URL goes into the
 * HTML. Nothing is remembered between calls: the name of a new picture goes back in the result.
 */
#include "preview/webpages.h"

#include "media/bitmap.h"
#include "media/exifpage.h"
#include "media/gdiplus.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbround.h"
#include "platform/compat/vbval.h"
#include "platform/formats/formatting.h"
#include "ui/toolkit/graphics.h"
#include "platform/files/filename.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Ends the "html, body {" rule that WebPicturePage leaves open, so both branches must carry the
// closing brace and the text must follow that rule directly.
QString bodyColours(const PageColours &colours)
{
    if (colours.active)
        return u"background-color: #"_s + ColorToRGBHex(colours.back) + u"; color: #"_s
            + ColorToRGBHex(colours.fore) + u";}"_s;
    return u"background-color: white;color:black;}"_s;
}

// The label goes in as it stands and only the value is escaped.
QString plainRow(const QString &label, const QString &value)
{
    return u"<tr><td>"_s + label + u"</td><td>"_s + HtmlEscape(value) + u"</td></tr>"_s;
}

// The cell's 1px maximum width together with the inner div's word breaking lets a long path wrap
// instead of widening the table.
QString pathRow(const QString &label, const QString &value)
{
    return u"<tr><td>"_s + label + u"</td><td class='overflow-wrap-hack'><div class='content'>"_s
        + HtmlEscape(value) + u"</div></td></tr>"_s;
}

} // namespace

bool IsWebPictureKey(const QString &key)
{
    // Whole keys are compared, slashes and case included: "png" or "/PNG/" does not match.
    static const QStringList keys { u"/png/"_s, u"/gif/"_s, u"/jpg/"_s, u"/jpeg/"_s, u"/bmp/"_s };
    return keys.contains(key);
}

QString WebPicturePage(const QString &picturePath, const WebPictureRow &row, const PageColours &colours)
{
    QString html = u"<html><head><meta http-equiv='X-UA-Compatible' content='IE=Edge' />"
                   "<style type='text/css'>html, body { height: 96%; margin: 0; padding: 0; "_s;
    html += bodyColours(colours);
    html += u"* { border:0;} img { -ms-interpolation-mode: bicubic; }"
            "img { padding: 0; display: block; margin: 0 auto; max-height: 90%; max-width: 100%;}"
            "table {width: 100%;padding-left:20px;padding-right:20px; font-size:14px;}"
            "td:first-child { font-weight: bold; padding-right:10px;vertical-align:top;width: "
            "1px;white-space: "
            "nowrap;}"
            "td {text-align:left;}.content{word-wrap:break-word; overflow-wrap:break-word;}"
            ".overflow-wrap-hack{  max-width:1px;}</style></head><body><br>"_s;
    // A file URL made from the path's bytes: '#', '%' and '?' stay part of the name.
    html += u"<img src=\""_s + HtmlEscape(QString::fromLatin1(FileUrlOf(picturePath).toEncoded()))
        + u"\"/><br><center Style = 'font-family: verdana,arial; font-size:14px;'><table>"_s;
    html += plainRow(TL(3669, u"Datei :"_s), row.dupname);
    if (row.archiv > 0 && !row.pathA.isEmpty()) {
        QString inner = row.pathA;
        // A path inside the archive is shown from its root: "docs/img" becomes "/docs/img", while
        // "C:/img" and "/img" stay as they are.
        if (inner.mid(1, 1) != u":"_s && !inner.startsWith(u'/'))
            inner.prepend(u'/');
        html += pathRow(TL(4018, u"Archivpfad"_s) + u" :"_s, inner);
    }
    html += pathRow(row.archiv > 0 ? TL(5170, u"Archivdatei :"_s) : TL(5269, u"Ordner :"_s), row.path);
    html += plainRow(TL(5270, u"Größe :"_s), row.sizeText);
    // The width alone decides: when it is empty a dash stands for both measures.
    html += plainRow(
        TL(5271, u"Bildmaße :"_s), row.picW.isEmpty() ? u"-"_s : row.picW + u" x "_s + row.picH + u" px"_s);
    html += u"</table></center></body></html>"_s;
    return html;
}

QString WebTextRefusal(const QString &path, qint64 size)
{
    // The size is only shown here, not compared with the limit; that choice is the caller's.
    return TL(3669, u"Datei :"_s) + u' ' + HtmlEscape(path) + u"<br>"_s + TL(5270, u"Größe :"_s) + u' '
        + FormatSizeAuto(size, true) + u"<br><br>"_s
        + TL(5463,
            u"Textdateien größer als %1 können nicht mit dem Plug-In 'Internet Explorer' "
            "angezeigt werden."_s,
            FormatSizeAuto(kWebTextLimit, true));
}

QString PictureDataUrl(const QByteArray &bytes)
{
    // The type comes from the bytes: the one a file names is outside text.
    static const struct
    {
        const char *magic;
        // Must equal the number of signature bytes, as the comparison takes its length from here.
        int size;
        const char *type;
    } kinds[] = { { "\x89PNG\r\n\x1A\n", 8, "image/png" }, { "\xFF\xD8\xFF", 3, "image/jpeg" },
        { "GIF8", 4, "image/gif" }, { "BM", 2, "image/bmp" } };
    for (const auto &k : kinds)
        if (bytes.startsWith(QByteArray::fromRawData(k.magic, k.size)))
            return u"data:"_s + QLatin1String(k.type) + u";base64,"_s + QString::fromLatin1(bytes.toBase64());
    // RIFF is a container shared with other formats such as WAV, so the form name after the four
    // size bytes, at offset 8, has to match too.
    if (bytes.size() > 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return u"data:image/webp;base64,"_s + QString::fromLatin1(bytes.toBase64());
    return {};
}

int ThumbnailBound(const QString &commandText)
{
    if (!IsNumeric(commandText))
        return 200;
    const double v = RoundHalfEven(Val(commandText));
    // The range is tested on the double, before the cast, so a huge number cannot overflow the
    // int. "150.5" gives 150; "0.5" rounds to 0 and so gives 200.
    return v >= 1 && v <= 100000 ? int(v) : 200;
}

bool ExifWantsPicture(const QString &key)
{
    // Differs from IsWebPictureKey: "/tif/" is in and "/bmp/" is out.
    static const QStringList keys { u"/png/"_s, u"/gif/"_s, u"/jpg/"_s, u"/jpeg/"_s, u"/tif/"_s };
    return keys.contains(key);
}

bool ExifCachedPicture(const ExifPageRequest &request)
{
    // The stored width is text and is compared as a number: a row made at "200" no longer serves
    // once the bound is 150.
    return !request.thumbnailPath.isEmpty() && !request.thumbnailWidth.isEmpty()
        && Val(request.thumbnailWidth) == request.bound;
}

ExifPageResult BuildExifPage(const ExifPageRequest &request)
{
    ExifPageResult result;
    result.bound = request.bound;
    // A substring search: the slashes around the key keep it to whole entries, and neighbours
    // share one slash.
    const bool exifType = u"/jpeg/jpg/tif/tiff/png/gif/wav/"_s.contains(request.key);
    if (!exifType) {
        result.html = GetExifInfoHtml(request.path, request.key, QString(), true, false);
        return result;
    }
    QString picture;
    if (ExifWantsPicture(request.key)) {
        // The stored name lacks the ending: "7a.jpg" in the row stands for "7a.jpg.png" in the
        // temporary folder.
        if (ExifCachedPicture(request))
            picture = request.tempFolder + request.thumbnailPath + u".png"_s;
        else if (!request.newName.isEmpty() && !request.newName.contains(u'/')) {
            QString error;
            Bitmap bitmap;
            qint32 w = 0, h = 0, tw = 0;
            LoadImageAndCreateThumbNailAndSavePic(request.path, request.tempFolder + request.newName,
                request.bound, error, bitmap, w, h, tw, false);
            // On failure both names stay empty, and the page is still built, just without a
            // picture.
            if (error.isEmpty()) {
                picture = request.tempFolder + request.newName + u".png"_s;
                result.newThumbnailPath = request.newName;
            }
        }
    }
    // "/tiff/" and "/wav/" also arrive here without a picture; the source then stays empty rather
    // than becoming the URL of an empty path.
    const QString source
        = picture.isEmpty() ? QString() : QString::fromLatin1(FileUrlOf(picture).toEncoded());
    result.html = GetExifInfoHtml(request.path, request.key, source, true, true);
    return result;
}

} // namespace velmor
