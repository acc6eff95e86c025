#pragma once

#include <QString>

namespace velmor {

// Program-wide values, written once by the start-up on the GUI thread and read
// everywhere. Before the start-up has run every text is empty and every number 0.
// The translation table lives with the text lookup (app/base), the instance
// locks with the start-up.
inline QString g_AppTitle;
inline double g_AppStartTime = 0; // OLE date
inline qint32 g_IsBeta = 0;
inline qint32 g_RCNumber = 0;
inline double g_RefreshInterval = 0; // OLE date span, about a second once set
inline double g_RefreshIntervalLong = 0; // about one and a half seconds once set
inline bool g_IsWindows8OrLater = false;
inline QString g_HelpFile;
inline bool g_IsPortable = false;
inline QString g_DataPath;
inline QString g_IniFile;
inline QString g_LogPath;
inline QString g_UpdatePath;
inline QString g_TempPath;
inline QString g_ProfileFile;
inline QString g_SearchLogName;
inline QString g_SearchLogFile;
inline qint32 g_ErrorCount = 0;
inline QString g_SystemDrive;
inline QString g_AppPath;
inline QString g_AppFullPath;
inline qint32 g_AppMajor = 0;
inline qint32 g_AppMinor = 0;
inline qint32 g_AppRevision = 0;
inline QString g_AppVersion;
inline bool g_IsNT4OrLater = false;
inline QString g_AppCaption;
inline qint32 g_LocaleID = 0;
inline QString g_LogDateFormat;
inline qint32 g_LanguageId = 0;
inline QString g_TranslatorName;

} // namespace velmor
