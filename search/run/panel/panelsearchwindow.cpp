/*
 * Passes the calls a search makes to its window on to a SearchPanel. Labels, progress, stop
 * buttons, log lines and sound go to the panel's method of the same name, while the check boxes
 * and the after-search list are read and set directly on its widgets. The panel is held by
 * reference and not owned, so it must outlive this object.
 */
#include "search/run/panel/panelsearchwindow.h"

#include "search/run/panel/searchpanel.h"

#include <QCheckBox>
#include <QComboBox>

namespace velmor {

PanelSearchWindow::PanelSearchWindow(SearchPanel &panel)
    : m_Panel(panel)
{ }

void PanelSearchWindow::setLabel(RunLabel label, const QString &text)
{
    m_Panel.setLabel(label, text);
}
void PanelSearchWindow::drawProgressBar(qint32 percent)
{
    m_Panel.drawProgressBar(percent);
}
void PanelSearchWindow::setStopEnabled(int index, bool enabled)
{
    m_Panel.setStopEnabled(index, enabled);
}
void PanelSearchWindow::setStopCaption(int index, const QString &caption, bool bold)
{
    m_Panel.setStopCaption(index, caption, bold);
}
bool PanelSearchWindow::optionsPressed() const
{
    return m_Panel.optionsPressed();
}
void PanelSearchWindow::setOptionsPressed(bool pressed)
{
    m_Panel.setOptionsPressed(pressed);
}
void PanelSearchWindow::appendLogLine(const QString &line)
{
    m_Panel.appendLogLine(line);
}
bool PanelSearchWindow::playSoundChecked() const
{
    return m_Panel.chkPlaySound->isChecked();
}
void PanelSearchWindow::setPlaySoundChecked(bool on)
{
    m_Panel.chkPlaySound->setChecked(on);
}
bool PanelSearchWindow::saveReportChecked() const
{
    return m_Panel.chkSaveReport->isChecked();
}
// The position in the list last given to fillActionAfterSearch, so the order of those items
// carries the meaning; -1 while the list is empty.
qint32 PanelSearchWindow::actionAfterSearch() const
{
    return m_Panel.cboActionAfterSearch->currentIndex();
}
void PanelSearchWindow::fillActionAfterSearch(const QStringList &items)
{
    m_Panel.cboActionAfterSearch->clear();
    m_Panel.cboActionAfterSearch->addItems(items);
    m_Panel.cboActionAfterSearch->setCurrentIndex(0);
}
void PanelSearchWindow::PlaySoundFile(const QString &fileName)
{
    m_Panel.PlaySoundFile(fileName);
}

} // namespace velmor
