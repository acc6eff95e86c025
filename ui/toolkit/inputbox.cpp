/*
 * Asks the user for one line of text and checks it, in two forms. InputBoxWide shows a task dialog
 * again and again until the text passes or the user cancels; InputBoxW runs frmTextInputW, which
 * filters keys while typing and checks a file name on OK. Both return an empty text on cancel, so
 * a caller can't tell that from an empty answer. The file name check is shared by both.
 */
#include "ui/toolkit/inputbox.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/eventpump.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbtrim.h"
#include "platform/globals.h"
#include "platform/desktop/programargs.h"
#include "ui/toolkit/help.h"
#include "ui/toolkit/keystate.h"
#include "ui/toolkit/taskdialog.h"
#include "ui/toolkit/tooltip.h"
#include "ui/toolkit/widehelpers.h"
#include "ui/toolkit/windowcolors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QLineEdit>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// The commas at both ends and between the names let a whole name be found by a plain search:
// "COM1" is looked up as ",COM1,", while "COM" as ",COM," matches nothing.
const QString kReservedNames = u",CON,PRN,AUX,NUL,COM1,COM2,COM3,COM4,COM5,COM6,COM7,COM8,COM9,"
                               "LPT1,LPT2,LPT3,LPT4,LPT5,LPT6,LPT7,LPT8,LPT9,"_s;

// The file-name messages go through MsgBoxW so that a name outside any 8-bit
// code page shows as typed.
bool checkFileName(const QString &text)
{
    const QString message = FileNameCheckMessage(text);
    if (message.isEmpty())
        return true;
    // The box is shown here, so callers only have to let the user try again.
    MsgBoxW(message, MB_ICONEXCLAMATION, g_AppTitle);
    return false;
}

} // namespace

QString FileNameCheckMessage(const QString &text)
{
    // "." and ".." name the folder itself and its parent, never a new file.
    if (kReservedNames.contains(QLatin1Char(',') + text + QLatin1Char(',')) || text == u"."_s
        || text == u".."_s)
        return TL(5219, u"Der Name '%1' ist vom Windows-System reserviert und kann nicht verwendet werden!"_s,
            text);
    for (const QChar c : kForbiddenFileNameChars) {
        if (text.contains(c))
            return TL(5220, u"Der Name '%2' enthält das ungültige Zeichen '%1'!"_s, QString(c), text);
    }
    for (int code = 0; code <= 30; ++code) {
        if (text.contains(QChar(char16_t(code))))
            return TL(5221, u"Der Name '%1' enthält das ungültige Steuerzeichen Nr.%2!"_s, text,
                QString::number(code));
    }
    return {};
}

bool IsValidEmail(const QString &text)
{
    qsizetype a = 0, z = 0, s = 0, p = 0, q = 0, d = 0, dd = 0;
    ErrorTrap trap(u"IsValidEmail"_s, u"mTaskDialogHelper"_s,
        { debugRef(a), debugRef(z), debugRef(s), debugRef(p), debugRef(q), debugRef(d), debugRef(dd) });
    // An error gives false: an address that could not be checked is not valid.
    return trap.run(
        [&] {
            a = text.indexOf(u'@') + 1;
            z = text.lastIndexOf(u'@') + 1;
            s = text.indexOf(u' ') + 1;
            p = text.indexOf(u"@."_s) + 1;
            q = text.indexOf(u".@"_s) + 1;
            if (a > 0) {
                // The search starts at the second character after the "@", so a dot counts only
                // with something before it; a dot right after the "@" is caught by p.
                d = text.indexOf(u'.', a + 1) + 1;
                dd = text.indexOf(u".."_s, a + 1) + 1;
            }
            // Different first and last positions mean more than one "@": "a@@b.de" has a = 2 and z
            // = 3.
            return !(text.endsWith(u'.') || z != a || p > 0 || q > 0 || a == 0 || dd > 0 || d == 0 || s > 0);
        },
        false);
}

bool IsNumberText(const QString &text, const QLocale &locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    locale.toDouble(t, &ok);
    // The plain C notation is the second try, so a number with a decimal point passes in a locale
    // that writes a comma.
    if (!ok)
        QLocale::c().toDouble(t, &ok);
    return ok;
}

QString TaskDialog_InputBoxWide(QWidget *Owner, const QString &Prompt, const QString &Title,
    const QString &Default, bool Trim, bool FileName, bool Email, bool NumbersOnly)
{
    QString text;
    bool accepted = false;
    ErrorTrap trap(u"TaskDialog_InputBoxWide"_s, u"mTaskDialogHelper"_s,
        { debugRef(Prompt), debugRef(Title), debugRef(Default), debugRef(Trim), debugRef(FileName),
            debugRef(Email), debugRef(NumbersOnly), debugRef(accepted) });
    QString shown = Default;
    trap.run([&] {
        // Each round builds a new dialog, and only Cancel or an accepted text ends the loop.
        for (;;) {
            cTaskDialog td;
            td.Init();
            td.Flags = TDX_INPUT;
            td.setContent(Prompt);
            td.CommonButtons = TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON;
            td.setIconMain(0);
            if (!Title.isEmpty())
                td.Title = Title;
            td.ParenthWnd = Owner;
            td.setInputText(shown);
            td.ShowDialog();
            // Any result but 1 counts as Cancel. The text must be cleared, as it may still hold
            // the rejected input of an earlier round.
            if (td.ResultMain() != 1) {
                text.clear();
                return;
            }
            text = td.ResultInput();
            // Trimming comes before the checks, so they judge exactly the text that is returned.
            if (Trim)
                text = VbTrim(text);
            // Only one check runs: a file name goes before an e-mail address, and that before a
            // number.
            if (FileName)
                accepted = checkFileName(text);
            else if (Email)
                accepted = IsValidEmail(text);
            else if (NumbersOnly) {
                accepted = IsNumberText(text);
                if (!accepted)
                    MsgBoxW(TL(5464, u"Die eingegebene Zahl ist ungültig!"_s), 48);
            } else
                accepted = true;
            if (accepted)
                return;
            // The rejected text is offered again, so the user can correct it instead of starting
            // over from the default.
            shown = text;
        }
    });
    return text;
}

QString InputBoxWide(QWidget *Owner, const QString &Prompt, const QString &Title, const QString &Default,
    bool Trim, bool FileName, bool Email, bool NumbersOnly)
{
    // The task-dialog form is always there: the text-input window is the
    // fallback of systems without one.
    return TaskDialog_InputBoxWide(Owner, Prompt, Title, Default, Trim, FileName, Email, NumbersOnly);
}

// ---------------------------------------------------------------- frmTextInputW

frmTextInputW::frmTextInputW(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmTextInputW"_s);
    setWindowTitle(u"Form1"_s);
    // InputBoxW keeps the form on the stack and reads its text after it has closed, so closing
    // must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    txtInput = new TextBoxW(this);
    txtInput->setObjectName(u"txtInput"_s);
    QPalette tp = txtInput->lineEdit()->palette();
    tp.setColor(QPalette::Base, Qt::white);
    tp.setColor(QPalette::Text, Qt::black);
    txtInput->lineEdit()->setPalette(tp);
    // The text box gets keys before the dialog does; the filter lets the form handle Enter,
    // Escape, F1 and forbidden characters first.
    txtInput->lineEdit()->installEventFilter(this);
    cmdOK = new BackstageButton(this);
    cmdOK->setText(TL(1489, u"OK"_s));
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdCancel = new BackstageButton(this);
    cmdCancel->setText(TL(400, u"Abbrechen"_s));
    cmdCancel->setObjectName(u"cmdCancel"_s);
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtInput);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmTextInputW::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTextInputW::cmdCancel_Click);

    // The width at load (at least 4515 twips) is the narrowest it may get.
    resize(qMax(sizeHint().width(), 4515 / 15), sizeHint().height());
    // Minimum and maximum height are both set to this value, so the user can change only the
    // width. 4515 / 15 makes the narrowest width at least 301 pixels.
    FixHeight = height();
    MinWidth = width();
    setMinimumSize(MinWidth, FixHeight);
    const QScreen *screen = QGuiApplication::primaryScreen();
    setMaximumSize(screen ? screen->availableGeometry().width() : QWIDGETSIZE_MAX, FixHeight);
    if (g_LanguageId == 1) {
        txtInput->lineEdit()->setAlignment(Qt::AlignRight);
        txtInput->setLayoutDirection(Qt::RightToLeft);
    }
    // Runs last because it recolours the text box created above; in a light scheme the white
    // colours set before remain.
    Set_DarkMode();
}

frmTextInputW::~frmTextInputW() = default;

void frmTextInputW::Set_DarkMode()
{
    const WindowColors colors = CurrentWindowColors();
    if (!colors.dark)
        return;
    // The lowest byte is red: 0x563412 becomes red 0x12, green 0x34 and blue 0x56.
    const auto ole
        = [](quint32 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); };
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ole(colors.back));
    setPalette(pal);
    QPalette tp = txtInput->lineEdit()->palette();
    tp.setColor(QPalette::Base, ole(colors.back));
    tp.setColor(QPalette::Text, ole(colors.text));
    txtInput->lineEdit()->setPalette(tp);
}

void frmTextInputW::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The rest is done on the first show only. It can't be done in the constructor, because
    // InputBoxW sets the tooltip text and the number option after that.
    if (m_activated)
        return;
    m_activated = true;
    if (!m_ToolTipText.isEmpty()) {
        if (!m_tooltip)
            m_tooltip = std::make_unique<CTooltip>();
        SetControlToolTip(txtInput->lineEdit(), *m_tooltip, m_ToolTipText, QString(), false);
    }
    if (AllowNumbersOnly)
        txtInput->setNumbersOnly(true);
    txtInput->lineEdit()->setFocus();
}

void frmTextInputW::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        if (!m_HelpFileTopic.isEmpty())
            ZeigeHelpTopic(m_HelpFileTopic);
        return;
    }
    if (event->key() == Qt::Key_Escape)
        return; // only the text box's Escape cancels, and only without shift keys
    QDialog::keyPressEvent(event);
}

bool frmTextInputW::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtInput->lineEdit() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter is taken here and goes straight to the OK handler, as neither button is an
        // auto-default one.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cmdOK_Click();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            if (!(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
                cmdCancel_Click();
            // Escape with a shift key is swallowed too, so it neither cancels nor reaches the
            // dialog.
            return true;
        }
        if (key->key() == Qt::Key_F1) {
            keyPressEvent(key);
            return true;
        }
        const QString typed = key->text();
        if (!typed.isEmpty() && !ForbiddenChars.isEmpty()) {
            // One forbidden character drops the whole key press. Pasted text does not come through
            // here as typed characters; for file names the check on OK covers it.
            for (const QChar c : typed) {
                if (ForbiddenChars.contains(c))
                    return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmTextInputW::cmdOK_Click()
{
    // A refused name leaves the form open with its text, ready to be corrected.
    if (IsFileName && !checkFileName(txtInput->Text())) {
        txtInput->lineEdit()->setFocus();
        return;
    }
    // Hiding comes first: closeEvent empties the text only while the form is visible, so the
    // accepted answer is kept.
    hide();
    done(QDialog::Accepted);
}

void frmTextInputW::cmdCancel_Click()
{
    // InputBoxW reads the text box and not the result of exec(), so emptying it is what reports
    // the cancel.
    txtInput->setText(QString());
    hide();
    done(QDialog::Rejected);
}

void frmTextInputW::closeEvent(QCloseEvent *event)
{
    // The close box answers like Cancel.
    if (isVisible() && result() != QDialog::Accepted)
        txtInput->setText(QString());
    QDialog::closeEvent(event);
}

QString InputBoxW(const QString &Prompt, const QString &Caption, const QString &Default, bool NumbersOnly,
    const QString &HelpTopic, const QString &ForbiddenChars, bool IsFileName)
{
    QString result;
    ErrorTrap trap(u"InputBoxW"_s, u"UnicodeInputBox"_s,
        { debugRef(Prompt), debugRef(Caption), debugRef(Default), debugRef(NumbersOnly) });
    trap.run([&] {
        // The Enter that led here must not confirm the new window.
        for (int i = 0; i < 7 && IsKeyPressed(13); ++i) {
            QThread::msleep(500);
            EventPump::doEventsNow();
        }
        frmTextInputW form(QApplication::activeWindow());
        SetFormCaptionW(&form, Caption.isEmpty() ? GetAppExeNameUnicode() : Caption);
        form.m_HelpFileTopic = HelpTopic;
        // For a file name the fixed list replaces the caller's own characters.
        form.ForbiddenChars = IsFileName ? kForbiddenFileNameChars : ForbiddenChars;
        form.IsFileName = IsFileName;
        form.txtInput->setText(Default);
        // This form has no label for the prompt; it appears as the tooltip of the text box.
        form.m_ToolTipText = Prompt;
        form.AllowNumbersOnly = NumbersOnly;
        form.exec();
        result = form.txtInput->Text();
    });
    return result;
}

} // namespace velmor
