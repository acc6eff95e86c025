/*
 * Changes the check marks of files in duplicate groups by position, match percentage, hardlinks,
 * date, length of name or path, size, pixels or folder. The grid is a tree with the root at row 0,
 * groups at level 1 and files at level 2. Most rules describe themselves in a Frame and pass
 * runFrame a lambda that fills wanted, one entry per file of a group, without touching the grid.
 * runFrame asks ChangeThisGroup whether a group takes part and then applies wanted, either row by
 * row or, for rules that must leave a file unchecked, through applyGroup as one unit. Rules that
 * keep a single file supply just its index to keepOneRule.
 */
#include "result/marking/marking.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbround.h"
#include "platform/compat/vbval.h"
#include "result/marking/markingbusy.h"
#include "result/marking/markinghost.h"
#include "result/marking/rowpaths.h"
#include "result/view/resultcommands.h"
#include "result/view/resultview.h"
#include "result/view/resultwindowhost.h"

namespace velmor {

using namespace Qt::StringLiterals;

namespace {
const QString kModule = u"frmDupSearch"_s;

QString waitSelecting()
{
    return TL(3885, u"Bitte warten, die Dateien werden ausgewählt..."_s);
}
} // namespace

// Decides whether a group takes part in a walk. SelectionMode narrows the groups by expansion, by
// check state or by highlighting, and a mode outside 0 to 7 matches no group.
bool Marking::ChangeThisGroup(TreeListRowId group) const
{
    ErrorTrap trap(u"ChangeThisGroup"_s, kModule, { debugRef(SelectionMode) });
    return trap.run(
        [&]() -> bool {
            if (!m_Grid.isValid(group))
                throw RuntimeError(91, u"Object variable not set"_s);
            // This test comes before the mode, so a group whose picture is hidden stays unchanged
            // even in mode 0.
            if (m_Grid.isPictureHidden(m_Grid.picture(group)))
                return false;
            switch (SelectionMode) {
            case 0:
                return true;
            case 1:
                return m_Grid.isExpanded(group);
            case 2:
                return !m_Grid.isExpanded(group);
            case 3:
                return m_Grid.checkState(group) == 0;
            case 4:
                return m_Grid.checkState(group) == 1;
            case 5:
                return m_Grid.checkState(group) == 2;
            case 6:
                return m_Grid.isHighlighted(m_Grid.listIndex(group));
            case 7:
                return !m_Grid.isHighlighted(m_Grid.listIndex(group));
            default:
                return false;
            }
        },
        false);
}

// The frame every walking rule shares: guard, busy state, wait text, one undo
// step, the walk over the applicable groups with progress and cancel, the
// group pictures and the totals.
void Marking::runFrame(const Frame &frame, bool keepOne, const GroupRule &rule)
{
    // Leaving here, before the undo record is opened, means a grid without any groups does not
    // produce an empty undo step.
    if (frame.guard && m_Grid.rowCount() < 2)
        return;
    const qint64 N = m_Grid.rowCount();
    Busy busy(*this);
    setWaitText(frame.waitText);
    // A command of 0 means no undo record at all; the same test at the end keeps the start and end
    // calls paired.
    if (frame.undoCommand) {
        // A negative id: the description's first line is given as it is.
        QString d = frame.undoCommand > 0 ? caption(frame.undoCommand, frame.undoDefault) : frame.undoDefault;
        if (!frame.undoDetail.isEmpty())
            d += u"\r\n"_s + frame.undoDetail;
        UNDO_record_Init(d);
    }
    m_LastRefresh = clockMs();
    qint64 done = 0;
    int g = 0;
    ErrorTrap trap(frame.procedure, kModule,
        { [N] { return QVariant(N); }, debugRef(done), debugRef(g), debugRef(SelectionMode) });
    trap.run([&] {
        // Needed for frames that switch the guard off, because the next line reads row 0.
        if (N < 1)
            return;
        const TreeListRowId root = m_Grid.rowAt(0);
        const int groups = m_Grid.childCount(root);
        std::vector<TreeListRowId> files;
        std::vector<int8_t> wanted;
        for (g = 0; g < groups; ++g) {
            const TreeListRowId group = m_Grid.child(root, g);
            // The return leaves only the lambda, so after a cancel the totals are still refreshed
            // and the undo record is still closed.
            if (!poll(done, N))
                return;
            ++done;
            const int n = m_Grid.childCount(group);
            if (!ChangeThisGroup(group)) {
                // The files of a skipped group count as done, so progress keeps pace: a skipped
                // group with 3 files adds 1 + 3 = 4.
                done += n;
                continue;
            }
            files.clear();
            for (int k = 0; k < n; ++k)
                files.push_back(m_Grid.child(group, k));
            if (keepOne) {
                // The group is read whole before anything in it changes; a
                // cancel while reading leaves it as it was.
                for (int k = 0; k < n; ++k) {
                    if (!poll(done, N))
                        return;
                    ++done;
                }
            }
            // In wanted, -1 leaves a row alone, 0 unchecks it and 1 checks it. Starting with -1
            // means a rule that returns early changes nothing in the group.
            wanted.assign(size_t(n), -1);
            rule(group, files, wanted);
            if (keepOne) {
                // There is no poll while the group is being applied, so a cancel takes effect
                // between groups and not in the middle of one.
                applyGroup(group, files, wanted, true);
                continue;
            }
            for (int k = 0; k < n; ++k) {
                const int w = wanted[size_t(k)];
                // Rows that already have the wanted state are skipped, so File_Select is called
                // for real changes only.
                if (w >= 0 && m_Grid.checkState(files[size_t(k)]) != w)
                    File_Select(files[size_t(k)], w == 1);
                ++done;
                if (!poll(done, N)) {
                    // Some files of this group may already have changed when the cancel arrives,
                    // so its picture is brought up to date before leaving.
                    Report_Set_Group_Checkbox_Image(group);
                    return;
                }
            }
            Report_Set_Group_Checkbox_Image(group);
        }
    });
    if (frame.showTotals)
        m_View.ShowDupCount();
    if (frame.undoCommand)
        UNDO_record_end();
}

// One group as a unit: the kept rows are unchecked before any other row is
// checked, and a failure in between puts the whole group back.
void Marking::applyGroup(
    TreeListRowId group, const std::vector<TreeListRowId> &files, const std::vector<int8_t> &wanted, bool)
{
    // The states are noted before the first change; they decide which rows need changing and are
    // what the catch block restores.
    std::vector<uint8_t> before(files.size());
    for (size_t k = 0; k < files.size(); ++k)
        before[k] = uint8_t(m_Grid.checkState(files[k]));
    try {
        // With states 1, 0, 0 and wanted 0, 1, 1 the first row is unchecked here before the other
        // two are checked. In the opposite order all three would be checked for a moment, with no
        // file of the group left over.
        for (size_t k = 0; k < files.size(); ++k)
            if (wanted[k] == 0 && before[k] == 1)
                selectRow(files[k], false);
        for (size_t k = 0; k < files.size(); ++k)
            if (wanted[k] == 1 && before[k] == 0)
                selectRow(files[k], true);
    } catch (...) {
        // Only rows that are still valid and differ from the noted state are put back. The
        // exception is then passed on, so the trap around the walk in runFrame gets to see it.
        for (size_t k = 0; k < files.size(); ++k)
            if (m_Grid.isValid(files[k]) && m_Grid.checkState(files[k]) != before[k])
                File_Select(files[k], before[k] == 1);
        Report_Set_Group_Checkbox_Image(group);
        throw;
    }
    Report_Set_Group_Checkbox_Image(group);
}

// Checks every file of a group except the one at the index returned by pick. The index must lie
// within files; pick is never called with an empty list, so it may read files[0] freely. The kept
// file gets 0 rather than -1, so it is unchecked if it was checked before.
void Marking::keepOneRule(
    const Frame &frame, const std::function<qsizetype(const std::vector<TreeListRowId> &)> &pick)
{
    runFrame(frame, true, [&](TreeListRowId, std::vector<TreeListRowId> &files, std::vector<int8_t> &wanted) {
        if (files.empty())
            return;
        const qsizetype kept = pick(files);
        std::fill(wanted.begin(), wanted.end(), int8_t(1));
        wanted[size_t(kept)] = 0;
    });
}

// --- scope and positional rules ------------------------------------------------------------

void Marking::Select_MarkAllFiles()
{
    // This sets the highlighting and not the check marks, so SelectionMode is not consulted and no
    // undo record is written.
    const qint64 N = m_Grid.rowCount();
    Busy busy(*this);
    setWaitText(TL(5604, u"Bitte warten, Dateien werden markiert..."_s));
    // Starts at 1 because row 0 is the root. Rows at other levels than 2 lose their highlighting,
    // so afterwards only files are highlighted, unless a cancel stopped the walk early.
    for (int index = 1; index < N; ++index) {
        const TreeListRowId row = m_Grid.rowAt(index);
        const bool file = m_Grid.level(row) == 2;
        if (m_Grid.isHighlighted(index) != file)
            m_Grid.setHighlighted(index, file);
        if (!poll(index + 1, N))
            break;
    }
}

// Gives every file of the applicable groups the same state. Checking spares no file here, unlike
// the rules that go through keepOneRule.
void Marking::Select_Velmors(bool check)
{
    Frame f { u"Select_Velmors"_s, check ? 205 : 206,
        check ? TL(3778, u"Alle Dateien auswählen"_s) : TL(3779, u"Alle Dateien abwählen"_s), {},
        TL(3739, u"Bitte warten, Dateiauswahl wird geändert..."_s), false };
    runFrame(f, false, [&](TreeListRowId, std::vector<TreeListRowId> &, std::vector<int8_t> &wanted) {
        std::fill(wanted.begin(), wanted.end(), int8_t(check ? 1 : 0));
    });
}

// Checks the first file of each applicable group and unchecks the rest, so earlier marks in these
// groups are lost: 0, 1, 1 becomes 1, 0, 0.
void Marking::Select_OnlyTheFirst()
{
    Frame f { u"Select_OnlyTheFirst"_s, 218, TL(3882, u"Nur die erste Datei auswählen"_s), {},
        waitSelecting() };
    runFrame(f, false, [](TreeListRowId, std::vector<TreeListRowId> &, std::vector<int8_t> &wanted) {
        std::fill(wanted.begin(), wanted.end(), int8_t(0));
        // A group without files gives an empty vector, on which front() would be undefined.
        if (!wanted.empty())
            wanted.front() = 1;
    });
}

// The counterpart of Select_OnlyTheFirst: 1, 1, 0 becomes 0, 0, 1, and an empty group is passed
// over in the same way.
void Marking::Select_OnlyTheLast()
{
    Frame f { u"Select_OnlyTheLast"_s, 219, TL(3883, u"Nur die letzte Datei auswählen"_s), {},
        waitSelecting() };
    runFrame(f, false, [](TreeListRowId, std::vector<TreeListRowId> &, std::vector<int8_t> &wanted) {
        std::fill(wanted.begin(), wanted.end(), int8_t(0));
        if (!wanted.empty())
            wanted.back() = 1;
    });
}

// The pick is simply index 0, the first file in the grid's present order of the group.
void Marking::Select_AllButNotTheFirst()
{
    keepOneRule({ u"Select_AllButNotTheFirst"_s, 203,
                    TL(3782, u"Alle Dateien auswählen außer der ersten Datei in jeder Gruppe"_s), {},
                    waitSelecting() },
        [](const std::vector<TreeListRowId> &) { return qsizetype(0); });
}

void Marking::Select_AllButNotTheLast()
{
    // size() - 1 cannot become -1, because keepOneRule returns before calling the pick for an
    // empty group.
    keepOneRule({ u"Select_AllButNotTheLast"_s, 204,
                    TL(3783, u"Alle Dateien auswählen außer der letzten Datei in jeder Gruppe"_s), {},
                    waitSelecting() },
        [](const std::vector<TreeListRowId> &files) { return qsizetype(files.size()) - 1; });
}

// --- inverting, match percent, hardlinks ------------------------------------------------------

void Marking::Select_Invert_Selection_All_Groups()
{
    Frame f { u"Select_Invert_Selection_All_Groups"_s, 210, TL(3786, u"Dateiauswahl umkehren"_s), {},
        waitSelecting() };
    // Any state other than 1 turns into 1, so 1, 0, 0 becomes 0, 1, 1. Each file gets an entry,
    // and so each one is changed.
    runFrame(f, false, [&](TreeListRowId, std::vector<TreeListRowId> &files, std::vector<int8_t> &wanted) {
        for (size_t k = 0; k < files.size(); ++k)
            wanted[k] = m_Grid.checkState(files[k]) == 1 ? 0 : 1;
    });
}

// Inverts the groups whose own rows are highlighted, whatever SelectionMode says. It walks the
// highlighted rows itself instead of using runFrame, so it opens and closes its own undo record
// and has no cancel.
void Marking::Select_Invert_Selection_Group()
{
    if (m_Grid.rowCount() < 2 || m_Grid.highlightedCount() == 0)
        return;
    Busy busy(*this);
    setWaitText(waitSelecting());
    UNDO_record_Init(caption(337, TL(3786, u"Dateiauswahl umkehren"_s)));
    ErrorTrap trap(u"Select_Invert_Selection_Group"_s, kModule);
    trap.run([&] {
        const int count = m_Grid.highlightedCount();
        std::vector<TreeListRowId> rows;
        // The row ids are collected first because DoEvents in the loop below may let the
        // highlighting change; indexes read as the loop goes could then skip or repeat a group.
        for (int k = 0; k < count; ++k)
            rows.push_back(m_Grid.rowAt(m_Grid.highlightedAt(k)));
        for (const TreeListRowId group : rows) {
            // Highlighted rows that are not groups, such as single files, are ignored.
            if (m_Grid.level(group) == 1) {
                const int n = m_Grid.childCount(group);
                for (int k = 0; k < n; ++k) {
                    const TreeListRowId file = m_Grid.child(group, k);
                    File_Select(file, m_Grid.checkState(file) != 1);
                }
                Report_Set_Group_Checkbox_Image(group);
            }
            m_Host.DoEvents();
        }
    });
    m_View.ShowDupCount();
    UNDO_record_end();
}

// Turns typed text into a whole percentage from 1 to 100; blank text gives no value. Halves round
// to the even number, so 80.5 gives 80 and 81.5 gives 82.
std::optional<int> Marking::parsePercent(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const double v = RoundHalfEven(Val(t));
    // Out-of-range numbers become 100 instead of an error, for example 0 or 250. Writing the test
    // as a negation sends NaN the same way.
    if (!(v >= 1 && v <= 100))
        return 100;
    return int(v);
}

void Marking::Select_MatchHigherLower(bool higher, const QString &prompt)
{
    if (m_Grid.rowCount() < 2)
        return;
    const std::optional<QString> answer = m_MarkingHost.InputBoxWide(prompt, QString(), u"100"_s);
    if (!answer)
        return;
    // Cancelled and blank input both end here, before an undo record is opened.
    const std::optional<int> percent = parsePercent(*answer);
    if (!percent)
        return;
    Frame f { u"Select_MatchHigherLower"_s, higher ? 236 : 237,
        higher
            ? TL(5231,
                u"Alle Dateien mit einer Übereinstimmung größer oder gleich einem bestimmten Prozentwert in jeder Gruppe auswählen"_s)
            : TL(5232,
                u"Alle Dateien mit einer Übereinstimmung kleiner oder gleich einem bestimmten Prozentwert in jeder Gruppe auswählen"_s),
        QString::number(*percent) + u'%', TL(3746, u"Bitte warten, Dateien werden ausgewählt..."_s) };
    runFrame(f, false, [&](TreeListRowId, std::vector<TreeListRowId> &files, std::vector<int8_t> &wanted) {
        for (size_t k = 0; k < files.size(); ++k) {
            const double value = m_Grid.cellNumber(files[k], kSimilar);
            // Every file gets an entry, so files that miss the limit are unchecked and not just
            // left alone. With 90 and higher set, 95, 90, 80 give 1, 1, 0; with lower they give 0,
            // 1, 1, as the limit itself counts both ways.
            wanted[k] = (higher ? value >= *percent : value <= *percent) ? 1 : 0;
        }
    });
}

// Checks the files whose hardlink cell is 0 and unchecks the others, replacing earlier marks in
// the applicable groups.
void Marking::Select_DupByHardlinks()
{
    Frame f { u"Select_DupByHardlinks"_s, 249, TL(5525, u"Alle Dateien ohne Hardlinks auswählen"_s), {},
        TL(3746, u"Bitte warten, Dateien werden ausgewählt..."_s) };
    runFrame(f, false, [&](TreeListRowId, std::vector<TreeListRowId> &files, std::vector<int8_t> &wanted) {
        for (size_t k = 0; k < files.size(); ++k)
            wanted[k] = m_Grid.cellNumber(files[k], kHardlinks) == 0 ? 1 : 0;
    });
}

// --- keep-one rules by file attribute ------------------------------------------------------------

namespace {
// The first row whose value beats the kept one strictly; ties keep the earlier row.
template<class Value, class Better>
qsizetype pickBy(const std::vector<TreeListRowId> &files, Value value, Better better)
{
    // Needs at least one file, which keepOneRule ensures. For the values 5, 9, 9 and a
    // greater-than test the result is index 1, since the second 9 does not beat the first
    // strictly. Each value is read once per row.
    qsizetype kept = 0;
    auto keptValue = value(files[0]);
    for (size_t k = 1; k < files.size(); ++k) {
        const auto v = value(files[k]);
        if (better(v, keptValue)) {
            kept = qsizetype(k);
            keptValue = v;
        }
    }
    return kept;
}
} // namespace

// Keeps the newest or oldest file by the number in one of two date cells; bDateModified picks the
// cell and also the date name shown in the undo text. Files with equal dates keep the earlier row.
void Marking::Select_AllButNotTheNewestOldest(bool bNewest, bool bDateModified)
{
    const TreeListModel::KeyId key = bDateModified ? kDateVal : kDateEval;
    Frame f { u"Select_AllButNotTheNewestOldest"_s, bNewest ? 208 : 209,
        bNewest ? TL(3784, u"Alle Dateien auswählen außer der neusten Datei in jeder Gruppe"_s)
                : TL(3785, u"Alle Dateien auswählen außer der ältesten Datei in jeder Gruppe"_s),
        u'(' + (bDateModified ? TL(3573, u"Änderungsdatum"_s) : TL(3572, u"Erstellungsdatum"_s)) + u')',
        waitSelecting() };
    keepOneRule(f, [&](const std::vector<TreeListRowId> &files) {
        return pickBy(
            files, [&](TreeListRowId r) { return m_Grid.cellNumber(r, key); },
            [&](double v, double kept) { return bNewest ? v > kept : v < kept; });
    });
}

// Compares the length of the path cell, which the folder rules below treat as the file's folder,
// so the name cell plays no part. Lengths count UTF-16 units, and a tie keeps the earlier row.
void Marking::Select_AllButNotTheShortestLongestFilePath(bool bShortest)
{
    Frame f { u"Select_AllButNotTheShortestLongestFilePath"_s, bShortest ? 227 : 228,
        bShortest
            ? TL(4093, u"Alle Dateien auswählen außer die Datei mit dem kürzesten Pfad in jeder Gruppe"_s)
            : TL(4094, u"Alle Dateien auswählen außer die Datei mit dem längsten Pfad in jeder Gruppe"_s),
        {}, waitSelecting() };
    keepOneRule(f, [&](const std::vector<TreeListRowId> &files) {
        return pickBy(
            files, [&](TreeListRowId r) { return m_Grid.cellText(r, kPath).size(); },
            [&](qsizetype v, qsizetype kept) { return bShortest ? v < kept : v > kept; });
    });
}

// Works like the path rule, but on the length of the name cell; of several names with the same
// length the first one stays unchecked.
void Marking::Select_AllButNotTheShortestLongestFileName(bool bShortest)
{
    Frame f { u"Select_AllButNotTheShortestLongestFileName"_s, bShortest ? 225 : 226,
        bShortest
            ? TL(4091, u"Alle Dateien auswählen außer die Datei mit dem kürzesten Namen in jeder Gruppe"_s)
            : TL(4092, u"Alle Dateien auswählen außer die Datei mit dem längsten Namen in jeder Gruppe"_s),
        {}, waitSelecting() };
    keepOneRule(f, [&](const std::vector<TreeListRowId> &files) {
        return pickBy(
            files, [&](TreeListRowId r) { return m_Grid.cellText(r, kName).size(); },
            [&](qsizetype v, qsizetype kept) { return bShortest ? v < kept : v > kept; });
    });
}

// Keeps one file by fileSize, the same value that the typed size limit is compared with. Among
// files of equal size the first is kept.
void Marking::Select_AllButNotTheSmallestBiggest(bool bSmallest)
{
    Frame f { u"Select_AllButNotTheSmallestBiggest"_s, bSmallest ? 221 : 222,
        bSmallest ? TL(3999, u"Alle Dateien auswählen außer der kleinsten Datei in jeder Gruppe"_s)
                  : TL(4000, u"Alle Dateien auswählen außer der größten Datei in jeder Gruppe"_s),
        {}, waitSelecting() };
    keepOneRule(f, [&](const std::vector<TreeListRowId> &files) {
        return pickBy(
            files, [&](TreeListRowId r) { return fileSize(r); },
            [&](qint64 v, qint64 kept) { return bSmallest ? v < kept : v > kept; });
    });
}

void Marking::Select_AllButNotTheMostMP()
{
    Frame f { u"Select_AllButNotTheMostMP"_s, 238,
        TL(5274, u"Alle Dateien auswählen außer die Datei mit den meisten Megapixeln in jeder Gruppe"_s), {},
        waitSelecting() };
    // Pixels of a row, -1 when its picture size cannot be read.
    const auto pixels = [&](TreeListRowId r) -> qint64 {
        // The picture size is fetched only for rows whose info cell lacks this bit, so rows that
        // already have it are not read again. The callback is preferred, and m_Commands is used
        // when no callback is set.
        if (!(qint64(m_Grid.cellNumber(r, kInfo)) & 4)) {
            qint64 megaPixel = 0;
            if (File_ShowPicWidthHeight) {
                if (!File_ShowPicWidthHeight(r, false, megaPixel))
                    return -1;
            } else if (m_Commands) {
                m_Commands->File_ShowPicWidthHeight(r, false);
            }
        }
        // The bit is tested again because the attempt may not have filled the cells; without it
        // the width and height are not used.
        if (!(qint64(m_Grid.cellNumber(r, kInfo)) & 4))
            return -1;
        // Both factors are widened to 64 bits before multiplying, so large pictures do not
        // overflow an int.
        return qint64(m_Grid.cellNumber(r, kPicW)) * qint64(m_Grid.cellNumber(r, kPicH));
    };
    keepOneRule(f, [&](const std::vector<TreeListRowId> &files) {
        qsizetype kept = 0;
        // An unreadable first file starts with 0 pixels instead of -1. It stays kept if no other
        // file can be read, and any file with a positive pixel count replaces it.
        qint64 keptPixels = std::max<qint64>(pixels(files[0]), 0);
        qint64 keptSize = fileSize(files[0]);
        for (size_t k = 1; k < files.size(); ++k) {
            const qint64 p = pixels(files[k]);
            if (p < 0)
                continue;
            const qint64 size = fileSize(files[k]);
            // Equal pixel counts are decided by the larger file. For pixels -1, 12000000, 12000000
            // and sizes 3, 2, 5 the kept index moves from 0 to 1 and then to 2.
            if (p > keptPixels || (p == keptPixels && size > keptSize)) {
                kept = qsizetype(k);
                keptPixels = p;
                keptSize = size;
            }
        }
        return kept;
    });
}

// --- folder rules -----------------------------------------------------------------------------------

QString Marking::folderKey(const QString &folder)
{
    // Brings a folder into the form used for comparing: "/a/b//" becomes "/a/b". The length test
    // in the loop keeps "/" itself from becoming empty.
    QString f = folder.trimmed();
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f;
}

// Tells whether a folder is the given one or lies below it. The character after the shared prefix
// must be a slash, so "/data/pics" holds "/data/pics/x" but not "/data/pics2". The comparison is
// case-sensitive.
bool Marking::isWithinFolder(const QString &fileFolder, const QString &folder)
{
    const QString f = folderKey(folder);
    const QString g = folderKey(fileFolder);
    // The root needs its own case because its key already ends in the slash that the general test
    // looks for after the prefix.
    if (f == u"/")
        return g.startsWith(u'/');
    return g == f || (g.startsWith(f) && g.size() > f.size() && g[f.size()] == u'/');
}

// Checks or unchecks the files in one folder, with or without its subfolders. A folder passed in
// is used directly; an empty one is taken from the current row, and with bSubfolders the user then
// confirms or changes it in a chooser.
void Marking::Select_DupInSameFolderByPath(bool bSelect, bool bSubfolders, int lCommandID, QString sFolder)
{
    if (m_Grid.rowCount() < 2)
        return;
    if (sFolder.isEmpty()) {
        int index = m_Grid.currentIndex();
        // Without a current row the first highlighted one stands in. Only a file row can supply a
        // folder, so a group or the root ends the call.
        if (index < 0 && m_Grid.highlightedCount() > 0)
            index = m_Grid.highlightedAt(0);
        const TreeListRowId row = index >= 0 ? m_Grid.rowAt(index) : 0;
        if (!row || m_Grid.level(row) != 2)
            return;
        const QString path = File_GetPathFromNode(m_Grid, row);
        sFolder = path.left(path.lastIndexOf(u'/'));
        // For a file directly in the root, such as "/a.txt", the last slash is at position 0 and
        // the text before it is empty.
        if (sFolder.isEmpty())
            sFolder = u"/"_s;
        if (bSubfolders) {
            // The chooser is rooted at the first source folder that holds the row's folder.
            QString rootFolder;
            for (const QString &source : SourceFolders) {
                if (sFolder == source || sFolder.startsWith(folderKey(source) + u'/')) {
                    rootFolder = source;
                    break;
                }
            }
            const QString answer
                = m_MarkingHost
                      .SelectSingleFolder({ bSelect
                              ? TL(3744, u"Alle Dateien innerhalb der folgenden Ordnerstruktur auswählen?"_s)
                              : TL(3745, u"Alle Dateien innerhalb der folgenden Ordnerstruktur abwählen?"_s),
                          sFolder, false, rootFolder })
                      .trimmed();
            if (answer.isEmpty())
                return;
            sFolder = answer;
        }
    }
    QString first;
    // The higher range has to be tested first, since an id of 1800 or more would also pass the
    // 1700 test. These ids get a fixed text, and the others use the caption of their own command.
    // bSelect plays no part in this choice.
    if (lCommandID >= 1800)
        first = caption(
            151, TL(3781, u"Alle Dateien abwählen, welche sich innerhalb des folgenden Ordners befinden:"_s));
    else if (lCommandID >= 1700)
        first = caption(150,
            TL(3780, u"Alle Dateien auswählen, welche sich innerhalb des folgenden Ordners befinden:"_s));
    else
        first = caption(lCommandID, QString()) + u':';
    Frame f { u"Select_DupInSameFolderByPath"_s, -1, first, sFolder,
        TL(3746, u"Bitte warten, Dateien werden ausgewählt..."_s) };
    const QString folder = sFolder;
    runFrame(f, false, [&](TreeListRowId, std::vector<TreeListRowId> &files, std::vector<int8_t> &wanted) {
        for (size_t k = 0; k < files.size(); ++k) {
            // Rows already in the target state are skipped, and files outside the folder keep -1,
            // so marks elsewhere in the group survive.
            if (m_Grid.checkState(files[k]) != (bSelect ? 0 : 1))
                continue;
            // The folder of the file's path: the path cell, for an archive member the archive.
            const QString g = m_Grid.cellText(files[k], kPath);
            // For the folder "/a/b" a file in "/a/b/c" counts only with bSubfolders. The exact
            // comparison uses folderKey on both sides so that a trailing slash makes no
            // difference.
            const bool hit = bSubfolders ? isWithinFolder(g, folder) : folderKey(g) == folderKey(folder);
            if (hit)
                wanted[k] = bSelect ? 1 : 0;
        }
    });
}

// Lets the user pick the folder, with the command's caption passed to the chooser where the other
// rule passes the row's folder. Since the chosen folder is not empty, the call below skips the row
// lookup and its own chooser.
void Marking::Select_DupInSameFolderByPathSelection(bool bSelect, int lCommandID)
{
    const QString source = m_MarkingHost.commandCaption(lCommandID);
    const QString chosen = m_MarkingHost.SelectSingleFolder({ {}, source, true, {} }).trimmed();
    if (chosen.isEmpty())
        return;
    Select_DupInSameFolderByPath(bSelect, true, lCommandID, chosen);
}

// Looks for groups with a file inside the folder or below it and changes their files outside it;
// the inside files keep their state. Cancelling the chooser or a blank folder ends the call before
// anything is changed.
void Marking::Select_DupFromFilesOfThisFolder(
    bool bSelect, QString sFolder, bool bChooseFolder, int lCommandID)
{
    if (m_Grid.rowCount() < 2)
        return;
    if (bChooseFolder)
        sFolder = m_MarkingHost.SelectSingleFolder({ {}, sFolder, true, {} });
    sFolder = sFolder.trimmed();
    if (sFolder.isEmpty())
        return;
    const bool checking = bSelect;
    Frame f { u"Select_DupFromFilesOfThisFolder"_s, -1,
        ((lCommandID >= 800 && lCommandID < 900) || (lCommandID >= 1400 && lCommandID < 1500))
            ? caption(153,
                TL(3905,
                    u"Alle Dateien abwählen, welche Duplikate von Dateien innerhalb des folgenden Ordners sind:"_s))
            : caption(152,
                TL(3904,
                    u"Alle Dateien auswählen, welche Duplikate von Dateien innerhalb des folgenden Ordners sind:"_s)),
        sFolder,
        checking ? TL(3906, u"Bitte warten, Dateien werden ausgewählt..."_s)
                 : TL(3907, u"Bitte warten, Dateien werden abgewählt..."_s) };
    // Reset before the walk, because the message after it reports the groups counted in this run
    // alone.
    m_UnchangedGroups = 0;
    const QString folder = sFolder;
    // Checking runs with keepOne, so each group is applied as a unit; unchecking goes row by row.
    runFrame(f, checking, [&](TreeListRowId, std::vector<TreeListRowId> &files, std::vector<int8_t> &wanted) {
        std::vector<char> inside(files.size());
        bool any = false, insideUnchecked = false;
        for (size_t k = 0; k < files.size(); ++k) {
            inside[k] = isWithinFolder(m_Grid.cellText(files[k], kPath), folder);
            any |= bool(inside[k]);
            insideUnchecked |= inside[k] && m_Grid.checkState(files[k]) == 0;
        }
        // No file of this group lies in the folder, so its files are not duplicates of anything
        // there and stay as they are.
        if (!any)
            return;
        // Checking the others of a group whose files within the folder are all
        // checked would leave no copy: such a group is left alone.
        if (checking && !insideUnchecked) {
            // The group is counted only if an outside file was still unchecked, so the message
            // leaves out groups where the rule had nothing to do.
            bool wouldChange = false;
            for (size_t k = 0; k < files.size(); ++k)
                wouldChange |= !inside[k] && m_Grid.checkState(files[k]) == 0;
            if (wouldChange)
                ++m_UnchangedGroups;
            return;
        }
        // When checking, at least one inside file is unchecked at this point and keeps -1. With an
        // unchecked and a checked file inside and one outside, wanted is -1, -1, 1, and the first
        // file remains unchecked.
        for (size_t k = 0; k < files.size(); ++k)
            if (!inside[k])
                wanted[k] = checking ? 1 : 0;
    });
    if (checking && m_UnchangedGroups > 0)
        m_Host.setPaneText(1,
            TL(9110, u"%1 Gruppen wurden nicht geändert, weil alle ihre Dateien im Ordner ausgewählt sind."_s,
                m_UnchangedGroups));
}

} // namespace velmor
