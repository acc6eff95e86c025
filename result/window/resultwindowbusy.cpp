/*
 * Locks and unlocks the result window around a long operation. Both directions run inside an
 * ErrorTrap and drive the host's controls, the command bars and the busy flag. Unlocking keeps no
 * record of the earlier state: it enables everything, then turns single commands off again.
 */
#include "result/window/resultwindowbusy.h"

#include "platform/compat/errortrap.h"
#include "ui/runtime/commandbars/commandbars.h"

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kModule = u"frmDupSearch"_s;

// Does nothing when the bars hold no control with this id.
void disableCommand(const CommandBars &bars, qint32 id)
{
    if (CommandBarControl *c = bars.FindControl(controltype::Any, id))
        c->setEnabled(false);
}

} // namespace

// Each bar, popups at every depth, in one pass with one refresh.
void ResultWindowBusy::setBarsEnabled(bool on)
{
    // Bars are numbered from 1, so the upper bound is included.
    for (qint32 b = 1; b <= m_bars.Count(); ++b) {
        if (CommandBar *bar = m_bars.Item(b))
            bar->SetAllEnabled(on);
    }
}

void ResultWindowBusy::DisableControls(bool FortschrittAnzeigen, bool ProgBarVisible)
{
    ErrorTrap trap(u"DisableControls"_s, kModule);
    trap.run([&] {
        m_bBusy = true;
        m_host.setProgressPanelVisible(FortschrittAnzeigen);
        m_host.setSplitterDraggable(false);
        m_host.setGridEnabled(false);
        m_host.setLogReadOnly();
        m_host.setProgressPaneVisible(ProgBarVisible);
        // Raised only when shown, after the panes are set.
        if (FortschrittAnzeigen)
            m_host.raiseProgressPanel();
        m_host.resetSearchRunState();
        setBarsEnabled(false);
    });
}

void ResultWindowBusy::EnableControls()
{
    ErrorTrap trap(u"EnableControls"_s, kModule);
    trap.run([&] {
        m_host.setSplitterDraggable(true);
        m_host.setProgressPaneValue(0);
        m_host.setProgressPaneVisible(false);
        m_host.clearLog();
        m_host.setGridEnabled(true);
        m_bBusy = false;
        m_host.setProgressPanelVisible(false);
        setBarsEnabled(true);
        // Has to follow setBarsEnabled(true), which would otherwise switch these commands back on.
        if (!m_host.vlcPlayerOk())
            disableCommand(m_bars, 405);
        if (!m_host.mediaInfoOk())
            disableCommand(m_bars, 407);
        if (!m_host.mPlayerOk())
            disableCommand(m_bars, 403);
        // Also after the general unlock, and only without an undo step.
        if (!m_host.hasUndoStep())
            m_host.UNDO_reset();
    });
}

} // namespace velmor
