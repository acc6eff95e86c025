#pragma once

#include "platform/compat/errortrap.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace velmor {

using namespace Qt::StringLiterals;

// The colour-scheme globals every window's dark-mode colouring reads (OLE
// colours 0x00BBGGRR), written only by Init_ColorScheme; the values here are
// those of the standard mode. The result window's names for them: g_DarkMode
// is g_bDarkMode, g_ForeColor g_TextColor, g_LineColor g_FaceColor.
inline bool g_bDarkMode = false;
inline bool g_bDarkModeBefore = false;
inline quint32 g_BackColor = 0xFFFFFF;
inline quint32 g_TextColor = 0x000000;
inline quint32 g_FaceColor = 0x8000000F; // the system's button face
inline quint32 g_FrameColor = 0xC3C3C3;
inline quint32 g_ThemeBackColor = 0xFFFFFF;
inline quint32 g_ThemeTextColor = 0x000000;
inline qint32 g_ThemeIndex = 0; // 0..21
// The older names of the same scheme (splash, about box, toolkit windows).
inline bool &g_ColorSchemeActive = g_bDarkMode;
inline quint32 &g_ColorSchemeBack = g_BackColor;
inline quint32 &g_ColorSchemeText = g_TextColor;
// The result grid's own cell tooltips: background RGB(246,247,250), text RGB(141,87,116).
inline quint32 g_GridTipBackColor = 0xFAF7F6;
inline quint32 g_GridTipTextColor = 0x74578D;

// The seven colour boxes of the options page: box 0 the user-defined window
// colours, boxes 1 to 6 the result grid's row colours.
struct ColorBox
{
    quint32 back = 0xFFFFFF;
    quint32 text = 0;
};
using ColorBoxes = std::array<ColorBox, 7>;
// The result grid's row colours, as boxes 1 to 6 hold them (the search's
// settings by the same meaning in brackets); the defaults are those of the
// standard mode.
struct RowColors
{
    quint32 selectedBack = 0xFF9933; // box 1 back (m_CheckedBackColor)
    quint32 userSelectedBack = 0x3D9291; // box 2 back (m_UserCheckedBackColor)
    quint32 groupBack = 0xF8F8E4; // box 3 back and text (m_GroupBackColor, m_GroupTextColor)
    quint32 groupText = 0x000000;
    quint32 archiveText = 0x2B6868; // box 4 text (ArchiveFileTextColor)
    quint32 referenceText = 0x666060; // box 5 text (m_ReferenceFileTextColor)
    quint32 hardlinkText = 0xFF0000; // box 6 text (m_HardlinkTextColor)
};
// The one place that says which box holds which row colour.
RowColors RowColorsOf(const ColorBoxes &boxes);
// The colour modes of optColorMode.
enum ColorMode : qint32 { ColorModeStandard = 0, ColorModeDark = 1, ColorModeUser = 2 };

// Computes the scheme from the mode, g_ThemeIndex and the boxes, writes the
// globals and the boxes back. True when the window must be recoloured
// (Init_DarkMode): always outside the standard mode, and once on the way
// back to it.
bool Init_ColorScheme(qint32 mode, ColorBoxes &boxes);
// Table A: the grid's theme colours of a theme index (0xF0F0F0 and black outside 0..21).
ColorBox ThemeColorsOf(qint32 themeIndex);

// The scheme's colours of a grid: its header's back and text colours and
// the colour of its lines (the face colour).
struct GridThemeColours
{
    quint32 headerBack = 0xFFFFFF;
    quint32 headerText = 0x000000;
    quint32 line = 0x8000000F;
};
GridThemeColours GridTheme();
// Gives a tree-list grid the scheme's grid colours; every window calls it
// after its grid's own settings. Everything else on the grid stays its owner's.
// A template so this layer needs no grid of its own.
template<class Grid> void ChangeTheme_Grid(Grid &grid)
{
    ErrorTrap trap(u"ChangeTheme_Grid"_s, u"modThemes"_s);
    trap.run([&] {
        const GridThemeColours theme = GridTheme();
        trap.at(4);
        grid.gridLineColour = theme.line;
        trap.at(5);
        grid.headerStyle().textColour = theme.headerText;
        trap.at(6);
        grid.headerBackColour = theme.headerBack;
    });
}

} // namespace velmor
