/*
 * Removes rows from a result grid built as root, group and file rows, and can also check all the
 * other files of one group. Most removals go through two shared frames, one deciding file by file
 * and one group by group; each takes a predicate, reports progress and stops when the poll says
 * so. The commands for highlighted rows work from a list of row ids instead. Removal runs from the
 * end towards the start, so that the positions still to be visited stay valid. Whoever removes a
 * file must afterwards refresh its group's box or, when no file is left, remove the group.
 */
#include "result/marking/marking.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbround.h"
#include "platform/compat/vbval.h"
#include "platform/files/fileidentity.h"
#include "platform/files/fileprimitives.h"
#include "platform/files/filequeries.h"
#include "result/marking/markingbusy.h"
#include "result/marking/markinghost.h"
#include "result/marking/rowpaths.h"
#include "result/view/resultview.h"
#include "result/view/resultwindowhost.h"

#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <thread>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {
const QString kModule = u"frmDupSearch"_s;

// A function rather than a constant, so the text is looked up at each use and not once during
// static initialisation.
QString waitRemoving()
{
    return TL(3872, u"Bitte warten, überprüfe und entferne Dateien aus dem Suchergebnis..."_s);
}
} // namespace

// --- checking the other files of a group ----------------------------------------------------------

void Marking::File_SelectAllOtherFilesFromThisFolder(int lControlID)
{
    // The current row decides; the first highlighted row stands in only when no row is current.
    int index = m_Grid.currentIndex();
    if (index < 0 && m_Grid.highlightedCount() > 0)
        index = m_Grid.highlightedAt(0);
    // Row id 0 stands for no row. Only a file row, level 2, is accepted, so a group row ends here
    // before an undo step is opened.
    const TreeListRowId chosen = index >= 0 ? m_Grid.rowAt(index) : 0;
    if (!chosen || m_Grid.level(chosen) != 2)
        return;
    UNDO_record_Init(caption(lControlID, TL(3808, u"Alle anderen Dateien in dieser Gruppe auswählen"_s)));
    m_Host.setWaitCursor(true);
    // The former redraw state is put back at the end rather than plain true, as a caller may have
    // switched drawing off itself.
    const bool redraw = m_Grid.redraw();
    m_Grid.setRedraw(false);
    const TreeListRowId group = m_Grid.parentRow(chosen);
    std::vector<TreeListRowId> files;
    std::vector<int8_t> wanted;
    // wanted runs parallel to files. In a group a, b, c with b chosen it becomes 1, 0, 1, so b
    // also loses a check it already had.
    for (int k = 0; k < m_Grid.childCount(group); ++k) {
        files.push_back(m_Grid.child(group, k));
        wanted.push_back(files.back() == chosen ? 0 : 1);
    }
    // The trap keeps an error in here, so that redraw, undo step and wait cursor are still put
    // back below.
    ErrorTrap trap(u"File_SelectAllOtherFilesFromThisFolder"_s, kModule, { debugRef(lControlID) });
    trap.run([&] { applyGroup(group, files, wanted, true); });
    m_Grid.setRedraw(redraw);
    m_View.ShowDupCount();
    UNDO_record_end();
    m_Host.setWaitCursor(false);
}

// --- the sweep frame --------------------------------------------------------------------------------

QString Marking::extractedCopy(TreeListRowId row) const
{
    // The copy's file name is the two cells joined: "1_" and "c.txt" give "1_c.txt" in the
    // temporary folder. An empty result means that the row names no usable copy.
    const QString tmp = m_Grid.cellText(row, kTmpPath);
    const QString name = m_Grid.cellText(row, kName);
    // A saved result may be forged: the cells must name a file directly in the
    // archive temporary folder, nothing above or beside it.
    if (tmp.isEmpty() || name.isEmpty() || m_View.m_ZipTempPath.isEmpty() || tmp.contains(u'/')
        || name.contains(u'/') || name == u"." || name == u"..")
        return {};
    const QString leaf = tmp + name;
    if (leaf == u"." || leaf == u"..")
        return {};
    // The folder may come with or without its closing slash.
    QString folder = m_View.m_ZipTempPath;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + leaf;
}

// Must run while the row is still in the grid, because the copy's name is read from its cells.
void Marking::deleteExtractedCopy(TreeListRowId row)
{
    // unlink removes a link itself, never what it points to.
    const QString copy = extractedCopy(row);
    if (copy.isEmpty())
        return;
    // The error text goes no further: the row leaves the result whether or not its copy could be
    // deleted.
    QString error;
    xDeleteFile_W(copy, true, error);
}

// The group's closing step; a group goes with its last file.
void Marking::closeGroup(TreeListRowId group)
{
    // Runs once per group after its removals, not after each file, so count and box are worked out
    // from the files that are left.
    const int n = m_Grid.childCount(group);
    if (n > 0) {
        m_Grid.setCellInt(group, kAnz, n);
        Report_Set_Group_Checkbox_Image(group);
    } else {
        Report_RemoveGroup(group);
    }
}

// removeIt is asked while the file row still exists and may read its cells. With honourHidden,
// groups whose box picture is filtered out are passed over whole.
void Marking::runFileSweep(const QString &procedure, const QString &waitText, bool honourHidden,
    const std::function<bool(TreeListRowId file)> &removeIt)
{
    // Taken before anything is removed, so progress is measured against one fixed total.
    const qint64 N = m_Grid.rowCount();
    bool removed = false;
    qint64 counter = 0;
    ErrorTrap trap(procedure, kModule, { [N] { return QVariant(N); }, debugRef(counter) });
    {
        // Busy lasts to the end of this block, so preview, undo list and totals are brought up to
        // date before the window is released.
        Busy busy(*this);
        setWaitText(waitText);
        // Restarts the refresh clock for this sweep.
        m_LastRefresh = clockMs();
        const bool ok = trap.run([&] {
            if (N < 1)
                return;
            const TreeListRowId root = m_Grid.rowAt(0);
            // From the last group down: when group 2 of 0 to 2 goes, 0 and 1 keep their positions.
            // The file loop below does the same.
            for (int g = m_Grid.childCount(root) - 1; g >= 0; --g) {
                const TreeListRowId group = m_Grid.child(root, g);
                if (honourHidden && m_Grid.isPictureHidden(m_Grid.picture(group))) {
                    // A skipped group still counts towards progress: one with 3 files adds 4.
                    counter += 1 + m_Grid.childCount(group);
                    continue;
                }
                bool stop = false;
                for (int k = m_Grid.childCount(group) - 1; k >= 0; --k) {
                    // Polled before the file is looked at, so a stop leaves this file and those
                    // above it in place.
                    if (!poll(++counter, N)) {
                        stop = true;
                        break;
                    }
                    const TreeListRowId file = m_Grid.child(group, k);
                    if (removeIt(file)) {
                        // The last argument leaves the undo list alone; this frame clears it once
                        // at the end instead of once per file.
                        File_RemoveFromReport(file, false, false);
                        removed = true;
                    }
                }
                // A cancelled sweep still closes the group it was in.
                closeGroup(group);
                if (stop || !poll(++counter, N))
                    return;
            }
        });
        // ok is false only after a trapped error. A cancelled sweep just returns from the lambda
        // and is finished off like a complete one.
        if (ok && m_View.m_FilePreview_Visible)
            m_View.Report_FilePreview_Show(false, false, true, 1);
        // Undo steps refer to rows by id, and some of those rows are gone. This also runs after a
        // cancel or an error, since removed is set with the first removal.
        if (removed)
            UNDO_reset();
        if (ok) {
            m_Host.setPaneText(1, QString());
            m_View.ShowDupCount();
        }
    }
}

// Hidden groups are passed over without asking removeIt. Without showBusy the window state, status
// pane, preview and totals are left to the caller.
void Marking::runGroupSweep(const QString &procedure, const QString &waitText, bool showBusy,
    const std::function<bool(TreeListRowId group)> &removeIt)
{
    const qint64 N = m_Grid.rowCount();
    qint64 counter = 0;
    ErrorTrap trap(procedure, kModule, { [N] { return QVariant(N); }, debugRef(counter) });
    // Optional, so that one function body serves both forms; when set, Busy lasts until the
    // function returns.
    std::optional<Busy> busy;
    if (showBusy) {
        busy.emplace(*this);
        setWaitText(waitText);
    }
    m_LastRefresh = clockMs();
    const bool ok = trap.run([&] {
        if (N < 1)
            return;
        const TreeListRowId root = m_Grid.rowAt(0);
        for (int g = m_Grid.childCount(root) - 1; g >= 0; --g) {
            const TreeListRowId group = m_Grid.child(root, g);
            // The group and its files are counted in one go, 5 for a group of 4, and polled once.
            // A stop therefore falls between groups and never inside one.
            counter += 1 + m_Grid.childCount(group);
            if (!poll(counter, N))
                return;
            if (!m_Grid.isPictureHidden(m_Grid.picture(group)) && removeIt(group))
                Report_RemoveGroup(group);
        }
    });
    if (showBusy) {
        m_Host.setPaneText(1, QString());
        if (ok && m_View.m_FilePreview_Visible)
            m_View.Report_FilePreview_Show(false, false, true, 1);
        if (ok)
            m_View.ShowDupCount();
    }
}

// --- file-row sweeps -------------------------------------------------------------------------------

void Marking::File_RemoveFromSameFolder(QString &sFolder, bool bChooseFolder)
{
    // The choice is written back through the reference. A cancelled chooser yields an empty
    // folder, which ends the call before the window turns busy.
    if (bChooseFolder)
        sFolder = m_MarkingHost.SelectSingleFolder({ {}, sFolder, true, {} });
    if (sFolder.trimmed().isEmpty())
        return;
    // The sweep lets events run, so the predicate works on a copy that does not follow the
    // caller's string.
    const QString folder = sFolder;
    // Subfolders count too: "/Foto" takes files in "/Foto/2020" but none in "/Fotos".
    runFileSweep(u"File_RemoveFromSameFolder"_s, waitRemoving(), true,
        [&](TreeListRowId file) { return isWithinFolder(m_Grid.cellText(file, kPath), folder); });
}

void Marking::Report_RemoveSelectedFiles()
{
    runFileSweep(u"Report_RemoveSelectedFiles"_s,
        TL(3941, u"Bitte warten, entferne ausgewählte Dateien aus dem Suchergebnis..."_s), true,
        [&](TreeListRowId file) { return m_Grid.checkState(file) == 1; });
    // Also runs after a trapped error, when the frame leaves the preview as it was.
    if (m_View.m_FilePreview_Visible)
        m_View.Report_FilePreview_Show(false, false, true, 1);
}

void Marking::Remove_FilesNotExist()
{
    // What to check, in list order; the checks run on worker threads, the
    // removals afterwards on this thread.
    std::vector<TreeListRowId> rows;
    // Filled on this thread, parallel to rows, so that the workers need no access to the grid.
    QStringList paths;
    if (m_Grid.rowCount() > 0) {
        const TreeListRowId root = m_Grid.rowAt(0);
        for (int g = 0; g < m_Grid.childCount(root); ++g) {
            const TreeListRowId group = m_Grid.child(root, g);
            for (int k = 0; k < m_Grid.childCount(group); ++k) {
                const TreeListRowId file = m_Grid.child(group, k);
                rows.push_back(file);
                // For an archive member the path cell holds the archive itself, so the archive's
                // existence decides.
                paths << (m_Grid.cellNumber(file, kArchiv) == 0 ? File_GetPathFromNode(m_Grid, file)
                                                                : m_Grid.cellText(file, kPath));
            }
        }
    }
    // char and not bool: a vector of bool packs its elements into shared bytes, and workers
    // writing neighbouring entries would disturb each other.
    std::vector<char> exists(rows.size(), 1);
    std::atomic<size_t> next { 0 };
    // hardware_concurrency may return 0 when the number is unknown; the clamp turns 0 into 1 and
    // 16 into 8.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers && !rows.empty(); ++w) {
        pool.emplace_back([&] {
            // fetch_add returns the old value, so each index goes to one worker. With 3 rows the
            // indices 0, 1 and 2 are handed out, and a worker drawing 3 or more ends.
            for (size_t i; (i = next.fetch_add(1)) < rows.size();)
                exists[i] = xExistFileByAttributes(paths[qsizetype(i)]) ? 1 : 0;
        });
    }
    // The results may be read only after the join, and the threads hold references to locals of
    // this method.
    for (std::thread &t : pool)
        t.join();
    // Keyed by row id, because positions shift during the sweep. The stored value carries no
    // meaning.
    QHash<TreeListRowId, bool> missing;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!exists[i])
            missing.insert(rows[i], true);
    runFileSweep(u"Remove_FilesNotExist"_s, waitRemoving(), false, [&](TreeListRowId file) {
        if (!missing.contains(file))
            return false;
        if (m_Grid.cellNumber(file, kArchiv) != 0)
            deleteExtractedCopy(file);
        return true;
    });
}

// Each row is judged by its own link count: 1 or less stays, 2 or more goes. A group made up of
// such rows disappears completely.
void Marking::Remove_Hardlinks()
{
    runFileSweep(u"Remove_Hardlinks"_s, waitRemoving(), false, [&](TreeListRowId file) {
        if (m_Grid.cellNumber(file, kHardlinks) <= 1)
            return false;
        if (m_Grid.cellNumber(file, kArchiv) > 0)
            deleteExtractedCopy(file);
        return true;
    });
}

// --- highlighted rows -------------------------------------------------------------------------------

void Marking::RemoveMarkedFile()
{
    // A grid with fewer than two rows holds no file.
    if (m_Grid.rowCount() < 2 || m_Grid.currentIndex() < 0)
        return;
    // With two or more rows highlighted the first of them is taken, otherwise the current row. One
    // call removes one file at most.
    const int index = m_Grid.highlightedCount() < 2 ? m_Grid.currentIndex() : m_Grid.highlightedAt(0);
    const TreeListRowId row = index >= 0 ? m_Grid.rowAt(index) : 0;
    if (!row || m_Grid.level(row) != 2)
        return;
    const bool redraw = m_Grid.redraw();
    m_Grid.setRedraw(false);
    // Looked up before the removal, while the row still has siblings; the next one is preferred to
    // the previous.
    TreeListRowId neighbour = m_Grid.nextSibling(row);
    if (!neighbour)
        neighbour = m_Grid.previousSibling(row);
    const TreeListRowId group = m_Grid.parentRow(row);
    // The last argument makes the call clear the undo list itself.
    File_RemoveFromReport(row, false, true);
    Report_Set_Group_Checkbox_Image(group);
    if (m_Grid.childCount(group) > 0 && neighbour) {
        // Asked only now, as the removal has shifted the list positions.
        const int at = m_Grid.listIndex(neighbour);
        m_Grid.setCurrentIndex(at);
        m_Host.DoEvents();
        m_Grid.setHighlighted(at, true);
        m_View.Report_ShowFilePathAtStatusbar(at);
    } else if (m_Grid.childCount(group) == 0) {
        Report_RemoveGroup(group);
    }
    if (m_View.m_FilePreview_Visible)
        m_View.Report_FilePreview_Show(false, false, true, 1);
    m_View.ShowDupCount();
    m_Grid.setRedraw(redraw);
}

// Removes the highlighted rows, last first; groupsToo: a highlighted group goes whole.
void Marking::removeHighlighted(bool groupsToo)
{
    // Ids are collected first, because both the highlights and the list positions change with each
    // removal.
    const int n = m_Grid.highlightedCount();
    std::vector<TreeListRowId> rows;
    for (int p = 0; p < n; ++p)
        rows.push_back(m_Grid.rowAt(m_Grid.highlightedAt(p)));
    TreeListRowId neighbour = 0;
    for (int p = n - 1; p >= 0; --p) {
        const TreeListRowId row = rows[size_t(p)];
        // A row may have vanished by the time its turn comes: a highlighted group goes with its
        // last highlighted file, and its id is then no longer valid.
        if (m_Grid.isValid(row) && m_Grid.level(row) == 1 && groupsToo) {
            if (!m_Grid.isPictureHidden(m_Grid.picture(row)))
                Report_RemoveGroup(row);
        } else if (m_Grid.isValid(row) && m_Grid.level(row) == 2) {
            neighbour = m_Grid.nextSibling(row);
            if (!neighbour)
                neighbour = m_Grid.previousSibling(row);
            const TreeListRowId group = m_Grid.parentRow(row);
            File_RemoveFromReport(row, false, false);
            Report_Set_Group_Checkbox_Image(group);
            if (m_Grid.childCount(group) == 0) {
                Report_RemoveGroup(group);
                // No neighbour is left in this group, so nothing becomes current unless a later
                // removal supplies one.
                neighbour = 0;
            }
        }
        if (!poll(n - p, n))
            break;
    }
    UNDO_reset();
    m_View.ShowDupCount();
    // The neighbour may itself have been removed in a later round.
    if (neighbour && m_Grid.isValid(neighbour)) {
        const int at = m_Grid.listIndex(neighbour);
        m_Grid.setCurrentIndex(at);
        m_Grid.setHighlighted(at, true);
        m_View.Report_ShowFilePathAtStatusbar(at);
    }
    if (m_View.m_FilePreview_Visible)
        m_View.Report_FilePreview_Show(false, false, true, 1);
}

void Marking::RemoveMarkedGroupAndFiles()
{
    // Events run during a sweep, so a second command can arrive in the middle of one; it is turned
    // away here.
    if (m_Host.isBusy() || m_Grid.rowCount() < 2)
        return;
    ErrorTrap trap(u"RemoveMarkedGroupAndFiles"_s, kModule);
    Busy busy(*this);
    trap.run([&] { removeHighlighted(true); });
    m_View.Report_Resize_Columns(true, -1);
}

void Marking::RemoveMarkedFiles()
{
    if (m_Host.isBusy() || m_Grid.highlightedCount() < 1 || m_Grid.rowCount() < 2)
        return;
    ErrorTrap trap(u"RemoveMarkedFiles"_s, kModule);
    Busy busy(*this);
    setWaitText(TL(4097, u"Bitte warten, alle markierten Dateien werden entfernt..."_s));
    trap.run([&] { removeHighlighted(false); });
    m_View.Report_Resize_Columns(true, -1);
}

// --- group sweeps ---------------------------------------------------------------------------------------

void Marking::RemoveGroup_WithXfiles()
{
    const std::optional<QString> answer
        = m_MarkingHost.InputBoxWide(TL(5039, u"Dateianzahl eingeben:"_s), QString(), u"1"_s);
    if (!answer || answer->trimmed().isEmpty())
        return;
    // Val takes the leading number and gives 0 for text without one. Halves go to the even
    // neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    const double value = RoundHalfEven(Val(answer->trimmed()));
    // Written as a negation so that NaN fails too. The range must hold before the conversion,
    // which is undefined for a double outside int.
    if (!(value >= 0 && value <= 2147483647.0))
        return; // no group has a count like that
    const int count = int(value);
    runGroupSweep(u"RemoveGroup_WithXfiles"_s,
        TL(4029, u"Gruppen mit %1 Datei(en) werden entfernt..."_s, count), true,
        [&](TreeListRowId g) { return m_Grid.childCount(g) == count; });
}

void Marking::RemoveGroup_WithAllFilesSelected()
{
    // A group's check state is 0 for no file checked, 1 for all and 2 for some.
    runGroupSweep(u"RemoveGroup_WithAllFilesSelected"_s,
        TL(5197, u"Gruppen mit allen Dateien selektiert werden entfernt..."_s), true,
        [&](TreeListRowId g) { return m_Grid.checkState(g) == 1; });
}

void Marking::RemoveGroup_WithSomeFilesSelected()
{
    runGroupSweep(u"RemoveGroup_WithSomeFilesSelected"_s,
        TL(5489, u"Gruppen mit einigen Dateien selektiert werden entfernt..."_s), true,
        [&](TreeListRowId g) { return m_Grid.checkState(g) == 2; });
}

void Marking::RemoveGroup_Selected()
{
    if (m_Host.isBusy() || m_Grid.rowCount() < 2)
        return;
    ErrorTrap trap(u"RemoveGroup_Selected"_s, kModule);
    Busy busy(*this);
    setWaitText(TL(4096, u"Bitte warten, alle markierten Gruppen werden entfernt..."_s));
    trap.run([&] {
        const int n = m_Grid.highlightedCount();
        std::vector<TreeListRowId> rows;
        for (int p = 0; p < n; ++p)
            rows.push_back(m_Grid.rowAt(m_Grid.highlightedAt(p)));
        for (int p = n - 1; p >= 0; --p) {
            const TreeListRowId row = rows[size_t(p)];
            // Highlighted file rows and hidden groups are passed over.
            if (m_Grid.isValid(row) && m_Grid.level(row) == 1 && !m_Grid.isPictureHidden(m_Grid.picture(row)))
                Report_RemoveGroup(row);
            if (!poll(n - p, n))
                break;
        }
        if (m_View.m_FilePreview_Visible)
            m_View.Report_FilePreview_Show(false, false, true, 1);
        m_View.ShowDupCount();
    });
    m_View.Report_Resize_Columns(true, -1);
}

// The link keys may differ: files with "1:2" and "1:3" make the group go. One file with a key
// shorter than two characters keeps it.
void Marking::RemoveGroup_IfHardlinkOnly()
{
    runGroupSweep(u"RemoveGroup_IfHardlinkOnly"_s, waitRemoving(), true, [&](TreeListRowId g) {
        for (int k = 0; k < m_Grid.childCount(g); ++k)
            if (m_Grid.cellText(m_Grid.child(g, k), kHardlinkID).size() < 2)
                return false;
        return true;
    });
}

// Stricter than RemoveGroup_IfHardlinkOnly: all files must carry the same key, and identities that
// can be read must not contradict it.
void Marking::RemoveGroup_ContainOnlyHardlinkWithSameID()
{
    const int kFid = m_Grid.keyId(u"fid");
    runGroupSweep(u"RemoveGroup_ContainOnlyHardlinkWithSameID"_s, waitRemoving(), true, [&](TreeListRowId g) {
        QString first;
        std::optional<FileIdentity> firstFile;
        for (int k = m_Grid.childCount(g) - 1; k >= 0; --k) {
            const TreeListRowId row = m_Grid.child(g, k);
            const QString id = m_Grid.cellText(row, kHardlinkID);
            if (id.size() < 2 || (!first.isEmpty() && id != first))
                return false;
            // The key text leaves the device out when the sources lie on one volume: two
            // file systems below a source number their files alike.
            const std::optional<FileIdentity> file = ParseFileIdentity(m_Grid.cellText(row, kFid));
            if (file && firstFile && !file->sameFile(*firstFile))
                return false;
            first = id;
            // A row without a readable identity leaves the earlier one in place for the comparison
            // with the next rows.
            if (file)
                firstFile = file;
        }
        return true;
    });
}

void Marking::RemoveGroup_WithAllFilesFromArchives()
{
    runGroupSweep(u"RemoveGroup_WithAllFilesFromArchives"_s, waitRemoving(), true, [&](TreeListRowId g) {
        for (int k = 0; k < m_Grid.childCount(g); ++k)
            if (m_Grid.cellNumber(m_Grid.child(g, k), kArchiv) == 0)
                return false;
        return true;
    });
}

// Removes the groups that have no file in at least one source folder. With fewer than two folders
// there is nothing to compare.
void Marking::RemoveGroup_DupsNotExistAtAllSourcefolders(bool bAfterSearch)
{
    if (SourceFolderCount < 2)
        return;
    std::vector<char> covered(static_cast<size_t>(SourceFolderCount), 0);
    m_ProgressInTotalLabel = bAfterSearch;
    // Resets the progress flag however the method is left.
    const auto restore = qScopeGuard([this] { m_ProgressInTotalLabel = false; });
    runGroupSweep(
        u"RemoveGroup_DupsNotExistAtAllSourcefolders"_s, waitRemoving(), !bAfterSearch, [&](TreeListRowId g) {
            std::fill(covered.begin(), covered.end(), 0);
            qsizetype seen = 0;
            for (int k = m_Grid.childCount(g) - 1; k >= 0; --k) {
                const qint64 q = qint64(m_Grid.cellNumber(m_Grid.child(g, k), kQnr));
                // Source numbers out of range are ignored and repeated ones count once. With two
                // folders, files numbered 0 and 0 reach seen 1 and the group goes; 0 and 1 reach 2
                // and it stays.
                if (q >= 0 && q < SourceFolderCount && !covered[size_t(q)]) {
                    covered[size_t(q)] = 1;
                    if (++seen == SourceFolderCount)
                        return false;
                }
            }
            return true;
        });
}

} // namespace velmor
