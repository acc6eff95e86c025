#include "tests/support/captionfit.h"

#include <QAbstractButton>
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

} // namespace velmor::test
