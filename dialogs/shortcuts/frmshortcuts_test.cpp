/*
 * Drives the real dialog over a small command bar tree of one popup menu with two commands. A test
 * builds the bars, constructs the form, sends key events to its list or clicks a cmdMain button,
 * then reads the outcome from form.grid, from widget palettes or from the section Shortcuts. Grid
 * row 0 is the popup's header and the commands follow from row 1. The first test points the
 * process-wide default settings file at a temporary tree and resets it at the end; the later ones
 * share one static set of bars.
 */
#include "dialogs/shortcuts/frmshortcuts.h"

#include "dialogs/shortcuts/shortcutkeys.h"
#include "tests/support/dialogs/dialogtestenv.h"
#include "platform/gui/olecolor.h"
#include "platform/formats/inifile.h"
#include "tests/support/temptree.h"
#include "tests/support/captionfit.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/colourscheme.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/runtime/treelist/treelistview.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

TEST(FrmShortcuts, KeysFromKeyEventsAndOkSaves)
{
    test::TempTree tree;
    // Set before the form is built, because the section is read further down with an empty file
    // name, which stands for this default file.
    SetDefaultIniFile(tree.path() + u"/config4.ini"_s);
    CommandBars bars;
    CommandBarControl *file = bars.ActiveMenuBar()->Add(controltype::Popup, 0, u"Datei"_s);
    file->PopupBar()->Add(controltype::Button, 12, u"Öffnen"_s);
    file->PopupBar()->Add(controltype::Button, 13, u"Schließen"_s);
    {
        frmShortcuts form(bars);
        form.show();
        // Row 0 is the header "Datei", which takes no key, so command 12 sits at row 1 and command
        // 13 at row 2.
        form.grid.setCurrentIndex(1);
        QTest::keyClick(form.tvwPV, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
        form.grid.setCurrentIndex(2);
        // The keypad modifier is what makes this "NUM 7"; the digit in the top row would be
        // another key.
        QTest::keyClick(form.tvwPV, Qt::Key_7, Qt::AltModifier | Qt::KeypadModifier);
        EXPECT_EQ(form.grid.captionText(form.grid.rowAt(1)), u"Ctrl+Shift+F5"_s);
        EXPECT_EQ(form.grid.captionText(form.grid.rowAt(2)), u"Alt+NUM 7"_s);
        test::saveGrab(&form, u"frmShortcuts"_s);
        EXPECT_CAPTIONS_FIT(&form);
        form.cmdMain[0]->click();
    }
    // The pairs come in row order, and an id list keeps its closing comma even with a single id.
    EXPECT_EQ(LoadShortcutSection(QString()),
        (QList<StoredShortcut> { { u"12,"_s, u"Ctrl+Shift+F5"_s }, { u"13,"_s, u"Alt+NUM 7"_s } }));
    frmShortcuts again(bars); // loads them back; Abbrechen keeps the section
    EXPECT_EQ(again.grid.captionText(again.grid.rowAt(1)), u"Ctrl+Shift+F5"_s);
    again.grid.setCurrentIndex(1);
    // Ctrl+Del empties all rows of the grid, yet after Abbrechen the section must still hold both
    // pairs.
    QTest::keyClick(again.tvwPV, Qt::Key_Delete, Qt::ControlModifier);
    again.cmdMain[1]->click();
    EXPECT_EQ(LoadShortcutSection(QString()).size(), 2);
    // The default outlives this test, so it must not go on naming a file in the temporary tree.
    SetDefaultIniFile(QString());
}

// The bars are filled on the first call only; without the check for empty controls each further
// call would add another menu "Datei". The second caption is long so that it, and not the column
// title, sets the width of column 1.
CommandBars &TwoCommandBars()
{
    static CommandBars bars;
    if (bars.ActiveMenuBar()->controls().empty()) {
        CommandBarControl *file = bars.ActiveMenuBar()->Add(controltype::Popup, 0, u"Datei"_s);
        file->PopupBar()->Add(controltype::Button, 12, u"Öffnen"_s);
        file->PopupBar()->Add(controltype::Button, 13, u"Ergebnis als Liste speichern"_s);
    }
    return bars;
}

TEST(FrmShortcuts, ColumnWidthsFromTheTexts)
{
    frmShortcuts form(TwoCommandBars());
    const QFontMetrics fm(form.font());
    // Title and 16 pixels; margins of 75 twips each side, the widest text and 30 pixels.
    EXPECT_EQ(form.grid.column(0).widthTwips, (fm.horizontalAdvance(u"Tastaturkürzel"_s) + 16) * 15);
    // The column title counts among the texts, so a list of short commands would still leave room
    // for it.
    const int widest = std::max(
        fm.horizontalAdvance(u"Ergebnis als Liste speichern"_s), fm.horizontalAdvance(u"Menübefehl"_s));
    // 150 is twice the margin of 75, and a pixel is 15 twips: a widest text of 180 pixels gives
    // 150 + 210 * 15 = 3300.
    EXPECT_EQ(form.grid.column(1).widthTwips, 150 + (widest + 30) * 15);
    EXPECT_EQ(form.grid.column(1).style.marginLeft, 75);
    EXPECT_EQ(form.grid.defaultStyle().backColour, 0xFFFFFF);
    EXPECT_EQ(form.grid.backColour(form.grid.rowAt(0)), 16382443); // the header row
    EXPECT_EQ(form.cbrHotKey->layoutDirection(), Qt::LeftToRight);
}

TEST(FrmShortcuts, ArabicBarTranslatedButtonsAndDarkMode)
{
    {
        // Only message 4119 has a translation here, so the second button changes while the third
        // keeps its German text. The block ends the language before the dark part starts.
        const test::ScopedLanguage arabic(1, { { 4119, u"إلغاء"_s } });
        frmShortcuts form(TwoCommandBars());
        EXPECT_EQ(form.cbrHotKey->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(form.cmdMain[1]->text(), u"إلغاء"_s);
        EXPECT_EQ(form.cmdMain[2]->text(), u"Hilfe"_s);
    }
    using S = test::ScopedDarkScheme;
    const S dark;
    // The dark flag and the first two colours are passed as false and 0, yet the list is expected
    // in the scheme's colours. Only the last two values, the group colours, must show, and only on
    // the header row.
    frmShortcuts form(TwoCommandBars(), nullptr, { false, 0, 0, 0x404000, 0x00FFFF });
    form.show();
    test::saveGrab(&form, u"frmShortcuts-dark"_s);
    EXPECT_EQ(form.palette().color(QPalette::Window), OleColorToQColor(S::Back));
    EXPECT_EQ(form.picButtons->palette().color(QPalette::Window), OleColorToQColor(S::Back));
    EXPECT_EQ(form.grid.gridBackColour, TreeListColour(S::Back));
    EXPECT_EQ(form.grid.beyondRowsColour, TreeListColour(S::Back));
    EXPECT_EQ(form.grid.levelSettings(0).style.textColour, TreeListColour(S::Text));
    EXPECT_EQ(form.grid.column(1).style.backColour, TreeListColour(S::Back));
    const TreeListRowId header = form.grid.rowAt(0), command = form.grid.rowAt(1);
    EXPECT_EQ(form.grid.backColour(header), 0x404000);
    EXPECT_EQ(form.grid.cellTextColour(header, 1), 0x00FFFF);
    EXPECT_EQ(form.grid.backColour(command), TreeListColour(S::Back));
    EXPECT_EQ(form.grid.textColour(command), TreeListColour(S::Text));
}

// The list's headers and lines take the scheme's grid colours.
TEST(FrmShortcuts, TheListTakesTheSchemesHeaderAndLineColours)
{
    for (const test::GridSchemeCase &c : test::kGridSchemeCases) {
        SCOPED_TRACE(c.what);
        const test::SchemeScope scheme(c.mode, c.theme);
        // The globals are read after SchemeScope has set them, so the order of these two lines
        // matters.
        frmShortcuts form(TwoCommandBars(), nullptr,
            { g_bDarkMode, qint32(g_BackColor), qint32(g_TextColor), 0x404000, 0x00FFFF });
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(form.grid.headerBackColour, TreeListColour(c.back));
        EXPECT_EQ(form.grid.headerStyle().textColour, TreeListColour(c.text));
        EXPECT_EQ(form.grid.gridLineColour, TreeListColour(g_FaceColor));
        QHeaderView *header = form.tvwPV->header();
        const QImage shown = header->grab().toImage();
        test::saveGrab(header, u"frmShortcuts-header-"_s + QLatin1String(c.what));
        // Background must fill more than half of the header: at 300 by 20 pixels, more than 3000.
        // Text covers little and its smoothed edges blend into the background, so more than 20
        // pixels near its colour are enough.
        EXPECT_GT(test::pixelsNear(shown, OleColorToQColor(c.back)), shown.width() * shown.height() / 2);
        EXPECT_GT(test::pixelsNear(shown, OleColorToQColor(c.text), 40), 20);
    }
}

} // namespace
} // namespace velmor
