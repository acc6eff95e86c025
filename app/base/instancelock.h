#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace velmor {

// The application "mutex" pair as per-user lock files in $XDG_RUNTIME_DIR
// (mode 0600: other users can neither hold nor see them). A lock held means
// an instance of the program is running; a second instance finds them held,
// keeps empty handles and starts normally.
struct AppMutexHandles
{
    std::unique_ptr<QLockFile> hLocal; // "Velmor4"
    std::unique_ptr<QLockFile> hGlobal; // "gVelmor4"
};

inline AppMutexHandles g_AppMutex;

// $XDG_RUNTIME_DIR, else Qt's runtime folder for this user.
QString InstanceLockFolder();
// The lock file of a name: <folder>/<name>.lock.
QString InstanceLockFile(const QString &name);

// Takes the locks name and "g" + name. A lock another process holds gives an
// empty handle. initialOwner has no meaning for a lock file: a held lock is
// always owned.
void xCreateMutex(const QString &name, bool initialOwner, std::unique_ptr<QLockFile> &localHandle,
    std::unique_ptr<QLockFile> &globalHandle);

// xCreateMutex on a thread of its own: a lock left by a killed run costs
// synced writes and removals that need not hold up the start.
// FinishCreateMutexAside() waits for it and hands the handles over (an
// exception of the thread is raised there); it does nothing when no
// thread was started.
void StartCreateMutexAside(const QString &name, AppMutexHandles &handles);
void FinishCreateMutexAside();

// Releases the local lock, then the global one.
void xReleaseAppMutex();

} // namespace velmor
