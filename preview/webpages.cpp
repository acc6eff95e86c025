#include "preview/webpages.h"

#include "media/bitmap.h"
#include "media/exifpage.h"
#include "media/gdiplus.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbround.h"
#include "platform/compat/vbval.h"
#include "platform/formatting.h"
#include "ui/toolkit/graphics.h"

#include <QUrl>

namespace velmor {

namespace {

QString bodyColours(const PageColours &colours)
{
    if (colours.active)
        return QStringLiteral("background-color: #") + ColorToRGBHex(colours.back)
            + QStringLiteral("; color: #") + ColorToRGBHex(colours.fore) + QStringLiteral(";}");
    return QStringLiteral("background-color: white;color:black;}");
}

QString plainRow(const QString &label, const QString &value)
{
    return QStringLiteral("<tr><td>") + label + QStringLiteral("</td><td>") + HtmlEscape(value)
        + QStringLiteral("</td></tr>");
}

QString pathRow(const QString &label, const QString &value)
{
    return QStringLiteral("<tr><td>") + label
        + QStringLiteral("</td><td class='overflow-wrap-hack'><div class='content'>") + HtmlEscape(value)
        + QStringLiteral("</div></td></tr>");
}

} // namespace

bool IsWebPictureKey(const QString &key)
{
    static const QStringList keys { QStringLiteral("/png/"), QStringLiteral("/gif/"), QStringLiteral("/jpg/"),
        QStringLiteral("/jpeg/"), QStringLiteral("/bmp/") };
    return keys.contains(key);
}

QString WebPicturePage(const QString &picturePath, const WebPictureRow &row, const PageColours &colours)
{
    QString html = QStringLiteral("<html><head><meta http-equiv='X-UA-Compatible' content='IE=Edge' />"
                                  "<style type='text/css'>html, body { height: 96%; margin: 0; padding: 0; ");
    html += bodyColours(colours);
    html += QStringLiteral(
        "* { border:0;} img { -ms-interpolation-mode: bicubic; }"
        "img { padding: 0; display: block; margin: 0 auto; max-height: 90%; max-width: 100%;}"
        "table {width: 100%;padding-left:20px;padding-right:20px; font-size:14px;}"
        "td:first-child { font-weight: bold; padding-right:10px;vertical-align:top;width: 1px;white-space: "
        "nowrap;}"
        "td {text-align:left;}.content{word-wrap:break-word; overflow-wrap:break-word;}"
        ".overflow-wrap-hack{  max-width:1px;}</style></head><body><br>");
    // A file URL made from the path's bytes: '#', '%' and '?' stay part of the name.
    html += QStringLiteral("<img src=\"")
        + HtmlEscape(QString::fromLatin1(QUrl::fromLocalFile(picturePath).toEncoded()))
        + QStringLiteral("\"/><br><center Style = 'font-family: verdana,arial; font-size:14px;'><table>");
    html += plainRow(TL(3669, QStringLiteral("Datei :")), row.dupname);
    if (row.archiv > 0 && !row.pathA.isEmpty()) {
        QString inner = row.pathA;
        if (inner.mid(1, 1) != QStringLiteral(":") && !inner.startsWith(u'/'))
            inner.prepend(u'/');
        html += pathRow(TL(4018, QStringLiteral("Archivpfad")) + QStringLiteral(" :"), inner);
    }
    html += pathRow(
        row.archiv > 0 ? TL(5170, QStringLiteral("Archivdatei :")) : TL(5269, QStringLiteral("Ordner :")),
        row.path);
    html += plainRow(TL(5270, QStringLiteral("Größe :")), row.sizeText);
    html += plainRow(TL(5271, QStringLiteral("Bildmaße :")),
        row.picW.isEmpty() ? QStringLiteral("-")
                           : row.picW + QStringLiteral(" x ") + row.picH + QStringLiteral(" px"));
    html += QStringLiteral("</table></center></body></html>");
    return html;
}

QString WebTextRefusal(const QString &path, qint64 size)
{
    return TL(3669, QStringLiteral("Datei :")) + u' ' + HtmlEscape(path) + QStringLiteral("<br>")
        + TL(5270, QStringLiteral("Größe :")) + u' ' + FormatSizeAuto(size, true) + QStringLiteral("<br><br>")
        + TL(5463,
            QStringLiteral("Textdateien größer als %1 können nicht mit dem Plug-In 'Internet Explorer' "
                           "angezeigt werden."),
            FormatSizeAuto(kWebTextLimit, true));
}

QString PictureDataUrl(const QByteArray &bytes)
{
    // The type comes from the bytes: the one a file names is outside text.
    static const struct
    {
        const char *magic;
        int size;
        const char *type;
    } kinds[] = { { "\x89PNG\r\n\x1A\n", 8, "image/png" }, { "\xFF\xD8\xFF", 3, "image/jpeg" },
        { "GIF8", 4, "image/gif" }, { "BM", 2, "image/bmp" } };
    for (const auto &k : kinds)
        if (bytes.startsWith(QByteArray::fromRawData(k.magic, k.size)))
            return QStringLiteral("data:") + QLatin1String(k.type) + QStringLiteral(";base64,")
                + QString::fromLatin1(bytes.toBase64());
    if (bytes.size() > 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("data:image/webp;base64,") + QString::fromLatin1(bytes.toBase64());
    return {};
}

int ThumbnailBound(const QString &commandText)
{
    if (!IsNumeric(commandText))
        return 200;
    const double v = RoundHalfEven(Val(commandText));
    return v >= 1 && v <= 100000 ? int(v) : 200;
}

bool ExifWantsPicture(const QString &key)
{
    static const QStringList keys { QStringLiteral("/png/"), QStringLiteral("/gif/"), QStringLiteral("/jpg/"),
        QStringLiteral("/jpeg/"), QStringLiteral("/tif/") };
    return keys.contains(key);
}

bool ExifCachedPicture(const ExifPageRequest &request)
{
    return !request.thumbnailPath.isEmpty() && !request.thumbnailWidth.isEmpty()
        && Val(request.thumbnailWidth) == request.bound;
}

ExifPageResult BuildExifPage(const ExifPageRequest &request)
{
    ExifPageResult result;
    result.bound = request.bound;
    const bool exifType = QStringLiteral("/jpeg/jpg/tif/tiff/png/gif/wav/").contains(request.key);
    if (!exifType) {
        result.html = GetExifInfoHtml(request.path, request.key, QString(), true, false);
        return result;
    }
    QString picture;
    if (ExifWantsPicture(request.key)) {
        if (ExifCachedPicture(request))
            picture = request.tempFolder + request.thumbnailPath + QStringLiteral(".png");
        else if (!request.newName.isEmpty() && !request.newName.contains(u'/')) {
            QString error;
            Bitmap bitmap;
            qint32 w = 0, h = 0, tw = 0;
            LoadImageAndCreateThumbNailAndSavePic(request.path, request.tempFolder + request.newName,
                request.bound, error, bitmap, w, h, tw, false);
            if (error.isEmpty()) {
                picture = request.tempFolder + request.newName + QStringLiteral(".png");
                result.newThumbnailPath = request.newName;
            }
        }
    }
    const QString source
        = picture.isEmpty() ? QString() : QString::fromLatin1(QUrl::fromLocalFile(picture).toEncoded());
    result.html = GetExifInfoHtml(request.path, request.key, source, true, true);
    return result;
}

} // namespace velmor
