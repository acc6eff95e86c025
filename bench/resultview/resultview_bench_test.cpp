// The result-view benchmark prints its counts as whole numbers: the grid's
// rows and the row the find stopped on.
#include "tests/support/temptree.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString RunBench(const QStringList &args, int *exitCode)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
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
    const QString table = t.path() + QStringLiteral("/rows.tsv");
    int code = -1;
    RunBench({ QStringLiteral("--generate"), table, QStringLiteral("50"), QStringLiteral("10") }, &code);
    ASSERT_EQ(code, 0);

    const QString hit = RunBench({ table, QStringLiteral("--find"), QStringLiteral("file7.dat") }, &code);
    ASSERT_EQ(code, 0) << hit.toStdString();
    // The root, ten groups and fifty files.
    EXPECT_TRUE(hit.contains(QStringLiteral("rows: 61\n"))) << hit.toStdString();
    const QRegularExpressionMatch found
        = QRegularExpression(QStringLiteral("(?m)^find_hit: (\\d+)$")).match(hit);
    ASSERT_TRUE(found.hasMatch()) << hit.toStdString();
    EXPECT_GT(found.captured(1).toInt(), 0);

    const QString miss = RunBench({ table }, &code);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(miss.contains(QStringLiteral("find_hit: -1\n"))) << miss.toStdString();
    EXPECT_TRUE(miss.contains(QStringLiteral("load_s: "))) << miss.toStdString();
}
