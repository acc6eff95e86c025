/*
 * Checks how the pair of instance locks is taken, refused, waited for and released, with real lock
 * files in a temporary runtime folder. A second instance is played by further QLockFile objects in
 * the same process, and a killed one by a forked child. The direct and the threaded take are held
 * to the same results: new locks, or empty handles when the locks are busy.
 */
#include "app/base/instancelock.h"
#include "platform/files/filename.h"
#include "platform/desktop/sysinfo.h"
#include "tests/support/temptree.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

class InstanceLockTest : public ::testing::Test
{
protected:
    InstanceLockTest()
        : m_old(qgetenv("XDG_RUNTIME_DIR"))
    {
        // InstanceLockFolder() reads the variable at each call, so from here on the locks land in
        // the temporary folder and cannot meet those of a running program.
        qputenv("XDG_RUNTIME_DIR", FileNameToBytes(m_tree.path()));
    }
    ~InstanceLockTest() override { qputenv("XDG_RUNTIME_DIR", m_old); }

    test::TempTree m_tree;
    QByteArray m_old;
};

} // namespace

TEST_F(InstanceLockTest, PairIsHeldOnceAndReleased)
{
    EXPECT_EQ(InstanceLockFile(u"Velmor4"_s), m_tree.path() + u"/Velmor4.lock"_s);
    std::unique_ptr<QLockFile> local, global;
    xCreateMutex(u"Velmor4"_s, false, local, global);
    ASSERT_TRUE(local && global);
    EXPECT_TRUE(QFile::exists(m_tree.path() + u"/gVelmor4.lock"_s));
    // For a file of the current user QFile reports the same rights twice, as owner and as user;
    // together the four flags mean mode 0600.
    EXPECT_EQ(QFile::permissions(local->fileName()),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // A second instance finds both held and goes on without them.
    std::unique_ptr<QLockFile> local2, global2;
    xCreateMutex(u"Velmor4"_s, true, local2, global2);
    EXPECT_FALSE(local2);
    EXPECT_FALSE(global2);

    // xReleaseAppMutex() works on g_AppMutex alone, so the pair has to be moved there first.
    g_AppMutex.hLocal = std::move(local);
    g_AppMutex.hGlobal = std::move(global);
    xReleaseAppMutex();
    EXPECT_FALSE(QFile::exists(m_tree.path() + u"/Velmor4.lock"_s));
    EXPECT_FALSE(QFile::exists(m_tree.path() + u"/gVelmor4.lock"_s));
    xReleaseAppMutex(); // twice is harmless
}

TEST_F(InstanceLockTest, RestartWaitsForTheLockOfTheRunningInstance)
{
    const QString path = InstanceLockFile(u"Velmor4"_s);
    std::unique_ptr<QLockFile> local, global;
    xCreateMutex(u"Velmor4"_s, false, local, global);
    ASSERT_TRUE(local);
    qint32 timeout = 100;
    EXPECT_FALSE(WaitForMutexRelease(path, timeout, 10));
    EXPECT_TRUE(QFile::exists(path)); // a held lock is never taken over

    // Released while the wait lets events through.
    QTimer::singleShot(50, [&] { local.reset(); });
    // Raised well above the first limit, since this wait has to last until the timer has released
    // the lock.
    timeout = 30'000;
    EXPECT_TRUE(WaitForMutexRelease(path, timeout, 10));
}

namespace {

// A lock left behind by a process that is gone (killed, never released).
void leaveStaleLock(const QString &path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        QLockFile lock(path);
        // _exit runs no destructors, so the lock file stays behind as after a kill; the exit code
        // tells the parent whether the lock was taken.
        _exit(lock.tryLock(0) ? 0 : 1);
    }
    // Waiting also reaps the child: until then its process id would still exist and the lock would
    // not count as abandoned.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(path));
}

} // namespace

TEST_F(InstanceLockTest, LocksTakenAsideAreHandedOverWhenWaitedFor)
{
    const QString local = InstanceLockFile(u"Velmor4"_s);
    const QString global = InstanceLockFile(u"gVelmor4"_s);
    const struct
    {
        const char *what;
        bool staleLeft; // both locks left by a killed run
        bool heldByOther; // another instance holds both
        bool taken;
    } cases[] = {
        { "fresh", false, false, true },
        { "left by a killed run", true, false, true },
        { "held by a running instance", false, true, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.staleLeft) {
            leaveStaleLock(local);
            leaveStaleLock(global);
        }
        std::unique_ptr<QLockFile> otherLocal, otherGlobal;
        if (c.heldByOther) {
            xCreateMutex(u"Velmor4"_s, false, otherLocal, otherGlobal);
            ASSERT_TRUE(otherLocal && otherGlobal);
        }

        // Handles from before are replaced, as the direct take replaces them.
        AppMutexHandles handles;
        // These two are never locked. In the held case they show that old handles are emptied, not
        // kept.
        handles.hLocal = std::make_unique<QLockFile>(m_tree.path() + u"/old.lock"_s);
        handles.hGlobal = std::make_unique<QLockFile>(m_tree.path() + u"/gold.lock"_s);
        StartCreateMutexAside(u"Velmor4"_s, handles);
        FinishCreateMutexAside();
        FinishCreateMutexAside(); // a second wait has nothing more to hand over
        EXPECT_EQ(bool(handles.hLocal), c.taken);
        EXPECT_EQ(bool(handles.hGlobal), c.taken);
        if (c.taken) {
            EXPECT_EQ(handles.hLocal->fileName(), local);
            EXPECT_EQ(handles.hGlobal->fileName(), global);
            EXPECT_EQ(QFile::permissions(global),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
            // Held: another take finds both busy.
            std::unique_ptr<QLockFile> again, againGlobal;
            xCreateMutex(u"Velmor4"_s, false, again, againGlobal);
            EXPECT_FALSE(again);
            EXPECT_FALSE(againGlobal);
        }
        // Releasing the locks removes their files, so the next row starts from an empty folder.
        handles = {};
        otherLocal.reset();
        otherGlobal.reset();
        EXPECT_FALSE(QFile::exists(local));
        EXPECT_FALSE(QFile::exists(global));
    }
}
