#pragma once

#include "main/setup/logcategory.h"
#include "main/setup/maincommandids.h"
#include "main/setup/pages/archivespage.h"
#include "main/setup/pages/databasepage.h"
#include "main/setup/pages/filterspage.h"
#include "main/setup/pages/generalpage.h"
#include "main/setup/pages/methodpage.h"
#include "main/setup/pages/searchrunpage.h"
#include "main/setup/pages/sourcespage.h"
#include "main/setup/searchstarthost.h"
#include "main/setup/setupcontrolindex.h"
#include "main/setup/setupfolderpicker.h"
#include "main/setup/setuplistmenus.h"
#include "main/setup/setupmainwindowhooks.h"
#include "main/setup/setuppageid.h"
#include "main/setup/setupsoundplayer.h"
#include "main/setup/startchecks.h"

#include <QWidget>

#include <array>
#include <memory>

class QScrollArea;
class QStackedWidget;

namespace velmor {

struct SearchOptions;
struct SettingsKey;

// The main window's set-up pages: the page container scMain with the pages
// picOptionen(0..12). Each page owns its controls, handlers and commands;
// here are the list of pages, the rules that span them (MethodPageRules)
// and the index of controls by name that the settings are read and
// written through.
class SetupPages final : public QWidget
{
    Q_OBJECT

public:
    // commandLog: where the command table logs (the window's category in a window).
    explicit SetupPages(QWidget *parent = nullptr, MainCommandTable::Category commandLog = lcSetup);
    ~SetupPages() override;

    void SetHost(SearchStartHost *host) { m_host = host; }
    void SetFolderPicker(SetupFolderPicker *picker) { m_picker = picker; }
    void SetMainWindowHooks(SetupMainWindowHooks *hooks) { m_hooks = hooks; }
    void SetSoundPlayer(SetupSoundPlayer *player) { m_sound = player; }
    // The pages are whole (the window has added its parts): the controls the
    // settings and rules look up by name are found through an index from now
    // on, not by a walk of the whole tree for each.
    void IndexControls() { m_controls.Rebuild(); }

    SourcesPage &sources() const { return *m_sourcesPage; }
    FiltersPage &filters() const { return *m_filtersPage; }
    MethodPage &method() const { return *m_methodPage; }
    ArchivesPage &archives() const { return *m_archivesPage; }
    DatabasePage &database() const { return *m_databasePage; }
    GeneralPage &general() const { return *m_generalPage; }
    SearchRunPage &searchRun() const { return *m_searchRunPage; }
    // The lists' menus and their one tip.
    const SetupListMenus &menus() const { return m_menus; }
    // Every page with a class, in the order they are built.
    const QList<SetupPage *> &pages() const { return m_pages; }

    // A page made outside the container, on one of its page widgets: the
    // settings' loads and saves reach it, its commands join the table and it
    // shows through the container's page switch. One that goes first is removed.
    void addPage(SetupPage *page);
    // Before such a page goes: the loads and saves no longer reach it.
    void removePage(SetupPage *page) { m_pages.removeAll(page); }
    // The one command table of the pages and of the window that shows them:
    // every page adds its commands as it joins, the window adds its own, and
    // the window's bars and the lists' plain menus run them from here.
    MainCommandTable &commands() { return m_commands; }
    const MainCommandTable &commands() const { return m_commands; }
    // Installs the criteria check states as the error report's reader.
    void InstallErrorReportReader();

    // Fills the fixed option lists and chooses their start entries; the
    // page rules run from those choices.
    void Init_Controls();
    // Shows page n (m_OptionsNr).
    void ShowProperty(qint32 page);
    qint32 OptionsNr() const { return m_OptionsNr; }
    // False while the start-up load sets the controls.
    void SetFormActivated(bool on) { m_bFormActivated = on; }

    // The start command: checks the pages, then hands over to the host.
    // Returns the verdict it acted on.
    // showBox false: a verdict that stops the search is only returned (the
    // caller says it where someone will read it).
    StartVerdict StartSearchForDups(bool showBox = true);
    // Runs the numeric checks on every numeric box (after loads, before a start).
    void ValidateAllNumericBoxes();
    // The search's options as the pages hold them.
    SearchOptions searchOptions() const;

    // --- the pages and a SetupState ------------------------------------------------------
    // Puts a key's value from the state into its control; its handlers run as
    // on a user's change. False when the state holds none or no control has it.
    bool LoadKey(const SetupState &state, const SettingsKey &k);
    // Puts a key's control value into the state in stored form; a key without
    // a control keeps the state's value.
    void StoreKey(SetupState &state, const SettingsKey &k, bool zeroEmptyNumbers = true) const;
    // Every key by control name into the state; with zeroEmptyNumbers a text
    // box left empty where the file needs a number gets "0".
    void StoreKeys(SetupState &state, bool zeroEmptyNumbers = true) const;
    // The keys, then what each page stores itself (lists, ticks, colours).
    void StoreState(SetupState &state, bool zeroEmptyNumbers = true) const;

    // The widget page builds its controls into.
    QWidget *pageWidget(SetupPageId page) const { return picOptionen[PageNumber(page)]; }

    // --- controls, by their names ---------------------------------------------------
    QScrollArea *scMain = nullptr;
    std::array<QWidget *, kSetupPageCount> picOptionen = BuildContainer();

private:
    // scMain, its stack and the 13 page widgets.
    std::array<QWidget *, kSetupPageCount> BuildContainer();
    QStackedWidget *Stack() const;
    // The pages' commands and the container's own (405) into the table.
    void addCommands(MainCommandTable &table);
    SetupListMenus::Wiring MenuWiring();
    void AttachPage(SetupPage &page);
    SourcesPage::Services SourceServices();
    GeneralPage::Services GeneralServices();
    SearchRunPage::Services SearchRunServices();
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The installed player, else the media player made at first use.
    SetupSoundPlayer &SoundPlayer();
    void SetUpPageContainer();
    void WireRules();
    void ValidateBox(TextBoxW *box);
    // 405: a folder filter for the selected source, on the folder filters' page.
    void Folder_Add_Filter();

    SearchStartHost m_defaultHost;
    SetupFolderPicker m_defaultPicker;
    SetupMainWindowHooks m_defaultHooks;
    SearchStartHost *m_host = &m_defaultHost;
    SetupFolderPicker *m_picker = &m_defaultPicker;
    SetupMainWindowHooks *m_hooks = &m_defaultHooks;
    std::unique_ptr<SetupSoundPlayer> m_defaultSound;
    SetupSoundPlayer *m_sound = nullptr;
    qint32 m_OptionsNr = 0;
    bool m_bFormActivated = false;
    MainCommandTable m_commands;
    SetupListMenus m_menus { MenuWiring() };
    // In the order the pages were always built: a page's construction may
    // set controls whose handlers reach those built before it.
    SourcesPage *m_sourcesPage = new SourcesPage(pageWidget(SetupPageId::Sources), SourceServices());
    FiltersPage *m_filtersPage = new FiltersPage(
        pageWidget(SetupPageId::FileFilters), pageWidget(SetupPageId::FolderFilters), m_menus.Services());
    MethodPage *m_methodPage = new MethodPage(pageWidget(SetupPageId::Method),
        [this](qint32 menuId, const QPoint &pos) { m_menus.ShowMenu(menuId, pos); });
    ArchivesPage *m_archivesPage = new ArchivesPage(pageWidget(SetupPageId::Archives));
    DatabasePage *m_databasePage = new DatabasePage(pageWidget(SetupPageId::Database));
    GeneralPage *m_generalPage = new GeneralPage(pageWidget(SetupPageId::General), GeneralServices());
    SearchRunPage *m_searchRunPage
        = new SearchRunPage(pageWidget(SetupPageId::SearchRun), SearchRunServices());
    QList<SetupPage *> m_pages;
    SetupControlIndex m_controls { *this, *m_methodPage };
    MethodPageRules m_rules { m_controls };
};

} // namespace velmor
