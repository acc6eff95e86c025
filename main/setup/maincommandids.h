#pragma once

#include "main/setup/setuppageid.h"
#include "ui/runtime/commandbars/commandtable.h"

#include <optional>

#include <QtGlobal>

namespace velmor {

class CommandBarControl;

// The main window's fixed command ids, as its bars store them. Two ranges
// are decoded rather than listed: the language entries (their ids come
// from the language table) and the special folders of menu 800 (101 to 200,
// with 100 for "all of them").
enum class MainCommand : qint32 {
    StartSearch = 1,
    TranslationPage = 2,
    PageMethodFromTools = 4,
    PageSources = 5,
    PageFileFilters = 6,
    PageFolderFilters = 7,
    PagePreview = 8,
    PageGeneral = 9,
    ShowLog = 10,
    Help = 13,
    About = 14,
    InternetUpdate = 15,
    ClearLog = 16,
    PageSavedResults = 17,
    PageSearchOptions = 18,
    PageProfiles = 19,
    Exit = 20,
    Donate = 21,
    Hint = 22,
    CreateTranslatorFile = 31,
    UseLangTxt = 32,
    OpenLangFile = 33,
    RestartForLanguage = 34,
    OpenLangFolder = 35,
    FolderAddBySelection = 50,
    FolderAddText = 51,
    FolderAddClipboard = 52,
    SpecialFoldersButton = 53,
    FolderDeselectAll = 54,
    FolderRemoveAll = 55,
    FolderRemoveNonExisting = 56,
    SpecialFoldersMenuButton = 57,
    FolderGetDrives = 58,
    SourceGridLines = 59,
    OpenInstallerLangFile = 62,
    PageSourcesFromTools = 70,
    PageMethod = 71,
    PageLog = 74,
    PageArchives = 75,
    PageDatabase = 76,
    PageHelp = 84,
    SpecialFolderAll = 100,
    SpecialFolderFirst = 101,
    SpecialFolderLast = 200,
    FileFilterAddBySelection = 201,
    FileFilterAddByInput = 202,
    FileFilterRemoveAll = 203,
    FileFilterEdit = 204,
    FileFilterRemoveOne = 205,
    FileFilterEscapeWildcards = 206,
    FileFilterUnescapeWildcards = 207,
    FileFilterAddStandard = 208,
    FolderFilterAddBySelection = 301,
    FolderFilterAddByInput = 302,
    FolderFilterEdit = 303,
    FolderFilterRemoveOne = 304,
    FolderFilterEscapeWildcards = 305,
    FolderFilterUnescapeWildcards = 306,
    FolderFilterRemoveAll = 307,
    FolderFilterAddStandard = 308,
    FolderReplace = 401,
    FolderReplaceWithSubfolder = 402,
    FolderRemove = 403,
    FolderOpen = 404,
    FolderAddFilter = 405,
    FolderRemoveFromMenu450 = 451,
    SavedResultLoad = 501,
    SavedResultDelete = 502,
    SavedResultRename = 503,
    SavedResultOpenLog = 504,
    ProfileLoad = 601,
    ProfileSave = 602,
    ProfileRename = 603,
    ProfileDelete = 604,
    PreviewAddExtension = 701,
    PreviewRemoveExtension = 702,
    PreviewResetExtensions = 703,
    PreviewSelectAll = 704,
    PreviewDeselectAll = 705,
    LogCopy = 1101,
    LogWrap = 1102,
    PictureExtensionsSelectAll = 1201,
    PictureExtensionsDeselectAll = 1202,
    PictureExtensionsStandard = 1203,
};

// Every handler of the main window is given the executed control. A
// command that works on a list of a page records that page with its
// handler: whoever runs it (the window's bars, a page's plain menu) shows
// the page first.
class MainCommandTable : public CommandTable<MainCommand, CommandBarControl *>
{
public:
    using CommandTable::CommandTable;

    bool addOnPage(MainCommand id, SetupPageId page, QString owner, Handler handler)
    {
        if (!add(id, std::move(owner), std::move(handler)))
            return false;
        m_pages.insert(id, page);
        return true;
    }
    // The page id's handler works on; none for a command of no list.
    std::optional<SetupPageId> pageOf(MainCommand id) const
    {
        const auto it = m_pages.constFind(id);
        return it == m_pages.cend() ? std::nullopt : std::optional<SetupPageId>(*it);
    }

private:
    QHash<MainCommand, SetupPageId> m_pages;
};

} // namespace velmor
