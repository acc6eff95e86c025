/*
 * Keeps the check marks of the result grid, the group boxes and the running totals in step, and
 * makes selection steps reversible. Changes arrive as a toggle or a command, pass through
 * File_Select to selectRow, and there alter the row, its group's Sel cell and the shared counters
 * together; the group box is then derived again from Sel. A command that can be undone opens a
 * step before its first change and closes it after its last. Removing rows takes their share out
 * of the same counters and can discard the undo steps. Failures end in an ErrorTrap around each
 * operation.
 */
#include "result/marking/marking.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "records/searchstate.h"
#include "result/marking/markingbusy.h"
#include "result/marking/markinghost.h"
#include "result/view/resultview.h"
#include "result/view/resultwindowhost.h"
#include "search/compare/resultcounters.h"
#include "search/compare/resultrows.h"

#include <QElapsedTimer>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {
const QString kModule = u"frmDupSearch"_s;
const QString kEscHint = u"(Drücke ESC zum Abbrechen)"_s;
constexpr int kUndoCommand = 239;
// History entries are numbered from here by their position in m_Undo, so the first step is 6000
// and the third 6002. Adding, undoing and resetting must all compute the id the same way.
constexpr int kHistoryBase = 6000;
constexpr qint64 kProgressIntervalMs = 1500; // 1.7361E-05 days

} // namespace

namespace {
std::function<qint64()> &testClock()
{
    // A function-local static is built on first use, so setClock works however early it is called.
    static std::function<qint64()> clock;
    return clock;
}
} // namespace

void Marking::setClock(std::function<qint64()> clock)
{
    testClock() = std::move(clock);
}

qint64 Marking::clockMs()
{
    if (testClock())
        return testClock()();
    // Started by the first call that needs it, so the values are milliseconds since then and only
    // differences between them mean anything.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

Marking::Marking(TreeListModel &grid, ResultView &view, ResultWindowHost &host, MarkingHost &markingHost,
    ResultCounters &counters)
    : SelectionMode(view.windowState().SelectionMode)
    , m_Grid(grid)
    , m_View(view)
    , m_Host(host)
    , m_MarkingHost(markingHost)
    , m_Counters(counters)
{
    // Column keys are resolved to ids once here, so the row loops address cells without looking up
    // a name each time. SelectionMode, bound above, is a reference into the view's window state:
    // the view has to outlive this object.
    kSel = m_Grid.keyId(u"Sel");
    kAnz = m_Grid.keyId(u"anz");
    kSize = m_Grid.keyId(u"size");
    kPath = m_Grid.keyId(u"path");
    kName = m_Grid.keyId(u"dupname");
    kDateVal = m_Grid.keyId(u"dateVal");
    kDateEval = m_Grid.keyId(u"dateEval");
    kPicW = m_Grid.keyId(u"picW");
    kPicH = m_Grid.keyId(u"picH");
    kInfo = m_Grid.keyId(u"GetFileInfo");
    kSimilar = m_Grid.keyId(u"similar");
    kHardlinks = m_Grid.keyId(u"hardlinks");
    kArchiv = m_Grid.keyId(u"archiv");
    kTmpPath = m_Grid.keyId(u"tmppath");
    kHardlinkID = m_Grid.keyId(u"hardlinkID");
    kQnr = m_Grid.keyId(u"qnr");
}

Marking::~Marking() = default;

qint64 Marking::fileSize(TreeListRowId row) const
{
    return ResultRows::File_GetSize(m_Grid, row);
}

QString Marking::caption(int id, const QString &fallback) const
{
    // The host's own caption for the command wins; the fallback serves only when that is empty.
    const QString c = m_MarkingHost.commandCaption(id);
    return c.isEmpty() ? fallback : c;
}

void Marking::setWaitText(const QString &text)
{
    m_Host.setPaneText(1, text + TL(3840, kEscHint));
}

// Long loops call this once per row. At most every 1500 ms it shows the progress: with the last
// refresh at 10000, a call at 11500 shows nothing and one at 11501 does. For 1 of 3 rows the bar
// gets 33 and the label 33.3333333333333%; a total of 0 shows 0 instead of dividing by it.
bool Marking::poll(qint64 done, qint64 total)
{
    const qint64 now = clockMs();
    if (now > m_LastRefresh + kProgressIntervalMs) {
        if (m_ProgressInTotalLabel)
            // The share unrounded, in the system's number format.
            m_Host.setLblGesamt(
                QLocale().toString(total > 0 ? double(done) * 100.0 / double(total) : 0.0, 'g', 15) + u'%');
        else
            m_Host.setProgress(total > 0 ? int(done * 100 / total) : 0);
        m_Host.DoEvents();
        // The clock is read again because DoEvents may have taken a while; the next interval
        // counts from its end.
        m_LastRefresh = clockMs();
    } else if (m_Host.inputWaiting()) {
        // Between two refreshes events are handled only when input is waiting, so a key press need
        // not wait out the interval and the loop stays fast otherwise.
        m_Host.DoEvents();
    }
    // Tested after the events were handled, so a stop requested during this very call already
    // counts. The state goes back to SearchRunning before the caller is told to stop.
    if (m_Host.runControl().State.load(std::memory_order_relaxed) > 0) {
        m_Host.runControl().State.store(SearchRunning);
        return false;
    }
    return true;
}

// --- check state, group boxes, totals -------------------------------------------------

void Marking::File_Select(TreeListRowId row, bool bSelect)
{
    // The trap keeps a failing row from ending a caller's loop over many rows. The group box is
    // not touched here; callers refresh it once their rows are done.
    ErrorTrap trap(u"File_Select"_s, kModule, { debugRef(bSelect) });
    trap.run([&] { selectRow(row, bSelect); });
}

// File_Select without its trap: a failure reaches the caller, so a rule can
// put a group back.
void Marking::selectRow(TreeListRowId row, bool bSelect)
{
    // Only file rows (level 2) have a group whose Sel can be counted. This check and the size come
    // before the first change, so a bad row leaves the totals as they were.
    if (!m_Grid.isValid(row) || m_Grid.level(row) != 2)
        throw RuntimeError(91, u"Object variable not set"_s);
    const TreeListRowId group = m_Grid.parentRow(row);
    const qint64 size = fileSize(row);
    const int old = m_Grid.checkState(row);
    // The totals move by a difference and the old state is not compared, so callers must skip rows
    // already in the wanted state or they count twice. Checking a 500 byte file in a group with
    // Sel 2 gives Sel 3, one more selected file and 500 more selected bytes.
    m_Counters.DupCountSelected += bSelect ? 1 : -1;
    m_Grid.setCellInt(group, kSel, qint64(m_Grid.cellNumber(group, kSel)) + (bSelect ? 1 : -1));
    m_Counters.FilesizeSelected += bSelect ? size : -size;
    // Two records of one row in a step are harmless: undo walks the step
    // backwards, so the first (oldest) state wins.
    if (m_bUndoRecord && !m_Undo.empty() && old == (bSelect ? 0 : 1))
        m_Undo.back().records.push_back({ row, uint8_t(old) });
    m_Grid.setCheckState(row, bSelect ? 1 : 0);
    m_Grid.setBackColour(row, bSelect ? m_SelectedBackColor : WindowBackColor);
}

void Marking::Report_Set_Group_Checkbox_Image(TreeListRowId group)
{
    ErrorTrap trap(u"Report_Set_Group_Checkbox_Image"_s, kModule);
    trap.addDebug([this, group] { return m_Grid.cell(group, kName); });
    trap.run([&] {
        if (!m_Grid.isValid(group))
            throw RuntimeError(91, u"Object variable not set"_s);
        // The box follows from Sel against the number of child rows. With three files, Sel 0 gives
        // state 0 and picture 90, Sel 3 gives state 1 and picture 91, and Sel 1 or 2 gives the
        // mixed state 2 and picture 92. Sel must therefore be up to date before this is called.
        const qint64 sel = qint64(m_Grid.cellNumber(group, kSel));
        int state = 0;
        if (sel != 0)
            state = sel == m_Grid.childCount(group) ? 1 : 2;
        m_Grid.setCheckState(group, state);
        m_Grid.setPicture(group, 90 + state);
    });
}

// Toggles a file row, or brings all files of a group row to one state. It opens no undo step of
// its own, so a change made here is recorded only while a caller has one open.
void Marking::Report_ChangeCheckboxStatus(TreeListRowId row, bool bSelectNode)
{
    ErrorTrap trap(u"Report_ChangeCheckboxStatus"_s, kModule);
    const bool redraw = m_Grid.redraw();
    m_Grid.setRedraw(false);
    trap.run([&] {
        const int level = m_Grid.level(row);
        if (level == 1) {
            // Anything but fully checked turns into checked, so a mixed group (state 2) is
            // completed first and cleared only by the next toggle.
            const int newState = m_Grid.checkState(row) == 1 ? 0 : 1;
            m_Grid.setPicture(row, newState ? 91 : 90);
            m_Grid.setCheckState(row, newState);
            const int n = m_Grid.childCount(row);
            for (int k = 0; k < n; ++k) {
                const TreeListRowId file = m_Grid.child(row, k);
                // Files already in the new state are skipped: selectRow would count them a second
                // time, and they keep their colour.
                if (m_Grid.checkState(file) == newState)
                    continue;
                File_Select(file, newState == 1);
                // File_Select has just set the colour for rows selected by a rule; this replaces
                // it with the one for a choice made by hand, so the order matters.
                if (newState == 1)
                    m_Grid.setBackColour(file, m_UserSelectedBackColor);
            }
            // The group's picture from its rows, so a failed row cannot leave a wrong box.
            Report_Set_Group_Checkbox_Image(row);
            if (m_View.m_FilePreview_Visible)
                m_View.Report_FilePreview_Show(false, false, true, 1);
        } else if (level == 2) {
            if (m_Grid.checkState(row) == 1) {
                File_Select(row, false);
            } else {
                File_Select(row, true);
                m_Grid.setBackColour(row, m_UserSelectedBackColor);
            }
            Report_Set_Group_Checkbox_Image(m_Grid.parentRow(row));
        }
        if (bSelectNode && !m_Grid.isPictureHidden(m_Grid.picture(row)))
            m_Grid.setHighlighted(m_Grid.listIndex(row), true);
    });
    // Outside the trap, so redrawing returns to its former setting after a failure too.
    m_Grid.setRedraw(redraw);
    m_View.ShowDupCount();
}

void Marking::Report_SelectDeselectFile()
{
    // The current row counts first, then the first highlighted one. A row id of 0 means there is
    // none, and a group row is ignored.
    int index = m_Grid.currentIndex();
    if (index < 0 && m_Grid.highlightedCount() > 0)
        index = m_Grid.highlightedAt(0);
    const TreeListRowId row = index >= 0 ? m_Grid.rowAt(index) : 0;
    if (row && m_Grid.level(row) == 2)
        Report_ChangeCheckboxStatus(row, true);
}

void Marking::Group_ChangeCheckoxStatus()
{
    if (m_Grid.currentIndex() < 0)
        return;
    // With several rows highlighted the first of them decides, not the current row.
    const int index = m_Grid.highlightedCount() > 1 ? m_Grid.highlightedAt(0) : m_Grid.currentIndex();
    const TreeListRowId row = m_Grid.rowAt(index);
    if (row && m_Grid.level(row) == 1)
        Report_ChangeCheckboxStatus(row, true);
}

void Marking::Select_MarkedFiles(bool bSelect)
{
    ErrorTrap trap(u"Select_MarkedFiles"_s, kModule, { debugRef(bSelect) });
    const bool redraw = m_Grid.redraw();
    m_Grid.setRedraw(false);
    // The step is opened before the trap and closed after it, so a failure midway still leaves a
    // closed step holding the rows changed so far.
    UNDO_record_Init(bSelect ? caption(321, TL(4099, u"Markierte Dateien auswählen"_s))
                             : caption(324, TL(3151, u"Markierte Dateien abwählen"_s)));
    trap.run([&] {
        // Rows first: the highlight list is read once, before anything changes.
        const int count = m_Grid.highlightedCount();
        std::vector<TreeListRowId> rows;
        rows.reserve(size_t(count));
        for (int k = 0; k < count; ++k)
            rows.push_back(m_Grid.rowAt(m_Grid.highlightedAt(k)));
        for (const TreeListRowId row : rows) {
            // Group rows in the highlight are passed over, as are files already in the wanted
            // state, which keeps the totals right and the undo step free of empty changes.
            if (m_Grid.level(row) != 2 || m_Grid.checkState(row) == (bSelect ? 1 : 0))
                continue;
            File_Select(row, bSelect);
            Report_Set_Group_Checkbox_Image(m_Grid.parentRow(row));
        }
    });
    m_Grid.setRedraw(redraw);
    UNDO_record_end();
    m_View.ShowDupCount();
}

void Marking::tvwPL_AfterEditing(int listIndex, int, int &newValue)
{
    if (m_Grid.rowCount() < 2)
        return;
    const TreeListRowId row = m_Grid.rowAt(listIndex);
    if (!row)
        return;
    // The toggle starts from the state in the model, not from newValue. For a group row the
    // outcome is handed back through newValue, where a mixed box reads as 0; for a file row
    // newValue stays as it came.
    Report_ChangeCheckboxStatus(row, true);
    if (m_Grid.level(row) == 1)
        newValue = m_Grid.checkState(row) == 1 ? 1 : 0;
}

// --- selection undo ---------------------------------------------------------------------

QString Marking::undoDescription(int step) const
{
    return step >= 0 && step < int(m_Undo.size()) ? m_Undo[size_t(step)].description : QString();
}

QString Marking::historyCaption(int step) const
{
    // The step has to exist, as there is no range check here. Line breaks become spaces so the
    // entry fits one line: step 0 with "A\r\nB" reads "1. A B".
    QString d = m_Undo[size_t(step)].description;
    d.replace(u"\r\n"_s, u" "_s);
    return QString::number(step + 1) + u". "_s + d;
}

void Marking::refreshUndoCommand()
{
    if (m_Undo.empty())
        m_MarkingHost.setUndoCommand(false, QString());
    else
        m_MarkingHost.setUndoCommand(
            true, TL(5338, u"Rückgängig:"_s) + u"\r\n"_s + m_Undo.back().description);
}

// Opens a step that selectRow fills while recording is on. Each call needs a matching
// UNDO_record_end, which drops the step if it stayed empty and otherwise announces it.
void Marking::UNDO_record_Init(const QString &sDescription)
{
    m_Undo.push_back({ sDescription, {} });
    m_bUndoRecord = true;
}

void Marking::UNDO_record_end()
{
    m_bUndoRecord = false;
    if (m_Undo.empty())
        return;
    // Nothing was changed, so the step goes without ever having reached the history. If older
    // steps remain, the undo command needs no update: it still describes the one now on top again.
    if (m_Undo.back().records.empty()) {
        m_Undo.pop_back();
        if (m_Undo.empty())
            m_MarkingHost.setUndoCommand(false, QString());
        return;
    }
    m_Undo.back().records.shrink_to_fit();
    const int index = int(m_Undo.size()) - 1;
    refreshUndoCommand();
    m_MarkingHost.addUndoHistory(kHistoryBase + index, historyCaption(index), m_Undo.size() > 1);
}

void Marking::UNDO()
{
    if (m_Undo.empty() || m_Undo.back().records.empty())
        return;
    const int index = int(m_Undo.size()) - 1;
    // A reference into m_Undo, valid only until the pop_back below. The loop also relies on
    // recording being off, since File_Select would otherwise append to the records it is walking.
    UndoStep &step = m_Undo.back();
    const qint64 n = qint64(step.records.size());
    qint64 i = 0;
    ErrorTrap trap(u"UNDO"_s, kModule, { debugRef(i), [n] { return QVariant(n); } });
    bool ok = true;
    {
        Busy busy(*this);
        m_Host.setPaneText(1,
            TL(5346, u"Bitte warten, die Aktion '%1' wird rückgängig gemacht..."_s, step.description)
                + TL(3840, kEscHint));
        m_LastRefresh = clockMs();
        TreeListRowId group = 0;
        ok = trap.run([&] {
            // Newest record first: a row recorded twice ends in its oldest state.
            for (i = 0; i < n; ++i) {
                const UndoRecord &r = step.records[size_t(n - 1 - i)];
                // Rows removed since, or already back in their old state because the user toggled
                // them, are skipped; switching those again would shift the totals.
                if (m_Grid.isValid(r.row) && m_Grid.checkState(r.row) != r.old) {
                    File_Select(r.row, r.old != 0);
                    const TreeListRowId parent = m_Grid.parentRow(r.row);
                    // The box is refreshed when the walk moves on to another group, so a run of
                    // rows from one group costs one refresh. The last group has no successor and
                    // is handled after the loop.
                    if (parent != group) {
                        if (group)
                            Report_Set_Group_Checkbox_Image(group);
                        group = parent;
                    }
                }
                if (!poll(i + 1, n))
                    break;
            }
        });
        // Outside the trap, so the group being worked on gets a box matching its Sel even when the
        // loop stopped early or failed.
        if (group && m_Grid.isValid(group))
            Report_Set_Group_Checkbox_Image(group);
        // A failure keeps the step and its history entry, so it can be undone again; the rows
        // already put back are then skipped.
        if (ok) {
            m_Undo.pop_back();
            m_MarkingHost.removeUndoHistory(kHistoryBase + index);
            if (m_Undo.empty())
                UNDO_reset();
            else
                refreshUndoCommand();
            m_View.ShowDupCount();
        }
    }
}

void Marking::UNDO_reset()
{
    m_MarkingHost.setUndoCommand(false, QString());
    m_bUndoRecord = false;
    // The history ids follow from the number of steps, so the entries must go before the list is
    // cleared.
    for (int k = 0; k < int(m_Undo.size()); ++k)
        m_MarkingHost.removeUndoHistory(kHistoryBase + k);
    m_Undo.clear();
    m_Undo.shrink_to_fit();
}

// --- removing rows ------------------------------------------------------------------------

void Marking::File_RemoveFromReport(TreeListRowId row, bool RefreshFilepreview, bool DoUndoReset)
{
    ErrorTrap trap(u"File_RemoveFromReport"_s, kModule);
    trap.run([&] {
        if (!m_Grid.isValid(row))
            throw RuntimeError(91, u"Object variable not set"_s);
        // Group and size are read while the row still exists; after removeRow there is nothing
        // left to subtract. Removing a checked 500 byte file from a group with anz 3 and Sel 2
        // leaves anz 2, Sel 1 and a size 500 smaller. This method neither removes a group that
        // became empty nor refreshes its box.
        const TreeListRowId group = m_Grid.parentRow(row);
        const qint64 size = fileSize(row);
        m_Counters.DupCount -= 1;
        m_Counters.FilesizeAll -= size;
        if (m_Grid.checkState(row) == 1) {
            m_Counters.DupCountSelected -= 1;
            m_Grid.setCellInt(group, kSel, qint64(m_Grid.cellNumber(group, kSel)) - 1);
            m_Counters.FilesizeSelected -= size;
        }
        m_Grid.setCellNumber(group, kSize, m_Grid.cellNumber(group, kSize) - double(size));
        m_Grid.setCellInt(group, kAnz, qint64(m_Grid.cellNumber(group, kAnz)) - 1);
        // With a size format set, the group shows a formatted text apart from its cell value, so
        // that text has to be rebuilt from the new sum.
        if (m_View.m_FormatSizeType != 0) {
            m_Grid.setDisplayText(group, m_View.sizeColumn(),
                ResultView::FormatFileSizeA(
                    m_View.m_FormatSizeType, m_Grid.cellNumber(group, kSize), u"###,##0.00"_s));
        }
        m_Grid.removeRow(row);
        // A caller that removes many rows can pass false and reset the undo steps once at the end.
        if (DoUndoReset)
            UNDO_reset();
        if (RefreshFilepreview && m_View.m_FilePreview_Visible)
            m_View.Report_FilePreview_Show(false, false, true, 1);
    });
}

void Marking::Report_RemoveGroup(TreeListRowId group)
{
    ErrorTrap trap(u"Report_RemoveGroup"_s, kModule);
    trap.run([&] {
        // Without a group the current row, or else the first highlighted one, is taken, and only
        // if it is a group row. Otherwise the lambda returns with totals, rows and undo steps
        // unchanged.
        if (!group) {
            int index = m_Grid.currentIndex();
            if (index < 0 && m_Grid.highlightedCount() > 0)
                index = m_Grid.highlightedAt(0);
            group = index >= 0 ? m_Grid.rowAt(index) : 0;
            if (!group || m_Grid.level(group) != 1)
                return;
        }
        if (!m_Grid.isValid(group))
            throw RuntimeError(91, u"Object variable not set"_s);
        const int c = m_Grid.childCount(group);
        if (c > 0) {
            m_Counters.DupCount -= c;
            // The files' own sizes, so the totals stay what the rows add up to.
            for (int k = 0; k < c; ++k) {
                const TreeListRowId file = m_Grid.child(group, k);
                const qint64 size = fileSize(file);
                m_Counters.FilesizeAll -= size;
                if (m_Grid.checkState(file) == 1) {
                    m_Counters.DupCountSelected -= 1;
                    m_Counters.FilesizeSelected -= size;
                }
            }
        }
        // Removed only after the loop has read each file's size and check state, since the files
        // go with their group.
        m_Grid.removeRow(group);
        UNDO_reset();
    });
}

} // namespace velmor
