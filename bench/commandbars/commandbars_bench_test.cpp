// The command-bar benchmark prints its counts as whole numbers beside its
// times.
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Starts from the inherited environment so that the child keeps its search paths, and replaces
// just the platform.
QProcessEnvironment Offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return env;
}

} // namespace

TEST(CommandBarsBench, CountsPrintAsWholeNumbers)
{
    QProcess p;
    p.setProcessEnvironment(Offscreen());
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(COMMANDBARS_BENCH), QStringList());
    // Also false when the program cannot be started; the assertion then stops the test, as there
    // is no output to check.
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // With (?m) the anchors apply to each line. A count of 0 or one written as 12.000 fails, and a
    // time needs exactly three decimals.
    for (const char *line : { "(?m)^controls: [1-9]\\d*$", "(?m)^found: [1-9]\\d*$",
             "(?m)^build_ms: \\d+\\.\\d{3}$", "(?m)^find_us: \\d+\\.\\d{3}$" })
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(line)).match(out).hasMatch()) << line << "\n"
                                                                                         << out.toStdString();
}
