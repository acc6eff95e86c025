#pragma once

#include "main/window/update/updatehooks.h"
#include "platform/encoding/unicodefile.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "search/checksumdb/checksumdatabase.h"
#include "tests/support/temptree.h"

namespace velmor::test {

// Makes tree the program's folder and its data, temporary and log folders, as a
// portable copy started for the first time: an empty config4.ini, the profile
// and database folders, an empty search log and no update checks.
inline void UseAsProgramFolder(TempTree &tree)
{
    using namespace Qt::StringLiterals;
    g_AppPath = g_DataPath = g_TempPath = g_LogPath = tree.path();
    tree.createDir("profile");
    tree.createDir("db");
    g_IniFile = tree.path() + u"/config4.ini"_s;
    CreateEmptyFileWithUnicodeHeader(g_IniFile);
    SetDefaultIniFile(g_IniFile);
    SetDBDataPath(g_DataPath);
    g_SearchLogName = u"search.txt"_s;
    tree.createFile("search.txt", "log");
    g_InstallMode = 0;
    UpdateChecks().releaseOptionTicked = [] { return false; };
    UpdateChecks().betaOptionTicked = [] { return false; };
}

} // namespace velmor::test
