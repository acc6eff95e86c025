#include "app/ui/frmfehler.h"

#include "app/ui/translate.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "tests/support/temptree.h"
#include "tests/support/testenv.h"
#include "platform/encoding/textencoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Thrown instead of ending the process, so that the test can go on and look at the state left
// behind.
struct ProgramEnded
{
};

// Notes each call and gives a fixed answer. It is declared before any dialog in a test and so
// outlives the dialogs that borrow it.
class RecordingServices : public ErrorDialogServices
{
public:
    bool printText(QWidget *, const QString &text) override
    {
        printed.append(text);
        return true;
    }
    QString chooseFolder(QWidget *, const QString &start) override
    {
        // "folder" is empty until a test sets it, and an empty answer counts as a cancelled
        // choice.
        startFolders.append(start);
        return folder;
    }
    void information(QWidget *, const QString &text, const QString &title) override
    {
        messages.append(title + u"|"_s + text);
    }
    bool openUrl(const QUrl &url) override
    {
        urls.append(url);
        return false; // no mail program
    }
    bool setClipboardText(const QString &text) override
    {
        clipboard = text;
        return true;
    }
    // The base method is declared as one that does not return, so this one must not return
    // normally either; throwing meets that.
    void endProgram() override { throw ProgramEnded {}; }

    QString folder;
    QStringList printed, startFolders, messages;
    QList<QUrl> urls;
    QString clipboard;
};

// Sets the globals the window reads: title and version for the mail subject, and the data folder
// as the starting point for saving. TearDown empties the shared text table, so entries of one test
// do not reach the next.
class ErrorDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_AppTitle = u"Velmor"_s;
        g_AppVersion = u"4.5"_s;
        g_DataPath = m_tree.path();
        g_LanguageId = 9;
        InstallTextLookup();
    }
    void TearDown() override
    {
        SetTextLookup({});
        g_TextTable.Clear();
        ResetToolTipSlots();
        g_AppTitle.clear();
        g_AppVersion.clear();
        g_DataPath.clear();
        g_LanguageId = 0;
    }

    test::TempTree m_tree;
    RecordingServices m_services;
    // Contains CR LF line ends, so a report that comes back with other line ends fails the
    // comparison. It has no final line break, which must not be added either.
    const QString m_report = u"Now: 19.12.2026 14:33:51\r\nMemLoad: 42%\r\nFormNames: frmFehler,"_s;
};

} // namespace

// Covers reserved characters, the three kinds of line break, umlauts and characters of three UTF-8
// bytes. "ö" is C3 B6 in UTF-8 and therefore "%C3%B6"; the four marks "-._~" stay as they are.
TEST(MailText, PercentEncodesUtf8AndLineBreaks)
{
    const struct
    {
        const char16_t *in, *out;
    } cases[] = {
        { u"MemLoad: 42%", u"MemLoad%3A%2042%25" },
        { u"a\r\nb\rc\nd", u"a%0Ab%0Ac%0Ad" },
        { u"Größe äöü ÄÖÜ ß", u"Gr%C3%B6%C3%9Fe%20%C3%A4%C3%B6%C3%BC%20%C3%84%C3%96%C3%9C%20%C3%9F" },
        { u"!#*/?&\"=+", u"%21%23%2A%2F%3F%26%22%3D%2B" },
        { u"a-b_c.d~e", u"a-b_c.d~e" },
        { u"€ 日本", u"%E2%82%AC%20%E6%97%A5%E6%9C%AC" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(URLEncodeMailText(QString::fromUtf16(c.in)), QString::fromUtf16(c.out));

    g_AppTitle = u"Velmor"_s;
    g_AppVersion = u"4.5"_s;
    const QUrl link = ErrorReportMailLink(u"bugs@example.org"_s, u"Paste ä"_s);
    // The "@" of the address stays readable, while the asterisks around the hint become "%2A". The
    // two CR LF at the end of the body give "%0A%0A".
    EXPECT_EQ(link.toEncoded(),
        QByteArray("mailto:bugs@example.org?subject=Bugreport_Velmor_4.5&body=%2A%2A%2A%20Paste%20%C3%A4%20%"
                   "2A%2A%2A%0A%0A"));
    g_AppTitle.clear();
    g_AppVersion.clear();
}

// Entries are added before the dialog is built, because the texts are looked up once during
// construction. The "Weiter" button has no entry and must keep its built-in caption.
TEST_F(ErrorDialog, LoadTranslatesButtonsAndShowsHelpLines)
{
    g_TextTable.Add(u"Print"_s, u"T442"_s);
    g_TextTable.Add(u"Quit"_s, u"T444"_s);
    g_TextTable.Add(u"Send the report to '%1'."_s, u"T447"_s);
    g_TextTable.Add(u"Prints the report."_s, u"T448"_s);
    g_TextTable.Add(u"Ends the program."_s, u"T451"_s);
    frmFehler dialog(&m_services);
    dialog.setReport(m_report);
    EXPECT_EQ(dialog.windowTitle(), u"Error Report"_s);
    EXPECT_EQ(dialog.cmdDrucken->text(), u"Print"_s);
    EXPECT_EQ(dialog.cmdBeenden->text(), u"Quit"_s);
    EXPECT_EQ(dialog.cmdWeiter->text(), u"Weiter"_s);
    // The "%1" in the translated text is replaced by the address, here the built-in one.
    EXPECT_EQ(dialog.lblEinleitung->text(), u"Send the report to 'bugreport@velmor.example'."_s);
    ASSERT_EQ(dialog.ErrorDialogHelpTexts().size(), 5);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(frmFehler::current(), &dialog);

    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    // sendEvent delivers at once and passes through the dialog's event filter, so the help text
    // can be checked on the next line without an event loop.
    QCoreApplication::sendEvent(dialog.cmdDrucken, &enter);
    EXPECT_EQ(dialog.txtHelp->Text(), u"Prints the report."_s);
    QCoreApplication::sendEvent(dialog.cmdDrucken, &leave);
    QCoreApplication::sendEvent(dialog.cmdBeenden, &enter);
    // The end button takes the fourth help text, which shows that texts and buttons are matched by
    // the right order.
    EXPECT_EQ(dialog.txtHelp->Text(), u"Ends the program."_s);
    QCoreApplication::sendEvent(dialog.cmdBeenden, &leave);
    EXPECT_EQ(dialog.txtHelp->Text(), u"Ends the program."_s) << "the text stays after leaving";

    dialog.show();
    test::saveGrab(&dialog, u"frmFehler"_s);
}

TEST_F(ErrorDialog, SaveWritesUniqueUtf16FilesAndCancelSavesNothing)
{
    frmFehler dialog(&m_services);
    dialog.setReport(m_report);
    // The folder is still empty here, so this save must stop after the folder question.
    dialog.cmdSpeichern_Click();
    EXPECT_TRUE(m_services.messages.isEmpty()) << "cancelled: no file, no message";
    EXPECT_EQ(m_services.startFolders, QStringList { m_tree.path() });

    m_services.folder = m_tree.path();
    // Two saves into the same folder must give two files; the second may not replace the first.
    dialog.cmdSpeichern_Click();
    dialog.cmdSpeichern_Click();
    const QStringList files = QDir(m_tree.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 2) << files.join(u' ').toStdString();
    for (const QString &name : files) {
        EXPECT_TRUE(name.startsWith(u"ERR"_s) && name.endsWith(u".txt"_s)) << name.toStdString();
        QFile f(m_tree.path() + u"/"_s + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // A saved report starts with the UTF-16LE byte-order mark. The mark is two bytes long, and
        // sliced(2) skips it before the text is compared.
        EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
        EXPECT_EQ(Utf16LEBytesToString(QByteArrayView(bytes).sliced(2)), m_report);
    }
    QStringList expected;
    for (const QString &name : files)
        expected.append(u"Velmor|"_s + m_tree.path() + u"/"_s + name);
    QStringList shown = m_services.messages;
    // The messages are in the order of saving, the files in the order of their names, so the
    // messages are sorted before comparing.
    shown.sort();
    EXPECT_EQ(shown, expected) << "each save names its file";
}

// openUrl answers false in this test, yet the hint must still be shown. Only the start of the link
// and of the message is compared, because the full hint is a long text.
TEST_F(ErrorDialog, EmailCopiesTheReportOpensTheLinkAndAlwaysShowsTheHint)
{
    frmFehler dialog(&m_services);
    dialog.setReport(m_report);
    dialog.cmdEmail_Click();
    EXPECT_EQ(m_services.clipboard, m_report);
    ASSERT_EQ(m_services.urls.size(), 1);
    EXPECT_EQ(m_services.urls.first().scheme(), u"mailto"_s);
    EXPECT_TRUE(m_services.urls.first().toEncoded().startsWith(
        "mailto:bugreport@velmor.example?subject=Bugreport_Velmor_4.5&body=%2A%2A%2A%20Bitte"));
    ASSERT_EQ(m_services.messages.size(), 1) << "shown although no mail program opened";
    EXPECT_TRUE(m_services.messages.first().startsWith(u"WICHTIGER HINWEIS|Bitte die Fehlerinformationen"_s));
}

TEST_F(ErrorDialog, ContinuePrintAndEnd)
{
    {
        frmFehler dialog(&m_services);
        dialog.setReport(m_report);
        dialog.cmdDrucken_Click();
        EXPECT_EQ(m_services.printed, QStringList { m_report });
        // Printing must leave the clipboard alone; continuing is what copies the report.
        EXPECT_TRUE(m_services.clipboard.isEmpty());
        dialog.cmdWeiter_Click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(m_services.clipboard, m_report);
    }
    // The first dialog was destroyed at the end of the block, and its destructor must have cleared
    // the current dialog.
    EXPECT_EQ(frmFehler::current(), nullptr);

    m_services.clipboard.clear();
    frmFehler dialog(&m_services);
    dialog.setReport(m_report);
    // The exception leaves at the point where the program would end. That the report is on the
    // clipboard afterwards proves that it was copied before.
    EXPECT_THROW(dialog.cmdBeenden_Click(), ProgramEnded);
    EXPECT_EQ(m_services.clipboard, m_report) << "the report stays on the clipboard";
}

// The empty line between the two reports comes from the first report's own line end plus the one
// added. The CR LF pairs must also come back undoubled after the way through the text box.
TEST_F(ErrorDialog, ALaterReportIsAddedBelow)
{
    frmFehler dialog(&m_services);
    dialog.setReport(u"first\r\n"_s);
    dialog.appendReport(u"second\r\n"_s);
    EXPECT_EQ(dialog.report(), u"first\r\n\r\nsecond\r\n"_s);
}
