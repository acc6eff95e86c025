/*
 * Takes one table through adding, refusing, running and querying in a single test. Each handler
 * appends a line to a shared list, so that list shows which handlers ran, in what order and with
 * which argument. The captured warnings are then compared word for word, so a change to the
 * table's messages needs a change here.
 */
#include "ui/runtime/commandbars/commandtable.h"
#include "tests/support/loggedwarnings.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcTableTest, "velmor.tabletest")

enum class TestCommand : qint32 { Open = 5, Save = 12, Quiet = 40, Missing = 99 };

} // namespace

TEST(CommandTable, RunsTheOneHandlerOfAnIdAndLogsWhatItCannotRun)
{
    LoggedWarnings capture("velmor.tabletest");
    CommandTable<TestCommand, int> table(lcTableTest);
    QStringList ran;
    EXPECT_TRUE(table.add(TestCommand::Save, u"Window"_s, [&](int n) { ran << u"save %1"_s.arg(n); }));
    EXPECT_TRUE(table.add(TestCommand::Open, u"Page"_s, [&](int n) { ran << u"open %1"_s.arg(n); }));
    EXPECT_TRUE(table.addNoOp(TestCommand::Quiet, u"Window"_s));
    // A second handler is refused and the first stays.
    EXPECT_FALSE(table.add(TestCommand::Open, u"Preview"_s, [&](int) { ran << u"second"_s; }));

    EXPECT_TRUE(table.run(TestCommand::Open, 1));
    EXPECT_TRUE(table.run(TestCommand::Save, 2));
    EXPECT_TRUE(table.run(TestCommand::Quiet, 3));
    EXPECT_FALSE(table.run(TestCommand::Missing, 4));

    EXPECT_EQ(ran, (QStringList { u"open 1"_s, u"save 2"_s }));
    // Save (12) was added before Open (5), so this order comes from the sorting in ids().
    EXPECT_EQ(table.ids(), (QList<TestCommand> { TestCommand::Open, TestCommand::Save, TestCommand::Quiet }));
    EXPECT_TRUE(table.isNoOp(TestCommand::Quiet));
    EXPECT_FALSE(table.isNoOp(TestCommand::Open));
    EXPECT_EQ(table.ownerOf(TestCommand::Open), u"Page"_s);
    // ASSERT stops the test here on another count, before the two lines are indexed.
    ASSERT_EQ(capture.lines().size(), 2);
    EXPECT_EQ(capture.lines()[0], u"Command 5 of Preview has a handler of Page already"_s);
    EXPECT_EQ(capture.lines()[1], u"Command 99 has no handler"_s);
}
