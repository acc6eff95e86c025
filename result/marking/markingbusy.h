#pragma once

#include "result/marking/marking.h"
#include "result/view/resultwindowhost.h"

namespace velmor {

// The busy state of one long operation; whatever ends it, the window is idle again.
class Marking::Busy
{
public:
    explicit Busy(Marking &m)
        : m_M(m)
    {
        m_M.m_Host.DisableControls(false, true);
        m_M.m_Host.setWaitCursor(true);
    }
    ~Busy()
    {
        m_M.m_Host.setPaneText(1, QString());
        m_M.m_Host.EnableControls();
        if (m_M.m_Undo.empty())
            m_M.UNDO_reset();
        m_M.m_Host.setWaitCursor(false);
    }
    Q_DISABLE_COPY_MOVE(Busy)

private:
    Marking &m_M;
};

} // namespace velmor
