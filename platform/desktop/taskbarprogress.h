#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace velmor {

using namespace Qt::StringLiterals;

// The progress on the program's launcher or task-bar button: the
// com.canonical.Unity.LauncherEntry "Update" signal, which docks and task
// managers (KDE, Dash to Dock, Plank) listen to. Without a session bus
// nothing is sent. There is one launcher entry per program, so several
// windows share it: the entry shows the window that reported last and
// still has progress.
//
//   TaskbarProgress::SetProgressTaskbar(winId, 0, 0, TaskbarProgress::Indeterminate); // search starts
//   TaskbarProgress::SetProgressTaskbar(winId, percent, 100, TaskbarProgress::Normal);
//   TaskbarProgress::SetProgressTaskbar(winId, 0, 0, TaskbarProgress::None);          // search ends
class TaskbarProgress
{
public:
    // The Windows task-bar states the callers pass.
    enum State : qint32 { None = 0, Indeterminate = 1, Normal = 2, Error = 4, Paused = 8 };

    // window: any id that tells the caller's windows apart (0 is fine).
    // Failures go unnoticed, as no caller can act on them.
    static void SetProgressTaskbar(quintptr window, qint64 value, qint64 maximum, qint32 state);

    // The desktop-file id the entry names ("velmor.desktop" unless set).
    static void setDesktopFileId(const QString &id);
    // Tests read the properties instead of the bus; an empty sink restores
    // the bus. Returns the sink installed before.
    using Sink = std::function<void(const QString &appUri, const QVariantMap &properties)>;
    static Sink setSink(Sink sink);

    // The signal's properties for one state: "progress" (0..1),
    // "progress-visible" and "urgent" (the error state).
    static QVariantMap properties(qint64 value, qint64 maximum, qint32 state);

private:
    struct Entry
    {
        qint64 value = 0;
        qint64 maximum = 0;
        qint32 state = None;
        quint64 order = 0;
    };
    static TaskbarProgress &instance();
    void update(quintptr window, qint64 value, qint64 maximum, qint32 state);
    void send(const QVariantMap &properties);

    QHash<quintptr, Entry> m_windows;
    quint64 m_order = 0;
    QVariantMap m_lastSent;
    QString m_desktopFileId = u"velmor.desktop"_s;
    Sink m_sink;
};

} // namespace velmor
