#pragma once

#include "platform/desktop/powerbackend.h"

#include <QString>
#include <QStringList>

namespace velmor {

// systemd-logind over the system D-Bus; where that fails, systemctl or loginctl.
// Forced actions go through systemctl with --ignore-inhibitors.
class LogindPowerBackend final : public PowerBackend
{
public:
    bool powerOff(bool force) override;
    bool reboot(bool force) override;
    bool logOut(bool force) override;
    bool suspend() override;
    bool hibernate() override;
    bool canHibernate() override;
    bool lockSession() override;

private:
    static bool callManager(const QString &method, const QVariantList &args);
    static bool callSession(const QString &method);
    static bool runTool(const QString &tool, const QStringList &args);
};

} // namespace velmor
