/*
 * Tests whether the VLC library can be loaded and has a usable version, without letting a slow
 * load block the caller beyond a time limit. loadAndCheck does the work on a thread of its own,
 * and RunWithTimeLimit waits for it. StartVlcComponentCheck can begin the load ahead;
 * RegisterVlcComponent then collects that load, or starts one itself, and stores the answer for
 * LibVlcAvailable and LibVlcVersion. The library is closed again in either case, by the waiting
 * side or, after a timeout, by the loading thread.
 */
#include "app/base/componentreg.h"

#include "app/base/logs.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Both are set together by RegisterVlcComponent; until it has run, the library counts as not
// available.
bool g_libVlcAvailable = false;
QString g_libVlcVersion;

// What the loader thread found; shared because the caller may stop waiting.
struct LoadOutcome
{
    QString result = kComponentNotLoaded;
    QString version;
    void *handle = nullptr;
};

void loadAndCheck(const QByteArray &file, LoadOutcome &out)
{
    out.handle = ::dlopen(file.constData(), RTLD_LAZY | RTLD_LOCAL);
    // The outcome keeps its initial kComponentNotLoaded, which is how a library that cannot be
    // opened is told from one that is unsuitable.
    if (!out.handle)
        return;
    using GetVersion = const char *(*)();
    auto getVersion = reinterpret_cast<GetVersion>(::dlsym(out.handle, "libvlc_get_version"));
    const char *version = getVersion ? getVersion() : nullptr;
    // Copied into a QString because the returned text belongs to the library, which is closed
    // before the version is read.
    out.version = version ? QString::fromUtf8(version) : QString();
    // "3.0.20" gives the empty result that means success, "4.0.0" gives kComponentNotValid, and so
    // does a library without the function, as its version is empty.
    out.result = out.version.startsWith(QLatin1String("3.")) ? QString() : kComponentNotValid;
}

} // namespace

// Runs work on a new thread and afterwards exactly once after it ends: on the caller's thread when
// the wait succeeds, on the worker when it timed out. If no thread can be started, neither runs.
// An exception leaving work would end the program, since nothing on that thread catches it.
bool RunWithTimeLimit(std::function<void()> work, std::function<void()> afterwards, qint32 timeoutMs)
{
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        bool abandoned = false;
        std::function<void()> afterwards;
    };
    // Owned by both sides, as the worker may still need it long after the caller has returned.
    auto shared = std::make_shared<Shared>();
    try {
        std::thread([shared, work = std::move(work)] {
            work();
            std::function<void()> late;
            {
                // Setting done and reading abandoned under one lock decides who runs afterwards.
                // The caller sets abandoned under the same lock after seeing done still false, so
                // the two sides cannot both take it or both leave it.
                std::lock_guard lock(shared->mutex);
                shared->done = true;
                if (shared->abandoned)
                    late = std::move(shared->afterwards);
            }
            shared->ended.notify_all();
            if (late)
                late();
        }).detach();
    } catch (const std::system_error &) {
        return false; // nothing ran, so nothing was checked
    }
    std::unique_lock lock(shared->mutex);
    if (shared->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return shared->done; })) {
        lock.unlock();
        if (afterwards)
            afterwards();
        return true;
    }
    shared->abandoned = true;
    shared->afterwards = std::move(afterwards);
    return false;
}

namespace {

QString registerComponent(const QString &fileName, bool doRegister, qint32 timeoutMs, QString *version)
{
    bool waited = false;
    ErrorTrap trap(u"RegisterComponent"_s, u"z_dll"_s,
        { debugRef(fileName), debugRef(doRegister), debugRef(timeoutMs), debugRef(waited) });
    return trap.run(
        [&] {
            // Captured by value in both functions: after a timeout the thread goes on writing to
            // it when this call has long returned.
            auto outcome = std::make_shared<LoadOutcome>();
            const QByteArray file = FileNameToBytes(fileName);
            auto unload = [outcome] {
                if (outcome->handle)
                    ::dlclose(outcome->handle);
                outcome->handle = nullptr;
            };
            waited = RunWithTimeLimit([file, outcome] { loadAndCheck(file, *outcome); }, unload, timeoutMs);
            // A thread that could not be started also ends here and is reported as timed out.
            if (!waited)
                return kComponentTimedOut;
            if (version)
                *version = outcome->version;
            return outcome->result;
        },
        kComponentTimedOut);
}

} // namespace

QString RegisterComponent(const QString &fileName, bool doRegister, qint32 timeoutMs)
{
    return registerComponent(fileName, doRegister, timeoutMs, nullptr);
}

namespace {

// A load of the player library begun ahead, on a thread of its own, for the
// main window's load step to collect. The handle stays open until collected,
// or, when the step stopped waiting, until the load has ended.
struct EarlyLoad
{
    QString library;
    LoadOutcome outcome;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool abandoned = false;
};

std::shared_ptr<EarlyLoad> g_earlyVlc; // GUI thread only

void unloadOutcome(LoadOutcome &outcome)
{
    if (outcome.handle)
        ::dlclose(outcome.handle);
    outcome.handle = nullptr;
}

// What registerComponent() would answer for the library, from the load begun ahead.
QString collectEarlyLoad(const std::shared_ptr<EarlyLoad> &early, qint32 timeoutMs, QString *version)
{
    bool waited = false;
    ErrorTrap trap(u"RegisterComponent"_s, u"z_dll"_s,
        { debugRef(early->library), debugRef(timeoutMs), debugRef(waited) });
    return trap.run(
        [&] {
            std::unique_lock lock(early->mutex);
            // The limit counts from this call, not from the start of the load, so a load that has
            // already ended is collected without waiting.
            waited = early->ended.wait_for(
                lock, std::chrono::milliseconds(timeoutMs), [&] { return early->done; });
            if (!waited) {
                // Set while the lock is still held, so the loading thread is sure to see it when
                // it finishes and closes the library itself.
                early->abandoned = true;
                return kComponentTimedOut;
            }
            lock.unlock();
            unloadOutcome(early->outcome);
            if (version)
                *version = early->outcome.version;
            return early->outcome.result;
        },
        kComponentTimedOut);
}

} // namespace

void StartVlcComponentCheck(const QString &library)
{
    // A load that is still waiting to be collected blocks a second one, even for another library.
    if (g_earlyVlc)
        return;
    auto early = std::make_shared<EarlyLoad>();
    early->library = library;
    try {
        std::thread([early, file = FileNameToBytes(library)] {
            loadAndCheck(file, early->outcome);
            bool unload = false;
            {
                std::lock_guard lock(early->mutex);
                early->done = true;
                unload = early->abandoned;
            }
            early->ended.notify_all();
            if (unload)
                unloadOutcome(early->outcome);
        }).detach();
    } catch (const std::system_error &) {
        return; // the step loads it itself
    }
    // Stored only once the thread runs; after a failed start the pointer stays null and
    // RegisterVlcComponent takes the ordinary way.
    g_earlyVlc = std::move(early);
}

QString RegisterVlcComponent(const QString &library)
{
    QString version;
    QString result;
    // An early load counts only for the same path. The exchange empties the global before waiting,
    // so a later call loads afresh instead of collecting the same outcome twice.
    if (g_earlyVlc && g_earlyVlc->library == library)
        result = collectEarlyLoad(std::exchange(g_earlyVlc, nullptr), 10'000, &version);
    else
        result = registerComponent(library, true, 10'000, &version);
    g_libVlcAvailable = result.isEmpty();
    // An unsuitable library also reports a version, which is dropped here so that a version is
    // stored only for a usable one.
    g_libVlcVersion = g_libVlcAvailable ? version : QString();
    if (!result.isEmpty() && result != kComponentNotLoaded) {
        // Not installed is no fault; an installed one that cannot be used is.
        LogProtokollMain(TL(5446,
            u"VLC Media Player: Beim Registrieren der Datei '%1' ist ein Fehler "
            "aufgetreten: %2"_s,
            library, result));
    }
    return result;
}

bool LibVlcAvailable()
{
    return g_libVlcAvailable;
}

QString LibVlcVersion()
{
    return g_libVlcVersion;
}

} // namespace velmor
