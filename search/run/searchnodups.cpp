// Files without duplicates at the end of a search: the result of only
// those files, their list in the search log, and the extracted copies of
// archive members among them.
#include "search/run/searchrun.h"

#include "app/base/logs.h"
#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbformat.h"
#include "platform/filename.h"
#include "platform/fileprimitives.h"
#include "platform/globals.h"
#include "records/searchstate.h"
#include "search/compare/comparecounters.h"
#include "search/compare/duplicatesearch.h"
#include "platform/encoding/rtfescape.h"
#include "search/run/searchprogresstext.h"
#include "search/run/searchwindow.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <fcntl.h>
#include <unistd.h>

namespace velmor {

namespace {

// Handed to each ErrorTrap in this file as the module part, next to the method's own name.
const QString kModule = QStringLiteral("frmDupSearch");

// The final 0 of the pattern makes a count of zero show as "0" and not as an empty text. The
// number passes through a double, which is exact for the qint32 counts given here.
QString grouped(qint64 n)
{
    return VbFormatNumber(double(n), QStringLiteral("###,###,##0"));
}

} // namespace

// Counts the records that the result and the log of files without duplicates both leave out: those
// in no group (GroupID -1) that carry an error message. With the listed files they make up all
// ungrouped records.
qint64 SearchRun::unreadableRecords() const
{
    if (!m_Search)
        return 0;
    const CStringCollection2 &files = m_Search->collection();
    qint64 n = 0;
    // The collection counts from 1, so the last index is Count() itself. Each test adds 0 or 1 to
    // the sum.
    for (qint32 i = 1, count = files.Count(); i <= count; ++i)
        n += files.GroupID(i) == -1 && files.HaveErrorMessage(i);
    return n;
}

// The refresh and run-state test between two records of the collection
// loops; true when a stop ends the loop.
bool SearchRun::collectionLoopStep(qint32 position, qint32 count)
{
    if (progressRefreshDue(true)) {
        setLabel(RunLabel::lblDauer, elapsedText());
        // The double 100.0 keeps the fraction: record 100 of 400 gives 0.25 * 100 = 25, where an
        // integer 100 / 400 would hold the bar at 0. The count cannot be zero here, as the callers
        // ask only from inside their loops.
        DrawProgressBar(qint32(100.0 / count * position));
        setLabel(RunLabel::lblGesamt, grouped(position) + QStringLiteral(" / ") + grouped(count));
        doEvents();
        markProgressRefreshed();
    } else {
        pump();
    }
    // Asked after both branches, so that a stop is noticed at the next record and not only at the
    // next refresh.
    return pausedOrStopped();
}

// Replaces the rows in the grid by a single group of the files that are in no duplicate group and
// could be read. The grid is emptied and the counters set back first, then root and group are
// made, and the rows are hung below the group one record at a time.
void SearchRun::Search_ShowOnlyFilesWithoutDups()
{
    ErrorTrap trap(QStringLiteral("Search_ShowOnlyFilesWithoutDups"), kModule);
    trap.run([&] {
        TreeListModel &grid = m_Window.tvwPL();
        CompareCounters &cc = m_Search->counters();
        CStringCollection2 &files = m_Search->collection();
        m_ProgressBarTag.clear();
        DrawProgressBar(0);
        clearLabel(RunLabel::lblSourceNr);
        clearLabel(RunLabel::lblGesamt);
        clearLabel(RunLabel::lblAktuellerOrdner);
        grid.clear();
        // Must be zero before the first row is added, since the group's count cell is filled from
        // it at the end.
        cc.DupCount = 0;
        cc.FilesizeAll = 0;
        const TreeListRowId root = m_Search->rows().Report_Create_Root_Node();
        const QString caption = TL(3156, QStringLiteral("Dateien ohne Duplikate"));
        // With Unicode support on, the node text is the RTF-escaped caption, while the "dupname"
        // cell below keeps the plain one.
        const TreeListRowId group = grid.addChild(
            root, m_Settings.m_bUnicodeSupport ? GetRtfUnicodeEscapedString2(caption, true) : caption);
        grid.setCell(group, u"dupname", caption);
        grid.setCell(group, u"size", 0);
        ++cc.Groups;
        grid.setBackColour(group, TreeListColour(m_Settings.m_GroupBackColor));
        grid.setTextColour(group, TreeListColour(m_Settings.m_GroupTextColor));
        // Switched on in the settings themselves and not set back here, so the four values stay
        // true after this method.
        m_Settings.m_bShowFileSize = m_Settings.m_bShowFileDateModified = m_Settings.m_bShowFileDateCreated
            = m_Settings.m_bShowFileAttributes = true;
        const qint32 count = files.Count();
        for (qint32 i = 1; i <= count; ++i) {
            // GroupID -1 alone is not enough: a record with an error message was not compared to
            // the end and may still have a duplicate.
            if (files.GroupID(i) == -1 && !files.HaveErrorMessage(i)) {
                FileInfoRecord record = files.GetRecord(i);
                m_Search->rows().Search_AddNodeFromCollection(record, group);
            }
            if (collectionLoopStep(i, count))
                break;
        }
        // A stop leaves the loop by break and comes here too, so the cell then holds the count
        // reached so far.
        grid.setCell(group, u"anz", cc.DupCount);
    });
}

// Appends the paths of the same files that Search_ShowOnlyFilesWithoutDups lists to the search
// log. An empty ErrorText afterwards means that no step reported a failure. A failing heading ends
// the loop; a failing path line leaves its message and the loop goes on, so a later message
// replaces an earlier one.
void SearchRun::Search_LogFilesWithoutDups(QString &ErrorText)
{
    ErrorText.clear();
    bool headerWritten = false;
    qint32 position = 0;
    // Declared outside the lambda, so that a return or break inside it still leads to the close at
    // the end; -1 stands for not opened.
    int fd = -1;
    ErrorTrap trap(QStringLiteral("Search_LogFilesWithoutDups"), kModule,
        { debugRef(ErrorText), debugRef(headerWritten), debugRef(position) });
    trap.run([&] {
        clearLabel(RunLabel::lblGesamt);
        clearLabel(RunLabel::lblSourceNr);
        clearLabel(RunLabel::lblAktuellerOrdner);
        const CStringCollection2 &files = m_Search->collection();
        const qint32 count = files.Count();
        // O_APPEND keeps what the log already holds and puts each write at its end; O_CREAT makes
        // the log when there is none.
        fd = ::open(
            FileNameToBytes(g_SearchLogFile).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            // Saved before the message is put together, because the calls that do so may change
            // errno.
            int error = errno;
            ErrorText = QStringLiteral("CreateFileWide: ") + GetAPIErrorText(true, error);
            return;
        }
        for (position = 1; position <= count; ++position) {
            // A file that could not be read is not known to be without duplicates.
            if (files.GroupID(position) == -1 && !files.HaveErrorMessage(position)) {
                const FileInfoRecord &r = files.Record(position);
                const QString source = m_Settings.SourceFolders.value(r.SourceNr);
                const QString name = files.GetFileNameWithExtension(position);
                // Source "/data", Path "/a" and name "b.txt" give "/data/a/b.txt". For an archive
                // member Path already ends with the archive, so "/a.zip" gives "/data/a.zip --> "
                // followed by the place inside it.
                QString path;
                if (r.ArchiveType != 0)
                    path = source + r.Path + QStringLiteral(" --> ") + JoinPath(r.PathInsideZip, name);
                else
                    path = source + r.Path + u'/' + name;
                QString writeError;
                // The heading waits for the first matching file, so a search without any adds
                // nothing to the log.
                if (!headerWritten) {
                    Write_To_Log(fd, TL(3147, QStringLiteral("Dateien ohne Duplikate:")), false, writeError);
                    if (!writeError.isEmpty()) {
                        int error = errno;
                        ErrorText = QStringLiteral("WriteFile1: ") + GetAPIErrorText(true, error);
                        break;
                    }
                    headerWritten = true;
                }
                Write_To_Log(fd, LogPathText(path), false, writeError);
                if (!writeError.isEmpty()) {
                    int error = errno;
                    ErrorText = QStringLiteral("WriteFile2: ") + GetAPIErrorText(true, error);
                }
            }
            if (collectionLoopStep(position, count))
                break;
        }
    });
    if (fd >= 0)
        ::close(fd);
}

// Removes the extracted copies of archive members that ended up in no group; members of a group
// keep theirs. The scanner lets go of its archives before the first deletion.
void SearchRun::Search_DeleteTempFiles()
{
    qint32 position = 0;
    ErrorTrap trap(QStringLiteral("Search_DeleteTempFiles"), kModule, { debugRef(position) });
    trap.run([&] {
        if (m_Scanner)
            m_Scanner->releaseArchives();
        const CStringCollection2 &files = m_Search->collection();
        const qint32 count = files.Count();
        for (position = 1; position <= count; ++position) {
            // Progress has its own interval here and, unlike collectionLoopStep, no stop test: a
            // stop does not cut the clean-up short.
            if (Clock::now() - m_LastCountRefresh > m_RefreshIntervalLong) {
                DrawProgressBar(qint32(100.0 / count * position));
                setLabel(RunLabel::lblGesamt,
                    QString::number(position) + QStringLiteral(" / ") + QString::number(count));
                doEvents();
                // Taken after the events are handled, so the time they need does not count towards
                // the next interval.
                m_LastCountRefresh = Clock::now();
            } else {
                pump();
            }
            const FileInfoRecord &r = files.Record(position);
            // The order of the tests does not matter, but each is needed: ordinary files have no
            // extracted copy, grouped members are kept, and without a temp number the path below
            // would not name a copy. An error message plays no part here.
            if (r.ArchiveType == 0 || r.GroupID != -1 || r.ArchiveTempFileNr.isEmpty())
                continue;
            QString error;
            xDeleteFile_W(
                m_Settings.m_ZipTempPath + r.ArchiveTempFileNr + files.GetFileNameWithExtension(position),
                true, error);
        }
    });
}

// Has to come after the listing, the logging and the temp file clean-up, as all of them read the
// records emptied here.
void SearchRun::Search_DeleteFileCollection()
{
    ErrorTrap trap(QStringLiteral("Search_DeleteFileCollection"), kModule);
    trap.run([&] {
        if (m_Search)
            m_Search->collection().Clear();
    });
}

} // namespace velmor
