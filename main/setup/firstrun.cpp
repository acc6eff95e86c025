/*
 * Turns gathered special folders, network shares and drives into rows of the source list and
 * entries of the special-folder menu. Collect first reduces a table to unique, sorted folders;
 * Folder_Add_SpecialDir then offers folders and shares through one shared counter, so their
 * command ids run on without a gap. Folder_Get_Drives works apart from the menu and adds the mount
 * points the list does not hold yet.
 */
#include "main/setup/firstrun.h"

#include "main/setup/sourcelist.h"
#include "platform/compat/tl.h"
#include "platform/files/volumes.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

struct Folder
{
    QString name;
    QString path;
};

// Unique by path, the first gathered wins; then by name, case-blind.
QList<Folder> Collect(const FolderChoiceTable &table)
{
    QList<Folder> folders;
    QSet<QString> seen;
    for (const FolderChoiceRow &row : table) {
        // Duplicates are found by the source list's key, not the raw text: "/home/u/Dokumente/"
        // and "/home/u/Dokumente" are one folder. Rows with an empty key are dropped.
        const QString path = SourceKeyOf(row[3]);
        if (path.isEmpty() || seen.contains(path))
            continue;
        seen.insert(path);
        folders.append({ row[2], path });
    }
    std::stable_sort(folders.begin(), folders.end(),
        [](const Folder &a, const Folder &b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    return folders;
}

} // namespace

QList<SpecialFolderEntry> Folder_Add_SpecialDir(SourceList &sources, const FolderChoiceTable &specialFolders,
    const FolderChoiceTable &shares, bool firstRun, QStringList &leftOut)
{
    QList<SpecialFolderEntry> entries;
    const QList<Folder> folders = Collect(specialFolders);
    // Without special folders there is no menu at all, not even for the shares.
    if (folders.isEmpty())
        return entries;
    entries.append({ 100, TL(5547, u"Alle Ordner hinzufügen:"_s), QString(), false });
    qint32 counter = 0;
    auto offer = [&](const QList<Folder> &group) {
        bool first = true;
        for (const Folder &f : group) {
            if (firstRun) {
                QString description = f.name;
                // Adding comes before the limit is checked, so on the first run a folder beyond
                // the hundredth entry still gets its row. A folder the list refuses gets neither
                // entry nor id.
                if (sources.Add(f.path, description, { false, true, false, false, true }) == 0)
                    continue;
            }
            const QString caption = f.name + u" = "_s + f.path;
            if (counter >= kMaxSpecialFolderEntries) {
                leftOut.append(caption);
                continue;
            }
            ++counter;
            // With three folders as 101 to 103, the first share gets 104. The separator goes to
            // the first entry really made in a group, since first is cleared here and not when a
            // folder is skipped.
            entries.append({ 100 + counter, caption, f.path, first });
            first = false;
        }
    };
    offer(folders);
    // The shares are the network mounts, each the root of its own volume: only
    // a share mounted on the machine's root is left to the drive command.
    QList<Folder> offered;
    for (const Folder &f : Collect(shares))
        if (f.path != QLatin1String("/"))
            offered.append(f);
    offer(offered);
    return entries;
}

qint32 Folder_Get_Drives(SourceList &sources, const QString &drives)
{
    qint32 added = 0;
    for (const QString &root : drives.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (sources.Find(root))
            continue;
        qint32 type = 0;
        xGetDriveTypeString(root, type);
        QString label;
        // A remote drive is added with an empty label; its volume is not asked. For the others a
        // failed label lookup does not keep the drive from being added.
        if (type != DRIVE_REMOTE) {
            QString error;
            qint32 flags = 0;
            label = xGetDriveLabelW(root, error, flags);
        }
        if (sources.Add(root, label, { false, true, false, false, false }))
            ++added;
    }
    return added;
}

} // namespace velmor
