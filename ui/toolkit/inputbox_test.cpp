/*
 * Exercises the text checks directly, then the modal input box and the frmTextInputW window
 * through their widgets. A modal call blocks until its dialog closes, so the tests queue the
 * answers first, and these run inside the dialog's own event loop. ScriptedMsgBox stands in for
 * message boxes and counts them, which shows whether a rejection was reported or silent. The
 * expected message words are German.
 */
#include "ui/toolkit/inputbox.h"

#include "platform/compat/msgboxhook.h"
#include "platform/globals.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/toolkit/answerwindow.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Answers the next task dialogs in turn: the text to type, or a null text to cancel.
void answerDialogs(QStringList answers, QStringList *shown = nullptr)
{
    // The callback keeps its own copy of the answers, mutable because takeFirst() shortens it. The
    // shown list is held by pointer and has to outlive the last answer.
    QTimer::singleShot(10, [answers, shown]() mutable {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        auto *input = dialog ? dialog->findChild<QLineEdit *>(u"TaskDialogInput"_s) : nullptr;
        // With no input dialog up yet, the same answers are tried again 10 ms later, so none is
        // used up by waiting.
        if (!input) {
            answerDialogs(answers, shown);
            return;
        }
        // Read before setText() below, so the list holds what the dialog offered: the default text
        // or a rejected one.
        if (shown)
            shown->append(input->text());
        // takeFirst() needs a non-empty list. The tests pass at least one answer, and the function
        // reschedules itself after a click only while some are left.
        const QString answer = answers.takeFirst();
        const QString button = answer.isNull() ? u"Cancel"_s : u"OK"_s;
        if (!answer.isNull())
            input->setText(answer);
        for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
            // Button captions may hold a mnemonic "&", which is removed from the copy that text()
            // returns.
            if (b->text().remove(u'&') == button) {
                b->click();
                break;
            }
        }
        // A rejected text opens a new dialog, so the next answer has to search for its dialog
        // afresh.
        if (!answers.isEmpty())
            answerDialogs(answers, shown);
    });
}

} // namespace

TEST(InputChecks, FileNames)
{
    struct Case
    {
        QString name;
        qint32 id; // 0 passes
        QString detail;
    };
    // Reserved names are matched exactly: CON is refused, con and CON.txt pass. In "a?b:c" the '?'
    // comes first, but ':' is third in kForbiddenFileNameChars and '?' fifth, so the message names
    // ':'.
    const Case cases[] = {
        { u"CON"_s, 5219, {} },
        { u"con"_s, 0, {} },
        { u"CON.txt"_s, 0, {} },
        { u"CON,PRN"_s, 5219, {} },
        { u"."_s, 5219, {} },
        { u".."_s, 5219, {} },
        { u"a?b:c"_s, 5220, u"':'"_s }, // list order, not the name's
        { u"tab\there"_s, 5221, u"Nr.9"_s },
        { u"x"_s + QChar(char16_t(31)), 0, {} },
        { QString(), 0, {} },
        { u"Grüße 日本.txt"_s, 0, {} },
    };
    for (const Case &c : cases) {
        const QString message = FileNameCheckMessage(c.name);
        if (c.id == 0) {
            EXPECT_TRUE(message.isEmpty()) << c.name.toStdString() << ": " << message.toStdString();
            continue;
        }
        EXPECT_FALSE(message.isEmpty()) << c.name.toStdString();
        // The check returns text without its number, so 5219 is recognised by a word of the
        // message, and the other two by the character or code they quote.
        if (c.id == 5219) {
            EXPECT_TRUE(message.contains(u"reserviert"_s)) << message.toStdString();
        }
        if (!c.detail.isEmpty()) {
            EXPECT_TRUE(message.contains(c.detail)) << message.toStdString();
        }
    }
}

TEST(InputChecks, EmailAndNumbers)
{
    const std::pair<QString, bool> mails[] = {
        { u"ann@example.org"_s, true },
        { u"@example.org"_s, true },
        { u"ann@x.y"_s, true },
        { u"ann@.org"_s, false },
        { u"ann.@org.de"_s, false },
        { u"ann@org"_s, false },
        { u"ann@org.de."_s, false },
        { u"a@b@c.de"_s, false },
        { u"ann @org.de"_s, false },
        { u"ann@org..de"_s, false },
        { u"ann.example.org"_s, false },
    };
    for (const auto &[mail, valid] : mails)
        EXPECT_EQ(IsValidEmail(mail), valid) << mail.toStdString();

    // The locale is passed explicitly, so the machine's default plays no part. German groups with
    // "." and has "," as decimal separator, which makes "1.234,5" the number 1234.5.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_TRUE(IsNumberText(u"1.234,5"_s, german));
    EXPECT_TRUE(IsNumberText(u"-12"_s, german));
    EXPECT_TRUE(IsNumberText(u"12"_s, german));
    EXPECT_FALSE(IsNumberText(u"zwölf"_s, german));
    EXPECT_FALSE(IsNumberText(QString(), german));
}

TEST(InputBox, CancelGivesEmptyAndRejectedTextsComeBack)
{
    // One recorder serves the whole test, so the counts below add up: 1 after the file name, 2
    // after the number, and still 2 after the e-mail address.
    ScriptedMsgBox boxes;
    answerDialogs({ QString() });
    EXPECT_EQ(InputBoxWide(nullptr, u"Name:"_s, u"Profile"_s, u"default"_s), QString());

    // A reserved name comes back in the next dialog, with the message in full Unicode.
    QStringList shown;
    // Trim and FileName are both on: "  CON  " is cut to "CON", refused with one message and
    // offered again without its blanks.
    answerDialogs({ u"  CON  "_s, u"Grüße"_s }, &shown);
    EXPECT_EQ(InputBoxWide(nullptr, u"Name:"_s, QString(), u"x"_s, true, true), u"Grüße"_s);
    EXPECT_EQ(shown, QStringList({ u"x"_s, u"CON"_s }));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.requests().first().Buttons, 48);

    answerDialogs({ u"zwölf"_s, u"12"_s });
    EXPECT_EQ(InputBoxWide(nullptr, u"Anzahl:"_s, QString(), QString(), false, false, false, true), u"12"_s);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.requests().last().Prompt.contains(u"Zahl"_s));

    // A bad address comes back silently.
    answerDialogs({ u"ann@org"_s, u"ann@org.de"_s });
    EXPECT_EQ(InputBoxWide(nullptr, u"Mail:"_s, QString(), QString(), false, false, true), u"ann@org.de"_s);
    EXPECT_EQ(boxes.count(), 2);

    // Trimming leaves nothing, and the empty text is accepted without another dialog. It compares
    // equal to the result of a cancel.
    answerDialogs({ u"   "_s });
    EXPECT_EQ(InputBoxWide(nullptr, u"Name:"_s, QString(), QString(), true), QString());
}

TEST(TextInputWindow, KeysAndSize)
{
    ScriptedMsgBox boxes;
    frmTextInputW form;
    // The options are set before show(), so they are in place when the window handles its first
    // show event.
    form.IsFileName = true;
    form.ForbiddenChars = kForbiddenFileNameChars;
    form.m_ToolTipText = u"Neuer Name:"_s;
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.minimumHeight(), form.maximumHeight());
    EXPECT_EQ(form.minimumWidth(), form.MinWidth);
    EXPECT_GT(form.maximumWidth(), form.MinWidth);

    // The keys go to the inner line edit one by one, as in real typing, so each character passes
    // the window's key handling.
    QTest::keyClicks(form.txtInput->lineEdit(), u"a:b*c"_s);
    EXPECT_EQ(form.txtInput->Text(), u"abc"_s); // forbidden characters are dropped
    test::saveGrab(&form, u"toolkit_textinput"_s);

    // Escape with Shift held does not cancel; the plain key further down does.
    QTest::keyClick(form.txtInput->lineEdit(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(form.isVisible());
    // CON holds no forbidden character, so the refusal has to come from the name check made on
    // Return.
    form.txtInput->setText(u"CON"_s);
    QTest::keyClick(form.txtInput->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(form.isVisible()); // refused, the window stays
    EXPECT_EQ(boxes.count(), 1);
    form.txtInput->setText(u"report"_s);
    QTest::keyClick(form.txtInput->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.txtInput->Text(), u"report"_s);

    // The same form is shown again with "report" still in it. Escape must clear the text as well
    // as hide the window, so that a cancel reads as empty.
    form.show();
    QTest::keyClick(form.txtInput->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.txtInput->Text(), QString());
}

TEST(TextInputWindow, ArabicReadsRightToLeft)
{
    // The language is switched just for the constructor and put back before the check, so the
    // direction must be fixed at construction and later tests keep their language.
    const qint32 saved = g_LanguageId;
    g_LanguageId = 1;
    frmTextInputW form;
    g_LanguageId = saved;
    EXPECT_EQ(form.txtInput->layoutDirection(), Qt::RightToLeft);
}

TEST(TextInputWindow, InputBoxWReturnsTheText)
{
    // Registered before InputBoxW blocks. The typed "neu" differs from the default "alt", so the
    // result shows that the edited text is returned.
    test::answerWhenOpen<frmTextInputW>([](frmTextInputW *form) {
        EXPECT_EQ(form->windowTitle(), u"Umbenennen"_s);
        form->txtInput->setText(u"neu"_s);
        form->cmdOK->click();
    });
    EXPECT_EQ(InputBoxW(u"Name:"_s, u"Umbenennen"_s, u"alt"_s, false, QString(), QString(), false), u"neu"_s);
}
