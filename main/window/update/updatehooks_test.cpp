/*
 * Runs whole checks against a loopback server and an ini file in a temporary folder. The fixture
 * replaces the clock, online test, dialog, message boxes and URL opener: now, online and answer
 * steer a check, while prompts, opened and dialogsShown record what it did. Run starts a check and
 * pumps the event loop until its finished callback arrives. The replaced objects are global, so
 * SetUp and TearDown have to stay in step.
 */
#include "main/window/update/updatehooks.h"
#include "main/window/update/qtinternet.h"
#include "tests/support/main/window/update/testserver.h"
#include "main/window/update/updatedialog.h"
#include "main/window/update/versioncheck.h"

#include <gtest/gtest.h>

#include "platform/compat/msgboxhook.h"
#include "platform/compat/oledate.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace velmor;

namespace {

class UpdateChecksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Must come before the ProfileWriteItemWide calls below, so that they write to the
        // temporary ini file.
        SetDefaultIniFile(dir.filePath(u"config4.ini"_qs));
        // The installed version is 4.5.99, which makes the served 4.6.0 and 4.6.1 newer.
        g_AppMajor = 4;
        g_AppMinor = 5;
        g_AppRevision = 99;
        // Any value but 7 selects the "en_" beta page that BetaCheck expects.
        g_LanguageId = 0;
        g_InstallMode = 0;
        cert = MakeLoopbackCertificate(dir.path());
        ASSERT_TRUE(cert.error.isEmpty());
        UseQtInternet();
        // The server presents a certificate made for this test, so it is registered before the
        // first request.
        SetTrustedTestCertificates({ cert.certificate });
        server = std::make_unique<LoopbackServer>(&cert);
        ASSERT_TRUE(server->listen());
        ProfileWriteItemWide(u"Update"_qs, u"URLVersion"_qs, server->url(u"/version.txt"_qs));
        ProfileWriteItemWide(u"Update"_qs, u"URLBeta"_qs, server->url(u"/beta.txt"_qs));
        ProfileWriteItemWide(u"Update"_qs, u"URLBetaPage"_qs, u"example.org/beta/"_qs);
        // Copied before the first member is replaced; TearDown assigns this copy back.
        saved = UpdateChecks();
        UpdateChecks().releaseOptionTicked = [] { return true; };
        UpdateChecks().betaOptionTicked = [] { return true; };
        UpdateChecks().now = [this] { return now; };
        UpdateChecks().online = [this](std::function<void(bool)> f) { f(online); };
        UpdateChecks().showDialog = [this](frmInternetUpdate &) { ++dialogsShown; };
        SetMsgBoxHandler([this](const MsgBoxRequest &r) {
            prompts << r.Prompt;
            return answer;
        });
        openedBefore = SetUrlOpener([this](const QUrl &url) {
            opened << url.toString();
            return true;
        });
    }
    void TearDown() override
    {
        // The replaced functions capture this fixture, so none of them may stay installed once it
        // is destroyed.
        UpdateChecks() = saved;
        SetMsgBoxHandler({});
        SetUrlOpener(openedBefore);
        SetTrustedTestCertificates({});
    }
    // The callback writes to a local variable by reference, so it must have run before Run
    // returns. The deadline of 20 seconds turns a check that never ends into a failure instead of
    // a hang. A failed ASSERT here leaves only Run; the calling test goes on.
    template<typename Check> void Run(Check check, bool manual)
    {
        bool done = false;
        check(manual, [&] { done = true; });
        QDeadlineTimer deadline(20000);
        while (!done && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(done);
    }
    QString Stored(const char16_t *key)
    {
        return ProfileGetItemWide(u"Start"_qs, QString::fromUtf16(key), u"0"_qs);
    }

    QTemporaryDir dir;
    TestCertificate cert;
    std::unique_ptr<LoopbackServer> server;
    UpdateCheckServices saved;
    UrlOpener openedBefore;
    double now = OleDateFromParts(2026, 12, 2, 10, 0, 0);
    bool online = true;
    int dialogsShown = 0;
    // Offers are declined unless a test sets IDYES.
    qint32 answer = IDNO;
    QStringList prompts, opened;
};

// The stored time is 11:00 on the day before. At 10:00 that is 23 boundaries and no request may go
// out; at 11:00 it is 24 and exactly one does.
TEST_F(UpdateChecksTest, DailyReleaseCheckWaitsTwentyFourHourBoundaries)
{
    server->setResponse(u"/version.txt"_qs, Answer(200, "#4.6.0"));
    ProfileWriteItemWide(
        u"Start"_qs, u"CheckNewVersionDate"_qs, OleDateText(OleDateFromParts(2026, 12, 1, 11, 0, 0)));
    ASSERT_EQ(HourBoundaries(ReadOleDateText(Stored(u"CheckNewVersionDate")), now), 23)
        << Stored(u"CheckNewVersionDate").toStdString();
    Run(CheckNewversion, false); // 23 boundaries
    EXPECT_TRUE(server->requests.isEmpty());
    now = OleDateFromParts(2026, 12, 2, 11, 0, 0);
    answer = IDYES;
    Run(CheckNewversion, false);
    EXPECT_EQ(server->requests.size(), 1);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(u"4.6.0"_qs));
    EXPECT_EQ(dialogsShown, 1);
    // The date was stored as text, hence the tolerance, 1e-6 days or about a tenth of a second.
    EXPECT_NEAR(ReadOleDateText(Stored(u"CheckNewVersionDate")), now, 1e-6);
}

TEST_F(UpdateChecksTest, ManualReleaseCheckAndOfflineStart)
{
    server->setResponse(u"/version.txt"_qs, Answer(200, ""));
    Run(CheckNewversion, true);
    ASSERT_EQ(prompts.size(), 1); // an empty reply: no newer version
    EXPECT_EQ(prompts[0], u"Es ist keine aktuellere Version vorhanden."_qs);
    server->setResponse(u"/version.txt"_qs, Answer(200, "<html>page</html>"));
    Run(CheckNewversion, true);
    EXPECT_EQ(prompts.size(), 1); // a failed fetch ends silently
    online = false;
    // The manual checks above stored the current time. Resetting it makes the automatic check due,
    // so only the offline answer can stop it, and shows that no date is written.
    ProfileWriteItemWide(u"Start"_qs, u"CheckNewVersionDate"_qs, u"0"_qs);
    Run(CheckNewversion, false);
    EXPECT_EQ(Stored(u"CheckNewVersionDate"), u"0"_qs);
    UpdateChecks().releaseOptionTicked = [] { return false; };
    online = true;
    // The stored date is still "0" and the check due, so the unticked option alone keeps the
    // request count unchanged.
    const qsizetype before = server->requests.size();
    Run(CheckNewversion, false);
    EXPECT_EQ(server->requests.size(), before);
}

TEST_F(UpdateChecksTest, BetaCheck)
{
    // No response is set for /beta.txt yet, so the server answers 404.
    Run(CheckNewBetaVersion, true); // 404
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(u"HttpQueryStatusCode: 404"_qs)) << prompts[0].toStdString();
    // The failed check has stored its date too, which the skip below depends on.
    EXPECT_NE(Stored(u"CheckNewBetaVersionDate"), u"0"_qs);

    server->setResponse(u"/beta.txt"_qs, Answer(200, "#4.6.1\r\n"));
    answer = IDYES;
    // 1/24/2 of a day is half an hour: 10:00 becomes 10:30, 0 boundaries later.
    now += 1.0 / 24 / 2; // the same hour: the daily check skips
    Run(CheckNewBetaVersion, false);
    EXPECT_EQ(prompts.size(), 1);
    Run(CheckNewBetaVersion, true);
    ASSERT_EQ(prompts.size(), 2);
    // The page is configured without a scheme, yet the opened address starts with http.
    EXPECT_EQ(opened, QStringList { u"http://example.org/beta/en_velmor_beta.php"_qs });
}

// What the user sees without the internet module is what a refused
// connection gives: the beta check's failure message, and a silent release check.
TEST_F(UpdateChecksTest, WithoutTheInternetModuleChecksFailAsAConnectionDoes)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    QTcpServer closed;
    // Listening reserves a free port; closing the socket again leaves a port that refuses
    // connections.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refused = u"https://127.0.0.1:"_qs + QString::number(closed.serverPort()) + u"/beta.txt"_qs;
    closed.close();
    struct Case
    {
        const char *what;
        bool module;
        QString betaAddress;
        QString failure;
    } cases[] = {
        { "refused connection", true, refused, u"InternetConnect: #"_qs },
        { "no module", false, server->url(u"/beta.txt"_qs),
            u"InternetConnect: the internet component cannot be loaded: "_qs },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        // Dropping the transport and pointing to an empty folder leaves no module to load.
        if (!c.module) {
            SetInternetTransport(nullptr);
            SetInternetModuleFolder(empty.path());
        }
        ProfileWriteItemWide(u"Update"_qs, u"URLBeta"_qs, c.betaAddress);
        // The release check gets the same address and so meets the same failure.
        ProfileWriteItemWide(u"Update"_qs, u"URLVersion"_qs, c.betaAddress);
        Run(CheckNewBetaVersion, true);
        ASSERT_EQ(prompts.size(), 1);
        EXPECT_TRUE(prompts[0].contains(c.failure)) << prompts[0].toStdString();
        Run(CheckNewversion, true);
        // Still the one prompt of the beta check: the release check stayed silent.
        EXPECT_EQ(prompts.size(), 1);
        EXPECT_EQ(dialogsShown, 0);
    }
    // The second case used the address of the running server, so no request means that it failed
    // before connecting.
    EXPECT_TRUE(server->requests.isEmpty());
    // Both settings are global; later tests need the transport back.
    SetInternetModuleFolder({});
    UseQtInternet();
}

} // namespace
