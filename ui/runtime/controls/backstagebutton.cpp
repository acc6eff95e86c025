/*
 * Reports a push button's clicks, and a true value set by code, through one Click signal, and
 * fetches its icon by id.
 */
#include "ui/runtime/controls/backstagebutton.h"

#include "ui/runtime/commandbars/imagemanager.h"

namespace velmor {

BackstageButton::BackstageButton(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { emit Click(); });
}

BackstageButton::BackstageButton(const QString &caption, QWidget *parent)
    : BackstageButton(parent)
{
    setText(caption);
}

void BackstageButton::setValue(bool on)
{
    // False is ignored; true fires Click without Qt's clicked signal.
    if (on)
        emit Click();
}

void BackstageButton::setIconId(qint32 id)
{
    m_iconId = id;
    setIcon(ImageManager::instance().icon(id));
}

} // namespace velmor
