/*
 * Runs the updater's network helpers against loopback servers inside the test process and checks
 * the results, the exact failure texts, the requests the servers recorded and the files left on
 * disk. The fixture shares one certificate among its tests and gives each a new server and folder.
 * Get and Download turn the callback interface into blocking calls by running the event loop until
 * an answer comes. Transport, trusted certificates and module folder are process-wide settings, so
 * SetUp sets the first two again for each test, and the tests that move the module folder put it
 * back themselves.
 */
#include "main/window/update/internet.h"
#include "main/window/update/qtinternet.h"
#include "tests/support/main/window/update/testserver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

using namespace velmor;

namespace {

// Runs the event loop until done() holds or ms have passed. Sleeping instead would hang the
// transfers, because their callbacks come from this loop.
template<typename Pred> bool WaitFor(Pred done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met in the last round counts even when the deadline has
    // passed by then. done is therefore called repeatedly and must have no side effects.
    return done();
}

class InternetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt's system proxy lookup can read these variables. Left set, a transfer without its own
        // proxy could go to the developer's proxy instead of straight to the loopback server.
        for (const char *name :
            { "http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
            qunsetenv(name);
        s_Dir = new QTemporaryDir;
        // The certificate is made with the folder's path, so the folder is created first and
        // deleted last.
        s_Cert = new TestCertificate(MakeLoopbackCertificate(s_Dir->path()));
        ASSERT_TRUE(s_Cert->error.isEmpty()) << s_Cert->error.toStdString();
    }
    static void TearDownTestSuite()
    {
        // The trusted list outlives the suite; emptying it keeps this certificate from counting in
        // suites that run later in the same process.
        SetTrustedTestCertificates({});
        delete s_Cert;
        delete s_Dir;
    }
    void SetUp() override
    {
        // Set before each test, because the module tests leave the transport null and other code
        // may have emptied the certificate list.
        UseQtInternet();
        SetTrustedTestCertificates({ s_Cert->certificate });
        // A new server starts with no recorded requests, which the tests that expect an empty list
        // rely on.
        server = std::make_unique<LoopbackServer>(s_Cert);
        ASSERT_TRUE(server->listen());
        ASSERT_TRUE(folder.isValid());
    }

    // Blocks until the callback has delivered its result. After a timeout the expectation records
    // the failure, and the substitute result, with HasError true, lets the caller's own checks go
    // on instead of reading an empty optional.
    DownloadResult Get(const QString &url, const ProxySettings &proxy = {})
    {
        std::optional<DownloadResult> result;
        DownloadFileToDiskOrString(url, proxy, [&](const DownloadResult &r) { result = r; });
        EXPECT_TRUE(WaitFor([&] { return result.has_value(); }));
        return result.value_or(DownloadResult { true, u"no answer"_qs });
    }

    // Runs one file download to its end and returns the text of finished, where empty means
    // success. Callers pass their own FileDownload to cancel it or to look at its state
    // afterwards. Signals are connected before start, so an outcome reported from within start is
    // not missed.
    QString Download(const QString &url, const QString &target, const QString &sha,
        FileDownload *download = nullptr, std::function<void()> onProgress = {})
    {
        FileDownload own;
        FileDownload &d = download ? *download : own;
        // Optional, because an empty string is the success answer and could not also stand for
        // "not finished yet".
        std::optional<QString> failure;
        QObject::connect(&d, &FileDownload::finished, [&](const QString &f) { failure = f; });
        if (onProgress)
            QObject::connect(&d, &FileDownload::progress, onProgress);
        d.start(url, {}, target, sha);
        EXPECT_TRUE(WaitFor([&] { return failure.has_value(); }));
        return failure.value_or(u"no answer"_qs);
    }

    static QString Sha(const QByteArray &data)
    {
        return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    }

    static QTemporaryDir *s_Dir;
    static TestCertificate *s_Cert;
    std::unique_ptr<LoopbackServer> server;
    QTemporaryDir folder;
};

QTemporaryDir *InternetTest::s_Dir = nullptr;
TestCertificate *InternetTest::s_Cert = nullptr;

TEST(SplitURLTest, Table)
{
    struct Case
    {
        const char16_t *in, *host, *path;
    } cases[] = {
        { u"https://example.org/version/V.txt", u"example.org", u"/version/V.txt" },
        { u"http://example.org/a/b?x=1", u"example.org", u"/a/b?x=1" },
        { u"example.org/x", u"example.org", u"/x" },
        { u"https://example.org", u"example.org", u"(kept)" }, // no "/": path left as it was
        { u"HTTPS://example.org/x", u"HTTPS:", u"//example.org/x" }, // the removal is case-exact
    };
    for (const Case &c : cases) {
        // The "(kept)" mark tells a path that was left alone from one that was cleared.
        QString url = QString::fromUtf16(c.in), path = u"(kept)"_qs;
        SplitURL(url, path);
        EXPECT_EQ(url, QString::fromUtf16(c.host)) << url.toStdString();
        EXPECT_EQ(path, QString::fromUtf16(c.path)) << url.toStdString();
    }
}

// The %C3%A4 row needs both bytes collected before the UTF-8 decoding, since they form one
// character. The last row shows that a percent sign at the very end, without its two digits, adds
// no visible text.
TEST(URLDecodeUTF8Test, Table)
{
    struct Case
    {
        const char16_t *in, *out;
    } cases[] = {
        { u"", u"" },
        { u"a+b", u"a b" },
        { u"a%20b", u"a b" },
        { u"%C3%A4", u"\u00e4" },
        { u"x%zzy", u"x" }, // a bad pair gives a zero byte, which ends the UTF-8 text read
        { u"50%", u"50" },
    };
    for (const Case &c : cases) {
        const QString decoded = URLDecodeUTF8(QString::fromUtf16(c.in));
        // A QString can hold zero characters, so only the text before the first one is compared.
        // The check passes whether the function stops there or keeps what follows.
        EXPECT_EQ(decoded.left(decoded.indexOf(QChar(0)) < 0 ? decoded.size() : decoded.indexOf(QChar(0))),
            QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
    }
}

TEST(StartURLTest, AddsSchemeOnlyWhenMissing)
{
    QList<QUrl> opened;
    // Stands in for the desktop's opener, so that the test starts no browser and can count the
    // addresses.
    UrlOpener before = SetUrlOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    QString plain = u"example.org/beta/"_qs, capital = u"HTTPS://example.org/"_qs;
    StartURL(plain);
    StartURL(capital);
    // Put back before the checks: ASSERT_EQ leaves the function on failure and would otherwise
    // skip a later restore.
    SetUrlOpener(before);
    EXPECT_EQ(plain, u"http://example.org/beta/"_qs);
    EXPECT_EQ(capital, u"HTTPS://example.org/"_qs);
    ASSERT_EQ(opened.size(), 2);
}

// The rows follow the format of Linux's /proc/net/route, with addresses in hex and the low byte
// first: 0002A8C0 is 192.168.2.0. A default route needs destination 00000000 and the lowest flag
// bit, which means "up". Flags 0003 have it and 0002 do not; the 0001 row is up but leads only to
// a local network.
TEST(ConnectedStateTest, DefaultRouteInRouteTable)
{
    const QByteArray header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
    EXPECT_TRUE(HasDefaultRoute(header + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t0\t00000000\n"));
    EXPECT_FALSE(HasDefaultRoute(header + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n"));
    EXPECT_FALSE(HasDefaultRoute(header + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t0\t00000000\n")); // down
    EXPECT_FALSE(HasDefaultRoute(header));
}

// An empty body with status 200 is a success with empty text, so callers must look at HasError and
// not at the text. A path without a set response is answered with 404, which comes back as an
// error naming the status.
TEST_F(InternetTest, TextGetBodyStatusAndEmptyReply)
{
    const QByteArray tenThousand(10000, 'x');
    server->setResponse(u"/v.txt"_qs, Answer(200, "#4.6.0\r\n"));
    server->setResponse(u"/ten.txt"_qs, Answer(200, tenThousand));
    server->setResponse(u"/empty.txt"_qs, Answer(200, ""));
    DownloadResult ok = Get(server->url(u"/v.txt"_qs));
    EXPECT_FALSE(ok.HasError) << ok.Text.toStdString();
    EXPECT_EQ(ok.Text, u"#4.6.0\r\n"_qs);
    EXPECT_EQ(Get(server->url(u"/ten.txt"_qs)).Text.size(), 10000);
    DownloadResult empty = Get(server->url(u"/empty.txt"_qs));
    EXPECT_FALSE(empty.HasError);
    EXPECT_TRUE(empty.Text.isEmpty());
    DownloadResult missing = Get(server->url(u"/none.txt"_qs));
    EXPECT_TRUE(missing.HasError);
    EXPECT_EQ(missing.Text, u"HttpQueryStatusCode: 404"_qs);
    // The user agent is the program's caption; no login reaches the origin.
    ASSERT_FALSE(server->requests.isEmpty());
    EXPECT_FALSE(server->requests.first().toLower().contains("authorization"));
}

TEST_F(InternetTest, UntrustedCertificateAndPlainHttpAreRefused)
{
    server->setResponse(u"/v.txt"_qs, Answer(200, "#4.6.0"));
    // The list is read when a request is built, so emptying it after SetUp already affects the
    // next transfer.
    SetTrustedTestCertificates({});
    DownloadResult untrusted = Get(server->url(u"/v.txt"_qs));
    EXPECT_TRUE(untrusted.HasError);
    // QtReply::failedStep counts a failed handshake as InternetConnect, and errorPart begins with
    // "#"; together they give this prefix.
    EXPECT_TRUE(untrusted.Text.startsWith(u"InternetConnect: #"_qs)) << untrusted.Text.toStdString();
    EXPECT_TRUE(server->requests.isEmpty()); // nothing was sent over the untrusted link

    // Without a certificate the server speaks plain HTTP. It would answer, so its empty request
    // list shows that the address was refused before anything was sent.
    LoopbackServer plain(nullptr);
    ASSERT_TRUE(plain.listen());
    plain.setResponse(u"/v.txt"_qs, Answer(200, "#4.6.0"));
    DownloadResult http = Get(plain.url(u"/v.txt"_qs));
    EXPECT_TRUE(http.HasError);
    EXPECT_TRUE(plain.requests.isEmpty());
    EXPECT_FALSE(IsFetchableAddress(u"ftp://example.org/x"_qs));
    EXPECT_FALSE(IsFetchableAddress(u""_qs));
    EXPECT_TRUE(IsFetchableAddress(u"https://example.org/x"_qs));
}

// For an HTTPS address the proxy is asked to open a tunnel, and its credentials belong in that
// request alone. The origin sees only what travels inside the tunnel.
TEST_F(InternetTest, ProxySeesCredentialsOriginSeesNone)
{
    server->setResponse(u"/v.txt"_qs, Answer(200, "#4.6.0"));
    FakeProxy proxy(true);
    ASSERT_TRUE(proxy.listen());
    ProxySettings settings { true, u"127.0.0.1"_qs, QString::number(proxy.port()), u"user"_qs, u"secret"_qs };
    DownloadResult result = Get(server->url(u"/v.txt"_qs), settings);
    EXPECT_FALSE(result.HasError) << result.Text.toStdString();
    EXPECT_EQ(result.Text, u"#4.6.0"_qs);
    // Header names may come in any case, so whole requests are lowered before the search, and the
    // Base64 text has to be lowered with them.
    const QByteArray expected
        = "proxy-authorization: basic " + QByteArray("user:secret").toBase64().toLower();
    // One hit is enough: the first request may come without credentials, which then follow the
    // proxy's challenge.
    bool seen = false;
    for (const QByteArray &r : proxy.requests)
        seen |= r.toLower().contains(expected);
    EXPECT_TRUE(seen);
    for (const QByteArray &r : server->requests)
        EXPECT_FALSE(r.toLower().contains("authorization")) << r.toStdString();

    // Without UseProxy the credentials go nowhere, not even to the origin.
    ProxySettings off { false, u"127.0.0.1"_qs, QString::number(proxy.port()), u"user"_qs, u"secret"_qs };
    // Name and port are filled in here too, so an unchanged count shows that UseProxy alone
    // decides.
    const qsizetype before = proxy.requests.size();
    EXPECT_FALSE(Get(server->url(u"/v.txt"_qs), off).HasError);
    EXPECT_EQ(proxy.requests.size(), before);
    for (const QByteArray &r : server->requests)
        EXPECT_FALSE(r.toLower().contains("authorization"));
}

// The success path: 300003 bytes arrive, their hash matches and the file stands under its final
// name. The hash is passed in upper case to show that the comparison ignores case. The "end" at
// the tail would expose a body cut short.
TEST_F(InternetTest, DownloadVerifiedAndRenamed)
{
    const QByteArray body = QByteArray(300000, 'a') + "end";
    server->setResponse(u"/get"_qs, Answer(200, body));
    const QString target = folder.filePath(u"Velmor_Update_4.6.0.tar.gz"_qs);
    FileDownload download;
    EXPECT_EQ(Download(server->url(u"/get"_qs), target, Sha(body).toUpper(), &download), QString());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);
    EXPECT_EQ(file.permissions() & QFile::WriteOther, 0);
    EXPECT_FALSE(QFile::exists(target + u".part"_qs));
    EXPECT_EQ(download.received(), body.size());
}

// The rows fail at different stages: status, length, reading, hash comparison and a missing hash.
// Whatever the stage, neither the target nor its .part file may remain. The rows share one target
// name, so a leftover would also disturb the next row.
TEST_F(InternetTest, DownloadFailuresRemoveThePartFile)
{
    const QByteArray body(50000, 'b');
    server->setResponse(u"/ok"_qs, Answer(200, body));
    server->setResponse(u"/nolength"_qs, Answer(200, body, -2));
    // Announces all 50000 bytes but delivers 20000, so the connection ends early and must not pass
    // for a complete file.
    server->setResponse(u"/short"_qs, Answer(200, body, -1, 20000));
    server->setResponse(u"/long"_qs, Answer(200, body, 100));
    struct Case
    {
        const char16_t *path;
        QString sha;
        const char16_t *failureStart;
    } cases[] = {
        { u"/none", Sha(body), u"HttpQueryStatusCode 404" },
        { u"/nolength", Sha(body), u"Filesize Zero" },
        { u"/short", Sha(body), u"InternetReadFile " },
        { u"/long", Sha(body), u"SHA-256 of the download differs" }, // only the announced 100 bytes are read
        { u"/ok", Sha("other"), u"SHA-256 of the download differs" },
        { u"/ok", QString(), u"no SHA-256 published" },
    };
    for (const Case &c : cases) {
        const QString target = folder.filePath(u"f.tar.gz"_qs);
        const QString failure = Download(server->url(QString::fromUtf16(c.path)), target, c.sha);
        EXPECT_TRUE(failure.startsWith(QString::fromUtf16(c.failureStart)))
            << QString::fromUtf16(c.path).toStdString() << ": " << failure.toStdString();
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_FALSE(QFile::exists(target + u".part"_qs));
    }
}

TEST_F(InternetTest, ExistingFilesStayUntouched)
{
    const QByteArray body(1000, 'c');
    server->setResponse(u"/ok"_qs, Answer(200, body));
    const QString target = folder.filePath(u"g.tar.gz"_qs);
    // A part file of someone else: never opened, never removed.
    QFile part(target + u".part"_qs);
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("theirs");
    part.close();
    // 17 is Linux's EEXIST: an existing part file makes the creation fail instead of being emptied
    // and reused.
    EXPECT_TRUE(Download(server->url(u"/ok"_qs), target, Sha(body)).startsWith(u"CreateFile #17 - "_qs));
    ASSERT_TRUE(part.open(QIODevice::ReadOnly));
    EXPECT_EQ(part.readAll(), "theirs");
    part.close();
    // Removed so that the second half meets only the existing target.
    part.remove();
    // A target that appeared meanwhile is not replaced.
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    EXPECT_TRUE(Download(server->url(u"/ok"_qs), target, Sha(body)).startsWith(u"CreateFile #17"_qs));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "mine");
    EXPECT_FALSE(QFile::exists(target + u".part"_qs));
}

// The cancel comes from inside the progress signal, while the download is still in its own
// handler. The text must begin with "Cancel", since frmInternetUpdate::finishDownload tells a
// cancel from an error by that prefix.
TEST_F(InternetTest, CancelMidTransfer)
{
    const QByteArray body(200000, 'd');
    server->setResponse(u"/stall"_qs, Answer(200, body, -1, 100000, true));
    const QString target = folder.filePath(u"h.tar.gz"_qs);
    FileDownload download;
    g_NextRefreshTime = 0;
    const QString failure
        = Download(server->url(u"/stall"_qs), target, Sha(body), &download, [&] { download.cancel(); });
    // The server stalls after the first half: the cancel must not wait for more data.
    EXPECT_EQ(failure, u"Cancel (P206)"_qs);
    EXPECT_FALSE(QFile::exists(target + u".part"_qs));
    EXPECT_FALSE(download.running());
}

} // namespace

// Without the internet module every transfer fails as a connection that
// cannot be made, with the reason; nothing is sent and nothing is written.
TEST_F(InternetTest, WithoutTheModuleTransfersFailAsAConnection)
{
    server->setResponse(u"/v.txt"_qs, Answer(200, "#4.6.0"));
    QTemporaryDir notALibrary;
    ASSERT_TRUE(notALibrary.isValid());
    // A file with the right name but the wrong content covers a module that is found and cannot be
    // loaded; the empty folder covers one that is not there.
    QFile junk(notALibrary.filePath(QString::fromLatin1(kInternetModule)));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // With no transport set, Internet() turns to the module.
    SetInternetTransport(nullptr);
    for (const QString &moduleFolder : { empty.path(), notALibrary.path() }) {
        SCOPED_TRACE(moduleFolder.toStdString());
        SetInternetModuleFolder(moduleFolder);
        QString error;
        EXPECT_EQ(Internet(error), nullptr);
        EXPECT_FALSE(error.isEmpty());

        const DownloadResult text = Get(server->url(u"/v.txt"_qs));
        EXPECT_TRUE(text.HasError);
        EXPECT_TRUE(text.Text.startsWith(u"InternetConnect: the internet component cannot be loaded: "_qs))
            << text.Text.toStdString();
        EXPECT_TRUE(text.Text.contains(QString::fromLatin1(kInternetModule))) << text.Text.toStdString();

        const QString target = folder.filePath(u"m.tar.gz"_qs);
        FileDownload download;
        // Same reason as for the text transfer, but the file download puts a space after the step
        // where the text helper puts a colon.
        const QString failure = Download(server->url(u"/v.txt"_qs), target, Sha("#4.6.0"), &download);
        EXPECT_TRUE(failure.startsWith(u"InternetConnect the internet component cannot be loaded: "_qs))
            << failure.toStdString();
        EXPECT_FALSE(download.running());
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_FALSE(QFile::exists(target + u".part"_qs));

        // The connection check must also report through its callback when there is no transport,
        // or its caller would wait for good.
        std::optional<bool> reached;
        xInternetCheckConnection(server->url(u"/v.txt"_qs), {}, [&](bool ok) { reached = ok; });
        ASSERT_TRUE(WaitFor([&] { return reached.has_value(); }));
        EXPECT_FALSE(*reached);
        xInternetGetConnectedState(); // the routing table decides; no crash
        EXPECT_TRUE(server->requests.isEmpty());
    }
    // Back to the program's folder. The transport stays null until the next SetUp.
    SetInternetModuleFolder({});
}

// The built module does the transfers: its own certificate store does not
// trust the test server, so it fails in the handshake, as any such server would.
TEST_F(InternetTest, TheModuleTransfers)
{
    server->setResponse(u"/v.txt"_qs, Answer(200, "#4.6.0"));
    SetInternetTransport(nullptr);
    SetInternetModuleFolder(QStringLiteral(VELMOR_MODULE_DIR));
    QString error;
    InternetTransport *module = Internet(error);
    ASSERT_NE(module, nullptr) << error.toStdString();
    // A different address shows that the module has its own copy of the transport, and with it its
    // own certificate list. SetUp filled only the linked copy's list.
    EXPECT_NE(module, QtInternet());
    const DownloadResult untrusted = Get(server->url(u"/v.txt"_qs));
    EXPECT_TRUE(untrusted.HasError);
    EXPECT_TRUE(untrusted.Text.startsWith(u"InternetConnect: #"_qs)) << untrusted.Text.toStdString();
    EXPECT_TRUE(server->requests.isEmpty());
    SetInternetModuleFolder({});
}
