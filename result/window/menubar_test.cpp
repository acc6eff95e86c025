/*
 * Checks the finished menu bar as a tree of controls. A recursive walk gathers counts, captions
 * and check marks, while FindControl picks out single entries by id. Each test gets its own bars
 * and temporary folder, and the recorder collects error reports so that a build that stopped early
 * doesn't go unnoticed.
 */
#include "result/window/menubar.h"

#include "tests/support/result/window/reportrecorder.h"
#include "platform/formats/inifile.h"
#include "tests/support/temptree.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

// Visits a control before its children and includes invisible ones, so the counts cover the hidden
// folder submenus too.
void walk(const CommandBar &bar, const std::function<void(const CommandBarControl &)> &visit)
{
    for (const CommandBarControl *c : bar.controls()) {
        visit(*c);
        if (c->PopupBar())
            walk(*c->PopupBar(), visit);
    }
}

class MenuBarTest : public ::testing::Test
{
protected:
    QString ini() const { return m_tree.path() + u"/config4.ini"_s; }
    // A set merges equal ids, and many controls share id 0. One checked control with id 0 would
    // still show up as an extra 0 in the comparison.
    QSet<qint32> checkedIds() const
    {
        QSet<qint32> ids;
        walk(*bars.ActiveMenuBar(), [&](const CommandBarControl &c) {
            if (c.Checked())
                ids.insert(c.Id());
        });
        return ids;
    }

    CommandBars bars;
    test::ReportRecorder recorder;
    // Refers into recorder, so it has to be declared after it: members are initialized in
    // declaration order.
    QList<ErrorReportRequest> &reports = recorder.reports;
    test::TempTree m_tree;
};

} // namespace

TEST_F(MenuBarTest, BuildsTwelveSubmenusAndTheirEntries)
{
    // No ini file has been written at this point, which is why the thumbnail box is expected to
    // hold the default of 200.
    Init_Menu_Main(bars, 0, ini());
    ASSERT_TRUE(reports.isEmpty()) << reports.value(0).error.Description.toStdString();
    const CommandBar *menuBar = bars.ActiveMenuBar();
    EXPECT_EQ(menuBar->Title(), u"Menubar"_s);
    EXPECT_EQ(menuBar->ControlCount(), 12);
    int total = 0;
    walk(*menuBar, [&](const CommandBarControl &c) {
        ++total;
        EXPECT_EQ(c.DescriptionText(), c.Caption()) << c.Id();
        EXPECT_TRUE(c.Enabled());
    });
    // Twelve submenu heads plus 117 rows of depth 1 or 2. Adding or removing a row changes this
    // sum.
    EXPECT_EQ(total, 12 + 117);
    EXPECT_EQ(checkedIds(), (QSet<qint32> { 81, 110, 111, 114, 251, 390, 391, 392 }));
    for (qint32 hidden : { 150, 151, 152, 153, 160 })
        EXPECT_FALSE(menuBar->FindControl(controltype::Any, hidden, false, true)->Visible()) << hidden;
    EXPECT_EQ(menuBar->FindControl(controltype::Any, 1600, false, true)->PopupBar()->ControlCount(), 1);
    EXPECT_EQ(menuBar->FindControl(controltype::Any, 130, false, true)->PopupBar()->ControlCount(), 0);
    EXPECT_EQ(menuBar->FindControl(controltype::Any, 115, false, true)->Text(), u"200"_s);
    // "k58" finds the caption stored under "K58".
    bool hardlinkGroups = false;
    walk(*menuBar, [&](const CommandBarControl &c) {
        hardlinkGroups |= c.Caption() == u"Entferne alle Gruppen welche nur Hardlinks enthalten"_s;
    });
    EXPECT_TRUE(hardlinkGroups);
}

TEST_F(MenuBarTest, ChecksTheSelectionModeAndTakesTheStoredThumbnailText)
{
    ASSERT_TRUE(IniFile::writeString(ini(), u"Optionen"_s, u"ThumbnailSize"_s, u"abc"_s).isEmpty());
    Init_Menu_Main(bars, 3, ini());
    EXPECT_TRUE(checkedIds().contains(84));
    EXPECT_FALSE(checkedIds().contains(81));
    EXPECT_EQ(bars.ActiveMenuBar()->FindControl(controltype::Any, 115, false, true)->Text(), u"abc"_s);

    // The nearest values on both sides of the valid range 0 to 7.
    for (qint32 outside : { 8, -1 }) {
        CommandBars other;
        Init_Menu_Main(other, outside, ini());
        bool anyMode = false;
        walk(*other.ActiveMenuBar(),
            [&](const CommandBarControl &c) { anyMode |= c.Id() >= 81 && c.Id() <= 88 && c.Checked(); });
        EXPECT_FALSE(anyMode) << outside;
        // Box 115 is added after the mode step, so finding it proves that the build carried on
        // past an invalid mode.
        EXPECT_NE(other.ActiveMenuBar()->FindControl(controltype::Any, 115, false, true), nullptr);
    }
    EXPECT_TRUE(reports.isEmpty());
}
