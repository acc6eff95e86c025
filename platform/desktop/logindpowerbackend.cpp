/*
 * Carries out power and session actions by blocking calls to logind on the system bus, with
 * systemctl or loginctl as the second way. Unforced actions try the bus first and run the tool
 * when that call fails; a forced power-off or reboot goes straight to systemctl. Session actions
 * also need to find the session, by XDG_SESSION_ID or else by this process's id.
 */
#include "platform/desktop/logindpowerbackend.h"

#include "platform/desktop/processes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kService = u"org.freedesktop.login1"_s;
const QString kPath = u"/org/freedesktop/login1"_s;
const QString kManager = u"org.freedesktop.login1.Manager"_s;
// The limit holds for one call. callSession without a session id makes two calls, so it can block
// for up to 50 s before the tool is tried.
constexpr int kCallTimeoutMs = 25'000;

} // namespace

// An error reply, a time-out and a missing bus connection all give false, which sends the caller
// on to its tool.
bool LogindPowerBackend::callManager(const QString &method, const QVariantList &args)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, method);
    call.setArguments(args);
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// The method is "Lock" or "Terminate". With a session id it becomes the manager's LockSession or
// TerminateSession; without one, the session object is looked up and called itself.
bool LogindPowerBackend::callSession(const QString &method)
{
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    if (!id.isEmpty())
        return callManager(method + u"Session"_s, { id });
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, u"GetSessionByPID"_s);
    // The cast sets the D-Bus type: logind expects an unsigned 32-bit number, and a plain int
    // would be sent as a signed one.
    call.setArguments({ quint32(::getpid()) });
    const QDBusReply<QDBusObjectPath> session
        = QDBusConnection::systemBus().call(call, QDBus::Block, kCallTimeoutMs);
    if (!session.isValid())
        return false;
    // Any name other than "Lock" turns into Terminate here, so a further method needs its own
    // case.
    const QDBusMessage act = QDBusMessage::createMethodCall(kService, session.value().path(),
        u"org.freedesktop.login1.Session"_s, method == QLatin1String("Lock") ? method : u"Terminate"_s);
    return QDBusConnection::systemBus().call(act, QDBus::Block, kCallTimeoutMs).type()
        == QDBusMessage::ReplyMessage;
}

bool LogindPowerBackend::runTool(const QString &tool, const QStringList &args)
{
    QString output, error;
    qint32 exitCode = -1;
    // Both checks are needed: the call is also true for a tool that ran to its end and reported an
    // error, say exit code 1.
    return ExecuteCommandAndReadConsoleOutput(tool, args, output, error, exitCode, 60'000) && exitCode == 0;
}

bool LogindPowerBackend::powerOff(bool force)
{
    // The false is logind's interactive argument: no authentication prompt is wanted.
    if (!force && callManager(u"PowerOff"_s, { false }))
        return true;
    return runTool(u"systemctl"_s,
        force ? QStringList { u"poweroff"_s, u"--ignore-inhibitors"_s } : QStringList { u"poweroff"_s });
}

bool LogindPowerBackend::reboot(bool force)
{
    if (!force && callManager(u"Reboot"_s, { false }))
        return true;
    return runTool(u"systemctl"_s,
        force ? QStringList { u"reboot"_s, u"--ignore-inhibitors"_s } : QStringList { u"reboot"_s });
}

bool LogindPowerBackend::logOut(bool force)
{
    Q_UNUSED(force); // ending the session is never held up by applications
    if (callSession(u"Terminate"_s))
        return true;
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    // Without an id there is no session to name, so loginctl is not started.
    return !id.isEmpty() && runTool(u"loginctl"_s, { u"terminate-session"_s, id });
}

bool LogindPowerBackend::suspend()
{
    return callManager(u"Suspend"_s, { false }) || runTool(u"systemctl"_s, { u"suspend"_s });
}

bool LogindPowerBackend::hibernate()
{
    return callManager(u"Hibernate"_s, { false }) || runTool(u"systemctl"_s, { u"hibernate"_s });
}

bool LogindPowerBackend::canHibernate()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, u"CanHibernate"_s);
    const QDBusReply<QString> reply = QDBusConnection::systemBus().call(call, QDBus::Block, kCallTimeoutMs);
    // The answer is text; "no", "na" and a failed call all count as not possible.
    return reply.isValid()
        && (reply.value() == QLatin1String("yes") || reply.value() == QLatin1String("challenge"));
}

bool LogindPowerBackend::lockSession()
{
    return callSession(u"Lock"_s) || runTool(u"loginctl"_s, { u"lock-session"_s });
}

} // namespace velmor
