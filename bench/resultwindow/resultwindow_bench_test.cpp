// The benchmark's command lines keep their output: the bars' dump matches
// the checked-in one and both show a loaded window's start states, the close
// mode closes from the first activation and the timing mode prints its four
// figures.
#include "tests/support/result/window/barstartstates_testing.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray run(const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(RESULTWINDOW_BENCH), args);
    p.waitForFinished(120000);
    if (exitCode)
        *exitCode = p.exitCode();
    return p.readAllStandardOutput();
}

} // namespace

TEST(ResultWindowBench, DumpMatchesTheCheckedInBars)
{
    QFile dump(QStringLiteral(RESULTWINDOW_TESTDATA "/bars.dump"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QByteArray expected = dump.readAll();
    EXPECT_EQ(run({ u"--dump-bars"_s }), expected);
    // Folder entries add to the bars; odd numbers are protected.
    const QByteArray withFolders = run({ u"--dump-bars"_s, u"--folders"_s, u"3"_s });
    EXPECT_GT(withFolders.count('\n'), expected.count('\n'));
    EXPECT_TRUE(withFolders.contains("/folder/2"));
}

// The dump is what a window shows once loaded, not the bare build: the
// switches follow the shown toolbars, the options' defaults are checked and
// the selection scope is checked in the menu bar and on "Auswahl" alike.
TEST(ResultWindowBench, DumpShowsTheStartStates)
{
    const QStringList dumped = QString::fromUtf8(run({ u"--dump-bars"_s })).split(u'\n');
    ASSERT_GT(dumped.size(), 100);
    const QStringList faults = velmor::test::BarStartStateFaults(dumped);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u"; "_s).toStdString();

    QFile file(QStringLiteral(RESULTWINDOW_TESTDATA "/bars.dump"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList fileFaults
        = velmor::test::BarStartStateFaults(QString::fromUtf8(file.readAll()).split(u'\n'));
    EXPECT_TRUE(fileFaults.isEmpty()) << fileFaults.join(u"; "_s).toStdString();
}

TEST(ResultWindowBench, CloseModeAndFigures)
{
    QTemporaryDir data;
    int code = -1;
    const QByteArray closed = run({ u"--data"_s, data.path(), u"--close"_s }, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(closed.contains("closed: 1\n")) << closed.constData();
    EXPECT_TRUE(QFile::exists(data.filePath(u"config4.ini"_s)));

    const QByteArray figures = run({ u"--rows"_s, u"3000"_s }, &code);
    EXPECT_EQ(code, 0);
    for (const char *name : { "open_ms: ", "busy_ms: ", "close_ms: ", "rss_mb: " })
        EXPECT_TRUE(figures.contains(name)) << name;
    run({ u"--rows"_s, u"x"_s }, &code);
    EXPECT_EQ(code, 2);
}
