#include "result/window/commandids.h"

namespace velmor {

namespace {

// Tested from the top down, as the families were laid out.
struct FamilyRange
{
    FolderFamily family;
    qint32 first;
    qint32 folderOffset; // folder-path entry = id + offset; no offset for the switch
    bool hasFolderEntry;
};
constexpr FamilyRange kFamilies[] = {
    { FolderFamily::DeselectWithin, 1800, 0, true },
    { FolderFamily::SelectWithin, 1700, 0, true },
    { FolderFamily::Protect, 1601, 0, false },
    { FolderFamily::PickRemove, 1500, -900, true },
    { FolderFamily::PickDeselectDupsOf, 1400, -600, true },
    { FolderFamily::PickSelectDupsOf, 1300, -600, true },
    { FolderFamily::PickDeselectWithinMenu, 1200, 600, true },
    { FolderFamily::PickSelectWithinMenu, 1100, 600, true },
    { FolderFamily::PickDeselectWithinToolbar, 1000, 800, true },
    { FolderFamily::PickSelectWithinToolbar, 900, 800, true },
    { FolderFamily::DeselectDupsOf, 800, 0, true },
    { FolderFamily::SelectDupsOf, 700, 0, true },
    { FolderFamily::Remove, 600, 0, true },
};

} // namespace

DecodedCommand DecodeCommandId(qint32 id)
{
    DecodedCommand d;
    if (id < 1 || id >= 6000 || (id >= 1900 && id < 5000))
        return d;
    if (id >= 5000) {
        d.kind = DecodedCommand::ToolbarMenuEntry;
        d.id = id - 5000;
        return d;
    }
    if (id < 600) {
        d.kind = DecodedCommand::Fixed;
        d.id = id;
        return d;
    }
    for (const FamilyRange &f : kFamilies) {
        if (id < f.first)
            continue;
        const qint32 n = id - f.first;
        // 1600 (the protection submenu) and number 99 of a family would reach
        // into the next family's room: no folder owns them.
        if (n > kMaxSourceNumber || id == 1600)
            return d;
        d.kind = DecodedCommand::SourceFolder;
        d.id = id;
        d.family = f.family;
        d.sourceNumber = n;
        d.folderEntryId = f.hasFolderEntry ? id + f.folderOffset : 0;
        return d;
    }
    return d;
}

} // namespace velmor
