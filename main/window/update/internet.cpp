#include "main/window/update/internet.h"

#include "app/base/webscheme.h"
#include "app/base/logs.h"
#include "platform/compat/oledate.h"
#include "platform/fileprimitives.h"
#include "platform/globals.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <openssl/evp.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace velmor {

namespace {

QList<QSslCertificate> &TestCertificates()
{
    static QList<QSslCertificate> certificates;
    return certificates;
}

UrlOpener &Opener()
{
    static UrlOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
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

QNetworkAccessManager *NewManager(const ProxySettings &proxy, QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    if (proxy.UseProxy) {
        QNetworkProxy named(QNetworkProxy::HttpProxy, proxy.ProxyName, proxy.ProxyPort.trimmed().toUShort());
        if (!proxy.UserName.isEmpty())
            named.setUser(proxy.UserName);
        if (!proxy.UserPassword.isEmpty())
            named.setPassword(proxy.UserPassword);
        manager->setProxy(named);
        // Asked again after a refusal: the same credentials, to the proxy only.
        QObject::connect(manager, &QNetworkAccessManager::proxyAuthenticationRequired, manager,
            [proxy](const QNetworkProxy &, QAuthenticator *authenticator) {
                if (!proxy.UserName.isEmpty())
                    authenticator->setUser(proxy.UserName);
                if (!proxy.UserPassword.isEmpty())
                    authenticator->setPassword(proxy.UserPassword);
            });
    } else {
        manager->setProxyFactory(new SystemProxyFactory);
    }
    // The origin server's login is never answered.
    return manager;
}

QNetworkRequest NewRequest(const QString &url)
{
    QNetworkRequest request { QUrl(url) };
    request.setRawHeader("User-Agent", (g_AppCaption.isEmpty() ? g_AppTitle : g_AppCaption).toUtf8());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kTransferTimeoutMs);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!TestCertificates().isEmpty())
        ssl.addCaCertificates(TestCertificates());
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);
    return request;
}

QString ErrorPart(int code, const QString &text)
{
    return u"#"_qs + QString::number(code) + u" - "_qs + text;
}

QString ReplyError(QNetworkReply *reply)
{
    return ErrorPart(int(reply->error()), reply->errorString());
}

QString ErrnoError(int error)
{
    return ErrorPart(error, QString::fromLocal8Bit(std::strerror(error)));
}

// Which step of the transfer a reply's error stands for.
QString FailedStep(QNetworkReply *reply, bool bodyStarted)
{
    if (bodyStarted)
        return u"InternetReadFile"_qs;
    switch (reply->error()) {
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

int StatusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool RefreshDue()
{
    const double now = OleNow();
    if (now <= g_NextRefreshTime)
        return false;
    g_NextRefreshTime = now + kRefreshIntervalDays;
    return true;
}

QString RefusedScheme(const QString &url)
{
    LogProtokollMain(u"Internet: only https addresses are fetched, refused: "_qs + url);
    return u"only https addresses are fetched"_qs;
}

} // namespace

void SetTrustedTestCertificates(const QList<QSslCertificate> &certificates)
{
    TestCertificates() = certificates;
}

void SplitURL(QString &Url, QString &Path)
{
    if (Url.startsWith(u"http://"))
        Url.remove(0, 7);
    else if (Url.startsWith(u"https://"))
        Url.remove(0, 8);
    const qsizetype slash = Url.indexOf(u'/');
    if (slash < 0)
        return;
    Path = Url.mid(slash);
    Url.truncate(slash);
}

QString UTF8ToString(const QByteArray &bytes, qint32 count)
{
    return QString::fromUtf8(bytes.constData(), qMin<qsizetype>(count, bytes.size()));
}

QString URLDecodeUTF8(const QString &Text)
{
    if (Text.isEmpty())
        return {};
    QString text = Text;
    text.replace(u'+', u' ');
    const QByteArray in = text.toLatin1();
    QByteArray out(in.size(), '\0');
    qint32 n = 0;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '%') {
            const QByteArray pair = in.mid(i + 1, 2);
            bool ok = pair.size() == 2 && isxdigit(uchar(pair[0])) && isxdigit(uchar(pair[1]));
            const int value = ok ? pair.toInt(&ok, 16) : 0;
            out[n++] = char(ok ? value : 0);
            i += 2;
        } else {
            out[n++] = in[i];
        }
    }
    return UTF8ToString(out, n);
}

UrlOpener SetUrlOpener(UrlOpener opener)
{
    UrlOpener before = std::move(Opener());
    Opener() = std::move(opener);
    return before;
}

void StartURL(QString &Url)
{
    Url = WithWebScheme(Url);
    Opener()(QUrl(Url));
}

bool IsFetchableAddress(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme() == u"https" && !parsed.host().isEmpty();
}

void DownloadFileToDiskOrString(const QString &url, const ProxySettings &proxy,
    std::function<void(const DownloadResult &)> finished, QObject *context)
{
    if (!IsFetchableAddress(url)) {
        const DownloadResult result { true, u"InternetConnect: "_qs + RefusedScheme(url) };
        QMetaObject::invokeMethod(
            context ? context : QCoreApplication::instance(), [finished, result] { finished(result); },
            Qt::QueuedConnection);
        return;
    }
    QNetworkAccessManager *manager = NewManager(proxy, nullptr);
    QNetworkReply *reply = manager->get(NewRequest(url));
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    QObject::connect(reply, &QNetworkReply::finished, manager, [=] {
        DownloadResult result;
        const int status = StatusOf(reply);
        if (status != 0 && status != 200) {
            result = { true, u"HttpQueryStatusCode: "_qs + QString::number(status) };
        } else if (reply->error() != QNetworkReply::NoError) {
            result = { true, FailedStep(reply, false) + u": "_qs + ReplyError(reply) };
        } else {
            result = { false, QString::fromLatin1(reply->readAll()) };
        }
        reply->deleteLater();
        manager->deleteLater();
        if (!hasContext || guard)
            finished(result);
    });
}

bool HasDefaultRoute(const QByteArray &routeTable)
{
    const QList<QByteArray> lines = routeTable.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        // Iface Destination Gateway Flags ...: destination 0 with the route up (flag 1).
        if (fields.size() > 3 && fields[1] == "00000000" && (fields[3].toUInt(nullptr, 16) & 1))
            return true;
    }
    return false;
}

bool xInternetGetConnectedState()
{
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        switch (QNetworkInformation::instance()->reachability()) {
        case QNetworkInformation::Reachability::Online:
        case QNetworkInformation::Reachability::Site:
            return true;
        case QNetworkInformation::Reachability::Disconnected:
        case QNetworkInformation::Reachability::Local:
            return false;
        default:
            break; // unknown: the routing table decides
        }
    }
    QFile routes(u"/proc/net/route"_qs);
    if (!routes.open(QIODevice::ReadOnly))
        return false;
    return HasDefaultRoute(routes.readAll());
}

void xInternetCheckConnection(const QString &firstAddress, const QString &secondAddress,
    std::function<void(bool)> finished, QObject *context)
{
    QObject *target = context ? context : QCoreApplication::instance();
    QStringList addresses;
    for (const QString &address : { firstAddress, secondAddress })
        if (IsFetchableAddress(address))
            addresses << address;
    if (addresses.isEmpty()) {
        QMetaObject::invokeMethod(
            target, [finished] { finished(false); }, Qt::QueuedConnection);
        return;
    }
    auto *manager = NewManager({}, nullptr);
    auto tryNext = std::make_shared<std::function<void(qsizetype)>>();
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    *tryNext = [=](qsizetype index) {
        QNetworkReply *reply = manager->head(NewRequest(addresses[index]));
        QObject::connect(reply, &QNetworkReply::finished, manager, [=] {
            const bool ok = reply->error() == QNetworkReply::NoError || StatusOf(reply) != 0;
            reply->deleteLater();
            if (!ok && index + 1 < addresses.size()) {
                (*tryNext)(index + 1);
                return;
            }
            manager->deleteLater();
            if (!hasContext || guard)
                finished(ok);
            *tryNext = nullptr; // breaks the cycle of the shared handler
        });
    };
    (*tryNext)(0);
}

FileDownload::FileDownload(QObject *parent)
    : QObject(parent)
{ }

FileDownload::~FileDownload()
{
    if (m_Reply)
        m_Reply->abort();
    closePart(true);
    if (m_Hash)
        EVP_MD_CTX_free(static_cast<EVP_MD_CTX *>(m_Hash));
}

void FileDownload::start(
    const QString &url, const ProxySettings &proxy, const QString &targetPath, const QString &sha256Hex)
{
    m_Target = targetPath;
    m_PartPath = targetPath + u".part"_qs;
    m_Expected = sha256Hex.trimmed().toLower().toLatin1();
    m_Digest.clear();
    m_Begun = m_Done = m_Cancel = m_OwnPart = false;
    m_Length = m_Received = 0;
    if (!IsFetchableAddress(url)) {
        const QString text = u"InternetConnect "_qs + RefusedScheme(url);
        QMetaObject::invokeMethod(
            this, [this, text] { fail(text); }, Qt::QueuedConnection);
        return;
    }
    delete m_Manager;
    m_Manager = NewManager(proxy, this);
    m_Reply = m_Manager->get(NewRequest(url));
    connect(m_Reply, &QNetworkReply::readyRead, this, &FileDownload::onReadyRead);
    connect(m_Reply, &QNetworkReply::finished, this, &FileDownload::onFinished);
}

void FileDownload::cancel()
{
    if (!m_Reply || m_Done || m_Cancel)
        return;
    // Also while the server sends nothing: the cancel never waits for the next block.
    m_Cancel = true;
    QMetaObject::invokeMethod(
        this, [this] { fail(u"Cancel (P206)"_qs); }, Qt::QueuedConnection);
}

bool FileDownload::begin()
{
    m_Begun = true;
    const int status = StatusOf(m_Reply);
    if (status != 200) {
        fail(status != 0 ? QString(u"HttpQueryStatusCode "_qs + QString::number(status))
                         : QString(FailedStep(m_Reply, false) + u" "_qs + ReplyError(m_Reply)));
        return false;
    }
    bool ok = false;
    m_Length = m_Reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (!ok || m_Length <= 0) {
        fail(u"Filesize Zero"_qs);
        return false;
    }
    m_Fd = ::open(QFile::encodeName(m_PartPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (m_Fd < 0) {
        const int error = errno;
        fail(u"CreateFile "_qs + ErrnoError(error));
        return false;
    }
    m_OwnPart = true;
    auto *ctx = EVP_MD_CTX_new();
    if (m_Hash)
        EVP_MD_CTX_free(static_cast<EVP_MD_CTX *>(m_Hash));
    m_Hash = ctx;
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    return true;
}

void FileDownload::onReadyRead()
{
    if (m_Done || !m_Reply)
        return;
    if (!m_Begun && !begin())
        return;
    char buffer[65536];
    for (;;) {
        const qint64 n = m_Reply->read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        if (m_Received + n > m_Length) {
            fail(u"InternetReadFile more data than the announced length"_qs);
            return;
        }
        EVP_DigestUpdate(static_cast<EVP_MD_CTX *>(m_Hash), buffer, size_t(n));
        for (qint64 done = 0; done < n;) {
            const ssize_t w = ::write(m_Fd, buffer + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                fail(u"WriteFile "_qs + ErrnoError(errno));
                return;
            }
            done += w;
        }
        m_Received += n;
    }
    if (RefreshDue())
        emit progress(m_Received, m_Length);
}

void FileDownload::onFinished()
{
    if (m_Done || !m_Reply)
        return;
    if (m_Reply->error() != QNetworkReply::NoError && StatusOf(m_Reply) == 200 && m_Begun) {
        fail(u"InternetReadFile "_qs + ReplyError(m_Reply));
        return;
    }
    onReadyRead();
    if (m_Done)
        return;
    if (m_Received != m_Length) {
        fail(u"InternetReadFile the download ended after "_qs + QString::number(m_Received) + u" of "_qs
            + QString::number(m_Length) + u" bytes"_qs);
        return;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX *>(m_Hash), digest, &size);
    m_Digest = QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex();
    if (::fsync(m_Fd) != 0 || ::close(m_Fd) != 0) {
        m_Fd = -1;
        fail(u"WriteFile "_qs + ErrnoError(errno));
        return;
    }
    m_Fd = -1;
    if (m_Expected.isEmpty()) {
        fail(u"no SHA-256 published for the download"_qs);
        return;
    }
    if (m_Digest != m_Expected) {
        fail(u"SHA-256 of the download differs from the published one"_qs);
        return;
    }
    if (const int error = RenameNoReplace(m_PartPath, m_Target); error != 0) {
        fail(u"CreateFile "_qs + ErrnoError(error));
        return;
    }
    m_OwnPart = false;
    m_Done = true;
    emit progress(m_Received, m_Length);
    m_Reply->deleteLater();
    m_Reply = nullptr;
    emit finished({});
}

void FileDownload::closePart(bool remove)
{
    if (m_Fd >= 0) {
        ::close(m_Fd);
        m_Fd = -1;
    }
    if (remove && m_OwnPart)
        QFile::remove(m_PartPath);
    m_OwnPart = false;
}

void FileDownload::fail(const QString &text)
{
    if (m_Done)
        return;
    m_Done = true;
    closePart(true);
    if (m_Reply) {
        QNetworkReply *reply = m_Reply;
        m_Reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    emit finished(text);
}

} // namespace velmor
