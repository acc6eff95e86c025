#include "platform/logindpowerbackend.h"

#include "platform/processes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <unistd.h>

namespace velmor {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
constexpr int kCallTimeoutMs = 25'000;

} // namespace

bool LogindPowerBackend::callManager(const QString &method, const QVariantList &args)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, method);
    call.setArguments(args);
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool LogindPowerBackend::callSession(const QString &method)
{
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    if (!id.isEmpty())
        return callManager(method + QStringLiteral("Session"), { id });
    QDBusMessage call
        = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("GetSessionByPID"));
    call.setArguments({ quint32(::getpid()) });
    const QDBusReply<QDBusObjectPath> session
        = QDBusConnection::systemBus().call(call, QDBus::Block, kCallTimeoutMs);
    if (!session.isValid())
        return false;
    const QDBusMessage act = QDBusMessage::createMethodCall(kService, session.value().path(),
        QStringLiteral("org.freedesktop.login1.Session"),
        method == QLatin1String("Lock") ? method : QStringLiteral("Terminate"));
    return QDBusConnection::systemBus().call(act, QDBus::Block, kCallTimeoutMs).type()
        == QDBusMessage::ReplyMessage;
}

bool LogindPowerBackend::runTool(const QString &tool, const QStringList &args)
{
    QString output, error;
    qint32 exitCode = -1;
    return ExecuteCommandAndReadConsoleOutput(tool, args, output, error, exitCode, 60'000) && exitCode == 0;
}

bool LogindPowerBackend::powerOff(bool force)
{
    if (!force && callManager(QStringLiteral("PowerOff"), { false }))
        return true;
    return runTool(QStringLiteral("systemctl"),
        force ? QStringList { QStringLiteral("poweroff"), QStringLiteral("--ignore-inhibitors") }
              : QStringList { QStringLiteral("poweroff") });
}

bool LogindPowerBackend::reboot(bool force)
{
    if (!force && callManager(QStringLiteral("Reboot"), { false }))
        return true;
    return runTool(QStringLiteral("systemctl"),
        force ? QStringList { QStringLiteral("reboot"), QStringLiteral("--ignore-inhibitors") }
              : QStringList { QStringLiteral("reboot") });
}

bool LogindPowerBackend::logOut(bool force)
{
    Q_UNUSED(force); // ending the session is never held up by applications
    if (callSession(QStringLiteral("Terminate")))
        return true;
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    return !id.isEmpty() && runTool(QStringLiteral("loginctl"), { QStringLiteral("terminate-session"), id });
}

bool LogindPowerBackend::suspend()
{
    return callManager(QStringLiteral("Suspend"), { false })
        || runTool(QStringLiteral("systemctl"), { QStringLiteral("suspend") });
}

bool LogindPowerBackend::hibernate()
{
    return callManager(QStringLiteral("Hibernate"), { false })
        || runTool(QStringLiteral("systemctl"), { QStringLiteral("hibernate") });
}

bool LogindPowerBackend::canHibernate()
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("CanHibernate"));
    const QDBusReply<QString> reply = QDBusConnection::systemBus().call(call, QDBus::Block, kCallTimeoutMs);
    return reply.isValid()
        && (reply.value() == QLatin1String("yes") || reply.value() == QLatin1String("challenge"));
}

bool LogindPowerBackend::lockSession()
{
    return callSession(QStringLiteral("Lock"))
        || runTool(QStringLiteral("loginctl"), { QStringLiteral("lock-session") });
}

} // namespace velmor
