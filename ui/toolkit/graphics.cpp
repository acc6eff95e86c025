/*
 * Turns GDI+ status codes, bitmap handles, screen facts and OLE colours into the texts and
 * pictures the program shows, and scales a picture from one box into another. The screen functions
 * work without a GUI application too and then answer with fixed values. ZoomPicture1 takes its
 * size from ZoomedSize, which does the arithmetic alone and needs no widget.
 */
#include "ui/toolkit/graphics.h"

#include "platform/compat/msgboxhook.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/vbround.h"
#include "ui/runtime/controls/picturebox.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace velmor {

QString GetGdiplusStatusText(qint32 status)
{
    static const char *const texts[] = { "Generic Error.", "Invalid Parameter.", "Out Of Memory.",
        "Object Busy.", "Insufficient Buffer.", "Not Implemented.", "Win32 Error.", "Wrong State.",
        "Aborted.", "File Not Found.", "Value Overflow.", "Access Denied.", "Unknown Image Format.",
        "FontFamily Not Found.", "FontStyle Not Found.", "Not TrueType Font.", "Unsupported Gdiplus Version.",
        "Gdiplus Not Initialized.", "Property Not Found.", "Property Not Supported." };
    // The table starts at status 1, so status 3 reads texts[2], "Out Of Memory.". Status 0 and
    // anything above 20 get the general text below.
    if (status >= 1 && status <= 20)
        return QLatin1String(texts[status - 1]);
    return u"Unknown GDI+ Error."_s;
}

qint32 CheckGdiplusStatus(qint32 status)
{
    if (status == 0)
        return 0;
    MsgBoxW(GetGdiplusStatusText(status) + u" GDI+ Error:"_s + QString::number(status), 0, u"GDI Error"_s);
    // The status comes back unchanged after the box is closed, so the caller can still act on it.
    return status;
}

Picture CreatePictureFromHandle(const Bitmap &handle, qint32 pictureType, qint32 /*palette*/)
{
    if (handle.isNull())
        return {};
    if (pictureType == 3) {
        // An icon keeps its alpha: the fourth byte of 32-bit rows.
        QByteArray pixels;
        if (!ReadPixels32(handle, pixels))
            return {};
        // This QImage only borrows the bytes of pixels, which die with this block; the copy()
        // below gives the picture its own. Below 32 bits the fourth byte is no alpha, so RGB32
        // ignores it and the icon is opaque.
        QImage image(reinterpret_cast<const uchar *>(pixels.constData()), handle.Width, handle.Height,
            handle.Width * 4, handle.BitCount == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        return Picture(Picture::Type::Icon, image.copy());
    }
    return Picture(Picture::Type::Bitmap, ImageFromBitmap(handle));
}

QString ColorDepthText(int bits)
{
    switch (bits) {
    case 1:
        return u"Monchrom"_s;
    case 4:
        return u"16"_s;
    case 8:
        return u"256"_s;
    case 16:
        return u"HighColor (65536)"_s;
    case 24:
        // X servers report 24 bits where Windows counts 32: both are true colour.
        return u"TrueColor (16777216)"_s;
    case 32:
        return u"TrueColor (4294967296)"_s;
    default:
        return u"UNKNOWN"_s;
    }
}

QString GetColorDepthText()
{
    // The cast gives null when there is no application object or only a console one. The depth is
    // then 0, which ColorDepthText reports as "UNKNOWN".
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
    return ColorDepthText(screen ? screen->depth() : 0);
}

double GetDpiScaleFactor()
{
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // For example, 120 dots per inch give 1.25, and 100 give 1.04.
    return RoundHalfEven(dpi / 96.0, 2);
}

QString ColorToRGBHex(quint32 color)
{
    // The mask drops the top byte, so there are exactly six digits. 0x563412 is written "563412"
    // and its pairs are then swapped to "123456".
    const QString hex = u"%1"_s.arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
    return hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

QSize ZoomedSize(QSize source, QSize target)
{
    QSize drawn = source;
    if (target.width() < source.width() || target.height() < source.height()) {
        const double fx = double(target.width()) / source.width();
        const double fy = double(target.height()) / source.height();
        // Takes the smaller factor. For 400 x 200 in 100 x 100, fx is 0.25 and fy 0.5; 400 * 0.5 =
        // 200 is too wide, so fx gives 100 x 50.
        const double f = source.width() * fy > target.width() ? fx : fy;
        drawn = QSize(RoundHalfEvenToInt32(source.width() * f), RoundHalfEvenToInt32(source.height() * f));
    }
    // A very flat picture can round to nothing: 1000 x 2 in 100 x 100 has the height 0.2, rounded
    // to 0 and raised to 1 here.
    return drawn.expandedTo(QSize(1, 1));
}

void ZoomPicture1(PictureBox &source, PictureBox &target, bool shrinkTarget, quint8 callSite)
{
    const QPixmap picture = source.Picture();
    QSize drawn;
    ErrorTrap trap(u"ZoomPicture1"_s, u"z_Grafik"_s, { debugRef(callSite), debugRef(drawn) });
    trap.run([&] {
        if (picture.isNull()) {
            target.Cls();
            return;
        }
        const QSize targetSize = target.contentsRect().size();
        drawn = ZoomedSize(picture.size(), targetSize);
        if (shrinkTarget) {
            // The limits apply to the area inside the frame, so the frame is taken off first and
            // added again. qMin keeps the target from growing.
            const QSize frame = target.size() - targetSize;
            target.resize(
                QSize(qMin(targetSize.width(), drawn.width()), qMin(targetSize.height(), drawn.height()))
                + frame);
        }
        // At an unchanged size the original pixmap is handed on without being resampled.
        const bool shrinking = drawn != picture.size();
        target.setPicture(
            shrinking ? picture.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : picture);
        target.update();
    });
}

} // namespace velmor
