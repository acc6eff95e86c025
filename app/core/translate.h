#pragma once

#include "records/cstringcollection.h"
#include "ui/toolkit/tooltip.h"
#include "ui/toolkit/windowhelpers.h"

#include <QBasicTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

#include <QWidget>

namespace velmor {

// The translation table: each text of the language file under the key "T" and
// its id ("T447"). Empty while German is used. Filled once at start-up, read
// only afterwards.
extern CStringCollection g_TextTable;

// The translated text of an id, or "" for none: the built-in German (language
// 7), ids 0 and below, an empty table and a missing key all give "".
QString TextTableLookup(qint32 id);
// Makes TL answer from g_TextTable. The start-up calls it once.
void InstallTextLookup();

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
// The colour modes of optColorMode.
enum ColorMode : qint32 { ColorModeStandard = 0, ColorModeDark = 1, ColorModeUser = 2 };

// Computes the scheme from the mode, g_ThemeIndex and the boxes, writes the
// globals and the boxes back. True when the window must be recoloured
// (Init_DarkMode): always outside the standard mode, and once on the way
// back to it.
bool Init_ColorScheme(qint32 mode, ColorBoxes &boxes);
// Table A: the grid's theme colours of a theme index (0xF0F0F0 and black outside 0..21).
ColorBox ThemeColorsOf(qint32 themeIndex);

// Lets the toolkit's windows read the scheme above. The program entry calls it.
void InstallWindowColors();


// The control kind the form translation and the colour set-up test: the
// "typeName" dynamic property when set, else the class name without namespace.
// A control of a kind without a class of its own (an image) is marked this way.
QString ControlTypeName(const QObject *control);
// Marks a control with its kind and its translation Tag: caption id, the
// letter T, tooltip id (either side "-" for none).
void SetControlKind(QObject *control, const QString &typeName, const QString &tag = {});

// Translates a window's controls from their Tags and attaches their tooltips
// through the program-wide tooltip slots; registers the window as loaded.
void TranslateAllObjects(QWidget *window);

// The tooltip slots, for tests and the error report.
qint32 ToolTipSlotCount();
QString ToolTipSlotOwner(qint32 slot);
CTooltip *ToolTipSlot(qint32 slot);
qint32 NextToolTipSlot();
void ResetToolTipSlots();

} // namespace velmor
