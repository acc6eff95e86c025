// The benchmark's command lines keep their output: the bars' dump matches
// the checked-in one, the close mode closes from the first activation and
// the timing mode prints its four figures.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    EXPECT_EQ(run({ QStringLiteral("--dump-bars") }), expected);
    // Folder entries add to the bars; odd numbers are protected.
    const QByteArray withFolders = run({ QStringLiteral("--dump-bars"), QStringLiteral("--folders"), QStringLiteral("3") });
    EXPECT_GT(withFolders.count('\n'), expected.count('\n'));
    EXPECT_TRUE(withFolders.contains("/folder/2"));
}

TEST(ResultWindowBench, CloseModeAndFigures)
{
    QTemporaryDir data;
    int code = -1;
    const QByteArray closed = run({ QStringLiteral("--data"), data.path(), QStringLiteral("--close") }, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(closed.contains("closed: 1\n")) << closed.constData();
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("config4.ini"))));

    const QByteArray figures = run({ QStringLiteral("--rows"), QStringLiteral("3000") }, &code);
    EXPECT_EQ(code, 0);
    for (const char *name : { "open_ms: ", "busy_ms: ", "close_ms: ", "rss_mb: " })
        EXPECT_TRUE(figures.contains(name)) << name;
    run({ QStringLiteral("--rows"), QStringLiteral("x") }, &code);
    EXPECT_EQ(code, 2);
}
