/*
 * Runs the power actions against a fake that records its calls, so the tests can compare which
 * backend method was reached, with which force flag and in which order. A scope object installs
 * the fake and puts the previous backend back at the end of each test.
 */
#include "platform/desktop/power.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

class RecordingPower final : public PowerBackend
{
public:
    QStringList calls;
    // Set to false to make xHibernate take its other branch.
    bool hibernateAllowed = true;

    // The flag is formatted as a number, so a forced call is recorded as "powerOff 1".
    bool powerOff(bool force) override { return record(u"powerOff %1"_s.arg(force)); }
    bool reboot(bool force) override { return record(u"reboot %1"_s.arg(force)); }
    bool logOut(bool force) override { return record(u"logOut %1"_s.arg(force)); }
    bool suspend() override { return record(u"suspend"_s); }
    bool hibernate() override { return record(u"hibernate"_s); }
    bool canHibernate() override { return hibernateAllowed; }
    bool lockSession() override { return record(u"lock"_s); }

private:
    bool record(const QString &call)
    {
        calls.append(call);
        return true;
    }
};

// Declare it after the fake: locals are destroyed in reverse order, so the old backend is back
// before the fake goes away.
struct BackendScope
{
    explicit BackendScope(PowerBackend *b)
        : previous(SetPowerBackend(b))
    { }
    ~BackendScope() { SetPowerBackend(previous); }
    PowerBackend *previous;
};

} // namespace

TEST(Power, ActionCodesReachTheBackend)
{
    RecordingPower fake;
    BackendScope scope(&fake);
    // Codes 0 and 1 both power off. Code 6 is a gap between hibernation (5) and lock (7), and 8
    // and -1 lie outside the codes; these three must not reach the backend.
    const struct
    {
        qint32 code;
        bool force;
        const char *call; // nullptr: nothing happens, result 0
    } cases[] = {
        { 0, true, "powerOff 1" },
        { 1, false, "powerOff 0" },
        { 2, true, "reboot 1" },
        { 3, false, "logOut 0" },
        { 4, true, "suspend" },
        { 5, true, "hibernate" },
        { 7, true, "lock" },
        { 6, true, nullptr },
        { 8, false, nullptr },
        { -1, true, nullptr },
    };
    for (const auto &c : cases) {
        fake.calls.clear();
        const qint32 result = ExecuteSystemAction(c.code, c.force);
        if (c.call) {
            EXPECT_EQ(result, 1) << c.code;
            EXPECT_EQ(fake.calls, QStringList { QString::fromUtf8(c.call) }) << c.code;
        } else {
            EXPECT_EQ(result, 0) << c.code;
            EXPECT_TRUE(fake.calls.isEmpty()) << c.code;
        }
    }
}

TEST(Power, StandbyLogsFirstAndHibernationFallsBackOnlyWhenAllowed)
{
    RecordingPower fake;
    BackendScope scope(&fake);
    QStringList log;
    // Writes into the same list as the fake, which makes the order of log line and action visible.
    auto logLine = [&](const QString &line) {
        log.append(line);
        fake.calls.append(u"log"_s);
    };
    ExecuteSystemAction(PowerStandby, true, logLine);
    EXPECT_EQ(fake.calls, (QStringList { u"log"_s, u"suspend"_s }));
    EXPECT_EQ(log, QStringList { u"Windows Standby wird ausgeführt..."_s });

    fake.hibernateAllowed = false;
    fake.calls.clear();
    EXPECT_EQ(ExecuteSystemAction(PowerHibernate, true, logLine), 0); // never standby in its place
    // The log line is written before hibernation is checked, so it appears even though no action
    // follows.
    EXPECT_EQ(fake.calls, QStringList { u"log"_s });
    fake.calls.clear();
    EXPECT_EQ(xHibernate(false), 1);
    // Calling xHibernate directly bypasses the logging, so standby is the sole entry.
    EXPECT_EQ(fake.calls, QStringList { u"suspend"_s });
}
