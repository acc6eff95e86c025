#include "platform/gui/olecolor.h"

#include <QGuiApplication>

namespace velmor {

namespace {

QColor systemColor(quint32 index, const QPalette &p)
{
    using R = QPalette::ColorRole;
    auto active = [&](R role) { return p.color(QPalette::Active, role); };
    auto inactive = [&](R role) { return p.color(QPalette::Inactive, role); };
    switch (index) {
    case 0:
        return active(R::Mid); // scroll bar
    case 1:
        return active(R::Dark); // desktop
    case 2:
        return active(R::Highlight); // active caption
    case 3:
        return inactive(R::Window); // inactive caption
    case 4:
        return active(R::Base); // menu
    case 5:
        return active(R::Base); // window
    case 6:
        return active(R::Shadow); // window frame
    case 7:
        return active(R::Text); // menu text
    case 8:
        return active(R::Text); // window text
    case 9:
        return active(R::HighlightedText); // caption text
    case 10:
        return active(R::Window); // active border
    case 11:
        return inactive(R::Window); // inactive border
    case 12:
        return active(R::Dark); // application workspace
    case 13:
        return active(R::Highlight); // highlight
    case 14:
        return active(R::HighlightedText); // highlighted text
    case 15:
        return active(R::Button); // button face
    case 16:
        return active(R::Dark); // button shadow
    case 17:
        return p.color(QPalette::Disabled, R::Text); // grey text
    case 18:
        return active(R::ButtonText); // button text
    case 19:
        return inactive(R::WindowText); // inactive caption text
    case 20:
        return active(R::Light); // button highlight
    case 21:
        return active(R::Shadow); // 3-D dark shadow
    case 22:
        return active(R::Midlight); // 3-D light
    case 23:
        return active(R::ToolTipText); // info text
    case 24:
        return active(R::ToolTipBase); // info background
    case 26:
        return active(R::Link); // hot-tracked item
    case 27:
        return active(R::Highlight); // gradient active caption
    case 28:
        return inactive(R::Window); // gradient inactive caption
    case 29:
        return active(R::Highlight); // menu highlight
    case 30:
        return active(R::Window); // menu bar
    default:
        return active(R::Window);
    }
}

} // namespace

QColor OleColorToQColor(quint32 oleColor, const QPalette &palette)
{
    if (oleColor & 0x80000000u)
        return systemColor(oleColor & 0xFFFFu, palette);
    return QColor(int(oleColor & 0xFF), int((oleColor >> 8) & 0xFF), int((oleColor >> 16) & 0xFF));
}

QColor OleColorToQColor(quint32 oleColor)
{
    // qGuiApp is set for any application object; only a GUI one has a palette.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return OleColorToQColor(oleColor, QGuiApplication::palette());
    return OleColorToQColor(oleColor, QPalette());
}

quint32 QColorToOleColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

qint32 QColorToOleColorSigned(const QColor &color)
{
    return qint32(QColorToOleColor(color));
}

} // namespace velmor
