/*
 * Prepares the process of a test program: an output folder, a private working folder removed at
 * exit, a fallback bus address and a watchdog driven by GoogleTest's events. The watchdog's own
 * thread sleeps until a test arms it, then waits for that test's deadline; one mutex guards the
 * name, deadline and flags that both threads use.
 */
#include "tests/support/testenv.h"

#include <QDir>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor::test {

QString testOutputDir()
{
    QString dir = qEnvironmentVariable("VELMOR_TEST_OUTPUT");
    // The fallback follows the current folder, so after enterScratchFolder it lies in the folder
    // that is removed at exit.
    if (dir.isEmpty())
        dir = QDir::currentPath() + u"/test-output"_s;
    QDir().mkpath(dir);
    return dir;
}

namespace {

// An empty string means there is no folder to remove.
char g_scratch[4096];

void removeScratch()
{
    if (g_scratch[0] == 0)
        return;
    // Leave the folder before it goes; the tree holds only what tests wrote.
    if (chdir("/") == 0)
        QDir(QString::fromLocal8Bit(g_scratch)).removeRecursively();
}

} // namespace

void enterScratchFolder()
{
    const QByteArray base = qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");
    const QByteArray pattern = base + "/velmor-test-cwd-XXXXXX";
    // A pattern as long as the buffer would leave no room for its closing zero; the working folder
    // then stays as it was.
    if (size_t(pattern.size()) >= sizeof g_scratch)
        return;
    std::memcpy(g_scratch, pattern.constData(), size_t(pattern.size()) + 1);
    if (!mkdtemp(g_scratch) || chdir(g_scratch) != 0) {
        g_scratch[0] = 0;
        return;
    }
    std::atexit(removeScratch);
}

void keepOffSessionBusAutolaunch()
{
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus", 0);
}

namespace {

class Watchdog : public ::testing::EmptyTestEventListener
{
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_limit(limit)
        , m_thread([this] { watch(); })
    { }
    ~Watchdog() override { stop(); }

    void OnTestStart(const ::testing::TestInfo &info) override
    {
        const std::lock_guard lock(m_mutex);
        m_test = std::string(info.test_suite_name()) + '.' + info.name();
        m_deadline = std::chrono::steady_clock::now() + m_limit;
        m_armed = true;
        m_wake.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        const std::lock_guard lock(m_mutex);
        m_armed = false;
        m_wake.notify_all();
    }
    void OnTestProgramEnd(const ::testing::UnitTest &) override { stop(); }

private:
    void stop()
    {
        {
            // The lock is released before the join, as watch needs the mutex to see m_quit and
            // return.
            const std::lock_guard lock(m_mutex);
            m_quit = true;
            m_wake.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            if (!m_armed) {
                m_wake.wait(lock);
                continue;
            }
            if (m_wake.wait_until(lock, m_deadline) != std::cv_status::timeout || !m_armed || m_quit)
                continue;
            // The next test may have set a later deadline before this thread got the lock back, so
            // the timeout alone does not prove the test late.
            if (std::chrono::steady_clock::now() < m_deadline)
                continue;
            std::fprintf(stderr,
                "[  FAILED  ] %s did not end within %lld s (a window no one answers, a wait that never "
                "ends); the test program stops here\n",
                m_test.c_str(), static_cast<long long>(m_limit.count()));
            std::fflush(stdout);
            std::fflush(stderr);
            // No exit handlers or destructors run, as they could wait for the stuck test; hence
            // the flushes above, and the scratch folder stays.
            std::_Exit(1);
        }
    }

    const std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_test;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    bool m_quit = false;
    // Declared last, so that the mutex, condition and flags exist before the thread starts to use
    // them.
    std::thread m_thread;
};

} // namespace

void installTestWatchdog()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VELMOR_TEST_WATCHDOG_SECONDS", &ok);
    const std::chrono::seconds limit(ok && seconds > 0 ? seconds : 240);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog(limit));
}

} // namespace velmor::test
