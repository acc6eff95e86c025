#pragma once

#include "preview/memberextract.h"
#include "preview/extensionlists.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QString>

#include <optional>

class QPoint;
class QWidget;

namespace velmor {

using namespace Qt::StringLiterals;

// What the preview window needs of the result window that owns it. The
// result window implements it and hands it to frmPreview's constructor;
// every member has a harmless default so a host can grow step by step.
class PreviewResultHost : public MemberExtractHost
{
public:
    ~PreviewResultHost() override = default;

    // The result grid tvwPL.
    virtual TreeListModel &tvwPL() = 0;
    // The grid's current row, else its first selected row.
    virtual std::optional<TreeListRowId> previewRow() = 0;
    // File_GetPathFromNode and File_GetSize of a file row.
    virtual QString File_GetPathFromNode(TreeListRowId row) = 0;
    virtual qint64 File_GetSize(TreeListRowId row) { return tvwPL().cell(row, u"size").toLongLong(); }
    // File_ShowPicWidthHeight without the column check: measures the row's
    // picture into its "picW" and "picH" cells; false when it cannot.
    virtual bool File_ShowPicWidthHeight(TreeListRowId row)
    {
        Q_UNUSED(row)
        return false;
    }
    // The grid's columns from position 2 on with the row's shown texts
    // (name and shown text), for the facts page.
    virtual QList<QPair<QString, QString>> factsColumns(TreeListRowId row)
    {
        Q_UNUSED(row)
        return {};
    }

    // The preview page's lists (the main window's), null when none.
    virtual PreviewExtensionLists *extensionLists() { return nullptr; }
    // sValidGDIpicExt and sValidFreeImagePicExt of the search: the picture
    // types of the thumbnail grid ("/"-separated, lower case).
    virtual QString sValidGDIpicExt() { return u"/bmp/gif/jpg/jpeg/png/tif/tiff/ico/"_s; }
    virtual QString sValidFreeImagePicExt() { return u"/webp/psd/tga/pcx/ppm/pgm/pbm/jp2/j2k/exr/hdr/"_s; }
    // m_FilePreview_Visible: the result window shows its preview pane.
    virtual bool m_FilePreview_Visible() { return true; }
    // m_Suche_SimPic: the match column of the thumbnail grid is shown.
    virtual bool m_Suche_SimPic() { return false; }
    // The text of the result window's first status pane (the group's text).
    virtual QString statusPane1() { return QString(); }

    // The first checked of the viewer commands 401 to 407, else -1.
    virtual int checkedViewerCommand() { return -1; }
    // Command 254 "Dateieigenschaften in einer Spalte anzeigen" is checked.
    virtual bool showFilePropsInOneColumn() { return false; }
    // The text of command 115 (the thumbnail size), "" when none.
    virtual QString thumbnailSizeText() { return QString(); }
    // Command ids disabled when a viewer is missing (403, 405, 407).
    virtual void setCommandEnabled(int id, bool on)
    {
        Q_UNUSED(id)
        Q_UNUSED(on)
    }

    // m_sLastVorschauDatei.
    virtual void setLastVorschauDatei(const QString &path) { Q_UNUSED(path) }
    // The log to show for the root row: the loaded saved result's while it
    // is loaded, else this run's search log.
    virtual QString previewLogFile() { return QString(); }
    // LogProtokoll: an INFO line into the search log.
    virtual void LogProtokoll(const QString &line) { Q_UNUSED(line) }

    // The size unit (m_FormatSizeType), its format and FormatFileSizeB.
    virtual int m_FormatSizeType() { return 0; }
    virtual QString m_sFormatSize() { return u"###,##0.00"_s; }
    virtual QString FormatFileSizeB(int unit, double size)
    {
        Q_UNUSED(unit)
        return QString::number(qint64(size));
    }

    // Report_ChangeCheckboxStatus (Part of marking) for a file row, toggling
    // its check; selectRow False from the thumbnail grid.
    virtual void Report_ChangeCheckboxStatus(TreeListRowId row, bool selectRow)
    {
        Q_UNUSED(row)
        Q_UNUSED(selectRow)
    }
    // The folder shown with the file selected, the file opened by its type,
    // the properties dialog, the file's context menu.
    virtual void OpenFolder(const QString &path, bool isFile)
    {
        Q_UNUSED(path)
        Q_UNUSED(isFile)
    }
    virtual void xShellOpen(const QString &file) { Q_UNUSED(file) }
    virtual void xShowFileAttributesWide(const QString &file) { Q_UNUSED(file) }
    virtual void ShellContextMenu(const QString &file, QWidget *owner, const QPoint &globalPos)
    {
        Q_UNUSED(file)
        Q_UNUSED(owner)
        Q_UNUSED(globalPos)
    }
    // Pops up one of the result window's context menus: 360 (text view) or
    // 380 (browser); for 380 with command 381 checked as given.
    virtual void popupContextMenu(int menuId, bool wordWrapChecked)
    {
        Q_UNUSED(menuId)
        Q_UNUSED(wordWrapChecked)
    }

    // Closing: m_FilePreview_Visible False and command 1 unchecked.
    virtual void previewClosed() { }
};

} // namespace velmor
