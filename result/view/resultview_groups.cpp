// Opening groups, moving between groups and files, and finding text.
#include "result/view/resultview.h"
#include "result/view/resultviewbusy.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbformat.h"
#include "platform/files/pathhelpers.h"
#include "records/likepattern.h"
#include "result/view/resultwindowhost.h"
#include "ui/runtime/treelist/treelistview.h"

#include <cmath>
#include <optional>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

const QString kModule = u"frmDupSearch"_s;
const QString kEscHint = u"(Drücke ESC zum Abbrechen)"_s;

// Minutes wrap at the hour and hours are not shown: 3725 seconds give 62 minutes and 5 seconds, so
// the text is "02:05".
QString minutesSeconds(qint64 t)
{
    return QString::number(t / 60 % 60).rightJustified(2, u'0') + u':'
        + QString::number(t % 60).rightJustified(2, u'0');
}

} // namespace

// Opens or closes the groups under the root row, leaving those the view filter hides as they are.
// A silent run skips the busy check, the pane text and the closing column fit, and reports its
// percentage through setLblGesamt instead of the progress display. Both kinds of run can be
// cancelled part way.
void ResultView::Group_ExpandAll(bool expand, bool silent)
{
    if (!silent && m_Host.isBusy())
        return;
    if (m_Grid.rowCount() < 2)
        return;
    ErrorTrap trap(u"Group_ExpandAll"_s, kModule, { debugRef(expand), debugRef(silent) });
    {
        // Optional because a silent run has no busy scope. The enclosing block ends that scope
        // before the columns are fitted and the pane text is cleared.
        std::optional<Busy> busy;
        if (!silent) {
            m_Host.setPaneText(1,
                (expand ? TL(3697, u"Bitte warten, alle Gruppen werden aufgeklappt..."_s)
                        : TL(3698, u"Bitte warten, alle Gruppen werden zugeklappt..."_s))
                    + TL(3840, kEscHint));
            busy.emplace(m_Host, true);
        }
        trap.run([&] {
            // Starts the refresh interval at the loop, so time that passed before it does not make
            // the first refresh due at once.
            m_LastRefresh = m_Clock.elapsed();
            const double n = m_Grid.rowCount();
            const TreeListRowId root = m_Grid.rowAt(0);
            const int groups = m_Grid.childCount(root);
            for (int k = 0; k < groups; ++k) {
                // Opening walks from the end, closing from the start.
                const TreeListRowId group = m_Grid.child(root, expand ? groups - 1 - k : k);
                if (!m_Grid.isPictureHidden(m_Grid.picture(group)))
                    m_Grid.setExpanded(group, expand);
                if (refreshDue()) {
                    const int i = m_Grid.listIndex(group);
                    // List indexes also count rows inside collapsed groups, so n stays valid while
                    // groups open and close. With n = 200, opening has reached 25 % at index 150,
                    // as it comes from the end, and closing has reached 25 % at index 49.
                    const double p = expand ? (n - i) * 100.0 / n : (i + 1) * 100.0 / n;
                    if (silent)
                        m_Host.setLblGesamt(QString::number(std::lround(p)) + u'%');
                    else
                        m_Host.setProgress(int(std::lround(p)));
                    pumped();
                } else if (m_Host.inputWaiting()) {
                    // Between two refreshes events are handled only when input is waiting, which
                    // lets a key press take effect without slowing each step.
                    m_Host.DoEvents();
                }
                // Groups already handled keep their new state; nothing is rolled back.
                if (cancelRequested())
                    break;
            }
        });
    }
    if (!silent) {
        Report_Resize_Columns(true, -1);
        m_Host.setPaneText(1, QString());
    }
}

// Closes the groups the filter shows, then opens those that meet one criterion. The criteria are
// ranked, not combined: differing names or stems come first, then a minimum of 1 or more, and only
// after these the check state.
void ResultView::Group_ExpandThem(bool check1, bool check2, int minimum, bool namesDiffer, bool stemsDiffer)
{
    if (m_Grid.rowCount() < 2)
        return;
    ErrorTrap trap(u"Group_ExpandThem"_s, kModule,
        { debugRef(check1), debugRef(check2), debugRef(minimum), debugRef(namesDiffer),
            debugRef(stemsDiffer) });
    {
        m_Host.setPaneText(1, TL(3747, u"Bitte warten, Gruppen werden geöffnet..."_s) + TL(3840, kEscHint));
        Busy busy(m_Host, true);
        trap.run([&] {
            const TreeListRowId root = m_Grid.rowAt(0);
            const int groups = m_Grid.childCount(root);
            const auto shown = [&](TreeListRowId g) { return !m_Grid.isPictureHidden(m_Grid.picture(g)); };
            trap.at(10);
            // This first pass has neither a refresh nor a cancel test, so ESC can take effect only
            // in the second pass, when the groups are already closed.
            for (int k = 0; k < groups; ++k) {
                const TreeListRowId g = m_Grid.child(root, k);
                if (shown(g))
                    m_Grid.setExpanded(g, false);
            }
            trap.at(20);
            m_LastRefresh = m_Clock.elapsed();
            QElapsedTimer started;
            started.start();
            // The key ids are looked up once, before the loop, as the cells are read for many
            // rows.
            const TreeListModel::KeyId dupname = m_Grid.keyId(u"dupname");
            const TreeListModel::KeyId sel = m_Grid.keyId(u"Sel");
            const int n = m_Grid.rowCount();
            // Walks from the last group to the first, so the falling list index gives the progress
            // below.
            for (int k = groups - 1; k >= 0; --k) {
                const TreeListRowId g = m_Grid.child(root, k);
                if (!shown(g))
                    continue;
                const int files = m_Grid.childCount(g);
                bool open = false;
                if (namesDiffer || stemsDiffer) {
                    // If both flags are set, full names are compared. "a.jpg" and "a.png" differ
                    // as names but not as stems.
                    const auto name = [&](int f) {
                        const QString s = m_Grid.cellText(m_Grid.child(g, f), dupname);
                        return namesDiffer ? s : xGetFileNameWithoutExtension(s);
                    };
                    if (files > 1) {
                        const QString first = name(0);
                        // Comparing with the first file is enough: if no name differs from it,
                        // they are equal among themselves. The comparison is case-sensitive, and a
                        // group with a single file stays closed.
                        for (int f = 1; f < files && !open; ++f)
                            open = name(f) != first;
                    }
                } else if (minimum >= 1) {
                    open = files > minimum;
                } else {
                    const int s = m_Grid.checkState(g);
                    if (check1 && check2)
                        open = s != 0;
                    else if (check1)
                        open = s == 1;
                    else if (check2)
                        open = s == 0;
                    else
                        open = files - qint64(m_Grid.cellNumber(g, sel)) >= 2;
                }
                if (open)
                    m_Grid.setExpanded(g, true);
                if (refreshDue()) {
                    const int i = m_Grid.listIndex(g);
                    // The first group has index 1, below the root, so the walk ends at exactly 100
                    // %.
                    const double p = double(n - i + 1) * 100.0 / n;
                    m_Host.setProgress(int(p));
                    const qint64 e = started.elapsed() / 1000;
                    // Projects the elapsed time over the rows still to come: 10 s for 50 of 200
                    // rows gives 10 * 200 / 50 - 10 = 30 s, shown as "00:30". In the first second
                    // there is no basis for an estimate, hence "?".
                    const QString remaining = e < 1
                        ? u"?"_s
                        : minutesSeconds(std::llround(double(e) * n / std::max(1, n - i) - e));
                    // For n = 200, i = 150 and 10 s elapsed the caption reads "00:30 | 25% |
                    // 50/200 | 00:10".
                    m_Host.setCaption(remaining + u" | "_s + QString::number(int(p)) + u"% | "_s
                        + QString::number(n - i) + u'/' + QString::number(n) + u" | "_s + minutesSeconds(e));
                    pumped();
                } else if (m_Host.inputWaiting()) {
                    m_Host.DoEvents();
                }
                if (cancelRequested())
                    break;
            }
        });
    }
    Report_Resize_Columns(true, -1);
    m_Host.setPaneText(1, QString());
    // SetAppTitle takes a non-const reference, so it needs a named string and not a temporary.
    QString none;
    SetAppTitle(none);
}

// Goes to the nearest file row in the given direction whose check state equals wanted. The search
// does not wrap; without a match the highlight and the preview stay as they are.
void ResultView::Report_ShowFile(bool forward, int wanted)
{
    if (m_Grid.rowCount() < 2)
        return;
    ErrorTrap trap(u"Report_ShowFile"_s, kModule, { debugRef(forward), debugRef(wanted) });
    // Kept outside the trapped body because the preview below depends on it.
    int target = -1;
    m_Grid.setRedraw(false);
    trap.run([&] {
        const int start = startRow();
        const int n = m_Grid.rowCount();
        // The start row itself is left out: from row 7 the search begins at 8 or at 6. From the
        // first row backward or the last row forward the loop does not run.
        int i = start < 0 ? 0 : start + (forward ? 1 : -1);
        for (; i >= 0 && i < n; i += forward ? 1 : -1) {
            const TreeListRowId row = m_Grid.rowAt(i);
            if (m_Grid.level(row) == 2 && m_Grid.checkState(row) == wanted) {
                target = i;
                break;
            }
        }
        if (target >= 0) {
            highlightOnly(target);
            Report_ShowFilePathAtStatusbar(target);
        }
    });
    // Stands after the trapped body, so that drawing is on again before the preview is shown, even
    // if the body was cut short.
    m_Grid.setRedraw(true);
    if (target >= 0)
        Report_FilePreview_Show(false, false, -1, 1);
}

// Levels are 0 for the root, 1 for a group and 2 for a file. Returns 0 when there is no candidate;
// fromRootBothWays lets a backward jump from the root also reach the first group.
TreeListRowId ResultView::adjacentGroup(bool backward, bool fromRootBothWays) const
{
    // From the current row (else the first highlighted, else the root): the
    // group beside its group; from the root its first group. A group the view
    // filter hides is no candidate.
    const TreeListRowId row = m_Grid.rowAt(std::max(0, startRow()));
    // startRow gives -1 without a current or highlighted row, which the clamp turns into the root.
    if (!row)
        return 0;
    TreeListRowId candidate = 0;
    const int level = m_Grid.level(row);
    if (level == 0) {
        candidate = backward && !fromRootBothWays ? 0 : m_Grid.firstChild(row);
    } else {
        const TreeListRowId group = level == 1 ? row : m_Grid.parentRow(row);
        candidate = backward ? m_Grid.previousSibling(group) : m_Grid.nextSibling(group);
    }
    // Only the direct neighbour is looked at: if the filter hides it, the result is 0 and not the
    // group beyond it.
    if (!candidate || m_Grid.isPictureHidden(m_Grid.picture(candidate)))
        return 0;
    return candidate;
}

// Jumps to the nearest expanded group beside the current one, passing over collapsed ones, and
// does nothing if none follows in that direction.
void ResultView::Group_JumpNextOpen(bool backward)
{
    ErrorTrap trap(u"Group_JumpNextOpen"_s, kModule, { debugRef(backward) });
    bool found = false;
    trap.run([&] {
        TreeListRowId candidate = adjacentGroup(backward, false);
        if (!candidate)
            return;
        m_Grid.setRedraw(false);
        while (candidate && !m_Grid.isExpanded(candidate))
            candidate = backward ? m_Grid.previousSibling(candidate) : m_Grid.nextSibling(candidate);
        if (candidate) {
            const int index = m_Grid.listIndex(candidate);
            highlightOnly(index);
            m_Grid.setTopIndex(index);
            Report_ShowFilePathAtStatusbar(index);
            found = true;
        }
        m_Grid.setRedraw(true);
        // The view is scrolled only after redraw is back on, with the index read afresh from the
        // row id.
        if (found && m_View)
            m_View->setTopIndex(m_Grid.listIndex(candidate));
    });
    m_Grid.setRedraw(true);
    if (found)
        Report_FilePreview_Show(false, false, -1, 1);
}

// Unlike Group_JumpNextOpen, this takes the neighbouring group whether it is open or not, and from
// the root it goes to the first group in both directions.
void ResultView::Group_JumpNext(bool backward)
{
    ErrorTrap trap(u"Group_JumpNext"_s, kModule, { debugRef(backward) });
    trap.run([&] {
        const TreeListRowId candidate = adjacentGroup(backward, true);
        if (!candidate)
            return;
        const int index = m_Grid.listIndex(candidate);
        highlightOnly(index);
        Report_FilePreview_Show(false, false, -1, 1);
        // Looks the index up again from the row id, as the preview call comes in between and an
        // index is not kept across such steps.
        Report_ShowFilePathAtStatusbar(m_Grid.listIndex(candidate));
    });
}

void ResultView::tvwPL_Expand()
{
    // The long loops expand many groups while the host is busy; fitting columns for each would be
    // costly, so they fit once at their end.
    if (!m_Host.isBusy())
        Report_Resize_Columns(true, -1);
}

// --- finding text ---------------------------------------------------------------------

void ResultView::Report_Search(bool focus, bool backward)
{
    if (m_Grid.rowCount() < 2 || !m_Host.hasFindBox())
        return;
    const bool caseSensitive = m_Host.isChecked(93);
    const bool wildcards = m_Host.isChecked(94);
    const bool allColumns = m_Host.isChecked(95);
    const bool wrap = m_Host.isChecked(96);
    const bool skipChecked = m_Host.isChecked(242);
    // Scope 0 searches groups and files, 1 leaves out the files and 2 leaves out the groups. The
    // root row is tested in each scope.
    const int scope = m_Host.isChecked(255) ? 0 : (m_Host.isChecked(256) ? 1 : 2);
    const QString text = m_Host.findText();
    if (text.isEmpty())
        return;
    // Only a wildcard pattern can be malformed: without wildcards a "[" is a
    // plain character ("Song [Live].mp3" must stay findable).
    LikePattern pattern;
    if (wildcards) {
        // Built before the wait cursor and the redraw lock are set, so the early return on a
        // malformed pattern has nothing to undo.
        try {
            pattern = LikePattern(text, caseSensitive);
        } catch (const RuntimeError &e) {
            m_Host.MsgBoxW(
                TL(5003, u"Das Textmuster '%1' ist ungültig und kann nicht verwendet werden.%!Fehler: %2"_s,
                    text, QString::number(e.err().Number) + u" - "_s + e.err().Description),
                48);
            return;
        }
    }
    int hit = -1;
    int i = 0, start = 0, end = 0;
    ErrorTrap trap(u"Report_Search"_s, kModule,
        { debugRef(focus), debugRef(text), debugRef(hit), debugRef(i), debugRef(start), debugRef(end) });
    m_Host.setWaitCursor(true);
    m_Grid.setRedraw(false);
    trap.run([&] {
        trap.at(10);
        const int last = m_Grid.rowCount() - 1;
        const int step = backward ? -1 : 1;
        start = backward ? last : 0;
        end = backward ? 0 : last;
        // The search continues next to the current row, so repeating it moves from hit to hit.
        // With rows 0 to 9 and row 4 current, it covers 5 to 9 forward, or 3 to 0 backward.
        const int reference = startRow();
        if (reference >= 0) {
            if (!backward)
                start = reference < last ? reference + 1 : (wrap ? 0 : last);
            else
                start = reference - 1;
        }
        trap.at(20);
        const int nameColumn = List_Folder_GetColIndexByID(1);
        std::vector<TreeListModel::KeyId> keys;
        for (int c = 1; c < m_Grid.columnCount(); ++c) {
            const TreeListColumn &col = m_Grid.column(c);
            // Hidden columns are not searched. If the name column is hidden and the search is
            // limited to it, no key remains and nothing is found.
            if (!col.visible || (!allColumns && c != nameColumn))
                continue;
            // Columns can show a cell under another key than the one holding its plain text: the
            // tree column is read from "dupname", and a key starting with "RTF" is read without
            // that prefix.
            QString key = col.key;
            if (col.tree || key == u"__Tree"_s)
                key = u"dupname"_s;
            else if (key.startsWith(u"RTF"_s))
                key = key.mid(3);
            const TreeListModel::KeyId id = m_Grid.findKey(key);
            // 0xffff means the grid does not know the key, so that column is left out.
            if (id != 0xffff)
                keys.push_back(id);
        }
        trap.at(30);
        // Files of one group follow each other in the list, so remembering the last parent saves
        // asking for its visibility at each file.
        TreeListRowId lastParent = 0;
        bool lastParentShown = true;
        const auto matches = [&](const QString &value) {
            if (wildcards)
                return pattern.matches(value);
            return value.contains(text, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        };
        // The second pass runs only when wrapping. It covers the whole list again, including the
        // current row, so a sole match is found anew.
        for (int pass = 0; pass < 2 && hit < 0; ++pass) {
            for (i = start; backward ? i >= end : i <= end; i += step) {
                const TreeListRowId row = m_Grid.rowAt(i);
                const int level = m_Grid.level(row);
                if (level > 0) {
                    const TreeListRowId parent = m_Grid.parentRow(row);
                    if (parent != lastParent) {
                        lastParent = parent;
                        // Files are skipped when their group's row is not visible. A group that is
                        // merely collapsed still has its files searched.
                        lastParentShown = m_Grid.level(parent) == 0 || m_Grid.isVisible(parent);
                    }
                    if (!lastParentShown)
                        continue;
                }
                if (skipChecked && m_Grid.checkState(row) == 1)
                    continue;
                if ((scope == 1 && level == 2) || (scope == 2 && level == 1))
                    continue;
                for (const TreeListModel::KeyId key : keys) {
                    if (matches(m_Grid.cellText(row, key))) {
                        hit = i;
                        break;
                    }
                }
                if (hit >= 0)
                    break;
            }
            if (hit >= 0 || !wrap)
                break;
            if (!backward) {
                // A first pass that began at this end has already seen the whole list, so a second
                // one would find nothing more.
                if (start == 0)
                    break;
                start = 0;
            } else {
                if (start == last)
                    break;
                start = last;
            }
        }
        trap.at(40);
        if (hit < 0) {
            m_Host.setFindIcon(84);
        } else {
            // A hit inside a collapsed group would stay out of sight: its group opens.
            const TreeListRowId row = m_Grid.rowAt(hit);
            if (m_Grid.level(row) == 2) {
                const TreeListRowId group = m_Grid.parentRow(row);
                if (!m_Grid.isExpanded(group))
                    m_Grid.setExpanded(group, true);
            }
            highlightOnly(hit);
            m_Host.setFindIcon(85);
            Report_ShowFilePathAtStatusbar(hit);
        }
    });
    m_Grid.setRedraw(true);
    if (hit >= 0) {
        if (m_View) {
            const TreeListRowId row = m_Grid.rowAt(hit);
            // Scrolls only to a row that is visible in the grid; the preview below is shown for
            // the hit either way.
            if (m_Grid.isVisible(row))
                m_View->setTopIndex(hit);
        }
        Report_FilePreview_Show(false, false, -1, 1);
    }
    if (focus)
        m_Host.focusFindBox();
    m_Host.setWaitCursor(false);
}

} // namespace velmor
