/*
 * Checks the bar set-up without a window: each test builds a CommandBars on the stack, runs the
 * set-up or a part of it, and looks at check marks, icons and visibility. Failed steps do not
 * throw to the caller but end up in the recorder, so the tests look at the reports too. Stored
 * values go to an ini file in a temporary tree, which is how one set of bars hands its state to
 * the next.
 */
#include "result/window/commandbarsetup.h"

#include "tests/support/result/window/reportrecorder.h"
#include "platform/formats/inifile.h"
#include "result/window/menubar.h"
#include "tests/support/temptree.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

class CommandBarSetupTest : public ::testing::Test
{
protected:
    QString ini() const { return m_tree.path() + u"/config4.ini"_s; }
    CommandBarSetup setup(const ResultWindowOptions &options = {}) const
    {
        CommandBarSetup s {};
        s.iniFile = ini();
        s.options = options;
        return s;
    }
    static bool checked(const CommandBars &bars, qint32 id)
    {
        // The result is not tested for null, so the id must exist on the built bars.
        return bars.FindControl(controltype::Any, id)->Checked();
    }
    static bool menuChecked(const CommandBars &bars, qint32 id)
    {
        // Asks the menu bar alone, since ids such as 114 are set on the menu entry and on the
        // command separately.
        return bars.ActiveMenuBar()->FindControl(controltype::Any, id, false, true)->Checked();
    }

    test::ReportRecorder recorder;
    // Refers into recorder, which must stay declared above it.
    QList<ErrorReportRequest> &reports = recorder.reports;
    test::TempTree m_tree;
};

} // namespace

TEST_F(CommandBarSetupTest, DefaultsShowAsCheckMarks)
{
    CommandBars bars;
    Init_Commandbar(bars, setup());
    ASSERT_TRUE(reports.isEmpty()) << reports.value(0).procedure.toStdString() << ": "
                                   << reports.value(0).error.Description.toStdString();
    for (qint32 off : { 410, 411, 412, 116, 137, 122, 93, 256 })
        EXPECT_FALSE(checked(bars, off)) << off;
    for (qint32 on : { 81, 40, 114, 113, 144, 255, 131, 136, 135, 132, 134, 400 })
        EXPECT_TRUE(checked(bars, on)) << on;
    EXPECT_FALSE(checked(bars, 133)); // Suche starts hidden
    // An unset grid-line option and the value 3 both lead to entry 262.
    EXPECT_TRUE(menuChecked(bars, 262));
    EXPECT_TRUE(menuChecked(bars, 114));
    EXPECT_EQ(bars.FindControl(controltype::Any, 80)->IconId(), 100);
    EXPECT_TRUE(bars.LargeIcons());
    EXPECT_EQ(bars.IconSize(), QSize(32, 32));
    EXPECT_FALSE(bars.RightToLeft());
}

TEST_F(CommandBarSetupTest, OptionsGoToTheBarsAndComeBack)
{
    ResultWindowOptions o;
    o.previewWindow = true;
    o.selectionMode = 6;
    o.formatSizeDecimal = false;
    o.reportGridLines = 1;
    o.autoColResize = false;
    o.autoColResizeIgnoreHeader = true;
    o.bigToolbarIcons = false;
    o.showInfoSymbols = false;
    // Alternating values make a shift by one between keys and options show up.
    o.find = { true, false, true, false, true, false, true, false };
    CommandBars bars;
    CommandBarSetup rightToLeft = setup(o);
    rightToLeft.languageId = 1;
    Init_Commandbar(bars, rightToLeft);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(bars.RightToLeft());
    // Mode 6 is command 81 + 6 = 87, and the icon follows as 100 + 6 = 106.
    EXPECT_TRUE(checked(bars, 87));
    EXPECT_EQ(bars.FindControl(controltype::Any, 80)->IconId(), 106);
    EXPECT_TRUE(menuChecked(bars, 260));
    EXPECT_TRUE(checked(bars, 137));
    EXPECT_EQ(bars.IconSize(), QSize(16, 16));

    ResultWindowOptions back;
    // Starts at a value other than the expected 1, so the 1 must come from the bars.
    back.reportGridLines = 0;
    GatherOptionsFromBars(bars, back);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(back.previewWindow);
    EXPECT_FALSE(back.formatSizeDecimal);
    EXPECT_EQ(back.reportGridLines, 1);
    EXPECT_FALSE(back.autoColResize);
    EXPECT_TRUE(back.autoColResizeIgnoreHeader);
    EXPECT_FALSE(back.bigToolbarIcons);
    EXPECT_FALSE(back.showInfoSymbols);
    EXPECT_EQ(back.find, o.find);
    // ApplyOptionsToBars leaves the box alone, so this is the text it was built with.
    EXPECT_EQ(back.thumbnailSize, u"200"_s);
    EXPECT_EQ(FormatSizeNumberFormat(back.formatSizeDecimal), u"###,###,##0"_s);
}

TEST_F(CommandBarSetupTest, AMissingControlStopsOnlyItsOwnStep)
{
    CommandBars bars;
    Init_Menu_Main(bars, 0, ini()); // no toolbars: 410 and 40 are missing
    ResultWindowOptions o;
    o.reportGridLines = 2;
    ApplyOptionsToBars(bars, o);
    // The preview step fails at 410 and the decimals step at 40, which makes at least two reports.
    EXPECT_GE(reports.size(), 2);
    EXPECT_TRUE(menuChecked(bars, 261));
    // The step for 114 sets the menu entry before it looks up the command, so the entry is checked
    // even if that look-up fails.
    EXPECT_TRUE(menuChecked(bars, 114));
}

TEST_F(CommandBarSetupTest, StoredVisibilityOfToolbarControls)
{
    {
        CommandBars bars;
        Init_Commandbar(bars, setup());
        // Nothing saved yet: the build's own visibility stands.
        EXPECT_FALSE(bars.FindControl(controltype::Any, 26)->Visible());
        bars.FindControl(controltype::Any, 18)->setVisible(false);
        bars.FindControl(controltype::Any, 26)->setVisible(true);
        SaveCommandBarVisibleState(bars, ini());
    }
    EXPECT_EQ(IniFile::readString(ini(), u"CBVS"_s, u"Save"_s, QString()), u"1"_s);
    EXPECT_EQ(IniFile::readString(ini(), u"CBVS2"_s, u"18"_s, QString()), u"0"_s);
    EXPECT_TRUE(IniFile::keyNames(ini(), u"CBVS1"_s).isEmpty()); // the menu bar takes no part
    EXPECT_TRUE(IniFile::readString(ini(), u"CBVS5"_s, u"50"_s, u"-"_s) == u"-"_s); // no description, no key

    // An unreadable flag must fall back to visible, which the last check on 23 shows.
    ASSERT_TRUE(IniFile::writeString(ini(), u"CBVS2"_s, u"23"_s, u"garbage"_s).isEmpty());
    CommandBars again;
    Init_Commandbar(again, setup());
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(again.FindControl(controltype::Any, 18)->Visible());
    EXPECT_TRUE(again.FindControl(controltype::Any, 26)->Visible());
    EXPECT_TRUE(again.FindControl(controltype::Any, 23)->Visible());
}
