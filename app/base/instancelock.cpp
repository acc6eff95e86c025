/*
 * Takes and releases the pair of lock files that marks a running instance. xCreateMutex takes them
 * directly; StartCreateMutexAside takes them on a worker thread and FinishCreateMutexAside
 * delivers them, both ways ending in takeLockAt. The worker leaves its result in the static
 * MutexAside, and the caller's handles are touched only after the join, so no further locking is
 * needed. The handles given to the start must therefore outlive the finish.
 */
#include "app/base/instancelock.h"

#include "platform/compat/errortrap.h"
#include "platform/files/filename.h"

#include <QDir>
#include <QStandardPaths>

#include <exception>
#include <thread>
#include <utility>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

std::unique_ptr<QLockFile> takeLockAt(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // A running instance holds its lock for hours: never take it over by age,
    // only when its owner has gone.
    lock->setStaleLockTime(0);
    // Does not wait: a lock that is busy gives an empty handle at once, and dropping the unlocked
    // QLockFile leaves the holder's file in place.
    if (!lock->tryLock(0))
        return {};
    ::chmod(FileNameToBytes(lock->fileName()).constData(), S_IRUSR | S_IWUSR);
    return lock;
}

std::unique_ptr<QLockFile> takeLock(const QString &name)
{
    if (InstanceLockFolder().isEmpty())
        return {};
    return takeLockAt(InstanceLockFile(name));
}

struct MutexAside
{
    std::thread thread;
    QString name;
    AppMutexHandles *handles = nullptr;
    AppMutexHandles taken;
    std::exception_ptr failure;
    // Destroying a std::thread that is still joinable ends the program, so a start that was never
    // finished is joined here.
    ~MutexAside()
    {
        if (thread.joinable())
            thread.join();
    }
};

MutexAside &mutexAside()
{
    static MutexAside aside;
    return aside;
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
    return JoinPath(InstanceLockFolder(), QString(name + u".lock"_s));
}

void xCreateMutex(const QString &name, bool initialOwner, std::unique_ptr<QLockFile> &localHandle,
    std::unique_ptr<QLockFile> &globalHandle)
{
    ErrorTrap trap(u"xCreateMutex"_s, u"z_MainInit"_s, { debugRef(name), debugRef(initialOwner) });
    trap.run([&] {
        trap.at(10);
        localHandle = takeLock(name);
        trap.at(20);
        globalHandle = takeLock(QLatin1Char('g') + name);
    });
}

void StartCreateMutexAside(const QString &name, AppMutexHandles &handles)
{
    // Collects an earlier start first: assigning to a thread that is still joinable would end the
    // program.
    FinishCreateMutexAside();
    MutexAside &aside = mutexAside();
    aside.name = name;
    aside.handles = &handles;
    aside.failure = nullptr;
    // The folder is found here: the thread must not race the environment.
    const bool noFolder = InstanceLockFolder().isEmpty();
    const QString local = noFolder ? QString() : InstanceLockFile(name);
    const QString global = noFolder ? QString() : InstanceLockFile(QLatin1Char('g') + name);
    aside.thread = std::thread([&aside, local, global] {
        try {
            if (!local.isEmpty()) {
                aside.taken.hLocal = takeLockAt(local);
                aside.taken.hGlobal = takeLockAt(global);
            }
        } catch (...) {
            aside.failure = std::current_exception();
        }
    });
}

void FinishCreateMutexAside()
{
    MutexAside &aside = mutexAside();
    if (!aside.thread.joinable())
        return;
    aside.thread.join();
    ErrorTrap trap(u"xCreateMutex"_s, u"z_MainInit"_s, { debugRef(aside.name), debugRef(false) });
    trap.run([&] {
        // Handed over even when the thread failed, so a local lock taken before the failure still
        // reaches the caller; the moves leave taken empty for the next start.
        aside.handles->hLocal = std::move(aside.taken.hLocal);
        aside.handles->hGlobal = std::move(aside.taken.hGlobal);
        if (const std::exception_ptr failure = std::exchange(aside.failure, nullptr))
            std::rethrow_exception(failure);
    });
}

void xReleaseAppMutex()
{
    ErrorTrap trap(u"xReleaseAppMutex"_s, u"z_MainInit"_s);
    trap.run([&] {
        g_AppMutex.hLocal.reset();
        g_AppMutex.hGlobal.reset();
    });
}

} // namespace velmor
