/*
 * Decides whether the bytes behind a result row may be destroyed, by comparing the identities
 * stored in the grid's cells with a fresh lstat and, where that is not conclusive, the file
 * contents. CheckRowFile classifies one row; LastCopyGuard applies it to the duplicate first and
 * then to the keepers in turn until one vouches for the bytes. The program's own changes to an
 * inode or archive would make later checks fail, so the Refresh functions and afterNameRemoved
 * rewrite the affected cells afterwards. The grid is the shared state, and a verdict describes the
 * disk at the moment of the call, so it has to be asked for right before the bytes go.
 */
#include "result/files/fileopsguard.h"

#include "platform/compat/oledate.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/filesystemtrust.h"
#include "result/marking/rowpaths.h"
#include "search/compare/resultrows.h"
#include "platform/files/uniquefd.h"

#include <QDateTime>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// An empty or non-numeric archiv cell converts to 0, so such a row is treated as a plain file.
bool IsMember(const TreeListModel &grid, TreeListRowId row)
{
    return grid.cell(row, u"archiv").toInt() != 0;
}

// The member's path inside its archive, as the rows name it.
QString MemberPath(const TreeListModel &grid, TreeListRowId row)
{
    QString inside = grid.cell(row, u"pathA").toString();
    // Separators are unified first, so that the trimming and joining below see one kind:
    // "docs\sub\" with the name "a.txt" gives "docs/sub/a.txt".
    inside.replace(u'\\', u'/');
    while (inside.endsWith(u'/'))
        inside.chop(1);
    const QString name = grid.cell(row, u"dupname").toString();
    return inside.isEmpty() ? name : inside + u'/' + name;
}

// Splits at the last slash of the byte form: "/a/b.txt" gives "/a" and "b.txt", "/b.txt" gives "/"
// and "b.txt", and a bare "b.txt" gives "." as its folder.
std::optional<std::pair<QByteArray, QByteArray>> SplitEntry(const QString &path)
{
    const QByteArray bytes = FileNameToBytes(path);
    const qsizetype slash = bytes.lastIndexOf('/');
    if (slash < 0)
        return std::make_pair(QByteArray("."), bytes);
    return std::make_pair(slash == 0 ? QByteArray("/") : bytes.left(slash), bytes.mid(slash + 1));
}

// Reads up to size bytes; less only at the end of the file or on an error.
qint64 ReadFull(int fd, char *buffer, qint64 size)
{
    qint64 done = 0;
    // A single read may deliver less than asked before the end of the file, so the loop goes on
    // until the request is met; a call interrupted by a signal is repeated.
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

} // namespace

std::optional<FileIdentity> RowIdentity(const TreeListModel &grid, TreeListRowId row)
{
    return ParseFileIdentity(grid.cell(row, u"fid").toString());
}

std::optional<FileIdentity> RowArchiveIdentity(const TreeListModel &grid, TreeListRowId row)
{
    return ParseFileIdentity(grid.cell(row, u"fidA").toString());
}

RowFileCheck CheckRowFile(const TreeListModel &grid, TreeListRowId row, const QString &path)
{
    RowFileCheck c;
    int error = 0;
    if (IsMember(grid, row)) {
        // A member stands or falls with its archive file: the one the search read it from.
        const QString archive = File_GetPathOnlyFromNode(grid, row);
        c.now = LstatIdentity(archive, &error);
        if (!c.now) {
            // ENOENT and ENOTDIR mean that the name is gone. Any other failure, such as a denied
            // folder, says nothing about the file and counts as Changed, which blocks the
            // deletion.
            c.state = error == ENOENT || error == ENOTDIR ? RowFileState::Vanished : RowFileState::Changed;
            return c;
        }
        const auto was = RowArchiveIdentity(grid, row);
        if (!was || !was->unchanged(*c.now))
            c.state = RowFileState::Changed;
        else
            c.state = was->complete() && FileSystemKeepsChangeTime(archive, c.now->device)
                ? RowFileState::Unchanged
                : RowFileState::Unverified;
        return c;
    }
    c.now = LstatIdentity(path, &error);
    if (!c.now) {
        c.state = error == ENOENT || error == ENOTDIR ? RowFileState::Vanished : RowFileState::Changed;
        return c;
    }
    if (const auto was = RowIdentity(grid, row)) {
        // Where a write leaves the change time alone, only the bytes can tell.
        if (!was->unchanged(*c.now))
            c.state = RowFileState::Changed;
        else
            c.state = was->complete() && FileSystemKeepsChangeTime(path, c.now->device)
                ? RowFileState::Unchanged
                : RowFileState::Unverified;
        return c;
    }
    // No readable identity: size and modification date as far as the row has them.
    c.state = RowFileState::Unverified;
    // The size may sit on the row or in the group's sizeG cell. With both empty the comparison is
    // left out, so a missing size does not pass for a change.
    const bool hasSize = !grid.cell(row, u"size").toString().isEmpty()
        || !grid.cell(grid.parentRow(row), u"sizeG").toString().isEmpty();
    if (hasSize && ResultRows::File_GetSize(grid, row) != c.now->size) {
        c.state = RowFileState::Changed;
        return c;
    }
    const QVariant date = grid.cell(row, u"dateVal");
    if (date.isValid() && !date.toString().isEmpty()) {
        // The division turns nanoseconds into milliseconds. OLE dates count days, so the tolerance
        // below is two seconds: a disk time 1.5 s off still agrees, one 3 s off is Changed.
        const double disk = DateTimeToOleDate(QDateTime::fromMSecsSinceEpoch(c.now->mtimeNs / 1000000));
        if (std::fabs(disk - date.toDouble()) > 2.0 / 86400.0)
            c.state = RowFileState::Changed;
    }
    // A row with neither size nor date stays Unverified; this path cannot end in Unchanged.
    return c;
}

void RefreshArchiveIdentity(TreeListModel &grid, const QString &archive, const FileIdentity &was)
{
    const auto now = LstatIdentity(archive);
    if (!now)
        return;
    const int kArchiv = grid.keyId(u"archiv"), kFidA = grid.keyId(u"fidA");
    const QString text = FileIdentityText(*now);
    // The whole grid is searched, because members of one archive can belong to different groups.
    for (int i = 0; i < grid.rowCount(); ++i) {
        const TreeListRowId r = grid.rowAt(i);
        if (grid.level(r) != 2 || grid.cellText(r, kArchiv).toInt() == 0)
            continue;
        const auto id = ParseFileIdentity(grid.cellText(r, kFidA));
        // Rows that did not match the archive before the rewrite keep their old cell and go on
        // being reported as Changed; the new identity would vouch for content they never matched.
        // The path is built last, for rows that passed the cheaper tests.
        if (id && id->unchanged(was) && id->ctimeNs == was.ctimeNs
            && File_GetPathOnlyFromNode(grid, r) == archive)
            grid.setCellText(r, kFidA, text);
    }
}

void RefreshRowIdentity(TreeListModel &grid, TreeListRowId row, const QString &path)
{
    const auto was = RowIdentity(grid, row);
    if (!was)
        return;
    auto now = LstatIdentity(path);
    // The change time is left out of this test, since adding or removing a name alters it. A
    // different inode, size or modification time means another change took place, and the old cell
    // stays so that the next check reports it.
    if (!now || !now->sameFile(*was) || now->size != was->size || now->mtimeNs != was->mtimeNs)
        return;
    // An older cell stays one: only a byte compare may vouch for its content.
    now->hasCtime = was->hasCtime;
    grid.setCellText(row, grid.keyId(u"fid"), FileIdentityText(*now));
}

bool SameDirectoryEntry(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const auto ea = SplitEntry(a), eb = SplitEntry(b);
    // Two hard links "a" and "b" in one folder are two entries, so differing names settle the
    // question without a stat.
    if (!ea || !eb || ea->second != eb->second)
        return false;
    struct stat fa, fb;
    // stat follows links, so a folder reached through a symbolic link compares equal to the real
    // one. The answer on failure is the cautious one: in keeps() it denies the keeper.
    if (::stat(ea->first.constData(), &fa) != 0 || ::stat(eb->first.constData(), &fb) != 0)
        return true; // cannot tell: taken as one
    return fa.st_dev == fb.st_dev && fa.st_ino == fb.st_ino;
}

// Any failure to open, stat or read answers false, so a file that cannot be read does not count as
// a copy.
bool SameFileBytes(const QString &a, const QString &b)
{
    // O_NOFOLLOW refuses a symbolic link as the last component. O_NONBLOCK keeps open from waiting
    // on a FIFO without a writer, before the type test below can reject it.
    const UniqueFd fa(::open(FileNameToBytes(a).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    const UniqueFd fb(::open(FileNameToBytes(b).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fa.get() < 0 || fb.get() < 0)
        return false;
    struct stat sa, sb;
    if (::fstat(fa.get(), &sa) != 0 || ::fstat(fb.get(), &sb) != 0 || !S_ISREG(sa.st_mode)
        || !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size)
        return false;
    constexpr qint64 kChunk = 256 * 1024;
    std::vector<char> ba(kChunk), bb(kChunk);
    // A file of 600 KiB is compared in steps of 256, 256 and 88 KiB. Two empty files skip the loop
    // and are equal.
    for (qint64 left = sa.st_size; left > 0;) {
        const qint64 want = std::min(left, kChunk);
        if (ReadFull(fa.get(), ba.data(), want) != want || ReadFull(fb.get(), bb.data(), want) != want
            || std::memcmp(ba.data(), bb.data(), size_t(want)) != 0)
            return false;
        left -= want;
    }
    // Nothing more than the size said (a file that grew meanwhile).
    char extra;
    return ReadFull(fa.get(), &extra, 1) == 0 && ReadFull(fb.get(), &extra, 1) == 0;
}

// For a plain duplicate dup.now must be set, as the branches below dereference it; beforeBytesGo
// ensures this by returning early on Vanished and Changed.
bool LastCopyGuard::keeps(TreeListRowId keeper, const RowFileCheck &dup, const QString &dupPath,
    bool dupIsMember, std::optional<FileIdentity> *keeperNow) const
{
    if (!m_Grid.isValid(keeper) || m_Grid.level(keeper) != 2)
        return false;
    const QString path = File_GetPathFromNode(m_Grid, keeper);
    const RowFileCheck k = CheckRowFile(m_Grid, keeper, path);
    if (k.state != RowFileState::Unchanged && k.state != RowFileState::Unverified)
        return false;
    bool holds = false;
    // A member keeper needs a full archive identity, and its archive must not be the very file
    // that is going. A plain duplicate must be fully unchanged as well, since the search's match
    // is then the sole evidence that the bytes agree; beforeBytesGo has already demanded that of a
    // member duplicate.
    if (IsMember(m_Grid, keeper)) {
        // Its bytes sit in another archive that stays; a member cannot be compared here.
        holds = k.state == RowFileState::Unchanged && (!dup.now || !k.now->sameFile(*dup.now))
            && (dupIsMember || dup.state == RowFileState::Unchanged);
    } else if (dupIsMember) {
        // dup.now is the archive here, not the member: a plain file vouches unless it is itself
        // the archive that loses the member.
        holds = k.state == RowFileState::Unchanged && !(dup.now && k.now->sameFile(*dup.now));
    } else if (k.now->sameFile(*dup.now)) {
        // A second name keeps the bytes, unless it is the same directory entry.
        holds = !SameDirectoryEntry(path, dupPath);
    } else {
        // Two separate inodes: if both are fully unchanged, the search's match stands and nothing
        // is read. If either is Unverified the contents decide, which may mean reading both files
        // to the end.
        holds = (k.state == RowFileState::Unchanged && dup.state == RowFileState::Unchanged)
            || SameFileBytes(path, dupPath);
    }
    if (holds && keeperNow)
        *keeperNow = k.now;
    return holds;
}

GuardVerdict LastCopyGuard::beforeBytesGo(TreeListRowId row, const QString &path,
    const std::vector<TreeListRowId> &keepers, bool needKeeper, std::optional<FileIdentity> *now,
    std::optional<FileIdentity> *keeperNow) const
{
    const RowFileCheck dup = CheckRowFile(m_Grid, row, path);
    // Filled before any verdict, so the caller has it on a refusal too; it is empty when the lstat
    // failed.
    if (now)
        *now = dup.now;
    if (dup.state == RowFileState::Vanished)
        return GuardVerdict::Vanished;
    if (dup.state == RowFileState::Changed)
        return GuardVerdict::Changed;
    // With the whole group given up no content has to be matched, so an Unverified duplicate may
    // go too.
    if (!needKeeper)
        return GuardVerdict::Go;
    const bool member = IsMember(m_Grid, row);
    // A member cannot be compared with its kept file: its archive must be as the search saw it.
    if (member && dup.state != RowFileState::Unchanged)
        return GuardVerdict::Changed;
    // The first keeper that holds ends the loop, and a row cannot vouch for itself. An empty list
    // falls through to LastCopy.
    for (const TreeListRowId k : keepers) {
        if (k == row)
            continue;
        if (member && IsMember(m_Grid, k)
            && File_GetPathOnlyFromNode(m_Grid, k) == File_GetPathOnlyFromNode(m_Grid, row)
            && MemberPath(m_Grid, k) == MemberPath(m_Grid, row))
            continue; // the same member listed twice
        if (keeps(k, dup, path, member, keeperNow))
            return GuardVerdict::Go;
    }
    return GuardVerdict::LastCopy;
}

// An advance check that reads no contents: an Unverified plain keeper is accepted here without a
// byte comparison. A true answer therefore does not replace beforeBytesGo for the single files.
bool LastCopyGuard::hasKeeper(
    const std::vector<TreeListRowId> &keepers, const std::vector<TreeListRowId> &going) const
{
    // The going files as their rows know them: one whose path names another file now is
    // skipped by its own check before its bytes go.
    std::vector<std::pair<QString, FileIdentity>> goingNow;
    for (const TreeListRowId g : going) {
        if (IsMember(m_Grid, g))
            continue;
        const QString p = File_GetPathFromNode(m_Grid, g);
        if (auto id = RowIdentity(m_Grid, g); id || (id = LstatIdentity(p)))
            goingNow.emplace_back(p, *id);
    }
    for (const TreeListRowId k : keepers) {
        if (!m_Grid.isValid(k) || m_Grid.level(k) != 2)
            continue;
        const QString path = File_GetPathFromNode(m_Grid, k);
        const RowFileCheck c = CheckRowFile(m_Grid, k, path);
        if (c.state != RowFileState::Unchanged
            && (c.state != RowFileState::Unverified || IsMember(m_Grid, k)))
            continue;
        bool nameOfGoing = false;
        for (const auto &[p, id] : goingNow) {
            // A member keeper counts as lost when its archive file is among the going ones, under
            // whatever name. A plain keeper is lost only with its own directory entry; a hard link
            // elsewhere still keeps the bytes.
            if (id.sameFile(*c.now) && (IsMember(m_Grid, k) || SameDirectoryEntry(p, path)))
                nameOfGoing = true;
        }
        if (!nameOfGoing)
            return true;
    }
    return false;
}

// Unlinking one of three hard links changes the inode's change time, so the other two rows would
// be taken for Changed at their next check if their cells did not follow.
void LastCopyGuard::afterNameRemoved(TreeListRowId group, const FileIdentity &file, TreeListRowId except,
    const std::optional<FileIdentity> &fresh) const
{
    if (!m_Grid.isValid(group))
        return;
    // Every name of the file shows the same times: one lstat serves all its rows.
    std::optional<FileIdentity> now = fresh;
    bool looked = fresh.has_value();
    const int kId = m_Grid.keyId(u"fid");
    for (TreeListRowId r = m_Grid.firstChild(group); r; r = m_Grid.nextSibling(r)) {
        if (r == except)
            continue;
        const auto was = RowIdentity(m_Grid, r);
        if (!was || !was->sameFile(file))
            continue;
        // The lookup waits for the first matching row. If it fails, now stays empty and the
        // remaining rows keep their cells without another attempt.
        if (!looked) {
            now = LstatIdentity(File_GetPathFromNode(m_Grid, r));
            looked = true;
        }
        if (!now || !now->sameFile(*was) || now->size != was->size || now->mtimeNs != was->mtimeNs)
            continue;
        FileIdentity id = *now;
        id.hasCtime = was->hasCtime; // an older cell stays one
        m_Grid.setCellText(r, kId, FileIdentityText(id));
    }
}

QString GuardReasonText(GuardVerdict verdict)
{
    switch (verdict) {
    case GuardVerdict::Vanished:
        return TL(9871, u"nicht mehr vorhanden"_s);
    case GuardVerdict::Changed:
        return TL(9872, u"seit der Suche geändert"_s);
    case GuardVerdict::LastCopy:
        return TL(9873, u"sonst bliebe keine unveränderte Kopie der Gruppe"_s);
    case GuardVerdict::Go:
        break;
    }
    return QString();
}

QString SkippedFilesList(const std::vector<std::pair<QString, QString>> &skipped)
{
    constexpr size_t kShown = 20;
    QString text;
    for (size_t i = 0; i < skipped.size() && i < kShown; ++i)
        text += u'\n' + TL(9874, u"%1 (%2)"_s, skipped[i].first, skipped[i].second);
    // With 25 entries 20 are listed and one more line counts the other 5; with exactly 20 there is
    // no such line.
    if (skipped.size() > kShown)
        text += u'\n' + TL(9875, u"... und %1 weitere"_s, QString::number(skipped.size() - kShown));
    // The entries begin with a newline themselves, so one more leaves a blank line after the text
    // this is appended to.
    return text.isEmpty() ? text : u'\n' + text;
}

} // namespace velmor
