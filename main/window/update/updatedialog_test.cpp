/*
 * Drives the update dialog end to end against a loopback server, from the version check through
 * the download to the hand-over or the failure text. A fixture points the settings file, log path,
 * installed version and certificate trust at throwaway values, and a test then sets the server's
 * answers, fills in the dialog's addresses and calls the click methods directly. Since replies
 * arrive through the event loop, the tests pump it until the dialog's visible state changes. The
 * settings helpers and the dark look are tested without the server. Process-wide globals are
 * shared by all of this, so their values must be set before a dialog is created or used.
 */
#include "main/window/update/updatedialog.h"
#include "main/window/update/qtinternet.h"
#include "tests/support/main/window/update/testserver.h"
#include "main/window/update/updatehooks.h"
#include "app/ui/translate.h"

#include <gtest/gtest.h>

#include "platform/compat/msgboxhook.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "tests/support/testenv.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/tabstrip.h"
#include "ui/runtime/controls/textboxw.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace velmor;

namespace {

// Pumps the event loop in slices of up to 20 ms until the predicate holds or the time is up.
// Blocking here instead would stop the network replies the predicate waits for.
template<typename Pred> bool Until(Pred done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met during the last slice still counts. The predicate
    // therefore runs again after success and must have no side effects.
    return done();
}

class UpdateDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(dir.isValid());
        SetDefaultIniFile(dir.filePath(u"config4.ini"_qs));
        // The dialog's internetupdate.txt is later read back from this folder.
        g_LogPath = dir.path();
        // Installed is 4.5.99: the served 4.6.0 is newer because the minor number decides before
        // the revision, while a served 4.5.99 is not.
        g_AppMajor = 4;
        g_AppMinor = 5;
        g_AppRevision = 99;
        // Globals outlive a test, so the hand-over state starts from 0; a later 0 then proves that
        // nothing was handed over.
        g_InstallMode = 0;
        g_InstallerPath.clear();
        cert = MakeLoopbackCertificate(dir.path());
        ASSERT_TRUE(cert.error.isEmpty());
        UseQtInternet();
        SetTrustedTestCertificates({ cert.certificate });
        // The server is given the address of cert. Members are destroyed in reverse order, so cert
        // must stay declared before server.
        server = std::make_unique<LoopbackServer>(&cert);
        ASSERT_TRUE(server->listen());
    }
    void TearDown() override
    {
        // Both settings are process-wide. The message box handlers capture locals of the test body
        // by reference, and those are gone by now.
        SetTrustedTestCertificates({});
        SetMsgBoxHandler({});
    }
    void Prepare(frmInternetUpdate &dialog)
    {
        dialog.m_ProgName = u"Velmor"_qs;
        dialog.m_URL_Version = server->url(u"/version.txt"_qs);
        dialog.m_URL_History = server->url(u"/history.txt"_qs);
        dialog.m_URL_Download = server->url(u"/get"_qs);
        dialog.m_UpdateDownloadFolder = dir.filePath(u"update"_qs);
        QDir().mkpath(dialog.m_UpdateDownloadFolder);
    }

    QTemporaryDir dir;
    TestCertificate cert;
    std::unique_ptr<LoopbackServer> server;
};

TEST(UpdateSettingsTest, ProxyPasswordPortAndFileName)
{
    QTemporaryDir dir;
    SetDefaultIniFile(dir.filePath(u"config4.ini"_qs));
    // Plain ASCII, an umlaut with a space, and the euro sign, which is U+20AC in Unicode but the
    // single byte 0x80 in Windows-1252.
    for (const QString &password : { u"secret"_qs, u"p\u00e4ss w0rd!"_qs, u"\u20ac"_qs }) {
        bool ok = false;
        const QString stored = ScrambleProxyPassword(password, ok);
        EXPECT_TRUE(ok);
        // Two stored characters per password byte: "secret" has 6 characters and is stored as 12.
        EXPECT_EQ(stored.size(), 2 * password.size());
        EXPECT_EQ(UnscrambleProxyPassword(stored), password);
    }
    // Starts as true so that the refusal below has to write false. An empty password also gives an
    // empty result, and ok alone tells the two apart.
    bool ok = true;
    EXPECT_TRUE(ScrambleProxyPassword(u"\u4e2d"_qs, ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(ScrambleProxyPassword({}, ok).isEmpty());
    EXPECT_TRUE(ok);

    // "-5" is a number but not above 0, so it falls back just like "0", "abc" and the empty text.
    const std::pair<QString, QString> ports[] = { { u"3128"_qs, u"3128"_qs }, { u"0"_qs, u"8080"_qs },
        { u"abc"_qs, u"8080"_qs }, { u""_qs, u"8080"_qs }, { u"-5"_qs, u"8080"_qs } };
    for (const auto &[in, out] : ports)
        EXPECT_EQ(ValidatedPortText(in), out) << in.toStdString();

    EXPECT_EQ(
        UpdateDownloadPath(u"/d"_qs, u"Velmor"_qs, u"4.6.0"_qs, false), u"/d/Velmor_Update_4.6.0.tar.gz"_qs);
    // A folder that already ends in a slash must not get a second one.
    EXPECT_EQ(
        UpdateDownloadPath(u"/d/"_qs, u"Velmor"_qs, u"4.6.0"_qs, true), u"/d/Velmor_Portable_4.6.0.zip"_qs);
    const QString temp = ExpandDownloadFolder(u"%TEMP%"_qs);
    EXPECT_FALSE(temp.contains(u'%'));
    EXPECT_FALSE(temp.isEmpty());
}

TEST_F(UpdateDialogTest, CheckListsHistoryAndDownloadHandsOver)
{
    const QByteArray package(200000, 'p');
    // The published hash has to match the served package; without a published one the download
    // ends in an error.
    const QByteArray sha = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
    server->setResponse(u"/version.txt"_qs, Answer(200, "#4.6.0\r\nsha256-setup=" + sha + "\r\n"));
    // The listing stops at the installed version, so the 4.5.99 entry must not reach the log.
    server->setResponse(u"/history.txt"_qs, Answer(200, "4.6.0\r\n- new thing\r\n4.5.99\r\n- old thing\r\n"));
    server->setResponse(u"/get"_qs, Answer(200, package));

    frmInternetUpdate dialog;
    Prepare(dialog);
    dialog.show();
    dialog.cmdUPDATE_Click();
    // Checked before any event is processed: the click itself must lock the button and set busy.
    EXPECT_FALSE(dialog.cmdUPDATE->isEnabled());
    EXPECT_TRUE(dialog.busy());
    // The history must already be in the log when the download button becomes enabled; busy may
    // end later, hence the second wait below.
    ASSERT_TRUE(Until([&] { return dialog.cmdDownload->isEnabled(); }));
    EXPECT_EQ(dialog.lblVersionInternet->text(), u"4.6.0"_qs);
    const QString log = dialog.txtInfo->toPlainText();
    EXPECT_TRUE(log.contains(u"- new thing"_qs));
    EXPECT_FALSE(log.contains(u"- old thing"_qs));
    ASSERT_TRUE(Until([&] { return !dialog.busy(); }));
    // setSelectedItem counts tabs from 1, the name array from 0.
    for (int tab = 1; tab <= 3; ++tab) {
        dialog.tabMenu->setSelectedItem(tab);
        QCoreApplication::processEvents();
        const char *names[] = { "update_version", "update_options", "update_proxy" };
        test::saveGrab(&dialog, QString::fromLatin1(names[tab - 1]));
    }
    dialog.tabMenu->setSelectedItem(1);

    qint32 asked = 0;
    SetMsgBoxHandler([&](const MsgBoxRequest &) {
        ++asked;
        return qint32(IDYES);
    });
    dialog.cmdDownload_Click();
    EXPECT_TRUE(dialog.busy());
    EXPECT_FALSE(dialog.cmdUPDATE->isEnabled());
    dialog.close(); // refused while busy
    EXPECT_TRUE(dialog.isVisible());
    // After the Yes answer the dialog closes itself, so visibility marks the end here.
    ASSERT_TRUE(Until([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(g_InstallMode, 2);
    EXPECT_EQ(g_InstallerPath, dir.filePath(u"update/Velmor_Update_4.6.0.tar.gz"_qs));
    QFile file(g_InstallerPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), package);
    // The log file holds the same entries.
    QFile logFile(dir.filePath(u"internetupdate.txt"_qs));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = logFile.readAll();
    // The log is UTF-16, two bytes per unit, so 200 bytes give a length of 100.
    const QString logged
        = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    EXPECT_TRUE(logged.contains(u"- new thing"_qs));
}

TEST_F(UpdateDialogTest, FailuresGoToTheLog)
{
    server->setResponse(u"/version.txt"_qs, Answer(200, "#4.6.0\r\n")); // no hash published
    server->setResponse(u"/history.txt"_qs, Answer(200, ""));
    server->setResponse(u"/get"_qs, Answer(200, "data"));
    frmInternetUpdate dialog;
    Prepare(dialog);
    dialog.show();
    dialog.cmdUPDATE_Click();
    // A missing hash does not fail the check; it is reported when the download is tried.
    ASSERT_TRUE(Until([&] { return dialog.cmdDownload->isEnabled() && !dialog.busy(); }));
    dialog.cmdDownload_Click();
    ASSERT_TRUE(Until([&] { return !dialog.busy(); }));
    QString log = dialog.txtInfo->toPlainText();
    EXPECT_TRUE(log.contains(u"ERROR: no SHA-256 published"_qs)) << log.toStdString();
    // Either the German text or its English translation is accepted, depending on the active
    // language.
    EXPECT_TRUE(
        log.contains(u"Der Download konnte nicht durchgeführt werden."_qs) || log.contains(u"could not"_qs));
    EXPECT_EQ(g_InstallMode, 0);

    // An existing file stays untouched.
    const QString target = dir.filePath(u"update/Velmor_Update_4.6.0.tar.gz"_qs);
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    dialog.cmdDownload_Click();
    ASSERT_TRUE(Until([&] { return !dialog.busy(); }));
    log = dialog.txtInfo->toPlainText();
    EXPECT_TRUE(log.contains(target)) << log.toStdString();
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "mine");
    dialog.close();
}

TEST_F(UpdateDialogTest, DirectCheckWithoutNewerVersionClosesItself)
{
    server->setResponse(u"/version.txt"_qs, Answer(200, "#4.5.99"));
    frmInternetUpdate dialog;
    Prepare(dialog);
    dialog.txtProxyPW->setText(u"secret"_qs);
    dialog.txtProxyPort->setText(u"0"_qs);
    // Setting text from code does not emit editingFinished, so it is raised by hand to trigger the
    // port check, which turns "0" into "8080".
    for (QLineEdit *edit : dialog.txtProxyPort->findChildren<QLineEdit *>())
        emit edit->editingFinished(); // the field is left
    EXPECT_EQ(dialog.txtProxyPort->Text(), u"8080"_qs);
    // Set before show, because showing the dialog is what starts this check; no button is clicked.
    dialog.m_UpdateDirektStarten = true;
    dialog.show();
    ASSERT_TRUE(Until([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.lblVersionInternet->text(), u"-"_qs);
    // Closing wrote the settings: the password reads back in a new dialog.
    frmInternetUpdate again;
    EXPECT_EQ(again.txtProxyPW->Text(), u"secret"_qs);
    EXPECT_NE(ProfileGetItemWide(u"Update"_qs, u"ProxyPW"_qs, {}), u"secret"_qs);
}

} // namespace

namespace {

TEST_F(UpdateDialogTest, CancelAndPortableEdition)
{
    const QByteArray package(400000, 'q');
    const QByteArray sha = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
    // The portable edition looks for its own hash key. Lines end in a bare \n here and in \r\n
    // elsewhere; both must parse.
    server->setResponse(u"/version.txt"_qs, Answer(200, "#4.6.0\nsha256-portable=" + sha + "\n"));
    server->setResponse(u"/history.txt"_qs, Answer(200, ""));
    server->setResponse(u"/get"_qs, Answer(200, package, -1, 100000, true)); // stalls after a quarter
    frmInternetUpdate dialog;
    Prepare(dialog);
    // Must precede show, after which the install option is expected to be off and locked.
    dialog.m_IsPortable = true;
    dialog.show();
    EXPECT_EQ(dialog.chkUpdateOberflaeche->Value(), 0);
    EXPECT_FALSE(dialog.chkUpdateOberflaeche->isEnabled());
    dialog.cmdUPDATE_Click();
    ASSERT_TRUE(Until([&] { return dialog.cmdDownload->isEnabled() && !dialog.busy(); }));
    dialog.cmdDownload_Click();
    EXPECT_EQ(dialog.cmdDownload->text(), u"Abbrechen"_qs);
    const QString target = dir.filePath(u"update/Velmor_Portable_4.6.0.zip"_qs);
    // Waiting for the partial file makes sure the cancel hits a running transfer that has
    // something to remove.
    ASSERT_TRUE(Until([&] { return QFile::exists(target + u".part"_qs); }));
    dialog.cmdDownload_Click(); // cancel
    ASSERT_TRUE(Until([&] { return !dialog.busy(); }));
    EXPECT_TRUE(dialog.txtInfo->toPlainText().contains(u"Download vom Anwender abgebrochen."_qs));
    EXPECT_EQ(dialog.cmdDownload->text(), u"Download"_qs);
    EXPECT_FALSE(QFile::exists(target + u".part"_qs));
    EXPECT_TRUE(dialog.cmdUPDATE->isEnabled());

    // The whole package: no install question in the portable edition.
    server->setResponse(u"/get"_qs, Answer(200, package));
    int asked = 0;
    // Counts before answering, so an unexpected question shows up in asked instead of waiting for
    // a user.
    SetMsgBoxHandler([&](const MsgBoxRequest &) { return ++asked, qint32(IDYES); });
    dialog.cmdDownload_Click();
    ASSERT_TRUE(Until([&] { return !dialog.busy(); }));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(g_InstallMode, 0);
    dialog.close();
    EXPECT_EQ(ProfileGetItemWide(u"Update"_qs, u"UpdateShowGUI"_qs, {}), u"0"_qs);
}

} // namespace

TEST(UpdateDialogLook, DarkModeAndTheDownloadFolderTooltip)
{
    QTemporaryDir dir;
    SetDefaultIniFile(dir.filePath(u"config4.ini"_qs));
    // The colours are checked before show, so these globals have to be set before the dialog is
    // constructed.
    g_bDarkMode = true;
    // Red sits in the lowest byte: 0x302D2D is blue 0x30, green 0x2D, red 0x2D, which is
    // QColor(0x2D, 0x2D, 0x30) below.
    g_BackColor = 0x302D2D;
    g_TextColor = 0xFFFFFF;
    {
        frmInternetUpdate dialog;
        EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(0x2D, 0x2D, 0x30));
        EXPECT_EQ(dialog.txtInfo->palette().color(QPalette::Text), QColor(Qt::white));
        EXPECT_EQ(dialog.cmdHelp->property("BackColor").toLongLong(), 0x302D2D);
        EXPECT_EQ(dialog.chkUseProxy->property("VisualStyles").toBool(), false);
        dialog.show();
        // setCurrentIndex counts from 0, so 1 is the options tab that setSelectedItem calls 2.
        dialog.tabMenu->setCurrentIndex(1);
        EXPECT_FALSE(test::saveGrab(&dialog, u"update_options_dark"_qs).isEmpty());
        // The tooltip shows the folder with its variables expanded, refreshed when the text changes.
        const QString temp = g_TempPath;
        // With this temp folder "%TEMP%/x" expands to "/srv/t/x". The old value is put back below
        // for later tests.
        g_TempPath = u"/srv/t"_qs;
        dialog.cboDownloadPath->setEditText(u"%TEMP%/x"_qs);
        dialog.cboDownloadPath_MouseMove();
        EXPECT_EQ(dialog.downloadFolderTip(), u"/srv/t/x"_qs);
        g_TempPath = temp;
        dialog.cboDownloadPath->setEditText(u"/plain"_qs);
        // The tip is rebuilt on mouse movement, so the new text needs another call.
        dialog.cboDownloadPath_MouseMove();
        EXPECT_EQ(dialog.downloadFolderTip(), u"/plain"_qs);
        dialog.close();
        EXPECT_TRUE(dialog.downloadFolderTip().isEmpty());
    }
    // Back to the light colours, since no fixture resets these globals for the tests that follow.
    g_bDarkMode = false;
    g_BackColor = 0xFFFFFF;
    g_TextColor = 0;
}
