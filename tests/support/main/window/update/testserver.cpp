/*
 * Runs small HTTP, HTTPS and proxy servers on the loopback address, so that network code can be
 * driven against chosen answers. A test fills LoopbackServer by path, calls listen() and only then
 * asks for url(), because the system picks the port at that moment. Both servers work from socket
 * signals, so the thread that owns them needs a running event loop while a client talks to them.
 * What belongs to one connection lives in shared pointers held by the lambdas of that connection,
 * and both classes add each complete header block to requests.
 */
#include "tests/support/main/window/update/testserver.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace velmor {

TestCertificate MakeLoopbackCertificate(const QString &folder)
{
    TestCertificate result;
    const QString keyPath = folder + u"/key.pem"_qs;
    const QString certPath = folder + u"/cert.pem"_qs;
    QProcess openssl;
    openssl.start(u"openssl"_qs,
        { u"req"_qs, u"-x509"_qs, u"-newkey"_qs, u"ec"_qs, u"-pkeyopt"_qs, u"ec_paramgen_curve:prime256v1"_qs,
            u"-nodes"_qs, u"-keyout"_qs, keyPath, u"-out"_qs, certPath, u"-days"_qs, u"2"_qs, u"-subj"_qs,
            u"/CN=127.0.0.1"_qs, u"-addext"_qs, u"subjectAltName=IP:127.0.0.1,DNS:localhost"_qs });
    // False from the wait covers a tool that did not start as well as one still running after 30
    // s; the exit code counts only once the process has finished.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        result.error = QString::fromLocal8Bit(openssl.readAllStandardError());
        return result;
    }
    QFile cert(certPath), key(keyPath);
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
        result.error = u"cannot read the certificate"_qs;
        return result;
    }
    result.certificate = QSslCertificate(&cert, QSsl::Pem);
    // QSslKey has to be told the algorithm, so Ec here must stay in step with the "ec" passed to
    // -newkey.
    result.key = QSslKey(&key, QSsl::Ec, QSsl::Pem);
    return result;
}

// A null tls gives plain HTTP. The certificate and key are copied into the configuration here and
// the pointer is not kept, so the TestCertificate need not outlive the constructor.
LoopbackServer::LoopbackServer(const TestCertificate *tls, QObject *parent)
    : QObject(parent)
{
    if (tls) {
        auto *server = new QSslServer(this);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(tls->certificate);
        config.setPrivateKey(tls->key);
        // Asks the client for no certificate of its own; the client can still check this server's.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(config);
        m_Server = server;
        m_Tls = true;
    } else {
        m_Server = new QTcpServer(this);
    }
    // QSslServer is a QTcpServer too, so one handler serves both kinds. The loop empties the
    // queue, as several connections may be waiting.
    connect(m_Server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_Server->nextPendingConnection())
            serve(socket);
    });
}

bool LoopbackServer::listen()
{
    return m_Server->listen(QHostAddress::LocalHost, 0);
}

quint16 LoopbackServer::port() const
{
    return m_Server->serverPort();
}

// The path is appended as it is, so it needs its leading slash and must equal the key given to
// setResponse().
QString LoopbackServer::url(const QString &path) const
{
    return (m_Tls ? u"https://127.0.0.1:"_qs : u"http://127.0.0.1:"_qs) + QString::number(port()) + path;
}

// Replaces an earlier answer for the same path. The table is read anew for each request, so
// answers can change while the server runs.
void LoopbackServer::setResponse(const QString &path, const TestResponse &response)
{
    m_Responses.insert(path, response);
}

void LoopbackServer::serve(QTcpSocket *socket)
{
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // A request may arrive in pieces, so nothing is answered before the blank line that ends
        // the header. The buffer is then emptied whole, which suits GET and HEAD as they carry no
        // body.
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer->left(end);
        buffer->clear();
        requests << head;
        // "GET /a.bin?x=1 HTTP/1.1" gives the path "/a.bin?x=1": a query is part of the key.
        const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
        const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
        const bool isHead = words.value(0) == "HEAD";
        TestResponse response = m_Responses.value(path, TestResponse { 404, "not found", -1, -1, false, {} });
        auto file = std::make_shared<QFile>(response.bodyFile);
        qint64 size = response.body.size();
        if (!response.bodyFile.isEmpty() && file->open(QIODevice::ReadOnly))
            size = file->size();
        QByteArray header = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
        // The announced length is independent of what is sent: a body of 100 bytes announced as
        // 500 looks to the client like a broken download. With -2 only the closing connection
        // marks the end.
        if (response.announcedLength != -2)
            header += "Content-Length: "
                + QByteArray::number(response.announcedLength >= 0 ? response.announcedLength : size)
                + "\r\n";
        header += "Connection: close\r\n\r\n";
        socket->write(header);
        // HEAD gets the same header as GET, length included, but no body.
        if (isHead) {
            socket->disconnectFromHost();
            return;
        }
        const qint64 toSend = response.sendBytes >= 0 ? qMin(response.sendBytes, size) : size;
        if (response.bodyFile.isEmpty()) {
            socket->write(response.body.left(toSend));
            // disconnectFromHost() closes only after the pending bytes are written, so the body
            // still goes out whole. Without the call the client is left waiting.
            if (!response.stallAfterSend)
                socket->disconnectFromHost();
            return;
        }
        // Large files go out in chunks as the socket drains.
        auto sent = std::make_shared<qint64>(0);
        // Reads up to 1 MiB at a time while less than 4 MiB waits in the socket, so a huge file
        // never sits in memory as a whole. The count is shared because connect() stores a copy of
        // the lambda, and that copy must go on from where the direct call below stopped.
        auto pump = [socket, file, sent, toSend] {
            while (*sent < toSend && socket->bytesToWrite() < (4 << 20)) {
                const QByteArray chunk = file->read(qMin<qint64>(1 << 20, toSend - *sent));
                if (chunk.isEmpty())
                    break;
                *sent += chunk.size();
                socket->write(chunk);
            }
            if (*sent >= toSend)
                socket->disconnectFromHost();
        };
        // The refill follows bytes really leaving: under TLS that is the encrypted signal. The
        // cast holds because QSslServer hands out QSslSocket objects.
        if (m_Tls)
            connect(static_cast<QSslSocket *>(socket), &QSslSocket::encryptedBytesWritten, socket, pump);
        else
            connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        pump();
    });
}

// Each client passes two phases: its bytes are gathered until a header is complete and accepted,
// and once upstream is set they are passed on unread.
FakeProxy::FakeProxy(bool requireAuth, QObject *parent)
    : QObject(parent)
    , m_Server(new QTcpServer(this))
    , m_RequireAuth(requireAuth)
{
    connect(m_Server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *client = m_Server->nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            auto upstream = std::make_shared<QTcpSocket *>(nullptr);
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QTcpSocket::readyRead, this, [this, client, buffer, upstream] {
                if (*upstream) {
                    (*upstream)->write(client->readAll());
                    return;
                }
                buffer->append(client->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray head = buffer->left(end);
                // Bytes that came right behind the header already belong to the tunnel and are
                // sent on once it stands.
                const QByteArray rest = buffer->mid(end + 4);
                buffer->clear();
                requests << head;
                // Header names ignore case, hence toLower(). Only the presence of the header
                // counts, not the credentials. After the 407 the connection stays open with an
                // empty buffer, so the client can try again on it.
                if (m_RequireAuth && !head.toLower().contains("proxy-authorization:")) {
                    client->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                                  "Proxy-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\n\r\n");
                    return;
                }
                // "CONNECT example.test:5000 HTTP/1.1" gives port 5000; the host is dropped, so
                // any name ends at the local server on that port.
                const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
                const QByteArray target = words.value(1);
                const quint16 port = target.mid(target.lastIndexOf(':') + 1).toUShort();
                // As a child of client the upstream socket is deleted together with it.
                auto *up = new QTcpSocket(client);
                *upstream = up;
                connect(up, &QTcpSocket::connected, client, [client, up, rest] {
                    client->write("HTTP/1.1 200 Connection established\r\n\r\n");
                    if (!rest.isEmpty())
                        up->write(rest);
                });
                connect(up, &QTcpSocket::readyRead, client, [client, up] { client->write(up->readAll()); });
                connect(up, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
                up->connectToHost(QHostAddress::LocalHost, port);
            });
        }
    });
}

bool FakeProxy::listen()
{
    return m_Server->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeProxy::port() const
{
    return m_Server->serverPort();
}

} // namespace velmor
