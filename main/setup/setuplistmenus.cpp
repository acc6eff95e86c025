/*
 * Shows the context menus and tooltips for the lists on the option pages. Services hands the pages
 * a set of callbacks; a page calls one with a menu number, ShowMenu builds the entries from the
 * table for that number, and a chosen entry goes to the wiring's run function by its command id.
 * Menu and tooltip exclude each other, as opening a menu first removes the tip. One tooltip object
 * and one tip index are shared by all lists.
 */
#include "main/setup/setuplistmenus.h"

#include "main/setup/firstrun.h"
#include "main/setup/setupmainwindowhooks.h"
#include "platform/compat/tl.h"
#include "ui/toolkit/tooltip.h"

#include <QMenu>
#include <QWidget>

namespace velmor {

using namespace Qt::StringLiterals;

// The command ids, not the menu numbers, decide what runs, so menus can share them: 201, 202 and
// 203 occur in menus 200 and 900 alike. The flag puts a separator above its own entry. An unknown
// menu number gives an empty list.
QList<SetupMenuEntry> SetupContextMenuEntries(qint32 menuId)
{
    switch (menuId) {
    case 200:
        return { { 204, 3534, "Filter bearbeiten", false }, { 205, 3530, "Filter entfernen", false },
            { 202, 827, "Filter hinzufügen", true },
            { 201, 3528, "Filter per Dateiauswahl hinzufügen", false },
            { 206, 3135, "Platzhalterzeichen bei allen Filtern klammern", true },
            { 207, 3136, "Platzhalterzeichen bei allen Filtern entklammern", false },
            { 203, 4049, "Alle Filter entfernen", true } };
    case 300:
        return { { 303, 3534, "Filter bearbeiten", false }, { 304, 3530, "Filter entfernen", false },
            { 302, 827, "Filter hinzufügen", true },
            { 301, 5131, "Filter per Ordnerauswahl hinzufügen", false },
            { 305, 3135, "Platzhalterzeichen bei allen Filtern klammern", true },
            { 306, 3136, "Platzhalterzeichen bei allen Filtern entklammern", false },
            { 307, 4049, "Alle Filter entfernen", true } };
    case 900:
        return { { 202, 827, "Filter hinzufügen", false },
            { 201, 3528, "Filter per Dateiauswahl hinzufügen", false },
            { 208, 5580, "Standardfilter hinzufügen", true }, { 203, 4049, "Alle Filter entfernen", true } };
    case 1000:
        return { { 302, 827, "Filter hinzufügen", false },
            { 301, 5131, "Filter per Ordnerauswahl hinzufügen", false },
            { 308, 5580, "Standardfilter hinzufügen", true }, { 307, 4049, "Alle Filter entfernen", true } };
    case 400:
        return { { 401, 3608, "Ordner umbenennen", false }, { 402, 3607, "Ordner ersetzen", false },
            { 403, 3610, "Ordner entfernen", false }, { 404, 3609, "Ordner öffnen", true },
            { 405, 4041, "Neuen Ordnerfilter hinzufügen", true } };
    case 450:
        return { { 451, 3610, "Ordner entfernen", false } };
    case 800:
        return { { 50, 3605, "Neuen Ordner hinzufügen", false },
            { 51, 3606, "Neuen Ordner per Texteingabe hinzufügen", false },
            { 52, 4063, "Ordner aus der Zwischenablage hinzufügen", false },
            { 58, 5228, "Nicht vorhandene Laufwerke hinzufügen", true },
            { 57, 4128, "Spezialordner hinzufügen", false }, { 54, 4061, "Alle Ordner abwählen", true },
            { 55, 4054, "Alle Ordner entfernen", true },
            { 56, 3911, "Alle nicht vorhandenen Ordner entfernen", false } };
    case 1200:
        return { { 1201, 5435, "Alle auswählen", false }, { 1202, 5436, "Alle abwählen", false },
            { 1203, 0, "BMP, GIF, JPG, JPEG, PNG, TIF, WEBP", false } };
    default:
        return {};
    }
}

SetupListMenus::SetupListMenus(Wiring wiring)
    : m_wiring(std::move(wiring))
{ }

// Defined here, where tooltip.h makes CTooltip a complete type, as deleting the held tooltip
// requires.
SetupListMenus::~SetupListMenus() = default;

// The callbacks capture this object, so it has to outlive every copy of the returned services.
ListPageServices SetupListMenus::Services()
{
    ListPageServices services;
    services.picker = m_wiring.picker;
    services.owner = m_wiring.owner;
    services.showMenu = [this](qint32 menuId, const QPoint &globalPos) { ShowMenu(menuId, globalPos); };
    services.showMenuAtKey = [this](QWidget *list, qint32 menuId) { ShowMenuAtKey(list, menuId); };
    services.menuVisible = [this] { return m_wiring.hooks().ContextMenuVisible(); };
    services.setTip = [this](QWidget *list, const QString &text) { SetTip(list, text); };
    services.destroyTip = [this] { DestroyTip(); };
    // The explicit reference return type lets the pages read and write the member itself; without
    // it the lambda would return a copy.
    services.tipItemIndex = [this]() -> qint32 & { return m_TipItemIndex; };
    return services;
}

void SetupListMenus::ShowMenu(qint32 menuId, const QPoint &globalPos)
{
    // Noted before the hook is asked, so the last menu is known even when the hook shows it and
    // the code below is skipped.
    m_lastMenuId = menuId;
    m_lastMenuPos = globalPos;
    DestroyTip();
    if (m_wiring.hooks().ShowContextMenu(menuId, globalPos))
        return;
    // popup returns at once, so the menu cannot be a local variable. It deletes itself when
    // closed.
    auto *menu = new QMenu(m_wiring.owner);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const SetupMenuEntry &e : SetupContextMenuEntries(menuId)) {
        if (e.separatorBefore)
            menu->addSeparator();
        // A text id of 0, as for entry 1203, bypasses TL and shows the caption as it stands.
        QAction *a = menu->addAction(
            e.textId ? TL(e.textId, QString::fromUtf8(e.caption)) : QString::fromUtf8(e.caption));
        // Entry 57 just opens the submenu of special folders. The continue keeps it from being
        // connected to a command; each folder below it runs its own commandId instead.
        if (e.id == 57) {
            auto *sub = new QMenu(menu);
            for (const SpecialFolderEntry &s : m_wiring.specialFolders()) {
                if (s.separator)
                    sub->addSeparator();
                QAction *entry
                    = sub->addAction(s.caption, menu, [this, id = s.commandId] { m_wiring.run(id); });
                entry->setToolTip(s.path.isEmpty() ? s.caption : s.path);
            }
            a->setMenu(sub);
            continue;
        }
        QObject::connect(a, &QAction::triggered, menu, [this, id = e.id] { m_wiring.run(id); });
    }
    menu->popup(globalPos);
}

void SetupListMenus::ShowMenuAtKey(QWidget *list, qint32 menuId)
{
    const QRect r(list->mapToGlobal(QPoint(0, 0)), list->size());
    // Opened by key there is no mouse position, so the menu appears a third of the way into the
    // list. For a list at (100, 200) that is 300 wide and 90 high, this is (200, 230).
    ShowMenu(menuId, QPoint(r.left() + r.width() / 3, r.top() + r.height() / 3));
}

void SetupListMenus::SetTip(QWidget *list, const QString &text)
{
    // The tooltip object is made on first use and kept. Its fields are set again each time, before
    // Create shows the tip for the given list.
    if (!m_ListTooltip)
        m_ListTooltip = std::make_unique<CTooltip>();
    m_ListTooltip->DelayTime = 500;
    m_ListTooltip->Icon = 0;
    m_ListTooltip->Style = 0;
    m_ListTooltip->Title.clear();
    m_ListTooltip->TipText = text;
    m_ListTooltip->Create(list, false);
    m_tipText = text;
}

void SetupListMenus::DestroyTip()
{
    // Harmless before the first tip, when there is no object yet. The object itself stays for the
    // next SetTip, and m_TipItemIndex keeps its value.
    if (m_ListTooltip)
        m_ListTooltip->Destroy();
    m_tipText.clear();
}

} // namespace velmor
