#pragma once

#include "dialogs/export/exportwriters.h"
#include "result/window/exportresultwindow.h"

#include <QDialog>

#include <array>

class QPushButton;

namespace velmor {

class CheckBoxW;
class ComboBoxW;
class OptionButtonW;
class TextBoxW;
class krFrame;

// The save dialog and the opening of the export; tests replace them.
class ExportShell
{
public:
    virtual ~ExportShell() = default;
    // VBGetSaveFileName: fileName in (proposed name) and out (the chosen path).
    virtual bool getSaveFileName(QString &fileName, const QString &filter, const QString &initialDir,
        const QString &defaultExt, QWidget *owner);
    virtual void open(const QString &path); // xShellOpen
};

// The export window frmSave: scope, format, delimiter and file list, then the
// save dialog and one writer. Its choices live in the section ExportList.
class frmSave : public QDialog, private ExportProgress
{
    Q_OBJECT

public:
    frmSave(ExportResultWindow &result, ExportShell *shell = nullptr, QWidget *parent = nullptr);
    ~frmSave() override;

    void SAVE();
    bool isBusy() const { return m_bBusy; }
    // The export window of the result window's command 25.
    static void Show(ExportResultWindow &result, QWidget *owner = nullptr);

    std::array<krFrame *, 4> krFrame_ {}; // krFrame(1) to krFrame(3)
    std::array<OptionButtonW *, 3> optWasSpeichern {};
    ComboBoxW *cboFormat = nullptr;
    ComboBoxW *cboDelimiter = nullptr;
    TextBoxW *txtDelimiters = nullptr;
    CheckBoxW *chkSaveOnlyFiles = nullptr;
    CheckBoxW *chkOpenFile = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

    // Colours by control kind while the dark colour scheme is on; Form_Load runs it.
    void Set_DarkMode();

private:
    void Form_Load();
    void cboDelimiter_Click();
    void cboFormat_Click();
    void chkSaveOnlyFiles_Click();
    void CancelButton_Click();
    void DisableControls();
    void EnableControls();
    void StoreSettings();

    void showPercent(int percent) override;
    void pumpEvents(bool inputOnly) override;
    bool cancelRequested() override { return m_bCancel; }

    ExportResultWindow &m_result;
    ExportShell m_defaultShell;
    ExportShell *m_shell;
    bool m_bActivated = false;
    bool m_bBusy = false;
    bool m_bCancel = false;
};

} // namespace velmor
