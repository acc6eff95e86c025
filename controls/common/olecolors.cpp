#include "controls/common/olecolors.h"

#include <QGuiApplication>
#include <QPalette>

namespace velmor::layout {

namespace {

// System colour indexes and the palette entry that plays each part here.
bool systemColor(quint32 index, QColor &out)
{
    const QPalette pal = QGuiApplication::palette();
    QPalette::ColorGroup group = QPalette::Active;
    QPalette::ColorRole role;
    switch (index) {
    case 0:
        role = QPalette::Button;
        break; // scroll bar
    case 1:
        role = QPalette::Dark;
        break; // desktop
    case 2:
        role = QPalette::Highlight;
        break; // active caption
    case 3:
        role = QPalette::Mid;
        break; // inactive caption
    case 4:
        role = QPalette::Window;
        break; // menu
    case 5:
        role = QPalette::Base;
        break; // window
    case 6:
        role = QPalette::Shadow;
        break; // window frame
    case 7:
        role = QPalette::WindowText;
        break; // menu text
    case 8:
        role = QPalette::Text;
        break; // window text
    case 9:
        role = QPalette::HighlightedText;
        break; // caption text
    case 10:
        role = QPalette::Button;
        break; // active border
    case 11:
        role = QPalette::Button;
        break; // inactive border
    case 12:
        role = QPalette::Mid;
        break; // application workspace
    case 13:
        role = QPalette::Highlight;
        break;
    case 14:
        role = QPalette::HighlightedText;
        break;
    case 15:
        role = QPalette::Button;
        break; // button face
    case 16:
        role = QPalette::Mid;
        break; // button shadow
    case 17: // grey text
        group = QPalette::Disabled;
        role = QPalette::Text;
        break;
    case 18:
        role = QPalette::ButtonText;
        break;
    case 19:
        role = QPalette::WindowText;
        break; // inactive caption text
    case 20:
        role = QPalette::Light;
        break; // button highlight
    case 21:
        role = QPalette::Shadow;
        break; // 3D dark shadow
    case 22:
        role = QPalette::Midlight;
        break; // 3D light
    case 23:
        role = QPalette::ToolTipText;
        break;
    case 24:
        role = QPalette::ToolTipBase;
        break;
    case 25:
        role = QPalette::Button;
        break;
    case 26:
        role = QPalette::Link;
        break; // hot light
    case 27:
        role = QPalette::Highlight;
        break; // gradient active caption
    case 28:
        role = QPalette::Mid;
        break; // gradient inactive caption
    case 29:
        role = QPalette::Highlight;
        break; // menu highlight
    case 30:
        role = QPalette::Window;
        break; // menu bar
    default:
        return false;
    }
    out = pal.color(group, role);
    return true;
}

} // namespace

quint32 fromQColor(const QColor &color)
{
    return rgbColor(color.red(), color.green(), color.blue());
}

quint32 oleColorFromVariant(const QVariant &value)
{
    return quint32(value.toLongLong() & 0xFFFFFFFFll);
}

quint32 TranslateColor(quint32 oleColor)
{
    const quint32 high = oleColor >> 24;
    if (high == 0)
        return oleColor;
    if (high == 0x80) {
        QColor c;
        if (systemColor(oleColor & 0x00FFFFFFu, c))
            return fromQColor(c);
    }
    return kInvalidColor;
}

QColor toQColor(quint32 oleColor)
{
    const quint32 rgb = TranslateColor(oleColor);
    if (rgb == kInvalidColor)
        return QColor(0, 0, 0);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

} // namespace velmor::layout
