// One file of the batch run: the action with its guard, its link, and what the log says of it.

#include "filemanager/batchrun.h"

#include "platform/apierror.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/filequeries.h"
#include "platform/files/pathhelpers.h"
#include "result/marking/rowpaths.h"
#include "platform/encoding/rtfescape.h"

#include <cerrno>

namespace velmor {

using namespace Qt::StringLiterals;

void FileManagerBatch::fileStep(TreeListRowId row)
{
    TreeListModel &g = m_Ctx.grid;
    const FileManagerOptions &o = m_State.options;
    const QString folder = File_GetPathOnlyFromNode(g, row);
    const QString path = rowPath(row);
    // A file gone since the search leaves the result below (RunFileAction tells).
    m_Panel.setLabel(FileManagerPanel::Current, path);
    countProcessed();
    if (m_State.previewPending && path == m_Ctx.previewFile) {
        if (m_Ctx.releasePreview)
            m_Ctx.releasePreview();
        m_State.previewPending = false;
        m_State.previewReleased = true;
    }

    FileActionOptions a = fileActionOptions();
    const std::optional<FileIdentity> id = ParseFileIdentity(g.cellText(row, g.keyId(u"fid")));
    const LinkMode mode = m_State.sourcePath.isEmpty() ? LinkMode::None : o.linkMode;
    // Before a duplicate's bytes go, it and a kept file holding them are checked afresh.
    const bool removesBytes = o.action == FileManagerAction::Delete || o.action == FileManagerAction::Recycle;
    std::optional<FileIdentity> goneId;
    std::optional<CheckedPair> checked;
    if (removesBytes && !guardBeforeRemoving(row, path, mode, a, goneId, checked))
        return;
    std::optional<FileIdentity> sourceId;
    if (mode != LinkMode::None && m_State.source && g.isValid(m_State.source))
        sourceId = ParseFileIdentity(g.cellText(m_State.source, g.keyId(u"fid")));
    // A name made or taken away again on the source changes its change time: the rows
    // naming it follow this run's own change.
    const auto followSource = [&](const LinkedActionResult &done) {
        if (mode == LinkMode::Hardlink && sourceId
            && (!done.linkTried || done.link.outcome != LinkOutcome::Done))
            LastCopyGuard(g).afterNameRemoved(g.parentRow(row), *sourceId);
    };
    LinkedActionResult r
        = RunFileActionWithLink(o.action, path, id, a, mode, m_State.sourcePath, sourceId, checked);
    followSource(r);
    // The kept file reached its limit meanwhile: a new source, and this file once more.
    if (mode == LinkMode::Hardlink && r.link.outcome == LinkOutcome::LinkLimit) {
        m_State.linkCount = m_Ctx.hardlinkCap;
        if (!changeSource(row))
            return;
        sourceId = ParseFileIdentity(g.cellText(m_State.source, g.keyId(u"fid")));
        r = RunFileActionWithLink(o.action, path, id, a, mode, m_State.sourcePath, sourceId);
        followSource(r);
    }

    using Outcome = FileActionResult::Outcome;
    const FileActionResult &act = r.action;
    if (act.outcome == Outcome::Vanished && !r.linkTried) {
        --m_State.counters.processed;
        noteSkipped(path, GuardVerdict::Vanished);
        removeRow(row);
        return;
    }
    if (act.outcome == Outcome::Changed || act.outcome == Outcome::Vanished) {
        ++m_State.counters.skipped;
        ++m_State.counters.changed;
        Log_Text(TL(9226, u"Übersprungen, seit der Suche geändert: %1"_s, path));
        noteSkipped(path, act.outcome == Outcome::Vanished ? GuardVerdict::Vanished : GuardVerdict::Changed);
        return;
    }
    // A name of a file went (or, for a hardlink, one more came): the rows naming the same
    // file follow their change time.
    const TreeListRowId group = g.parentRow(row);
    if (goneId)
        LastCopyGuard(g).afterNameRemoved(group, *goneId, row);
    if (mode == LinkMode::Hardlink && r.linkTried && act.outcome == Outcome::Failed) {
        // The link could not be made: the duplicate stays as it was.
        int code = r.link.error;
        failure(
            TL(3729, u"Beim Erstellen des Hardlinks '%1' auf die Datei '%2' ist ein Fehler aufgetreten: %3"_s,
                path, m_State.sourcePath, code ? ErrnoText(code) : act.error),
            true);
        return;
    }
    if (act.outcome != Outcome::Done) {
        actionFailed(row, folder, path, act);
        return;
    }

    ++m_State.counters.succeeded;
    logActionDone(folder, path, act);
    // A folder left by a file that a link replaced is not empty.
    const bool collect = mode == LinkMode::None;
    if (!collect)
        linkDone(row, group, path, r, mode, sourceId);
    const bool emptiesFolder = o.action == FileManagerAction::Delete || o.action == FileManagerAction::Move
        || o.action == FileManagerAction::Recycle;
    if (o.delEmptyFolders && collect && emptiesFolder && !m_State.folders.contains(folder))
        m_State.folders.append(folder);
    if (o.removeFiles && g.isValid(row))
        removeRow(row);
}

FileActionOptions FileManagerBatch::fileActionOptions() const
{
    const FileManagerOptions &o = m_State.options;
    FileActionOptions a;
    a.secureDelete = o.secureDelete;
    a.deleteWithoutTrash = o.deleteIfNoTrash;
    a.targetFolder = m_State.targetFolder;
    a.structure = o.structure;
    a.renameTemplate = o.renameTemplate;
    if (o.action == FileManagerAction::Rename)
        a.now = m_Ctx.clock ? m_Ctx.clock() : QDateTime::currentDateTime();
    a.overwrite = o.overwrite;
    a.zeroLength = o.zeroLength;
    // Never replaced by a rename: a file the result lists or this run made.
    a.isProtected = [this](const QString &candidate) {
        TreeListModel &g = m_Ctx.grid;
        if (m_State.produced.contains(candidate))
            return true;
        const qsizetype slash = candidate.lastIndexOf(u'/');
        const QString dir = slash <= 0 ? u"/"_s : candidate.left(slash);
        const QString name = candidate.mid(slash + 1);
        const int kName = g.keyId(u"dupname"), kPath = g.keyId(u"path");
        for (int i = 0; i < g.rowCount(); ++i) {
            const TreeListRowId r = g.rowAt(i);
            if (g.level(r) == 2 && g.cellText(r, kName) == name && g.cellText(r, kPath) == dir)
                return true;
        }
        return false;
    };
    return a;
}

// The fresh check of a duplicate and its kept file before the bytes go; false when the file
// is left as it is.
bool FileManagerBatch::guardBeforeRemoving(TreeListRowId row, const QString &path, LinkMode mode,
    FileActionOptions &a, std::optional<FileIdentity> &goneId, std::optional<CheckedPair> &checked)
{
    const bool guarded = m_Guarded.row == row && m_Guarded.source == m_State.source;
    const Guarded done = guarded ? m_Guarded : guard(row, path);
    m_Guarded = {};
    const GuardVerdict v = done.verdict;
    goneId = done.duplicate;
    if (v == GuardVerdict::Go && mode != LinkMode::None && done.duplicate && done.keeper)
        checked = CheckedPair { *done.duplicate, *done.keeper };
    if (v == GuardVerdict::Go)
        a.checkedNow = done.duplicate;
    if (v == GuardVerdict::Vanished) {
        --m_State.counters.processed;
        noteSkipped(path, v);
        removeRow(row);
        return false;
    }
    if (v != GuardVerdict::Go) {
        ++m_State.counters.skipped;
        if (v == GuardVerdict::Changed) {
            ++m_State.counters.changed;
            Log_Text(TL(9226, u"Übersprungen, seit der Suche geändert: %1"_s, path));
        }
        noteSkipped(path, v);
        return false;
    }
    return true;
}

// Tells why the action failed on a file, as each action words it.
void FileManagerBatch::actionFailed(
    TreeListRowId row, const QString &folder, const QString &path, const FileActionResult &act)
{
    TreeListModel &g = m_Ctx.grid;
    const FileManagerOptions &o = m_State.options;
    using Outcome = FileActionResult::Outcome;
    QString error;
    switch (o.action) {
    case FileManagerAction::Copy:
        Log_Text(TL(3724, u"Die Datei '%1' konnte nicht in den Ordner '%2' kopiert werden: %3"_s, path,
                     m_State.targetFolder, act.error),
            true);
        error = act.error;
        break;
    case FileManagerAction::Move:
        Log_Text(TL(3726, u"Die Datei '%1' konnte nicht in den Ordner '%2' verschoben werden: %3"_s, path,
                     m_State.targetFolder, act.error),
            true);
        error = act.error;
        break;
    case FileManagerAction::Recycle:
        if (act.outcome == Outcome::NoTrash) {
            ++m_State.counters.skipped;
            const int qnr = g.cell(row, u"qnr").toInt();
            QString drive
                = qnr >= 0 && qnr < int(m_State.drives.size()) ? m_State.drives[size_t(qnr)] : QString();
            if (drive.isEmpty())
                drive = xGetDrive(folder);
            error = TL(5461,
                u"Die Datei '%1' konnte nicht in den Windows Papierkorb verschoben werden: Auf dem Laufwerk '%2' ist kein Windows Papierkorb vorhanden!"_s,
                path, drive);
        } else {
            error = TL(3706, u"Die Datei '%1' konnte nicht in den Papierkorb verschoben werden: %2"_s, path,
                act.error);
        }
        break;
    case FileManagerAction::Rename:
        error = TL(
            3940, u"Die Datei '%1' konnte nicht in '%2' umbenannt werden: %3"_s, path, act.target, act.error);
        break;
    case FileManagerAction::Delete:
        error = TL(3704, u"Die Datei '%1' konnte nicht gelöscht werden: %2"_s, path, act.error);
        break;
    }
    failure(error, false);
}

// Logs what the action did to a file, as each action words it; copies, moves and renames note
// the name they made, which no later rename of this run may replace.
void FileManagerBatch::logActionDone(const QString &folder, const QString &path, const FileActionResult &act)
{
    const FileManagerOptions &o = m_State.options;
    switch (o.action) {
    case FileManagerAction::Delete:
        if (!act.note.isEmpty())
            Log_Text(act.note);
        logAction(TL(3705, u"GELÖSCHT: %1"_s, path));
        break;
    case FileManagerAction::Recycle:
        logAction(act.trashed ? TL(3707, u"PAPIERKORB: %1"_s, path) : TL(3705, u"GELÖSCHT: %1"_s, path));
        break;
    case FileManagerAction::Copy:
        m_State.produced.insert(act.target);
        logAction(TL(3725, u"KOPIERT: '%1' nach '%2'"_s, path, act.targetFolder));
        break;
    case FileManagerAction::Move:
        m_State.produced.insert(act.target);
        logAction(TL(3727, u"VERSCHOBEN: '%1' nach '%2'"_s, path, act.targetFolder));
        break;
    case FileManagerAction::Rename:
        m_State.produced.insert(JoinPath(folder, act.target));
        logAction(TL(3939, u"UMBENANNT: '%1' in '%2'"_s, path, act.target));
        if (o.zeroLength) {
            if (!act.note.isEmpty())
                Log_Text(TL(3753, u"Die Datei '%1' konnte nicht geöffnet werden. Fehler: %2"_s,
                             JoinPath(folder, act.target), act.note),
                    true);
            logAction(TL(5187, u"NULL: %1"_s, act.target));
        }
        break;
    }
}

// What became of the shortcut or hardlink made in the file's place.
void FileManagerBatch::linkDone(TreeListRowId row, TreeListRowId group, const QString &path,
    const LinkedActionResult &r, LinkMode mode, const std::optional<FileIdentity> &sourceId)
{
    TreeListModel &g = m_Ctx.grid;
    if (mode == LinkMode::Shortcut && r.linkTried) {
        const QString lnk = r.link.linkPath.isEmpty() ? ShortcutPathFor(path) : r.link.linkPath;
        if (r.link.outcome == LinkOutcome::Done) {
            logAction(TL(3823, u"VERKNÜPFUNG: '%1' auf '%2'"_s, lnk, m_State.sourcePath));
            ++m_State.counters.shortcuts;
            const QString name = g.cellText(row, g.keyId(u"dupname")) + u".lnk"_s;
            g.setCellText(row, g.keyId(u"dupname"), name);
            g.setCaption(row, m_Ctx.unicodeCaptions ? GetRtfUnicodeEscapedString2(name, true) : name);
            g.setCellText(row, g.keyId(u"fid"), QString());
        } else {
            // The duplicate is gone without its shortcut: that is an error too.
            Log_Text(TL(3824, u"Die Verknüpfung '%1' auf die Datei '%2' konnte nicht erstellt werden!"_s, lnk,
                         m_State.sourcePath),
                true);
            ++m_State.counters.errors;
        }
    } else if (mode == LinkMode::Hardlink && r.linkTried) {
        if (r.link.outcome == LinkOutcome::Done) {
            ++m_State.counters.hardlinks;
            m_State.linkCount = LinkCountAfterLink(m_State.linkCount);
            g.setCellText(row, g.keyId(u"hardlinkID"), QString(kNewHardlinkMark));
            // The duplicate's name is now one of the source's: both rows show it as it is.
            if (const auto now = LstatIdentity(path)) {
                g.setCellText(row, g.keyId(u"fid"), FileIdentityText(*now));
                if (sourceId)
                    LastCopyGuard(g).afterNameRemoved(group, *sourceId, row, now);
            }
            logAction(TL(3730, u"HARDLINK: %1"_s, path));
        } else {
            // The duplicate has gone (moved or to the trash) and its place stayed empty.
            const QString text = TL(3729,
                u"Beim Erstellen des Hardlinks '%1' auf die Datei '%2' ist ein Fehler aufgetreten: %3"_s,
                path, m_State.sourcePath, ErrnoText(r.link.error ? r.link.error : EIO));
            failure(text, true);
        }
    }
}

} // namespace velmor
