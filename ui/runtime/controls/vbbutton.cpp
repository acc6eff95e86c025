/*
 * Turns clicks, and Value set to true by code, into Click.
 */
#include "ui/runtime/controls/vbbutton.h"

#include "ui/runtime/commandbars/imagemanager.h"

namespace velmor {

VbButton::VbButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    // In a dialog, an auto-default button would answer Enter once it has the focus.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { emit Click(); });
}

void VbButton::setValue(bool on)
{
    if (on)
        emit Click();
}

void VbButton::setIconId(qint32 id)
{
    m_iconId = id;
    setIcon(ImageManager::instance().icon(id));
}

} // namespace velmor
