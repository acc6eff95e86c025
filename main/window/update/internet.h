#pragma once

#include "main/window/update/internettransport.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace velmor {

class CryptoDigest;

// The result of an internet GET: the body in text mode, or the error text.
struct DownloadResult
{
    bool HasError = false;
    QString Text;
};

// The proxy fields of the update dialog. User and password go to the proxy
// only, and only when UseProxy is set; the origin server never gets them.
struct ProxySettings
{
    bool UseProxy = false;
    QString ProxyName;
    QString ProxyPort;
    QString UserName;
    QString UserPassword;
};

// The earliest moment (OLE date) at which a transfer reports progress again.
inline double g_NextRefreshTime = 0;
inline constexpr double kRefreshIntervalDays = 9.2592E-06; // just under 0.8 s
inline constexpr int kTransferTimeoutMs = 30000;

// Removes a leading "http://" or else "https://" (lower case only); Url becomes
// the host and Path the text from the first "/" (left as it was without one).
void SplitURL(QString &Url, QString &Path);
// "+" and "%20" become blanks, %XX escapes become bytes read as UTF-8.
QString URLDecodeUTF8(const QString &Text);
QString UTF8ToString(const QByteArray &bytes, qint32 count);

// Opens the address in the default browser ("http://" in front when it has
// no web scheme); the caller's text keeps the change. Tests replace the opener.
void StartURL(QString &Url);
using UrlOpener = std::function<bool(const QUrl &)>;
UrlOpener SetUrlOpener(UrlOpener opener);

// True for an address this program fetches: https only, so a forged reply
// can never come over plain HTTP.
bool IsFetchableAddress(const QString &url);

// The transfers go through Internet() (internettransport.h). Without the
// internet component they fail as a connection does, with the reason.

// A GET in text mode; finished runs from the event loop (never nested) with
// the body (Latin-1, as the 8-bit code page gives it) or the error text.
// Error texts: the step name, ": " and "#" code " - " text.
void DownloadFileToDiskOrString(const QString &url, const ProxySettings &proxy,
    std::function<void(const DownloadResult &)> finished, QObject *context = nullptr);

// The system reports a connection: the network-information backend's
// reachability, else a default route in /proc/net/route.
bool xInternetGetConnectedState();
bool HasDefaultRoute(const QByteArray &routeTable);
// A HEAD request to the first test address, else the second; empty addresses
// (the default) give false, so the connected state decides.
void xInternetCheckConnection(const QString &firstAddress, const QString &secondAddress,
    std::function<void(bool)> finished, QObject *context = nullptr);

// The download of the update: written to "<target>.part" (created exclusively)
// while hashed with SHA-256; only when the length equals Content-Length and the
// digest equals the published one is it renamed to target (never replacing).
// Failure texts have no colon: "HttpQueryStatusCode 404", "Filesize Zero",
// "Cancel (P206)", "CreateFile #17 - ...", and so on. The part file is removed
// on every failure.
class FileDownload : public QObject
{
    Q_OBJECT
public:
    explicit FileDownload(QObject *parent = nullptr);
    ~FileDownload() override;

    void start(
        const QString &url, const ProxySettings &proxy, const QString &targetPath, const QString &sha256Hex);
    void cancel();
    bool running() const { return m_Reply != nullptr; }
    QString partPath() const { return m_PartPath; }
    qint64 received() const { return m_Received; }
    QByteArray sha256() const { return m_Digest; }

signals:
    // At most every 0.8 s while data arrives.
    void progress(qint64 received, qint64 total);
    // Empty on success.
    void finished(const QString &failureText);

private:
    void onReadyRead();
    void onFinished();
    bool begin();
    void fail(const QString &text);
    void closePart(bool remove);

    std::unique_ptr<InternetReply> m_Reply;
    QString m_Target;
    QString m_PartPath;
    QByteArray m_Expected;
    QByteArray m_Digest;
    std::unique_ptr<CryptoDigest> m_Hash;
    int m_Fd = -1;
    bool m_OwnPart = false; // the part file is ours to remove
    bool m_Begun = false;
    bool m_Done = false;
    bool m_Cancel = false;
    qint64 m_Length = 0;
    qint64 m_Received = 0;
};

} // namespace velmor
