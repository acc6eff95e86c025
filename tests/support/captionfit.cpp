#include "tests/support/captionfit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QStyleOptionComboBox>
#include <QTreeView>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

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
            out.append(w->objectName() + QStringLiteral(" '") + caption + QStringLiteral("': ")
                + QString::number(w->width()) + QStringLiteral(" < ") + QString::number(hint));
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
    return w->objectName() + what + QStringLiteral(" '") + text + QStringLiteral("': ")
        + QString::number(width) + QStringLiteral(" < ") + QString::number(needed);
}

void comboText(const QComboBox *combo, QStringList &out)
{
    const QString text = combo->currentText();
    if (text.trimmed().isEmpty())
        return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.currentText = text;
    const QSize content(combo->fontMetrics().horizontalAdvance(text), combo->fontMetrics().height());
    const int needed = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, combo).width();
    if (combo->width() < needed)
        out.append(line(combo, QString(), text, combo->width(), needed));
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
            out.append(line(header, QStringLiteral(" header"), text, header->sectionSize(section), needed));
    }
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
            option.rect = tree->visualRect(cell);
            const int needed = view->itemDelegateForIndex(cell)->sizeHint(option, cell).width();
            if (option.rect.width() < needed)
                out.append(line(view,
                    QStringLiteral(" row ") + QString::number(row.row()) + QStringLiteral(" column ")
                        + QString::number(column),
                    text, option.rect.width(), needed));
        }
    }
}

void walkTexts(const QWidget *w, QStringList &out)
{
    if (!w->isVisible())
        return;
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
