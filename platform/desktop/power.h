#pragma once

#include "platform/desktop/powerbackend.h"

#include <QString>

#include <functional>

namespace velmor {

// Power action codes.
enum PowerAction : qint32 {
    PowerShutDown = 0,
    PowerShutDownExit = 1,
    PowerRestart = 2,
    PowerLogOff = 3,
    PowerStandby = 4,
    PowerHibernate = 5,
    PowerLock = 7,
};

// Installs the backend the power actions use (the logind one when none is set);
// returns the previous one. The caller keeps ownership.
PowerBackend *SetPowerBackend(PowerBackend *backend);

// Performs a power action: non-zero on success, 0 for codes without an action.
// Standby and hibernation first write their line to the search log through searchLog.
qint32 ExecuteSystemAction(
    qint32 code, bool force, const std::function<void(const QString &)> &searchLog = {});

// Hibernates where the system allows it, else goes to standby unless noFallback; 0 when nothing was done.
qint32 xHibernate(bool noFallback);

// Nothing to enable here: logind and polkit decide who may power the machine off.
bool AdjustToken();

} // namespace velmor
