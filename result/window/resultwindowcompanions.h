#pragma once

#include "preview/frmpreview.h"
#include "preview/previewhost.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace velmor {

struct CompareSettings;
struct FileManagerContext;
struct ResultWindowParts;
class PreviewExtensionLists;
class ResultWindowHosts;
class frmFileManager;

// The preview components a new result window gives its preview window. No
// outside components until the program sets the real ones
// (SetResultWindowPreviewComponents(DefaultPreviewComponents) at start), so
// windows made by tests and benchmarks stay without WebEngine and VLC.
void SetResultWindowPreviewComponents(std::function<PreviewComponents()> factory);
PreviewComponents ResultWindowPreviewComponents();

// The windows that live beside one result window: its preview window, loaded
// hidden with the window and docked or floated by the result view, and the
// file manager, which the window hides itself for and which hands back to it
// when it closes. The companions are the preview's host over the window's parts.
class ResultWindowCompanions final : public PreviewResultHost
{
public:
    ResultWindowCompanions(QWidget &window, ResultWindowParts &parts, ResultWindowHosts &hosts,
        const CompareSettings &settings, PreviewComponents components);
    ~ResultWindowCompanions() override;
    ResultWindowCompanions(const ResultWindowCompanions &) = delete;
    ResultWindowCompanions &operator=(const ResultWindowCompanions &) = delete;

    // Loads the preview window without showing it (the window's load, once
    // its command bars and its log exist): the commands of missing viewers
    // are disabled and their absence is logged.
    void loadPreview();
    frmPreview *previewWindow() const { return m_preview.data(); }
    frmPreview &preview() { return *m_preview; }
    // The preview page's lists: the main window's when it gives them, else a
    // set of this window's own with the defaults.
    void setExtensionLists(PreviewExtensionLists *lists);
    // The log a loaded result shows on its root row ("" while none is loaded).
    std::function<QString()> loadedResultLog;

    // Hides the window (and a floating preview) and opens the file manager on
    // the checked files; one at a time.
    void showFileManager(const QString &serialList);
    frmFileManager *fileManager() const;
    // The file manager's close: the program ends, or the window, its preview
    // and the previewed row come back.
    void fileManagerClosed(bool endProgram, bool previewReleased);

    // The window's close: the preview lets go of its file and a floating one
    // keeps its placement and goes.
    void unloadPreview();

    // --- PreviewResultHost -----------------------------------------------------------------
    TreeListModel &tvwPL() override;
    std::optional<TreeListRowId> previewRow() override;
    QString File_GetPathFromNode(TreeListRowId row) override;
    qint64 File_GetSize(TreeListRowId row) override;
    bool File_ShowPicWidthHeight(TreeListRowId row) override;
    QList<QPair<QString, QString>> factsColumns(TreeListRowId row) override;
    PreviewExtensionLists *extensionLists() override { return m_lists; }
    QString sValidGDIpicExt() override;
    QString sValidFreeImagePicExt() override;
    bool m_Suche_SimPic() override;
    QString statusPane1() override;
    int checkedViewerCommand() override;
    bool showFilePropsInOneColumn() override;
    QString thumbnailSizeText() override;
    void setCommandEnabled(int id, bool on) override;
    void setLastVorschauDatei(const QString &path) override;
    QString previewLogFile() override;
    void LogProtokoll(const QString &line) override;
    int m_FormatSizeType() override;
    QString m_sFormatSize() override;
    QString FormatFileSizeB(int unit, double size) override;
    void Report_ChangeCheckboxStatus(TreeListRowId row, bool selectRow) override;
    void OpenFolder(const QString &path, bool isFile) override;
    void xShellOpen(const QString &file) override;
    void xShowFileAttributesWide(const QString &file) override;
    void ShellContextMenu(const QString &file, QWidget *owner, const QPoint &globalPos) override;
    void popupContextMenu(int menuId, bool wordWrapChecked) override;
    void previewClosed() override;

    // --- MemberExtractHost -----------------------------------------------------------------
    QString m_ZipTempPath() const override;
    QString Search_GetArchiveTempFileName() override;
    bool m_ZipSizeFilter() const override;
    qint64 m_ZipSizeFilterSize() const override;
    void setZipTempFileName(const QString &name) override { m_zipTempFileName = name; }
    void setPanelText(int panel, const QString &text) override;
    void DisableControls() override;
    void EnableControls() override;
    int SearchState() const override;
    void setSearchState(int state) override;
    void DoEvents() override;
    void DoEventsIfInput() override;

private:
    QWidget &m_window;
    ResultWindowParts &m_parts;
    ResultWindowHosts &m_hosts;
    const CompareSettings &m_settings;
    std::unique_ptr<PreviewExtensionLists> m_ownLists;
    PreviewExtensionLists *m_lists = nullptr;
    QPointer<frmPreview> m_preview;
    std::unique_ptr<FileManagerContext> m_fileManager;
    QPointer<frmFileManager> m_fileManagerWindow;
    bool m_previewWasShown = false; // a floating preview hidden for the file manager
    PreviewComponents m_components;
    QString m_zipTempFileName;
    int m_tempFileCount = 0;
};

} // namespace velmor
