/*
 * Computes the colour scheme that windows and the result grid read from globals. Init_ColorScheme
 * resets the globals to the standard values, takes the theme colours from ThemeColorsOf, and then
 * lets applyDarkRow or the user's boxes replace part of them. The row colours travel in a
 * RowColors value that starts with the standard defaults and is written back into boxes 1 to 6 at
 * the end. GridTheme hands out the result, so it is current only after Init_ColorScheme has run.
 */
#include "app/base/colorscheme.h"

namespace velmor {

namespace {

struct DarkRow
{
    quint32 back, text, accent;
    bool themeColors; // the accent (or back, for 9) replaces table A
    quint32 themeBack;
};

// Table B by theme index; -1 marks the row colours that change.
void applyDarkRow(qint32 theme, RowColors &rows)
{
    static const DarkRow table[22] = {
        { 0xF2D5C2, 0, 0xEEC7AC, true, 0xEEC7AC },
        { 0xE9C8A7, 0, 0xE3BA91, true, 0xE3BA91 },
        { 0xE9C8A7, 0, 0xE3BA91, true, 0xE3BA91 },
        { 0xC5C5C5, 0, 0xB7B7B7, true, 0xB7B7B7 },
        { 0xC5C5C5, 0, 0xB7B7B7, true, 0xB7B7B7 },
        { 0xC5C5C5, 0, 0xB7B7B7, true, 0xB7B7B7 },
        { 0xE6C6AC, 0, 0xE1BC9D, true, 0xE1BC9D },
        { 0xDBCCC5, 0, 0xD3C0B8, true, 0xD3C0B8 },
        { 0xE5D7D7, 0, 0xDBC8C8, false, 0 },
        { 0xDEB092, 0, 0xDDA377, true, 0xDEB092 },
        { 0xE5D7D7, 0, 0xDBC8C8, false, 0 },
        { 0xE6CEBB, 0, 0xDCBBA0, false, 0 },
        { 0xD5AC33, 0, 0xDDBC59, false, 0 },
        { 0xEBBE9E, 0, 0xF2AC82, false, 0 },
        { 0xE5D6CF, 0, 0xD9C4B9, false, 0 },
        { 0xD2D2D2, 0, 0xB7B7B7, false, 0 },
        { 0xC1AA9C, 0, 0xB69B8B, false, 0 },
        { 0x9D9D9D, 0, 0xACACAC, false, 0 },
        { 0x535353, 0xFFFFFF, 0x707070, false, 0 },
        { 0x535353, 0xFFFFFF, 0x707070, false, 0 },
        { 0x363636, 0xFFFFFF, 0x5C5C5C, false, 0 },
        { 0x302D2D, 0xFFFFFF, 0x4A4646, false, 0 },
    };
    // Only window back and text change for an index outside the table. Face, frame, theme and row
    // colours keep what Init_ColorScheme and the RowColors defaults gave them.
    if (theme < 0 || theme > 21) {
        g_BackColor = 0xA0A0A0;
        g_TextColor = 0x000000;
        return;
    }
    const DarkRow &r = table[theme];
    g_BackColor = r.back;
    g_TextColor = r.text;
    g_FaceColor = g_FrameColor = rows.groupBack = r.accent;
    // Rows marked false keep the theme colours that Init_ColorScheme set from ThemeColorsOf just
    // before. Theme 8 thus stays at 0xE5D7D7, while theme 0 goes from 0xFFFFFF to 0xEEC7AC.
    if (r.themeColors) {
        g_ThemeBackColor = r.themeBack;
        g_ThemeTextColor = 0x000000;
    }
    if (theme == 13)
        rows.archiveText = 0x347C7C;
    if (theme == 17) {
        rows.archiveText = 0x296363;
        rows.referenceText = 0xCECECE;
    }
    // These rows have white text on a dark back, so the row texts are replaced by lighter ones.
    // Values are in BGR order: 0xFF9933 is RGB(51,153,255).
    if (theme >= 18) {
        rows.groupText = 0xFFFFFF;
        rows.archiveText = 0x419C9C;
        rows.referenceText = 0xC2C2C1;
        rows.hardlinkText = 0xFF9933;
    }
}

} // namespace

RowColors RowColorsOf(const ColorBoxes &boxes)
{
    RowColors rows;
    rows.selectedBack = boxes[1].back;
    rows.userSelectedBack = boxes[2].back;
    rows.groupBack = boxes[3].back;
    rows.groupText = boxes[3].text;
    rows.archiveText = boxes[4].text;
    rows.referenceText = boxes[5].text;
    rows.hardlinkText = boxes[6].text;
    return rows;
}

ColorBox ThemeColorsOf(qint32 themeIndex)
{
    static const quint32 back[22] = { 0xFFFFFF, 0xF2F2F2, 0xF2EEEE, 0xF0F0F0, 0xF0F0F0, 0xF1F1F1, 0xF5E9DF,
        0xFAF3F0, 0xE5D7D7, 0xFFDBBF, 0xE5D7D7, 0xE6CEBB, 0xF3E3DE, 0xF5BE9E, 0xE9DBD6, 0xDBCDC7, 0xCFBCB1,
        0xB2B2B2, 0x535353, 0x535353, 0x363636, 0x302D2D };
    if (themeIndex < 0 || themeIndex > 21)
        return { 0xF0F0F0, 0x000000 };
    // The u suffixes matter: as int, the chosen value would be a narrowing conversion to quint32,
    // which braces do not allow.
    return { back[themeIndex], themeIndex >= 18 ? 0xFFFFFFu : 0x000000u };
}

bool Init_ColorScheme(qint32 mode, ColorBoxes &boxes)
{
    // Kept before the flag is cleared, because the standard mode returns it: true on the first
    // call after another mode, false on the next.
    g_bDarkModeBefore = g_bDarkMode;
    g_bDarkMode = false;
    g_BackColor = 0xFFFFFF;
    g_TextColor = 0x000000;
    g_FaceColor = 0x8000000F;
    g_FrameColor = 0xC3C3C3;
    const ColorBox theme = ThemeColorsOf(g_ThemeIndex);
    g_ThemeBackColor = theme.back;
    g_ThemeTextColor = theme.text;
    RowColors rows;
    if (mode == ColorModeStandard) {
        // Boxes 1 to 6 are reset completely, so row colours a user had set there do not survive a
        // call in this mode; box 0 is left alone.
        for (qint32 i = 1; i <= 6; ++i)
            boxes[i] = { g_BackColor, g_TextColor };
        boxes[3] = { rows.groupBack, rows.groupText };
        boxes[4].text = rows.archiveText;
        boxes[5].text = rows.referenceText;
        boxes[6].text = rows.hardlinkText;
        boxes[1].back = rows.selectedBack;
        boxes[2].back = rows.userSelectedBack;
        return g_bDarkModeBefore;
    }
    g_bDarkMode = true;
    if (mode == ColorModeDark) {
        applyDarkRow(g_ThemeIndex, rows);
    } else {
        // Reached for any mode other than standard and dark. Face and frame stay standard, and the
        // row colours are whatever the boxes hold at the call, so the caller must have filled
        // them.
        g_BackColor = boxes[0].back;
        g_TextColor = boxes[0].text;
        rows = RowColorsOf(boxes);
    }
    boxes[3] = { rows.groupBack, rows.groupText };
    boxes[1] = { rows.selectedBack, g_TextColor };
    boxes[2] = { rows.userSelectedBack, g_TextColor };
    // Rows of these kinds differ in their text only, so their back follows the window's.
    for (qint32 i = 4; i <= 6; ++i)
        boxes[i].back = g_BackColor;
    boxes[4].text = rows.archiveText;
    boxes[5].text = rows.referenceText;
    boxes[6].text = rows.hardlinkText;
    return true;
}

GridThemeColours GridTheme()
{
    return { g_ThemeBackColor, g_ThemeTextColor, g_FaceColor };
}

} // namespace velmor
