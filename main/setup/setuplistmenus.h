#pragma once

#include "main/setup/pages/pagebuilder.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace velmor {

class CTooltip;
class SetupMainWindowHooks;
struct SpecialFolderEntry;

// One entry of a context menu of the lists.
struct SetupMenuEntry
{
    qint32 id;
    qint32 textId;
    const char *caption;
    bool separatorBefore;
};
// The entries of menu 200, 300, 400, 450, 800 (without the special
// folders), 900, 1000 or 1200; empty for other ids.
QList<SetupMenuEntry> SetupContextMenuEntries(qint32 menuId);

// The context menus of the pages' lists and the one list tip they share.
// The main window's bars show the menus; without them a plain menu of the
// same entries runs its commands through run.
class SetupListMenus
{
public:
    struct Wiring
    {
        QWidget *owner = nullptr; // of the plain menus and the dialogs
        std::function<SetupMainWindowHooks &()> hooks;
        std::function<SetupFolderPicker &()> picker;
        std::function<void(qint32 id)> run;
        // The entries of the special-folder sub-menu (57).
        std::function<const QList<SpecialFolderEntry> &()> specialFolders;
    };
    explicit SetupListMenus(Wiring wiring);
    ~SetupListMenus();

    // The hooks a list page is built with.
    ListPageServices Services();

    void ShowMenu(qint32 menuId, const QPoint &globalPos);
    // A third of the way into the list from its top left corner.
    void ShowMenuAtKey(QWidget *list, qint32 menuId);
    void SetTip(QWidget *list, const QString &text);
    void DestroyTip();

    // The tip text shown (empty: none) and m_TipItemIndex.
    QString TipText() const { return m_tipText; }
    qint32 TipItemIndex() const { return m_TipItemIndex; }
    void SetTipItemIndex(qint32 index) { m_TipItemIndex = index; }
    // The last menu opened and where (global), for the host-less pages.
    qint32 LastMenuId() const { return m_lastMenuId; }
    QPoint LastMenuPos() const { return m_lastMenuPos; }

private:
    Wiring m_wiring;
    qint32 m_TipItemIndex = -2;
    QString m_tipText;
    std::unique_ptr<CTooltip> m_ListTooltip;
    qint32 m_lastMenuId = 0;
    QPoint m_lastMenuPos;
};

} // namespace velmor
