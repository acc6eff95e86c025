#pragma once

#include "main/window/frmmain.h"
#include "main/setup/pages/previewpage.h"

#include <memory>

namespace velmor {

// The five adapters through which the command line, the result window, the
// settings pages, the preview page and the set-up pages reach the main window.

// The command line's view of the set-up pages.
class frmMain::CommandLine final : public CommandLineTarget
{
public:
    explicit CommandLine(frmMain &w);
    qint32 method() const override;
    void setMethod(qint32 method) override;
    bool criterion(qint32 index) const override;
    void setCriterion(qint32 index, bool on) override;
    void setContentCompare(qint32 position) override;
    void setPartialFilenameCompareMethod(qint32 position) override;
    void setPictureAlgo(qint32 position) override;
    qint32 pictureAlgoItemData() const override;
    void setPictureCompareSize(qint32 position) override;
    void setSimilarPicsMatchPercent(const QString &text) override;
    void setSimilarAudioMatch(const QString &text) override;
    void setSimilarAudioSeconds(const QString &text) override;
    void setSimilarAudioAlgo(qint32 position) override;
    void setRemoveAddedFolders() override;
    void untickAllSources() override;
    QString folderProblem(const QString &path) const override;
    void leftOut(const QString &problem) override;
    void addFolder(const QString &path) override;
    void sortAndSizeSources() override;
    bool profileExists(const QString &path) const override;
    void loadProfile(const QString &path, bool loadMethod) override;
    void setProfileCaption(const QString &profileName) override;
    void startSearch() override;

private:
    frmMain &m_w;
    SetupPages &m_p;
};

// The result window's view of the main window: flags, pages, source rows, bars.
class frmMain::ResultLink final : public ResultWindowMain
{
public:
    explicit ResultLink(frmMain &w);
    ~ResultLink() override;
    bool m_bLADEN() const override;
    bool KZ_RemoveAddedFolderFromList() const override;
    qint32 m_OptionsNr() const override;
    PreviewExtensionLists *previewExtensionLists() override;
    const SearchSetupTexts *searchSetupTexts() const override;
    qint32 sourceRowCount() const override;
    bool sourceRowTicked(qint32 row) const override;
    void removeSourceRow(qint32 row) override;
    void addToFilterList(qint32 list, const QString &entry) override;
    FileOpsHost::CompareProgram compareProgram() const override;
    bool wizardBarVisible() const override;
    void setWizardBarVisible(bool visible) override;
    double optionFontSize() const override;
    void Change_Theme(CommandBars &bars) override;
    void Log_Show_Last_Search(bool ShowEmpty) override;
    void Init_SearchResults() override;
    void SaveTmpLog() override;
    void GetDBinfo() override;
    void showMainWindow() override;
    void unloadMainWindow() override;
    QWidget *widget() const override;

private:
    class SetupTexts;
    frmMain &m_w;
    mutable std::unique_ptr<SetupTexts> m_texts; // made on first use: the pages come later
};

// What pages 6, 8 and 9 need of the main window: the saved-result load, the
// bars' context menus and the caption.
class frmMain::SettingsHost final : public SettingsPagesHost
{
public:
    explicit SettingsHost(frmMain &w);
    void OpenSavedResult(const QString &reportFileName) override;
    void ShowContextMenu(qint32 barId, const QPoint &screenPoint) override;
    void ShowPage(qint32 page) override;
    void TickUnicodeSupport() override;
    bool ContextMenuVisible() const override;
    void SetProfileCaption(const QString &profileName) override;

private:
    frmMain &m_w;
};

// What page 5 needs of the main window: menu 700 of its bars, whose commands
// come back through the dispatcher, and the input box.
class frmMain::PreviewHost final : public PreviewPageHost
{
public:
    explicit PreviewHost(frmMain &w);
    void showContextMenu700(const QPoint &globalPos, bool addEnabled, bool removeEnabled) override;
    QString inputBox(const QString &prompt, const QString &title) override;

private:
    frmMain &m_w;
};

// What the set-up pages' lists need of the main window: its context menus
// (their commands come back through the dispatcher) and the theme choices
// of a frame the pages built themselves.
class frmMain::SetupHooks final : public SetupMainWindowHooks
{
public:
    explicit SetupHooks(frmMain &w);
    bool ShowContextMenu(qint32 menuId, const QPoint &globalPos) override;
    bool ContextMenuVisible() const override;
    void ThemeChanged(qint32) override;
    void ToolbarFontSizeChanged(qint32 points) override;
    void ColorModeChanged(qint32) override;

private:
    frmMain &m_w;
};

} // namespace velmor
