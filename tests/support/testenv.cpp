#include "tests/support/testenv.h"

#include <QDir>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace velmor::test {

QString testOutputDir()
{
    QString dir = qEnvironmentVariable("VELMOR_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/test-output");
    QDir().mkpath(dir);
    return dir;
}

namespace {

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

} // namespace velmor::test
