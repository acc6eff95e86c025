#include "platform/desktop/processes.h"

#include "platform/desktop/desktopapps.h"
#include "platform/files/filename.h"
#include "tests/support/temptree.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(Processes, ConsoleOutputBytesAndExitCode)
{
    QString output, error;
    qint32 exitCode = -1;
    // 1000 bytes with a two-byte UTF-8 character across any read boundary, then exit 3.
    ASSERT_TRUE(ExecuteCommandAndReadConsoleOutput(u"/bin/sh"_s,
        { u"-c"_s, u"head -c 997 /dev/zero | tr '\\0' x; printf '\\303\\244\\n' >&2; exit 3"_s }, output,
        error, exitCode));
    EXPECT_EQ(exitCode, 3);
    EXPECT_EQ(output.size(), 997 + 2);
    EXPECT_TRUE(output.endsWith(u"x\u00e4\n"_s));

    // An argument with shell characters reaches the program as one argument.
    ASSERT_TRUE(ExecuteCommandAndReadConsoleOutput(
        u"/bin/echo"_s, { u"a b; $(rm -rf x) `id`"_s }, output, error, exitCode));
    EXPECT_EQ(output, u"a b; $(rm -rf x) `id`\n"_s);
    EXPECT_EQ(exitCode, 0);

    ASSERT_TRUE(ExecuteCommandAndReadConsoleOutput(u"/bin/true"_s, {}, output, error, exitCode));
    EXPECT_TRUE(output.isEmpty());

    error.clear();
    EXPECT_FALSE(ExecuteCommandAndReadConsoleOutput(u"/no/such/program"_s, {}, output, error, exitCode));
    EXPECT_EQ(error, u"#2 - No such file or directory (QProcess)"_s);
}

TEST(Processes, WaitsEndOnTimeoutAndStop)
{
    QString output, error;
    qint32 exitCode = 0;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(
        ExecuteCommandAndReadConsoleOutput(u"/bin/sleep"_s, { u"30"_s }, output, error, exitCode, 300));
    EXPECT_EQ(error, u"Time-out after 300 ms"_s);

    int polls = 0;
    EXPECT_EQ(ShellAndWait(u"/bin/sleep"_s, 1, { u"30"_s }, [&] { return ++polls >= 2; }), u"-99"_s);
    EXPECT_LT(clock.elapsed(), 10'000); // both children were ended, not waited for

    EXPECT_EQ(ShellAndWait(u"/bin/sh"_s, 1, { u"-c"_s, u"exit 7"_s }), u"7"_s);
    EXPECT_EQ(ShellAndWait(u"/no/such/program"_s, 1, {}), u"0"_s);
    EXPECT_GT(ShellAndGetProcessIDwide(u"/bin/true"_s, 1, {}), 0);
    EXPECT_EQ(ShellAndGetProcessIDwide(u"/no/such/program"_s, 1, {}), 0);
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

// A started program gets a file named by bytes that are not UTF-8 as a link to
// that file; other arguments go as they are.
TEST(Processes, AStartedProgramFindsAFileWhoseNameIsNotUtf8)
{
    test::TempTree tree;
    const QString odd = FileNameFromBytes(tree.createFile("caf\xe9.txt", "hello"));
    const QString out = tree.path() + u"/out.txt"_s;
    // The link's folder goes in the tree, not the user's runtime folder.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", tree.pathBytes());
    struct Restore
    {
        QByteArray value;
        ~Restore() { value.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", value); }
    } restore { runtime };
    ASSERT_NE(ShellAndGetProcessIDwide(u"/bin/sh"_s, 1,
                  { u"-c"_s, u"cat \"$0\" > \"$1\".part && mv \"$1\".part \"$1\""_s, odd, out }),
        0);
    QFile result(out);
    for (QDeadlineTimer deadline(20'000); !result.exists() && !deadline.hasExpired();)
        QThread::msleep(20);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), QByteArray("hello"));
    EXPECT_EQ(PassableArguments({ u"-c"_s, FileNameFromBytes("/no/such/caf\xe9") }),
        (QStringList { u"-c"_s, FileNameFromBytes("/no/such/caf\xe9") }));
}

TEST(Processes, ApartArgumentsAsBytesAndBothStreams)
{
    // A name that is not UTF-8 arrives byte for byte.
    const QString odd = FileNameFromBytes(QByteArray("caf\xe9-\xff.wav"));
    QByteArray out, err;
    QString error;
    qint32 exitCode = -5;
    ASSERT_TRUE(ExecuteCommandAndReadConsoleOutputApart(u"/bin/sh"_s,
        { u"-c"_s, u"printf '%s' \"$0\"; echo notice >&2; exit 3"_s, odd }, out, err, error, exitCode))
        << error.toStdString();
    EXPECT_EQ(out, QByteArray("caf\xe9-\xff.wav"));
    EXPECT_EQ(err, QByteArray("notice\n"));
    EXPECT_EQ(exitCode, 3);

    // A program that cannot start, a time-out and a stop end with an error text.
    EXPECT_FALSE(
        ExecuteCommandAndReadConsoleOutputApart(u"/nonexistent/tool"_s, {}, out, err, error, exitCode));
    EXPECT_FALSE(error.isEmpty());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(
        ExecuteCommandAndReadConsoleOutputApart(u"sleep"_s, { u"20"_s }, out, err, error, exitCode, 300));
    EXPECT_TRUE(error.startsWith(u"Time-out"_s)) << error.toStdString();
    int polls = 0;
    EXPECT_FALSE(ExecuteCommandAndReadConsoleOutputApart(
        u"sleep"_s, { u"20"_s }, out, err, error, exitCode, 60'000, [&] { return ++polls > 2; }));
    EXPECT_EQ(error, u"Stopped"_s);
    EXPECT_LT(clock.elapsed(), 10'000);
}

} // namespace velmor
