#pragma once

#include "main/setup/pages/logpage.h"
#include "main/setup/pages/profilespage.h"
#include "main/setup/pages/savedresultspage.h"
#include "main/setup/pages/settingspagecontext.h"
#include "main/setup/pages/settingspageshost.h"
#include "main/setup/pages/storedlists.h"
#include "main/setup/maincommandids.h"

#include <QList>
#include <QObject>

namespace velmor {

class SetupSettingsFile;
class SetupPages;
class TextBoxW;

// Pages 6 (saved results), 8 (profiles) and 9 (log) of the set-up pages:
// their controls live in picOptionen(6/8/9), so the settings file finds
// chkProfileKeineQuellordner by name like every other control. The pages
// own their controls and commands; this keeps the list of them, the host
// and what pages 6 and 8 share.
class SettingsPages final : public QObject
{
    Q_OBJECT

public:
    SettingsPages(SetupPages &pages, SetupSettingsFile &settings);
    ~SettingsPages() override;

    void SetHost(SettingsPagesHost *host);
    SetupPages &setupPages() const { return m_context.pages; }

    // The folders, below the data folder.
    static QString ProfileFolder() { return ProfilesPage::ProfileFolder(); }
    static QString ResultFolder() { return SavedResultsPage::ResultFolder(); }

    SavedResultsPage &results() { return m_results; }
    ProfilesPage &profiles() { return m_profiles; }
    LogPage &log() { return m_log; }
    QList<SetupPage *> pageList() { return { &m_results, &m_profiles, &m_log }; }

    // The entries of context menu 500, 600 or 1100 in their current states.
    QList<SettingsMenuEntry> ContextMenuEntries(qint32 barId) const;
    // Runs a command of the set-up pages' table (a menu of these pages
    // without the window's bars); false for an id without a handler.
    bool Execute(qint32 commandId);

    // The comment editor over both lists.
    void StoredSearchListEnd() { m_shared.StoredSearchListEnd(); }
    bool IsEditingComment() const { return m_shared.IsEditingComment(); }
    TextBoxW *txtCommentEdit = nullptr;
    // The tool-tip state of both lists: -2 none, -1 the empty area, else the row.
    qint32 TipItemIndex() const { return m_shared.TipItemIndex(); }

private:
    SettingsPagesHost m_defaultHost;
    SettingsPageContext m_context;
    StoredLists m_shared;
    SavedResultsPage m_results;
    ProfilesPage m_profiles;
    LogPage m_log;
};

} // namespace velmor
