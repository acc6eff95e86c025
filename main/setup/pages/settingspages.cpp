/*
 * Joins the three pages with the host that serves their prompts, menus and page changes. A host
 * asks for the entries by menu id, and the chosen entry's id goes through Execute to the command
 * table that the pages filled. The pages share one context, so a new host reaches all of them at
 * once.
 */
#include "main/setup/pages/settingspages.h"

#include "main/setup/setuppages.h"
#include "ui/toolkit/inputbox.h"

#include <QMenu>

namespace velmor {

QString SettingsPagesHost::AskName(QWidget *owner, const QString &prompt, const QString &defaultText)
{
    return InputBoxWide(owner, prompt, QString(), defaultText, true, true);
}

void SettingsPagesHost::ShowContextMenu(qint32 barId, const QPoint &screenPoint)
{
    if (!pages)
        return;
    QMenu menu;
    for (const SettingsMenuEntry &e : pages->ContextMenuEntries(barId)) {
        // No separator goes above the first entry.
        if (e.beginGroup && !menu.isEmpty())
            menu.addSeparator();
        QAction *a = menu.addAction(e.caption);
        a->setData(e.id);
        a->setEnabled(e.enabled);
        a->setCheckable(e.checked);
        a->setChecked(e.checked);
    }
    // exec returns null when the menu is dismissed.
    if (QAction *chosen = menu.exec(screenPoint))
        pages->Execute(chosen->data().toInt());
}

void SettingsPagesHost::ShowPage(qint32 page)
{
    if (pages)
        pages->setupPages().ShowProperty(page);
}

SettingsPages::SettingsPages(SetupPages &pages, SetupSettingsFile &settings)
    : QObject(&pages)
    , m_context { pages, settings, &m_defaultHost }
    , m_shared(this)
    , m_results(pages.pageWidget(SetupPageId::SavedResults), m_context, m_shared)
    , m_profiles(pages.pageWidget(SetupPageId::Profiles), m_context, m_shared)
    , m_log(pages.pageWidget(SetupPageId::Log), m_context)
{
    m_defaultHost.pages = this;
    // This one editor starts on the profiles page and serves the results page too.
    m_shared.createEditor(pages.pageWidget(SetupPageId::Profiles));
    txtCommentEdit = m_shared.txtCommentEdit;
    m_profiles.Init_Grid_Profile();
    m_results.Init_Grid_Searchresult();
    // The loads, saves and the command table reach them as every other page.
    for (SetupPage *page : pageList())
        pages.addPage(page);
}

SettingsPages::~SettingsPages()
{
    // The pages are members and die after this body, so they leave the list first.
    for (SetupPage *page : pageList())
        m_context.pages.removePage(page);
}

void SettingsPages::SetHost(SettingsPagesHost *host)
{
    // Null brings back the built-in host, so the pages can use the pointer unchecked.
    m_context.host = host ? host : &m_defaultHost;
    m_context.host->pages = this;
}

QList<SettingsMenuEntry> SettingsPages::ContextMenuEntries(qint32 barId) const
{
    if (barId == m_results.menuId())
        return m_results.menuEntries();
    if (barId == m_profiles.menuId())
        return m_profiles.menuEntries();
    if (barId == 1100)
        return m_log.menuEntries();
    return {};
}

bool SettingsPages::Execute(qint32 commandId)
{
    const MainCommandTable &table = m_context.pages.commands();
    // Checked first, so an unknown id returns false without a run.
    if (!table.contains(MainCommand(commandId)))
        return false;
    return table.run(MainCommand(commandId), nullptr);
}

} // namespace velmor
