// The saved-result benchmark saves and loads its result; the load mode prints
// the groups and file rows the grid holds and the totals the load computed.
#include "tests/support/temptree.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray RunBench(const QStringList &args, int *exitCode)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(SAVEDRESULT_BENCH), args);
    p.waitForFinished(120000);
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

} // namespace

TEST(SavedResultBench, LoadCountsTheRowsItHolds)
{
    velmor::test::TempTree t;
    int code = -1;
    const QByteArray saved = RunBench({ u"11"_s, u"3"_s, u"--data"_s, t.path() }, &code);
    ASSERT_EQ(code, 0) << saved.constData();
    for (const char *line : { "save_s: ", "load_s: ", "body_mb: " })
        EXPECT_TRUE(saved.contains(line)) << line;

    const QByteArray loaded = RunBench({ u"--load"_s, u"bench"_s, u"--data"_s, t.path() }, &code);
    ASSERT_EQ(code, 0) << loaded.constData();
    // 11 rows in 3 groups (4, 4, 3), every file but the first of a group checked.
    for (const char *line :
        { "load_ok: 1\n", "groups: 3\n", "files: 11\n", "dupcount: 11\n", "dupcount_selected: 8\n" })
        EXPECT_TRUE(loaded.contains(line)) << line << "\n" << loaded.constData();

    RunBench({ u"--load"_s, u"missing"_s, u"--data"_s, t.path() }, &code);
    EXPECT_EQ(code, 1);
}
