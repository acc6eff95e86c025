#pragma once

#include "preview/previewpages.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QImage>
#include <QTableView>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

namespace velmor {

class PreviewFrame;
class PreviewResultHost;

// Loader kind of a file in the thumbnail grid.
enum class ThumbLoader { None, Gdi, FreeImage, Wic };
ThumbLoader ThumbnailLoaderKind(const QString &path, const QString &gdiExt, const QString &freeImageExt);

// One thumbnail made (or read from the cache) apart from the GUI thread.
struct ThumbJob
{
    QString path; // the file to load (an archive member's copy)
    ThumbLoader loader = ThumbLoader::Gdi;
    int bound = 200;
    QString cachedPng; // the row's cached PNG for this bound, "" for none
    QString outBase; // the new PNG without ".png"
};
struct ThumbResult
{
    QImage image;
    QString error;
    int thumbWidth = 0;
    int picW = 0, picH = 0;
    bool fresh = false; // made now, not read from the cache
};
// Safe on a worker: the cached PNG, or the picture scaled into the bound and
// saved as outBase + ".png".
ThumbResult MakeThumbnail(const ThumbJob &job);

// One row of the grid (ThumbnailRow).
struct ThumbRow
{
    int check = 0;
    int NodeEnumIndex = -1;
    TreeListRowId resultRow = 0;
    QString name, res, similar, path, error, props, sizeText;
    double size = 0;
    bool refFile = false;
    QImage picture;
    bool pending = false; // its thumbnail is still being made
};

class ThumbnailModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : (compact ? 4 : 8);
    }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    void reset(bool compactLayout);
    void append(ThumbRow row);
    void removeRowAt(int r)
    {
        beginRemoveRows({}, r, r);
        rows.erase(rows.begin() + r);
        endRemoveRows();
    }
    void rowChanged(int r) { emit dataChanged(index(r, 0), index(r, columnCount() - 1)); }
    void columnChanged(int c) { emit dataChanged(index(0, c), index(rowCount() - 1, c)); }

    std::vector<ThumbRow> rows;
    bool compact = false;
    int sizeUnit = 0; // 0 bytes: column 6 shows the byte count, else sizeText
    PageColours colours;
    std::function<void(int row)> checkEdited; // the box was ticked with the mouse
};

// The group's files as a grid of thumbnails (tvwThumbnail).
class ThumbnailGrid final : public QTableView
{
    Q_OBJECT
public:
    ThumbnailGrid(PreviewResultHost &host, PreviewFrame &frame, QWidget *parent = nullptr);
    ~ThumbnailGrid() override;

    void Report_Group_Tumbnails_show(TreeListRowId group, bool ShowAgain);
    void Resize_Thumbview();
    void Thumbview_Change_FileSize(int unit);

    void setColours(const PageColours &colours) { m_model.colours = colours; }
    void setExtensions(const QString &gdi, const QString &freeImage);
    void setFontSize(double points);
    // The preview's reset calls it: rows are kept for the quick path, a
    // running fill stops.
    void cancelFill();
    void forgetGroup();
    void waitForWorkers() { m_pool.waitForDone(); }
    bool filling() const { return m_filling; }

    int m_tvwThumbnailWidth = 0;
    bool m_bThumbnailCompact = false;
    const ThumbnailModel &model() const { return m_model; }
    // Text of the tooltip the row under the mouse shows, "" for none.
    QString tooltipText() const { return m_tooltip; }

signals:
    void fillFinished();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void Report_Group_Tumbnails_Init_Grid();
    // ChangeTheme_Grid's colours on this table: header back and text, grid lines.
    void applyGridTheme();
    void fillRow(ThumbRow &row, TreeListRowId child, const ThumbResult &thumb);
    void applyResult(quint64 fill, int rowIndex, TreeListRowId child, ThumbResult result);
    void finishFill();
    void toggleResultCheck(int rowIndex);
    QString fullPath(int rowIndex) const;
    void List_Thumbnail_Show_ToolTip(const QPoint &pos);

    PreviewResultHost &m_host;
    PreviewFrame &m_frame;
    ThumbnailModel m_model;
    QThreadPool m_pool;
    QString m_gdiExt, m_freeImageExt;
    bool m_ThumbOneColumnFilled = false;
    QString m_ThumbGroupName;
    TreeListRowId m_ThumbGroupID = 0;
    bool m_hasGroup = false;
    int m_ThumbPropsWidth = 0;
    // The running fill: its number, rows still being made, ESC watch.
    std::shared_ptr<std::atomic<quint64>> m_fillNumber = std::make_shared<std::atomic<quint64>>(0);
    int m_outstanding = 0;
    bool m_filling = false;
    QTimer m_escWatch;
    QElapsedTimer m_ThumbProgressTime;
    QString m_tooltip;
    int m_TooltipNode = 0;
    int m_TooltipCol = 0;
};

} // namespace velmor
