#include "result/window/frmdupsearch.h"

#include "result/window/commandbarsetup.h"
#include "tests/support/temptree.h"
#include "ui/runtime/commandbars/commandbarsview.h"

#include <QAction>
#include <QProgressBar>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

class NoCommands final : public ResultCommands
{
public:
    void RemoveMarkedFile() override {}
    void RemoveMarkedGroupAndFiles() override {}
    void Select_MarkedFiles(bool) override {}
    void Report_ChangeCheckboxStatus(TreeListRowId, bool) override {}
    void File_Delete(bool) override {}
    void File_Rename() override {}
    void File_ShowExplorerContextMenu() override {}
    void OpenFolder(const QString &, bool) override {}
    void xShellOpen(const QString &) override {}
    void File_ShowOwner(TreeListRowId, int) override {}
    void File_ShowHardlinks(TreeListRowId, int) override {}
    void File_ShowPicWidthHeight(TreeListRowId, bool) override {}
    void File_ShowMusic_Bitrate_Duration_SamplingRate(TreeListRowId) override {}
};

class CallRecorder final : public ResultWindowActions
{
public:
    QList<CommandCall> calls;
    void call(const CommandCall &c) override { calls << c; }
};

} // namespace

TEST(FrmDupSearch, ControlsCommandsAndBusyState)
{
    test::TempTree tree;
    NoCommands commands;
    CallRecorder actions;
    frmDupSearch w(commands, actions);
    Init_Commandbar(w.cbrMain(), CommandBarSetup { tree.path() + u"/config4.ini"_s, QString(), 0, {} });
    for (const QString &name : { u"splMain"_s, u"tvwPL"_s, u"splInfo"_s, u"rtfLog"_s, u"ProgBar"_s })
        EXPECT_NE(w.findChild<QWidget *>(name), nullptr) << name.toStdString();
    EXPECT_EQ(w.cbrMain().objectName(), u"cbrMain"_s);

    // A triggered action reaches the dispatcher.
    CommandBarControl *checkAll = w.cbrMain().FindControl(controltype::Any, 11);
    ASSERT_NE(checkAll, nullptr);
    w.cbrMainView().actionOf(checkAll)->trigger();
    ASSERT_EQ(actions.calls.size(), 1);
    EXPECT_EQ(actions.calls[0].name, u"Select_Velmors"_s);

    // While busy the grid and the actions are locked and commands ignored.
    auto *log = w.findChild<QTextEdit *>(u"rtfLog"_s);
    log->setPlainText(u"line"_s);
    w.busyState().DisableControls(false, true);
    EXPECT_FALSE(w.findChild<QWidget *>(u"tvwPL"_s)->isEnabled());
    EXPECT_FALSE(w.cbrMainView().actionOf(checkAll)->isEnabled());
    checkAll->Execute();
    EXPECT_EQ(actions.calls.size(), 1);
    w.busyState().EnableControls();
    EXPECT_TRUE(w.findChild<QWidget *>(u"tvwPL"_s)->isEnabled());
    EXPECT_TRUE(w.cbrMainView().actionOf(checkAll)->isEnabled());
    EXPECT_TRUE(log->toPlainText().isEmpty());
    EXPECT_TRUE(w.findChild<QProgressBar *>(u"ProgBar"_s)->isHidden());
}
