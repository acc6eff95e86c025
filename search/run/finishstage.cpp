// The end of a search and the after-search actions; the files without
// duplicates: the result of only those files, their list in the search
// log, and the extracted copies of archive members among them.
#include "search/run/finishstage.h"

#include "app/base/logs.h"
#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbformat.h"
#include "platform/files/filename.h"
#include "platform/files/fileidentity.h"
#include "platform/files/fileprimitives.h"
#include "platform/compat/modalprelude.h"
#include "platform/compat/msgboxhook.h"
#include "platform/files/filequeries.h"
#include "platform/formats/formatting.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/files/pathhelpers.h"
#include "platform/desktop/power.h"
#include "platform/desktop/processes.h"
#include "platform/desktop/taskbarprogress.h"
#include "platform/desktop/uptime.h"
#include "records/searchstate.h"
#include "search/compare/comparecounters.h"
#include "search/compare/duplicatesearch.h"
#include "search/checksumdb/checksumdatabase.h"
#include "search/compare/resultrows.h"
#include "search/run/archivescanner.h"
#include "search/run/groupedfilecheck.h"
#include "search/run/comparestage.h"
#include "search/run/searchoptions.h"
#include "platform/encoding/rtfescape.h"
#include "search/run/searchprogresstext.h"
#include "search/run/searchwindow.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Module name handed to each ErrorTrap in this file, next to the name of the method that sets it
// up.
const QString kModule = u"frmDupSearch"_s;

} // namespace

FinishStage::FinishStage(
    SearchRunState &state, const SearchOptions &options, SearchStageHost &host, CompareStage &compare)
    : SearchStage(state, host)
    , m_Options(options)
    , m_Compare(compare)
{ }

// Per-record step shared by the loops that show and log the files without duplicates: it keeps the
// window alive and tells whether to leave. The callers break when it returns true, so whatever
// they have built by then stays. The position is 1-based and count is at least 1 here, since it is
// called only from inside those loops.
bool FinishStage::collectionLoopStep(qint32 position, qint32 count)
{
    if (m_Host.progressRefreshDueAt(Clock::now(), true)) {
        setLabel(RunLabel::lblDauer, m_Host.elapsedText());
        // The division comes first and in floating point: record 250 of 1000 gives 25. An integer
        // 100 * position would overflow 32 bits from about 21.5 million records on.
        m_Host.DrawProgressBar(qint32(100.0 / count * position));
        setLabel(RunLabel::lblGesamt, GroupedNumber(position) + u" / "_s + GroupedNumber(count));
        doEvents();
        // Marked after doEvents, so the time spent on window events does not count towards the
        // next refresh interval.
        m_Host.markProgressRefreshed();
    } else {
        pump();
    }
    return pausedOrStopped();
}

// Replaces the duplicate result in the grid with one group of files that have no duplicate, built
// from the record collection. It needs the records still in memory, so it has to run before
// clearUp empties the collection.
void FinishStage::Search_ShowOnlyFilesWithoutDups()
{
    ErrorTrap trap(u"Search_ShowOnlyFilesWithoutDups"_s, kModule);
    trap.run([&] {
        TreeListModel &grid = m_Host.window().tvwPL();
        CompareCounters &cc = m_Compare.search()->counters();
        CStringCollection2 &files = m_Compare.search()->collection();
        m_Host.resetProgressBar();
        clearLabel(RunLabel::lblSourceNr);
        clearLabel(RunLabel::lblGesamt);
        clearLabel(RunLabel::lblAktuellerOrdner);
        grid.clear();
        // From here on DupCount and FilesizeAll describe the files without duplicates. The group's
        // count cell below and the closing log line in logResultBySource both read DupCount in
        // that sense.
        cc.DupCount = 0;
        cc.FilesizeAll = 0;
        const TreeListRowId root = m_Compare.search()->rows().Report_Create_Root_Node();
        const QString caption = TL(3156, u"Dateien ohne Duplikate"_s);
        const TreeListRowId group = grid.addChild(
            root, m_Settings.m_bUnicodeSupport ? GetRtfUnicodeEscapedString2(caption, true) : caption);
        // The row's own text may be RTF-escaped for Unicode; this cell keeps the caption as plain
        // text.
        grid.setCell(group, u"dupname", caption);
        grid.setCell(group, u"size", 0);
        ++cc.Groups;
        grid.setBackColour(group, TreeListColour(m_Settings.m_GroupBackColor));
        grid.setTextColour(group, TreeListColour(m_Settings.m_GroupTextColor));
        // This switches on the shared settings, not a local copy, and nothing here puts the
        // earlier values back: size, dates and attributes stay shown after the method ends.
        m_Settings.m_bShowFileSize = m_Settings.m_bShowFileDateModified = m_Settings.m_bShowFileDateCreated
            = m_Settings.m_bShowFileAttributes = true;
        const qint32 count = files.Count();
        // The collection counts from 1, so the last record is at count itself. A GroupID of -1
        // marks a record that belongs to no group. Records with an error message are left out,
        // because a file that failed to be read cannot be said to have no duplicate.
        for (qint32 i = 1; i <= count; ++i) {
            if (files.GroupID(i) == -1 && !files.HaveErrorMessage(i)) {
                FileInfoRecord record = files.GetRecord(i);
                m_Compare.search()->rows().Search_AddNodeFromCollection(record, group);
            }
            if (collectionLoopStep(i, count))
                break;
        }
        // Set after the loop, so a list cut short by a stop still shows the number of files it
        // really holds.
        grid.setCell(group, u"anz", cc.DupCount);
    });
}

// Appends the path of each ungrouped, readable file to the search log, under a heading. The
// outcome comes back in ErrorText: empty means that no error was noted, and the caller logs any
// other text.
void FinishStage::Search_LogFilesWithoutDups(QString &ErrorText)
{
    ErrorText.clear();
    bool headerWritten = false;
    qint32 position = 0;
    // Declared outside the trapped lambda so that the close at the end can reach it however the
    // lambda was left; -1 means there is nothing to close.
    int fd = -1;
    ErrorTrap trap(u"Search_LogFilesWithoutDups"_s, kModule,
        { debugRef(ErrorText), debugRef(headerWritten), debugRef(position) });
    trap.run([&] {
        clearLabel(RunLabel::lblGesamt);
        clearLabel(RunLabel::lblSourceNr);
        clearLabel(RunLabel::lblAktuellerOrdner);
        const CStringCollection2 &files = m_Compare.search()->collection();
        const qint32 count = files.Count();
        // O_APPEND puts each write at the end of the log, so what the search wrote earlier is
        // kept. O_CREAT covers a log that does not exist yet, and O_CLOEXEC keeps the descriptor
        // out of programs started meanwhile.
        fd = ::open(
            FileNameToBytes(g_SearchLogFile).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            // errno is saved before anything else is called, since building the message could
            // change it.
            int error = errno;
            ErrorText = u"CreateFileWide: "_s + GetAPIErrorText(true, error);
            return;
        }
        for (position = 1; position <= count; ++position) {
            // A file that could not be read is not known to be without duplicates.
            if (files.GroupID(position) == -1 && !files.HaveErrorMessage(position)) {
                const FileInfoRecord &r = files.Record(position);
                const QString source = m_Settings.SourceFolders.value(r.SourceNr);
                const QString name = files.GetFileNameWithExtension(position);
                QString path;
                // For an archive member, source "/data", Path "/old.zip", inner path "docs" and
                // name "a.txt" give "/data/old.zip --> docs/a.txt". A plain file with Path "/docs"
                // gives "/data/docs/a.txt".
                if (r.ArchiveType != 0)
                    path = source + r.Path + u" --> "_s + JoinPath(r.PathInsideZip, name);
                else
                    path = source + r.Path + u'/' + name;
                QString writeError;
                // The heading waits for the first file to list, so a search without such files
                // leaves no lone heading in the log. If the heading cannot be written, the loop
                // ends and no paths follow.
                if (!headerWritten) {
                    Write_To_Log(fd, TL(3147, u"Dateien ohne Duplikate:"_s), false, writeError);
                    if (!writeError.isEmpty()) {
                        int error = errno;
                        ErrorText = u"WriteFile1: "_s + GetAPIErrorText(true, error);
                        break;
                    }
                    headerWritten = true;
                }
                Write_To_Log(fd, LogPathText(path), false, writeError);
                if (!writeError.isEmpty()) {
                    int error = errno;
                    ErrorText = u"WriteFile2: "_s + GetAPIErrorText(true, error);
                }
            }
            if (collectionLoopStep(position, count))
                break;
        }
    });
    if (fd >= 0)
        ::close(fd);
}

// Deletes the extracted copies of archive members that ended up in no group. Copies of grouped
// members stay, as their rows remain in the result. It reads the records, so it must run before
// Search_DeleteFileCollection.
void FinishStage::Search_DeleteTempFiles()
{
    qint32 position = 0;
    ErrorTrap trap(u"Search_DeleteTempFiles"_s, kModule, { debugRef(position) });
    trap.run([&] {
        // The scanner lets go of its archives before any of the extracted copies is deleted.
        if (m_State.m_Scanner)
            m_State.m_Scanner->releaseArchives();
        const CStringCollection2 &files = m_Compare.search()->collection();
        const qint32 count = files.Count();
        for (position = 1; position <= count; ++position) {
            // This loop keeps its own refresh timing instead of calling collectionLoopStep, which
            // also asks for pause and stop. The clearing up therefore goes through all records
            // even after the user stopped the search.
            if (Clock::now() - m_LastRefresh > m_Host.refreshIntervalLong()) {
                m_Host.DrawProgressBar(qint32(100.0 / count * position));
                setLabel(RunLabel::lblGesamt, QString::number(position) + u" / "_s + QString::number(count));
                doEvents();
                m_LastRefresh = Clock::now();
            } else {
                pump();
            }
            const FileInfoRecord &r = files.Record(position);
            // Passed over are plain files, members that belong to a group, and members with no
            // temp number, for which there is no copy to name.
            if (r.ArchiveType == 0 || r.GroupID != -1 || r.ArchiveTempFileNr.isEmpty())
                continue;
            QString error;
            // The three parts are joined without a separator, so the temp path has to bring its
            // own: "/tmp/x/", "17" and "a.txt" name the copy "/tmp/x/17a.txt".
            xDeleteFile_W(
                m_Settings.m_ZipTempPath + r.ArchiveTempFileNr + files.GetFileNameWithExtension(position),
                true, error);
        }
    });
}

// First half of the recheck: it starts the look-ups of the grouped files and returns at once with
// the running check. Search_RecheckGroupedFiles takes the findings later. The result is null when
// there is nothing to check, and the grid must not change between the two calls.
std::unique_ptr<GroupedFileCheck> FinishStage::Search_StartRecheck()
{
    std::unique_ptr<GroupedFileCheck> check;
    ErrorTrap trap(u"Search_StartRecheck"_s, kModule);
    trap.run([&] {
        const TreeListModel &grid = m_Host.window().tvwPL();
        // Fewer than two rows means at most the root row, hence no groups. The same test stands
        // for "no duplicates" throughout this file.
        if (grid.rowCount() < 2)
            return;
        // No events from here until the check is taken: its threads read the grid.
        doEvents();
        // The database's end writes its files after the look-ups begin: they
        // are looked up once it is done.
        std::vector<FileIdentity> written;
        if (m_Settings.UseDatabase) {
            const QString database = ChecksumDatabaseFile();
            // SQLite keeps its journal, write-ahead log and shared memory next to the database
            // under these suffixes. Which of them exist depends on the journal mode and the
            // moment, so those without an identity are simply not listed.
            for (const QString &suffix : { QString(), u"-journal"_s, u"-wal"_s, u"-shm"_s }) {
                if (const std::optional<FileIdentity> id = LstatIdentity(database + suffix))
                    written.push_back(*id);
            }
        }
        check = std::make_unique<GroupedFileCheck>(grid, std::move(written));
    });
    return check;
}

// Second half of the recheck: removes files that vanished or changed since they were read, and
// corrects every figure they were part of. It takes ownership of the check so that it can end it
// before touching the grid.
void FinishStage::Search_RecheckGroupedFiles(std::unique_ptr<GroupedFileCheck> check)
{
    qint32 position = 0;
    ErrorTrap trap(u"Search_RecheckGroupedFiles"_s, kModule, { debugRef(position) });
    trap.run([&] {
        TreeListModel &grid = m_Host.window().tvwPL();
        if (grid.rowCount() < 2)
            return;
        CompareCounters &cc = m_Compare.search()->counters();
        const TreeListModel::KeyId kQnr = grid.keyId(u"qnr"), kSize = grid.keyId(u"size"),
                                   kAnz = grid.keyId(u"anz");
        // Without a check started earlier, one is made here and waited for, so the recheck still
        // takes place, only later.
        if (!check)
            check = std::make_unique<GroupedFileCheck>(grid);
        const std::vector<GroupedFileChange> changes = check->take();
        // The check's threads read the grid, so the check is destroyed before the first row is
        // changed or removed.
        check.reset();
        // What the row counted in the figures goes with it.
        const auto uncount = [&](TreeListRowId row) {
            // The size comes from the row itself, so uncount must be called while the row still
            // exists. A source number outside the per-source tables only skips those tables; the
            // overall figures are corrected in any case.
            const qint64 size = ResultRows::File_GetSize(grid, row);
            --cc.DupCount;
            cc.FilesizeAll -= size;
            const qint64 source = qint64(grid.cellNumber(row, kQnr));
            if (source >= 0 && source < qint64(cc.SourceDupCount.size())) {
                --cc.SourceDupCount[size_t(source)];
                cc.SourceDupBytes[size_t(source)] -= size;
            }
            return size;
        };
        TreeListRowId lastGroup = 0;
        const auto closeGroup = [&](TreeListRowId group) {
            // A group left with one file goes.
            if (group && grid.childCount(group) < 2) {
                for (int k = grid.childCount(group) - 1; k >= 0; --k)
                    uncount(grid.child(group, k));
                --cc.Groups;
                grid.removeRow(group);
            }
        };
        for (const GroupedFileChange &c : changes) {
            // A group is closed as soon as a change names another one. This relies on the changes
            // of one group following each other: a group closed too early could already be gone
            // when its next change comes.
            if (c.group != lastGroup) {
                closeGroup(lastGroup);
                lastGroup = c.group;
            }
            LogProtokoll(c.gone ? TL(9971,
                             u"Die Datei '%1' ist nicht mehr vorhanden und wurde aus "
                             "ihrer Gruppe entfernt."_s,
                             LogPathText(c.path))
                                : TL(9972,
                                    u"Die Datei '%1' wurde nach dem Lesen geändert und aus "
                                    "ihrer Gruppe entfernt."_s,
                                    LogPathText(c.path)),
                true, false, true);
            // The figures come first and the row last, because both uncount and the group's cells
            // need the size. A group showing 3 files and 3000 bytes that loses one of 1000 bytes
            // then shows 2 files and 2000 bytes.
            const qint64 size = uncount(c.row);
            grid.setCellNumber(c.group, kSize, grid.cellNumber(c.group, kSize) - double(size));
            grid.setCellInt(c.group, kAnz, qint64(grid.cellNumber(c.group, kAnz)) - 1);
            grid.removeRow(c.row);
            ++position;
            pump();
        }
        // No further change follows to close the last group, so it is done here. Without changes
        // lastGroup is still 0 and nothing happens.
        closeGroup(lastGroup);
    });
}

void FinishStage::Search_DeleteFileCollection()
{
    ErrorTrap trap(u"Search_DeleteFileCollection"_s, kModule);
    trap.run([&] {
        if (m_Compare.search())
            m_Compare.search()->collection().Clear();
    });
}

// Turns a number of seconds into the duration shown in the log and the status pane. Negative
// values, possible if the clock was set back, count as 0.
QString SearchDurationText(qint64 seconds)
{
    // GetDateFromDiff's span through the date format "hh:nn:ss": a time of day
    // gets its hours padded; a span with a day part is no time and stays as it is.
    const QString span = GetDateFromDiff(0, double(qMax<qint64>(seconds, 0)) / 86400.0);
    static const QRegularExpression time(u"^(\\d+):(\\d\\d):(\\d\\d)$"_s);
    const QRegularExpressionMatch m = time.match(span);
    if (!m.hasMatch() || m.captured(1).toInt() > 23)
        return span;
    // Only the hours are rewritten, the rest is kept from the span: "1:02:05" becomes "01" plus
    // ":02:05". Hours that already have two digits come out unchanged.
    return u"%1"_s.arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0')) + span.mid(m.capturedEnd(1));
}

// Runs the end of a search in a fixed order: the recheck settles the figures, then they are
// logged, then the records and copies are cleared up, and the window is handed back before the
// after-search actions. result works both ways: true on entry skips the grid's last touches, and
// it is set to true when no result is left to show.
void FinishStage::run(bool &result, Clock::time_point searchStart)
{
    TreeListModel &grid = m_Host.window().tvwPL();
    endComparing();
    // Measured here, before the figures and the clearing up that follow.
    const QString duration = TL(3686, u"Zeitaufwand: %1"_s,
        SearchDurationText(
            qint64(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - searchStart).count())));
    logStopReason();
    m_Host.window().setStopEnabled(2, false);
    logResultBySource();
    sortResult();
    if (!m_Settings.ShowOnlyFilesWithoutDups)
        logStatistics(duration);
    LogProtokoll(duration, false, false, true);
    // The records are read again only for files without duplicates and the
    // archive copies; otherwise the grid alone goes on. Freed after the
    // search's figures are out: freeing them takes a while.
    if (!m_Settings.ShowOnlyFilesWithoutDups && !m_Options.logFilesWithoutDups && !m_Settings.m_ScanArchives)
        m_Compare.search()->releaseAfterWalk();
    // Reads the records, so it stands before clearUp. For the same reason the early release above
    // is skipped when this option is on.
    if (m_Options.logFilesWithoutDups)
        logFilesWithoutDupsStep();
    clearUp();
    if (!result)
        finishGrid();
    closeRun();
    afterSearchActions();
    // No duplicates: the window closes after its message.
    if (grid.rowCount() < 2) {
        // When duplicates were searched for, this is the text logStatistics put together,
        // including the note on unreadable folders and files.
        const QString tag = grid.tag().toString();
        if (!tag.isEmpty())
            MsgBoxW(tag, MB_OK | MB_ICONINFORMATION);
        result = true;
    }
    m_Host.window().focusGrid();
}

// The comparing ends: the database, the recheck of grouped files, the labels.
void FinishStage::endComparing()
{
    CompareCounters &cc = m_Compare.search()->counters();
    // The walk is over: the grouped files are looked up again while the
    // database's transaction ends and the read-ahead's workers and what they
    // kept of every file go (neither touches the grid; what is read from now
    // on is read without them).
    std::unique_ptr<GroupedFileCheck> check;
    // When only files without duplicates are wanted, the grid is soon rebuilt from the records, so
    // rechecking its groups would be wasted work; check stays null.
    if (!m_Settings.ShowOnlyFilesWithoutDups)
        check = Search_StartRecheck();
    {
        // A box opened meanwhile (an error report) lets the windows paint the
        // grid: the look-ups end first.
        ModalPrelude before;
        // The hook set before is kept and called after ours, so a chain of hooks stays whole. Our
        // hook holds references to check and before and must not outlive this block.
        before = SetModalPrelude([&] {
            if (check)
                check->finish();
            if (before)
                before();
        });
        // Declared after before, so it runs first at the end of the block and can still hand the
        // old hook back. It also does so when an exception leaves the block, and always before
        // check is moved on below.
        const auto restore = qScopeGuard([&] { SetModalPrelude(std::move(before)); });
        m_Compare.endDatabase();
        if (!m_Settings.ShowOnlyFilesWithoutDups)
            m_Compare.search()->enableChecksumPrefetch(0);
    }
    if (!m_Settings.ShowOnlyFilesWithoutDups)
        Search_RecheckGroupedFiles(std::move(check));
    for (RunLabel l : { RunLabel::lblSourceNr, RunLabel::lblGesamt, RunLabel::lblGesamtArchive,
             RunLabel::lblAktuellerOrdner, RunLabel::lblZipdatei, RunLabel::lblZipProgress })
        clearLabel(l);
    // The label is set only now because the recheck may have removed groups.
    setLabel(RunLabel::lblGruppen, GroupedNumber(cc.Groups));
}

// Why the search stopped early, when it did.
void FinishStage::logStopReason()
{
    // A search that ran to its end matches none of the cases and logs nothing.
    switch (m_State.stopReason().load()) {
    case StopReasonUser:
        LogProtokoll(TL(5073, u"Die Suche wurde von dem Anwender abgebrochen."_s), false, false, true);
        break;
    case StopReasonMaxDuplicates:
        LogProtokoll(TL(5227,
                         u"Die Suche wurde abgebrochen, da die festgelegte Maximalanzahl von %1 "
                         "Duplikaten gefunden wurde."_s,
                         m_Settings.m_MaxDuplicates),
            false, false, true);
        break;
    case StopReasonMemory:
        LogProtokoll(TL(5411,
                         u"Die Suche wurde abgebrochen, da die maximale Speichernutzung für 32-bit "
                         "Anwendungen erreicht wurde."_s),
            false, false, true);
        break;
    default:
        break;
    }
}

// The files without duplicates when only those are shown, else the duplicates of each source;
// each source keeps its figures.
void FinishStage::logResultBySource()
{
    CompareCounters &cc = m_Compare.search()->counters();
    TreeListModel &grid = m_Host.window().tvwPL();
    if (m_Settings.ShowOnlyFilesWithoutDups) {
        showStep();
        Search_ShowOnlyFilesWithoutDups();
        LogProtokoll(
            TL(3157, u"Es wurden %1 Dateien ohne Duplikate gefunden."_s, cc.DupCount), false, false, true);
        // logStatistics, which otherwise reports unreadable files, is not called in this mode, so
        // the note is given here. It adds the records that failed in the comparing to the files
        // counted as unreadable in the search.
        if (const qint64 files = m_Compare.unreadableRecords() + m_Counters.FilesUnreadable; files > 0)
            LogProtokoll(TL(9758, u"Dateien, die nicht gelesen werden konnten: %1 (siehe Suchprotokoll)."_s,
                             GroupedNumber(files)),
                true, false, true);
    } else if (grid.rowCount() >= 2) {
        for (qint32 n = 0; n < m_State.SourceCount && n < qint32(cc.SourceDupCount.size()); ++n) {
            if (cc.SourceDupCount[size_t(n)] <= 0)
                continue;
            // The arguments follow the placeholder numbers, not their place in the sentence: %1 is
            // the count, %2 the folder and %3 the size, although %3 stands before %2 in the text.
            LogProtokoll(
                TL(4100, u"%1 Duplikate mit insgesamt %3 in '%2' gefunden"_s,
                    GroupedNumber(cc.SourceDupCount[size_t(n)]), LogPathText(m_State.Sources[n].SourcePath),
                    FormatSizeAuto(cc.SourceDupBytes[size_t(n)], true)),
                false, false, true);
        }
    }
    // Done in both modes and for every source. The tables may be shorter than the list of sources;
    // those beyond their end get 0 rather than keeping an older figure.
    for (qint32 n = 0; n < m_State.SourceCount; ++n) {
        m_State.Sources[n].SourceDupFiles
            = n < qint32(cc.SourceDupCount.size()) ? cc.SourceDupCount[size_t(n)] : 0;
        m_State.Sources[n].SourceDupBytes
            = n < qint32(cc.SourceDupBytes.size()) ? cc.SourceDupBytes[size_t(n)] : 0;
    }
}

// The sizes in the unit the options name, then the groups and files sorted.
void FinishStage::sortResult()
{
    TreeListModel &grid = m_Host.window().tvwPL();
    showStep();
    clearLabel(RunLabel::lblGesamt);
    clearLabel(RunLabel::lblGesamtArchive);
    // The stored option wins over the current setting, which serves only as the default. A stored
    // text that is no number becomes 0 through toInt.
    const qint32 unit
        = ProfileGetItemWide(u"Optionen"_s, u"FormatSize"_s, QString::number(m_Settings.m_FormatSizeType))
              .toInt();
    m_Host.window().Report_ChangeFileSize(unit, false, false);
    showStep();
    for (RunLabel l : { RunLabel::lblGesamt, RunLabel::lblGesamtArchive, RunLabel::lblSourceNr,
             RunLabel::lblAktuellerOrdner })
        clearLabel(l);
    doEvents();
    // Level 1 holds the groups and level 2 the files within them. Events are handled between the
    // two sorts, so the window can respond in between.
    grid.sortLevel(1);
    doEvents();
    grid.sortLevel(2);
    if (grid.rowCount() > 0) {
        grid.setExpanded(grid.rowAt(0), true);
        grid.setCurrentIndex(0);
    }
}

// The search's figures: the log lines, the grid's tag and the status pane.
void FinishStage::logStatistics(const QString &duration)
{
    CompareCounters &cc = m_Compare.search()->counters();
    TreeListModel &grid = m_Host.window().tvwPL();
    // A file that could not be read was not checked.
    const qint64 unreadRecords = m_Compare.unreadableRecords();
    // Example: 1000 files found, 3 of them unreadable, and 1200 counted beforehand give 997
    // checked, shown with "/ 1200" behind it. The total is added only when the checked files fall
    // short of it.
    const qint64 checkedFiles = cc.FilesFound - unreadRecords;
    QString checked = TL(4037, u"Überprüfte Dateien: %1"_s, GroupedNumber(checkedFiles));
    if (checkedFiles < m_Counters.FilesTotal)
        checked += u" / "_s + GroupedNumber(m_Counters.FilesTotal);
    LogProtokoll(checked, false, false, true);
    // Folders and files that could not be read are said in the end
    // message: a refused folder must not pass for an empty one, nor an
    // unreadable file for one without duplicates.
    QString unreadable = m_Counters.FoldersUnreadable > 0
        ? TL(9751, u"Ordner, die nicht gelesen werden konnten: %1 (siehe Suchprotokoll)."_s,
            GroupedNumber(m_Counters.FoldersUnreadable))
        : QString();
    if (const qint64 files = unreadRecords + m_Counters.FilesUnreadable; files > 0) {
        if (!unreadable.isEmpty())
            unreadable += u' ';
        unreadable += TL(9758, u"Dateien, die nicht gelesen werden konnten: %1 (siehe Suchprotokoll)."_s,
            GroupedNumber(files));
    }
    QString paneExtra;
    if (grid.rowCount() < 2) {
        QString tag
            = TL(3687, u"Es wurden %1 Ordner und %2 Dateien durchsucht und keine Duplikate gefunden."_s,
                m_Counters.FoldersSearched, cc.FilesFound);
        if (!unreadable.isEmpty())
            tag += u' ' + unreadable;
        // Without duplicates the note on unreadable items becomes part of the tag, because run
        // shows the tag as the closing message. With duplicates it goes into paneExtra and gets a
        // log line of its own, so neither case says it twice.
        grid.setTag(tag);
    } else {
        if (!unreadable.isEmpty())
            paneExtra = u' ' + unreadable;
        grid.setTag(TL(3688, u"Duplikate: %1 (%2%) (%3)"_s, cc.DupCount,
            ResultPercent(cc.DupCount, m_Counters.FilesTotal, cc.FilesFound),
            FormatSizeAuto(cc.FilesizeAll, true)));
        LogProtokoll(TL(4038, u"Gruppen: %1"_s, GroupedNumber(cc.Groups)), false, false, true);
    }
    // Writes one figure, with its total only when it falls short of it: 8 of 10 reads "8 / 10", 10
    // of 10 just "10". A total of -1 means that there is none.
    auto line = [this](qint32 id, const char16_t *text, qint64 value, qint64 total) {
        QString l = TL(id, QString::fromUtf16(text), GroupedNumber(value));
        if (total >= 0 && value < total)
            l += u" / "_s + GroupedNumber(total);
        LogProtokoll(l, false, false, true);
    };
    if (m_Counters.ArchivesScanned > 0)
        line(4051, u"Durchsuchte Archive: %1", m_Counters.ArchivesScanned, m_Counters.ArchivesTotal);
    if (m_Counters.ArchiveMembersFound > 0)
        line(5358, u"Dateien aus Archiven: %1", m_Counters.ArchiveMembersFound,
            m_Counters.ArchiveMembersTotal);
    if (m_Counters.FilesExtracted > 0)
        line(5330, u"Entpackte Dateien: %1", m_Counters.FilesExtracted, -1);
    if (cc.Comparisons > 0)
        line(5043, u"Dateivergleiche: %1", cc.Comparisons, -1);
    if (cc.ChecksumsCreated > 0)
        line(5087, u"Prüfsummen erstellt: %1", cc.ChecksumsCreated, -1);
    if (cc.DBChecksumsUsed > 0)
        line(5566, u"Datenbank-Prüfsummen verwendet: %1", cc.DBChecksumsUsed, -1);
    if (m_Counters.DbChecksumsSaved > 0)
        line(5567, u"Datenbank-Prüfsummen gespeichert: %1", m_Counters.DbChecksumsSaved, -1);
    if (m_Counters.DbChecksumsUpdated > 0)
        line(5568, u"Datenbank-Prüfsummen aktualisiert: %1", m_Counters.DbChecksumsUpdated, -1);
    m_Host.window().setStatusPane(1, grid.tag().toString() + paneExtra + u"     "_s + duration);
    LogProtokoll(grid.tag().toString(), false, false, true);
    if (!paneExtra.isEmpty())
        LogProtokoll(unreadable, true, false, true);
}

// The files without duplicates in the search log, when the options ask for them.
void FinishStage::logFilesWithoutDupsStep()
{
    TreeListModel &grid = m_Host.window().tvwPL();
    if (grid.rowCount() > 2) {
        showStep();
        QString error;
        Search_LogFilesWithoutDups(error);
        if (!error.isEmpty())
            LogProtokoll(TL(5167,
                             u"Es ist ein Fehler beim Protokollieren von Dateien ohne Duplikate "
                             "aufgetreten: %1"_s,
                             error),
                true, false, true);
    } else {
        // The step that is left out still takes its number, so the steps after it keep theirs.
        ++m_State.StepNr;
    }
}

// The archive copies, the run buttons and the file collection go.
void FinishStage::clearUp()
{
    // The copies are found through the records, so they are deleted before the collection is
    // cleared at the end of this method.
    if (m_Settings.m_ScanArchives) {
        showStep();
        clearLabel(RunLabel::lblGesamt);
        clearLabel(RunLabel::lblGesamtArchive);
        doEvents();
        Search_DeleteTempFiles();
    }
    m_Host.window().setStopEnabled(0, false);
    m_Host.window().setStopEnabled(1, false);
    m_Host.window().setStopEnabled(3, false);
    showStep();
    clearLabel(RunLabel::lblGesamt);
    clearLabel(RunLabel::lblGesamtArchive);
    doEvents();
    Search_DeleteFileCollection();
    m_Host.window().setStatusPane(1, QString());
}

// The grid's last touches when the window stays: groups not in all sources, expanded groups,
// column widths and the count.
void FinishStage::finishGrid()
{
    // Removing groups comes before expanding, so only groups that stay are opened. Column widths
    // and the count come last because they depend on the rows that are left.
    if (m_Options.removeGroupsNotInAllSources) {
        showStep();
        clearLabel(RunLabel::lblGesamt);
        doEvents();
        m_Host.window().RemoveGroup_DupsNotExistAtAllSourcefolders(true);
    }
    if (m_Options.expandAllGroups) {
        showStep();
        clearLabel(RunLabel::lblGesamt);
        doEvents();
        m_Host.window().Group_ExpandAll(true, true);
    }
    showStep();
    clearLabel(RunLabel::lblGesamt);
    doEvents();
    m_Host.window().setBusy(false);
    m_Host.window().Report_Resize_Columns(false, -1);
    m_Host.window().ShowDupCount();
}

void FinishStage::closeRun()
{
    // Needed here too, since finishGrid, which also ends the busy state, is skipped when result
    // was already true.
    m_Host.window().setBusy(false);
    // clearUp gets the archives released only when archives were scanned; this covers every run
    // that has a scanner.
    if (m_State.m_Scanner)
        m_State.m_Scanner->releaseArchives();
    SetAppThreadPriority(0);
    m_Host.window().setCaption(m_State.m_WindowTitle);
    if (m_Settings.m_TaskbarProgress)
        TaskbarProgress::SetProgressTaskbar(m_Host.window().windowId(), 0, 0, TaskbarProgress::None);
    m_Host.window().EnableControls();
}

void FinishStage::afterSearchActions()
{
    // Only a stop by the user cancels the actions. A search ended by the duplicate limit or by
    // memory still plays the sound, saves and may put the computer to sleep.
    if (m_State.stopReason() == StopReasonUser)
        return;
    // 1. sound
    if (m_Host.window().playSoundChecked()) {
        const QString chosen = m_Options.soundFile;
        const QString fallback = JoinPath(g_AppPath, u"1.mp3"_s);
        // A chosen file that no longer exists falls back to the sound in the program folder; if
        // that is missing as well, nothing is played.
        if (!chosen.isEmpty() && xExistFileByAttributes(chosen))
            m_Host.window().PlaySoundFile(chosen);
        else if (xExistFileByAttributes(fallback))
            m_Host.window().PlaySoundFile(fallback);
    }
    // 2. automatic saving
    if (m_Host.window().saveReportChecked())
        m_Host.window().Report_Save(false, true);
    // 3. power action after a count-down
    const qint32 action = m_Host.window().actionAfterSearch();
    if (action != 1 && action != 2)
        return;
    const QString prompt = action == 1
        ? TL(5412, u"Der StandBy-Modus wird in %1 Sekunden aktiviert..."_s, 20)
        : TL(5413, u"Der PC wird in %1 Sekunden in den Ruhezustand versetzt..."_s, 20);
    // The 20 seconds given here must match the 20 in both prompts above. OK and IDABORT let the
    // action go on, any other answer drops it.
    const qint32 answer = MsgBoxW(prompt, MB_OKCANCEL | MB_ICONINFORMATION, {}, {}, 20, true);
    if (answer != IDOK && answer != IDABORT)
        return;
    // The window's choice is mapped to the codes of ExecuteSystemAction: 1, standby, becomes 4,
    // and 2, hibernation, becomes 5.
    const qint32 code = action == 1 ? 4 : 5;
    const qint32 ok = ExecuteSystemAction(
        code, true, [this](const QString &line) { LogProtokoll(line, false, false, true); });
    // A result of 0 is treated as failure. The error text is fetched first, before any logging,
    // and goes into the message for the chosen action.
    if (ok == 0) {
        int error = -1;
        const QString text = GetAPIErrorText(true, error);
        if (action == 1)
            LogProtokoll(TL(5390, u"Beim Starten des StandBy-Modus ist ein Fehler aufgetreten: %1"_s, text),
                true, false, true);
        else
            LogProtokoll(
                TL(5391, u"Beim Versetzen des PCs in den Ruhezustand ist ein Fehler aufgetreten: %1"_s, text),
                true, false, true);
    }
}

} // namespace velmor
