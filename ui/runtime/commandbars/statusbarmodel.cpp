/*
 * Holds the panes, the progress state and the visibility of a status bar, and announces changes by
 * signal so that a view can reread them. Pane calls look up the id with a linear scan, write to
 * the entry found and then emit, so a listener already reads the new state. A pointer from find()
 * holds only until the next AddPane(), which may move the vector's storage.
 */
#include "ui/runtime/commandbars/statusbarmodel.h"

namespace velmor {

StatusPane *StatusBarModel::find(qint32 id)
{
    for (StatusPane &p : m_panes) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

const StatusPane *StatusBarModel::find(qint32 id) const
{
    return const_cast<StatusBarModel *>(this)->find(id);
}

void StatusBarModel::AddPane(qint32 id, qint32 width)
{
    // The first pane added under an id wins; a second call leaves its width alone and emits
    // nothing.
    if (find(id))
        return;
    m_panes.push_back({ id, {}, {}, width, true });
    emit paneAdded(id);
}

QString StatusBarModel::PaneText(qint32 id) const
{
    const StatusPane *p = find(id);
    return p ? p->text : QString();
}

void StatusBarModel::SetPaneText(qint32 id, const QString &text)
{
    StatusPane *p = find(id);
    if (!p || p->text == text)
        return;
    p->text = text;
    emit paneChanged(id);
}

QString StatusBarModel::PaneToolTip(qint32 id) const
{
    const StatusPane *p = find(id);
    return p ? p->tooltip : QString();
}

void StatusBarModel::SetPaneToolTip(qint32 id, const QString &text)
{
    if (StatusPane *p = find(id)) {
        p->tooltip = text;
        emit paneChanged(id);
    }
}

void StatusBarModel::SetPaneVisible(qint32 id, bool on)
{
    if (StatusPane *p = find(id)) {
        p->visible = on;
        emit paneChanged(id);
    }
}

void StatusBarModel::SetPaneWidth(qint32 id, qint32 width)
{
    if (StatusPane *p = find(id)) {
        p->width = width;
        emit paneChanged(id);
    }
}

void StatusBarModel::SetProgressVisible(bool on)
{
    m_progressVisible = on;
    emit progressChanged();
}

void StatusBarModel::SetProgressValue(qint32 value)
{
    // With a maximum of 100, a value of 150 is stored as 100; a second 150 then emits nothing.
    const qint32 v = qBound(0, value, m_progressMax);
    if (v == m_progressValue)
        return;
    m_progressValue = v;
    emit progressChanged();
}

void StatusBarModel::SetProgressMax(qint32 max)
{
    // The floor of 1 keeps the range valid for qBound(). Lowering the maximum from 100 to 50 pulls
    // a value of 80 down to 50.
    m_progressMax = qMax(1, max);
    m_progressValue = qMin(m_progressValue, m_progressMax);
    emit progressChanged();
}

void StatusBarModel::SetVisible(bool on)
{
    m_visible = on;
    emit progressChanged();
}

} // namespace velmor
