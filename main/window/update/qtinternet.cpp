/*
 * Carries out the updater's HTTP transfers with Qt Network behind the InternetTransport interface.
 * Each get builds an access manager for the wanted proxy and a request with its timeout and TLS
 * settings, then wraps manager and reply in a QtReply, which passes their signals on to the
 * caller's callbacks. Deleting the QtReply ends the transfer and releases both. The list of extra
 * certificates outlives the transfers and is read when a request is built, so a change affects
 * later ones only.
 */
#include "main/window/update/qtinternet.h"

#include "main/window/update/internet.h"
#include "main/window/update/internettransport.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace velmor {

namespace {

QList<QSslCertificate> &TestCertificates()
{
    static QList<QSslCertificate> certificates;
    return certificates;
}

// The system's proxy settings for a transfer without our own proxy.
class SystemProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        return systemProxyForQuery(query);
    }
};

QNetworkAccessManager *NewManager(const ProxySettings &proxy)
{
    auto *manager = new QNetworkAccessManager;
    if (proxy.UseProxy) {
        // " 3128 " becomes 3128; text that is no number, or one above 65535, becomes 0.
        QNetworkProxy named(QNetworkProxy::HttpProxy, proxy.ProxyName, proxy.ProxyPort.trimmed().toUShort());
        if (!proxy.UserName.isEmpty())
            named.setUser(proxy.UserName);
        if (!proxy.UserPassword.isEmpty())
            named.setPassword(proxy.UserPassword);
        manager->setProxy(named);
        // Asked again after a refusal: the same credentials, to the proxy only.
        QObject::connect(manager, &QNetworkAccessManager::proxyAuthenticationRequired, manager,
            [proxy](const QNetworkProxy &, QAuthenticator *authenticator) {
                // proxy is the lambda's own copy, since the caller's settings may be gone when the
                // signal comes.
                if (!proxy.UserName.isEmpty())
                    authenticator->setUser(proxy.UserName);
                if (!proxy.UserPassword.isEmpty())
                    authenticator->setPassword(proxy.UserPassword);
            });
    } else {
        // The manager takes ownership of the factory.
        manager->setProxyFactory(new SystemProxyFactory);
    }
    // The origin server's login is never answered.
    return manager;
}

QNetworkRequest NewRequest(const QString &url, const QByteArray &userAgent)
{
    QNetworkRequest request { QUrl(url) };
    request.setRawHeader("User-Agent", userAgent);
    // A cached version file could hide a new release, so replies are neither taken from a cache
    // nor stored in one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Limits the time without any data moving, not the whole transfer, so a slow but steady
    // download is not cut off.
    request.setTransferTimeout(kTransferTimeoutMs);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!TestCertificates().isEmpty())
        ssl.addCaCertificates(TestCertificates());
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);
    return request;
}

class QtReply : public QObject, public InternetReply
{
public:
    QtReply(QNetworkAccessManager *manager, QNetworkReply *reply, std::function<void()> readyRead,
        std::function<void()> finished)
        : m_Manager(manager)
        , m_Reply(reply)
        , m_ReadyRead(std::move(readyRead))
        , m_Finished(std::move(finished))
    {
        // Copies: the callback may delete this reply.
        if (m_ReadyRead)
            connect(m_Reply, &QNetworkReply::readyRead, this, [this] {
                const auto call = m_ReadyRead;
                call();
            });
        connect(m_Reply, &QNetworkReply::finished, this, [this] {
            const auto call = m_Finished;
            call();
        });
    }
    ~QtReply() override
    {
        // Comes before abort, which emits finished at once; still connected, that would call back
        // into a reply being destroyed.
        QObject::disconnect(m_Reply, nullptr, this, nullptr);
        if (m_Reply->isRunning())
            m_Reply->abort();
        // Deferred, because the reply may be deleted from a callback that its own signal is still
        // running.
        m_Manager->deleteLater(); // and the reply with it
    }

    int status() const override
    {
        // Before a status has come the attribute is an invalid QVariant, which toInt turns into 0.
        return m_Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
    // Qt also reports HTTP statuses such as 404 as errors, so a true result does not mean that no
    // answer came; status() tells the two apart.
    bool failed() const override { return m_Reply->error() != QNetworkReply::NoError; }
    // Sorts errors that arise before a connection stands, the proxy's among them, under
    // InternetConnect. Everything else falls to the default, so the result means something only
    // when failed() is true.
    QString failedStep() const override
    {
        switch (m_Reply->error()) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::SslHandshakeFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
        case QNetworkReply::ProxyAuthenticationRequiredError:
            return u"InternetConnect"_qs;
        default:
            return u"HttpSendRequest"_qs;
        }
    }
    QString errorPart() const override
    {
        return u"#"_qs + QString::number(int(m_Reply->error())) + u" - "_qs + m_Reply->errorString();
    }
    bool contentLength(qint64 &length) const override
    {
        bool ok = false;
        // A missing or unreadable header leaves ok false and length 0.
        length = m_Reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        return ok;
    }
    qint64 read(char *data, qint64 size) override { return m_Reply->read(data, size); }
    QByteArray readAll() override { return m_Reply->readAll(); }

private:
    QNetworkAccessManager *m_Manager;
    QNetworkReply *m_Reply;
    std::function<void()> m_ReadyRead;
    std::function<void()> m_Finished;
};

class QtTransport : public InternetTransport
{
public:
    std::unique_ptr<InternetReply> get(const QString &url, const ProxySettings &proxy,
        const QByteArray &userAgent, bool head, std::function<void()> readyRead,
        std::function<void()> finished) override
    {
        // The proxy must be in place before the request is issued, so the manager is set up first.
        QNetworkAccessManager *manager = NewManager(proxy);
        const QNetworkRequest request = NewRequest(url, userAgent);
        QNetworkReply *reply = head ? manager->head(request) : manager->get(request);
        return std::make_unique<QtReply>(manager, reply, std::move(readyRead), std::move(finished));
    }

    int reachability() override
    {
        // instance() is null until a backend has been loaded, hence the early return.
        if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            return -1;
        switch (QNetworkInformation::instance()->reachability()) {
        case QNetworkInformation::Reachability::Online:
        case QNetworkInformation::Reachability::Site:
            return 1;
        case QNetworkInformation::Reachability::Disconnected:
        case QNetworkInformation::Reachability::Local:
            return 0;
        default:
            return -1;
        }
    }
};

} // namespace

// One transport for the life of the library; callers must not delete it.
InternetTransport *QtInternet()
{
    static QtTransport transport;
    return &transport;
}

void SetTrustedTestCertificates(const QList<QSslCertificate> &certificates)
{
    TestCertificates() = certificates;
}

} // namespace velmor
