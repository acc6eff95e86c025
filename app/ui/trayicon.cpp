/*
 * Shows, replaces and removes the program's one notification area icon and tells its owner about
 * mouse actions. The public functions go through backend(), which is the Qt tray unless another
 * was installed, and g_iconShown records whether an icon is up. Minimising a window builds on the
 * same path and hides it when the icon was placed.
 */
#include "app/ui/trayicon.h"

#include "platform/compat/errortrap.h"

#include <QApplication>
#include <QLabel>
#include <QSystemTrayIcon>

#include <memory>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

class SystemTrayBackend : public TrayIconBackend
{
public:
    bool isAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    void show(const QIcon &icon, const QString &tip, TrayMouseHandler handler) override
    {
        m_icon = std::make_unique<QSystemTrayIcon>(icon);
        m_icon->setToolTip(tip);
        // Qt's activation reasons become the mouse message numbers; a middle click matches no case
        // and is dropped.
        QObject::connect(
            m_icon.get(), &QSystemTrayIcon::activated, [handler](QSystemTrayIcon::ActivationReason reason) {
                if (!handler)
                    return;
                switch (reason) {
                case QSystemTrayIcon::DoubleClick:
                    handler(TrayDoubleClick);
                    break;
                case QSystemTrayIcon::Context:
                    handler(TrayRightButtonUp);
                    break;
                case QSystemTrayIcon::Trigger:
                    handler(TrayLeftButtonUp);
                    break;
                default:
                    break;
                }
            });
        m_icon->show();
    }
    void hide() override { m_icon.reset(); }

private:
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

SystemTrayBackend g_systemTray;
TrayIconBackend *g_backend = nullptr;
bool g_iconShown = false;

TrayIconBackend &backend()
{
    return g_backend ? *g_backend : g_systemTray;
}

QIcon iconOf(QWidget *pictureBox)
{
    // A null pictureBox fails both tests and ends at the application's icon.
    if (const auto *label = qobject_cast<QLabel *>(pictureBox)) {
        const QPixmap pixmap = label->pixmap();
        if (!pixmap.isNull())
            return QIcon(pixmap);
    }
    if (pictureBox && !pictureBox->windowIcon().isNull())
        return pictureBox->windowIcon();
    return QApplication::windowIcon();
}

} // namespace

TrayIconBackend *SetTrayIconBackend(TrayIconBackend *b)
{
    // The pointer is borrowed: the caller keeps the backend alive until another is set.
    return std::exchange(g_backend, b);
}

QString TrayTipText(const QString &tipText)
{
    // 128 characters give 124 + 3 = 127; a text of 127 is returned unchanged.
    if (tipText.size() >= 128)
        return tipText.left(124) + u"..."_s;
    return tipText;
}

bool AddTaskbarIconWide(QWidget *pictureBox, const QString &tipText, TrayMouseHandler handler)
{
    ErrorTrap trap(u"AddTaskbarIconWide"_s, u"Systray"_s);
    return trap.run(
        [&] {
            // Asked before the old icon is hidden, so a refusal leaves it in place.
            if (!backend().isAvailable())
                return false;
            // One icon at a time.
            if (g_iconShown)
                backend().hide();
            backend().show(iconOf(pictureBox), TrayTipText(tipText), std::move(handler));
            g_iconShown = true;
            return true;
        },
        false);
}

void RemoveTaskbarIconWide()
{
    if (!g_iconShown)
        return;
    // A backend that throws must not keep the flag set, or the icon would still count as shown.
    try {
        backend().hide();
    } catch (...) { }
    g_iconShown = false;
}

bool TaskbarIconShown()
{
    return g_iconShown;
}

void MinimizeToTaskbarIcon(
    QWidget *window, QWidget *pictureBox, const QString &tipText, TrayMouseHandler handler)
{
    if (AddTaskbarIconWide(pictureBox, tipText, std::move(handler)))
        window->hide();
    else
        window->showMinimized();
}

} // namespace velmor
