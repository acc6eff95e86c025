#pragma once

#include "platform/files/folderchoicetable.h"

#include <QString>

namespace velmor {

// Special-folder numbers the program asks for.
enum Csidl : qint32 {
    CSIDL_DESKTOP = 0,
    CSIDL_PERSONAL = 5,
    CSIDL_MYDOCUMENTS = 12,
    CSIDL_MYMUSIC = 13,
    CSIDL_MYVIDEO = 14,
    CSIDL_DESKTOPDIRECTORY = 16,
    CSIDL_APPDATA = 26,
    CSIDL_LOCAL_APPDATA = 28,
    CSIDL_COMMON_APPDATA = 35,
    CSIDL_MYPICTURES = 39,
    CSIDL_PROFILE = 40,
    CSIDL_COMMON_DOCUMENTS = 46,
    CSIDL_COMMON_MUSIC = 53,
    CSIDL_COMMON_PICTURES = 54,
    CSIDL_COMMON_VIDEO = 55,
};

// The XDG folder that stands for a special folder: the user's documents, music,
// videos and pictures, the desktop and home, the data folder ($XDG_DATA_HOME) for
// both application-data folders, the first system data folder for the common one,
// the public folder for common documents; "" where nothing stands for it.
QString xGetSystemFolderPathSH(qint32 csidl);
// The same for a known-folder GUID in braces (any case); "" for an unknown one.
QString GetKnownFolderPath(const QString &guidText);
// Windows libraries do not exist here: appends nothing.
void GetWinBibs(FolderChoiceTable &table, qint32 &count);
// The libraries, then the user's and the common documents, music, videos and
// pictures that exist here, each with its translated name and its number.
void GetAllSpecialFolders(FolderChoiceTable &table, qint32 &count);

} // namespace velmor
