/*
 * Tests the crash handler by its effects. A forked child installs it and faults, and the parent
 * then reads how the child died and what the log holds. The install test first sets its own SIGFPE
 * handler, so that it can see whether removal brings that one back. The last test checks the names
 * given for pairs of signal and code.
 */
#include "platform/desktop/crashhandler.h"

#include "platform/files/filename.h"
#include "tests/support/temptree.h"

#include <QFile>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// With a null new action sigaction only reads, so asking leaves the handler in force as it is.
void (*currentHandler(int sig))(int)
{
    struct sigaction a
    {
    };
    ::sigaction(sig, nullptr, &a);
    return a.sa_handler;
}

void marker(int) { }

} // namespace

TEST(CrashHandler, FaultingChildWritesReportAndDies)
{
    test::TempTree tree;
    const QString log = tree.path() + u"/error.txt"_s;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Should the write below not fault, the child exits with 0 and the WIFSIGNALED check
        // fails.
        InstallExceptionFilter(log);
        // An address the sanitizers do not check: only the processor faults here.
        volatile uintptr_t address = 16;
        *reinterpret_cast<volatile int *>(uintptr_t(address)) = 1;
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    // The two bytes of the mark are skipped; two bytes make one UTF-16 unit.
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    // The number is kUnhandledExceptionNumber as a signed value: 0x80040201 is 2147746305, and
    // less 4294967296 that gives -2147220991. The 16 is the address the child wrote to.
    EXPECT_TRUE(text.contains(u" - Error -2147220991 (Exception Handler)\r\n"
                              "An unhandled error (EXCEPTION_ACCESS_VIOLATION) \r\n"
                              "occurred at: 16. NOT ok to continue.\r\n"_s))
        << text.toStdString();
}

TEST(CrashHandler, InstallTwiceRemoveOnceRestoresPrevious)
{
    struct sigaction mine
    {
    };
    mine.sa_handler = marker;
    sigemptyset(&mine.sa_mask);
    struct sigaction saved
    {
    };
    ::sigaction(SIGFPE, &mine, &saved);

    EXPECT_TRUE(InstallExceptionFilter(u"/nonexistent/error.txt"_s));
    // If this call saved the handler in force as the previous one, it would save ours, and marker
    // could not come back.
    EXPECT_TRUE(InstallExceptionFilter(u"/nonexistent/error.txt"_s));
    EXPECT_TRUE(IsExceptionFilterInstalled());
    EXPECT_NE(currentHandler(SIGFPE), &marker);
    RemoveExceptionFilter();
    EXPECT_FALSE(IsExceptionFilterInstalled());
    EXPECT_EQ(currentHandler(SIGFPE), &marker);
    RemoveExceptionFilter(); // without an installation: changes nothing that is not ours
    EXPECT_EQ(currentHandler(SIGFPE), &marker);

    ::sigaction(SIGFPE, &saved, nullptr);
}

TEST(CrashHandler, ExceptionNames)
{
    EXPECT_STREQ(ExceptionNameOfSignal(SIGFPE, FPE_INTDIV), "EXCEPTION_INT_DIVIDE_BY_ZERO");
    EXPECT_STREQ(ExceptionNameOfSignal(SIGFPE, FPE_FLTINV), "EXCEPTION_FLT_INVALID_OPERATION");
    EXPECT_STREQ(ExceptionNameOfSignal(SIGILL, ILL_ILLOPC), "EXCEPTION_ILLEGAL_INSTRUCTION");
    EXPECT_STREQ(ExceptionNameOfSignal(SIGILL, ILL_PRVOPC), "EXCEPTION_PRIV_INSTRUCTION");
    EXPECT_STREQ(ExceptionNameOfSignal(SIGTRAP, 0), "EXCEPTION_BREAKPOINT");
    EXPECT_STREQ(ExceptionNameOfSignal(SIGABRT, 0), "Unknown exception type");
}
