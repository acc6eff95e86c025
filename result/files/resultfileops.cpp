/*
 * Carries out the commands that delete, move or copy the files behind result rows, and takes the
 * rows of files that are gone out of the grid. The commands on highlighted rows collect them with
 * their paths first and then work from the bottom up, checking the disk shortly before a file is
 * touched. Deleting asks LastCopyGuard for a surviving copy, while moving merely requires that the
 * source is still the file the search found. The steps of a command share m_Outcome, which is
 * reset at its start and feeds the closing status text and the message about skipped files.
 * Controls stay disabled through FileOpsBusy and are released before that message appears.
 */
#include "result/files/resultfileops.h"

#include "platform/compat/oledate.h"
#include "platform/compat/tl.h"
#include "platform/files/fileprimitives.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/files/pathhelpers.h"
#include "platform/files/filename.h"
#include "platform/files/trash.h"
#include "result/files/fileopshost.h"
#include "result/marking/marking.h"
#include "result/marking/rowpaths.h"
#include "result/view/resultpreview.h"
#include "result/view/resultview.h"
#include "result/view/resultwindowhost.h"
#include "search/compare/resultcounters.h"
#include "search/compare/resultrows.h"
#include "search/compare/searchlog.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSet>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace velmor {

using namespace Qt::StringLiterals;

// The busy state of one command: left early by leave(), else on any way out.
class FileOpsBusy
{
public:
    explicit FileOpsBusy(ResultWindowHost &host)
        : m_Host(host)
    {
        m_Host.DisableControls(false, true);
    }
    ~FileOpsBusy() { leave(); }
    Q_DISABLE_COPY_MOVE(FileOpsBusy)
    void leave()
    {
        // The flag lets leave() run twice without harm: after an early call the destructor finds
        // it cleared, so one DisableControls is answered by one EnableControls.
        if (m_On)
            m_Host.EnableControls();
        m_On = false;
    }

private:
    ResultWindowHost &m_Host;
    bool m_On = true;
};

FileOps::FileOps(TreeListModel &grid, ResultView &view, ResultWindowHost &host, FileOpsHost &files,
    Marking &marking, ResultCounters &counters)
    : m_Grid(grid)
    , m_View(view)
    , m_Host(host)
    , m_Files(files)
    , m_Marking(marking)
    , m_Counters(counters)
{ }

FileOps::RowState FileOps::checkRow(TreeListRowId row, std::optional<FileIdentity> *nowOut) const
{
    const RowFileCheck c = CheckRowFile(m_Grid, row, File_GetPathFromNode(m_Grid, row));
    // Handed out whatever the state is; it is empty when the lstat failed.
    if (nowOut)
        *nowOut = c.now;
    switch (c.state) {
    case RowFileState::Unchanged:
    case RowFileState::Unverified: // moving and renaming keep the bytes
        return RowState::Unchanged;
    case RowFileState::Changed:
        return RowState::Changed;
    case RowFileState::Vanished:
        break;
    }
    return RowState::Vanished;
}

bool FileOps::isProtected(TreeListRowId row) const
{
    const SourceFolderContext &src = m_Files.sourceFolders();
    // Without known source folders nothing is protected. This test has to come first, because
    // SourceFolderContext reports a number outside its folders as protected, which with no folders
    // would be every row.
    if (src.count() == 0)
        return false;
    return src.isProtected(m_Grid.cell(row, u"qnr").toInt());
}

// True means that the caller has to leave the file alone. The user has been told by then, and the
// refusal is not entered in m_Outcome, so the closing message does not repeat it.
bool FileOps::refusedAsProtected(TreeListRowId row, const QString &path)
{
    if (!isProtected(row))
        return false;
    m_Host.MsgBoxW(
        TL(5374,
            u"Die Datei '%1' befindet sich in einem geschützten Quellordner und kann nicht gelöscht werden!"_s,
            path),
        48);
    return true;
}

bool FileOps::confirmDelete() const
{
    return m_Host.isChecked(110);
}

// The current row wins; without one the first highlighted row is taken. 0 stands for no row, which
// callers have to test.
TreeListRowId FileOps::commandRow() const
{
    int index = m_Grid.currentIndex();
    if (index < 0 && m_Grid.highlightedCount() > 0)
        index = m_Grid.highlightedAt(0);
    return index >= 0 ? m_Grid.rowAt(index) : TreeListRowId(0);
}

void FileOps::noteSkip(GuardVerdict verdict, const QString &path)
{
    // Go is no skip and leaves the counters alone. Vanished and Changed are handed to the other
    // overload, which counts and logs them, so nothing is entered twice.
    switch (verdict) {
    case GuardVerdict::Go:
        return;
    case GuardVerdict::Vanished:
        noteSkip(RowState::Vanished, path);
        return;
    case GuardVerdict::Changed:
        noteSkip(RowState::Changed, path);
        return;
    case GuardVerdict::LastCopy:
        break;
    }
    ++m_Outcome.skippedLastCopy;
    m_Outcome.skipped.emplace_back(path, GuardReasonText(verdict));
    if (m_Log)
        m_Log->LogProtokoll(TL(9229, u"Nicht gelöscht, sonst bliebe keine unveränderte Kopie: %1"_s, path),
            true, false, true);
}

void FileOps::noteSkip(RowState state, const QString &path)
{
    m_Outcome.skipped.emplace_back(
        path, GuardReasonText(state == RowState::Vanished ? GuardVerdict::Vanished : GuardVerdict::Changed));
    // Any state but Vanished is booked as changed, so this must not be called for an Unchanged
    // row.
    if (state == RowState::Vanished) {
        ++m_Outcome.skippedVanished;
        if (m_Log)
            m_Log->LogProtokoll(
                TL(9225, u"Übersprungen, nicht mehr vorhanden: %1"_s, path), true, false, true);
    } else {
        ++m_Outcome.skippedChanged;
        if (m_Log)
            m_Log->LogProtokoll(
                TL(9226, u"Übersprungen, seit der Suche geändert: %1"_s, path), true, false, true);
    }
}

void FileOps::reportSkips()
{
    // Vanished and changed files share one sentence. With 2 changed, 1 vanished and 1 last copy,
    // the first paragraph says 3, the second says 1, and the list below names all four.
    const qint64 changed = m_Outcome.skippedChanged + m_Outcome.skippedVanished;
    QString text;
    if (changed > 0)
        text = TL(9227,
            u"%1 Datei(en) wurden übersprungen, weil sie seit der Suche geändert wurden oder nicht mehr vorhanden sind (siehe Protokoll)."_s,
            QString::number(changed));
    if (m_Outcome.skippedLastCopy > 0) {
        if (!text.isEmpty())
            text += u"\n\n"_s;
        text += TL(9228,
            u"%1 Datei(en) wurden nicht gelöscht, weil sonst keine unveränderte Kopie ihrer Gruppe bliebe (siehe Protokoll)."_s,
            QString::number(m_Outcome.skippedLastCopy));
    }
    if (text.isEmpty())
        return;
    text += SkippedFilesList(m_Outcome.skipped);
    m_Host.MsgBoxW(text, 48);
}

// --- deleting ---------------------------------------------------------------------------

QString FileOps::Delete_File(
    const QString &Datei, qint32 Datensicherheit, quint8 DontLogActions, bool FileManager, QString &LogText)
{
    // An empty return value means success; anything else is the error text for the user. A
    // Datensicherheit of -1 deletes for good, and any other value goes to the trash.
    QString line;
    if (Datensicherheit == -1) {
        QString error;
        if (!xDeleteFile_W(Datei, true, error)) {
            LogText.clear();
            return TL(3704, u"Die Datei '%1' konnte nicht gelöscht werden: %2"_s, Datei, error);
        }
        LogText.clear();
        line = TL(3705, u"GELÖSCHT: %1"_s, Datei);
    } else {
        // The trash or nothing: a file that cannot be trashed stays.
        const qint32 code = xDeleteFileSHwide(Datei, true);
        if (code > 0) {
            return TL(3706, u"Die Datei '%1' konnte nicht in den Papierkorb verschoben werden: %2"_s, Datei,
                xGetErrorTextFromSH(code, false));
        }
        line = TL(3707, u"PAPIERKORB: %1"_s, Datei);
    }
    // With DontLogActions at 1, as the delete commands pass it, the line goes nowhere. With 0 it
    // reaches LogText, and the log too unless FileManager is set.
    if (DontLogActions == 0) {
        LogText = line;
        if (!FileManager && m_Log)
            m_Log->LogProtokoll(LogText, false, false, false);
    }
    return QString();
}

std::vector<FileOps::Collected> FileOps::collectHighlighted() const
{
    std::vector<Collected> rows;
    const int n = m_Grid.highlightedCount();
    std::vector<int> indexes;
    for (int i = 0; i < n; ++i)
        indexes.push_back(m_Grid.highlightedAt(i));
    // Sorted by list position, so that walking the result backwards goes from the bottom up,
    // whatever order highlightedAt follows.
    std::sort(indexes.begin(), indexes.end());
    for (const int index : indexes) {
        const TreeListRowId row = m_Grid.rowAt(index);
        // Level 2 holds the file rows. Archive members are left out, as they have no file of their
        // own that could be deleted, moved or copied. The path is stored now, while the grid is
        // still untouched.
        if (m_Grid.level(row) == 2 && m_Grid.cell(row, u"archiv").toInt() == 0)
            rows.push_back({ row, File_GetPathFromNode(m_Grid, row) });
    }
    return rows;
}

GuardVerdict FileOps::guardCollected(const QSet<TreeListRowId> &going, QHash<TreeListRowId, Staying> &groups,
    const Collected &row, std::optional<FileIdentity> *now)
{
    // The rows that stay do not change during the command: once per group.
    const TreeListRowId group = m_Grid.parentRow(row.row);
    auto it = groups.find(group);
    // Built once at the group's first row; building it again for each row would make a large,
    // fully highlighted group cost the square of its size.
    if (it == groups.end()) {
        Staying s;
        for (TreeListRowId file = m_Grid.firstChild(group); file; file = m_Grid.nextSibling(file)) {
            // One file that is not highlighted keeps the last-copy rule in force. With two of
            // three files highlighted, the third is the one entry in rows and has to vouch; with
            // all three highlighted, rows is empty and the guard is asked without a keeper.
            if (!m_Grid.isHighlighted(m_Grid.listIndex(file)))
                s.fullyHighlighted = false;
            if (!going.contains(file))
                s.rows.push_back(file);
        }
        it = groups.insert(group, std::move(s));
    }
    // Every file of the group highlighted is the user's own choice.
    return LastCopyGuard(m_Grid).beforeBytesGo(row.row, row.path, it->rows, !it->fullyHighlighted, now);
}

void FileOps::removeDone(TreeListRowId row, TreeListRowId &selectAfter, bool &changed)
{
    ++m_Outcome.done;
    // Neighbour and group have to be read while the row is still in the grid. The next sibling is
    // preferred, then the previous one; a row without siblings leaves 0, and nothing is selected
    // afterwards.
    selectAfter = m_Grid.nextSibling(row);
    if (!selectAfter)
        selectAfter = m_Grid.previousSibling(row);
    const TreeListRowId group = m_Grid.parentRow(row);
    m_Marking.File_RemoveFromReport(row, false, false);
    changed = true;
    // The group row follows the removal: its checkbox image is set from the files that are left,
    // and a group without files is removed as well.
    m_Marking.Report_Set_Group_Checkbox_Image(group);
    if (m_Grid.childCount(group) == 0)
        m_Marking.Report_RemoveGroup(group);
}

void FileOps::finishFrame(FileOpsBusy &busy, TreeListRowId selectAfter, bool changed, const QString &summary)
{
    // The row was noted during the loop and may have left the grid since, so its validity is
    // tested before its index is used.
    if (selectAfter && m_Grid.isValid(selectAfter)) {
        const int index = m_Grid.listIndex(selectAfter);
        m_Grid.setCurrentIndex(index);
        m_Host.DoEvents();
        m_Grid.setHighlighted(index, true);
        m_View.Report_ShowFilePathAtStatusbar(index);
    }
    // Undo is reset only when rows were removed; a command that skipped everything leaves it as it
    // was.
    if (changed)
        m_Marking.UNDO_reset();
    m_View.ShowDupCount();
    // The controls come back before the preview is refreshed and before reportSkips may open its
    // box. The later destructor call then does nothing.
    busy.leave();
    if (m_View.m_FilePreview_Visible)
        m_View.Report_FilePreview_Show(false, false, true, 1);
    m_Host.setPaneText(1, summary);
    reportSkips();
}

void FileOps::File_Delete(bool recycle)
{
    // Reset before the early returns, so that a command without rows does not leave the previous
    // one's numbers behind.
    m_Outcome = {};
    if (m_Grid.highlightedCount() == 0)
        return;
    std::vector<Collected> rows = collectHighlighted();
    if (rows.empty())
        return;
    m_Outcome.collected = qint64(rows.size());
    const bool confirm = confirmDelete();
    FileOpsBusy busy(m_Host);
    // The complete set has to exist before the first deletion, because a file that goes later in
    // this run must not vouch for an earlier one. With A and B highlighted and C not, only C can
    // vouch; if C has changed since the search, both A and B stay.
    QSet<TreeListRowId> going;
    going.reserve(qsizetype(rows.size()));
    for (const Collected &c : rows)
        going.insert(c.row);
    QHash<TreeListRowId, Staying> staying;
    TreeListRowId selectAfter = 0;
    bool changed = false;
    // Working from the bottom up, the topmost removed row is the last to set selectAfter, so the
    // selection ends up beside it.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const TreeListRowId row = it->row;
        const QString &path = it->path;
        // The ids were collected at the start; one that has left the grid since must not reach the
        // checks below.
        if (!m_Grid.isValid(row))
            continue;
        if (refusedAsProtected(row, path))
            continue;
        // Any answer other than 6 keeps the file.
        if (confirm && m_Host.MsgBoxW(TL(3703, u"Soll die Datei%!%!%1%!%!gelöscht werden?"_s, path), 36) != 6)
            continue;
        std::optional<FileIdentity> now;
        // The guard runs after the question, because the file may change while the box is open.
        if (const GuardVerdict v = guardCollected(going, staying, *it, &now); v != GuardVerdict::Go) {
            noteSkip(v, path);
            continue;
        }
        if (path == m_sLastVorschauDatei && m_Preview)
            m_Preview->Report_FilePreview_Reset();
        QString logText;
        const QString result = Delete_File(path, recycle ? 1 : -1, 1, false, logText);
        if (result.isEmpty()) {
            // Other rows may name the same inode, and their change time is out of date now. This
            // has to happen before removeDone, while the row can still tell its group; the row
            // itself is excepted because its path no longer exists.
            if (now)
                LastCopyGuard(m_Grid).afterNameRemoved(m_Grid.parentRow(row), *now, row);
            removeDone(row, selectAfter, changed);
        } else
            m_Host.MsgBoxW(result, 64);
    }
    // Protected, declined, skipped and failed files count as collected but not as done: of 5 files
    // with 1 protected and 1 declined, the text says 3 of 5.
    finishFrame(busy, selectAfter, changed,
        TL(5361, u"Dateien gelöscht: %1 von %2"_s, QString::number(m_Outcome.done),
            QString::number(m_Outcome.collected)));
}

void FileOps::File_DeleteOtherFiles(bool recycle)
{
    m_Outcome = {};
    const TreeListRowId row = commandRow();
    if (!row || m_Grid.level(row) != 2)
        return;
    const TreeListRowId group = m_Grid.parentRow(row);
    if (m_Grid.childCount(group) < 2)
        return;
    const QString path = File_GetPathFromNode(m_Grid, row);
    // With confirmation switched off the question is not evaluated at all and the deletion starts
    // at once.
    if (confirmDelete()
        && m_Host.MsgBoxW(
               TL(3712, u"Sollen alle Dateien außer%!%!%1%!%!in der Gruppe '%2' gelöscht werden?"_s, path,
                   m_Grid.cell(group, u"dupname").toString().trimmed()),
               36)
            != 6)
        return;
    Delete_AllOtherFilesFromGroup(group, path, recycle);
}

void FileOps::Delete_AllOtherFilesFromGroup(TreeListRowId group, const QString &keepPath, bool recycle)
{
    m_Outcome = {};
    FileOpsBusy busy(m_Host);
    // The kept file must still be there as the search found it.
    TreeListRowId keepRow = 0;
    // The path is matched against the group's rows again, and the first match becomes the kept
    // row.
    for (int k = 0; k < m_Grid.childCount(group) && !keepRow; ++k) {
        if (File_GetPathFromNode(m_Grid, m_Grid.child(group, k)) == keepPath)
            keepRow = m_Grid.child(group, k);
    }
    // Without a sound kept file the command ends before anything is touched. This does not replace
    // the guard in the loop, which looks at the kept file again for each deletion.
    if (!keepRow || checkRow(keepRow) != RowState::Unchanged) {
        // No file was touched, so the whole group except the kept row is counted: a group of 4
        // gives 3, or 4 when no row has the path.
        m_Outcome.skippedLastCopy = m_Grid.childCount(group) - (keepRow ? 1 : 0);
        if (m_Log) {
            m_Log->LogProtokoll(
                TL(9230, u"Die zu behaltende Datei hat sich seit der Suche geändert: %1"_s, keepPath), true,
                false, true);
        }
        busy.leave();
        m_Host.MsgBoxW(
            TL(9231,
                u"Die zu behaltende Datei '%1' wurde seit der Suche geändert oder ist nicht mehr vorhanden. Es wurde keine Datei gelöscht."_s,
                keepPath),
            48);
        return;
    }
    qint64 lastRefresh = 0;
    QElapsedTimer clock;
    clock.start();
    bool changed = false, cancelled = false;
    TreeListRowId row = m_Grid.firstChild(group);
    while (row && !cancelled) {
        // Read in advance, because the row may be removed further down and could not lead to its
        // successor any more.
        const TreeListRowId next = m_Grid.nextSibling(row);
        const QString path = File_GetPathFromNode(m_Grid, row);
        // Events are processed when more than 1500 ms have passed since the last time, so a long
        // group keeps the window responsive without a call for each file.
        if (clock.elapsed() > lastRefresh + 1500) {
            m_Host.DoEvents();
            lastRefresh = clock.elapsed();
        }
        // Other rows with the kept path and archive members are passed over silently; they do not
        // appear among the skipped files.
        if (row == keepRow || path == keepPath || m_Grid.cell(row, u"archiv").toInt() != 0) {
            row = next;
            continue;
        }
        if (refusedAsProtected(row, path)) {
            row = next;
            continue;
        }
        // The kept file, checked afresh, must hold this file's bytes; a second
        // path to its own directory entry is never deleted.
        std::optional<FileIdentity> now;
        // The kept row is the sole keeper, so another intact copy in the group does not count. A
        // file whose bytes the kept one does not hold is skipped as LastCopy.
        if (const GuardVerdict v = LastCopyGuard(m_Grid).beforeBytesGo(row, path, { keepRow }, true, &now);
            v != GuardVerdict::Go) {
            noteSkip(v, path);
            row = next;
            continue;
        }
        m_Host.setPaneText(1, u"Lösche: "_s + path);
        QString logText;
        const QString result = Delete_File(path, recycle ? 1 : -1, 1, false, logText);
        if (result.isEmpty()) {
            ++m_Outcome.done;
            // The kept row may be another hard link of the file just deleted. Without the new
            // change time in its cell, the guard would take it for Changed on the next round and
            // skip the remaining files.
            if (now)
                LastCopyGuard(m_Grid).afterNameRemoved(group, *now, row);
            m_Marking.File_RemoveFromReport(row, false, false);
            changed = true;
        } else if (m_Host.MsgBoxW(
                       result + TL(3710, u"%!%!Soll der komplette Löschvorgang abgebrochen werden?"_s), 68)
            == 6) {
            // Ends the loop after this file. What was deleted before stays deleted, and the steps
            // below still bring the group row, undo and preview up to date.
            cancelled = true;
        }
        row = next;
    }
    // The group row is brought up to date once after the loop instead of after each removal, as
    // removeDone does.
    if (m_Grid.childCount(group) > 0)
        m_Marking.Report_Set_Group_Checkbox_Image(group);
    else
        m_Marking.Report_RemoveGroup(group);
    if (changed)
        m_Marking.UNDO_reset();
    if (m_View.m_FilePreview_Visible)
        m_View.Report_FilePreview_Show(false, false, true, 1);
    m_View.ShowDupCount();
    busy.leave();
    m_Host.setPaneText(1, QString());
    reportSkips();
}

// --- moving and copying -----------------------------------------------------------------

void FileOps::File_Moving()
{
    moveOrCopy(true);
}

void FileOps::File_Copying()
{
    moveOrCopy(false);
}

void FileOps::moveOrCopy(bool move)
{
    m_Outcome = {};
    std::vector<Collected> rows = collectHighlighted();
    if (rows.empty())
        return;
    m_Outcome.collected = qint64(rows.size());
    // Moving and copying remember their last folder under separate keys.
    const QString key = move ? u"File_Moving_Path"_s : u"File_Copying_Path"_s;
    const QString start = ProfileGetItemWide(u"Optionen"_s, key, g_SystemDrive, m_View.IniFile);
    const QString chosen
        = m_Files.SelectSingleFolder(TL(3613, u"Wählen Sie bitte einen Ordner aus:"_s), start);
    if (chosen.isEmpty())
        return;
    // Stored only after a choice, so cancelling the picker leaves the remembered folder as it was.
    ProfileWriteItemWide(u"Optionen"_s, key, chosen, m_View.IniFile);
    const QString folder = AddBackslashF(chosen);

    FileOpsBusy busy(m_Host);
    TreeListRowId selectAfter = 0;
    bool changed = false;
    // Reports one failed file in the wording of the current command; the loop then goes on with
    // the next one.
    const auto failed = [&](const QString &name, const QString &error) {
        m_Host.MsgBoxW(move
                ? TL(5313,
                    u"Beim Verschieben der Datei '%1' in den Ordner '%2' ist ein Fehler aufgetreten: %3"_s,
                    name, folder, error)
                : TL(5314,
                    u"Beim Kopieren der Datei '%1' in den Ordner '%2' ist ein Fehler aufgetreten: %3"_s, name,
                    folder, error),
            48);
    };
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const TreeListRowId row = it->row;
        const QString &path = it->path;
        // Protection applies to moving only, since copying leaves the source in place.
        if (move && isProtected(row)) {
            m_Host.MsgBoxW(
                TL(5375,
                    u"Die Datei '%1' befindet sich in einem geschützten Quellordner und kann nicht verschoben werden!"_s,
                    path),
                48);
            continue;
        }
        const QString name = m_Grid.cell(row, u"dupname").toString();
        const QString target = folder + name;
        std::optional<FileIdentity> source;
        // Moving takes the source away, so it must still be the file the search found. Copying
        // needs the identity just for the same-file test below and copies the file as it is now,
        // changed or not.
        if (move) {
            if (const RowState state = checkRow(row, &source); state != RowState::Unchanged) {
                noteSkip(state, path);
                continue;
            }
        } else {
            source = LstatIdentity(path);
        }
        // Onto itself or another hard link of itself: the file would be lost or truncated.
        const auto there = LstatIdentity(target);
        if (there && source && there->sameFile(*source)) {
            failed(name, TL(9232, u"Quelle und Ziel sind dieselbe Datei."_s));
            continue;
        }
        struct stat st;
        // A second lstat catches a target for which no identity came back. As lstat does not
        // follow links, a dangling symbolic link also counts as existing and leads to the
        // question.
        const bool exists = there || ::lstat(FileNameToBytes(target).constData(), &st) == 0;
        if (exists
            && m_Host.MsgBoxW(
                   TL(5312, u"Soll die Datei '%1' in dem Ordner '%2' überschrieben werden?"_s, name, folder),
                   36)
                != 6)
            continue;
        if (move) {
            if (path == m_sLastVorschauDatei && m_Preview)
                m_Preview->Report_FilePreview_Reset();
            // A free name is taken without replacing, so nothing that appeared
            // since the question is overwritten; across file systems it is copied.
            QString error;
            // EXDEV also serves as a marker here: a target the user agreed to replace skips the
            // rename and goes straight to xMoveFile_W, the same way a real move across file
            // systems takes. Other codes become error text; on Linux 13 gives "#13 - Permission
            // denied".
            const int rc = exists ? EXDEV : RenameNoReplace(path, target);
            if (rc == EXDEV) // replacing as asked, or another file system
                error = xMoveFile_W(path, target);
            else if (rc != 0)
                error = u"#"_s + QString::number(rc) + u" - "_s + QString::fromLocal8Bit(strerror(rc));
            // The row leaves the grid only after a successful move; after a failure it stays with
            // its old path.
            if (error.isEmpty())
                removeDone(row, selectAfter, changed);
            else
                failed(name, error);
        } else {
            // A copy counts as done but leaves row and group alone, as the source is still where
            // the search found it.
            const QString error = xCopyFile_W(path, target, false);
            if (error.isEmpty())
                ++m_Outcome.done;
            else
                failed(name, error);
        }
    }
    if (move) {
        finishFrame(busy, selectAfter, changed,
            TL(5363, u"Dateien verschoben: %1 von %2"_s, QString::number(m_Outcome.done),
                QString::number(m_Outcome.collected)));
    } else {
        // Copying removes no rows and calls no noteSkip, so the selection, undo and skip report of
        // finishFrame are not needed; the status text and the controls are enough.
        m_Host.setPaneText(1,
            TL(5362, u"Dateien kopiert: %1 von %2"_s, QString::number(m_Outcome.done),
                QString::number(m_Outcome.collected)));
        busy.leave();
    }
}

} // namespace velmor
