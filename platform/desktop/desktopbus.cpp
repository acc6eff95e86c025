/*
 * Asks other programs on the session bus to show or open files. Both calls block the caller until
 * a reply, an error or the timeout, and turn the outcome into a bool. The file manager gets its
 * paths as URIs, the portal an open descriptor.
 */
#include "platform/desktop/desktopbus.h"

#include "platform/files/filename.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {
// The longest time either call can hold up its caller.
constexpr int kBusTimeoutMs = 5000;
}

bool FileManager1Call(const QString &method, const QStringList &paths)
{
    QStringList uris;
    for (const QString &p : paths)
        uris.append(QString::fromLatin1(FileUriOf(p)));
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_s,
        u"/org/freedesktop/FileManager1"_s, u"org.freedesktop.FileManager1"_s, method);
    call.setArguments({ uris, QString() });
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kBusTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool PortalOpenFile(const QString &path, bool ask)
{
    // O_PATH needs no read permission on the file itself: the descriptor only identifies it.
    const int fd = ::open(FileNameToBytes(path).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    const QDBusUnixFileDescriptor handle(fd); // keeps its own copy
    ::close(fd);
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.portal.Desktop"_s,
        u"/org/freedesktop/portal/desktop"_s, u"org.freedesktop.portal.OpenURI"_s, u"OpenFile"_s);
    QVariantMap options;
    options.insert(u"ask"_s, ask);
    call.setArguments({ QString(), QVariant::fromValue(handle), options });
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kBusTimeoutMs);
    // A reply means that the portal took the request, not that a program has opened the file.
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace velmor
