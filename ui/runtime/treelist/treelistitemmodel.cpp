/*
 * Presents the visible lines of the grid to Qt views as a flat table and reads cell values from
 * the grid when asked. Grid signals drive it: the handlers set up in the constructor turn them
 * into Qt's begin, end and changed calls and keep the two cached counts in step. Queries check an
 * index against those counts, turn its line into a row handle through rowId and then ask the grid.
 * Edits run the other way, through setData into the grid.
 */
#include "ui/runtime/treelist/treelistitemmodel.h"

#include "ui/runtime/treelist/treelisttext.h"

#include "platform/gui/olecolor.h"

#include <QColor>
#include <QFont>

namespace velmor {

namespace { } // namespace

TreeListItemModel::TreeListItemModel(TreeListModel *grid, QObject *parent)
    : QAbstractItemModel(parent)
    , m_grid(grid)
{
    m_rows = grid->visibleCount();
    // columnCount is -1 while the grid has no layout; Qt must get 0.
    m_columns = std::max(0, grid->columnCount());
    connect(grid, &TreeListModel::visibleRowsAboutToBeInserted, this,
        [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(grid, &TreeListModel::visibleRowsInserted, this, [this] {
        // The count changes only now, so rowCount still gives the old number while beginInsertRows
        // tells the views.
        m_rows = m_grid->visibleCount();
        endInsertRows();
    });
    connect(grid, &TreeListModel::visibleRowsAboutToBeRemoved, this,
        [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(grid, &TreeListModel::visibleRowsRemoved, this, [this] {
        m_rows = m_grid->visibleCount();
        endRemoveRows();
    });
    connect(grid, &TreeListModel::layoutAboutToBeReset, this, [this] { beginResetModel(); });
    connect(grid, &TreeListModel::layoutReset, this, [this] {
        m_rows = m_grid->visibleCount();
        m_columns = std::max(0, m_grid->columnCount());
        endResetModel();
    });
    connect(grid, &TreeListModel::rowChanged, this, [this](int line) {
        // A line outside the announced rows is dropped, and without columns there would be no
        // valid last index to report.
        if (line >= 0 && line < m_rows && m_columns > 0)
            emit dataChanged(index(line, 0), index(line, m_columns - 1));
    });
    connect(grid, &TreeListModel::allRowsChanged, this, [this] {
        if (m_rows > 0 && m_columns > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
    });
    connect(grid, &TreeListModel::columnsChanged, this, [this] {
        // Qt takes a new column count only as a reset here. With the count unchanged (a move, a
        // font, grid lines) titles and cells are merely read again, without the loss of selection
        // that a reset brings.
        if (std::max(0, m_grid->columnCount()) != m_columns) {
            resetAll();
        } else {
            if (m_columns > 0)
                emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
            if (m_rows > 0 && m_columns > 0)
                emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
        }
    });
}

void TreeListItemModel::resetAll()
{
    beginResetModel();
    m_rows = m_grid->visibleCount();
    m_columns = std::max(0, m_grid->columnCount());
    endResetModel();
}

QModelIndex TreeListItemModel::index(int row, int column, const QModelIndex &parent) const
{
    // The bounds are the announced counts, not the grid's, which may already have changed while
    // its signal is under way. A valid parent gives no index because no row has children here.
    if (parent.isValid() || row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return {};
    return createIndex(row, column);
}

QModelIndex TreeListItemModel::parent(const QModelIndex &) const
{
    return {};
}

int TreeListItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TreeListItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

TreeListRowId TreeListItemModel::rowId(const QModelIndex &index) const
{
    // An index of another model is refused, and m_grid turns null once the grid is destroyed. The
    // answer 0 means no row, on which data and setData return early.
    if (!index.isValid() || index.model() != this || !m_grid)
        return 0;
    return m_grid->visibleRowAt(index.row());
}

QModelIndex TreeListItemModel::indexOf(TreeListRowId row, int column) const
{
    // A row under a collapsed parent, or one filtered out, has no line and so no index.
    const int line = m_grid->visibleIndex(row);
    return line < 0 ? QModelIndex() : index(line, column);
}

int TreeListItemModel::checkKind(TreeListRowId row, int column) const
{
    if (column < 0 || column >= m_grid->columnCount())
        return TreeListStyle::NoCheckBox;
    const TreeListColumn &col = m_grid->column(column);
    // The column's own kind wins; only the tree column falls back to the level of the row.
    if (col.style.checkKind != TreeListStyle::NoCheckBox)
        return col.style.checkKind;
    if (col.tree)
        return m_grid->levelSettings(m_grid->level(row)).style.checkKind;
    return TreeListStyle::NoCheckBox;
}

QVariant TreeListItemModel::data(const QModelIndex &index, int role) const
{
    const TreeListRowId row = rowId(index);
    if (row == 0)
        return {};
    const int column = index.column();
    const TreeListModel &g = *m_grid;
    const TreeListColumn &col = g.column(column);
    const TreeListStyle &levelStyle = g.levelSettings(g.level(row)).style;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return g.displayText(row, column);
    case Qt::CheckStateRole: {
        const int kind = checkKind(row, column);
        if (kind == TreeListStyle::NoCheckBox)
            return {};
        // The tree column shows the row's check state, other columns their cell read as a number:
        // 1 is checked, 2 partial, and everything else, a missing cell included, unchecked.
        const int state = col.tree ? g.checkState(row) : g.cell(row, col.key).toInt();
        return state == 1 ? Qt::Checked : (state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    case Qt::BackgroundRole: {
        // The most specific colour wins: cell, then row, column and level. With none set the
        // answer is an empty QVariant, so the view paints its own.
        TreeListColour c = g.cellBackColour(row, column);
        if (c == NoColour)
            c = g.backColour(row);
        if (c == NoColour)
            c = col.style.backColour;
        if (c == NoColour)
            c = levelStyle.backColour;
        return c == NoColour ? QVariant() : QVariant(OleColorToQColor(quint32(c)));
    }
    case Qt::ForegroundRole: {
        TreeListColour c = g.cellTextColour(row, column);
        if (c == NoColour)
            c = g.textColour(row);
        if (c == NoColour)
            c = col.style.textColour;
        if (c == NoColour)
            c = levelStyle.textColour;
        return c == NoColour ? QVariant() : QVariant(OleColorToQColor(quint32(c)));
    }
    case Qt::FontRole: {
        // A column font replaces the level's as a whole; the two are not mixed field by field.
        const std::optional<TreeListFont> &styleFont = col.style.font ? col.style.font : levelStyle.font;
        if (!g.isBold(row) && !styleFont)
            return {};
        QFont f;
        // Without a style font only a bold row gets this far, and it starts from the grid's font.
        // An empty name or a size of 0 leaves that part at QFont's default.
        const TreeListFont base = styleFont.value_or(g.font());
        if (!base.name.isEmpty())
            f.setFamily(base.name);
        if (base.size > 0)
            f.setPointSizeF(base.size);
        f.setBold(g.isBold(row) || base.bold);
        f.setItalic(base.italic);
        f.setUnderline(base.underline);
        return f;
    }
    case Qt::TextAlignmentRole: {
        const int a = col.style.alignment;
        const Qt::Alignment h = a == TreeListStyle::AlignRight
            ? Qt::AlignRight
            : (a == TreeListStyle::AlignCentre ? Qt::AlignHCenter : Qt::AlignLeft);
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case LevelRole:
        return g.level(row);
    case HasChildrenRole:
        return g.childCount(row) > 0;
    case ExpandedRole:
        return g.isExpanded(row);
    case PictureRole:
        return col.tree ? g.picture(row) : col.style.picture;
    case HighlightRole:
        // isHighlighted takes a list index, which counts collapsed rows too, so the visible line
        // would be wrong here.
        return g.isHighlighted(g.listIndex(row));
    case CurrentRole:
        return g.currentIndex() >= 0 && g.rowAt(g.currentIndex()) == row;
    case RowIdRole:
        return qulonglong(row);
    case ListIndexRole:
        return g.listIndex(row);
    case CheckKindRole:
        return checkKind(row, column);
    default:
        return {};
    }
}

QVariant TreeListItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // setColumnCount shrinks the columns before it emits, so a section within m_columns can
    // already be past the grid's end, where column() would throw.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns || !m_grid
        || section >= m_grid->columnCount())
        return {};
    const TreeListColumn &col = m_grid->column(section);
    switch (role) {
    case Qt::DisplayRole:
        // The rich caption serves only when the plain one is empty.
        return col.caption.isEmpty() && !col.richCaption.isEmpty() ? RichTextToPlain(col.richCaption)
                                                                   : col.caption;
    case Qt::TextAlignmentRole: {
        // Titles align by the header style, whatever alignment the column gives its cells.
        const int a = m_grid->headerStyle().alignment;
        const Qt::Alignment h = a == TreeListStyle::AlignRight
            ? Qt::AlignRight
            : (a == TreeListStyle::AlignCentre ? Qt::AlignHCenter : Qt::AlignLeft);
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case Qt::FontRole: {
        // The title line's own style before the header style.
        const TreeListStyle &line = *m_grid->lineStyle(0);
        const std::optional<TreeListFont> &styleFont = line.font ? line.font : m_grid->headerStyle().font;
        // Unlike in data, the grid's font is not consulted: without a style font the view keeps
        // its own header font.
        if (!styleFont)
            return {};
        const TreeListFont base = *styleFont;
        QFont f;
        if (!base.name.isEmpty())
            f.setFamily(base.name);
        if (base.size > 0)
            f.setPointSizeF(base.size);
        f.setBold(base.bold);
        f.setItalic(base.italic);
        f.setUnderline(base.underline);
        return f;
    }
    case Qt::BackgroundRole: {
        // A title cell's own colour (a drop mark) before the title line's.
        TreeListColour c = col.titleStyle.backColour;
        if (c == NoColour)
            c = m_grid->lineStyle(0)->backColour;
        if (c == NoColour)
            c = m_grid->headerStyle().backColour;
        if (c == NoColour)
            c = m_grid->headerBackColour;
        return c == NoColour ? QVariant() : QVariant(OleColorToQColor(quint32(c)));
    }
    case Qt::ForegroundRole: {
        // Text has one source fewer than the background: the column's title style is not asked for
        // a text colour.
        TreeListColour c = m_grid->lineStyle(0)->textColour;
        if (c == NoColour)
            c = m_grid->headerStyle().textColour;
        return c == NoColour ? QVariant() : QVariant(OleColorToQColor(quint32(c)));
    }
    case Qt::DecorationRole:
    case PictureRole: {
        const TreeListStyle &t = col.titleStyle;
        // The title style must both ask for a title picture and give a placement, else the number
        // is 0, no picture. PictureRole reports the number even when setPicture has stored no
        // pixmap for it; DecorationRole needs the pixmap.
        const int number = t.titlePicture && t.picturePlacement != 0 ? t.picture : 0;
        if (role == PictureRole)
            return number;
        return number != 0 && m_pictures.contains(number) ? QVariant(m_pictures.value(number)) : QVariant();
    }
    default:
        return {};
    }
}

void TreeListItemModel::refreshHeader()
{
    // setPicture emits nothing, so this call has to follow it for the views to fetch the title
    // again.
    if (m_columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

Qt::ItemFlags TreeListItemModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Qt's standard delegate toggles a check box only on items with this flag.
    if (checkKind(rowId(index), index.column()) != TreeListStyle::NoCheckBox)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool TreeListItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const TreeListRowId row = rowId(index);
    if (row == 0 || role != Qt::CheckStateRole)
        return false;
    // The numbers differ: Qt has 1 for partial and 2 for checked, the grid 1 for checked and 2 for
    // partial. Qt::Checked (2) is thus stored as 1, and data maps it back.
    const int state = value.toInt() == Qt::Checked ? 1 : (value.toInt() == Qt::PartiallyChecked ? 2 : 0);
    const TreeListColumn &col = m_grid->column(index.column());
    if (col.tree)
        m_grid->setCheckState(row, state);
    else
        m_grid->setCell(row, col.key, state);
    return true;
}

} // namespace velmor
