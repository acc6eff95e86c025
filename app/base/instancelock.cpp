#include "app/base/instancelock.h"

#include "platform/compat/errortrap.h"
#include "platform/filename.h"

#include <QDir>
#include <QStandardPaths>

#include <sys/stat.h>

namespace velmor {

namespace {

std::unique_ptr<QLockFile> takeLock(const QString &name)
{
    const QString folder = InstanceLockFolder();
    if (folder.isEmpty())
        return {};
    auto lock = std::make_unique<QLockFile>(InstanceLockFile(name));
    // A running instance holds its lock for hours: never take it over by age,
    // only when its owner has gone.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return {};
    ::chmod(FileNameToBytes(lock->fileName()).constData(), S_IRUSR | S_IWUSR);
    return lock;
}

} // namespace

QString InstanceLockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime))
        return QDir::cleanPath(runtime);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString InstanceLockFile(const QString &name)
{
    return JoinPath(InstanceLockFolder(), QString(name + QStringLiteral(".lock")));
}

void xCreateMutex(const QString &name, bool initialOwner, std::unique_ptr<QLockFile> &localHandle,
    std::unique_ptr<QLockFile> &globalHandle)
{
    ErrorTrap trap(QStringLiteral("xCreateMutex"), QStringLiteral("z_MainInit"),
        { debugRef(name), debugRef(initialOwner) });
    trap.run([&] {
        trap.at(10);
        localHandle = takeLock(name);
        trap.at(20);
        globalHandle = takeLock(QLatin1Char('g') + name);
    });
}

void xReleaseAppMutex()
{
    ErrorTrap trap(QStringLiteral("xReleaseAppMutex"), QStringLiteral("z_MainInit"));
    trap.run([&] {
        g_AppMutex.hLocal.reset();
        g_AppMutex.hGlobal.reset();
    });
}

} // namespace velmor
