/*
 * Declares the object that stands between a result window and its preview. To the window it is the
 * preview to show, query and scroll; to frmPreview it is the host that supplies rows, paths,
 * settings and commands. It keeps references into the context it is built from, so that context
 * and its parts must outlive it.
 */
#pragma once

#include "preview/frmpreview.h"
#include "preview/previewhost.h"
#include "result/window/windowfactories.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace velmor {

// The preview components a new result window gives its preview window. No
// outside components until the program sets the real ones
// (SetResultWindowPreviewComponents(DefaultPreviewComponents) at start), so
// windows made by tests and benchmarks stay without WebEngine and VLC.
void SetResultWindowPreviewComponents(std::function<PreviewComponents()> factory);
// Runs the factory anew on each call; with none set the result is a default-constructed set.
PreviewComponents ResultWindowPreviewComponents();

// The result window's preview window: frmPreview, loaded hidden, with the
// result window's parts as its host.
class ResultWindowPreview final : public ResultWindowPreviewWindow, public PreviewResultHost
{
public:
    // The context is kept by reference, the components are taken by value and moved on into the
    // preview.
    ResultWindowPreview(ResultWindowCompanionContext &context, PreviewComponents components);
    ~ResultWindowPreview() override;
    // The preview holds this object as its host, so a copy could not take its place.
    ResultWindowPreview(const ResultWindowPreview &) = delete;
    ResultWindowPreview &operator=(const ResultWindowPreview &) = delete;

    // The preview window factory of the result window.
    static std::unique_ptr<ResultWindowPreviewWindow> make(ResultWindowCompanionContext &context);

    // Dereferences without a check, as widget(), preview() and commands() do: valid only while the
    // preview widget exists.
    frmPreview &window() { return *m_preview; }

    // --- ResultWindowPreviewWindow ---------------------------------------------------------
    QWidget &widget() override { return *m_preview; }
    ResultPreview &preview() override { return *m_preview; }
    ResultPreviewCommands &commands() override { return *m_preview; }
    void setExtensionLists(PreviewExtensionLists *lists) override;
    void showSearchLogEnd() override;
    void waitForWorkers() override;
    bool vlcPlayerOk() const override;
    bool mediaInfoOk() const override;
    bool mPlayerOk() const override;

    // --- PreviewResultHost -----------------------------------------------------------------
    TreeListModel &tvwPL() override;
    std::optional<TreeListRowId> previewRow() override;
    QString File_GetPathFromNode(TreeListRowId row) override;
    qint64 File_GetSize(TreeListRowId row) override;
    bool File_ShowPicWidthHeight(TreeListRowId row) override;
    QList<QPair<QString, QString>> factsColumns(TreeListRowId row) override;
    // Set from the constructor on: a null passed to setExtensionLists is replaced by the own
    // lists.
    PreviewExtensionLists *extensionLists() override { return m_lists; }
    QString sValidGDIpicExt() override;
    QString sValidFreeImagePicExt() override;
    bool m_FilePreview_Visible() override;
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
    SearchRunControl &runControl() override;
    void DoEvents() override;
    void DoEventsIfInput() override;
    // Points to a member, so it lives as long as this object and must not be deleted.
    cKRarchiveEvents *extractEvents() override { return &m_extractProgress; }

private:
    ResultWindowCompanionContext &m_context;
    ResultWindowParts &m_parts;
    ResultWindowHosts &m_hosts;
    // A reference, not a copy: a changed setting shows in the next call.
    const CompareSettings &m_settings;
    // Stays empty until setExtensionLists is first given null; kept afterwards even when outside
    // lists take over.
    std::unique_ptr<PreviewExtensionLists> m_ownLists;
    // Points either to lists borrowed from outside or into m_ownLists.
    PreviewExtensionLists *m_lists = nullptr;
    // The widget can be deleted by its Qt parent first; the pointer then turns null instead of
    // dangling.
    QPointer<frmPreview> m_preview;
    QString m_zipTempFileName;
    // Raised before use, so the first temporary prefix carries a 1.
    int m_tempFileCount = 0;
    // Reports back through this object, which it receives as its host.
    PreviewExtractProgress m_extractProgress { *this };
};

} // namespace velmor
