#pragma once

namespace velmor {

// The machine's power and session actions. The program uses systemd-logind;
// tests install a recording fake so that no test ever touches the machine.
class PowerBackend
{
public:
    virtual ~PowerBackend() = default;
    virtual bool powerOff(bool force) = 0;
    virtual bool reboot(bool force) = 0;
    virtual bool logOut(bool force) = 0;
    virtual bool suspend() = 0;
    virtual bool hibernate() = 0;
    virtual bool canHibernate() = 0;
    virtual bool lockSession() = 0;
};

} // namespace velmor
