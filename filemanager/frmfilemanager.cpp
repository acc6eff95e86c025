/*
 * Shows the file manager's options, starts the batch and displays its progress and log. The window
 * has two pages: the options, and a panel the batch switches to through showPanel. Option values
 * live in the controls alone; settings reads them, applySettings writes them back, and changes to
 * the action or link boxes pass through both. During a run the window also answers the batch's
 * questions, and m_bRunning turns closing and cancelling into a request to stop. Closing saves the
 * options and reports once through onClosed.
 */
#include "filemanager/frmfilemanager.h"

#include "ui/runtime/controls/controlnames.h"

#include "app/ui/translate.h"
#include "platform/compat/eventpump.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/filequeries.h"
#include "platform/files/fileprimitives.h"
#include "platform/formats/formatting.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/desktop/shellops.h"
#include "records/searchstate.h"
#include "search/compare/resultcounters.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/runtime/controls/framew.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/richtextbox.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/toolkit/help.h"
#include "ui/toolkit/richtextload.h"
#include "ui/toolkit/sysimagelist.h"
#include "ui/toolkit/windowhelpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// The colour numbers hold red in the lowest byte, then green, then blue, the reverse of the usual
// web order: 0x008000 gives green 128, and 0x0000FF is red, not blue.
QColor Ole(quint32 c)
{
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

} // namespace

// Builds both pages before anything fills them, then loads the settings, the colours and the
// stored position. The context is kept by reference and has to outlive the window.
frmFileManager::frmFileManager(FileManagerContext &context, const QString &serials, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , QuellVolumeSerialNumber(serials)
    , m_Ctx(context)
{
    setObjectName(u"frmFileManager"_s);
    // Qt deletes the object after an accepted close, so code that may run past a close must not
    // touch members; OKButton_Click guards against this.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // A window of its own on the taskbar: it needs the program's icon itself.
    SetAppIcon(this, u"AAA"_s, true);
    // Number and size of the selected files are those at opening; the title is not updated later.
    setWindowTitle(TL(3899, u"Dateimanager"_s) + u" - "_s + TL(5359, u"Ausgewählte Dateien bearbeiten"_s)
        + u": "_s + QString::number(m_Ctx.counters.DupCountSelected) + u" ("_s
        + FormatSizeAuto(m_Ctx.counters.FilesizeSelected, true) + u')');

    m_Pages = new QStackedLayout(this);
    auto *options = new QWidget(this);
    buildOptions(options);
    m_Pages->addWidget(options);
    buildPanel();
    m_Pages->addWidget(picDelete);

    m_Updating = true;
    cboExit->AddItem(TL(5492, u"Dateimanager schließen"_s));
    cboExit->AddItem(TL(4074, u"Velmor beenden"_s));
    m_Updating = false;
    // The two columns of frames share the width evenly: a stored or default window
    // size narrower than a frame's texts in this language would cut them.
    for (int i = 1; i <= 4; ++i)
        krFrame[size_t(i)]->setMinimumWidth(krFrame[size_t(i)]->sizeHint().width());
    // Comes after the exit list has its two entries, since applySettings selects one of them.
    applySettings(LoadFileManagerSettings(g_ProfileFile));
    // Needs the panel and its log box to exist, as they receive the palette too.
    Set_DarkMode();
    qint32 left = -1, top = -1;
    Load_Form_Position(this, u"WindowPos"_s, left, top, 640, 480);
    // The maximised state is a value of its own, stored as 2, and is read from the default ini
    // file, not from the profile that holds the options. It is added to the state flags so that
    // the others stay.
    if (ProfileGetItemWide(u"WindowPos"_s, u"frmFileManager_WindowState"_s, u"0"_s, DefaultIniFile())
        == u"2"_s)
        setWindowState(windowState() | Qt::WindowMaximized);
}

frmFileManager::~frmFileManager() = default;

// Creates all controls of the options page and connects them. The handlers check m_Updating or
// merely refresh what depends on a value, so filling the controls from the settings does not set
// off questions or a second round of changes.
void frmFileManager::buildOptions(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    for (int i = 1; i <= 4; ++i)
        krFrame[size_t(i)] = Named(new FrameW(page), Indexed("krFrame", i));
    krFrame[4]->setTitle(TL(5281, u"Welche Gruppen sollen bearbeitet werden?"_s));
    krFrame[2]->setTitle(TL(3857, u"Welche Aktion soll durchgeführt werden?"_s));
    krFrame[3]->setTitle(TL(3843, u"Ordner"_s));
    krFrame[1]->setTitle(TL(3846, u"Optionen"_s));
    QFont frameFont(u"Segoe UI"_s);
    frameFont.setPointSizeF(11.25);
    frameFont.setBold(true);
    // Indexed by frame number; the unused entry 0 keeps the numbers equal.
    static const char16_t *const helpTopics[5] = { nullptr, u"deletefiles.htm#options", u"deletefiles.htm#d2",
        u"deletefiles.htm#folder", u"deletefiles.htm" };
    for (int i = 1; i <= 4; ++i) {
        krFrame[size_t(i)]->setFont(frameFont);
        krFrame[size_t(i)]->setShowHelpButton(true);
        // Captured by value below, because the click comes long after this loop has ended.
        const QString topic = QString::fromUtf16(helpTopics[i]);
        connect(krFrame[size_t(i)], &FrameW::HelpButtonClick, this, [topic] { ShowHelpTopic(topic); });
    }
    QFont controlFont(u"Segoe UI"_s);
    controlFont.setPointSizeF(9.75);
    controlFont.setBold(false);
    // Sets the smaller font and the object name in one place, so a control added through it
    // matches the others.
    const auto check = [&](QWidget *parentFrame, const QString &name, const QString &text) {
        auto *c = Named(new CheckBoxW(text, parentFrame), name);
        c->setFont(controlFont);
        return c;
    };
    const auto option = [&](QWidget *parentFrame, const QString &name, const QString &text) {
        auto *o = Named(new OptionButtonW(text, parentFrame), name);
        o->setFont(controlFont);
        return o;
    };

    // Groups.
    auto *groups = new QVBoxLayout(krFrame[4]);
    optGroupAction[0]
        = option(krFrame[4], Indexed("optGroupAction", 0), TL(5282, u"Alle Gruppen (Filter ignorieren)"_s));
    optGroupAction[1] = option(krFrame[4], Indexed("optGroupAction", 1),
        TL(5283, u"Nur Gruppen welche durch den Filter angezeigt werden"_s));
    chkIgnoreGroupsAllFilesSelected = check(krFrame[4], u"chkIgnoreGroupsAllFilesSelected"_s,
        TL(5284, u"Keine Gruppen bearbeiten bei welchen alle Dateien ausgewählt sind"_s));
    groups->addWidget(optGroupAction[0]);
    groups->addWidget(optGroupAction[1]);
    groups->addWidget(chkIgnoreGroupsAllFilesSelected);
    groups->addStretch();

    // Actions.
    auto *actions = new QGridLayout(krFrame[2]);
    // The index is the action number that settings and ChooseAction use. The rows below follow a
    // different order, 0, 3, 1, 2, 4, so that the recycle bin stands next to deleting; moving a
    // row does not change its number.
    for (int i = 0; i < 5; ++i)
        optAktion[size_t(i)] = option(krFrame[2], Indexed("optAktion", i), ActionCaption(i));
    chkSecureDelete = check(krFrame[2], u"chkSecureDelete"_s, TL(5640, u"Sicheres Löschen"_s));
    cmdPapierkorbEigenschaften = Named(new CommandButtonW(TL(3587, u"Papierkorbeigenschaften"_s), krFrame[2]),
        u"cmdPapierkorbEigenschaften"_s);
    chkDeleteIfRecycleBinNotExist = check(krFrame[2], u"chkDeleteIfRecycleBinNotExist"_s,
        TL(5543, u"Datei löschen wenn kein Papierkorb vorhanden ist"_s));
    txtRename = Named(new TextBoxW(krFrame[2]), u"txtRename"_s);
    txtRename->setToolTip(TL(3954, u"%1 = Dateiname, %2 = Dateiendung mit Punkt"_s));
    chkSetFileSizeToZero
        = check(krFrame[2], u"chkSetFileSizeToZero"_s, TL(4050, u"Dateigröße auf 0 setzen"_s));
    chkFileRenameReplace = check(
        krFrame[2], u"chkFileRenameReplace"_s, TL(5639, u"Dateien mit dem gleichen Namen überschreiben"_s));
    chkSecureHint = check(krFrame[2], u"chkSecureHint"_s, TL(3801, u"Sicherheitshinweis anzeigen"_s));
    // Running row number, so a control can be added in between without renumbering the rest.
    // Column 1 holds the controls that belong to the action above them, and the width of column 0
    // is their indent.
    int r = 0;
    actions->addWidget(optAktion[0], r++, 0, 1, 2);
    actions->addWidget(chkSecureDelete, r++, 1);
    actions->addWidget(optAktion[3], r++, 0, 1, 2);
    actions->addWidget(cmdPapierkorbEigenschaften, r++, 1, Qt::AlignLeft);
    actions->addWidget(chkDeleteIfRecycleBinNotExist, r++, 1);
    actions->addWidget(optAktion[1], r++, 0, 1, 2);
    actions->addWidget(optAktion[2], r++, 0, 1, 2);
    actions->addWidget(optAktion[4], r++, 0, 1, 2);
    actions->addWidget(txtRename, r++, 1);
    actions->addWidget(chkSetFileSizeToZero, r++, 1);
    actions->addWidget(chkFileRenameReplace, r++, 1);
    actions->addWidget(chkSecureHint, r++, 0, 1, 2);
    actions->setColumnMinimumWidth(0, 16);
    // The row after the last one takes the spare height, which keeps the controls together at the
    // top.
    actions->setRowStretch(r, 1);

    // Folder.
    auto *folder = new QGridLayout(krFrame[3]);
    txtOrdner = Named(new TextBoxW(krFrame[3]), u"txtOrdner"_s);
    cmdOrdner = Named(new CommandButtonW(u"..."_s, krFrame[3]), u"cmdOrdner"_s);
    cmdOrdner->setToolTip(TL(5211, u"Ordner auswählen"_s));
    cmdOrdnerExplorer = Named(new CommandButtonW(u"\u2197"_s, krFrame[3]), u"cmdOrdnerExplorer"_s);
    cmdOrdnerExplorer->setToolTip(TL(3609, u"Ordner öffnen"_s));
    chkCreateSubfolder = check(krFrame[3], u"chkCreateSubfolder"_s, TL(4065, u"Unterordner erstellen:"_s));
    txtSubfolder = Named(new TextBoxW(krFrame[3]), u"txtSubfolder"_s);
    lblInfo2 = Named(new LabelW(krFrame[3]), Indexed("lblInfo", 2));
    lblInfo2->setText(u"-"_s);
    chkOrdnerstruktur = check(
        krFrame[3], u"chkOrdnerstruktur"_s, TL(3952, u"Dateien mit Ordnerstruktur im Ordner ablegen"_s));
    folder->addWidget(txtOrdner, 0, 0);
    folder->addWidget(cmdOrdner, 0, 1);
    folder->addWidget(cmdOrdnerExplorer, 0, 2);
    folder->addWidget(chkCreateSubfolder, 1, 0, 1, 3);
    folder->addWidget(txtSubfolder, 2, 0, 1, 3);
    folder->addWidget(lblInfo2, 3, 0, 1, 3);
    folder->addWidget(chkOrdnerstruktur, 4, 0, 1, 3);
    folder->setRowStretch(5, 1);

    // Options.
    auto *opts = new QGridLayout(krFrame[1]);
    chkLinks[0] = check(krFrame[1], Indexed("chkLinks", 0), LinkCaption(0));
    chkLinks[1] = check(krFrame[1], Indexed("chkLinks", 1), LinkCaption(1));
    chkDateienEntfernen
        = check(krFrame[1], u"chkDateienEntfernen"_s, TL(3848, u"Dateien aus dem Suchergebnis entfernen"_s));
    chkGruppenEntfernen
        = check(krFrame[1], u"chkGruppenEntfernen"_s, TL(3847, u"Gruppen mit nur einer Datei entfernen"_s));
    chkIfErrorDontAskToAbort = check(krFrame[1], u"chkIfErrorDontAskToAbort"_s,
        TL(4057, u"Bei Fehlermeldungen keinen Dialog zum Abbrechen anzeigen"_s));
    chkDelEmptyFolders = check(krFrame[1], u"chkDelEmptyFolders"_s,
        TL(4062, u"Ordner löschen, welche nach Verschieben/Löschen leer sind"_s));
    chkLogNoActions
        = check(krFrame[1], u"chkLogNoActions"_s, TL(3987, u"Dateiaktionen nicht protokollieren"_s));
    chkCloseFileManager
        = check(krFrame[1], u"chkCloseFileManager"_s, TL(5475, u"Nach Abschluss der Aktion:"_s));
    cboExit = Named(new ComboBoxW(krFrame[1]), u"cboExit"_s);
    cboExit->setFont(controlFont);
    // Never narrower than its longest entry: the window widens instead of cutting it.
    cboExit->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The row counter is used again for this frame, with its own grid.
    r = 0;
    for (QWidget *w : { static_cast<QWidget *>(chkLinks[0]), static_cast<QWidget *>(chkLinks[1]),
             static_cast<QWidget *>(chkDateienEntfernen), static_cast<QWidget *>(chkGruppenEntfernen),
             static_cast<QWidget *>(chkIfErrorDontAskToAbort), static_cast<QWidget *>(chkDelEmptyFolders),
             static_cast<QWidget *>(chkLogNoActions) })
        opts->addWidget(w, r++, 0, 1, 2);
    opts->addWidget(chkCloseFileManager, r, 0);
    opts->addWidget(cboExit, r++, 1);
    opts->setRowStretch(r, 1);

    OKButton = Named(new CommandButtonW(TL(3856, u"OK"_s), page), u"OKButton"_s);
    CancelButton = Named(new CommandButtonW(TL(3855, u"Abbrechen"_s), page), u"CancelButton"_s);
    OKButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    // The frames' caption font is not for what they hold.
    for (int i = 1; i <= 4; ++i) {
        // Runs after the frames are filled, since it finds the controls that exist at this moment.
        // A font set on a frame passes on to its children, so each child gets the normal one
        // explicitly.
        for (QWidget *child : krFrame[size_t(i)]->findChildren<QWidget *>())
            child->setFont(controlFont);
    }
    OKButton->setFont(controlFont);
    CancelButton->setFont(controlFont);
    grid->addWidget(krFrame[4], 0, 0);
    grid->addWidget(krFrame[2], 1, 0);
    grid->addWidget(krFrame[3], 0, 1);
    grid->addWidget(krFrame[1], 1, 1);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setRowStretch(1, 1);

    // Every change goes through the options and back, so the dependent states always hold.
    const auto changed = [this](auto mutate) {
        return [this, mutate] {
            if (m_Updating)
                return;
            FileManagerSettings s = settings();
            mutate(s);
            applySettings(s);
        };
    };
    // The index is captured by value and names the chosen action. Choosing copy, for example,
    // clears both link boxes on the way back to the controls.
    for (int i = 0; i < 5; ++i) {
        connect(optAktion[size_t(i)], &OptionButtonW::Click, this,
            changed([i](FileManagerSettings &s) { ChooseAction(s, i); }));
    }
    for (int i = 0; i < 2; ++i) {
        // The box has already switched when its click arrives, so its own value tells on from off.
        // With shortcuts ticked and hardlinks clicked, both read 1 at first; TickLink then clears
        // the shortcut, and the window shows the result.
        connect(chkLinks[size_t(i)], &CheckBoxW::Click, this, changed([this, i](FileManagerSettings &s) {
            TickLink(s, i, chkLinks[size_t(i)]->Value() == 1);
        }));
    }
    // This box clears no other option, so refreshing the enabled states and the preview is enough.
    connect(chkCreateSubfolder, &CheckBoxW::Click, this, [this] { refreshStates(); });
    connect(txtSubfolder, &TextBoxW::Change, this, [this] { refreshSubfolderPreview(); });
    connect(txtOrdner, &TextBoxW::Change, this, [this] {
        txtOrdner->setToolTip(txtOrdner->Text());
        refreshSubfolderPreview();
    });
    // Asks when the user gives up the protection of groups with all files selected, as an action
    // could then take every copy. Nothing is asked when the box is ticked again, when the program
    // sets it, or when the action is copy, which leaves the originals in place.
    connect(chkIgnoreGroupsAllFilesSelected, &CheckBoxW::Click, this, [this] {
        if (m_Updating || chkIgnoreGroupsAllFilesSelected->Value() == 1 || optAktion[1]->Value())
            return;
        const qint32 answer = MsgBoxW(
            TL(5285,
                u"Sind Sie sich absolut sicher dass wirklich alle Dateien einer Gruppe bearbeitet werden sollen?"_s),
            MB_OKCANCEL | MB_ICONEXCLAMATION);
        if (answer != IDOK) {
            // The guard keeps this setValue from being taken for another click.
            m_Updating = true;
            chkIgnoreGroupsAllFilesSelected->setValue(1);
            m_Updating = false;
        }
    });
    connect(cmdOrdner, &QAbstractButton::clicked, this, [this] {
        // The dialog starts at the root when no folder has been entered.
        const QString start = txtOrdner->Text().isEmpty() ? u"/"_s : txtOrdner->Text();
        const QString chosen = QFileDialog::getExistingDirectory(
            this, TL(3861, u"Wählen Sie bitte einen Ordner aus:"_s), start);
        // The dialog returns an empty string when it is cancelled; the folder entered before then
        // stays.
        if (!chosen.isEmpty())
            txtOrdner->setText(chosen);
    });
    connect(cmdOrdnerExplorer, &QAbstractButton::clicked, this, [this] {
        if (!txtOrdner->Text().isEmpty())
            xExploreFolder(txtOrdner->Text(), true);
    });
    connect(cmdPapierkorbEigenschaften, &QAbstractButton::clicked, this,
        [] { QDesktopServices::openUrl(QUrl(u"trash:///"_s)); });
    connect(OKButton, &QAbstractButton::clicked, this, [this] { OKButton_Click(); });
    // Goes through closeEvent, so the options are saved here as well; cancelling means that no
    // batch is started.
    connect(CancelButton, &QAbstractButton::clicked, this, [this] { close(); });
}

// Builds the page shown during a run: the progress labels, the cancel button and the log. The
// batch fills it through setLabel and finished.
void frmFileManager::buildPanel()
{
    picDelete = Named(new QWidget(this), u"picDelete"_s);
    picDelete->setAutoFillBackground(true);
    auto *v = new QVBoxLayout(picDelete);
    auto *labels = new QGridLayout;
    // The value label is passed as a reference to the member pointer, so one call both creates the
    // row and sets the member that setLabel uses later.
    const auto row = [&](int r, int captionId, const QString &caption, LabelW *&value, const QString &name,
                         const QString &initial) {
        auto *c = Named(new LabelW(picDelete), Indexed("Label1", captionId));
        c->setText(caption);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value = Named(new LabelW(picDelete), name);
        value->setText(initial);
        labels->addWidget(c, r, 0);
        labels->addWidget(value, r, 1);
    };
    row(0, 18, TL(3988, u"Aktion :"_s), Label10, u"Label10"_s, QString());
    row(1, 20, TL(3673, u"Fortschritt :"_s), Label2, u"Label2"_s, QString());
    row(2, 21, TL(3674, u"Dauer :"_s), Label12, u"Label12"_s, u"00:00:00"_s);
    row(3, 19, TL(3989, u"Dateien bearbeitet :"_s), Label11, u"Label11"_s, u"0"_s);
    row(4, 11, TL(3672, u"Aktuelle Datei :"_s), Label3, u"Label3"_s, u"-"_s);
    // A file name may contain characters such as < and >, which a label would otherwise take for
    // rich text.
    Label3->setTextFormat(Qt::PlainText);
    Label3->setMinimumWidth(50);
    // The width the text asks for is ignored, so a long path cannot widen the window; setLabel
    // shortens it to the width available.
    Label3->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    labels->setColumnStretch(1, 1);
    v->addLayout(labels);
    cmdDeleteCancel = Named(new CommandButtonW(TL(3663, u"Abbrechen"_s), picDelete), u"cmdDeleteCancel"_s);
    auto *b = new QHBoxLayout;
    b->addWidget(cmdDeleteCancel);
    b->addStretch();
    v->addLayout(b);
    rtfLog = Named(new RichTextBox(picDelete), u"rtfLog"_s);
    rtfLog->setReadOnly(true);
    rtfLog->setFrameShape(QFrame::NoFrame);
    v->addWidget(rtfLog, 1);
    connect(cmdDeleteCancel, &QAbstractButton::clicked, this, [this] { cmdDeleteCancel_Click(); });
}

// Takes a snapshot of all controls, including disabled ones, so an option that does not apply at
// the moment is still saved and there again later.
FileManagerSettings frmFileManager::settings() const
{
    FileManagerSettings s;
    for (int i = 0; i < 5; ++i) {
        // If no button is set, the action stays 0 from the struct.
        if (optAktion[size_t(i)]->Value())
            s.Aktion = i;
    }
    s.GroupAction = optGroupAction[1]->Value() ? 1 : 0;
    s.IgnoreGroupsAllFilesSelected = chkIgnoreGroupsAllFilesSelected->Value();
    s.LogNoActions = chkLogNoActions->Value();
    s.OptionShortcut = chkLinks[0]->Value();
    s.OptionHardlink = chkLinks[1]->Value();
    s.Ordner = txtOrdner->Text();
    s.Ordnerstruktur = chkOrdnerstruktur->Value();
    s.CreateSubfolder = chkCreateSubfolder->Value();
    s.CreateSubfolderText = txtSubfolder->Text();
    s.DateienEntfernen = chkDateienEntfernen->Value();
    s.GruppenEntfernen = chkGruppenEntfernen->Value();
    s.SetFileSizeToZero = chkSetFileSizeToZero->Value();
    s.ReplaceFileWithSameName = chkFileRenameReplace->Value();
    s.Rename = txtRename->Text();
    s.DelEmptyFolders = chkDelEmptyFolders->Value();
    s.SecureHint = chkSecureHint->Value();
    s.IfErrorDontAskToAbort = chkIfErrorDontAskToAbort->Value();
    s.CloseFileManager = chkCloseFileManager->Value();
    // A list index below 0, with nothing chosen, counts as the first entry, which closes only the
    // file manager.
    s.CloseFileManagerType = qMax(0, cboExit->ListIndex());
    s.DeleteIfRecycleBinNotExist = chkDeleteIfRecycleBinNotExist->Value();
    s.SecureDelete = chkSecureDelete->Value();
    return s;
}

// Writes the settings into the controls with the handlers silenced, then updates what is enabled.
// m_Updating is a plain flag and not a counter, so a nested call would end the outer guard early.
void frmFileManager::applySettings(const FileManagerSettings &s)
{
    m_Updating = true;
    // The bounds keep the array index valid whatever the caller passes: 9 would select button 4.
    optAktion[size_t(qBound(0, s.Aktion, 4))]->setValue(true);
    optGroupAction[size_t(qBound(0, s.GroupAction, 1))]->setValue(true);
    chkIgnoreGroupsAllFilesSelected->setValue(s.IgnoreGroupsAllFilesSelected);
    chkLogNoActions->setValue(s.LogNoActions);
    chkLinks[0]->setValue(s.OptionShortcut);
    chkLinks[1]->setValue(s.OptionHardlink);
    // Text fields are written only when they differ, so ticking a box elsewhere does not disturb a
    // field the user is editing.
    if (txtOrdner->Text() != s.Ordner)
        txtOrdner->setText(s.Ordner);
    chkOrdnerstruktur->setValue(s.Ordnerstruktur);
    chkCreateSubfolder->setValue(s.CreateSubfolder);
    if (txtSubfolder->Text() != s.CreateSubfolderText)
        txtSubfolder->setText(s.CreateSubfolderText);
    chkDateienEntfernen->setValue(s.DateienEntfernen);
    chkGruppenEntfernen->setValue(s.GruppenEntfernen);
    chkSetFileSizeToZero->setValue(s.SetFileSizeToZero);
    chkFileRenameReplace->setValue(s.ReplaceFileWithSameName);
    if (txtRename->Text() != s.Rename)
        txtRename->setText(s.Rename);
    chkDelEmptyFolders->setValue(s.DelEmptyFolders);
    chkSecureHint->setValue(s.SecureHint);
    chkIfErrorDontAskToAbort->setValue(s.IfErrorDontAskToAbort);
    chkCloseFileManager->setValue(s.CloseFileManager);
    cboExit->setListIndex(qBound(0, s.CloseFileManagerType, 1));
    chkDeleteIfRecycleBinNotExist->setValue(s.DeleteIfRecycleBinNotExist);
    chkSecureDelete->setValue(s.SecureDelete);
    m_Updating = false;
    // Reads the controls back, so it has to come after all of them are set.
    refreshStates();
}

// Changes what is enabled and the preview text but no option value, so it can be called from any
// handler without starting another round.
void frmFileManager::refreshStates()
{
    const FileManagerEnabled e = EnabledControls(settings());
    chkLinks[0]->setEnabled(e.links);
    chkLinks[1]->setEnabled(e.links);
    // Disabling the frame disables everything in it. The subfolder field needs its own state as
    // well, because it can be off while the frame is on.
    krFrame[3]->setEnabled(e.folderFrame);
    txtSubfolder->setEnabled(e.subfolder);
    lblInfo2->setEnabled(e.subfolder);
    txtRename->setEnabled(e.rename);
    chkSetFileSizeToZero->setEnabled(e.rename);
    chkFileRenameReplace->setEnabled(e.rename);
    chkDelEmptyFolders->setEnabled(e.delEmptyFolders);
    refreshSubfolderPreview();
}

// Shows the folder a run started now would use, built by the same BatchTargetFolder function from
// the text being typed. With a time in the template, the folder of a later run can differ from the
// one shown.
void frmFileManager::refreshSubfolderPreview()
{
    if (chkCreateSubfolder->Value() != 1) {
        lblInfo2->setText(u"-"_s);
        return;
    }
    // The context may supply the clock, which gives a repeatable preview; without one the current
    // time is used.
    const QDateTime now = m_Ctx.clock ? m_Ctx.clock() : QDateTime::currentDateTime();
    lblInfo2->setText(BatchTargetFolder(txtOrdner->Text(), true, txtSubfolder->Text(), now));
}

// The light colours come from the constructor, so there is nothing to do unless dark mode is on.
void frmFileManager::Set_DarkMode()
{
    if (!g_bDarkMode)
        return;
    QPalette p = palette();
    p.setColor(QPalette::Window, Ole(g_BackColor));
    p.setColor(QPalette::Base, Ole(g_BackColor));
    p.setColor(QPalette::WindowText, Ole(g_TextColor));
    p.setColor(QPalette::Text, Ole(g_TextColor));
    setPalette(p);
    // The panel fills its own background and the log paints its own base, so both get the palette
    // directly.
    picDelete->setPalette(p);
    rtfLog->setPalette(p);
}

// Checks the target folder, runs the batch and then closes if that option is set. The call returns
// when the batch has ended; in between the window stays responsive because the batch calls pump.
void frmFileManager::OKButton_Click()
{
    const FileManagerSettings s = settings();
    // Only copy and move need a folder. An empty or unusable one ends here, with the options page
    // still open for a correction.
    if (s.Aktion == 1 || s.Aktion == 2) {
        const QString folder = s.Ordner.trimmed();
        if (folder.isEmpty()) {
            MsgBoxW(TL(5650, u"Es wurde kein Ordner festgelegt!"_s), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (!xExistFolder_W(folder)) {
            QString error;
            xCreatePath_W(folder, error);
            // What counts is whether the folder is there afterwards, not what the creation
            // reported; the error text is not shown.
            if (!xExistFolder_W(folder)) {
                MsgBoxW(TL(3862, u"Der Ordner '%1' konnte nicht gefunden werden!"_s, folder),
                    MB_OK | MB_ICONEXCLAMATION);
                return;
            }
        }
    }
    // Events are handled during the run, and once finished has cleared m_bRunning a close is
    // accepted and the window deleted. The pointer turns null then, and the members below must not
    // be touched.
    const QPointer<frmFileManager> self(this);
    // The window serves both as the display and, unless another object is set in questions, as the
    // one that answers the batch.
    FileManagerBatch batch(m_Ctx, questions ? *questions : static_cast<FileManagerQuestions &>(*this), *this);
    batch.Process_Selected_Files(BatchOptions(s));
    if (!self)
        return;
    m_sTargetFolder = batch.state().targetFolder;
    // Once the preview has been released this stays true until closing, when the result window is
    // told.
    m_bPreviewReleased = m_bPreviewReleased || batch.state().previewReleased;
    if (chkCloseFileManager->Value() == 1) {
        // Set before close, because closeEvent passes it on to onClosed.
        m_bEndProgram = cboExit->ListIndex() == 1;
        close();
    }
}

// One button with two meanings: during a run it sets the run state above 0, which asks the batch
// to stop; after finished it closes the window.
void frmFileManager::cmdDeleteCancel_Click()
{
    if (m_bRunning)
        m_Ctx.run.State.store(1);
    else
        close();
}

// Handles three cases in order: a run in progress, a window already closed, and the normal close
// that saves. The run is only asked to stop, so the user has to close again once it has ended.
void frmFileManager::closeEvent(QCloseEvent *event)
{
    // The user's close during a run stops the run instead.
    if (m_bRunning) {
        m_Ctx.run.State.store(1);
        event->ignore();
        return;
    }
    // A second close event must neither save again nor call onClosed a second time.
    if (m_Closed) {
        event->accept();
        return;
    }
    m_Closed = true;
    // A file set in settingsFile takes precedence over the active profile.
    SaveFileManagerSettings(settings(), settingsFile.isEmpty() ? g_ProfileFile : settingsFile);
    Save_Form_Position(this, u"WindowPos"_s);
    event->accept();
    // Called last, when options and position are already written, so the receiver finds them up to
    // date.
    if (onClosed)
        onClosed(m_bEndProgram, m_bPreviewReleased);
}

void frmFileManager::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        ZeigeHelpTopic(u"deletefiles.htm"_s);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Called by the batch when the work starts. From here until finished, closing the window or
// pressing the button requests a stop.
void frmFileManager::showPanel()
{
    m_Pages->setCurrentWidget(picDelete);
    m_bRunning = true;
    cmdDeleteCancel->setText(TL(3663, u"Abbrechen"_s));
    cmdDeleteCancel->setEnabled(true);
}

// Maps the batch's label names to the controls; the text is set as it comes, except for the
// current file.
void frmFileManager::setLabel(Label which, const QString &text)
{
    switch (which) {
    case Action:
        Label10->setText(text);
        break;
    case Progress:
        Label2->setText(text);
        break;
    case Elapsed:
        Label12->setText(text);
        break;
    case Processed:
        Label11->setText(text);
        break;
    case Current:
        // Shortened in the middle, so the start of the path and the file name at its end both
        // remain readable. The lower bound of 50 covers a label that has no proper width yet.
        Label3->setText(fontMetrics().elidedText(text, Qt::ElideMiddle, qMax(50, Label3->width())));
        break;
    }
}

// Lets the window handle events while the batch is working. Without it neither the labels nor a
// click on the cancel button would get through, as the batch runs inside the OK handler.
void frmFileManager::pump(bool always)
{
    if (always)
        EventPump::doEventsNow();
    else
        EventPump::doEvents();
}

// Ends the run on the panel: loads the log and turns the cancel button into a close button. The
// panel stays visible so that the log can be read.
void frmFileManager::finished(const QString &logFile)
{
    // Disabled while the log loads, so that a click meant to cancel cannot close the window as
    // soon as m_bRunning is false.
    cmdDeleteCancel->setEnabled(false);
    m_bRunning = false;
    RTB_LoadText(*rtfLog, logFile, QFileInfo(logFile).size(), 2, true, u"..."_s, false);
    // Moves to the end of the log, where the last lines of the run stand.
    rtfLog->moveCursor(QTextCursor::End);
    cmdDeleteCancel->setText(TL(5452, u"Schließen"_s));
    cmdDeleteCancel->setEnabled(true);
}

// Any answer other than Yes counts as a refusal.
bool frmFileManager::confirm(const QString &text, const QString &title)
{
    return MsgBoxW(text, MB_YESNO | MB_ICONINFORMATION, title) == IDYES;
}

// Returns true when the batch should stop. The tick is reported with either answer, so the user
// can choose to go on and not be asked again.
bool frmFileManager::askStop(const QString &text, const QString &title, bool &dontAskAgain)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Yes | QMessageBox::No, this);
    // Belongs to the box, which lives until the function returns, so its state can still be read
    // after exec.
    auto *again = new QCheckBox(TL(5444, u"Dieses Dialogfeld nicht mehr zeigen"_s), &box);
    box.setCheckBox(again);
    const bool stop = box.exec() == QMessageBox::Yes;
    dontAskAgain = again->isChecked();
    return stop;
}

void frmFileManager::warn(const QString &text)
{
    MsgBoxW(text, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace velmor
