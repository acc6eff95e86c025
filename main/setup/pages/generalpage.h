#pragma once

#include <QMap>
#include <QObject>

#include <functional>

class QWidget;

namespace velmor {

class CheckBoxW;
class ComboBoxW;
class CommandButtonW;
class FrameW;
class LabelW;
class SetupFolderPicker;
class TextBoxW;

// Page 1, general: the context-menu entry, the data and temporary folders,
// the log's age and the result's date format and external programs. The
// theme, colour and update controls come from the main window (or the pages)
// into krFrame7's layout.
class GeneralPage final : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        std::function<SetupFolderPicker &()> picker;
        // False while the start-up load sets the controls.
        std::function<bool()> formActivated;
        QWidget *owner = nullptr; // of the dialogs
    };
    // Builds the page's controls into page (picOptionen(1)).
    GeneralPage(QWidget *page, Services services);

    void chkExplorerKontext_Click();
    void cmdPrgVergleich_Click();
    void cboDate_Change();
    void cmdSelectArchiveTempPath_Click();
    void cmdOpenArchivTempPath_Click();
    void cmdAppDataFolderOpen_Click();

    FrameW *krFrame7 = nullptr, *krFrame9 = nullptr, *krFrame22 = nullptr;
    QMap<qint32, LabelW *> Label1; // 105, 107 to 111
    CheckBoxW *chkExplorerKontext = nullptr;
    TextBoxW *txtAppDataFolder = nullptr, *txtTempFolder = nullptr;
    CommandButtonW *cmdAppDataFolderOpen = nullptr, *cmdSelectArchiveTempPath = nullptr,
                   *cmdOpenArchivTempPath = nullptr;
    CheckBoxW *chkOptProtokollEinträgeLöschen = nullptr;
    TextBoxW *txtTageProtokollLöschen = nullptr;
    ComboBoxW *cboDate = nullptr;
    LabelW *lblDate = nullptr;
    TextBoxW *txtPrgVergleich = nullptr;
    CommandButtonW *cmdPrgVergleich = nullptr;
    CheckBoxW *chkCompareWithWord = nullptr, *chkExternalPrgOpenFolder = nullptr,
              *chkExternalPrgOpenFiles = nullptr;
    TextBoxW *txtPrgVergleichWord = nullptr, *txtExternalPrgOpenFolder = nullptr,
             *txtExternalAppForOpenFiles = nullptr;

private:
    QWidget *Owner() const;

    QWidget *m_page;
    Services m_services;
};

} // namespace velmor
