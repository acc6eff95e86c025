/*
 * Loads a picture and shows it in two separate steps. LoadPreviewPicture picks a decoder by the
 * request's key and returns a QImage with its outcome, touching no widget; ApplyPreviewPicture
 * later puts that result into the picture boxes. Between them, ok and kind tell a failure, an
 * empty file, an unreadable icon and a drawable picture apart.
 */
#include "preview/previewpicture.h"

#include "media/freeimageloader.h"
#include "media/gdiplus.h"
#include "media/iconfile.h"
#include "media/picture.h"
#include "media/wic.h"
#include "ui/runtime/controls/picturebox.h"
#include "ui/toolkit/graphics.h"

#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Stands in for a control where the loader expects a target, so the decoded picture can be kept
// without any widget.
class CapturingTarget : public PictureTarget
{
public:
    void setPicture(const Picture &picture) override { captured = picture; }
    Picture captured;
};

// The icon format stores a side in one byte, where 0 means 256.
int iconSide(quint8 stored)
{
    return stored == 0 ? 256 : stored;
}

void loadIcon(const PreviewPictureRequest &request, PreviewPictureResult &result)
{
    IconFile icon;
    if (!icon.ReadIconFile(request.path)) {
        // Reported as ok with its own kind, because a plain failure would make ApplyPreviewPicture
        // clear the view.
        result.kind = PreviewPictureResult::Kind::IconNotRead;
        result.ok = true;
        return;
    }
    QList<QSize> sizes;
    for (const IconFile::Entry &e : icon.Entries())
        sizes << QSize(iconSide(e.Width), iconSide(e.Height));
    const QSize strip = IconStripSize(sizes);
    QImage image(strip, QImage::Format_RGB32);
    const quint32 bg = request.iconBackground;
    // The colour is 0x00BBGGRR, so red is the lowest byte: 0x0000FF gives pure red.
    image.fill(QColor(int(bg & 0xFF), int((bg >> 8) & 0xFF), int((bg >> 16) & 0xFF)));
    QPainter painter(&image);
    // Start and step must match IconStripSize, or the last images would be cut off.
    int y = 5;
    for (int i = 0; i < icon.Count(); ++i) {
        // An entry whose data lies outside the file is skipped, its place kept.
        if (const std::optional<Picture> picture = icon.IconEntryToPicture(i, bg))
            painter.drawImage(5, y, picture->image());
        y += sizes.at(i).height() + 10;
    }
    painter.end();
    result.kind = PreviewPictureResult::Kind::Icon;
    result.image = image;
    result.ok = true;
}

} // namespace

// Images stand in one column with a margin of 5 on the left and top and 10 below each. Sizes 32x32
// and 256x256 give width 256 + 10 = 266 and height 5 + 42 + 266 = 313. An empty list gives 10x5.
QSize IconStripSize(const QList<QSize> &images)
{
    int width = 0;
    int height = 5;
    for (const QSize &s : images) {
        width = std::max(width, s.width());
        height += s.height() + 10;
    }
    return QSize(width + 10, height);
}

PreviewPictureResult LoadPreviewPicture(const PreviewPictureRequest &request)
{
    PreviewPictureResult result;
    // Checked before the key, so an empty file reaches no decoder whatever its type.
    if (request.fileSize == 0) {
        result.kind = PreviewPictureResult::Kind::Empty;
        result.ok = true;
        return result;
    }
    if (request.key == u"/ico/"_s) {
        loadIcon(request, result);
        return result;
    }
    if (request.key == u"/heif/"_s || request.key == u"/heic/"_s) {
        qint32 w = 0, h = 0;
        QString error;
        const std::optional<Picture> picture = Wic_Load_StdPicture(request.path, w, h, 0, 0, error);
        if (!error.isEmpty() || !picture) {
            result.error = (request.key == u"/heif/"_s ? u"WIC heif: "_s : u"WIC heic: "_s) + error;
            return result;
        }
        result.image = picture->image();
        // Dimensions are reported only when the request lacks them; sizeRead marks picW and picH
        // as filled.
        if (!request.sizeKnown) {
            result.sizeRead = true;
            result.picW = w;
            result.picH = h;
        }
        result.ok = true;
        return result;
    }

    CapturingTarget target;
    QString e1;
    FreeImageLoadPicture(request.path, target, e1);
    // An empty error text is not enough: the target must also have received a picture, else GDI+
    // gets its turn below.
    if (e1.isEmpty() && !target.captured.isEmpty()) {
        result.image = target.captured.image();
        if (!request.sizeKnown) {
            qint32 w = 0, h = 0;
            // An empty return means the size was read. If it fails, the picture is still shown,
            // only without dimensions.
            if (FreeImageGetPictureSize(request.path, w, h).isEmpty()) {
                result.sizeRead = true;
                result.picW = w;
                result.picH = h;
            }
        }
        result.ok = true;
        return result;
    }
    QString e2;
    const std::optional<Picture> picture = LoadPictureGdiplus(request.path, e2, false, true);
    if (!e2.isEmpty() || !picture || picture->isEmpty()) {
        // Both loaders' messages are kept, since either may explain the failure.
        result.error = u"FreeImage - "_s + e1 + u" | "_s + e2;
        return result;
    }
    result.image = picture->image();
    if (!request.sizeKnown && result.image.width() > 0 && result.image.height() > 0) {
        result.sizeRead = true;
        result.picW = result.image.width();
        result.picH = result.image.height();
    }
    result.ok = true;
    return result;
}

void ApplyPreviewPicture(const PreviewPictureResult &result, PictureBox &picLoad, PictureBox &picVorschau)
{
    // An empty file has ok set, so its kind is tested too; both cases blank the two boxes.
    if (!result.ok || result.kind == PreviewPictureResult::Kind::Empty) {
        picLoad.Cls();
        picVorschau.Cls();
        return;
    }
    if (result.kind == PreviewPictureResult::Kind::IconNotRead)
        return; // leaves the view as it was
    // The pixmap is made only here because QPixmap belongs to the GUI thread, while a QImage can
    // be filled on a worker. picLoad must hold it before ZoomPicture1 runs on the two boxes.
    picLoad.setPicture(QPixmap::fromImage(result.image));
    ZoomPicture1(picLoad, picVorschau, false, result.kind == PreviewPictureResult::Kind::Icon ? 2 : 3);
}

} // namespace velmor
