#include "search/run/groupedfilecheck.h"

#include "platform/fileidentity.h"
#include "platform/filename.h"
#include "platform/pathhelpers.h"

#include <QHash>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

namespace {

struct Keys
{
    TreeListModel::KeyId fid, path, name, archiv;
};

// One thread's share: the files of groups [from, to), looked up folder by
// folder (each folder opened once, its files found in it, not walked to from
// the root one by one).
std::vector<GroupedFileChange> checkGroups(
    const TreeListModel &grid, const Keys &keys, TreeListRowId root, size_t from, size_t to)
{
    struct Item
    {
        TreeListRowId group = 0, row = 0;
        QString name;
        std::optional<FileId> fid;
        bool member = false; // its folder is its archive
    };
    std::vector<QString> folders;
    QHash<QString, qsizetype> folderNumber;
    std::vector<std::vector<size_t>> byFolder;
    std::vector<Item> items;
    for (size_t g = from; g < to; ++g) {
        const TreeListRowId group = grid.child(root, int(g));
        const int files = grid.childCount(group);
        for (int k = 0; k < files; ++k) {
            Item item;
            item.group = group;
            item.row = grid.child(item.group, k);
            item.member = grid.cellNumber(item.row, keys.archiv) != 0;
            const QString folder = grid.cellText(item.row, keys.path);
            auto it = folderNumber.constFind(folder);
            if (it == folderNumber.cend()) {
                it = folderNumber.insert(folder, qsizetype(folders.size()));
                folders.push_back(folder);
                byFolder.emplace_back();
            }
            if (!item.member) {
                uint64_t numbers[5];
                const int n = grid.cellNumbers(item.row, keys.fid, numbers, 5);
                item.fid = n >= 0 ? FileIdentityFromNumbers(numbers, n)
                                  : ParseFileIdentity(grid.cellText(item.row, keys.fid));
            }
            item.name = grid.cellText(item.row, keys.name);
            byFolder[size_t(it.value())].push_back(items.size());
            items.push_back(std::move(item));
        }
    }
    // Item number and change, put back in row order below.
    std::vector<std::pair<size_t, GroupedFileChange>> found;
    for (size_t f = 0; f < folders.size(); ++f) {
        const QByteArray folder = FileNameToBytes(folders[f]);
        int dirFd = -1, dirError = 0;
        for (const size_t i : byFolder[f]) {
            const Item &item = items[i];
            struct stat st = {};
            int error = 0;
            if (item.member) {
                // A member stands or falls with its archive.
                if (::lstat(folder.constData(), &st) != 0)
                    error = errno;
            } else {
                if (dirFd < 0 && dirError == 0) {
                    dirFd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                    if (dirFd < 0)
                        dirError = errno;
                }
                if (dirFd < 0)
                    error = dirError;
                else if (::fstatat(dirFd, FileNameToBytes(item.name).constData(), &st, AT_SYMLINK_NOFOLLOW)
                    != 0)
                    error = errno;
            }
            const std::optional<FileId> now = error == 0 ? StatIdentity(st) : std::nullopt;
            bool gone = false, changed = false;
            if (!now) {
                gone = error == ENOENT || error == ENOTDIR;
                changed = !gone;
            } else if (!item.member) {
                changed = item.fid && !item.fid->unchanged(*now);
            }
            if (gone || changed)
                found.emplace_back(
                    i, GroupedFileChange { item.group, item.row, JoinPath(folders[f], item.name), gone });
        }
        if (dirFd >= 0)
            ::close(dirFd);
    }
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<GroupedFileChange> changes;
    changes.reserve(found.size());
    for (auto &f : found)
        changes.push_back(std::move(f.second));
    return changes;
}

} // namespace

std::vector<GroupedFileChange> FindChangedGroupedFiles(const TreeListModel &grid)
{
    if (grid.rowCount() < 2)
        return {};
    const Keys keys { grid.findKey(u"fid"), grid.findKey(u"path"), grid.findKey(u"dupname"),
        grid.findKey(u"archiv") };
    const TreeListRowId root = grid.rowAt(0);
    const size_t groups = size_t(grid.childCount(root));
    // A look-up costs a few microseconds, mostly in the kernel, and reading the
    // rows about as much again: both are shared out, each thread taking a run
    // of groups (groups of pairs: a few thousand rows are done at once).
    const size_t threads
        = grid.rowCount() < 3072 ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16);
    const auto bound = [&](size_t part) { return groups * part / threads; };
    std::vector<std::vector<GroupedFileChange>> results(threads);
    {
        std::vector<std::thread> workers;
        for (size_t p = 1; p < threads; ++p)
            workers.emplace_back(
                [&, p] { results[p] = checkGroups(grid, keys, root, bound(p), bound(p + 1)); });
        results[0] = checkGroups(grid, keys, root, bound(0), bound(1));
        for (std::thread &t : workers)
            t.join();
    }
    std::vector<GroupedFileChange> changes = std::move(results[0]);
    for (size_t p = 1; p < threads; ++p)
        std::move(results[p].begin(), results[p].end(), std::back_inserter(changes));
    return changes;
}

} // namespace velmor
