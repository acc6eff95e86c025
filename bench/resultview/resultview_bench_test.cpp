// The result-view benchmark prints its counts as whole numbers: the grid's
// rows and the row the find stopped on.
#include "tests/support/temptree.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Returns only what the benchmark wrote to stdout. The exit code is -1 when the process did not
// end normally, which no successful run can be mistaken for.
QString RunBench(const QStringList &args, int *exitCode)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    p.setProcessEnvironment(env);
    // Keeps messages on stderr out of the text the tests match.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(RESULTVIEW_BENCH), args);
    p.waitForFinished(120000);
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(ResultViewBench, CountsPrintAsWholeNumbers)
{
    velmor::test::TempTree t;
    const QString table = t.path() + u"/rows.tsv"_s;
    int code = -1;
    // Fifty rows over ten groups make five files each of file0.dat to file9.dat, so file7.dat
    // below exists.
    RunBench({ u"--generate"_s, table, u"50"_s, u"10"_s }, &code);
    ASSERT_EQ(code, 0);

    const QString hit = RunBench({ table, u"--find"_s, u"file7.dat"_s }, &code);
    ASSERT_EQ(code, 0) << hit.toStdString();
    // The root, ten groups and fifty files.
    EXPECT_TRUE(hit.contains(u"rows: 61\n"_s)) << hit.toStdString();
    // With (?m) the anchors hold per line, and digits alone must fill the value: "-1" or "12.0"
    // would not match.
    const QRegularExpressionMatch found = QRegularExpression(u"(?m)^find_hit: (\\d+)$"_s).match(hit);
    ASSERT_TRUE(found.hasMatch()) << hit.toStdString();
    // Row 0 is the root, so a real hit lies below it.
    EXPECT_GT(found.captured(1).toInt(), 0);

    // No --find here: the built-in text matches no generated name.
    const QString miss = RunBench({ table }, &code);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(miss.contains(u"find_hit: -1\n"_s)) << miss.toStdString();
    EXPECT_TRUE(miss.contains(u"load_s: "_s)) << miss.toStdString();
}
