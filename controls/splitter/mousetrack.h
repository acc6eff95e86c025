#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace velmor {

class IMouseTrack;

// Reports the pointer's leaving one widget per thread to a client. The widget
// is left when Qt sends it a leave event or the pointer enters one of its
// child widgets (a child is a window of its own for this purpose).
class MouseTrack : public QObject
{
    Q_OBJECT

public:
    // Stops any tracking of this thread (without telling its client) first.
    static void StartMouseTrack(IMouseTrack *client, QObject *clientObject, QWidget *window);
    static void StopMouseTrack();
    static QWidget *trackedWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static MouseTrack &instance();
    void watch(QWidget *window, bool on);

    QPointer<QWidget> m_window;
    IMouseTrack *m_client = nullptr;
    QPointer<QObject> m_clientObject; // the client is never called once it is gone
};

} // namespace velmor
