#pragma once

#include <QtGlobal>

namespace velmor {

// The per-source-folder command families: base id + source number n.
enum class FolderFamily {
    Remove = 600, // the folder path: remove its files from the result
    SelectDupsOf = 700,
    DeselectDupsOf = 800,
    PickSelectWithinToolbar = 900, // "..." beside the Auswahl toolbar's entries
    PickDeselectWithinToolbar = 1000,
    PickSelectWithinMenu = 1100, // "..." beside the menu bar's entries
    PickDeselectWithinMenu = 1200,
    PickSelectDupsOf = 1300,
    PickDeselectDupsOf = 1400,
    PickRemove = 1500,
    Protect = 1601,
    SelectWithin = 1700,
    DeselectWithin = 1800,
};

// What an executed id stands for, before any action is looked up.
struct DecodedCommand
{
    enum Kind { Ignored, Fixed, ToolbarMenuEntry, SourceFolder };
    Kind kind = Ignored;
    qint32 id = 0; // Fixed: the id; ToolbarMenuEntry: the control it stands for
    FolderFamily family = FolderFamily::Remove;
    qint32 sourceNumber = 0; // 0..98
    // The entry whose caption names the folder: the id itself, or for a "..."
    // entry the folder-path entry it sits beside (0 for the protection switch).
    qint32 folderEntryId = 0;
};

// The largest source number the id scheme keeps apart (99 per family).
inline constexpr qint32 kMaxSourceNumber = 98;

// Decodes an id: fixed commands below 600, the families from 600 to 1899 (a
// source number over 98 and the protection submenu 1600 itself are ignored),
// a toolbar's own context menu 5000 to 5999; 1900 to 4999 and 6000 on, and
// ids below 1, are ignored.
DecodedCommand DecodeCommandId(qint32 id);

// The family entry's id for a source number.
inline qint32 SourceFolderCommandId(FolderFamily family, qint32 sourceNumber)
{
    return qint32(family) + sourceNumber;
}

} // namespace velmor
