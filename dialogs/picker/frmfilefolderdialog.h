#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QPushButton;

namespace velmor {

class CheckBoxW;
class ComboBoxW;
class FolderNode;
class FolderView;
class LabelW;
class TextBoxW;

// The program's folder, file and computer picker. A caller constructs it,
// sets the public members, runs exec() and reads m_Items.
class frmFileFolderDialog : public QDialog
{
    Q_OBJECT

public:
    explicit frmFileFolderDialog(QWidget *parent = nullptr);
    ~frmFileFolderDialog() override;

    // The request (FolderPickerRequest); applied at the first showing.
    QString m_WindowCaption;
    bool m_Checkboxes = false;
    bool m_ShowFiles = false;
    bool m_CreateFoldersAllowed = false;
    QString m_Ordnervorgabe;
    bool m_OrdnervorgabeIsRoot = false;
    QString m_RootOrdner;
    bool m_ShowCTRLkeyInfo = true;
    bool m_AllowRename = true;
    bool m_TextBox = true;
    bool m_ShowUseLocalizedNames = true; // no localized names here: the box stays hidden
    bool m_ShowTemplateCombobox = false;
    bool m_DateifilterAktiv = false;
    QString m_DateifilterText;
    qint32 m_SpecialFolder = 0;
    QStringList m_Items; // the result, in order

    QString GetSelectedPath(const FolderNode *node) const;
    void cmdOK_Click();
    void cmdAbbrechen_Click();
    void cmdNeu_Click();
    void CheckAllNodes(FolderNode *node);
    // Whether Ctrl is down as a box is ticked; tests replace it.
    std::function<bool()> ctrlDown;

    FolderView *fvwOrdner = nullptr;
    TextBoxW *txtPath = nullptr;
    ComboBoxW *cboPath = nullptr;
    CheckBoxW *chkUseLocalizedNames = nullptr;
    CheckBoxW *chkSymbolicLinks = nullptr;
    LabelW *lblTasteSTRG = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdAbbrechen = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdNeu = nullptr;
    QWidget *picButtons = nullptr; // cmdOK, cmdAbbrechen
    QWidget *picButtonsLeft = nullptr; // cmdRefresh, cmdNeu

    // Colours by control kind while the dark colour scheme is on; the load runs it.
    void Set_DarkMode();

    // Applies the request now (the first showing does it otherwise).
    void Form_Activate();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString pathBoxText() const;
    void setPathBoxText(const QString &text);
    void SetTextBoxPath(FolderNode *node);
    void fvwOrdner_NodeChecked(FolderNode *node);
    void fvwOrdner_OnAfterNodeAdd(FolderNode *node);
    void fvwOrdner_OnAfterNodeRename(FolderNode *node, const QString &newName);
    void fvwOrdner_KeyUp(qint32 keyCode, qint32 shift);
    bool underNetwork(const FolderNode *node) const;

    bool m_bActivated = false;
};

// Makes FolderPickerRequest show this picker; the start-up calls it once.
void InstallFolderPicker();

} // namespace velmor
