/*
 * Routes numeric power action codes to the installed PowerBackend, or to the logind one when none
 * is installed, and turns its yes or no into 1 or 0.
 */
#include "platform/desktop/power.h"

#include "platform/compat/tl.h"
#include "platform/desktop/logindpowerbackend.h"

#include <atomic>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Null selects the logind backend. The atomic covers the pointer, not the object: an installed
// backend must stay alive until it is replaced and no action uses it any more.
std::atomic<PowerBackend *> g_backend { nullptr };

PowerBackend &backend()
{
    static LogindPowerBackend logind;
    PowerBackend *b = g_backend.load();
    return b ? *b : logind;
}

} // namespace

PowerBackend *SetPowerBackend(PowerBackend *next)
{
    return g_backend.exchange(next);
}

bool AdjustToken()
{
    return true;
}

qint32 xHibernate(bool noFallback)
{
    PowerBackend &b = backend();
    // Once hibernation is reported as possible, its result is final: a failed attempt does not go
    // on to standby.
    if (b.canHibernate())
        return b.hibernate() ? 1 : 0;
    if (noFallback)
        return 0;
    return b.suspend() ? 1 : 0;
}

qint32 ExecuteSystemAction(qint32 code, bool force, const std::function<void(const QString &)> &searchLog)
{
    AdjustToken();
    PowerBackend &b = backend();
    switch (code) {
    case PowerShutDown:
    case PowerShutDownExit:
        return b.powerOff(force) ? 1 : 0;
    case PowerRestart:
        return b.reboot(force) ? 1 : 0;
    case PowerLogOff:
        return b.logOut(force) ? 1 : 0;
    case PowerStandby:
        if (searchLog)
            searchLog(TL(5601, u"Windows Standby wird ausgeführt..."_s));
        return b.suspend() ? 1 : 0;
    case PowerHibernate:
        if (searchLog)
            searchLog(TL(5602, u"Windows Ruhezustand wird ausgeführt..."_s));
        // Passing true rules out standby, so the result is 0 where hibernation is not possible.
        return xHibernate(true);
    case PowerLock:
        return b.lockSession() ? 1 : 0;
    default:
        return 0;
    }
}

} // namespace velmor
