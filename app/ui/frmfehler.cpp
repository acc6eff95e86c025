/*
 * Builds the error report window and carries out its five actions: print, save to a file, send by
 * mail, go on, or end the program. What touches the desktop goes through ErrorDialogServices,
 * whose default methods stand here too, so the window itself decides only the order of steps and
 * what happens on failure. The constructor creates the controls first and then runs load(), which
 * translates and fills them. The report lives in txtInfo alone; the actions read it back through
 * report(), which restores its CR LF line ends. Because the window appears when something has
 * already gone wrong, its handlers swallow or report their own failures instead of passing them
 * on.
 */
#include "app/ui/frmfehler.h"

#include "app/ui/translate.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/msgboxhook.h"
#include "ui/toolkit/commondialog.h"
#include "platform/compat/tl.h"
#include "platform/compat/twips.h"
#include "platform/files/filename.h"
#include "platform/files/fileprimitives.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/desktop/shellhandler.h"
#include "platform/desktop/shellops.h"
#include "ui/runtime/controls/backstagebutton.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/textboxw.h"
#include "platform/encoding/unicodefile.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextDocument>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// The dialog that current() hands out. It is not owned here: the constructor sets it and the
// destructor takes it back.
frmFehler *g_current = nullptr;

// Positions and sizes in this window are given in twips, 1/1440 inch. Each of the four numbers is
// converted on its own.
QRect twipsRect(int left, int top, int width, int height)
{
    return { TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height) };
}

// Created on first use and shared by the dialogs that were given no services; it lives until the
// program ends, so their pointers stay valid.
ErrorDialogServices &defaultServices()
{
    static ErrorDialogServices services;
    return services;
}

// "ERR1.tmp" becomes "ERR1.txt". A name with another ending keeps it and gets ".txt" added, and
// the comparison is case-sensitive: "ERR1.TMP" becomes "ERR1.TMP.txt".
QString withTxtExtension(const QString &tmpPath)
{
    QString path = tmpPath;
    if (path.endsWith(u".tmp"_s))
        path.chop(4);
    return path + u".txt"_s;
}

} // namespace

bool ErrorDialogServices::printText(QWidget *owner, const QString &text)
{
    QPrinter printer;
    cCommonDialog dialog;
    qint32 range = 0, fromPage = 0, toPage = 0, copies = 1;
    bool toFile = false, collate = false;
    if (!dialog.VBPrintDlg(
            printer, range, true, fromPage, toPage, true, copies, false, true, toFile, collate, false, owner))
        return false;
    // Set as plain text, so that characters such as "<" or "&" in an error text are printed as
    // they are and not read as markup. The document also splits the text into pages.
    QTextDocument document;
    document.setPlainText(text);
    document.print(&printer);
    return true;
}

// Uses the program's own folder browser when a shell handler is installed, otherwise Qt's dialog,
// which returns an empty text on cancel. The save action takes an empty folder as a cancel.
QString ErrorDialogServices::chooseFolder(QWidget *owner, const QString &startFolder)
{
    if (CurrentShellHandler())
        return xBrowseForFolder(startFolder, QString(), true, false, false);
    return QFileDialog::getExistingDirectory(owner, QString(), startFolder);
}

void ErrorDialogServices::information(QWidget *owner, const QString &text, const QString &title)
{
    Q_UNUSED(owner) // the box takes the active window as its owner
    MsgBoxW(text, MB_ICONINFORMATION, title.isEmpty() ? g_AppTitle : title);
}

// An installed shell handler has the last word: when it returns false, Qt's own way is not tried
// as well.
bool ErrorDialogServices::openUrl(const QUrl &url)
{
    if (ShellHandler *shell = CurrentShellHandler())
        return shell->openUrl(url);
    return QDesktopServices::openUrl(url);
}

// True means that a clipboard object was there to take the text; false makes the dialog raise
// error 521.
bool ErrorDialogServices::setClipboardText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->clear();
    clipboard->setText(text);
    return true;
}

// _Exit runs no destructors and no atexit handlers and does not flush C streams, hence the fflush
// before it. Anything still held in other buffers, such as those of an open QFile, is dropped. The
// exit status is 1.
void ErrorDialogServices::endProgram()
{
    std::fflush(nullptr);
    std::_Exit(1);
}

// The introduction text and the mail link both take the address from here, so the window names the
// same receiver that the mail gets.
QString ErrorReportAddress()
{
    return ProfileGetItemWide(u"Links"_s, u"ErrorReportAddress"_s, u"bugreport@velmor.example"_s, g_IniFile);
}

QString URLEncodeMailText(const QString &text)
{
    QString normalized = text;
    // CR LF has to be folded before the lone CR; the other way round one CR LF would turn into two
    // line breaks. With this order "a\r\nb\rc\nd" ends as "a%0Ab%0Ac%0Ad".
    normalized.replace(u"\r\n"_s, u"\n"_s);
    normalized.replace(u'\r', u'\n');
    QString out;
    // Empty parts are kept, so blank lines survive: "x\n\n" splits into "x", "" and "" and gives
    // "x%0A%0A".
    const QStringList lines = normalized.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += u"%0A"_s;
        out += QString::fromLatin1(QUrl::toPercentEncoding(lines.at(i)));
    }
    return out;
}

// Puts only the hint into the mail body; the report itself travels by clipboard. Title "Velmor"
// and version "4.5" give the subject "Bugreport_Velmor_4.5".
QUrl ErrorReportMailLink(const QString &address, const QString &hint)
{
    const QString body = u"*** "_s + hint + u" ***\r\n\r\n"_s;
    const QString subject = u"Bugreport_"_s + g_AppTitle + u"_"_s + g_AppVersion;
    // Each part is encoded before it is joined, so an "&" or "?" in the title cannot end the
    // subject early. The address keeps its "@" readable.
    const QString link = u"mailto:"_s + QString::fromLatin1(QUrl::toPercentEncoding(address, "@"))
        + u"?subject="_s + URLEncodeMailText(subject) + u"&body="_s + URLEncodeMailText(body);
    // The link is plain ASCII by now, so toLatin1 loses nothing. It must be read as already
    // encoded, and strict mode rejects a malformed link instead of repairing it.
    return QUrl::fromEncoded(link.toLatin1(), QUrl::StrictMode);
}

// The services are borrowed and must outlive the dialog; nullptr selects the shared default. The
// controls are children of the dialog, and Qt deletes them with it. Controls and tags have to be
// complete before load() runs, because the translation works on them.
frmFehler::frmFehler(ErrorDialogServices *services, QWidget *parent)
    : QDialog(parent)
    , m_services(services ? services : &defaultServices())
{
    setObjectName(u"frmFehler"_s);
    setWindowTitle(u"Error Report"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(TwipsToPixels(8130), TwipsToPixels(7440));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    QFont uiFont = font();
    uiFont.setPointSizeF(9.75);

    ImageLogo = new QLabel(this);
    ImageLogo->setGeometry(twipsRect(135, 210, 720, 720));
    // Falls back to the style's critical-error icon when the application has not set a window
    // icon.
    const QIcon icon = QApplication::windowIcon().isNull()
        ? style()->standardIcon(QStyle::SP_MessageBoxCritical)
        : QApplication::windowIcon();
    ImageLogo->setPixmap(icon.pixmap(ImageLogo->size()));
    SetControlKind(ImageLogo, u"Image"_s);

    lblEinleitung = new LabelW(this);
    lblEinleitung->setGeometry(twipsRect(1050, 75, 6885, 945));
    lblEinleitung->setWordWrap(true);
    // Plain text, so that a translated text or an address from the settings file is never read as
    // markup.
    lblEinleitung->setTextFormat(Qt::PlainText);
    lblEinleitung->setFont(uiFont);
    lblEinleitung->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    vb::setTag(lblEinleitung, u"-T-"_s);

    // Shared set-up of the two text boxes. They are locked against typing, and their colours are
    // fixed to black on white to match the white window, whatever the desktop theme uses.
    const auto makeBox = [&](const QRect &rect) {
        auto *box = new TextBoxW(this, true);
        box->setGeometry(rect);
        box->setLocked(true);
        box->setFont(uiFont);
        QPalette p = box->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        box->setPalette(p);
        vb::setTag(box, u"-T-"_s);
        return box;
    };
    txtInfo = makeBox(twipsRect(120, 1080, 7860, 4770));
    txtInfo->plainTextEdit()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A report line stays on one line in the box, however long it is, so the line structure on
    // screen is that of the report.
    txtInfo->plainTextEdit()->setLineWrapMode(QPlainTextEdit::NoWrap);

    // Shared set-up of the five buttons. A push button in a QDialog is auto-default unless told
    // otherwise, and then the Enter key could press it; here that is turned off. The event filter
    // is what brings up the help line on hover.
    const auto makeButton = [&](int left, const QString &caption, const QString &tag) {
        auto *button = new BackstageButton(caption, this);
        button->setGeometry(twipsRect(left, 6015, 1530, 450));
        button->setFont(uiFont);
        button->setAutoDefault(false);
        vb::setTag(button, tag);
        button->installEventFilter(this);
        return button;
    };
    // The captions given here are what shows when no translation exists. The number in the tag
    // picks the text: with an entry T442 the first button reads that text, without one it stays
    // "Drucken".
    cmdDrucken = makeButton(120, u"Drucken"_s, u"442T-"_s);
    cmdSpeichern = makeButton(1695, u"Speichern"_s, u"2771T-"_s);
    cmdEmail = makeButton(3285, u"Email"_s, u"441T-"_s);
    cmdWeiter = makeButton(4875, u"Weiter"_s, u"443T-"_s);
    cmdBeenden = makeButton(6465, u"Beenden"_s, u"444T-"_s);

    txtHelp = makeBox(twipsRect(120, 6585, 7875, 735));
    txtHelp->plainTextEdit()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtHelp->plainTextEdit()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    connect(cmdDrucken, &QPushButton::clicked, this, &frmFehler::cmdDrucken_Click);
    connect(cmdSpeichern, &QPushButton::clicked, this, &frmFehler::cmdSpeichern_Click);
    connect(cmdEmail, &QPushButton::clicked, this, &frmFehler::cmdEmail_Click);
    connect(cmdWeiter, &QPushButton::clicked, this, &frmFehler::cmdWeiter_Click);
    connect(cmdBeenden, &QPushButton::clicked, this, &frmFehler::cmdBeenden_Click);

    load();
    // Set last, so that current() does not hand out this dialog while it is still being built.
    g_current = this;
}

frmFehler::~frmFehler()
{
    // A dialog created later may have taken the place already; its entry must stay.
    if (g_current == this)
        g_current = nullptr;
}

frmFehler *frmFehler::current()
{
    return g_current;
}

void frmFehler::load()
{
    // Each load step goes on when the one before failed.
    const auto step = [](auto &&f) {
        try {
            f();
        } catch (...) { }
    };
    step([&] { TranslateAllObjects(this); });
    step([&] {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            // Centres on the whole primary screen, panels included. The screen's own origin is
            // added because it need not be 0: on a screen from x = 100 and 1920 wide, a 600 wide
            // dialog goes to 100 + 660 = 760.
            move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
        }
    });
    step([&] {
        lblEinleitung->setText(TL(447,
            u"Ein unerwarteter Fehler ist aufgetreten und wurde von der Anwendung abgefangen. Senden Sie uns "
            u"bitte den Fehlerreport an die Emailadresse '%1', damit der Fehler analysiert und behoben "
            u"werden "
            u"kann."_s,
            ErrorReportAddress()));
    });
    step([&] {
        // The order is print, e-mail, continue, end, save, and eventFilter picks by the same
        // order; change both together. If a text lookup throws, the list stays empty and hovering
        // shows no help.
        m_helpTexts = {
            TL(448, u"Hiermit können Sie den Fehlerreport ausdrucken."_s),
            TL(449, u"Hiermit wird Ihr Emailprogramm aufgerufen und eine neue Email geöffnet."_s),
            TL(450,
                u"Das Fortsetzen der Anwendung kann unter Umständen zu unvorhersehbaren Problemen und "
                u"weiteren Fehlermeldungen führen."_s),
            TL(451,
                u"Hiermit wird die Anwendung beendet. Es können unter Umständen weitere Fehlermeldungen "
                u"auftreten."_s),
            TL(3007, u"Hiermit wird der Fehlerreport in eine Datei gespeichert."_s),
        };
    });
}

void frmFehler::setReport(const QString &report)
{
    txtInfo->setText(report);
}

void frmFehler::appendReport(const QString &report)
{
    // A report normally ends in CR LF, so the one added here leaves an empty line between two
    // reports.
    txtInfo->setText(txtInfo->Text() + u"\r\n"_s + report);
}

QString frmFehler::report() const
{
    // The box keeps paragraphs, not line ends: give the report its CR LF back.
    QString text = txtInfo->Text();
    // First down to LF, then up to CR LF. Replacing LF directly would turn a CR LF that is already
    // there into CR CR LF.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\n', u"\r\n"_s);
    return text;
}

// Shows the help line when the mouse enters a button. Leaving is ignored, so the last text stays.
// The event is passed on to the base class, so the button still gets it.
bool frmFehler::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter && m_helpTexts.size() == 5) {
        // Follows the help texts and not the position on screen: save is the second button from
        // the left but comes last here.
        const QList<QObject *> order = { cmdDrucken, cmdEmail, cmdWeiter, cmdBeenden, cmdSpeichern };
        const qsizetype index = order.indexOf(watched);
        if (index >= 0)
            txtHelp->setText(m_helpTexts.at(index));
    }
    return QDialog::eventFilter(watched, event);
}

// An error inside the trap is reported and goes no further, so the callers carry on: continue
// still closes the window and end still ends the program.
void frmFehler::SetTextToClipboard()
{
    ErrorTrap trap(u"SetTextToClipboard"_s, objectName());
    trap.run([&] {
        if (!m_services->setClipboardText(report()))
            throw RuntimeError(521, u"Can't open Clipboard"_s);
    });
}

// The result is dropped and exceptions stop here, because they must not reach Qt's event loop.
// After a cancelled or failed print the window simply stays open.
void frmFehler::cmdDrucken_Click()
{
    try {
        m_services->printText(this, report());
    } catch (...) { }
}

// Writes the report under a temporary name first and renames it to ".txt" when it is complete, so
// a half-written report never carries the final name. An empty folder means cancelled and ends
// without a message.
void frmFehler::cmdSpeichern_Click()
{
    const QString folder = m_services->chooseFolder(this, g_DataPath);
    if (folder.isEmpty())
        return;
    QString errorText;
    QString target;
    // A fresh name each round: the ".txt" name of an earlier save may be taken.
    for (int attempt = 0; attempt < 20 && target.isEmpty(); ++attempt) {
        QString tmp = xGetTempFileNameWIDE(folder, 0, u"ERR"_s);
        // Without a temporary name the fixed name ERR.tmp is tried, which leads to ERR.txt.
        if (tmp.isEmpty())
            tmp = JoinPath(folder, u"ERR.tmp"_s);
        // An empty result means the text was written. A write error ends the loop, since another
        // name in the same folder would hardly help.
        errorText = SaveUnicodeTextToFile(tmp, report());
        if (!errorText.isEmpty())
            break;
        const QString txt = withTxtExtension(tmp);
        // The rename refuses to replace an existing file and returns 0 or an errno value. If
        // ERR5.txt is taken, the code is EEXIST: ERR5.tmp is removed and the next round tries a
        // new name, up to 20 rounds. Any other code ends the loop.
        const int code = RenameNoReplace(tmp, txt);
        if (code == 0) {
            target = txt;
        } else {
            ::unlink(FileNameToBytes(tmp).constData());
            errorText = QString::fromLocal8Bit(std::strerror(code));
            if (code != EEXIST)
                break;
        }
    }
    // No target means that a round failed for good or that all rounds met taken names; errorText
    // then holds the message of the last failure.
    if (target.isEmpty()) {
        // The dialog stays open and the program goes on.
        m_services->information(this, errorText, g_AppTitle);
        return;
    }
    m_services->information(this, target, g_AppTitle);
}

// The report goes to the clipboard before the mail program opens, so it can be pasted as soon as
// the new mail appears.
void frmFehler::cmdEmail_Click()
{
    try {
        const QString hint = TL(3005,
            u"Bitte die Fehlerinformationen aus der Zwischenablage mit der "
            u"Tastenkombination STRG+V oder per Kontextmenü der rechten Maustaste in "
            u"die neue Email einfügen."_s);
        SetTextToClipboard();
        // Opening the link has its own try block and its result is not looked at: the hint must
        // appear even when no mail program starts, as the report is on the clipboard anyway.
        try {
            m_services->openUrl(ErrorReportMailLink(ErrorReportAddress(), hint));
        } catch (...) { }
        m_services->information(this, hint, TL(3006, u"WICHTIGER HINWEIS"_s));
    } catch (...) { }
}

void frmFehler::cmdWeiter_Click()
{
    SetTextToClipboard();
    accept();
}

// The copy has to come first, because endProgram does not return.
void frmFehler::cmdBeenden_Click()
{
    SetTextToClipboard();
    m_services->endProgram();
}

} // namespace velmor
