/*
 * Fetches text and files over https, tests the connection and opens addresses in the browser.
 * Requests go through one transport, either set by the caller or loaded from the internet
 * component, and a missing transport is reported like a failed connection. Text downloads and
 * connection checks keep their reply in a shared holder until its handler runs. FileDownload is a
 * small state machine: start() sends the request, the first data or the end runs begin(), the
 * blocks are hashed and written, and onFinished() checks and renames the file. Its failures all
 * end in fail().
 */
#include "main/window/update/internet.h"

#include "app/base/webscheme.h"
#include "app/base/logs.h"
#include "platform/compat/oledate.h"
#include "platform/files/fileprimitives.h"
#include "platform/globals.h"
#include "preview/componentmodule.h"
#include "records/cryptolibrary.h"
#include "records/hashingstate.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QPointer>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace velmor {

namespace {

// Returns a reference, so the same function reads and replaces the transport. Null means that the
// component's transport is used.
InternetTransport *&SetTransport()
{
    static InternetTransport *transport = nullptr;
    return transport;
}

QString &ModuleFolder()
{
    static QString folder;
    return folder;
}

UrlOpener &Opener()
{
    static UrlOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}

QByteArray UserAgent()
{
    return (g_AppCaption.isEmpty() ? g_AppTitle : g_AppCaption).toUtf8();
}

// The transport, or null with the failure text of a connection that cannot
// be made (logged once).
InternetTransport *Transport(QString &failure)
{
    QString error;
    InternetTransport *transport = Internet(error);
    if (!transport) {
        failure = u"the internet component cannot be loaded: "_qs + error;
        static bool logged = false;
        if (!logged) {
            logged = true;
            LogProtokollMain(u"Internet: "_qs + failure);
        }
    }
    return transport;
}

QString ErrorPart(int code, const QString &text)
{
    return u"#"_qs + QString::number(code) + u" - "_qs + text;
}

QString ErrnoError(int error)
{
    return ErrorPart(error, QString::fromLocal8Bit(std::strerror(error)));
}

// A true answer also starts the next interval. The moment is global, so downloads running side by
// side share one progress rate.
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

// A transport that was set wins over the component. The error text is written only when null is
// returned.
InternetTransport *Internet(QString &error)
{
    if (SetTransport())
        return SetTransport();
    // Opened once per folder: a module that does not load is not tried again.
    static QString loadedFrom;
    static QString loadError;
    static InternetTransport *loaded = nullptr;
    static bool tried = false;
    const QString folder = ModuleFolder().isEmpty() ? ComponentModuleFolder() : ModuleFolder();
    // A failed load is remembered with its text and repeated to later callers; only a different
    // folder leads to another attempt.
    if (!tried || loadedFrom != folder) {
        tried = true;
        loadedFrom = folder;
        loadError.clear();
        const auto *component = static_cast<const InternetComponent *>(
            LoadComponentModule(folder, kInternetModule, kInternetEntry, loadError));
        loaded = component && component->transport ? component->transport() : nullptr;
    }
    if (!loaded)
        error = loadError;
    return loaded;
}

void SetInternetTransport(InternetTransport *transport)
{
    SetTransport() = transport;
}

void SetInternetModuleFolder(const QString &folder)
{
    ModuleFolder() = folder;
}

void SplitURL(QString &Url, QString &Path)
{
    // The scheme has to go first, or the search below would stop at its slashes. From "host/a/b"
    // the host "host" and the path "/a/b" remain.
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
    // Done before the escapes are decoded, so a "%2B" still comes out as a plus sign.
    text.replace(u'+', u' ');
    const QByteArray in = text.toLatin1();
    // Decoding never lengthens the text, so the input size is enough; n counts the bytes really
    // used.
    QByteArray out(in.size(), '\0');
    qint32 n = 0;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '%') {
            const QByteArray pair = in.mid(i + 1, 2);
            // Both characters are tested because toInt alone would also take a sign. "%C3%A9"
            // becomes the two bytes C3 and A9, which are read together as one UTF-8 letter at the
            // end.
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

// Gives back the opener used before, so that a test can restore it.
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
    // QUrl lowers the scheme's case, so "HTTPS" passes the comparison too.
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme() == u"https" && !parsed.host().isEmpty();
}

void DownloadFileToDiskOrString(const QString &url, const ProxySettings &proxy,
    std::function<void(const DownloadResult &)> finished, QObject *context)
{
    QString failure;
    InternetTransport *transport = nullptr;
    if (!IsFetchableAddress(url))
        failure = RefusedScheme(url);
    else
        transport = Transport(failure);
    if (!transport) {
        const DownloadResult result { true, u"InternetConnect: "_qs + failure };
        // Queued, so the caller has returned before finished runs, just as with a real transfer.
        QMetaObject::invokeMethod(
            context ? context : QCoreApplication::instance(), [finished, result] { finished(result); },
            Qt::QueuedConnection);
        return;
    }
    // A null guard alone could mean either no context or a destroyed one. The flag keeps them
    // apart: without a context finished always runs, with a destroyed one it does not.
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    // The handler is built before get() returns the reply, so it reaches the reply through this
    // shared holder.
    auto reply = std::make_shared<std::unique_ptr<InternetReply>>();
    *reply = transport->get(url, proxy, UserAgent(), false, {}, [=] {
        // Taken out first: the reply goes when this handler ends.
        const std::unique_ptr<InternetReply> r = std::move(*reply);
        DownloadResult result;
        const int status = r->status();
        // Status 0 means that no HTTP answer came, so the failed step is reported below. A 200 is
        // tested there as well, since the body can still break off.
        if (status != 0 && status != 200) {
            result = { true, u"HttpQueryStatusCode: "_qs + QString::number(status) };
        } else if (r->failed()) {
            result = { true, r->failedStep() + u": "_qs + r->errorPart() };
        } else {
            result = { false, QString::fromLatin1(r->readAll()) };
        }
        if (!hasContext || guard)
            finished(result);
    });
}

bool HasDefaultRoute(const QByteArray &routeTable)
{
    const QList<QByteArray> lines = routeTable.split('\n');
    // The first line of the table holds the column titles. A line with destination 00000000 and
    // flags 0003 counts, because 3 & 1 is 1; flags 0002 would not.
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
    QString failure;
    if (InternetTransport *transport = Transport(failure)) {
        // A negative answer means unknown and falls through to the routing table.
        if (const int reachable = transport->reachability(); reachable >= 0)
            return reachable == 1;
    }
    // Unknown: the routing table decides.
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
    QString failure;
    InternetTransport *transport = addresses.isEmpty() ? nullptr : Transport(failure);
    // Also taken when neither address can be fetched, in which case no transport is loaded at all.
    if (!transport) {
        QMetaObject::invokeMethod(
            target, [finished] { finished(false); }, Qt::QueuedConnection);
        return;
    }
    auto tryNext = std::make_shared<std::function<void(qsizetype)>>();
    auto reply = std::make_shared<std::unique_ptr<InternetReply>>();
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    *tryNext = [=](qsizetype index) {
        *reply = transport->get(addresses[index], {}, UserAgent(), true, {}, [=] {
            // Moved out before a second attempt stores its own reply in the same holder.
            const std::unique_ptr<InternetReply> r = std::move(*reply);
            // Any HTTP status proves that the server was reached, so even a 404 counts as
            // connected. The second address is tried only when the first gave no answer at all.
            const bool ok = !r->failed() || r->status() != 0;
            if (!ok && index + 1 < addresses.size()) {
                (*tryNext)(index + 1);
                return;
            }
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
    // Goes first, so that no more data can arrive for the file closed next.
    m_Reply.reset(); // ends the transfer without a callback
    closePart(true);
}

void FileDownload::start(
    const QString &url, const ProxySettings &proxy, const QString &targetPath, const QString &sha256Hex)
{
    m_Target = targetPath;
    m_PartPath = targetPath + u".part"_qs;
    // Lower case, because the digest is compared as text with the lower-case output of toHex().
    m_Expected = sha256Hex.trimmed().toLower().toLatin1();
    m_Digest.clear();
    m_Begun = m_Done = m_Cancel = m_OwnPart = false;
    m_Length = m_Received = 0;
    if (!IsFetchableAddress(url)) {
        const QString text = u"InternetConnect "_qs + RefusedScheme(url);
        // Queued, so finished is not emitted while the caller is still inside start().
        QMetaObject::invokeMethod(
            this, [this, text] { fail(text); }, Qt::QueuedConnection);
        return;
    }
    QString failure;
    InternetTransport *transport = Transport(failure);
    if (!transport) {
        const QString text = u"InternetConnect "_qs + failure;
        QMetaObject::invokeMethod(
            this, [this, text] { fail(text); }, Qt::QueuedConnection);
        return;
    }
    m_Reply = transport->get(
        url, proxy, UserAgent(), false, [this] { onReadyRead(); }, [this] { onFinished(); });
}

void FileDownload::cancel()
{
    if (!m_Reply || m_Done || m_Cancel)
        return;
    // Also while the server sends nothing: the cancel never waits for the next block.
    m_Cancel = true;
    // If the transfer ends before this call is delivered, m_Done is set and fail() does nothing.
    QMetaObject::invokeMethod(
        this, [this] { fail(u"Cancel (P206)"_qs); }, Qt::QueuedConnection);
}

// Runs once per transfer, before the first block is stored. The file is created last, so a bad
// status, a missing length or a hash failure leaves nothing on disk.
bool FileDownload::begin()
{
    m_Begun = true;
    const int status = m_Reply->status();
    if (status != 200) {
        fail(status != 0 ? QString(u"HttpQueryStatusCode "_qs + QString::number(status))
                         : QString(m_Reply->failedStep() + u" "_qs + m_Reply->errorPart()));
        return false;
    }
    // The length is required because both the overrun test and the final check compare with it.
    if (!m_Reply->contentLength(m_Length) || m_Length <= 0) {
        fail(u"Filesize Zero"_qs);
        return false;
    }
    const CryptoLibrary &crypto = CryptoLibrary::Shared();
    auto hash = std::make_unique<CryptoDigest>(crypto, CALG_SHA_256);
    if (!*hash) {
        fail(u"CryptCreateHash: "_qs + crypto.errorText());
        return false;
    }
    // O_EXCL refuses a part file that already exists. m_OwnPart is still false then, so fail()
    // leaves that file alone.
    m_Fd = ::open(QFile::encodeName(m_PartPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (m_Fd < 0) {
        // Saved at once, since building the message could change errno.
        const int error = errno;
        fail(u"CreateFile "_qs + ErrnoError(error));
        return false;
    }
    m_OwnPart = true;
    m_Hash = std::move(hash);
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
        // Tested before writing, so the file never grows past the announced size: with 90 of 100
        // bytes received, a block of 20 fails.
        if (m_Received + n > m_Length) {
            fail(u"InternetReadFile more data than the announced length"_qs);
            return;
        }
        m_Hash->update(buffer, size_t(n));
        // write() may take only part of a block, so the loop goes on from where it stopped and
        // repeats a call interrupted by a signal.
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
    if (m_Reply->failed() && m_Reply->status() == 200 && m_Begun) {
        fail(u"InternetReadFile "_qs + m_Reply->errorPart());
        return;
    }
    // Fetches what is still buffered. If no data ever came, this is also where begin() runs and
    // reports the status or the failed step.
    onReadyRead();
    if (m_Done)
        return;
    if (m_Received != m_Length) {
        fail(u"InternetReadFile the download ended after "_qs + QString::number(m_Received) + u" of "_qs
            + QString::number(m_Length) + u" bytes"_qs);
        return;
    }
    QByteArray digest;
    m_Hash->finish(digest);
    // Stored before the checks, so sha256() still tells the digest after a mismatch.
    m_Digest = digest.toHex();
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
    // The part name no longer belongs to this object after the rename, so the destructor must not
    // delete a file found there.
    m_OwnPart = false;
    m_Done = true;
    emit progress(m_Received, m_Length);
    // Released before the signal, so running() is already false in a slot of finished.
    m_Reply.reset();
    emit finished({});
}

// Can be called again: the descriptor is then -1 and the ownership flag false, so nothing happens.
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
    // Set before the cleanup, so a queued cancel or a late handler finds the transfer ended and
    // finished is emitted only once.
    m_Done = true;
    closePart(true);
    m_Reply.reset(); // aborts a transfer still running, without a callback
    emit finished(text);
}

} // namespace velmor
