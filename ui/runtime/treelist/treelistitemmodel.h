#pragma once

#include "ui/runtime/treelist/treelistmodel.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPixmap>
#include <QPointer>

namespace velmor {

// The visible rows of a TreeListModel as a flat Qt item model: one Qt row per
// visible grid row, one Qt column per grid column. The tree is drawn by the
// delegate from LevelRole and HasChildrenRole; Qt sees no hierarchy, so a
// million rows cost the view one flat list.
class TreeListItemModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        LevelRole = Qt::UserRole + 1,
        HasChildrenRole,
        ExpandedRole,
        PictureRole, // picture number of the row (tree column) or of the column style
        HighlightRole,
        CurrentRole,
        RowIdRole, // TreeListRowId as qulonglong
        ListIndexRole,
        CheckKindRole, // TreeListStyle::CheckKind of the cell
    };

    explicit TreeListItemModel(TreeListModel *grid, QObject *parent = nullptr);

    TreeListModel *grid() const { return m_grid; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    TreeListRowId rowId(const QModelIndex &index) const;
    QModelIndex indexOf(TreeListRowId row, int column = 0) const;
    int checkKind(TreeListRowId row, int column) const;
    // Pictures by number for header cells (the delegate keeps its own for rows).
    void setPicture(int number, const QPixmap &pixmap) { m_pictures.insert(number, pixmap); }
    // Tells the views that captions and title pictures may have changed.
    void refreshHeader();

private:
    void resetAll();

    QPointer<TreeListModel> m_grid;
    QHash<int, QPixmap> m_pictures;
    int m_rows = 0; // visible rows as last announced
    int m_columns = 0; // columns as last announced
};

} // namespace velmor
