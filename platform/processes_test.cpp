#include "platform/processes.h"

#include "platform/filename.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace velmor;

TEST(Processes, ConsoleOutputBytesAndExitCode)
{
    QString output, error;
    qint32 exitCode = -1;
    // 1000 bytes with a two-byte UTF-8 character across any read boundary, then exit 3.
    ASSERT_TRUE(ExecuteCommandAndReadConsoleOutput(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"),
            QStringLiteral("head -c 997 /dev/zero | tr '\\0' x; printf '\\303\\244\\n' >&2; exit 3") },
        output, error, exitCode));
    EXPECT_EQ(exitCode, 3);
    EXPECT_EQ(output.size(), 997 + 2);
    EXPECT_TRUE(output.endsWith(QStringLiteral("x\u00e4\n")));

    // An argument with shell characters reaches the program as one argument.
    ASSERT_TRUE(ExecuteCommandAndReadConsoleOutput(
        QStringLiteral("/bin/echo"), { QStringLiteral("a b; $(rm -rf x) `id`") }, output, error, exitCode));
    EXPECT_EQ(output, QStringLiteral("a b; $(rm -rf x) `id`\n"));
    EXPECT_EQ(exitCode, 0);

    ASSERT_TRUE(ExecuteCommandAndReadConsoleOutput(QStringLiteral("/bin/true"), {}, output, error, exitCode));
    EXPECT_TRUE(output.isEmpty());

    error.clear();
    EXPECT_FALSE(
        ExecuteCommandAndReadConsoleOutput(QStringLiteral("/no/such/program"), {}, output, error, exitCode));
    EXPECT_EQ(error, QStringLiteral("#2 - No such file or directory (QProcess)"));
}

TEST(Processes, WaitsEndOnTimeoutAndStop)
{
    QString output, error;
    qint32 exitCode = 0;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ExecuteCommandAndReadConsoleOutput(
        QStringLiteral("/bin/sleep"), { QStringLiteral("30") }, output, error, exitCode, 300));
    EXPECT_EQ(error, QStringLiteral("Time-out after 300 ms"));

    int polls = 0;
    EXPECT_EQ(
        ShellAndWait(QStringLiteral("/bin/sleep"), 1, { QStringLiteral("30") }, [&] { return ++polls >= 2; }),
        QStringLiteral("-99"));
    EXPECT_LT(clock.elapsed(), 10'000); // both children were ended, not waited for

    EXPECT_EQ(ShellAndWait(QStringLiteral("/bin/sh"), 1, { QStringLiteral("-c"), QStringLiteral("exit 7") }),
        QStringLiteral("7"));
    EXPECT_EQ(ShellAndWait(QStringLiteral("/no/such/program"), 1, {}), QStringLiteral("0"));
    EXPECT_GT(ShellAndGetProcessIDwide(QStringLiteral("/bin/true"), 1, {}), 0);
    EXPECT_EQ(ShellAndGetProcessIDwide(QStringLiteral("/no/such/program"), 1, {}), 0);
}

TEST(Processes, IdleIoPriorityDuringSearchAndRestoredAfter)
{
    const int before = CurrentIoPriority();
    ASSERT_GE(before, 0);
    EXPECT_EQ(SetAppThreadPriority(-2), QString());
    EXPECT_EQ(CurrentIoPriority() >> 13, 3); // idle class
    EXPECT_EQ(SetAppThreadPriority(-2), QString()); // a second call changes nothing
    EXPECT_EQ(SetAppThreadPriority(0), QString());
    EXPECT_EQ(CurrentIoPriority(), before);
    EXPECT_EQ(SetAppThreadPriority(0), QString());
    EXPECT_EQ(CurrentIoPriority(), before);
}

namespace velmor {

TEST(Processes, ApartArgumentsAsBytesAndBothStreams)
{
    // A name that is not UTF-8 arrives byte for byte.
    const QString odd = FileNameFromBytes(QByteArray("caf\xe9-\xff.wav"));
    QByteArray out, err;
    QString error;
    qint32 exitCode = -5;
    ASSERT_TRUE(ExecuteCommandAndReadConsoleOutputApart(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("printf '%s' \"$0\"; echo notice >&2; exit 3"), odd }, out,
        err, error, exitCode))
        << error.toStdString();
    EXPECT_EQ(out, QByteArray("caf\xe9-\xff.wav"));
    EXPECT_EQ(err, QByteArray("notice\n"));
    EXPECT_EQ(exitCode, 3);

    // A program that cannot start, a time-out and a stop end with an error text.
    EXPECT_FALSE(ExecuteCommandAndReadConsoleOutputApart(
        QStringLiteral("/nonexistent/tool"), {}, out, err, error, exitCode));
    EXPECT_FALSE(error.isEmpty());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ExecuteCommandAndReadConsoleOutputApart(
        QStringLiteral("sleep"), { QStringLiteral("20") }, out, err, error, exitCode, 300));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Time-out"))) << error.toStdString();
    int polls = 0;
    EXPECT_FALSE(ExecuteCommandAndReadConsoleOutputApart(QStringLiteral("sleep"), { QStringLiteral("20") },
        out, err, error, exitCode, 60'000, [&] { return ++polls > 2; }));
    EXPECT_EQ(error, QStringLiteral("Stopped"));
    EXPECT_LT(clock.elapsed(), 10'000);
}

} // namespace velmor
