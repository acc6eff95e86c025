#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

class QSslServer;
class QTcpServer;
class QTcpSocket;

namespace velmor {

// A certificate and key for 127.0.0.1 made by the openssl tool; empty on failure.
struct TestCertificate
{
    QSslCertificate certificate;
    QSslKey key;
    QString error;
};
TestCertificate MakeLoopbackCertificate(const QString &folder);

// One answer of the loopback server.
struct TestResponse
{
    int status = 200;
    QByteArray body;
    qint64 announcedLength = -1; // -1: the body's size; -2: no Content-Length
    qint64 sendBytes = -1; // -1: the whole body; else cut after that many and close
    bool stallAfterSend = false; // keep the connection open after a cut body
    QString bodyFile; // served from a file instead of body
};

inline TestResponse Answer(int status, QByteArray body, qint64 announcedLength = -1, qint64 sendBytes = -1,
    bool stallAfterSend = false)
{
    return { status, std::move(body), announcedLength, sendBytes, stallAfterSend, {} };
}

// A loopback HTTPS (or, with no certificate, plain HTTP) server of GET and HEAD.
class LoopbackServer : public QObject
{
    Q_OBJECT
public:
    explicit LoopbackServer(const TestCertificate *tls, QObject *parent = nullptr);
    bool listen();
    quint16 port() const;
    QString url(const QString &path) const;
    void setResponse(const QString &path, const TestResponse &response);
    // The header blocks of every request received, in order.
    QList<QByteArray> requests;

private:
    void serve(QTcpSocket *socket);
    QTcpServer *m_Server = nullptr;
    bool m_Tls = false;
    QHash<QString, TestResponse> m_Responses;
};

// A plain HTTP proxy that answers CONNECT by tunnelling to 127.0.0.1 and keeps
// the header blocks it saw; with requireAuth it answers 407 until it gets
// Proxy-Authorization.
class FakeProxy : public QObject
{
    Q_OBJECT
public:
    explicit FakeProxy(bool requireAuth, QObject *parent = nullptr);
    bool listen();
    quint16 port() const;
    QList<QByteArray> requests;

private:
    QTcpServer *m_Server = nullptr;
    bool m_RequireAuth = false;
};

} // namespace velmor
