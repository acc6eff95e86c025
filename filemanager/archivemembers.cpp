/*
 * Handles result rows that are files inside an archive. memberStep builds the member's name,
 * refuses every action but deleting, asks the last-copy guard and lists the archive. It then
 * removes the member with 7z, or deletes the archive file itself if that member is its one item.
 * The listing taken beforehand decides between the two ways and is also the measure of success,
 * since DeleteArchiveMember lists the archive again and compares. Names are brought to "/" as
 * separator on both sides, because they are compared as strings.
 */
#include "filemanager/archivemembers.h"
#include "filemanager/batchrun.h"

#include "archive/cKRarchive.h"
#include "platform/apierror.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/fileprimitives.h"
#include "platform/globals.h"
#include "platform/desktop/processes.h"
#include "records/searchstate.h"
#include "result/marking/marking.h"
#include "result/marking/rowpaths.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace velmor {

using namespace Qt::StringLiterals;

QString ArchiveTypeName(int kind)
{
    switch (kind) {
    case 1:
        return u"zip.001"_s;
    case 2:
        return u"RAR"_s;
    case 4:
        return u"7z.001"_s;
    case 5:
        return u"ISO"_s;
    case 6:
        return u"CAB"_s;
    case 7:
        return u"TAR"_s;
    case 8:
        return u"GZ"_s;
    case 9:
        return u"ePUB"_s;
    case 10:
        return u"CBR"_s;
    case 11:
        return u"NRG"_s;
    case 12:
        return u"LZH"_s;
    case 13:
        return u"LHA"_s;
    case 14:
        return u"ARJ"_s;
    case 15:
        return u"CBZ"_s;
    case 16:
        return u"CB7"_s;
    case 17:
        return u"CBT"_s;
    default:
        return u"???"_s;
    }
}

// Codes without a case, among them -1 and 0 as passed by DeleteArchiveMember, give "unknown
// error".
QString SevenZipExitText(int code)
{
    switch (code) {
    case 2:
        return u"Fatal error"_s;
    case 7:
        return u"Command line error"_s;
    case 8:
        return u"Not enough memory for operation"_s;
    default:
        return u"unknown error"_s;
    }
}

// Only the end of the name counts: "a.7z.001", "b.part2.rar" and "c.r05" match in either case,
// "c.rar" does not.
bool IsVolumeSetPart(const QString &archive)
{
    static const QRegularExpression volume(
        u"\\.(\\d{3}|part\\d+\\.rar|r\\d\\d)$"_s, QRegularExpression::CaseInsensitiveOption);
    return volume.match(archive).hasMatch();
}

// A configured program is returned as it is, without a look at the disk; only the one in the dep
// folder must exist and be executable to be chosen.
QString SevenZipProgram(const QString &configured)
{
    if (!configured.isEmpty())
        return configured;
    const QString dep = g_AppPath.isEmpty() ? QString() : JoinPath(g_AppPath, u"dep/7z"_s);
    if (!dep.isEmpty() && QFileInfo(dep).isExecutable())
        return dep;
    return u"/usr/bin/7z"_s;
}

ArchiveListing ListArchive(const QString &archive)
{
    ArchiveListing out;
    try {
        cKRarchive a;
        if (!a.OpenArchive(archive))
            return out;
        out.opened = true;
        const int n = a.FileCount();
        for (int i = 0; i < n; ++i) {
            // The name is the first element of the item's info; if that yields nothing, the info
            // itself is read as a string.
            QString name = a.FileInfo(i).toList().value(0).toString();
            if (name.isEmpty())
                name = a.FileInfo(i).toString();
            // Gives the spelling memberStep builds: "\docs\a.txt" becomes "docs/a.txt".
            name.replace(u'\\', u'/');
            while (name.startsWith(u'/'))
                name.remove(0, 1);
            out.items << name;
        }
    } catch (...) {
        // A list broken off halfway must not survive: cut to one item, it could make memberStep
        // delete the whole archive. The reset also takes opened back to false.
        out = ArchiveListing();
    }
    return out;
}

QString DeleteArchiveMember(const QString &program, const QString &archive, const QString &member,
    const ArchiveListing &before, int &exitCode, const SearchRunControl &run)
{
    exitCode = -1;
    // Its notices stay out of the user's way: both streams are read and dropped.
    QByteArray out, err;
    QString error;
    // -spd turns off wildcards, so a member named "a*.txt" matches only itself, and after "--" a
    // name starting with "-" is no longer read as a switch. -y answers questions, as nobody is
    // there to do so.
    if (!ExecuteCommandAndReadConsoleOutputApart(program,
            { u"d"_s, u"-y"_s, u"-bd"_s, u"-spd"_s, u"--"_s, archive, member }, out, err, error, exitCode,
            3'600'000, [&run] { return run.State.load() > 0; }))
        return error.isEmpty() ? SevenZipExitText(-1) : error;
    if (exitCode != 0)
        return QString::number(exitCode) + u" - "_s + SevenZipExitText(exitCode);
    // 7z reports success for a name it did not find: only the archive itself can tell.
    const ArchiveListing after = ListArchive(archive);
    // From 5 items exactly 4 must remain, without the member. Anything else is reported as "0 -
    // unknown error", so the caller does not take it for a success.
    if (!after.opened || after.items.contains(member) || after.items.size() != before.items.size() - 1)
        return u"0 - "_s + SevenZipExitText(0);
    return {};
}

// Each way through raises exactly one of the counters skipped, succeeded and errors. The checks
// run from refused action over guard to archive contents, and nothing on disk is changed before
// they have passed.
void FileManagerBatch::memberStep(TreeListRowId row)
{
    TreeListModel &g = m_Ctx.grid;
    const FileManagerOptions &o = m_State.options;
    const QString archive = File_GetPathOnlyFromNode(g, row);
    // "docs\sub\" and "a.txt" become "docs/sub/a.txt"; with an empty folder the name stands alone,
    // without a leading "/".
    QString inside = g.cellText(row, g.keyId(u"pathA"));
    inside.replace(u'\\', u'/');
    while (inside.endsWith(u'/'))
        inside.chop(1);
    const QString name = g.cellText(row, g.keyId(u"dupname"));
    const QString member = inside.isEmpty() ? name : inside + u'/' + name;
    const int kind = g.cell(row, u"archiv").toInt();

    if (o.action != FileManagerAction::Delete) {
        // Members are only deleted; the other actions are refused whatever the log option says.
        QString note;
        if (o.action == FileManagerAction::Copy)
            note = TL(5350,
                u"HINWEIS: Das Kopieren von Dateien aus einer Archivdatei wird nicht unterstützt: '%1' -> '%2'"_s,
                archive, member);
        else if (o.action == FileManagerAction::Move)
            note = TL(5351,
                u"HINWEIS: Das Verschieben von Dateien aus einer Archivdatei wird nicht unterstützt: '%1' -> '%2'"_s,
                archive, member);
        else if (o.action == FileManagerAction::Recycle)
            note = TL(5352,
                u"HINWEIS: Das Verschieben von Dateien aus einer Archivdatei in den Windows Papierkorb wird nicht unterstützt: '%1' -> '%2'"_s,
                archive, member);
        else
            note = TL(5353,
                u"HINWEIS: Das Umbenennen von Dateien aus einer Archivdatei wird nicht unterstützt: '%1' -> '%2'"_s,
                archive, member);
        Log_Text(note);
        ++m_State.counters.skipped;
        return;
    }

    // A member goes only while a kept file of its group still holds its bytes.
    std::optional<FileIdentity> archiveNow;
    // Must come before either way of deleting. archiveNow is kept for later: after a successful 7z
    // run it serves to refresh the archive's identity in the grid.
    if (const GuardVerdict v = LastCopyGuard(g).beforeBytesGo(
            row, File_GetPathFromNode(g, row), keepersFor(row), true, &archiveNow);
        v != GuardVerdict::Go) {
        ++m_State.counters.skipped;
        noteSkipped(archive + u" -> "_s + member, v);
        return;
    }
    const ArchiveListing listing = ListArchive(archive);
    const QString ext = QFileInfo(archive).suffix().toLower();
    // A refusal counts as skipped, not as an error, and leaves the progress labels alone.
    const auto refuse = [&] {
        Log_Text(TL(5329,
            u"HINWEIS: Das Löschen von Dateien in einer Archivdatei des Typs '%1' wird nicht unterstützt: '%2' -> '%3'"_s,
            ArchiveTypeName(kind), archive, member));
        ++m_State.counters.skipped;
    };
    const auto progressLabels = [&] {
        m_Panel.setLabel(FileManagerPanel::Current, archive + u" -> "_s + member);
        countProcessed();
    };
    // An archive that did not open says nothing of its items: never taken for one of one item.
    if (!listing.opened) {
        refuse();
        return;
    }
    bool deleted = false;
    // An opened archive with no items goes to the else branch and is refused there.
    if (listing.items.size() > 1) {
        // Two items of one name would both go by that name.
        if (ext == u"001"_s || IsVolumeSetPart(archive) || (kind != 1 && kind != 4)
            || listing.items.count(member) > 1) {
            // Only kinds 1 and 4 get past this point, which is why the log below needs just the
            // names ZIP and 7z.
            refuse();
            return;
        }
        progressLabels();
        int code = -1;
        const QString error
            = DeleteArchiveMember(SevenZipProgram(m_Ctx.sevenZip), archive, member, listing, code, m_Ctx.run);
        if (error.isEmpty()) {
            deleted = true;
            // The other members of the archive keep the bytes the search saw.
            if (archiveNow)
                RefreshArchiveIdentity(g, archive, *archiveNow);
            ++m_State.counters.succeeded;
            logAction(TL(5327, u"GELÖSCHT (%1): %2"_s, kind == 1 ? u"ZIP"_s : u"7z"_s,
                u"/"_s + member + u" ("_s + archive + u')'));
        } else {
            Log_Text(
                TL(5328,
                    u"Beim Löschen der Datei '%1' in der Archivdatei '%2' ist ein Fehler aufgetreten: %3"_s,
                    member, archive, error),
                true);
            ++m_State.counters.errors;
        }
    } else {
        // The whole archive goes only when its one item is this member and it is no volume set.
        if (listing.items.size() != 1 || listing.items.first() != member || IsVolumeSetPart(archive)) {
            refuse();
            return;
        }
        progressLabels();
        QString error;
        if (xDeleteFile_W(archive, false, error)) {
            deleted = true;
            ++m_State.counters.succeeded;
            logAction(TL(3705, u"GELÖSCHT: %1"_s, archive) + u" ("_s + member + u')');
        } else {
            Log_Text(TL(3704, u"Die Datei '%1' konnte nicht gelöscht werden: %2"_s, archive, error), true);
            ++m_State.counters.errors;
        }
    }
    // Reached with deleted set from both ways. Without removeFiles the row and its extracted copy
    // stay as they are.
    if (deleted && o.removeFiles) {
        const QString copy = m_Ctx.marking.extractedCopy(row);
        if (!copy.isEmpty()) {
            // Failing to delete the extracted copy is not reported and does not keep the row in
            // the list.
            QString ignored;
            xDeleteFile_W(copy, true, ignored);
        }
        // Comes last, because the lookup of the extracted copy still needs the row.
        removeRow(row);
    }
}

} // namespace velmor
