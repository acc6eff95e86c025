#pragma once

#include "platform/files/folderchoicetable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmor {

class SourceList;

// One entry of the special-folder sub-menus.
struct SpecialFolderEntry
{
    qint32 commandId = 0; // 100: add them all; 101.. one folder
    QString caption; // "name = path"
    QString path; // also the tooltip
    bool separator = false;
};

// Ids from 201 on run the filter commands: at most this many folder entries.
constexpr qint32 kMaxSpecialFolderEntries = 100;

// The special-folder entries, folders then shares (shares of whole volumes
// left out), each group unique by path (the first gathered wins) and sorted
// by name without regard to case. On the first run each folder is also
// added as an unticked row, and only rows that were added get an entry.
// Entries beyond the hundredth are returned in leftOut ("name = path").
QList<SpecialFolderEntry> Folder_Add_SpecialDir(SourceList &sources, const FolderChoiceTable &specialFolders,
    const FolderChoiceTable &shares, bool firstRun, QStringList &leftOut);

// Adds every drive (mount point) that is not listed as an unticked row with
// its volume label; drives is GetAllDriveString(false). Returns the rows added.
qint32 Folder_Get_Drives(SourceList &sources, const QString &drives);

} // namespace velmor
