/*
 * Shows the export window, gathers the user's choices and hands them to RunExport, which calls
 * back for progress. The constructor builds the controls and fills them from the stored profile;
 * the scope option follows when the window is first shown. SAVE checks that there is something to
 * export, asks for a path, then runs the export while m_bBusy is set. Events are still handled
 * during that time, so Cancel, Escape and the close button only set m_bCancel, which the export
 * asks for. The choices are stored after a successful export and on cancelling, but not after a
 * failed one.
 */
#include "dialogs/export/frmsave.h"

#include "app/ui/translate.h"
#include "controls/frame/krframe.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/eventpump.h"
#include "platform/compat/msgboxhook.h"
#include "platform/gui/olecolor.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/files/pathhelpers.h"
#include "platform/desktop/shellops.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/runtime/controls/vbcontrol.h"
#include "ui/toolkit/commondialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

const QString Section = u"ExportList"_s;

// Ties a format to the save dialog's filter and default extension. The position in Formats is the
// list index in cboFormat, so the entries must keep the order in which Form_Load adds TXT, CSV and
// XLSX.
struct FormatInfo
{
    ExportFormat format;
    const char16_t *filter;
    const char16_t *extension;
};
constexpr FormatInfo Formats[] = {
    { ExportFormat::Txt, u"TXT (*.txt)|*.txt", u"txt" },
    { ExportFormat::Csv, u"CSV (*.csv)|*.csv", u"csv" },
    { ExportFormat::Xlsx, u"XLSX (*.xlsx)|*.xlsx", u"xlsx" },
};

QString NothingToExport()
{
    return TL(5292, u"Die zu exportierenden Dateien konnten im Suchergebnis nicht gefunden werden!"_s);
}

} // namespace

// fileName carries the proposal in and the chosen path out. On false SAVE returns without
// exporting, and the window stays open.
bool ExportShell::getSaveFileName(QString &fileName, const QString &filter, const QString &initialDir,
    const QString &defaultExt, QWidget *owner)
{
    cCommonDialog dialog;
    QString title;
    QString f = filter;
    qint32 index = 1;
    qint32 flags = 0;
    return dialog.VBGetSaveFileName(
        fileName, title, true, f, index, initialDir, QString(), defaultExt, owner, flags);
}

void ExportShell::open(const QString &path)
{
    xShellOpen(path, {}, false);
}

// Without a shell the window uses its own m_defaultShell. A shell passed in is only pointed to, as
// is the result window, so both must outlive this object.
frmSave::frmSave(ExportResultWindow &result, ExportShell *shell, QWidget *parent)
    : QDialog(parent)
    , m_result(result)
    , m_shell(shell ? shell : &m_defaultShell)
{
    setObjectName(u"frmSave"_s);
    setWindowFlags(
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(TL(5247, u"Exportieren"_s));
    setMinimumWidth(400); // 6000 twips
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto *layout = new QVBoxLayout(this);
    // Captions are the German texts; TranslateAllObjects puts in the language's from the Tags.
    auto frame = [&](int i, int textId, const QString &caption) {
        auto *f = new krFrame(this);
        f->setObjectName(u"krFrame(%1)"_s.arg(i));
        f->setCaption(caption);
        vb::setTag(f, u"%1T-"_s.arg(textId));
        f->setDisableAllControls(true);
        f->setBackColor(0xFFFFFF);
        f->setFillColor(0xFFFFFF);
        f->setFrameColor(12829635);
        f->setRoundedCorner(false);
        QFont bold(u"Segoe UI Semibold"_s);
        bold.setPointSizeF(9.75);
        bold.setBold(true);
        f->setFont(bold);
        auto *inner = new QVBoxLayout(f);
        inner->setContentsMargins(12, 24, 12, 8);
        krFrame_[size_t(i)] = f;
        layout->addWidget(f);
        return inner;
    };
    QVBoxLayout *scope = frame(3, 5240, u"Welche Dateien sollen exportiert werden?"_s);
    const QString scopeCaptions[]
        = { u"Alle Dateien"_s, u"Ausgewählte Dateien"_s, u"Nicht ausgewählte Dateien"_s };
    // The index serves three ends: the text numbers 5241 to 5243, the stored SaveFileType, and the
    // value SAVE casts to ExportScope. Reordering the options changes all of them.
    for (int i = 0; i < 3; ++i) {
        optWasSpeichern[size_t(i)] = new OptionButtonW(scopeCaptions[i], krFrame_[3]);
        optWasSpeichern[size_t(i)]->setObjectName(u"optWasSpeichern(%1)"_s.arg(i));
        vb::setTag(optWasSpeichern[size_t(i)], u"%1T-"_s.arg(5241 + i));
        scope->addWidget(optWasSpeichern[size_t(i)]);
    }
    QVBoxLayout *format = frame(1, 5244, u"Speicherformat"_s);
    cboFormat = new ComboBoxW(krFrame_[1]);
    cboFormat->setObjectName(u"cboFormat"_s);
    chkSaveOnlyFiles = new CheckBoxW(u"Dateiliste erstellen"_s, krFrame_[1]);
    chkSaveOnlyFiles->setObjectName(u"chkSaveOnlyFiles"_s);
    vb::setTag(chkSaveOnlyFiles, u"5238T-"_s);
    format->addWidget(cboFormat);
    format->addWidget(chkSaveOnlyFiles);
    QVBoxLayout *delimiter = frame(2, 5245, u"Datentrennzeichen"_s);
    auto *row = new QHBoxLayout;
    cboDelimiter = new ComboBoxW(krFrame_[2]);
    cboDelimiter->setObjectName(u"cboDelimiter"_s);
    txtDelimiters = new TextBoxW(krFrame_[2]);
    txtDelimiters->setObjectName(u"txtDelimiters"_s);
    row->addWidget(cboDelimiter);
    row->addWidget(txtDelimiters);
    delimiter->addLayout(row);
    chkOpenFile = new CheckBoxW(u"Datei nach dem Exportieren öffnen"_s, this);
    chkOpenFile->setObjectName(u"chkOpenFile"_s);
    vb::setTag(chkOpenFile, u"5246T-"_s);
    layout->addWidget(chkOpenFile);
    auto *buttons = new QHBoxLayout;
    OKButton = new QPushButton(u"OK"_s, this);
    OKButton->setObjectName(u"OKButton"_s);
    CancelButton = new QPushButton(u"Abbrechen"_s, this);
    CancelButton->setObjectName(u"CancelButton"_s);
    // The window's command-bar buttons translate like command buttons.
    OKButton->setProperty("typeName", u"CommandButtonW"_s);
    CancelButton->setProperty("typeName", u"CommandButtonW"_s);
    vb::setTag(OKButton, u"4118T-"_s);
    vb::setTag(CancelButton, u"4119T-"_s);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    connect(cboDelimiter, &ComboBoxW::Click, this, &frmSave::cboDelimiter_Click);
    connect(cboFormat, &ComboBoxW::Click, this, &frmSave::cboFormat_Click);
    connect(chkSaveOnlyFiles, &CheckBoxW::Click, this, &frmSave::chkSaveOnlyFiles_Click);
    connect(OKButton, &QPushButton::clicked, this, &frmSave::SAVE);
    connect(CancelButton, &QPushButton::clicked, this, &frmSave::CancelButton_Click);

    // Has to come last, since it fills the controls and calls handlers that use them.
    Form_Load();
}

void frmSave::Form_Load()
{
    ErrorTrap trap(u"Form_Load"_s, u"frmSave"_s);
    trap.run([&] {
        trap.at(10);
        TranslateAllObjects(this);
        trap.at(20);
        cboDelimiter->AddItem(TL(5248, u"Komma"_s));
        cboDelimiter->AddItem(TL(5249, u"Semikolon"_s));
        cboDelimiter->AddItem(TL(5250, u"Tabulator"_s));
        cboDelimiter->AddItem(TL(5251, u"Leerzeichen"_s));
        cboDelimiter->AddItem(TL(5252, u"Benutzerdefiniert"_s));
        // Text that is not a number reads as 0 and gives the comma; a stored 9 is cut to 4, the
        // custom entry. Without a stored value the tab is chosen.
        cboDelimiter->setListIndex(
            std::clamp(ProfileGetItemWide(Section, u"Delimiter"_s, u"2"_s).toInt(), 0, 4));
        QString chars = ProfileGetItemWide(Section, u"DelimiterChars"_s, u"\"    \""_s);
        // StoreSettings puts quotes around the characters so that spaces at either end survive in
        // the profile. Exactly one pair comes off: a stored """ gives back a single quote. The
        // size check keeps a lone quote from counting as both ends.
        if (chars.size() >= 2 && chars.startsWith(u'"') && chars.endsWith(u'"'))
            chars = chars.mid(1, chars.size() - 2);
        txtDelimiters->setText(chars);
        // Called directly, so the visibility of the text box is right whether or not setting the
        // index raised a Click.
        cboDelimiter_Click();
        for (const char16_t *item : { u"TXT", u"CSV", u"XLSX" })
            cboFormat->AddItem(QString::fromUtf16(item));
        cboFormat->setListIndex(
            std::clamp(ProfileGetItemWide(Section, u"FileFormat"_s, u"0"_s).toInt(), 0, 2));
        cboFormat_Click();
        // A stored file list setting counts only together with TXT; with CSV or XLSX the box
        // starts cleared. This comes after the format is set because it reads the format's index.
        chkSaveOnlyFiles->setValue(
            cboFormat->ListIndex() == 0 && ProfileGetItemWide(Section, u"SaveOnlyFiles"_s, u"0"_s) == u"1"_s
                ? 1
                : 0);
        chkOpenFile->setValue(ProfileGetItemWide(Section, u"OpenFile"_s, u"0"_s) == u"1"_s ? 1 : 0);
        trap.at(60);
        Set_DarkMode();
    });
}

// Does nothing in the light scheme. Otherwise it colours the window and then goes through all its
// descendants, including the controls inside the frames, choosing the properties by control type.
void frmSave::Set_DarkMode()
{
    ErrorTrap trap(u"Set_DarkMode"_s, u"frmSave"_s);
    trap.run([&] {
        if (!g_bDarkMode)
            return;
        vb::setBackColor(this, g_BackColor);
        for (QWidget *control : findChildren<QWidget *>()) {
            const QString kind = ControlTypeName(control);
            if (kind == u"LabelW"_s || kind == u"TextBoxW"_s || kind == u"CheckBoxW"_s
                || kind == u"OptionButtonW"_s || kind == u"ComboBoxW"_s) {
                control->setProperty("BackColor", qint64(g_BackColor));
                control->setProperty("ForeColor", qint64(g_TextColor));
                if (kind == u"CheckBoxW"_s || kind == u"OptionButtonW"_s)
                    control->setProperty("VisualStyles", false);
                if (kind == u"ComboBoxW"_s) {
                    control->setProperty("ListBackColor", qint64(g_BackColor));
                    control->setProperty("ListForeColor", qint64(g_TextColor));
                    // The closed box paints its face from Base, which BackColor leaves alone.
                    QPalette p = control->palette();
                    p.setColor(QPalette::Base, OleColorToQColor(g_BackColor));
                    control->setPalette(p);
                }
            } else if (auto *frame = qobject_cast<krFrame *>(control)) {
                frame->setBackColor(g_BackColor);
                frame->setFillColor(g_BackColor);
                frame->setTextColor(g_TextColor);
                frame->setFrameColor(g_FrameColor);
            }
        }
    });
}

frmSave::~frmSave() = default;

// Runs the window modally on the stack: the call returns when the window is closed, and the window
// is gone with it.
void frmSave::Show(ExportResultWindow &result, QWidget *owner)
{
    frmSave form(result, nullptr, owner);
    form.exec();
}

void frmSave::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The stored scope is applied on the first showing only, so showing the window again does not
    // undo the user's choice.
    if (m_bActivated)
        return;
    m_bActivated = true;
    ErrorTrap trap(u"Form_Activate"_s, u"frmSave"_s);
    trap.run([&] {
        const int scope = std::clamp(ProfileGetItemWide(Section, u"SaveFileType"_s, u"0"_s).toInt(), 0, 2);
        optWasSpeichern[size_t(scope)]->setValue(true);
    });
}

void frmSave::cboDelimiter_Click()
{
    ErrorTrap trap(u"cboDelimiter_Click"_s, u"frmSave"_s);
    // Index 4 is the custom delimiter, the only one whose characters the user types in.
    trap.run([&] { txtDelimiters->setVisible(cboDelimiter->ListIndex() == 4); });
}

void frmSave::cboFormat_Click()
{
    ErrorTrap trap(u"cboFormat_Click"_s, u"frmSave"_s);
    trap.run([&] {
        const int f = cboFormat->ListIndex();
        // Index 2 is XLSX, where cells need no delimiter. Index 0 is TXT, the only format with a
        // plain path list, so for the others the box is cleared as well as disabled.
        cboDelimiter->setEnabled(f != 2);
        txtDelimiters->setEnabled(f != 2);
        chkSaveOnlyFiles->setEnabled(f == 0);
        if (f != 0)
            chkSaveOnlyFiles->setValue(0);
    });
}

void frmSave::chkSaveOnlyFiles_Click()
{
    ErrorTrap trap(u"chkSaveOnlyFiles_Click"_s, u"frmSave"_s);
    // A plain path list has no columns to separate, so its delimiter frame is switched off.
    trap.run([&] { krFrame_[2]->setEnabled(chkSaveOnlyFiles->Value() != 1); });
}

// Cancel stays enabled because it is the way to stop a running export. chkOpenFile lies outside
// the frames and can still be changed; SAVE reads it after the export.
void frmSave::DisableControls()
{
    for (int i = 1; i <= 3; ++i)
        krFrame_[size_t(i)]->setEnabled(false);
    OKButton->setEnabled(false);
}

void frmSave::EnableControls()
{
    for (int i = 1; i <= 3; ++i)
        krFrame_[size_t(i)]->setEnabled(true);
    // The loop has just enabled the delimiter frame too, so this must follow it to switch the
    // frame off again when the path list is checked.
    chkSaveOnlyFiles_Click();
    OKButton->setEnabled(true);
}

void frmSave::SAVE()
{
    // Lives outside the lambda so that the failure branch at the end knows whether the wait cursor
    // is still set. Override cursors are stacked, and each one needs its own restore.
    bool cursorSet = false;
    ErrorTrap trap(u"SAVE"_s, u"frmSave"_s);
    const bool ok = trap.run([&] {
        trap.at(10);
        const TreeListModel *grid = m_result.grid();
        // The writers skip row 0 and need a group row and a file row, so fewer than three rows
        // hold nothing to export.
        if (!grid || grid->rowCount() < 3)
            return;
        // Stays 0, the full scope, when no option is set.
        int scope = 0;
        for (int i = 0; i < 3; ++i)
            if (optWasSpeichern[size_t(i)]->Value())
                scope = i;
        // Caught before the user is asked for a path: "selected" with none selected, or "not
        // selected" with, say, 5 of 5 selected.
        if ((scope == 1 && m_result.dupCountSelected() == 0)
            || (scope == 2 && m_result.dupCountSelected() == m_result.dupCount())) {
            MsgBoxW(NothingToExport(), MB_ICONINFORMATION);
            return;
        }
        // An index of -1, with no entry chosen, is raised to 0 and means TXT.
        const FormatInfo &info = Formats[std::clamp(cboFormat->ListIndex(), 0, 2)];
        const QString lastDir
            = ProfileGetItemWide(Section, u"LastSaveDir"_s, JoinPath(g_DataPath, u"export"_s));
        QString path = ProfileGetItemWide(Section, u"LastSaveFileName"_s, QString());
        if (!m_shell->getSaveFileName(
                path, QString::fromUtf16(info.filter), lastDir, QString::fromUtf16(info.extension), this))
            return;
        // Stored before the export, so folder and name are proposed again even if it fails. The
        // name goes without its extension: "list.csv" is kept as "list" and fits another format
        // next time.
        ProfileWriteItemWide(Section, u"LastSaveDir"_s, xGetPath(path));
        ProfileWriteItemWide(Section, u"LastSaveFileName"_s, xGetFileNameWithoutExtension(path));

        ExportSource source;
        source.grid = grid;
        source.groupKind = m_result.groupKind();
        source.dateFormat = m_result.dateFormat();
        source.unicodeSupport = m_result.unicodeSupport();
        // Captures this, so the source must not be used after the window is gone; here it lives no
        // longer than this call.
        source.rowPath = [this](TreeListRowId row) { return m_result.rowPath(row); };
        source.searchDescription = m_result.searchDescription();
        source.paneGroups = m_result.paneText(3);
        source.paneFiles = m_result.paneText(4);
        source.paneSizes = m_result.paneText(5);
        ExportOptions options;
        options.scope = ExportScope(scope);
        options.delimiter = ExportDelimiter(cboDelimiter->ListIndex(), txtDelimiters->Text());
        // Checks the format as well as the box, so the path list can only ever reach the TXT
        // writer.
        options.fileList = info.format == ExportFormat::Txt && chkSaveOnlyFiles->Value() == 1;
        options.scopeCaption = optWasSpeichern[size_t(scope)]->text();

        trap.at(20);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorSet = true;
        DisableControls();
        // Both flags must be set before RunExport, which lets events through. The busy flag turns
        // Cancel into a request, and clearing m_bCancel keeps an earlier request from ending this
        // run.
        m_bBusy = true;
        m_bCancel = false;
        const ExportOutcome outcome = RunExport(info.format, source, options, path, this);
        m_bBusy = false;
        QApplication::restoreOverrideCursor();
        cursorSet = false;
        trap.at(30);
        // The error is looked at before wrote, since a writer can report rows and still have
        // failed. In both cases the window stays open for another try.
        if (!outcome.error.isEmpty()) {
            MsgBoxW(outcome.error, MB_ICONEXCLAMATION);
            EnableControls();
            return;
        }
        if (!outcome.wrote) {
            MsgBoxW(NothingToExport(), MB_ICONINFORMATION);
            EnableControls();
            return;
        }
        // With a limit of 3 and 5 matching files the message names 3 rows written and 2 left out.
        // The export still counts as a success.
        if (outcome.rowsLeftOut > 0)
            MsgBoxW(TL(5289, u"Die Tabelle fasst höchstens %1 Zeilen: %2 Zeilen wurden ausgelassen."_s,
                        QString::number(outcome.fileRows), QString::number(outcome.rowsLeftOut)),
                MB_ICONEXCLAMATION);
        if (chkOpenFile->Value() == 1)
            m_shell->open(path);
        StoreSettings();
        done(QDialog::Accepted);
    });
    if (!ok) {
        // The window must stay closable after a failure inside an export.
        m_bBusy = false;
        if (cursorSet)
            QApplication::restoreOverrideCursor();
        EnableControls();
    }
}

void frmSave::showPercent(int percent)
{
    setWindowTitle(u"%1%"_s.arg(percent));
}

// Called during the export; handling events here is what lets a click on Cancel arrive while SAVE
// is still running.
void frmSave::pumpEvents(bool inputOnly)
{
    // Between the once-a-second refreshes, input gets through at the pump's pace.
    if (inputOnly)
        EventPump::doEvents();
    else
        EventPump::doEventsNow();
}

void frmSave::CancelButton_Click()
{
    ErrorTrap trap(u"CancelButton_Click"_s, u"frmSave"_s);
    trap.run([&] {
        // A running export is only asked to stop. The window must stay until RunExport has
        // returned, because the export still uses it for progress and row paths.
        if (m_bBusy) {
            m_bCancel = true;
            return;
        }
        StoreSettings();
        done(QDialog::Rejected);
    });
}

// Qt calls this for Escape and, through QDialog::closeEvent, for the close button. Going through
// CancelButton_Click stores the settings there too; that method ends with done, so the two do not
// call each other in a loop.
void frmSave::reject()
{
    CancelButton_Click();
}

void frmSave::closeEvent(QCloseEvent *event)
{
    if (m_bBusy) {
        m_bCancel = true;
        // Ignoring the event keeps the window open until the export has seen the request.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Writes the values Form_Load and showEvent read back: list indexes and check values as numbers,
// the delimiter characters in quotes.
void frmSave::StoreSettings()
{
    ProfileWriteItemWide(Section, u"Delimiter"_s, QString::number(cboDelimiter->ListIndex()));
    ProfileWriteItemWide(Section, u"DelimiterChars"_s, u'"' + txtDelimiters->Text() + u'"');
    ProfileWriteItemWide(Section, u"FileFormat"_s, QString::number(cboFormat->ListIndex()));
    int scope = 0;
    for (int i = 0; i < 3; ++i)
        if (optWasSpeichern[size_t(i)]->Value())
            scope = i;
    ProfileWriteItemWide(Section, u"SaveFileType"_s, QString::number(scope));
    ProfileWriteItemWide(Section, u"SaveOnlyFiles"_s, QString::number(chkSaveOnlyFiles->Value()));
    ProfileWriteItemWide(Section, u"OpenFile"_s, QString::number(chkOpenFile->Value()));
}

} // namespace velmor
