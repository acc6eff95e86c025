/*
 * A radio button that does its own grouping in setValue: clicks arrive there through
 * nextCheckState and code calls it directly, so both clear the siblings and fire Click alike.
 */
#include "ui/runtime/controls/optionbuttonw.h"

namespace velmor {

OptionButtonW::OptionButtonW(QWidget *parent)
    : QRadioButton(parent)
{
    setAutoExclusive(false); // groups go by container, kept below
}

OptionButtonW::OptionButtonW(const QString &caption, QWidget *parent)
    : OptionButtonW(parent)
{
    setText(caption);
}

void OptionButtonW::setValue(bool on)
{
    if (!on) {
        // Clearing leaves the siblings alone, so a group can end up with nothing chosen.
        const QSignalBlocker block(this);
        setChecked(false);
        return;
    }
    if (QWidget *container = parentWidget()) {
        const auto siblings = container->findChildren<OptionButtonW *>(Qt::FindDirectChildrenOnly);
        for (OptionButtonW *other : siblings) {
            if (other != this && other->isChecked()) {
                const QSignalBlocker block(other);
                other->setChecked(false);
            }
        }
    }
    const bool was = isChecked();
    {
        // This blocker must end before Click is emitted, or it would swallow it.
        const QSignalBlocker block(this);
        setChecked(true);
    }
    // Choosing an option that was already chosen fires no second Click.
    if (!was)
        emit Click();
}

void OptionButtonW::nextCheckState()
{
    setValue(true); // a click on a chosen option keeps it chosen
}

} // namespace velmor
