/*
 * Shows the update dialog, which looks up the published version, lists the changes and downloads
 * the update file. A check runs as a chain of callbacks from cmdUPDATE_Click through
 * GetVersionFromInternet and CompareVersions to finishCheck; a download runs from
 * cmdDownload_Click through FileDownload to finishDownload. m_Busy blocks a second check and the
 * closing of the window, and m_Checking tells a check from a download. The label
 * lblVersionInternet carries the result between the two: its text is the version, and its Tag is
 * "1" when that is newer. Settings are read when the dialog is built and first shown, and written
 * in done.
 */
#include "main/window/update/updatedialog.h"

#include "app/base/logs.h"
#include "app/ui/translate.h"
#include "main/window/update/updatehooks.h"
#include "main/window/update/versioncheck.h"
#include "platform/compat/cp1252.h"
#include "platform/compat/errortrap.h"
#include "platform/gui/olecolor.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/files/fileprimitives.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/formats/scrambler.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/runtime/controls/framew.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/tabstrip.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/toolkit/help.h"
#include "ui/toolkit/tooltip.h"
#include "ui/toolkit/windowhelpers.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace velmor {

namespace {

const QString kSection = u"Update"_qs;

QString Setting(const QString &key, const QString &defaultValue = {})
{
    return ProfileGetItemWide(kSection, key, defaultValue);
}

QString Bytes(qint64 n)
{
    return QLocale().toString(n);
}

} // namespace

// An entry that is not set comes back as the empty default. The dialog reports an empty version,
// history or download address in its log instead of fetching it.
UpdateAddresses UpdateAddresses::Read()
{
    UpdateAddresses a;
    a.Version = Setting(u"URLVersion"_qs);
    a.History = Setting(u"URLHistory"_qs);
    a.HistoryGerman = Setting(u"URLHistoryGerman"_qs);
    a.DownloadSetup = Setting(u"URLDownloadSetup"_qs);
    a.DownloadPortable = Setting(u"URLDownloadPortable"_qs);
    a.Beta = Setting(u"URLBeta"_qs);
    a.BetaPage = Setting(u"URLBetaPage"_qs);
    a.TestAddress1 = Setting(u"URLTestAddress1"_qs);
    a.TestAddress2 = Setting(u"URLTestAddress2"_qs);
    return a;
}

// Scrambles the password for the settings file. Text is accepted only if it survives the trip to
// code page 1252 and back: "€" does, "ł" does not. ok is then false and nothing may be stored. An
// empty password gives an empty result with ok true, so that saving it clears the old entry.
QString ScrambleProxyPassword(const QString &plain, bool &ok)
{
    ok = Cp1252ToString(StringToCp1252(plain)) == plain;
    if (!ok || plain.isEmpty())
        return {};
    return Crypt(plain, true, ScramblerKey(Setting(u"ScramblerKey"_qs)));
}

// Reverses ScrambleProxyPassword with the ScramblerKey entry as it stands now, so a password
// stored under a different key does not come back.
QString UnscrambleProxyPassword(const QString &stored)
{
    return stored.isEmpty() ? QString() : Crypt(stored, false, ScramblerKey(Setting(u"ScramblerKey"_qs)));
}

// Returns the text itself when it is a number above zero, else 8080: "3128" stays, while "", "abc"
// and "0" become "8080".
QString ValidatedPortText(const QString &text)
{
    bool ok = false;
    const qint64 port = text.trimmed().toLongLong(&ok);
    return ok && port > 0 ? text : u"8080"_qs;
}

// Folder /tmp/u, program Velmor and version 4.6.0 give /tmp/u/Velmor_Update_4.6.0.tar.gz, or
// /tmp/u/Velmor_Portable_4.6.0.zip for the portable edition. The slash is added only when the
// folder lacks it.
QString UpdateDownloadPath(
    const QString &folder, const QString &progName, const QString &version, bool portable)
{
    QString path = folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + progName
        + (portable ? u"_Portable_"_qs + version + u".zip"_qs : u"_Update_"_qs + version + u".tar.gz"_qs);
}

// Replaces %TEMP% and %TMP%, in any case, with the program's temp path or, when that is empty,
// with a private folder. Text without either placeholder is only trimmed, and no folder is made
// for it.
QString ExpandDownloadFolder(const QString &text)
{
    QString folder = text.trimmed();
    if (folder.contains(u"%TEMP%"_qs, Qt::CaseInsensitive)
        || folder.contains(u"%TMP%"_qs, Qt::CaseInsensitive)) {
        // Static, so the folder is made once. The tooltip, the folder buttons and the download all
        // expand the same text and must arrive at the same place.
        static QString privateTemp;
        QString temp = g_TempPath;
        if (temp.isEmpty()) {
            if (privateTemp.isEmpty()) {
                QString error;
                privateTemp = MakeTempFolder(QDir::tempPath(), u"velmor-update-"_qs, error);
            }
            temp = privateTemp;
        }
        folder.replace(u"%TEMP%"_qs, temp, Qt::CaseInsensitive);
        folder.replace(u"%TMP%"_qs, temp, Qt::CaseInsensitive);
    }
    return folder;
}

// Builds the controls, fills them from the stored settings and connects the signals last, so
// filling the fields runs none of the handlers connected here. What depends on m_ProgName,
// m_IsPortable or m_UpdateDownloadFolder waits for showEvent.
frmInternetUpdate::frmInternetUpdate(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmInternetUpdate"_qs);
    setWindowFlags(
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setPalette([] {
        QPalette p;
        p.setColor(QPalette::Window, Qt::white);
        return p;
    }());
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    Label0 = new LabelW(this);
    Label0->setWordWrap(true);
    layout->addWidget(Label0);
    tabMenu = new TabStrip(this);
    tabMenu->AddTab(u" "_qs + TL(3021, u"Version"_qs) + u" "_qs);
    tabMenu->AddTab(u" "_qs + TL(1850, u"Optionen"_qs) + u" "_qs);
    tabMenu->AddTab(u" "_qs + TL(5222, u"Proxy"_qs) + u" "_qs);
    layout->addWidget(tabMenu);
    // By reference, so the new frames land in the member array. Their order is that of the tabs: 0
    // version, 1 options, 2 proxy.
    for (auto &frame : krFrame) {
        frame = new FrameW(this);
        layout->addWidget(frame);
    }

    auto *version = new QGridLayout(krFrame[0]);
    version->addWidget(new LabelW(this), 0, 0);
    static_cast<LabelW *>(version->itemAtPosition(0, 0)->widget())->setText(TL(1147, u"Installiert:"_qs));
    lblVersionInstall = new LabelW(this);
    lblVersionInstall->setText(u"?"_qs);
    version->addWidget(lblVersionInstall, 0, 1);
    auto *updateLabel = new LabelW(this);
    updateLabel->setText(TL(1838, u"Update:"_qs));
    version->addWidget(updateLabel, 1, 0);
    lblVersionInternet = new LabelW(this);
    lblVersionInternet->setText(u"?"_qs);
    // "0" means nothing newer is known; CompareVersions sets "1".
    lblVersionInternet->setProperty("Tag", u"0"_qs);
    version->addWidget(lblVersionInternet, 1, 1);
    lblFortschritt = new LabelW(this);
    lblFortschritt->setText(TL(1142, u"Fortschritt:"_qs));
    version->addWidget(lblFortschritt, 2, 0);
    lblFortschrittWert = new LabelW(this);
    lblFortschrittWert->setText(u"-"_qs);
    version->addWidget(lblFortschrittWert, 2, 1);
    cmdUPDATE = new CommandButtonW(TL(1150, u"Prüfen"_qs), this);
    cmdDownload = new CommandButtonW(TL(1140, u"Download"_qs), this);
    // Off until a check has found a newer version, because the file name and the hash come from
    // that check.
    cmdDownload->setEnabled(false);
    cmdHelp = new CommandButtonW(u"?"_qs, this);
    version->addWidget(cmdUPDATE, 3, 0);
    version->addWidget(cmdDownload, 3, 1);
    version->addWidget(cmdHelp, 3, 2);

    auto *options = new QGridLayout(krFrame[1]);
    chkPrgStartVersionPruefen = new CheckBoxW(TL(1833, u"Automatisch auf eine neue Version prüfen"_qs), this);
    chkUpdateOberflaeche
        = new CheckBoxW(TL(1917, u"Setupdialog beim Installieren des Updates anzeigen"_qs), this);
    chkUpdateOberflaeche->setValue(1);
    options->addWidget(chkPrgStartVersionPruefen, 0, 0, 1, 3);
    options->addWidget(chkUpdateOberflaeche, 1, 0, 1, 3);
    auto *folderLabel = new LabelW(this);
    folderLabel->setText(TL(3022, u"Download-Ordner"_qs));
    options->addWidget(folderLabel, 2, 0, 1, 3);
    cboDownloadPath = new ComboBoxW(this);
    cboDownloadPath->setEditable(true);
    cmdOrdnerNeu = new CommandButtonW(u"..."_qs, this);
    cmdOrdnerNeu->setToolTip(TL(5211, u"Ordner auswählen"_qs));
    cmdOrdnerOffnen = new CommandButtonW(u"\u2197"_qs, this);
    cmdOrdnerOffnen->setToolTip(TL(3609, u"Ordner öffnen"_qs));
    options->addWidget(cboDownloadPath, 3, 0);
    options->addWidget(cmdOrdnerNeu, 3, 1);
    options->addWidget(cmdOrdnerOffnen, 3, 2);
    options->setColumnStretch(0, 1);

    auto *proxyGrid = new QGridLayout(krFrame[2]);
    chkUseProxy = new CheckBoxW(TL(1799, u"Proxyserver verwenden"_qs), this);
    proxyGrid->addWidget(chkUseProxy, 0, 0, 1, 3);
    const std::pair<qint32, const char16_t *> labels[]
        = { { 2991, u"Adresse" }, { 1802, u"Port" }, { 3060, u"Benutzer" }, { 2992, u"Passwort" } };
    // Addresses of the members, so the loop can create each box and store it in its field. The
    // order must match labels. Row 0 holds the check box, so box i goes to row i + 1, which puts
    // the password in row 4 beside its button.
    TextBoxW **boxes[] = { &txtProxyName, &txtProxyPort, &txtProxyUser, &txtProxyPW };
    for (int i = 0; i < 4; ++i) {
        auto *label = new LabelW(this);
        label->setText(TL(labels[i].first, QString::fromUtf16(labels[i].second)));
        proxyGrid->addWidget(label, i + 1, 0);
        *boxes[i] = new TextBoxW(this);
        proxyGrid->addWidget(*boxes[i], i + 1, 1);
    }
    txtProxyPort->setNumbersOnly(true);
    txtProxyPW->setPasswordChar(u"*"_qs);
    cmdPasswordHide = new CommandButtonW(u"abc"_qs, this);
    cmdPasswordHide->setToolTip(TL(2556, u"Passwort im Klartext anzeigen"_qs));
    proxyGrid->addWidget(cmdPasswordHide, 4, 2);

    txtInfo = new QPlainTextEdit(this);
    txtInfo->setReadOnly(true);
    txtInfo->setObjectName(u"txtInfo"_qs);
    layout->addWidget(txtInfo, 1);
    resize(598, 542); // 8,970 x 8,130 twips

    // Form_Load: the stored settings.
    chkUseProxy->setValue(Setting(u"UseProxy"_qs, u"0"_qs).toInt() != 0 ? 1 : 0);
    txtProxyName->setText(Setting(u"ProxyName"_qs));
    // A stored text that is no number shows as 0, which ValidatedPortText turns into 8080 at the
    // latest when the settings are saved.
    txtProxyPort->setText(QString::number(Setting(u"ProxyPort"_qs, u"3128"_qs).toInt()));
    txtProxyUser->setText(Setting(u"ProxyUser"_qs));
    txtProxyPW->setText(UnscrambleProxyPassword(Setting(u"ProxyPW"_qs)));
    chkPrgStartVersionPruefen->setValue(Setting(u"PrgStartAutoCheck"_qs, u"0"_qs).toInt() != 0 ? 1 : 0);
    chkUpdateOberflaeche->setValue(Setting(u"UpdateShowGUI"_qs, u"1"_qs).toInt() != 0 ? 1 : 0);
    lblVersionInstall->setText(InstalledVersionText());
    // Called directly, since currentChanged is not connected yet; without it all three frames
    // would show at once.
    tabMenu_TabClick(1);
    Set_DarkMode();
    // The line edit inside the editable combo box receives mouse events itself, so the children
    // need the filter too.
    cboDownloadPath->installEventFilter(this);
    for (QWidget *child : cboDownloadPath->findChildren<QWidget *>())
        child->installEventFilter(this);
    qint32 left = -1, top = -1;
    Load_Form_Position(this, u"WindowPos"_qs, left, top, 0, 0, false, true);

    // Qt counts tabs from 0, tabMenu_TabClick from 1.
    connect(tabMenu, &QTabBar::currentChanged, this, [this](int index) { tabMenu_TabClick(index + 1); });
    connect(cmdUPDATE, &CommandButtonW::Click, this, &frmInternetUpdate::cmdUPDATE_Click);
    connect(cmdDownload, &CommandButtonW::Click, this, &frmInternetUpdate::cmdDownload_Click);
    // txtProxyPort_Validate: when the field is left.
    for (QLineEdit *edit : txtProxyPort->findChildren<QLineEdit *>())
        connect(edit, &QLineEdit::editingFinished, this,
            [this] { txtProxyPort->setText(ValidatedPortText(txtProxyPort->Text())); });
    connect(cmdHelp, &CommandButtonW::Click, this, [] { ShowHelpTopic(u"internetupdate.htm"_qs); });
    // An empty password character means the text is shown in clear, so the button switches between
    // the two states.
    connect(cmdPasswordHide, &CommandButtonW::Click, this,
        [this] { txtProxyPW->setPasswordChar(txtProxyPW->PasswordChar().isEmpty() ? u"*"_qs : QString()); });
    connect(cmdOrdnerNeu, &CommandButtonW::Click, this, [this] {
        QString start = ExpandDownloadFolder(cboDownloadPath->currentText());
        if (start.isEmpty())
            start = u"/"_qs;
        const QString chosen = QFileDialog::getExistingDirectory(this, {}, start);
        // A cancelled dialog returns an empty string, which must not wipe the folder already
        // entered.
        if (!chosen.isEmpty())
            cboDownloadPath->setEditText(chosen);
    });
    connect(cmdOrdnerOffnen, &CommandButtonW::Click, this, [this] {
        const QString folder = ExpandDownloadFolder(cboDownloadPath->currentText());
        if (QFileInfo(folder).isDir())
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
}

frmInternetUpdate::~frmInternetUpdate() = default;

// Recolours the dialog in two passes: a palette for the window, tab strip, intro label and log,
// then colour properties for the program's own control types. In light mode it leaves everything
// as built.
void frmInternetUpdate::Set_DarkMode()
{
    if (!g_bDarkMode)
        return;
    ErrorTrap trap(u"Set_DarkMode"_qs, u"frmInternetUpdate"_qs);
    trap.run([&] {
        const QColor back = OleColorToQColor(g_BackColor), text = OleColorToQColor(g_TextColor);
        for (QWidget *w : { static_cast<QWidget *>(this), static_cast<QWidget *>(tabMenu),
                 static_cast<QWidget *>(Label0), static_cast<QWidget *>(txtInfo) }) {
            if (!w)
                continue;
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, back);
            pal.setColor(QPalette::Base, back);
            // The window and the tab strip get only the background; these two also show text in
            // the palette's colours.
            if (w == Label0 || w == txtInfo) {
                pal.setColor(QPalette::WindowText, text);
                pal.setColor(QPalette::Text, text);
            }
            w->setPalette(pal);
            w->setAutoFillBackground(true);
        }
        for (QWidget *w : findChildren<QWidget *>()) {
            const QString type = ControlTypeName(w);
            if (type == u"LabelW"_qs || type == u"CommandButtonW"_qs || type == u"FrameW"_qs
                || type == u"CheckBoxW"_qs) {
                w->setProperty("BackColor", qint64(g_BackColor));
                w->setProperty("ForeColor", qint64(g_TextColor));
            }
            if (type == u"CheckBoxW"_qs)
                w->setProperty("VisualStyles", false);
        }
    });
}

// Shows the expanded folder as a tooltip, so a placeholder such as %TEMP% can be seen as the real
// path.
void frmInternetUpdate::cboDownloadPath_MouseMove()
{
    ErrorTrap trap(u"cboDownloadPath_MouseMove"_qs, u"frmInternetUpdate"_qs);
    trap.run([&] {
        const QString folder = ExpandDownloadFolder(cboDownloadPath->currentText());
        // Runs on every mouse move, so the tip is set again only when the expanded text has
        // changed.
        if (m_folderTip && folder == m_folderTipText)
            return;
        if (!m_folderTip)
            m_folderTip = std::make_unique<CTooltip>();
        m_folderTipText = folder;
        SetControlToolTip(cboDownloadPath, *m_folderTip, folder, QString(), true);
    });
}

// Only watches for the pointer over the folder box or its children; the event then goes on as
// usual.
bool frmInternetUpdate::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
        && (watched == cboDownloadPath || cboDownloadPath->isAncestorOf(qobject_cast<QWidget *>(watched))))
        cboDownloadPath_MouseMove();
    return QDialog::eventFilter(watched, event);
}

// position counts from 1: 2 shows krFrame[1], the options, and hides the other two.
void frmInternetUpdate::tabMenu_TabClick(int position)
{
    for (int i = 0; i < 3; ++i)
        krFrame[i]->setVisible(i == position - 1);
}

ProxySettings frmInternetUpdate::proxy() const
{
    // Taken from the fields, not from the stored settings, so an edit counts for the next transfer
    // before it is saved. The values must stand in the order of the ProxySettings fields.
    return { chkUseProxy->Value() != 0, txtProxyName->Text(), txtProxyPort->Text(), txtProxyUser->Text(),
        txtProxyPW->Text() };
}

void frmInternetUpdate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The event comes each time the dialog is shown; the set-up below, with its automatic check,
    // must run only the first time.
    if (m_Activated)
        return;
    m_Activated = true;
    setWindowTitle(u"  "_qs + m_ProgName + u" "_qs + TL(103, u"Internet Update"_qs));
    // Clears an earlier choice, so that only a download confirmed in finishDownload leaves an
    // install mode set.
    g_InstallMode = 0;
    // finishDownload offers no installation for the portable edition, so the setup option has no
    // effect there.
    if (m_IsPortable) {
        chkUpdateOberflaeche->setValue(0);
        chkUpdateOberflaeche->setEnabled(false);
    }
    // The stored folder wins, then m_UpdateDownloadFolder, then %TEMP%.
    cboDownloadPath->setEditText(
        Setting(u"Dpath"_qs, m_UpdateDownloadFolder.isEmpty() ? u"%TEMP%"_qs : m_UpdateDownloadFolder));
    Label0->setText(TL(1158,
        u"Mit dem Internet Update können Sie überprüfen, ob eine neue Version der Software %1 zum Download "
        u"zur "
        u"Verfügung steht."_qs,
        m_ProgName));
    if (chkPrgStartVersionPruefen->Value() == 1 || m_UpdateDirektStarten)
        cmdUPDATE_Click();
}

void frmInternetUpdate::Log_Text(const QString &text)
{
    const QString line = LogLine(text, false);
    // insertPlainText writes at the cursor, which a click into the log may have moved.
    txtInfo->moveCursor(QTextCursor::End);
    // The last two characters of the log line give way to a plain newline for the text box; the
    // file below gets the line unchanged.
    txtInfo->insertPlainText(line.chopped(2) + u'\n');
    if (!g_LogPath.isEmpty())
        AppendTextToFile(g_LogPath + u"/internetupdate.txt"_qs, line);
}

// Fetches and parses the version file, fills the version label and m_Sha256, then calls finished
// with the failure text, empty on success. Without an address, finished is called before this
// method returns, so callers must have set their state beforehand.
void frmInternetUpdate::GetVersionFromInternet(std::function<void(const QString &)> finished)
{
    if (m_URL_Version.isEmpty()) {
        finished(u"no address of the version file is set ([Update] URLVersion)"_qs);
        return;
    }
    // The answer comes later from the event loop. Callers' callbacks hold a plain this, so
    // finished must not run once the dialog is gone.
    QPointer<frmInternetUpdate> self(this);
    DownloadFileToDiskOrString(
        m_URL_Version, proxy(),
        [self, finished](const DownloadResult &result) {
            if (!self)
                return;
            const VersionReply reply = ParseVersionFile(result);
            // A reply without failure but also without a version leaves the label at "?", which
            // CompareVersions then treats as nothing to compare.
            if (reply.failure.isEmpty() && !reply.version.isEmpty()) {
                self->lblVersionInternet->setText(reply.version);
                // The hash has to belong to the edition that is downloaded, or the comparison at
                // the end would reject the file.
                self->m_Sha256 = self->m_IsPortable ? reply.sha256Portable : reply.sha256Setup;
            }
            finished(reply.failure);
        },
        this);
}

// Sets Tag to "1" if the published version is newer, as with 4.6.0 against an installed 4.5.0. It
// does not set it back; cmdUPDATE_Click does that before each check. If either version is unknown
// the label becomes "-" and Tag stays "0".
void frmInternetUpdate::CompareVersions()
{
    const QString published = lblVersionInternet->text();
    const QString installed = lblVersionInstall->text();
    if (published == u"?" || published.isEmpty() || installed == u"?" || installed.isEmpty()) {
        lblVersionInternet->setText(u"-"_qs);
        return;
    }
    if (IsNewerVersion(published, installed))
        lblVersionInternet->setProperty("Tag", u"1"_qs);
}

void frmInternetUpdate::cmdUPDATE_Click()
{
    if (m_Busy)
        return;
    if (!txtInfo->toPlainText().isEmpty())
        Log_Text(u"---"_qs);
    Log_Text(TL(1843, u"Versionsüberprüfung gestartet..."_qs));
    cmdUPDATE->setEnabled(false);
    // Set before the request, since the callback may come at once and finishCheck clears both
    // flags.
    m_Busy = m_Checking = true;
    lblVersionInternet->setText(u"?"_qs);
    lblVersionInternet->setProperty("Tag", u"0"_qs);
    // Hidden while the answer is open, and left hidden if the check fails.
    lblVersionInternet->setVisible(false);
    GetVersionFromInternet([this](const QString &failure) {
        if (!failure.isEmpty()) {
            Log_Text(TL(1155, u"Bei der Überprüfung ist ein Fehler aufgetreten: %1"_qs, failure));
            finishCheck(false);
            return;
        }
        CompareVersions();
        lblVersionInternet->setVisible(true);
        if (lblVersionInternet->property("Tag").toString() != u"1") {
            Log_Text(TL(1844, u"Es ist keine aktuellere Version vorhanden."_qs));
            lblVersionInternet->setText(u"-"_qs);
            // A check that was started directly closes the dialog when there is nothing new; one
            // started by hand leaves it open.
            finishCheck(m_UpdateDirektStarten);
            return;
        }
        Log_Text(TL(1845, u"NEU: %1 Update %2"_qs, m_ProgName, lblVersionInternet->text()));
        Log_Text(TL(2904, u"Änderungen seit der Version %1:"_qs, lblVersionInstall->text()));
        // Ends a successful check. It is also used when the change history has no address or
        // cannot be fetched, because the history is only information and must not block the
        // update. The reply lambda holds a copy, since this scope has ended when the history
        // arrives.
        auto enableDownload = [this] {
            cmdDownload->setEnabled(true);
            lblFortschrittWert->setEnabled(true);
            lblFortschritt->setEnabled(true);
            finishCheck(false);
        };
        if (m_URL_History.isEmpty()) {
            Log_Text(u"no address of the change history is set ([Update] URLHistory)"_qs);
            enableDownload();
            return;
        }
        DownloadFileToDiskOrString(
            m_URL_History, proxy(),
            [this, enableDownload](const DownloadResult &result) {
                if (result.HasError)
                    Log_Text(result.Text);
                else
                    for (const QString &line : HistoryListing(
                             result.Text, lblVersionInstall->text(), g_IsBeta == 1 || g_RCNumber > 0))
                        Log_Text(line);
                enableDownload();
            },
            this);
    });
}

// Common end of all check paths. The flags are brought up to date before close, because closeEvent
// and done refuse while m_Busy is set.
void frmInternetUpdate::finishCheck(bool closeAfter)
{
    m_Checking = false;
    m_Busy = m_Download != nullptr && m_Download->running();
    // A download that runs keeps the check button off until it ends.
    cmdUPDATE->setEnabled(!m_Busy);
    if (closeAfter)
        close();
}

void frmInternetUpdate::cmdDownload_Click()
{
    // The same button starts and cancels. The cancel only asks the download to stop; text and
    // flags are reset when its finished signal reaches finishDownload.
    if (m_Download && m_Download->running()) {
        m_Download->cancel();
        return;
    }
    if (m_Checking)
        return;
    cmdDownload->setText(TL(400, u"Abbrechen"_qs));
    Log_Text(u"---"_qs);
    Log_Text(TL(1839, u"Download gestartet."_qs));
    m_DownloadFile = UpdateDownloadPath(ExpandDownloadFolder(cboDownloadPath->currentText()), m_ProgName,
        lblVersionInternet->text(), m_IsPortable);
    // Set before the early exits below, which go through finishDownload so that flags and button
    // text are restored in one place.
    m_Busy = true;
    cmdUPDATE->setEnabled(false);
    // Tested before any transfer, so an existing file is reported at once and not after a long
    // download.
    if (QFileInfo::exists(m_DownloadFile)) {
        finishDownload(TL(4188, u"Die Downloaddatei '%1' ist schon vorhanden!"_qs, m_DownloadFile));
        return;
    }
    if (m_URL_Download.isEmpty()) {
        finishDownload(u"no download address is set ([Update] URLDownloadSetup or URLDownloadPortable)"_qs);
        return;
    }
    // Discards the previous, finished download; a running one has already returned above. On the
    // first download the pointer is null and delete does nothing.
    delete m_Download;
    m_Download = new FileDownload(this);
    lblFortschrittWert->setText(u"-"_qs);
    connect(m_Download, &FileDownload::progress, this, [this](qint64 received, qint64 total) {
        lblFortschrittWert->setText(Bytes(received) + u" / "_qs + Bytes(total) + u" Bytes"_qs);
    });
    // Connected before start, so a failure reported right away is still handled.
    connect(m_Download, &FileDownload::finished, this, &frmInternetUpdate::finishDownload);
    m_Download->start(m_URL_Download, proxy(), m_DownloadFile, m_Sha256);
}

// Ends a download for success, cancel and error alike, and also for the early refusals in
// cmdDownload_Click. An empty failure means success.
void frmInternetUpdate::finishDownload(const QString &failure)
{
    if (failure.isEmpty()) {
        Log_Text(TL(1842, u"Download beendet: %1"_qs, m_DownloadFile));
        if (!m_IsPortable
            && MsgBoxW(
                   TL(1151, u"Soll %1 jetzt beendet und die neue Version installiert werden?"_qs, m_ProgName),
                   MB_YESNO | MB_ICONQUESTION)
                == IDYES) {
            // 2 installs with the setup dialog shown, 1 without it. Nothing is installed here;
            // mode and path are only left in the globals.
            g_InstallMode = chkUpdateOberflaeche->Value() == 1 ? 2 : 1;
            g_InstallerPath = m_DownloadFile;
            // Cleared before close, which would otherwise be ignored.
            m_Busy = false;
            cmdDownload->setText(TL(1140, u"Download"_qs));
            close();
            return;
        }
    } else if (failure.startsWith(u"Cancel")) {
        Log_Text(TL(1841, u"Download vom Anwender abgebrochen."_qs));
        lblFortschrittWert->setText(u"-"_qs);
    } else {
        Log_Text(u"ERROR: "_qs + failure);
        Log_Text(TL(1840, u"Der Download konnte nicht durchgeführt werden."_qs));
    }
    // Returns to whatever a check still needs: both stay blocked if one is running, else both are
    // released.
    m_Busy = m_Checking;
    cmdUPDATE->setEnabled(!m_Checking);
    cmdDownload->setText(TL(1140, u"Download"_qs));
}

void frmInternetUpdate::saveSettings()
{
    ProfileWriteItemWide(kSection, u"UseProxy"_qs, QString::number(chkUseProxy->Value()));
    ProfileWriteItemWide(kSection, u"ProxyName"_qs, txtProxyName->Text());
    // Checked again here, because the dialog can be left without the port field having reported
    // the end of editing.
    txtProxyPort->setText(ValidatedPortText(txtProxyPort->Text()));
    ProfileWriteItemWide(kSection, u"ProxyPort"_qs, txtProxyPort->Text());
    ProfileWriteItemWide(kSection, u"ProxyUser"_qs, txtProxyUser->Text());
    bool ok = true;
    const QString scrambled = ScrambleProxyPassword(txtProxyPW->Text(), ok);
    // On failure the password stored earlier stays as it was, and the log names the reason.
    if (ok)
        ProfileWriteItemWide(kSection, u"ProxyPW"_qs, scrambled);
    else
        Log_Text(u"ERROR: the proxy password holds characters that cannot be stored; it was not saved"_qs);
    ProfileWriteItemWide(
        kSection, u"PrgStartAutoCheck"_qs, QString::number(chkPrgStartVersionPruefen->Value()));
    ProfileWriteItemWide(kSection, u"UpdateShowGUI"_qs, QString::number(chkUpdateOberflaeche->Value()));
    // Stored as typed, with placeholders, so %TEMP% is expanded anew in the next session.
    ProfileWriteItemWide(kSection, u"Dpath"_qs, cboDownloadPath->currentText());
}

// Keeps the window open during a check or download, whose callbacks still use its controls.
void frmInternetUpdate::closeEvent(QCloseEvent *event)
{
    if (m_Busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmInternetUpdate::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(u"internetupdate.htm"_qs);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmInternetUpdate::done(int result)
{
    // Every way out (close box, Esc, a direct check's own close) passes here.
    if (m_Busy)
        return;
    saveSettings();
    Save_Form_Position(this, u"WindowPos"_qs);
    // Pointer and text go together: cboDownloadPath_MouseMove compares both and builds a new tip
    // if the dialog is shown again.
    m_folderTip.reset();
    m_folderTipText.clear();
    QDialog::done(result);
}

} // namespace velmor
