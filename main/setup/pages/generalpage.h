#pragma once

#include "main/setup/setuppage.h"

#include <QMap>

#include <array>
#include <functional>

class QWidget;

namespace velmor {

class CheckBoxW;
class ComboBoxW;
class CommandButtonW;
class FrameW;
class LabelW;
class OptionButtonW;
class SetupFolderPicker;
class SetupMainWindowHooks;
class TextBoxW;

// Page 1, general: the context-menu entry, the data and temporary folders,
// the log's age and the result's date format and external programs. The
// theme, colour and update controls come from the main window (or the pages)
// into krFrame7's layout.
class GeneralPage final : public SetupPage
{
    Q_OBJECT
public:
    struct Services
    {
        std::function<SetupFolderPicker &()> picker;
        // False while the start-up load sets the controls.
        std::function<bool()> formActivated;
        QWidget *owner = nullptr; // of the dialogs
        // Told of theme, toolbar font and colour mode changes.
        std::function<SetupMainWindowHooks &()> hooks;
    };
    // Builds the page's controls into page (picOptionen(1)).
    GeneralPage(QWidget *page, Services services);

    void chkExplorerKontext_Click();
    void cmdPrgVergleich_Click();
    void cboDate_Change();
    void cmdSelectArchiveTempPath_Click();
    void cmdOpenArchivTempPath_Click();
    void cmdAppDataFolderOpen_Click();

    // The theme, colour and update controls: the ones the main window put
    // under scope with its own handlers, else the page's own in krFrame7.
    void EnsureInterfaceControls(const QWidget &scope);
    // The portable edition leaves the file-manager entry alone.
    void Init_Controls();
    // The theme and toolbar font lists when empty, and the colour samples.
    void FillInterfaceLists();
    // Both colours of every colour box, also the sides no file stores.
    void store(SetupState &state) const override;

    FrameW *krFrame7 = nullptr, *krFrame9 = nullptr, *krFrame22 = nullptr;
    QMap<qint32, LabelW *> Label1; // 105 to 111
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
    // From the main window or built here (EnsureInterfaceControls).
    ComboBoxW *cboTheme = nullptr, *cboToolbarFontSize = nullptr;
    std::array<OptionButtonW *, 3> optColorMode {};
    std::array<TextBoxW *, 7> txtColorMode {};
    CheckBoxW *chkUnicodeSupport = nullptr, *chkPrgStartVersionPruefen = nullptr,
              *chkCheckForBetaVersion = nullptr;

private:
    QWidget *Owner() const;
    // The installed hooks, else ones that do nothing (a page alone).
    SetupMainWindowHooks &Hooks() const;

    QWidget *m_page;
    Services m_services;
};

} // namespace velmor
