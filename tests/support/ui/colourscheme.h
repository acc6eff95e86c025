#pragma once

#include "app/base/colorscheme.h"

#include <QColor>
#include <QImage>

#include <tuple>

namespace velmor::test {

// Sets the colour mode and theme index for one test and puts every scheme
// global back afterwards.
class SchemeScope
{
public:
    SchemeScope(qint32 mode, qint32 themeIndex)
        : m_saved(g_bDarkMode, g_bDarkModeBefore, g_BackColor, g_TextColor, g_FaceColor, g_FrameColor,
            g_ThemeBackColor, g_ThemeTextColor, g_ThemeIndex)
    {
        g_ThemeIndex = themeIndex;
        ColorBoxes boxes {};
        Init_ColorScheme(mode, boxes);
    }
    ~SchemeScope()
    {
        std::tie(g_bDarkMode, g_bDarkModeBefore, g_BackColor, g_TextColor, g_FaceColor, g_FrameColor,
            g_ThemeBackColor, g_ThemeTextColor, g_ThemeIndex)
            = m_saved;
    }
    SchemeScope(const SchemeScope &) = delete;
    SchemeScope &operator=(const SchemeScope &) = delete;

private:
    std::tuple<bool, bool, quint32, quint32, quint32, quint32, quint32, quint32, qint32> m_saved;
};

// The grids' header colours in the standard scheme and dark scheme 21: white
// headers with black text, and 0x302D2D with white text.
struct GridSchemeCase
{
    qint32 mode, theme;
    quint32 back, text;
    const char *what;
};
inline constexpr GridSchemeCase kGridSchemeCases[] = {
    { ColorModeStandard, 0, 0xFFFFFF, 0x000000, "scheme0" },
    { ColorModeDark, 21, 0x302D2D, 0xFFFFFF, "scheme21" },
};

// How many pixels of the picture are within tolerance of the colour in each channel.
inline int pixelsNear(const QImage &image, const QColor &colour, int tolerance = 24)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance
                && qAbs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

} // namespace velmor::test
