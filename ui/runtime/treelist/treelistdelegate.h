#pragma once

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace velmor {

class TreeListModel;

// Paints one grid cell: in the tree column the indentation, the expander, the
// check box, the picture and the caption; elsewhere check box, picture and
// the display text. Draws the grid lines and the highlight.
class TreeListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    struct Parts
    {
        QRect expander;
        QRect check;
        QRect picture;
        QRect text;
    };

    TreeListDelegate(TreeListModel *grid, QObject *parent = nullptr);

    void setPicture(int number, const QPixmap &pixmap) { m_pictures.insert(number, pixmap); }
    QPixmap picture(int number) const { return m_pictures.value(number); }
    // Whether file rows (level 2 and below) show their row pictures.
    void setFileSymbols(bool on) { m_fileSymbols = on; }
    bool fileSymbols() const { return m_fileSymbols; }
    int indentPixels() const;

    // Where the parts of a cell lie, for painting and for hit tests.
    Parts layout(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // The column style shows several lines (line breaks kept, long lines wrapped).
    bool multiLine(const QModelIndex &index) const;

    TreeListModel *m_grid;
    QHash<int, QPixmap> m_pictures;
    bool m_fileSymbols = true;
};

} // namespace velmor
