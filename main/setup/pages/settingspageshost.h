#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace velmor {

class SettingsPages;

// One entry of the context menus of pages 6, 8 and 9 (bars 500, 600, 1100).
struct SettingsMenuEntry
{
    qint32 id = 0;
    QString caption;
    qint32 iconId = -1;
    bool beginGroup = false;
    bool enabled = true;
    bool checked = false;
};

// What the pages need of the main window; it implements this. The defaults
// serve a window without command bars and without a result window.
class SettingsPagesHost
{
public:
    virtual ~SettingsPagesHost() = default;
    // m_bLADEN true, the main window hidden, a new result window shown
    // (modeless) that loads reportFileName ("<name>.vsr4a", no folder).
    virtual void OpenSavedResult(const QString & /*reportFileName*/) { }
    // A name typed into the input box (trimmed, with the file-name check); "" on cancel.
    virtual QString AskName(QWidget *owner, const QString &prompt, const QString &defaultText);
    // Opens context menu barId at a screen point; the chosen entry goes to
    // SettingsPages::Execute. By default a menu of the entries below.
    virtual void ShowContextMenu(qint32 barId, const QPoint &screenPoint);
    // Shows option page n; by default on the set-up pages at once, in the
    // main window by its command's tail.
    virtual void ShowPage(qint32 page);
    // True while a command-bar context menu is open.
    virtual bool ContextMenuVisible() const { return false; }
    // A result saved with Unicode text is loaded: chkUnicodeSupport, a
    // control of the window's page 1, gets its tick.
    virtual void TickUnicodeSupport() { }
    // After a profile load: the caption g_AppCaption, " - " and the name.
    virtual void SetProfileCaption(const QString & /*profileName*/) { }

    SettingsPages *pages = nullptr; // set by SettingsPages::SetHost
};

} // namespace velmor
