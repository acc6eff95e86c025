// Grid font, column visibility, column drag and drop, width fit, sorting.
#include "result/view/resultview.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/twips.h"
#include "result/view/resultpreview.h"
#include "result/view/resultwindowhost.h"
#include "ui/runtime/treelist/treelistview.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// Sets how the result grid looks and is ordered: fonts, shown columns, widths, column order and
// sort. Widths take two stages: columns are measured from their title and rows and the results
// kept in m_FittedTwips, then spare or lacking room is spread from that snapshot, so repeated
// spreading does not build on itself. A font step, a newly shown column and a sort lead back into
// that fit. During a column drag, m_MouseColumn and m_DragColumn steer the colours and the drop,
// after which the position table is rebuilt.
const QString kModule = u"frmDupSearch"_s;
// 1440 twips to the inch at 96 pixels to the inch gives 15.
constexpr int kTwipsPerPixel = 15;

} // namespace

// --- font --------------------------------------------------------------------------

void ResultView::Report_Select_Font_Type()
{
    ErrorTrap trap(u"Report_Select_Font_Type"_s, kModule);
    TreeListFont font = m_Grid.font();
    m_Host.setWaitCursor(true);
    m_Grid.setRedraw(false);
    trap.run([&] {
        if (m_Host.VBChooseFont(font))
            m_Grid.setFont(font);
    });
    // Stands outside the trapped body, so a refused font choice also turns redraw and the cursor
    // back.
    m_Grid.setRedraw(true);
    if (m_View)
        m_View->refreshLayout();
    m_Host.setWaitCursor(false);
}

void ResultView::Report_ChangeFontSize(bool larger)
{
    if (m_Grid.rowCount() == 0)
        return;
    ErrorTrap trap(u"Report_ChangeFontSize"_s, kModule, { debugRef(larger) });
    m_Host.setWaitCursor(true);
    m_Grid.setRedraw(false);
    trap.run([&] {
        TreeListFont font = m_Grid.font();
        const double before = font.size;
        // The limits test the size before the step: 17 grows to 18 and stays there, while 7 still
        // shrinks to 6 and 6 stays.
        if (larger && font.size < 18)
            font.size += 1;
        else if (!larger && font.size >= 7)
            font.size -= 1;
        const bool changed = font.size != before;
        if (changed) {
            m_Grid.setFont(font);
            TreeListFont title = m_Grid.lineStyle(0)->font.value_or(TreeListFont {});
            title.size = font.size;
            m_Grid.lineStyle(0)->font = title;
            TreeListFont root = m_Grid.levelSettings(0).style.font.value_or(TreeListFont {});
            root.size = font.size;
            m_Grid.levelRef(0).style.font = root;
            if (m_View)
                m_View->refreshLayout();
            if (m_Preview && m_Preview->isLoaded()) {
                m_Preview->setThumbnailFontSize(font.size);
                m_Preview->Resize_Thumbview();
            }
        }
        if (m_Preview && m_Preview->isLoaded())
            m_Preview->setThumbnailFontSize(m_Grid.font().size);
        if (changed) {
            // Report_Resize_Columns restores the redraw state it finds, so redraw is on before the
            // call. The false argument refits even where command 114 is unchecked.
            m_Grid.setRedraw(true);
            Report_Resize_Columns(false, -1);
        }
    });
    // Also serves the path where the size was at its limit and redraw is still off.
    m_Grid.setRedraw(true);
    m_Host.setWaitCursor(false);
}

// --- visibility ----------------------------------------------------------------------

void ResultView::Report_Change_Column_Visible(int commandId)
{
    ErrorTrap trap(u"Report_Change_Column_Visible"_s, kModule, { debugRef(commandId) });
    trap.run([&] {
        // The new state is the inverse of the check mark, which is flipped before the column
        // lookup; a command without a column therefore still toggles its mark.
        const bool on = !m_Host.isChecked(commandId);
        m_Host.setChecked(commandId, on);
        const int id = ReportColumnByCommand(commandId);
        if (id == 0)
            return;
        // Columns can be dragged, so the fixed id has to be turned into the present position
        // first.
        const int index = List_Folder_GetColIndexByID(id);
        m_Grid.columnRef(index).visible = on;
        if (m_View)
            m_View->refreshLayout();
        // The fit skips hidden columns, so a column may come back with an outdated width. It alone
        // is measured again; hiding one starts no fit.
        if (on && m_Host.isChecked(114))
            Report_Resize_Columns(false, index);
    });
}

// --- width fit -------------------------------------------------------------------------

void ResultView::Report_Resize_Columns(bool onlyIfAutomatic, int target)
{
    if (m_Host.isBusy() || !m_View)
        return;
    if (onlyIfAutomatic && !m_Host.isChecked(114))
        return;
    ErrorTrap trap(u"Report_Resize_Columns"_s, kModule, { debugRef(onlyIfAutomatic), debugRef(target) });
    // Callers may already have redraw off. It is switched back on at the end only if it was on
    // here.
    const bool redraw = m_Grid.redraw();
    if (redraw)
        m_Grid.setRedraw(false);
    // While the snapshot is empty its size differs from the column count, and shareFittedWidths
    // leaves the widths alone.
    if (target == -1)
        m_FittedTwips.clear();
    trap.run([&] {
        // Command 137 checked leaves the titles out of the fit. Unchecked, FitHeader makes the
        // grid's own fit count them, as Resize_Columns_GetMaxWidth does by the same check.
        const int ignoreTitle = m_Host.isChecked(137) ? 0 : int(TreeListView::FitHeader);
        for (int i = 1; i < m_Grid.columnCount(); ++i) {
            if (!m_Grid.column(i).visible || (target != -1 && target != i))
                continue;
            QString key = m_Grid.column(i).key;
            // Picks the cell key whose text is measured, by id and not by position. The dates use
            // their text keys here, whereas sorting uses dateVal and dateEval.
            switch (colID(i)) {
            case 1:
                key = u"dupname"_s;
                break;
            case 2:
                key = u"path"_s;
                break;
            case 3:
                key = u"pathA"_s;
                break;
            case 6:
                key = u"date"_s;
                break;
            case 7:
                key = u"dateE"_s;
                break;
            case 8:
                key = u"owner"_s;
                break;
            default:
                break;
            }
            if (!m_bUnicodeSupport) {
                // The grid's own fit sees the rows in view only, not the files of the
                // collapsed groups there.
                m_View->fitColumn(i, m_AutoColResizeScope | ignoreTitle);
                const int own = m_View->columnWidthTwips(i);
                // The wider of the two results wins, so measuring can widen the grid's own fit but
                // not narrow it.
                m_View->setColumnWidthTwips(i, std::max(own, Resize_Columns_GetMaxWidth(i, key)));
                continue;
            }
            m_View->setColumnWidthTwips(i, Resize_Columns_GetMaxWidth(i, key));
        }
    });
    const int count = m_Grid.columnCount();
    if (target == -1) {
        // Taken before the sharing below changes the widths; hidden columns are stored too, so
        // that positions match the grid's.
        m_FittedTwips.resize(size_t(std::max(0, count)));
        for (int i = 0; i < count; ++i)
            m_FittedTwips[size_t(i)] = m_Grid.column(i).widthTwips;
        m_FittedRoom = m_View->viewport()->width();
    } else if (target > 0 && target < count && size_t(count) == m_FittedTwips.size()) {
        // A single refit updates its slot only when the snapshot matches the present column count.
        // Otherwise there is nothing valid to update and the sharing below returns early.
        m_FittedTwips[size_t(target)] = m_Grid.column(target).widthTwips;
    }
    shareFittedWidths();
    if (redraw)
        m_Grid.setRedraw(true);
}

void ResultView::shareFittedWidths()
{
    const int count = m_Grid.columnCount();
    // The snapshot is indexed by column position, so a different column count makes it unusable.
    if (!m_View || count <= 1 || m_FittedTwips.size() != size_t(count) || m_Host.isBusy())
        return;
    const int room = m_View->viewport()->width();
    if (room <= 0)
        return;
    // Hidden columns stay at 0 and so count for nothing in the total and the shares.
    std::vector<int> px(size_t(count), 0);
    int total = 0;
    for (int i = 0; i < count; ++i) {
        if (!m_Grid.column(i).visible)
            continue;
        px[size_t(i)] = TwipsToPixels(m_FittedTwips[size_t(i)]);
        total += px[size_t(i)];
    }
    // A path wider than the room gives way, down to about its title's width, so that
    // the duplicates and sizes after it stay in sight.
    for (int i = 1; i < count && total > room; ++i) {
        const int id = colID(i);
        if (!m_Grid.column(i).visible || (id != 2 && id != 3))
            continue;
        // With 800 pixels of room, a total of 1000 and a path of 500, the floor is 60 and the path
        // gives min(200, 440) = 200, ending at 300. A path already below 60 is its own floor and
        // gives nothing. The second path is touched only if the first could not give enough.
        const int floor = std::min(px[size_t(i)], 60);
        const int give = std::min(total - room, px[size_t(i)] - floor);
        px[size_t(i)] -= give;
        total -= give;
    }
    // The width the grid gained since the fit, or since it was narrowest after it (the
    // preview pane opens after the search), is shared by the columns in proportion to
    // their widths (a maximised window); going back to the old size gives it back.
    m_FittedRoom = std::min(m_FittedRoom, room);
    // Fitted at 1000 pixels with a total of 700, a grid grown to 1300 has 1300 - 1000 = 300 to
    // share. The 300 pixels left empty at the fit stay empty. If the columns still exceed the
    // room, the result is negative and nothing is shared.
    const int spare = room - std::max(total, m_FittedRoom);
    if (spare > 0 && total > 0) {
        int given = 0, last = -1;
        for (int i = 1; i < count; ++i) {
            if (!m_Grid.column(i).visible)
                continue;
            // Multiplied in 64 bits, then cut to whole pixels: a spare of 300 and a total of 700
            // give a column of 350 pixels another 150.
            const int share = int(qint64(spare) * px[size_t(i)] / total);
            px[size_t(i)] += share;
            given += share;
            last = i;
        }
        // The last visible column takes what the division cut off, and also the part of column 0,
        // which counts in the total but gets no share. Three columns of 50 pixels sharing 100 get
        // 33 each, and the last gets the one left over.
        if (last > 0)
            px[size_t(last)] += spare - given;
    }
    for (int i = 1; i < count; ++i) {
        // Columns already at their pixel width are left untouched.
        if (m_Grid.column(i).visible && m_View->columnWidth(i) != px[size_t(i)])
            m_View->setColumnWidthTwips(i, int(PixelsToTwips(px[size_t(i)])));
    }
}

int ResultView::Resize_Columns_GetMaxWidth(int p, const QString &key)
{
    if (!m_View)
        return 0;
    ErrorTrap trap(u"Resize_Columns_GetMaxWidth"_s, kModule, { debugRef(p), debugRef(key) });
    const int result = trap.run(
        [&]() -> int {
            // Measured in the grid's own font on the grid, as it paints (at a high scale
            // the advances differ from the screen-less metrics), and bold rows in bold:
            // the totals of the root row are the widest numbers of their column.
            const QFont plain = m_View->font();
            QFont bold = plain;
            bold.setBold(true);
            // Whole pixels rounded up: a text that passes its rect by a fraction is cut.
            const QFontMetricsF fm(plain, m_View), fmBold(bold, m_View);
            const auto width = [&](const QString &text, bool inBold = false) {
                return std::ceil((inBold ? fmBold : fm).horizontalAdvance(text)) * kTwipsPerPixel;
            };
            // Room for a row symbol, 18 pixels or 270 twips; all widths in this method are in
            // twips.
            const double pic = 18.0 * kTwipsPerPixel;
            const bool symbols = m_Host.isChecked(144);
            const TreeListColumn &col = m_Grid.column(p);
            trap.at(10);
            double c = 0;
            if (!m_Host.isChecked(137)) {
                const QString title = m_bUnicodeSupport ? col.titleStyle.tag.toString() : col.caption;
                const double w = width(title);
                // Placement 11 is what tvwPL_GridColumnTitleClick gives the sorted column, whose
                // title picture needs 16 pixels more.
                if (col.titleStyle.picturePlacement == 11)
                    c = w + 16 * kTwipsPerPixel;
                else if (p == 1)
                    c = w + 2 * kTwipsPerPixel;
                else
                    c = w;
            }
            // Starts at the title width, so the result is the wider of the title and the widest
            // measured row.
            double e = c;
            trap.at(20);
            m_View->setRowRange(1);
            const int top = m_View->topIndex();
            const int bottom = m_View->lastRowInView();
            // Display texts wherever the size and audio columns stand: their
            // values are numbers the grid formats or replaces.
            const int id = colID(p);
            const bool shownText = id == 5 || id >= 15;
            // The value 0xffff means the key was not found; the cells then measure as empty text.
            const TreeListModel::KeyId k = m_Grid.findKey(key);
            const auto measure = [&](TreeListRowId row) {
                const QString text = shownText ? m_Grid.displayText(row, p)
                                               : (k == 0xffff ? QString() : m_Grid.cellText(row, k));
                double l = width(text, m_Grid.isBold(row));
                if (id == 1) {
                    // Texts in column 1 start further right the deeper the row. With an indent of
                    // 240 twips, a level 1 row gains 840 and a deeper one 1080.
                    l = std::round(l + (m_Grid.level(row) == 1 ? 3.5 : 4.5) * m_Grid.indentTwips);
                    if (symbols)
                        l += std::round(pic);
                }
                e = std::max(e, l);
            };
            if (top >= 0 && bottom >= 0) {
                const int first = std::max(0, m_Grid.visibleIndex(m_Grid.rowAt(top)));
                const int last = m_Grid.visibleIndex(m_Grid.rowAt(bottom));
                // The files of collapsed groups in view count too, a page of them: a fresh
                // result shows its groups collapsed, and a path column fitted to the group
                // rows alone was no wider than its title.
                int hidden = std::max(64, last - first + 1);
                for (int line = first; line <= last; ++line) {
                    const TreeListRowId row = m_Grid.visibleRowAt(line);
                    measure(row);
                    // The allowance is shared by the collapsed groups together, not given to each.
                    // With 20 lines in view it is 64 files: a first group of 50 leaves 14 for the
                    // next, and later groups count with their own row alone.
                    if (hidden > 0 && m_Grid.level(row) == 1 && !m_Grid.isExpanded(row)) {
                        // This c is a child index that hides the title width c, which the test
                        // after the loop still reads.
                        for (int c = 0, n = m_Grid.childCount(row); c < n && hidden > 0; ++c, --hidden)
                            measure(m_Grid.child(row, c));
                    }
                }
            }
            m_View->setRowRange(0);
            trap.at(30);
            if (id == 1) {
                // Equal widths mean no row was wider than the title. Measured rows already contain
                // their indent, the title does not, so it is added here.
                if (c == e)
                    e = std::round(e + m_Grid.indentTwips);
                if (symbols)
                    e += std::round(pic);
            }
            // The left margin counts twice: margins of 45 left and 30 right around a text of 1500
            // give 1620.
            return int(std::lround(col.style.marginRight + 2.0 * col.style.marginLeft + e));
        },
        0);
    // Repeated outside the trapped body, for a run that ended before reaching its own reset.
    m_View->setRowRange(0);
    return result;
}

// --- column drag and drop --------------------------------------------------------------

void ResultView::Set_DragAndDrop_Column()
{
    const qint32 normal = m_TitleBackColour;
    for (int c = 0; c < m_Grid.columnCount(); ++c) {
        TreeListColumn &col = m_Grid.columnRef(c);
        if (!col.visible)
            continue;
        // The dragged column itself and column 1 are not highlighted, in keeping with the drops
        // that tvwPL_DragDrop refuses.
        const bool target = c == m_MouseColumn && c != m_DragColumn && c != 1;
        col.titleStyle.backColour = target ? WindowColour : normal;
    }
    if (m_View)
        m_View->refreshLayout();
}

void ResultView::Set_DragAndDrop_Column_Reset()
{
    // Goes over hidden columns as well, and clears the colour where Set_DragAndDrop_Column had
    // written the normal one explicitly.
    for (int c = 0; c < m_Grid.columnCount(); ++c)
        m_Grid.columnRef(c).titleStyle.backColour = NoColour;
    if (m_View)
        m_View->refreshLayout();
}

void ResultView::tvwPL_DragOver()
{
    ErrorTrap trap(u"tvwPL_DragOver"_s, kModule);
    trap.run([&] {
        // Recolouring refreshes the whole layout, so it is done when the hovered column changes
        // and not on every move.
        if (m_MouseColumn != m_DragHover) {
            Set_DragAndDrop_Column();
            m_DragHover = m_MouseColumn;
        }
        const bool refused = m_MouseColumn == m_DragColumn || m_MouseColumn < 2;
        // State 0 stands for the refusing picture and 1 for the accepting one; the icon is fetched
        // only when the state switches.
        if (refused && m_DragPictureState != 0) {
            if (m_View)
                m_View->setDragPicture(m_Host.icon(55, 32));
            m_DragPictureState = 0;
        } else if (!refused && m_DragPictureState != 1) {
            if (m_View)
                m_View->setDragPicture(m_Host.icon(54, 32));
            m_DragPictureState = 1;
        }
    });
}

void ResultView::tvwPL_DragDrop()
{
    ErrorTrap trap(u"tvwPL_DragDrop"_s, kModule);
    trap.run([&] {
        // The drag's picture and colours are cleared before the target is tested, so a refused
        // drop leaves no trace either.
        m_DragActive = false;
        if (m_View)
            m_View->setDragPicture(QPixmap());
        Set_DragAndDrop_Column_Reset();
        // Positions below 2 keep their place, and the pointer may also lie past the last column.
        if (m_MouseColumn == m_DragColumn || m_MouseColumn < 2 || m_MouseColumn >= m_Grid.columnCount())
            return;
        m_Grid.moveColumn(m_DragColumn, m_MouseColumn);
        // The move shifts the columns between the two positions as well, so the whole table is
        // rebuilt.
        List_Folder_SetNewColPosForAllColumns();
        if (m_View)
            m_View->refreshLayout();
    });
}

void ResultView::List_Folder_SetNewColPosForAllColumns()
{
    for (int i = 1; i < m_Grid.columnCount(); ++i) {
        const int id = colID(i);
        // Slots are id - 1: a column with id 5 now at position 3 sets m_ColIndex[4] to 3. Ids
        // outside 1 to kFixedColumns have no slot.
        if (id >= 1 && id <= kFixedColumns)
            m_ColIndex[size_t(id - 1)] = i;
    }
}

// --- sorting ---------------------------------------------------------------------------------

void ResultView::tvwPL_GridColumnTitleClick(int c, int button)
{
    if (button != 1 && button != 2)
        return;
    // Tested before the row count, so the flag is used up even in a nearly empty grid and cannot
    // swallow a later click.
    if (m_DragDropped) {
        // The release that ended a column drag is no sort request.
        m_DragDropped = false;
        return;
    }
    if (m_Grid.rowCount() < 2)
        return;
    // A release that ended a title resize is not a sort either; the flag covers one click.
    if (m_TitleResized) {
        m_TitleResized = false;
        return;
    }
    ErrorTrap trap(u"tvwPL_GridColumnTitleClick"_s, kModule, { debugRef(c), debugRef(button) });
    m_Host.setWaitCursor(true);
    m_Grid.setRedraw(false);
    trap.run([&] {
        trap.at(10);
        QString key;
        int kind = TreeListLevel::SortDefault;
        bool files = false;
        const int number = TreeListLevel::SortNumber;
        const int text = TreeListLevel::SortText;
        switch (colID(c)) {
        case 1:
            // Column 1 shows the group caption, so its order follows the number behind it: sizeG
            // or dateG. For other groupings the key stays unset and the sort is by text.
            if (m_GruppenID == 3)
                key = u"sizeG"_s, kind = number;
            else if (m_GruppenID == 4 || m_GruppenID == 5)
                key = u"dateG"_s, kind = number;
            else
                kind = text;
            break;
        case 2:
            key = u"path"_s, files = true;
            break;
        case 3:
            key = u"pathA"_s, files = true;
            break;
        case 4:
            key = u"anz"_s, kind = number;
            break;
        case 5:
            key = u"size"_s, kind = number;
            break;
        case 6:
            // The search flag decides the level: with it on, the groups are ordered by this date,
            // otherwise the files within them. The creation date and the attributes work alike.
            key = u"dateVal"_s, kind = number, files = !m_Suche_DateMod;
            break;
        case 7:
            key = u"dateEval"_s, kind = number, files = !m_Suche_DateCreate;
            break;
        case 8:
            key = u"owner"_s, files = true;
            break;
        case 9:
            key = m_Suche_FileAttr ? u"attr"_s : u"attr2"_s, kind = text, files = !m_Suche_FileAttr;
            break;
        case 10:
            key = u"hardlinks"_s, kind = number, files = true;
            break;
        case 11:
            key = u"similar"_s, kind = number, files = true;
            break;
        case 12:
            key = u"picW"_s, kind = number, files = true;
            break;
        case 13:
            key = u"picH"_s, kind = number, files = true;
            break;
        case 14:
            key = u"hardlinkID"_s, kind = text, files = true;
            break;
        case 15:
            key = u"AudioDurationVal"_s, kind = number, files = true;
            break;
        case 16:
            key = u"AudioBitRate"_s, kind = number, files = true;
            break;
        case 17:
            key = u"AudioSamplingRate"_s, kind = number, files = true;
            break;
        default:
            break;
        }
        trap.at(20);
        int direction = 0;
        // Level 1 orders the groups, level 2 the files inside each group.
        int level = files ? 2 : 1;
        if (button == 1) {
            const int current = m_Grid.levelSettings(level).sortKeys.value(0).order;
            // Column id 5 starts with order 1 when the previous sort was on another column.
            // Elsewhere the level's last order is flipped, even if another column set it: 1
            // becomes 0, anything else 1. With no sort key yet, value(0) yields a default one.
            if (c != m_LastSortColumn && colID(c) == 5)
                direction = 1;
            else
                direction = current == 1 ? 0 : 1;
        } else {
            // Button 2 sorts the files whatever the column's usual level, and as text even for
            // numeric columns. The key of column 1 belongs to the groups, so it is dropped.
            level = 2;
            if (colID(c) == 1)
                key.clear();
            kind = text;
            direction = m_Grid.levelSettings(2).sortKeys.value(0).order == 1 ? 0 : 1;
        }
        TreeListLevel &settings = m_Grid.levelRef(level);
        // The key, order and kind must be in place before SortNow is set on the level.
        settings.sortMode = TreeListLevel::SortDefining;
        settings.sortKeys = { TreeListLevel::SortKey { key, direction, kind } };
        m_Grid.setSortMode(level, TreeListLevel::SortNow);
        m_Grid.setSortMode(level, TreeListLevel::SortDone);
        trap.at(30);
        // Both pictures are handed over before a title refers to them by number.
        if (m_View) {
            m_View->setPicture(95, m_Host.icon(95, 16));
            m_View->setPicture(96, m_Host.icon(96, 16));
        }
        for (int i = 1; i < m_Grid.columnCount(); ++i) {
            TreeListStyle &t = m_Grid.columnRef(i).titleStyle;
            if (i == c) {
                t.titlePicture = true;
                t.picturePlacement = 11;
                t.picture = direction == 0 ? 95 : 96;
            } else {
                // Placement 0 also ends the extra 16 pixels that the width fit grants a sorted
                // title.
                t.picturePlacement = 0;
            }
        }
        trap.at(40);
        m_Grid.setHighlighted(-1, false);
        // A new group order starts again at the top. Sorting files inside their groups keeps the
        // user's place.
        if (button == 1 && level == 1) {
            m_Grid.setCurrentIndex(0);
            m_Grid.setTopIndex(0);
        }
    });
    m_Grid.setRedraw(true);
    if (m_View) {
        m_View->refreshLayout();
        // Scrolled once more on the view, after its layout has been refreshed.
        if (button == 1 && m_Grid.currentIndex() == 0)
            m_View->setTopIndex(0);
    }
    // Other rows may now be in view and the title picture has moved, so the widths are fitted
    // again, but only with command 114 checked.
    Report_Resize_Columns(true, -1);
    m_Host.setWaitCursor(false);
    // Stored last, since the choice of direction above compares against the previous column. It
    // holds a position, not an id.
    m_LastSortColumn = c;
}

} // namespace velmor
