/*
 * Cells are painted and measured from one shared geometry: layout() cuts the cell rectangle from
 * left to right into expander, check box, picture and text, paint() draws into those parts, and
 * sizeHint() runs the same layout to learn how much room stands left of the text. Cell content
 * comes through the index's roles, while margins, indentation and grid lines are read from the
 * grid model. A change to the spacing in layout() has to be matched in sizeHint(), or fitted
 * columns cut their text.
 */
#include "ui/runtime/treelist/treelistdelegate.h"

#include "ui/runtime/treelist/treelistitemmodel.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include "platform/gui/olecolor.h"
#include "platform/compat/twips.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

namespace velmor {

namespace {

// Pixels left after each part and at the right end of the text.
constexpr int Gap = 2;

} // namespace

// The grid is kept as a plain pointer and not owned, so it must outlive the delegate.
TreeListDelegate::TreeListDelegate(TreeListModel *grid, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_grid(grid)
{ }

int TreeListDelegate::indentPixels() const
{
    // A negative indentation counts as none, so deeper rows never move left.
    return std::max(0, TwipsToPixels(m_grid->indentTwips));
}

TreeListDelegate::Parts TreeListDelegate::layout(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Parts p;
    QRect r = option.rect;
    // A column beyond the grid's count has no style to read: it gets no margins and is not treated
    // as a tree column.
    const bool known = index.column() < m_grid->columnCount();
    const bool tree = known && m_grid->column(index.column()).tree;
    if (known) {
        const TreeListStyle &style = m_grid->column(index.column()).style;
        r.adjust(TwipsToPixels(style.marginLeft), TwipsToPixels(style.marginTop),
            -TwipsToPixels(style.marginRight), -TwipsToPixels(style.marginBottom));
    }
    // Side of the square for expander and picture: a cell 20 high gives 16, one 14 high gives 12.
    const int box = std::min(r.height() - 2, 16);
    if (tree) {
        const int level = index.data(TreeListItemModel::LevelRole).toInt();
        r.setLeft(r.left() + level * indentPixels());
        // The space is reserved for rows without children too, so captions of one level line up.
        // At level 2 with 20 pixels of indentation and a cell starting at 0, the expander covers
        // 40 to 55 and the next part starts at 58.
        p.expander = QRect(r.left(), r.top() + (r.height() - box) / 2, box, box);
        // QRect::right() is left + width - 1, hence the + 1 here and for the parts below.
        r.setLeft(p.expander.right() + 1 + Gap);
    } else {
        r.setLeft(r.left() + Gap);
    }
    if (index.data(Qt::CheckStateRole).isValid()) {
        const int size = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth, &option);
        p.check = QRect(r.left(), r.top() + (r.height() - size) / 2, size, size);
        r.setLeft(p.check.right() + 1 + Gap);
    }
    const int number = index.data(TreeListItemModel::PictureRole).toInt();
    // Levels 0 and 1 show their pictures whatever the file symbol setting is.
    const bool symbolShown = m_fileSymbols || index.data(TreeListItemModel::LevelRole).toInt() < 2;
    if (number != 0 && symbolShown && m_pictures.contains(number)) {
        // Measured in device independent pixels, so a high resolution pixmap does not take extra
        // room; small pictures are not enlarged.
        const QSize s = m_pictures.value(number).deviceIndependentSize().toSize().boundedTo(QSize(box, box));
        p.picture = QRect(r.left(), r.top() + (r.height() - s.height()) / 2, s.width(), s.height());
        r.setLeft(p.picture.right() + 1 + Gap);
    }
    r.setRight(r.right() - Gap);
    p.text = r;
    return p;
}

void TreeListDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const QRect rect = option.rect;
    // Off screen (printing) nothing is highlighted and there is no focus frame.
    const bool onScreen = option.widget != nullptr;
    const bool highlighted = onScreen && index.data(TreeListItemModel::HighlightRole).toBool();
    const QVariant back = index.data(Qt::BackgroundRole);
    if (highlighted)
        painter->fillRect(rect, option.palette.highlight());
    else if (back.isValid())
        painter->fillRect(rect, back.value<QColor>());

    const Parts parts = layout(option, index);
    // layout() gives every tree cell an expander rectangle, so whether there is something to
    // expand is asked here.
    if (!parts.expander.isNull() && index.data(TreeListItemModel::HasChildrenRole).toBool()) {
        const QRect e = parts.expander.adjusted(3, 3, -3, -3);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(highlighted ? option.palette.highlightedText() : option.palette.text());
        QPolygonF arrow;
        // Expanded rows get a triangle pointing down, collapsed ones a triangle pointing right.
        if (index.data(TreeListItemModel::ExpandedRole).toBool())
            arrow << QPointF(e.left(), e.top() + e.height() / 4.0)
                  << QPointF(e.right(), e.top() + e.height() / 4.0)
                  << QPointF(e.center().x() + 0.5, e.bottom() - e.height() / 4.0);
        else
            arrow << QPointF(e.left() + e.width() / 4.0, e.top())
                  << QPointF(e.left() + e.width() / 4.0, e.bottom())
                  << QPointF(e.right() - e.width() / 4.0, e.center().y() + 0.5);
        painter->drawPolygon(arrow);
        // Switched off again so that the grid lines further down stay sharp.
        painter->setRenderHint(QPainter::Antialiasing, false);
    }
    if (!parts.check.isNull()) {
        QStyleOptionViewItem check(option);
        check.rect = parts.check;
        // The copied option may carry the cell's focus state, which must not show on the check
        // box.
        check.state &= ~QStyle::State_HasFocus;
        const auto state = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
        check.state |= state == Qt::Checked
            ? QStyle::State_On
            : (state == Qt::PartiallyChecked ? QStyle::State_NoChange : QStyle::State_Off);
        QApplication::style()->drawPrimitive(
            QStyle::PE_IndicatorItemViewItemCheck, &check, painter, option.widget);
    }
    if (!parts.picture.isNull())
        painter->drawPixmap(
            parts.picture, m_pictures.value(index.data(TreeListItemModel::PictureRole).toInt()));

    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const QVariant font = index.data(Qt::FontRole);
        // Set before the text is elided, because the painter's font metrics follow its current
        // font.
        if (font.isValid())
            painter->setFont(font.value<QFont>());
        const QVariant fore = index.data(Qt::ForegroundRole);
        // The highlight's text colour wins over the cell's own, which might not be readable on the
        // highlight.
        painter->setPen(highlighted
                ? option.palette.highlightedText().color()
                : (fore.isValid() ? fore.value<QColor>() : option.palette.text().color()));
        const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        if (multiLine(index)) {
            // Several lines: the text's own line breaks, long lines wrapped at the cell width.
            QString lines = text;
            lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            painter->drawText(parts.text, int(align | Qt::TextWordWrap), lines);
        } else {
            QString line = text;
            // A single line cell shows line breaks as spaces, then cuts what does not fit with an
            // ellipsis.
            line.replace(u'\n', u' ');
            const QString shown = painter->fontMetrics().elidedText(line, Qt::ElideRight, parts.text.width());
            painter->drawText(parts.text, int(align | Qt::TextSingleLine), shown);
        }
    }

    // A set of bits: 1 draws the bottom edge, 2 the right edge, 3 both. Drawn after the background
    // so the fill does not cover them.
    const int lines = m_grid->gridLines();
    if (lines != 0) {
        painter->setPen(OleColorToQColor(quint32(m_grid->gridLineColour)));
        if (lines & 1)
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        if (lines & 2)
            painter->drawLine(rect.topRight(), rect.bottomRight());
    }
    if (onScreen && index.data(TreeListItemModel::CurrentRole).toBool() && index.column() == 0) {
        QStyleOptionFocusRect focus;
        // One pixel smaller at the right and bottom, where the grid lines run.
        focus.rect = rect.adjusted(0, 0, -1, -1);
        focus.palette = option.palette;
        focus.state = QStyle::State_KeyboardFocusChange;
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
    painter->restore();
}

QSize TreeListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    // The rectangle starts at 0, so parts.text.left() is the full width of everything before the
    // text, left margin included. The large width only keeps the parts from running out of room.
    opt.rect = QRect(0, 0, 100000, option.fontMetrics.height() + 4);
    const Parts parts = layout(opt, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    // The font the cell paints with (a bold row, a column's own font), measured on the
    // view: otherwise a column fitted to the hint cuts the text it was fitted to.
    const QVariant font = index.data(Qt::FontRole);
    const QFont used = font.isValid() ? font.value<QFont>() : option.font;
    const QFontMetrics fm(used, option.widget);
    // Rounded up: the painter elides a text whose exact advance passes the rect by a fraction.
    const QFontMetricsF exact(used, option.widget);
    const auto advance = [&](const QString &line) { return int(std::ceil(exact.horizontalAdvance(line))); };
    int height = std::max(18, fm.height() + 4);
    int textWidth = 0;
    if (multiLine(index)) {
        const QStringList lines
            = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
        // The widest line decides the width.
        for (const QString &line : lines)
            textWidth = std::max(textWidth, advance(line));
        const TreeListStyle &style = m_grid->column(index.column()).style;
        // Two lines with a line spacing of 15 and no margins need 2 * 15 + 4 = 34 pixels.
        height = std::max(height,
            int(lines.size()) * fm.lineSpacing() + 4 + TwipsToPixels(style.marginTop)
                + TwipsToPixels(style.marginBottom));
    } else {
        textWidth = advance(text);
    }
    // The inverse of the layout: what stands left of the text, the text, the gap and
    // the right margin.
    const int rightMargin = index.column() < m_grid->columnCount()
        ? TwipsToPixels(m_grid->column(index.column()).style.marginRight)
        : 0;
    // With the text starting at 58, 80 wide, and a right margin of 4 this gives 58 + 80 + 2 + 4 =
    // 144; layout() on a cell of that width leaves exactly 80 for the text.
    return QSize(parts.text.left() + textWidth + Gap + rightMargin, height);
}

bool TreeListDelegate::multiLine(const QModelIndex &index) const
{
    // The range check comes first, and sizeHint() relies on it when it reads the column's style
    // for a cell of several lines.
    return index.column() < m_grid->columnCount() && m_grid->column(index.column()).style.multiLine;
}

} // namespace velmor
