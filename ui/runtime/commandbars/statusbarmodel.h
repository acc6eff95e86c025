#pragma once

#include <QObject>
#include <QString>

#include <vector>

namespace velmor {

// A status-bar pane, found by its id.
struct StatusPane
{
    qint32 id = 0;
    QString text;
    QString tooltip;
    qint32 width = 0; // pixels; 0 stretches
    bool visible = true;
};

// The panes of a window's status bar and its progress pane.
class StatusBarModel final : public QObject
{
    Q_OBJECT
public:
    void AddPane(qint32 id, qint32 width = 0);
    bool hasPane(qint32 id) const { return find(id) != nullptr; }
    const std::vector<StatusPane> &panes() const { return m_panes; }
    // Unknown ids read as empty and are not written.
    QString PaneText(qint32 id) const;
    void SetPaneText(qint32 id, const QString &text);
    QString PaneToolTip(qint32 id) const;
    void SetPaneToolTip(qint32 id, const QString &text);
    void SetPaneVisible(qint32 id, bool on);
    void SetPaneWidth(qint32 id, qint32 width);

    bool ProgressVisible() const { return m_progressVisible; }
    void SetProgressVisible(bool on);
    qint32 ProgressValue() const { return m_progressValue; }
    void SetProgressValue(qint32 value);
    qint32 ProgressMax() const { return m_progressMax; }
    void SetProgressMax(qint32 max);
    bool Visible() const { return m_visible; }
    void SetVisible(bool on);

signals:
    void paneAdded(qint32 id);
    void paneChanged(qint32 id);
    void progressChanged();

private:
    StatusPane *find(qint32 id);
    const StatusPane *find(qint32 id) const;

    std::vector<StatusPane> m_panes;
    bool m_progressVisible = false;
    qint32 m_progressValue = 0;
    qint32 m_progressMax = 100;
    bool m_visible = true;
};

} // namespace velmor
