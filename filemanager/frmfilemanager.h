#pragma once

#include "filemanager/batchrun.h"
#include "filemanager/filemanageroptions.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QStackedLayout;

namespace velmor {

class CheckBoxW;
class ComboBoxW;
class CommandButtonW;
class FrameW;
class LabelW;
class OptionButtonW;
class RichTextBox;
class TextBoxW;

// The file manager window: one action for all checked files of the result, its options
// (section "Aktionen" of the active settings file) and the progress panel of the batch run.
// The result window opens it with a FileManagerContext:
//
//     FileManagerContext ctx(grid, marking, counters, sourceFolders, g_SearchLogFile, runControl);
//     ctx.showDupCount = [&] { view.ShowDupCount(); };
//     auto *fm = new frmFileManager(ctx, serialList);   // deletes itself on close
//     fm->onClosed = [&](bool endProgram, bool previewReleased) { ... show the windows again ... };
//     fm->show();
//
// The window keeps the context by reference: the result window must outlive it.
class frmFileManager final : public QWidget, private FileManagerPanel, private FileManagerQuestions
{
    Q_OBJECT
public:
    frmFileManager(
        FileManagerContext &context, const QString &QuellVolumeSerialNumber, QWidget *parent = nullptr);
    ~frmFileManager() override;

    // Called once the window has closed: the program ends, or the result window (and the
    // preview) come back; previewReleased: the preview should show its current row again.
    std::function<void(bool endProgram, bool previewReleased)> onClosed;
    // Tests answer the run's questions; without it message boxes ask.
    FileManagerQuestions *questions = nullptr;
    // Where the options are written on close; empty: the active settings file (g_ProfileFile,
    // else config4.ini), which they were also read from.
    QString settingsFile;

    QString QuellVolumeSerialNumber;
    bool m_bRunning = false;
    bool m_bEndProgram = false;
    bool m_bPreviewReleased = false;
    QString m_sTargetFolder;

    // --- controls ----------------------------------------------------------------------------
    std::array<FrameW *, 5> krFrame {};
    std::array<OptionButtonW *, 2> optGroupAction {};
    CheckBoxW *chkIgnoreGroupsAllFilesSelected = nullptr;
    std::array<OptionButtonW *, 5> optAktion {};
    CheckBoxW *chkSecureDelete = nullptr;
    CommandButtonW *cmdPapierkorbEigenschaften = nullptr;
    CheckBoxW *chkDeleteIfRecycleBinNotExist = nullptr;
    TextBoxW *txtRename = nullptr;
    CheckBoxW *chkSetFileSizeToZero = nullptr;
    CheckBoxW *chkFileRenameReplace = nullptr;
    CheckBoxW *chkSecureHint = nullptr;
    TextBoxW *txtOrdner = nullptr;
    CommandButtonW *cmdOrdner = nullptr;
    CommandButtonW *cmdOrdnerExplorer = nullptr;
    CheckBoxW *chkCreateSubfolder = nullptr;
    TextBoxW *txtSubfolder = nullptr;
    LabelW *lblInfo2 = nullptr;
    CheckBoxW *chkOrdnerstruktur = nullptr;
    std::array<CheckBoxW *, 2> chkLinks {};
    CheckBoxW *chkDateienEntfernen = nullptr;
    CheckBoxW *chkGruppenEntfernen = nullptr;
    CheckBoxW *chkIfErrorDontAskToAbort = nullptr;
    CheckBoxW *chkDelEmptyFolders = nullptr;
    CheckBoxW *chkLogNoActions = nullptr;
    CheckBoxW *chkCloseFileManager = nullptr;
    ComboBoxW *cboExit = nullptr;
    CommandButtonW *OKButton = nullptr;
    CommandButtonW *CancelButton = nullptr;
    // The progress panel picDelete.
    QWidget *picDelete = nullptr;
    LabelW *Label10 = nullptr, *Label2 = nullptr, *Label12 = nullptr, *Label11 = nullptr, *Label3 = nullptr;
    CommandButtonW *cmdDeleteCancel = nullptr;
    RichTextBox *rtfLog = nullptr;

    // The options as the controls show them, and back.
    FileManagerSettings settings() const;
    void applySettings(const FileManagerSettings &s);

    void OKButton_Click();
    void cmdDeleteCancel_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildOptions(QWidget *page);
    void buildPanel();
    void refreshStates();
    void refreshSubfolderPreview();
    void Set_DarkMode();

    // FileManagerPanel
    void showPanel() override;
    void setLabel(Label which, const QString &text) override;
    void pump(bool always) override;
    void finished(const QString &logFile) override;
    // FileManagerQuestions
    bool confirm(const QString &text, const QString &title) override;
    bool askStop(const QString &text, const QString &title, bool &dontAskAgain) override;
    void warn(const QString &text) override;

    FileManagerContext &m_Ctx;
    QStackedLayout *m_Pages = nullptr;
    bool m_Updating = false;
    bool m_Closed = false;
};

} // namespace velmor
