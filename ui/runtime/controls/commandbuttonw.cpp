/*
 * Reports a button's clicks, and a true value set by code, through one Click signal, and fetches
 * its icon by id.
 */
#include "ui/runtime/controls/commandbuttonw.h"

#include "ui/runtime/commandbars/imagemanager.h"

namespace velmor {

CommandButtonW::CommandButtonW(QWidget *parent)
    : QPushButton(parent)
{
    // Qt would otherwise make a button in a dialog an auto-default one that Enter can press.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { emit Click(); });
}

CommandButtonW::CommandButtonW(const QString &caption, QWidget *parent)
    : CommandButtonW(parent)
{
    setText(caption);
}

void CommandButtonW::setValue(bool on)
{
    // False is ignored; true fires Click without Qt's clicked signal.
    if (on)
        emit Click();
}

void CommandButtonW::setIconId(qint32 id)
{
    m_iconId = id;
    setIcon(ImageManager::instance().icon(id));
}

} // namespace velmor
