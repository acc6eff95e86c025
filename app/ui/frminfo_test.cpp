/*
 * Checks the about box by building real dialogs and reading their controls. The fixture sets the
 * version, language and translator globals before each test and resets them afterwards, since a
 * dialog takes its contents from them while it is being constructed. Clicks are sent as mouse
 * events through the dialog's event filter, and RecordingBrowser notes the resulting addresses
 * instead of opening them. The last test uses the dialog's default services, with a recording
 * shell and a temporary settings file behind them.
 */
#include "app/ui/frminfo.h"

#include "app/ui/translate.h"
#include "platform/gui/olecolor.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/desktop/shellhandler.h"
#include "platform/encoding/unicodefile.h"
#include "tests/support/temptree.h"
#include "tests/support/ui/toolkit/recordingshell.h"
#include "tests/support/testenv.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Link and donation calls append to one shared list, so a test can compare their order as well as
// their addresses.
class RecordingBrowser : public AboutBoxServices
{
public:
    bool openUrl(const QUrl &url) override
    {
        urls.append(url.toString());
        return true;
    }
    void showDonatePage(qint32 languageId, const QString &germanPage, const QString &englishPage) override
    {
        // Makes the same choice as the program: 7 takes the German page, any other id the English
        // one.
        urls.append(languageId == 7 ? germanPage : englishPage);
    }
    QStringList urls;
};

class AboutBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_AppMajor = 4;
        g_AppMinor = 5;
        g_AppRevision = 33;
        // Any id but 7 selects the English addresses and picture 0.
        g_LanguageId = 9;
        g_TranslatorName = u"Ann Example"_s;
        InstallTextLookup();
    }
    void TearDown() override
    {
        // These globals outlive the test, so values left behind would leak into the next one.
        g_AppMajor = g_AppMinor = g_AppRevision = 0;
        g_IsBeta = g_RCNumber = 0;
        g_IsPortable = false;
        g_LanguageId = 0;
        g_TranslatorName.clear();
        g_ColorSchemeActive = false;
        g_TextTable.Clear();
        ResetToolTipSlots();
        SetTextLookup({});
    }
    // Sends a release without a press, which is enough because the event filter reacts to the
    // release. No button is listed as held, as the left one has just gone up. sendEvent() delivers
    // at once, so the result can be checked on the next line and the event may live on the stack.
    static void click(QWidget *w)
    {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &release);
    }

    RecordingBrowser m_browser;
};

} // namespace

TEST_F(AboutBox, VersionLineWithMarksAndEdition)
{
    const struct
    {
        qint32 revision, beta, rc;
        bool portable;
        const char16_t *expected;
    } cases[] = {
        { 33, 0, 0, false, u"Version 4.5.33" },
        { 0, 0, 0, false, u"Version 4.5" },
        { 0, 1, 2, false, u"Version 4.5 [BETA]" },
        { 3, 0, 2, false, u"Version 4.5.3 RC2" },
        { 0, 1, 0, true, u"Version 4.5 [BETA] (Portable Edition)" },
    };
    // The row with beta 1 and candidate 2 shows that the beta mark wins. Each row needs a new box,
    // because the version line is put together during construction.
    for (const auto &c : cases) {
        g_AppRevision = c.revision;
        g_IsBeta = c.beta;
        g_RCNumber = c.rc;
        g_IsPortable = c.portable;
        frmInfo box(&m_browser);
        EXPECT_EQ(box.Label1[1]->text(), QString::fromUtf16(c.expected));
    }
}

TEST_F(AboutBox, LanguageChoosesDonationPictureCaptionsAndLinks)
{
    // The keys match the numbers in the control tags: T3594 is for the label tagged "3594T-",
    // T5591 for "5591T-".
    g_TextTable.Add(u"Homepage:"_s, u"T3594"_s);
    g_TextTable.Add(u"Translator:"_s, u"T5591"_s);
    g_TextTable.Add(u"Donate, please"_s, u"T4121"_s);
    frmInfo box(&m_browser);
    EXPECT_FALSE(box.picDonate[0]->isHidden());
    EXPECT_TRUE(box.picDonate[1]->isHidden());
    EXPECT_EQ(box.Label1[8]->text(), u"Homepage:"_s);
    EXPECT_EQ(box.Label1[4]->text(), u"Translator:"_s);
    EXPECT_EQ(box.Label1[6]->text(), u"Ann Example"_s);
    EXPECT_EQ(box.Label1[2]->text(), u"www.velmor.example"_s);
    EXPECT_EQ(box.windowTitle(), u"Info"_s);

    click(box.Label1[2]);
    click(box.Label1[11]);
    // A plain caption: four clicks follow each other here, but only three addresses may be
    // recorded.
    click(box.Label1[8]);
    click(box.picDonate[0]);
    EXPECT_EQ(m_browser.urls,
        (QStringList { u"http://www.velmor.example"_s, u"https://forum.velmor.example/en"_s,
            u"https://www.velmor.example/donate"_s }));
    box.show();
    test::saveGrab(&box, u"frmInfo"_s);

    // The English texts are still in the table, yet the box must show "Übersetzer:", as German
    // keeps the captions written in the code.
    g_LanguageId = 7;
    frmInfo german(&m_browser);
    EXPECT_TRUE(german.picDonate[0]->isHidden());
    EXPECT_FALSE(german.picDonate[1]->isHidden());
    EXPECT_EQ(german.Label1[8]->text(), u"Homepage:"_s);
    EXPECT_EQ(german.Label1[4]->text(), u"Übersetzer:"_s);
    click(german.Label1[11]);
    EXPECT_EQ(m_browser.urls.last(), u"https://forum.velmor.example/de"_s);
}

TEST_F(AboutBox, ColourSchemeReachesLabelsButNotTheButton)
{
    g_ColorSchemeActive = true;
    g_ColorSchemeBack = 0x303030;
    g_ColorSchemeText = 0xE0E0E0;
    frmInfo box(&m_browser);
    const QColor back = OleColorToQColor(0x303030);
    const QColor text = OleColorToQColor(0xE0E0E0);
    EXPECT_EQ(box.palette().color(QPalette::Window), back);
    // Labels 2 and 11 are links, so this also pins that the scheme replaces their highlight
    // colour.
    for (int i : { 0, 1, 2, 11 }) {
        EXPECT_EQ(box.Label1[static_cast<size_t>(i)]->palette().color(QPalette::WindowText), text) << i;
        EXPECT_EQ(box.Label1[static_cast<size_t>(i)]->palette().color(QPalette::Window), back) << i;
    }
    EXPECT_NE(box.cmdOK->palette().color(QPalette::Button), back);
    box.show();
    test::saveGrab(&box, u"frmInfo-dark"_s);
}

TEST_F(AboutBox, EscapeClosesShiftEscapeDoesNot)
{
    frmInfo box(&m_browser);
    box.show();
    // The refused key goes first, since the box must still be open for the second one. Both events
    // are sent straight to the box and need no keyboard focus.
    QKeyEvent shiftEsc(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&box, &shiftEsc);
    EXPECT_TRUE(box.isVisible());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &esc);
    EXPECT_FALSE(box.isVisible());
}

// The main window's donation command and the about box's picture open the
// same page: the configured one, else the neutral default.
TEST_F(AboutBox, TheDonationPageIsTheConfiguredOne)
{
    test::TempTree tree;
    const QString previousIni = g_IniFile;
    // Points the settings at a temporary file, so the writes below do not touch another one.
    g_IniFile = tree.path() + u"/config4.ini"_s;
    CreateEmptyFileWithUnicodeHeader(g_IniFile);
    RecordingShell shell;
    ShellHandler *previous = SetShellHandler(&shell);

    // No settings exist yet, so these two calls give the default pages; the two after the writes
    // must give the new ones, which proves the file is read on each call.
    ShowConfiguredDonatePage(9);
    ShowConfiguredDonatePage(7);
    ProfileWriteItemWide(u"Links"_s, u"DonatePage"_s, u"https://donate.example.org/en"_s, g_IniFile);
    ProfileWriteItemWide(u"Links"_s, u"DonatePageGerman"_s, u"https://donate.example.org/de"_s, g_IniFile);
    ShowConfiguredDonatePage(9);
    ShowConfiguredDonatePage(7);
    // With no services passed, the click travels through the default object to the recording
    // shell. The fixture's language 9 makes it the English page, the fifth entry.
    frmInfo box; // the box's own desktop services
    click(box.picDonate[0]);
    EXPECT_EQ(shell.openedTexts(),
        (QStringList { u"https://www.velmor.example/donate"_s, u"https://www.velmor.example/de/donate"_s,
            u"https://donate.example.org/en"_s, u"https://donate.example.org/de"_s,
            u"https://donate.example.org/en"_s }));

    // The handler points to a local object, so the previous one goes back before shell is
    // destroyed.
    SetShellHandler(previous);
    g_IniFile = previousIni;
}
