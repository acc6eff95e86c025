/*
 * Runs one file action over the checked rows of the result tree, optionally replacing files by
 * shortcuts or hardlinks, and logs it. Process_Selected_Files() resets the run state, lets
 * prepare() ask, check and open the log, then walks the rows from bottom to top and ends with
 * empty folders and statistics. The files of a group are met before their group row: the first one
 * sets the group up and picks a link source, the group row closes it. All steps share m_State; a
 * stop request travels through run.State and m_State.stopped.
 */
#include "filemanager/batchrun.h"

#include "app/base/logs.h"
#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/filequeries.h"
#include "platform/files/fileprimitives.h"
#include "platform/files/pathhelpers.h"
#include "platform/desktop/sysinfo.h"
#include "records/searchstate.h"
#include "result/files/fileopshost.h"
#include "result/marking/marking.h"
#include "result/marking/rowpaths.h"
#include "search/compare/resultcounters.h"
#include "platform/encoding/rtfescape.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// 1.5 seconds between two refreshes of the percent and time labels.
constexpr qint64 kProgressIntervalLongMs = 1500;

// This is wall-clock time, so a change of the system clock during a run shifts the elapsed label
// and the refresh interval.
qint64 NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Hours are not padded and not limited to a day, minutes and seconds have two digits: 3725 seconds
// give 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so "1:02:05".
QString Hms(qint64 seconds)
{
    return QString::number(seconds / 3600) + u':' + u"%1"_s.arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        + u':' + u"%1"_s.arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString LoginName()
{
    // The entry returned by getpwuid() lies in storage that a later call may overwrite, so the
    // name is copied into a QString at once. USER is read only when the user database has no
    // entry.
    if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

// The file-system types that give a file further names, and those that cannot.
bool FileSystemCanHardlink(const QString &folder)
{
    struct statfs fs;
    if (::statfs(FileNameToBytes(folder).constData(), &fs) != 0)
        return false;
    // Some of these numbers, such as 0x9123683E, have bit 31 set and would be negative in a signed
    // 32-bit field, so the comparison is made unsigned.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53: // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x01021994: // tmpfs
    case 0x2FC12FC1: // zfs
    case 0xF2F52010: // f2fs
        return true;
    default:
        return false; // vfat, exfat and the unknown
    }
}

} // namespace

// Expands variables first, then scans the text once from left to right. With 2024-03-07 14:05 the
// pattern yymmdd-hhnn becomes "240307-1405": mm is the month wherever it stands, minutes are nn.
// Tokens match in either case, and characters that start no token are copied as they are.
QString FormatSubfolderTemplate(const QString &templ, const QDateTime &now)
{
    QString expanded = templ;
    // The login name steps in only when the environment has no USERNAME; otherwise the placeholder
    // is left for ReplaceSystemvariablen().
    if (expanded.contains(u"%USERNAME%"_s, Qt::CaseInsensitive) && qEnvironmentVariableIsEmpty("USERNAME"))
        expanded.replace(u"%USERNAME%"_s, LoginName(), Qt::CaseInsensitive);
    expanded = ReplaceSystemvariablen(expanded);
    const QDate d = now.date();
    const QTime t = now.time();
    const auto two = [](int v) { return u"%1"_s.arg(v, 2, 10, QLatin1Char('0')); };
    QString out;
    for (qsizetype i = 0; i < expanded.size();) {
        const QChar c = expanded[i];
        // Text in double quotes is copied without looking for tokens, so "mm"dd on the 7th gives
        // mm07. Without a closing quote the rest of the pattern counts as quoted, and i then lies
        // past the end, which ends the loop.
        if (c == u'"') {
            const qsizetype close = expanded.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? expanded.size() : close;
            out += QStringView(expanded).mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // A backslash takes the next character literally, so \yy does not start a year token. A
        // doubled backslash therefore yields one, which the replacement at the end turns into a
        // folder separator: yyyy\\mm gives "2024/03". A single one at the very end is dropped.
        if (c == u'\\') {
            if (i + 1 < expanded.size())
                out += expanded[i + 1];
            i += 2;
            continue;
        }
        const QStringView rest = QStringView(expanded).mid(i);
        const auto starts
            = [&](QLatin1StringView token) { return rest.startsWith(token, Qt::CaseInsensitive); };
        // The four-letter year has to be tested before the two-letter one, or yyyy would match yy
        // twice and give "2424" for 2024.
        if (starts("yyyy"_L1)) {
            out += u"%1"_s.arg(d.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (starts("yy"_L1)) {
            out += two(d.year() % 100);
            i += 2;
        } else if (starts("mm"_L1)) {
            out += two(d.month());
            i += 2;
        } else if (starts("dd"_L1)) {
            out += two(d.day());
            i += 2;
        } else if (starts("hh"_L1)) {
            out += two(t.hour());
            i += 2;
        } else if (starts("nn"_L1)) {
            out += two(t.minute());
            i += 2;
        } else if (starts("ss"_L1)) {
            out += two(t.second());
            i += 2;
        } else {
            out += c;
            ++i;
        }
    }
    // The pattern's literal backslash separates folders here.
    out.replace(u'\\', u'/');
    return out;
}

QString BatchTargetFolder(
    const QString &folder, bool createSubfolder, const QString &templ, const QDateTime &now)
{
    if (!createSubfolder)
        return folder;
    // The separator is added only to a non-empty folder that lacks one: "/data" and "2024" give
    // "/data/2024". An empty folder leaves the expanded template standing alone, not turned into a
    // path below the root.
    QString base = folder;
    if (!base.isEmpty() && !base.endsWith(u'/'))
        base += u'/';
    return base + FormatSubfolderTemplate(templ, now);
}

// Finds out by trial whether a folder takes hardlinks: it creates a temporary file, tries to give
// it a second name and removes both. The type of the file system is asked only when the trial
// could not be made or was refused for lack of rights.
bool NTFS_Check(const QString &folder)
{
    const QByteArray dir = FileNameToBytes(folder);
    // mkstemp() replaces the six X in this buffer by the name it created, so the second name may
    // be built only after that call. Neither name ends in .tmp, which keeps probes out of the
    // search for leftover links.
    QByteArray probe = dir + "/.velmor-link-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return FileSystemCanHardlink(folder);
    ::close(fd);
    const QByteArray second = probe + ".2";
    const bool ok = ::link(probe.constData(), second.constData()) == 0;
    // errno is saved before the two unlink() calls, since either may overwrite it and the decision
    // below depends on why link() failed.
    const int e = errno;
    ::unlink(second.constData());
    ::unlink(probe.constData());
    if (ok)
        return true;
    // A folder we may not write in says nothing of its file system.
    return (e == EACCES || e == EPERM || e == EROFS) ? FileSystemCanHardlink(folder) : false;
}

FileManagerBatch::FileManagerBatch(
    FileManagerContext &context, FileManagerQuestions &questions, FileManagerPanel &panel)
    : m_Ctx(context)
    , m_Questions(questions)
    , m_Panel(panel)
{ }

void FileManagerBatch::Log_Text(const QString &text, bool isError)
{
    // Without an open log the text is dropped silently, so callers need not test the descriptor
    // before prepare() has opened it or after the run has closed it.
    if (m_State.logFd < 0)
        return;
    QString dropped;
    Write_To_Log(m_State.logFd, text, isError, dropped);
}

// For messages about single actions, which the noActionLog option silences; errors and statistics
// go straight to Log_Text() and stay in the log.
void FileManagerBatch::logAction(const QString &text)
{
    if (!m_State.options.noActionLog)
        Log_Text(text);
}

QString FileManagerBatch::rowPath(TreeListRowId row) const
{
    return JoinPath(
        File_GetPathOnlyFromNode(m_Ctx.grid, row), m_Ctx.grid.cellText(row, m_Ctx.grid.keyId(u"dupname")));
}

// Snapshot of the cells that the link rules work on. The identity comes from the stored fid cell,
// not from the disk, so it describes the file as the result list recorded it.
LinkCandidate FileManagerBatch::candidate(TreeListRowId row) const
{
    TreeListModel &g = m_Ctx.grid;
    LinkCandidate c;
    c.path = rowPath(row);
    c.check = g.checkState(row);
    c.archiv = g.cell(row, u"archiv").toInt();
    c.hardlinks = qint64(g.cellNumber(row, g.keyId(u"hardlinks")));
    c.id = ParseFileIdentity(g.cellText(row, g.keyId(u"fid")));
    return c;
}

// The vector keeps the order of the child rows and leaves none out, so index k in it is also child
// k of the group. groupStart() and changeSource() rely on this when they turn a chosen index back
// into a row.
std::vector<LinkCandidate> FileManagerBatch::candidates(TreeListRowId group) const
{
    std::vector<LinkCandidate> out;
    for (TreeListRowId r = m_Ctx.grid.firstChild(group); r; r = m_Ctx.grid.nextSibling(r))
        out.push_back(candidate(r));
    return out;
}

// Rows that leave the report through here are counted, because statistics() resets the undo state
// once at least one has gone.
void FileManagerBatch::removeRow(TreeListRowId row)
{
    m_Ctx.marking.File_RemoveFromReport(row, false, false);
    ++m_State.counters.removedFiles;
}

// Everything that can refuse the run happens here, before a file is touched: the warning, the
// hardlink test and the opening of the log. False means the run never started, and no panel has
// been shown.
bool FileManagerBatch::prepare()
{
    FileManagerOptions &o = m_State.options;
    // The time is taken once and kept for the whole run, so that the target folder does not change
    // its name when the run passes midnight or a full minute.
    m_State.now = m_Ctx.clock ? m_Ctx.clock() : QDateTime::currentDateTime();
    QString label = o.actionCaption;
    if (o.linkMode != LinkMode::None)
        label += u" & "_s + o.linkCaption;
    m_Panel.setLabel(FileManagerPanel::Action, label);
    m_State.targetFolder = BatchTargetFolder(o.folder, o.createSubfolder, o.subfolderTemplate, m_State.now);
    m_State.previewPending = !m_Ctx.previewFile.isEmpty();

    // Copying leaves the originals in place, so it needs no confirmation even when the notice is
    // switched on.
    if (o.action != FileManagerAction::Copy && o.safetyNotice) {
        const QString text
            = TL(3715,
                  u"Das Löschen, Verschieben oder Umbenennen von Dateien kann dazu führen, dass Windows nicht mehr startet oder dass Programme nicht mehr korrekt funktionieren.%!%!"_s)
            + TL(3716, u"Soll die Aktion '%1' durchgeführt werden?"_s, o.actionCaption);
        if (!m_Questions.confirm(text, TL(3714, u"WICHTIGER HINWEIS"_s)))
            return false;
    }

    const int sources = m_Ctx.sources.count();
    // Both lists have one entry per source path and share its index n. Drives are filled in only
    // for recycling or hardlinks and are empty strings otherwise.
    m_State.drives.assign(size_t(sources), QString());
    m_State.canHardlink.assign(size_t(sources), false);
    if (o.action == FileManagerAction::Recycle || o.linkMode == LinkMode::Hardlink) {
        for (int n = 0; n < sources; ++n)
            m_State.drives[size_t(n)] = xGetDrive(m_Ctx.sources.paths[size_t(n)]);
    }
    if (o.linkMode == LinkMode::Hardlink) {
        for (int n = 0; n < sources; ++n) {
            // One source folder that cannot hold hardlinks refuses the whole run, even if no
            // checked file lies in it.
            if (!NTFS_Check(m_Ctx.sources.paths[size_t(n)])) {
                QString drive = m_State.drives[size_t(n)];
                if (!drive.endsWith(u'/'))
                    drive += u'/';
                m_Questions.warn(TL(5647,
                    u"Für die Erstellung von Hardlinks muss das Laufwerk '%1' mit NTFS formatiert sein!"_s,
                    drive));
                return false;
            }
            m_State.canHardlink[size_t(n)] = true;
        }
    }

    const QByteArray log = FileNameToBytes(m_Ctx.searchLogFile);
    // O_APPEND puts each write at the end of the existing search log, so the earlier entries stay.
    // O_CLOEXEC keeps the descriptor from being inherited by programs started during the run.
    m_State.logFd = m_Ctx.searchLogFile.isEmpty()
        ? -1
        : ::open(log.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (m_State.logFd < 0) {
        // An empty log name never reaches open(), so errno would be a leftover of some other call;
        // ENOENT stands in for it.
        int code = m_Ctx.searchLogFile.isEmpty() ? ENOENT : errno;
        m_Questions.warn(TL(5193, u"Beim Öffnen der Protokolldatei '%1' ist ein Fehler aufgetreten: %2"_s,
            m_Ctx.searchLogFile, ErrnoText(code)));
        return false;
    }
    return true;
}

// Returns false only when prepare() refused. A run that was stopped or broke off still returns
// true, as it did start, and in both cases the log is closed, the redraw state restored and the
// panel told that it has ended.
bool FileManagerBatch::Process_Selected_Files(const FileManagerOptions &options)
{
    m_State = FileManagerRunState();
    m_State.options = options;
    if (!prepare())
        return false;
    // The reference points into m_State, so it is taken after the reset and m_State must not be
    // assigned again before the run is over.
    const FileManagerOptions &o = m_State.options;

    m_Panel.showPanel();
    m_Panel.pump(true);
    QString dropped;
    Write_To_Log(m_State.logFd, QString(50, u'-'), false, dropped);
    Log_Text(TL(3721, u"Aktion '%1' gestartet."_s, o.actionCaption));
    if (o.secureDelete)
        Log_Text(TL(5173, u"Option: %1"_s, o.secureDeleteCaption));
    if (o.folderBoxEnabled && !m_State.targetFolder.isEmpty())
        Log_Text(TL(5269, u"Ordner :"_s) + u' ' + m_State.targetFolder);
    m_Panel.setLabel(FileManagerPanel::Elapsed, u"0:00:00"_s);
    m_Panel.setLabel(FileManagerPanel::Progress, u"0 %"_s);
    m_Panel.setLabel(FileManagerPanel::Processed, u"0"_s);
    m_Panel.setLabel(FileManagerPanel::Current, u"-"_s);
    // The former redraw state is remembered, not assumed to be on, so that a caller who had
    // already switched drawing off finds it unchanged.
    const bool redraw = m_Ctx.grid.redraw();
    m_Ctx.grid.setRedraw(false);
    m_StartMs = m_LastRefreshMs = NowMs();
    // The total is fixed at the start. Rows may leave the list during the run, and walk() needs an
    // unmoving number to compare the processed count with.
    m_State.total = m_Ctx.counters.DupCountSelected;

    ErrorTrap trap(u"Process_Selected_Files"_s, u"frmFileManager"_s);
    // The callbacks read the members when they are called, so they give the values of that moment
    // and not those at the time of registration.
    trap.addDebug([this] { return m_State.sourcePath; });
    trap.addDebug([this] { return m_State.linkCount; });
    trap.addDebug([this] { return m_State.counters.processed; });
    trap.addDebug([this] { return m_State.counters.errors; });
    const bool ran = trap.run([&] {
        trap.at(80);
        walk();
        trap.at(110);
        // Folders are cleared only after the whole walk, when no later row can still need them,
        // and not at all after a stop.
        if (o.delEmptyFolders && !m_State.stopped && !m_State.folders.isEmpty())
            emptyFolders();
        trap.at(120);
        statistics();
    });
    if (!ran) {
        // An unexpected failure ends the run without its statistics.
        ::close(m_State.logFd);
        m_State.logFd = -1;
        m_Ctx.grid.setRedraw(redraw);
        m_Ctx.run.State.store(0);
        m_Panel.finished(m_Ctx.searchLogFile);
        return true;
    }

    ::close(m_State.logFd);
    m_State.logFd = -1;
    if (m_Ctx.showDupCount)
        m_Ctx.showDupCount();
    m_Ctx.grid.setRedraw(redraw);
    // The stop flag must return to 0 or the next run would end at its first row. This comes after
    // statistics(), which still reads it to tell a stopped run from a finished one.
    m_Ctx.run.State.store(0);
    m_Panel.finished(m_Ctx.searchLogFile);
    return true;
}

// Called for each step of a loop, but it redraws the labels only when more than 1500 ms have
// passed since the last refresh. In between it merely pumps the panel.
void FileManagerBatch::progress(int done, int total)
{
    m_ProgressDone = done;
    m_ProgressTotal = total;
    if (NowMs() > m_LastRefreshMs + kProgressIntervalLongMs)
        refreshProgress();
    else
        m_Panel.pump(false);
}

QString FileManagerBatch::percentText() const
{
    // With 50 of 200 rows done, 100.0 / 200 * 50 gives 25. The cast cuts off the fraction, and a
    // total of zero counts as complete, which also avoids the division.
    const int percent = m_ProgressTotal > 0 ? int(100.0 / m_ProgressTotal * m_ProgressDone) : 100;
    return QString::number(percent) + u'%';
}

void FileManagerBatch::countProcessed()
{
    // walk() compares this counter with the total to end early, so a file has to be counted
    // exactly once, whatever became of it.
    ++m_State.counters.processed;
    m_Panel.setLabel(FileManagerPanel::Processed,
        QString::number(m_State.counters.processed) + u" / "_s + QString::number(m_State.total));
    // The count is painted whenever input lets the panel draw: the percent beside it says the
    // same moment, not the last timed refresh (a fast run would read "0 %" until its end).
    m_Panel.setLabel(FileManagerPanel::Progress, percentText());
}

void FileManagerBatch::refreshProgress()
{
    const qint64 now = NowMs();
    m_Panel.setLabel(FileManagerPanel::Progress, percentText());
    m_Panel.setLabel(FileManagerPanel::Elapsed, Hms((now - m_StartMs) / 1000));
    m_Panel.pump(true);
    m_LastRefreshMs = now;
}

// Goes from the last row to the first, so that removing the current row does not shift the indexes
// still to come. Row 0 is not handled; level 1 rows are groups, level 2 rows their files.
void FileManagerBatch::walk()
{
    TreeListModel &g = m_Ctx.grid;
    const int rows = g.rowCount();
    for (int i = rows - 1; i >= 1; --i) {
        progress(rows - i, rows);
        if (m_Ctx.run.State.load() > 0) {
            m_State.stopped = true;
            return;
        }
        // The row count was taken before the loop. A step may have removed several rows, and an
        // index now past the end is simply passed over.
        if (i >= g.rowCount())
            continue;
        const TreeListRowId row = g.rowAt(i);
        if (g.level(row) == 1) {
            groupRow(row);
            // The early end is tested only at a group row, after groupRow() has closed that group;
            // leaving at its last file would skip the link cells and the removal of an empty
            // group.
            if (m_State.counters.processed == m_State.total)
                return;
        } else if (g.level(row) == 2) {
            fileRow(row);
        }
        if (m_State.stopped)
            return;
    }
}

// Closes a group once its files have been walked, and clears the group state so that the next file
// row calls groupStart() again.
void FileManagerBatch::groupRow(TreeListRowId group)
{
    TreeListModel &g = m_Ctx.grid;
    // This must come before the state is cleared, since groupEnd() still needs the source and its
    // link counts.
    if (m_State.options.linkMode == LinkMode::Hardlink && m_State.group == group)
        groupEnd();
    m_State.group = 0;
    m_State.skipGroup = false;
    m_State.source = 0;
    m_State.sourcePath.clear();
    // A group without checked files keeps its row as it is, even if it has one child only and
    // single groups are to be removed.
    if (g.checkState(group) == 0)
        return;
    const int children = g.childCount(group);
    if (children == 0 || (children == 1 && m_State.options.removeSingleGroups)) {
        m_Ctx.marking.Report_RemoveGroup(group);
        ++m_State.counters.removedGroups;
        return;
    }
    g.setCellInt(group, g.keyId(u"anz"), children);
    m_Ctx.marking.Report_Set_Group_Checkbox_Image(group);
}

std::vector<TreeListRowId> FileManagerBatch::rowsOf(TreeListRowId group, int check) const
{
    std::vector<TreeListRowId> out;
    for (TreeListRowId r = m_Ctx.grid.firstChild(group); r; r = m_Ctx.grid.nextSibling(r)) {
        if (m_Ctx.grid.checkState(r) == check)
            out.push_back(r);
    }
    return out;
}

bool FileManagerBatch::noKeeper(TreeListRowId group) const
{
    // For the current group the list of unchecked rows made by groupStart() is reused; for another
    // one it is read from the tree.
    return !LastCopyGuard(m_Ctx.grid)
                .hasKeeper(group == m_State.group ? m_State.unchecked : rowsOf(group, 0), rowsOf(group, 1));
}

// The reference points at m_Keepers or at the unchecked list of the current group, so it holds
// only until the next call or the next group. Use it at once or copy it.
const std::vector<TreeListRowId> &FileManagerBatch::keepersFor(TreeListRowId row) const
{
    // A link must point at a file that still holds the duplicate's bytes: its source.
    const bool member = m_Ctx.grid.cell(row, u"archiv").toInt() != 0;
    // Archive members are never linked, so for them, as for groups without a source, the unchecked
    // rows are the keepers.
    if (!member && m_State.options.linkMode != LinkMode::None && m_State.source
        && m_Ctx.grid.isValid(m_State.source) && !m_State.sourcePath.isEmpty()) {
        m_Keepers = { m_State.source };
        return m_Keepers;
    }
    const TreeListRowId group = m_Ctx.grid.parentRow(row);
    if (group == m_State.group)
        return m_State.unchecked;
    m_Keepers = rowsOf(group, 0);
    return m_Keepers;
}

void FileManagerBatch::noteSkipped(const QString &path, GuardVerdict why)
{
    // Each skipped file is remembered for the list at the end of the run; only the last-copy case
    // is also logged right here.
    m_State.skippedFiles.emplace_back(path, GuardReasonText(why));
    if (why == GuardVerdict::LastCopy)
        Log_Text(TL(9229, u"Nicht gelöscht, sonst bliebe keine unveränderte Kopie: %1"_s, path));
}

namespace {

bool IsLeftoverLinkName(const char *name)
{
    static constexpr char kPrefix[] = ".velmor-link-", kSuffix[] = ".tmp";
    const size_t n = std::strlen(name), p = sizeof kPrefix - 1, q = sizeof kSuffix - 1;
    // The prefix has 13 characters and the suffix 4, so a name needs at least 18: one character
    // must stand between them. This also keeps the suffix comparison within the name.
    return n > p + q && std::strncmp(name, kPrefix, p) == 0 && std::strcmp(name + n - q, kSuffix) == 0;
}

// The temporary link names in a folder, with the files they name.
std::vector<std::pair<QString, FileIdentity>> LeftoverLinks(const QString &folder)
{
    std::vector<std::pair<QString, FileIdentity>> out;
    DIR *dir = ::opendir(FileNameToBytes(folder).constData());
    // An unreadable folder gives an empty list. removeLeftovers() stores that too, so the folder
    // is not tried again in this run.
    if (!dir)
        return out;
    while (const dirent *e = ::readdir(dir)) {
        if (!IsLeftoverLinkName(e->d_name))
            continue;
        const QString path = JoinPath(folder, FileNameFromBytes(QByteArrayView(e->d_name)));
        if (const auto id = LstatIdentity(path))
            out.emplace_back(path, *id);
    }
    ::closedir(dir);
    return out;
}

} // namespace

void FileManagerBatch::removeLeftovers(TreeListRowId group)
{
    // A run killed between making a link and renaming it left a second name of a file of
    // this group: it goes, when it still names one of them. Each folder is read once a run.
    TreeListModel &g = m_Ctx.grid;
    QStringList folders;
    bool any = false;
    for (TreeListRowId r = g.firstChild(group); r; r = g.nextSibling(r)) {
        // Archive members have no directory entry of their own to compare, so they add neither a
        // folder nor an identity.
        if (g.cell(r, u"archiv").toInt() != 0)
            continue;
        const QString folder = File_GetPathOnlyFromNode(g, r);
        if (folders.contains(folder))
            continue;
        folders.append(folder);
        auto it = m_State.leftovers.find(folder);
        if (it == m_State.leftovers.end())
            it = m_State.leftovers.insert(folder, LeftoverLinks(folder));
        any = any || !it->empty();
    }
    // In the usual case there are no leftovers, and the function ends before it has to query each
    // file of the group.
    if (!any)
        return;
    std::vector<FileIdentity> files;
    for (TreeListRowId r = g.firstChild(group); r; r = g.nextSibling(r)) {
        if (g.cell(r, u"archiv").toInt() == 0) {
            if (const auto id = LstatIdentity(rowPath(r)))
                files.push_back(*id);
        }
    }
    for (const QString &folder : std::as_const(folders)) {
        auto &entries = m_State.leftovers[folder];
        for (auto e = entries.begin(); e != entries.end();) {
            const bool ours = std::any_of(
                files.begin(), files.end(), [&](const FileIdentity &f) { return f.sameFile(e->second); });
            // An entry that belongs to no file of this group stays in the list, as another group
            // with files in the same folder may still claim it.
            if (!ours) {
                ++e;
                continue;
            }
            // The folder may have been read many groups ago. The name is looked up again and
            // removed only if it still leads to the same file; the entry then leaves the list even
            // if removal failed, so it is tried once.
            const auto now = LstatIdentity(e->first);
            if (now && now->sameFile(e->second) && ::unlink(FileNameToBytes(e->first).constData()) == 0)
                Log_Text(TL(9877, u"Temporären Namen eines abgebrochenen Laufs entfernt: %1"_s, e->first));
            e = entries.erase(e);
        }
    }
}

// The noPrompt option suppresses only the message box; the list of files with their reasons is
// written to the log either way.
void FileManagerBatch::reportSkipped()
{
    if (m_State.skippedFiles.empty())
        return;
    const QString title = TL(9876, u"Nicht bearbeitete Dateien:"_s);
    Log_Text(title);
    for (const auto &[path, why] : m_State.skippedFiles)
        Log_Text(TL(9874, u"%1 (%2)"_s, path, why));
    if (!m_State.options.noPrompt)
        m_Questions.warn(title + SkippedFilesList(m_State.skippedFiles));
}

// Runs once per group, at the first of its files that the walk meets, checked or not. It decides
// whether the group is left out and, when links are wanted, which file they point to. The result
// lies in skipGroup, source and sourcePath, which the following file rows read.
void FileManagerBatch::groupStart(TreeListRowId group, TreeListRowId current)
{
    TreeListModel &g = m_Ctx.grid;
    const FileManagerOptions &o = m_State.options;
    m_State.group = group;
    // The list is kept because keepersFor() and noKeeper() ask for it again for the files of this
    // group.
    m_State.unchecked = rowsOf(group, 0);
    m_State.skipGroup = false;
    m_State.source = 0;
    m_State.sourcePath.clear();
    m_State.linkCount = m_State.linkCountAtStart = 0;
    m_State.groupVisible = !(g.isHidden(group) || g.isPictureHidden(g.picture(group)));
    // A groupChoice of 0 admits hidden groups as well. fileRow() makes the same test for each row,
    // so returning here without skipGroup is enough to pass the group over.
    const bool admitted = o.groupChoice == 0 || m_State.groupVisible;
    if (!admitted)
        return;
    if (g.checkState(group) == 0) {
        m_State.skipGroup = true;
        return;
    }
    // A group counts as all checked when no unchecked file stays as its copy: members of
    // archives, files gone or changed, and other names of a checked file's entry.
    if (g.checkState(group) == 1 || noKeeper(group)) {
        ++m_State.counters.allCheckedGroups;
        // Copying, and deleting with hardlinks as replacement, go on in such a group: the first
        // leaves the files in place, the second keeps their content under the source file.
        const bool leavesOut = (o.action == FileManagerAction::Delete && o.linkMode != LinkMode::Hardlink)
            || o.action == FileManagerAction::Move || o.action == FileManagerAction::Recycle
            || o.action == FileManagerAction::Rename;
        if (o.ignoreAllChecked && leavesOut) {
            m_State.skipGroup = true;
            const int n = g.childCount(group);
            // All files of the group are counted, not only the checked ones: a group of three adds
            // 3 to both counters.
            m_State.counters.protectedFiles += n;
            m_State.counters.leftOutFiles += n;
            return;
        }
        // Whatever that option says, the last copies of a group are never deleted.
        const bool removesBytes
            = (o.action == FileManagerAction::Delete || o.action == FileManagerAction::Recycle)
            && o.linkMode != LinkMode::Hardlink;
        if (removesBytes) {
            m_State.skipGroup = true;
            // Members are reported with their full node path, since rowPath() only joins folder
            // and file name.
            for (const TreeListRowId r : rowsOf(group, 1))
                noteSkipped(g.cell(r, u"archiv").toInt() != 0 ? File_GetPathFromNode(g, r) : rowPath(r),
                    GuardVerdict::LastCopy);
            return;
        }
    }
    if (o.linkMode == LinkMode::None)
        return;
    removeLeftovers(group);
    const QString name = g.cellText(group, g.keyId(u"dupname"));
    const std::vector<LinkCandidate> rows = candidates(group);
    bool dontAsk = m_State.dontAskNoSource;
    if (o.linkMode == LinkMode::Shortcut) {
        // The index returned is a position in rows; a negative one means that no file of the group
        // can serve as source.
        const int k = GetShortcutMainNode(rows);
        if (k >= 0) {
            m_State.source = g.child(group, k);
            m_State.sourcePath = rows[size_t(k)].path;
            Log_Text(
                TL(5527, u"Quelldatei für Verknüpfungen in der Gruppe '%1': %2"_s, name, m_State.sourcePath));
            return;
        }
        const QString text = TL(5526,
            u"Es können keine Verknüpfungen für die ausgewählten Dateien in der Gruppe '%1' erstellt werden, da keine Quelldatei in dieser Gruppe ermittelt werden konnte, auf welche die Verknüpfungen erstellt werden sollen!"_s,
            name);
        Log_Text(text);
        if (askToStop(text + u"\n\n"_s + TL(5546, u"Soll der Vorgang abgebrochen werden?"_s), dontAsk))
            m_State.stopped = true;
        m_State.dontAskNoSource = dontAsk;
        return;
    }
    QString reason;
    const int k = GetHardlinkMainNode(
        rows, qint64(g.cellNumber(group, g.keyId(u"Sel"))), g.rowNumber(current), reason, m_Ctx.hardlinkCap);
    if (k >= 0) {
        m_State.source = g.child(group, k);
        m_State.sourcePath = rows[size_t(k)].path;
        // Both counters start with the links the source already has. Only when linkCount has grown
        // beyond the start value does groupEnd() have cells to update.
        m_State.linkCount = m_State.linkCountAtStart = rows[size_t(k)].hardlinks;
        Log_Text(TL(5450, u"Quelldatei für Hardlinks in der Gruppe '%1': %2"_s, name, m_State.sourcePath));
        return;
    }
    QString text = TL(5528,
        u"Es können keine Hardlinks von den ausgewählten Dateien in der Gruppe '%1' erstellt werden, da keine Quelldatei in dieser Gruppe ermittelt werden konnte!"_s,
        name);
    Log_Text(text);
    if (reason == u"1"_s) {
        const QString why = TL(5624, u"Grund: %1"_s,
            TL(5625, u"Es müssen mindestens 2 Dateien in der Gruppe '%1' ausgewählt sein."_s, name));
        Log_Text(why);
        text += u"\n\n"_s + why;
    } else if (!reason.isEmpty()) {
        Log_Text(u"Code: "_s + reason);
        // A file that would have been the source but changed or went since the search: say which.
        for (size_t i = 0; i < rows.size(); ++i) {
            // Names just those rows that were checked, on disk, below the link limit and not the
            // current one, but no longer present as recorded. Others failed for a different reason
            // and would mislead here.
            const LinkCandidate &c = rows[i];
            if (c.check != 1 || c.archiv != 0 || c.hardlinks >= m_Ctx.hardlinkCap
                || int(i) == g.rowNumber(current) || LinkCandidatePresent(c))
                continue;
            const QString why = TL(9890,
                u"Die Datei '%1' wurde seit der Suche geändert oder ist nicht mehr vorhanden."_s, c.path);
            Log_Text(why);
            text += u"\n\n"_s + why;
        }
    }
    if (askToStop(text + u"\n\n"_s + TL(5546, u"Soll der Vorgang abgebrochen werden?"_s), dontAsk))
        m_State.stopped = true;
    m_State.dontAskNoSource = dontAsk;
}

// Returns true only when the user chose to stop. With noPrompt set or the question already waved
// off, the run goes on without asking.
bool FileManagerBatch::askToStop(const QString &text, bool &dontAsk)
{
    if (m_State.options.noPrompt || dontAsk)
        return false;
    // The run waits for the answer: the panel shows where it stands, not its last refresh.
    refreshProgress();
    bool box = false;
    const bool stop = m_Questions.askStop(text, TL(3714, u"WICHTIGER HINWEIS"_s), box);
    if (stop) {
        // The stop is also stored in the shared flag, so that walk(), emptyFolders() and
        // statistics() see it in the same way as a stop from outside.
        m_Ctx.run.State.store(1);
        return true;
    }
    // The tick is taken over only when the run goes on. Callers pass separate flags for missing
    // sources, hardlink errors and other errors, so silencing one kind leaves the others asking.
    dontAsk = box;
    return false;
}

// Brings the link cells of the group up to date after links were made. It does nothing when there
// is no valid source row or no link was added, for example when linkCount and linkCountAtStart are
// both 2.
void FileManagerBatch::groupEnd()
{
    TreeListModel &g = m_Ctx.grid;
    if (!m_State.source || !g.isValid(m_State.source) || m_State.linkCount <= m_State.linkCountAtStart)
        return;
    const TreeListRowId group = g.parentRow(m_State.source);
    std::vector<TreeListRowId> rows;
    std::vector<HardlinkRowCells> cells;
    int source = -1;
    const auto kLinks = g.keyId(u"hardlinks"), kId = g.keyId(u"hardlinkID"), kInfo = g.keyId(u"GetFileInfo");
    for (TreeListRowId r = g.firstChild(group); r; r = g.nextSibling(r)) {
        if (r == m_State.source)
            source = int(rows.size());
        rows.push_back(r);
        std::optional<FileIdentity> id;
        // The recorded identity is preferred and the disk asked only when none is stored. Archive
        // members get none, as they are not files with links of their own.
        if (g.cell(r, u"archiv").toInt() == 0) {
            id = ParseFileIdentity(g.cellText(r, g.keyId(u"fid")));
            if (!id)
                id = LstatIdentity(rowPath(r));
        }
        cells.push_back({ qint64(g.cellNumber(r, kLinks)), g.cellText(r, kId), qint32(g.cellNumber(r, kInfo)),
            false, id });
    }
    // The cells are changed in a copy and compared with this one, so that only cells with a new
    // value are written back to the tree.
    const std::vector<HardlinkRowCells> before = cells;
    FinishHardlinkChanges(cells, source, m_State.linkCount, m_State.linkCountAtStart, m_State.sourcePath,
        m_Ctx.sources.QuellSerialsAllSame, m_State.options.removeFiles);
    for (size_t i = 0; i < rows.size(); ++i) {
        const HardlinkRowCells &c = cells[i];
        if (c.hardlinks != before[i].hardlinks)
            g.setCellInt(rows[i], kLinks, c.hardlinks);
        if (c.hardlinkID != before[i].hardlinkID)
            g.setCellText(rows[i], kId, c.hardlinkID);
        if (c.getFileInfo != before[i].getFileInfo)
            g.setCellInt(rows[i], kInfo, c.getFileInfo);
        if (c.hardlinkLook) {
            g.setPicture(rows[i], 3);
            g.setTextColour(rows[i], m_Ctx.hardlinkTextColour);
        }
    }
}

// Picks another source once the current one has reached the link limit. True lets the waiting row
// go on with the new source; false leaves out this row and the rest of the group.
bool FileManagerBatch::changeSource(TreeListRowId row)
{
    TreeListModel &g = m_Ctx.grid;
    const QString name = g.cellText(m_State.group, g.keyId(u"dupname"));
    Log_Text(TL(5529, u"Die maximale Anzahl von 1024 Hardlinks bei der Datei '%1' wurde erreicht."_s,
        m_State.sourcePath));
    // The old source must be settled while its row and counts are still set, because the lines
    // below overwrite what groupEnd() reads.
    groupEnd();
    m_State.source = 0;
    m_State.sourcePath.clear();
    m_State.linkCount = m_State.linkCountAtStart = 0;
    QString reason;
    const std::vector<LinkCandidate> rows = candidates(m_State.group);
    const int k = GetHardlinkMainNode(rows, qint64(g.cellNumber(m_State.group, g.keyId(u"Sel"))),
        g.rowNumber(row), reason, m_Ctx.hardlinkCap);
    if (k < 0) {
        Log_Text(TL(5531,
            u"Es konnte keine weitere Quelldatei zum Erstellen von Hardlinks in der Gruppe '%1' ermittelt werden."_s,
            name));
        // The current row is counted here; the remaining checked rows of the group are counted by
        // fileRow(), which finds skipGroup set.
        m_State.skipGroup = true;
        ++m_State.counters.skipped;
        return false;
    }
    m_State.source = g.child(m_State.group, k);
    m_State.sourcePath = rows[size_t(k)].path;
    m_State.linkCount = m_State.linkCountAtStart = rows[size_t(k)].hardlinks;
    Log_Text(TL(5530, u"Neue Quelldatei für Hardlinks in der Gruppe '%1': %2"_s, name, m_State.sourcePath));
    return true;
}

// Asks the last-copy guard about one file and keeps the answer together with the row and source it
// was made for, so that it can later be recognised as belonging to that pair.
FileManagerBatch::Guarded FileManagerBatch::guard(TreeListRowId row, const QString &path) const
{
    Guarded r;
    r.row = row;
    r.source = m_State.source;
    r.verdict
        = LastCopyGuard(m_Ctx.grid).beforeBytesGo(row, path, keepersFor(row), true, &r.duplicate, &r.keeper);
    return r;
}

// True means that the row goes on to fileStep(), not that a link is certain: a vanished file or a
// refusal by the guard also passes, to be reported there. False means the row is finished and
// already counted as skipped.
bool FileManagerBatch::hardlinkChecks(TreeListRowId row)
{
    TreeListModel &g = m_Ctx.grid;
    const LinkCandidate c = candidate(row);
    const LinkCandidate s = candidate(m_State.source);
    // The stored verdict counts only if both row and source match. For a move, or for the source
    // row itself, no guard was run and the check works on the recorded cells instead.
    const bool guarded = m_Guarded.row == row && m_Guarded.source == m_State.source;
    if (guarded && m_Guarded.verdict != GuardVerdict::Go)
        return true; // the file step tells why it is left alone
    const HardlinkCheck check = guarded
        ? CheckHardlinkIds(m_Guarded.duplicate, g.rowNumber(row), m_Guarded.keeper,
            g.rowNumber(m_State.source), m_State.linkCount, m_Ctx.hardlinkCap)
        : CheckHardlinkRow(
            c, g.rowNumber(row), s, g.rowNumber(m_State.source), m_State.linkCount, m_Ctx.hardlinkCap);
    switch (check) {
    case HardlinkCheck::Admitted:
    case HardlinkCheck::Vanished: // the file step sees to it
        return true;
    case HardlinkCheck::OtherDevice:
        ++m_State.counters.skipped;
        Log_Text(TL(5455,
            u"INFO: Hardlink '%1' kann nicht erstellt werden, da sich die Hardlink-Quelldatei auf einem anderem Datenträger befindet."_s,
            c.path));
        return false;
    case HardlinkCheck::SourceItself:
    case HardlinkCheck::AlreadyLinked:
        ++m_State.counters.skipped;
        return false;
    case HardlinkCheck::LimitReached:
        // Reaching the limit is no reason to skip: with a new source this same row can still be
        // linked.
        return changeSource(row);
    }
    return true;
}

// Filters one file row in a fixed order: group admitted, row checked, source folder not protected,
// then archive member or real file. Unchecked rows are not counted anywhere, but they still
// trigger groupStart() when they are the first of their group.
void FileManagerBatch::fileRow(TreeListRowId row)
{
    TreeListModel &g = m_Ctx.grid;
    const FileManagerOptions &o = m_State.options;
    const TreeListRowId group = g.parentRow(row);
    bool admitted;
    if (m_State.group != group) {
        groupStart(group, row);
        if (m_State.stopped)
            return;
        admitted = !m_State.skipGroup && (o.groupChoice == 0 || m_State.groupVisible);
    } else {
        admitted = !m_State.skipGroup && (o.groupChoice == 0 || m_State.groupVisible);
    }
    const bool checked = g.checkState(row) == 1;
    if (!admitted) {
        if (checked)
            ++m_State.counters.skipped;
        return;
    }
    if (!checked)
        return;
    const int archiv = g.cell(row, u"archiv").toInt();
    // Protection does not apply to copying. protectionMet is kept apart from the counter, which
    // groupStart() also raises, so that the closing hint appears only if protection itself held a
    // file back.
    if (o.action != FileManagerAction::Copy && m_Ctx.sources.isProtected(g.cell(row, u"qnr").toInt())) {
        ++m_State.counters.skipped;
        ++m_State.counters.protectedFiles;
        m_State.protectionMet = true;
        return;
    }
    if (archiv != 0) {
        memberStep(row);
        return;
    }
    const bool takesLinks = o.action == FileManagerAction::Delete || o.action == FileManagerAction::Move
        || o.action == FileManagerAction::Recycle;
    if (takesLinks && o.linkMode == LinkMode::Hardlink && !m_State.sourcePath.isEmpty()) {
        // The guard is run before the link checks so that both they and the file step can use one
        // verdict. The source is left out, as it would be compared with itself.
        if (o.action != FileManagerAction::Move && row != m_State.source)
            m_Guarded = guard(row, rowPath(row));
        if (!hardlinkChecks(row)) {
            m_Guarded = {};
            return;
        }
    }
    fileStep(row);
    // The verdict describes the files at this moment, so it is dropped after the row and cannot be
    // taken for a later one.
    m_Guarded = {};
}

// The single way to report an error during the run: log it, count it, then ask. Hardlink errors
// and action errors each have their own flag for not asking again.
void FileManagerBatch::failure(const QString &error, bool hardlink)
{
    Log_Text(error, true);
    ++m_State.counters.errors;
    bool &flag = hardlink ? m_State.dontAskHardlink : m_State.dontAskAction;
    if (askToStop(TL(3728, u"%1%!%!Soll der Vorgang abgebrochen werden?"_s, error), flag))
        m_State.stopped = true;
}

void FileManagerBatch::emptyFolders()
{
    m_Panel.setLabel(
        FileManagerPanel::Action, TL(4062, u"Ordner löschen, welche nach Verschieben/Löschen leer sind"_s));
    const int n = int(m_State.folders.size());
    // Works from the end of the list, so a subfolder that stands after its parent goes first and
    // the parent may then be empty at its own turn.
    for (int i = n - 1; i >= 0; --i) {
        progress(n - i, n);
        if (m_Ctx.run.State.load() > 0) {
            m_State.stopped = true;
            break;
        }
        const QString folder = m_State.folders[i];
        m_Panel.setLabel(FileManagerPanel::Current, folder);
        // A folder that still has content is passed over without a message or an error count.
        if (!xDirEmpty_W(folder))
            continue;
        if (RemoveDirectoryForce_W(folder)) {
            if (!m_State.options.noActionLog) {
                Log_Text(TL(3705, u"GELÖSCHT: %1"_s, folder + u'/'));
                ++m_State.counters.removedFolders;
            }
        } else {
            // errno is read before anything else is called, since building the message or writing
            // the log could change it.
            const int code = errno;
            Log_Text(TL(4064, u"Der leere Ordner '%1' konnte nicht gelöscht werden: %2"_s, folder,
                         ErrnoText(code)),
                true);
            ++m_State.counters.errors;
        }
    }
    if (m_State.counters.removedFolders > 0)
        Log_Text(TL(5366, u"Leere Ordner gelöscht: %1"_s, m_State.counters.removedFolders));
}

void FileManagerBatch::statistics()
{
    const FileManagerOptions &o = m_State.options;
    const FileManagerCounters &c = m_State.counters;
    // Both signs are needed: the shared flag can be set from outside after the last row was
    // tested, while m_State.stopped records what the loops noticed.
    const bool stopped = m_Ctx.run.State.load() != 0 || m_State.stopped;
    // The last timed refresh may lie below the end, and the walk can finish early, so a complete
    // run sets the label itself. A stopped one keeps the percentage it reached.
    if (!stopped)
        m_Panel.setLabel(FileManagerPanel::Progress, u"100%"_s);
    if (c.removedFiles > 0)
        m_Ctx.marking.UNDO_reset();
    Log_Text(stopped ? TL(3732, u"Aktion '%1' wurde abgebrochen."_s, o.actionCaption)
                     : TL(3731, u"Aktion '%1' beendet."_s, o.actionCaption));
    switch (o.action) {
    case FileManagerAction::Delete:
        Log_Text(TL(5361, u"Dateien gelöscht: %1 von %2"_s, c.succeeded, m_State.total));
        break;
    case FileManagerAction::Copy:
        Log_Text(TL(5362, u"Dateien kopiert: %1 von %2"_s, c.succeeded, m_State.total));
        break;
    case FileManagerAction::Move:
        Log_Text(TL(5363, u"Dateien verschoben: %1 von %2"_s, c.succeeded, m_State.total));
        break;
    case FileManagerAction::Recycle:
        Log_Text(TL(
            5364, u"Dateien in den Windows Papierkorb verschoben: %1 von %2"_s, c.succeeded, m_State.total));
        break;
    case FileManagerAction::Rename:
        Log_Text(TL(5365, u"Dateien umbenannt: %1 von %2"_s, c.succeeded, m_State.total));
        break;
    }
    if (c.shortcuts > 0)
        Log_Text(TL(5532, u"Verknüpfungen erstellt: %1"_s, c.shortcuts));
    if (c.hardlinks > 0)
        Log_Text(TL(5449, u"Hardlinks erstellt: %1"_s, c.hardlinks));
    if (c.errors > 0)
        Log_Text(TL(5325, u"Fehleranzahl: %1"_s, c.errors));
    if (c.skipped > 0)
        Log_Text(TL(5326, u"Übersprungene Dateien: %1"_s, c.skipped));
    if (c.changed > 0)
        Log_Text(TL(9227,
            u"%1 Datei(en) wurden übersprungen, weil sie seit der Suche geändert wurden oder nicht mehr vorhanden sind (siehe Protokoll)."_s,
            c.changed));
    // With this option on, both lines are written even when no group was affected; the count of
    // fully checked groups further down is for runs without it.
    if (o.ignoreAllChecked) {
        Log_Text(TL(5655, u"Gruppen geschützt: %1 (Dateien: %2)"_s, c.allCheckedGroups, c.leftOutFiles));
        Log_Text(TL(5654,
            u"INFO: Die Option 'Keine Gruppen bearbeiten bei welchen alle Dateien ausgewählt sind' ist aktiviert, deshalb wurde die Dateien in solchen Gruppen nicht bearbeitet."_s));
    }
    if (c.protectedFiles > 0) {
        Log_Text(TL(5367, u"Dateien geschützt: %1"_s, c.protectedFiles));
        // Files of left-out groups raise protectedFiles too. Two such groups of three files give 6
        // here, but no hint about file protection.
        if (m_State.protectionMet)
            Log_Text(TL(5649,
                u"INFO: Sie können den Dateischutz im Suchergebnis in der Menüleiste über den Menüpunkt 'Dateischutz' deaktivieren."_s));
    }
    if (c.allCheckedGroups > 0 && !o.ignoreAllChecked)
        Log_Text(TL(5368, u"Gruppen mit allen Dateien ausgewählt: %1"_s, c.allCheckedGroups));
    if (c.removedGroups > 0)
        Log_Text(TL(5369, u"Gruppen aus dem Suchergebnis entfernt: %1"_s, c.removedGroups));
    if (c.removedFiles > 0)
        Log_Text(TL(5370, u"Dateien aus dem Suchergebnis entfernt: %1"_s, c.removedFiles));
    // Comes last because it may open a message box: by then the whole summary is in the log.
    reportSkipped();
}

} // namespace velmor
