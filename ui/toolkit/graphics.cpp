#include "ui/toolkit/graphics.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/vbround.h"
#include "ui/runtime/controls/picturebox.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace velmor {

QString ColorDepthText(int bits)
{
    switch (bits) {
    case 1:
        return QStringLiteral("Monchrom");
    case 4:
        return QStringLiteral("16");
    case 8:
        return QStringLiteral("256");
    case 16:
        return QStringLiteral("HighColor (65536)");
    case 24:
        // X servers report 24 bits where Windows counts 32: both are true colour.
        return QStringLiteral("TrueColor (16777216)");
    case 32:
        return QStringLiteral("TrueColor (4294967296)");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

QString GetColorDepthText()
{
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
    return RoundHalfEven(dpi / 96.0, 2);
}

QString ColorToRGBHex(quint32 color)
{
    const QString hex = QStringLiteral("%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
    return hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

QSize ZoomedSize(QSize source, QSize target)
{
    QSize drawn = source;
    if (target.width() < source.width() || target.height() < source.height()) {
        const double fx = double(target.width()) / source.width();
        const double fy = double(target.height()) / source.height();
        const double f = source.width() * fy > target.width() ? fx : fy;
        drawn = QSize(RoundHalfEvenToInt32(source.width() * f), RoundHalfEvenToInt32(source.height() * f));
    }
    return drawn.expandedTo(QSize(1, 1));
}

void ZoomPicture1(PictureBox &source, PictureBox &target, bool shrinkTarget, quint8 callSite)
{
    const QPixmap picture = source.Picture();
    QSize drawn;
    ErrorTrap trap(
        QStringLiteral("ZoomPicture1"), QStringLiteral("z_Grafik"), { debugRef(callSite), debugRef(drawn) });
    trap.run([&] {
        if (picture.isNull()) {
            target.Cls();
            return;
        }
        const QSize targetSize = target.contentsRect().size();
        drawn = ZoomedSize(picture.size(), targetSize);
        if (shrinkTarget) {
            const QSize frame = target.size() - targetSize;
            target.resize(
                QSize(qMin(targetSize.width(), drawn.width()), qMin(targetSize.height(), drawn.height()))
                + frame);
        }
        const bool shrinking = drawn != picture.size();
        target.setPicture(
            shrinking ? picture.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : picture);
        target.update();
    });
}

} // namespace velmor
