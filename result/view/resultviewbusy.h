#pragma once

#include "result/view/resultview.h"
#include "result/view/resultwindowhost.h"

namespace velmor {

// The window's busy protocol as a scope: whatever ends the work (an error
// report included), the window leaves the busy state and the pointer resets.
class ResultView::Busy
{
public:
    Busy(ResultWindowHost &host, bool progressPane)
        : m_Host(host)
    {
        m_Host.DisableControls(false, progressPane);
        m_Host.setWaitCursor(true);
    }
    ~Busy()
    {
        m_Host.EnableControls();
        m_Host.setWaitCursor(false);
    }
    Q_DISABLE_COPY_MOVE(Busy)

private:
    ResultWindowHost &m_Host;
};

} // namespace velmor
