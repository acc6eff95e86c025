#include "tests/support/captionfit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QTreeView>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QStyleOptionMenuItem>
#include <QToolButton>
#include <QWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmor::test {

namespace {

// The caption a widget shows as text, or empty when it shows none (a word-
// wrapped label reflows, an icon-only tool button has no text on screen).
QString shownCaption(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->wordWrap() || label->textFormat() == Qt::RichText ? QString() : label->text();
    if (const auto *tool = qobject_cast<const QToolButton *>(w))
        return tool->toolButtonStyle() == Qt::ToolButtonIconOnly ? QString() : tool->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (const auto *group = qobject_cast<const QGroupBox *>(w))
        return group->title();
    return {};
}

void walk(const QWidget *w, QStringList &out)
{
    if (!w->isVisible())
        return;
    const QString caption = shownCaption(w);
    if (!caption.trimmed().isEmpty()) {
        const int hint = w->sizeHint().width();
        if (w->width() < hint) {
            out.append(w->objectName() + u" '"_s + caption + u"': "_s + QString::number(w->width()) + u" < "_s
                + QString::number(hint));
        }
    }
    for (const QObject *child : w->children())
        if (const auto *cw = qobject_cast<const QWidget *>(child); cw && !cw->isWindow())
            walk(cw, out);
}

} // namespace

QStringList captionsCutOff(const QWidget *root)
{
    QStringList out;
    if (root)
        walk(root, out);
    return out;
}

namespace {

QString line(const QWidget *w, const QString &what, const QString &text, int width, int needed)
{
    return w->objectName() + what + u" '"_s + text + u"': "_s + QString::number(width) + u" < "_s
        + QString::number(needed);
}

void comboText(const QComboBox *combo, QStringList &out)
{
    const QString text = combo->currentText();
    if (text.trimmed().isEmpty())
        return;
    // The field the text is drawn in: the label's (one pixel inside it on each side),
    // or the line edit's of an editable box (two on each side).
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.currentText = text;
    const QRect field
        = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const int room = field.width() - (combo->isEditable() ? 4 : 2);
    const int needed = int(std::ceil(QFontMetricsF(combo->font(), combo).horizontalAdvance(text)));
    if (room < needed)
        out.append(line(combo, QString(), text, room, needed));
}

void headerTexts(const QHeaderView *header, QStringList &out)
{
    if (!header || !header->isVisible() || !header->model())
        return;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
            continue;
        const QString text = header->model()->headerData(section, header->orientation()).toString();
        if (text.trimmed().isEmpty())
            continue;
        const int needed = header->sectionSizeHint(section);
        if (header->sectionSize(section) < needed)
            out.append(line(header, u" header"_s, text, header->sectionSize(section), needed));
    }
}

// Whether the delegate draws the cell otherwise in its own width than with room to
// spare: a text it elides (or clips) differs before the cell's right edge, where
// only grid lines and the focus frame may differ.
bool drawnCut(
    const QAbstractItemDelegate *delegate, const QStyleOptionViewItem &cellOption, const QModelIndex &cell)
{
    const qreal ratio = cellOption.widget ? cellOption.widget->devicePixelRatioF() : 1.0;
    const QSize size = cellOption.rect.size();
    const auto paint = [&](int extra) {
        QImage image(QSize(size.width() + extra, size.height()) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QStyleOptionViewItem option(cellOption);
        option.rect = QRect(QPoint(0, 0), QSize(size.width() + extra, size.height()));
        QPainter painter(&image);
        delegate->paint(&painter, option, cell);
        return image;
    };
    constexpr int extra = 400;
    const QImage narrow = paint(0), wide = paint(extra);
    // A right-aligned or centred text moves with the width; the frames at both edges differ.
    const auto align = Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt());
    const int shift = int((align & Qt::AlignRight            ? extra
                                  : align & Qt::AlignHCenter ? extra / 2
                                                             : 0)
        * ratio);
    const int from = int((shift ? 3 : 0) * ratio), to = int((size.width() - 3) * ratio);
    for (int y = 0; y < narrow.height(); ++y)
        for (int x = from; x < to; ++x)
            if (narrow.pixel(x, y) != wide.pixel(x + shift, y))
                return true;
    return false;
}

// The cells of the rows in sight: a cell whose text the delegate would draw wider
// than its column is cut (elided) on screen.
void cellTexts(const QAbstractItemView *view, QStringList &out)
{
    const auto *tree = qobject_cast<const QTreeView *>(view);
    if (!tree || !view->model())
        return;
    headerTexts(tree->header(), out);
    const QRect sight = view->viewport()->rect();
    for (QModelIndex row = tree->indexAt(QPoint(0, 0)).siblingAtColumn(0); row.isValid();
         row = tree->indexBelow(row)) {
        const QRect rowRect = tree->visualRect(row);
        if (rowRect.top() > sight.bottom())
            break;
        for (int column = 0; column < view->model()->columnCount(row.parent()); ++column) {
            if (tree->isColumnHidden(column) || tree->columnWidth(column) == 0)
                continue;
            const QModelIndex cell = row.siblingAtColumn(column);
            const QString text = cell.data(Qt::DisplayRole).toString();
            if (text.trimmed().isEmpty() || text.contains(u'\n'))
                continue;
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.font = view->font();
            option.fontMetrics = view->fontMetrics();
            option.widget = view;
            option.rect = tree->visualRect(cell);
            QAbstractItemDelegate *delegate = view->itemDelegateForIndex(cell);
            const int needed = delegate->sizeHint(option, cell).width();
            const QString where
                = u" row "_s + QString::number(row.row()) + u" column "_s + QString::number(column);
            if (option.rect.width() < needed)
                out.append(line(view, where, text, option.rect.width(), needed));
            else if (drawnCut(delegate, option, cell))
                out.append(line(view, where + u" (drawn cut)"_s, text, option.rect.width(), needed));
        }
    }
}

// The menu bar's titles: each visible one needs the room of its whole caption.
// A title with an icon shows the icon alone, and one beyond the bar's right
// edge only in the overflow button; both count as cut.
void menuTitles(const QMenuBar *bar, QStringList &out)
{
    const QFontMetrics fm(bar->font());
    for (QAction *action : bar->actions()) {
        if (!action->isVisible() || action->isSeparator() || action->text().trimmed().isEmpty())
            continue;
        QStyleOptionMenuItem option;
        option.initFrom(bar);
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.text = action->text();
        const QSize textSize = fm.size(Qt::TextShowMnemonic, action->text());
        const int needed
            = bar->style()->sizeFromContents(QStyle::CT_MenuBarItem, &option, textSize, bar).width();
        const QRect rect = bar->actionGeometry(action);
        const int width = rect.isValid() && rect.right() < bar->width() ? rect.width() : 0;
        const QString what = action->icon().isNull() ? u" menu"_s : u" menu (icon only)"_s;
        if (width < needed || !action->icon().isNull())
            out.append(line(bar, what, action->text(), width, needed));
    }
}

void walkTexts(const QWidget *w, QStringList &out)
{
    if (!w->isVisible())
        return;
    if (const auto *bar = qobject_cast<const QMenuBar *>(w))
        menuTitles(bar, out);
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        comboText(combo, out);
    else if (const auto *view = qobject_cast<const QAbstractItemView *>(w))
        cellTexts(view, out);
    for (const QObject *child : w->children())
        if (const auto *cw = qobject_cast<const QWidget *>(child); cw && !cw->isWindow())
            walkTexts(cw, out);
}

} // namespace

QStringList textsCutOff(const QWidget *root)
{
    QStringList out;
    if (root)
        walkTexts(root, out);
    return out;
}

} // namespace velmor::test
