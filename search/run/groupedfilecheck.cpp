#include "search/run/groupedfilecheck.h"

#include "platform/files/fileidentity.h"
#include "platform/files/filename.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

namespace {

// A path longer than the kernel takes whole is looked up from its folder, as
// the walk reached it.
int statInFolder(const QString &folder, const QString &name, struct stat &st)
{
    const int dirFd = ::open(FileNameToBytes(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return errno;
    const int error
        = ::fstatat(dirFd, FileNameToBytes(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ? errno : 0;
    ::close(dirFd);
    return error;
}

// A file's look-up against the identity recorded for it (none for a member,
// which stands or falls with its archive): whether it is gone or changed.
struct Verdict
{
    bool gone = false, changed = false;
};

Verdict lookUp(
    const QString &folder, const QString &name, bool member, const std::optional<FileIdentity> &was)
{
    struct stat st = {};
    int error = 0;
    if (::lstat(FileNameToBytes(member ? folder : JoinPath(folder, name)).constData(), &st) != 0) {
        error = errno;
        if (error == ENAMETOOLONG && !member)
            error = statInFolder(folder, name, st);
    }
    const std::optional<FileIdentity> now = error == 0 ? StatIdentity(st) : std::nullopt;
    Verdict v;
    if (!now) {
        v.gone = error == ENOENT || error == ENOTDIR;
        v.changed = !v.gone;
    } else if (!member) {
        v.changed = was && !was->unchanged(*now);
    }
    return v;
}

} // namespace

// A file gone or changed, or one written meanwhile that take() looks up.
struct GroupedFileCheck::Entry
{
    GroupedFileChange change;
    std::optional<FileIdentity> was;
    QString folder, name;
    bool later = false;
};

GroupedFileCheck::GroupedFileCheck(const TreeListModel &grid, std::vector<FileIdentity> writtenMeanwhile)
    : m_Grid(grid)
    , m_Fid(grid.findKey(u"fid"))
    , m_Path(grid.findKey(u"path"))
    , m_Name(grid.findKey(u"dupname"))
    , m_Archiv(grid.findKey(u"archiv"))
    , m_WrittenMeanwhile(std::move(writtenMeanwhile))
{
    if (grid.rowCount() < 2)
        return;
    m_Root = grid.rowAt(0);
    m_Groups = size_t(grid.childCount(m_Root));
    if (m_Groups == 0)
        return;
    // A look-up costs a few microseconds, mostly in the kernel, and reading the
    // rows about as much again: both are shared out in runs of groups, several
    // a thread, so that the caller's thread, busy elsewhere at first, takes
    // what is left when it comes (groups of pairs: a few thousand rows are
    // done at once).
    const size_t threads
        = grid.rowCount() < 3072 ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16);
    m_RunGroups = (m_Groups + threads * 8 - 1) / (threads * 8);
    m_Runs = (m_Groups + m_RunGroups - 1) / m_RunGroups;
    m_Found.resize(m_Runs);
    try {
        for (size_t p = 1; p < threads; ++p)
            m_Workers.emplace_back([this] { work(); });
    } catch (const std::system_error &) {
        // Fewer threads: the caller's takes the rest.
    }
}

GroupedFileCheck::~GroupedFileCheck()
{
    m_LeftOff.store(true, std::memory_order_relaxed);
    for (std::thread &t : m_Workers)
        t.join();
}

void GroupedFileCheck::finish()
{
    work();
    for (std::thread &t : m_Workers)
        t.join();
    m_Workers.clear();
}

std::vector<GroupedFileChange> GroupedFileCheck::take()
{
    finish();
    std::vector<GroupedFileChange> changes;
    for (std::vector<Entry> &found : m_Found) {
        for (Entry &e : found) {
            if (e.later) {
                const Verdict v = lookUp(e.folder, e.name, false, e.was);
                if (!v.gone && !v.changed)
                    continue;
                e.change.gone = v.gone;
            }
            changes.push_back(std::move(e.change));
        }
    }
    m_Found.clear();
    m_Runs = 0;
    return changes;
}

void GroupedFileCheck::work()
{
    while (!m_LeftOff.load(std::memory_order_relaxed)) {
        const size_t run = m_NextRun.fetch_add(1, std::memory_order_relaxed);
        if (run >= m_Runs)
            return;
        checkRun(run);
    }
}

// Each file is looked up by its whole path: one call, where opening its
// folder first would cost two more for the few files of a folder a run holds.
void GroupedFileCheck::checkRun(size_t run)
{
    std::vector<Entry> &found = m_Found[run];
    const size_t to = std::min(m_Groups, (run + 1) * m_RunGroups);
    for (size_t g = run * m_RunGroups; g < to; ++g) {
        const TreeListRowId group = m_Grid.child(m_Root, int(g));
        const int files = m_Grid.childCount(group);
        for (int k = 0; k < files; ++k) {
            const TreeListRowId row = m_Grid.child(group, k);
            const bool member = m_Grid.cellNumber(row, m_Archiv) != 0;
            const QString folder = m_Grid.cellText(row, m_Path);
            const QString name = m_Grid.cellText(row, m_Name);
            std::optional<FileIdentity> was;
            if (!member) {
                uint64_t numbers[5];
                const int n = m_Grid.cellNumbers(row, m_Fid, numbers, 5);
                was = n >= 0 ? FileIdentityFromNumbers(numbers, n)
                             : ParseFileIdentity(m_Grid.cellText(row, m_Fid));
            }
            // Left to take(): what the caller writes meanwhile.
            if (was
                && std::any_of(m_WrittenMeanwhile.begin(), m_WrittenMeanwhile.end(),
                    [&](const FileIdentity &id) { return id.sameFile(*was); })) {
                found.push_back(Entry { GroupedFileChange { group, row, JoinPath(folder, name), false }, was,
                    folder, name, true });
                continue;
            }
            // A member stands or falls with its archive.
            const Verdict v = lookUp(folder, name, member, was);
            if (v.gone || v.changed)
                found.push_back(Entry {
                    GroupedFileChange { group, row, JoinPath(folder, name), v.gone }, {}, {}, {}, false });
        }
    }
}

std::vector<GroupedFileChange> FindChangedGroupedFiles(const TreeListModel &grid)
{
    return GroupedFileCheck(grid).take();
}

} // namespace velmor
