#include "app/base/instancelock.h"
#include "platform/filename.h"
#include "platform/sysinfo.h"
#include "tests/support/temptree.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velmor;

namespace {

class InstanceLockTest : public ::testing::Test
{
protected:
    InstanceLockTest()
        : m_old(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", FileNameToBytes(m_tree.path()));
    }
    ~InstanceLockTest() override { qputenv("XDG_RUNTIME_DIR", m_old); }

    test::TempTree m_tree;
    QByteArray m_old;
};

} // namespace

TEST_F(InstanceLockTest, PairIsHeldOnceAndReleased)
{
    EXPECT_EQ(InstanceLockFile(QStringLiteral("Velmor4")), m_tree.path() + QStringLiteral("/Velmor4.lock"));
    std::unique_ptr<QLockFile> local, global;
    xCreateMutex(QStringLiteral("Velmor4"), false, local, global);
    ASSERT_TRUE(local && global);
    EXPECT_TRUE(QFile::exists(m_tree.path() + QStringLiteral("/gVelmor4.lock")));
    EXPECT_EQ(QFile::permissions(local->fileName()),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // A second instance finds both held and goes on without them.
    std::unique_ptr<QLockFile> local2, global2;
    xCreateMutex(QStringLiteral("Velmor4"), true, local2, global2);
    EXPECT_FALSE(local2);
    EXPECT_FALSE(global2);

    g_AppMutex.hLocal = std::move(local);
    g_AppMutex.hGlobal = std::move(global);
    xReleaseAppMutex();
    EXPECT_FALSE(QFile::exists(m_tree.path() + QStringLiteral("/Velmor4.lock")));
    EXPECT_FALSE(QFile::exists(m_tree.path() + QStringLiteral("/gVelmor4.lock")));
    xReleaseAppMutex(); // twice is harmless
}

TEST_F(InstanceLockTest, RestartWaitsForTheLockOfTheRunningInstance)
{
    const QString path = InstanceLockFile(QStringLiteral("Velmor4"));
    std::unique_ptr<QLockFile> local, global;
    xCreateMutex(QStringLiteral("Velmor4"), false, local, global);
    ASSERT_TRUE(local);
    qint32 timeout = 100;
    EXPECT_FALSE(WaitForMutexRelease(path, timeout, 10));
    EXPECT_TRUE(QFile::exists(path)); // a held lock is never taken over

    // Released while the wait lets events through.
    QTimer::singleShot(50, [&] { local.reset(); });
    timeout = 30'000;
    EXPECT_TRUE(WaitForMutexRelease(path, timeout, 10));
}
