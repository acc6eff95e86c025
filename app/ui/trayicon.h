#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class QWidget;

namespace velmor {

// The mouse messages an icon's owner receives, as the notification area names them.
enum TrayMouseMessage : qint32 {
    TrayLeftButtonUp = 514,
    TrayDoubleClick = 515,
    TrayRightButtonUp = 517,
};
using TrayMouseHandler = std::function<void(qint32 message)>;

// The desktop's notification area; tests replace it.
class TrayIconBackend
{
public:
    virtual ~TrayIconBackend() = default;
    virtual bool isAvailable() const = 0;
    virtual void show(const QIcon &icon, const QString &tip, TrayMouseHandler handler) = 0;
    virtual void hide() = 0;
};
// nullptr restores the system tray; returns the backend installed before.
TrayIconBackend *SetTrayIconBackend(TrayIconBackend *backend);

// The tooltip as the notification area takes it: up to 127 characters whole,
// longer ones cut to 124 characters and "...".
QString TrayTipText(const QString &tipText);

// Puts the one program icon into the notification area, with the picture of
// pictureBox (a label's pixmap, else its window icon) and the tooltip; mouse
// actions go to handler. False when the desktop has no notification area.
bool AddTaskbarIconWide(QWidget *pictureBox, const QString &tipText, TrayMouseHandler handler = {});
// Removes the icon; harmless without one.
void RemoveTaskbarIconWide();
bool TaskbarIconShown();

// Minimising to the notification area: the window hides only when its icon
// is there to bring it back; without a notification area it is minimised.
void MinimizeToTaskbarIcon(
    QWidget *window, QWidget *pictureBox, const QString &tipText, TrayMouseHandler handler);

} // namespace velmor
