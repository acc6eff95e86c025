/*
 * Flattens command bars and context menus into one list of command texts, writes it to a grid, and
 * then searches, filters and sorts that grid. The walk takes the bars first and the context menus
 * second; a ListBuilder either joins an id to the row that has the text or appends a row, so the
 * first place a text turns up decides its group. Rows reach the grid only after the walk, and the
 * later operations work on the grid's cells alone.
 */
#include "dialogs/shortcuts/commandlist.h"

#include "dialogs/shortcuts/shortcutgrid.h"
#include "platform/compat/tl.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <QHash>

namespace velmor {

using namespace Qt::StringLiterals;
using namespace shortcutgrid;

namespace {

constexpr qint32 HeaderBackColour = 16382443;

// The rows in insertion order, keys compared without regard to case.
class CommandCollection
{
public:
    struct Entry
    {
        QString key;
        // Each id with a comma after it, as in "112,12,"; a header holds "-1" without a comma,
        // which tells the two apart.
        QString ids;
    };

    bool exists(const QString &key) const { return m_index.contains(key.toCaseFolded()); }
    void join(const QString &key, qint32 id)
    {
        // The key must exist: for an unknown one value() gives 0, the first row's position, so
        // callers ask exists() first.
        Entry &e = m_entries[size_t(m_index.value(key.toCaseFolded()))];
        // Whole parts are compared: 12 is not found in "112,", so the ids become "112,12,", and a
        // second 12 changes nothing.
        const QString part = QString::number(id);
        if (!e.ids.split(u',').contains(part))
            e.ids += part + u',';
    }
    void insert(const QString &key, const QString &ids)
    {
        m_index.insert(key.toCaseFolded(), int(m_entries.size()));
        m_entries.push_back({ key, ids });
    }
    const std::vector<Entry> &entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
    QHash<QString, int> m_index;
};

// The header waits for the group's first new row, so a menu whose texts all join earlier rows adds
// no header.
struct Group
{
    QString header;
    bool headerDone = false;
};

class ListBuilder
{
public:
    CommandCollection rows;

    // lookup is the text that may already have a row, rowKey the one a new row is stored under.
    // They differ for sub-menu entries: "Alle Ordner" is looked up, "Ordner: Alle Ordner" is
    // stored. noLookup keeps an id from joining a row through its plain caption.
    void add(Group &group, const QString &lookup, const QString &rowKey, qint32 id, bool noLookup = false)
    {
        if (!noLookup && rows.exists(lookup)) {
            rows.join(lookup, id);
            return;
        }
        if (!group.headerDone) {
            // The 'T' keeps a header's key apart from a command of the same text and is cut off
            // when the grid is filled. A second menu with the same title finds the key and adds no
            // second header.
            const QString headerKey = u'T' + group.header;
            if (!rows.exists(headerKey))
                rows.insert(headerKey, u"-1"_s);
            group.headerDone = true;
        }
        if (rows.exists(rowKey))
            rows.join(rowKey, id);
        else
            rows.insert(rowKey, QString::number(id) + u',');
    }
};

// Folder paths of the per-folder menus fail it.
bool PassesPathTest(const QString &caption)
{
    // The length test must come first, since caption[1] needs a second character; it also drops
    // texts of three characters or fewer.
    return caption.size() > 3 && caption[1] != u':' && !caption.startsWith(u"\\\\")
        && !caption.startsWith(u'/') && !caption.endsWith(u':');
}

} // namespace

void BuildCommandList(const CommandBars &bars, TreeListModel &grid, const CommandListColours &colours)
{
    ListBuilder b;
    for (qint32 n = 1; n <= bars.Count(); ++n) {
        const CommandBar *bar = bars.Item(n);
        Group barGroup { bar->Title() };
        for (const CommandBarControl *c : bar->controls()) {
            const QString caption = c->Caption();
            // A captioned popup with id 1600 or without a bar falls through to the next branch,
            // where its entries are not visited and at most its own id joins an existing row.
            if (c->Type() == controltype::Popup && c->Id() != 1600 && c->PopupBar()) {
                Group menu { TL(5395, u"Menü '%1'"_s, caption) };
                for (const CommandBarControl *e : c->PopupBar()->controls()) {
                    if (e->Caption().isEmpty())
                        continue;
                    if (e->Type() == controltype::Button) {
                        b.add(menu, e->Caption(), e->Caption(), e->Id());
                    } else if (e->Type() == controltype::Popup && e->PopupBar()) {
                        for (const CommandBarControl *s : e->PopupBar()->controls())
                            if (PassesPathTest(s->Caption()))
                                b.add(menu, s->Caption(), e->Caption() + u": "_s + s->Caption(), s->Id());
                    }
                }
            } else if (!caption.isEmpty() && caption != u"Toolbar Options"_s) {
                // A known text takes the id whatever the control's type. New rows come only from
                // buttons and from the entries of a drop-down, whose own caption gets no row.
                if (b.rows.exists(caption)) {
                    b.rows.join(caption, c->Id());
                } else if (c->Type() == controltype::Button) {
                    b.add(barGroup, caption, caption, c->Id());
                } else if (c->Type() == controltype::ButtonPopup && c->PopupBar()) {
                    for (const CommandBarControl *e : c->PopupBar()->controls()) {
                        if (b.rows.exists(e->Caption()))
                            b.rows.join(e->Caption(), e->Id());
                        else if (e->Type() != controltype::Label && PassesPathTest(e->Caption()))
                            b.add(barGroup, e->Caption(), e->Caption(), e->Id());
                    }
                }
            } else if (caption.isEmpty() && c->Id() != 239) {
                const QString text = c->DescriptionText();
                if (text.isEmpty())
                    continue;
                if (b.rows.exists(text))
                    b.rows.join(text, c->Id());
                else if (!text.endsWith(u':'))
                    b.add(barGroup, text, text, c->Id());
            } else if (caption.isEmpty()) {
                const QString text = TL(5377, u"Letzte Aus- oder Abwahlaktion rückgängig machen"_s);
                if (!b.rows.exists(text))
                    b.add(barGroup, text, text, 239);
            }
        }
    }
    for (qint32 n = 1; n <= bars.ContextMenuCount(); ++n) {
        const CommandBar *menu = bars.ContextMenu(n);
        Group group { TL(5396, u"Kontextmenü '%1'"_s, menu->Title()) };
        const qint32 barId = menu->BarId();
        // These four bars only add ids to rows that exist already; a text that is new here gets no
        // row.
        const bool listsNothing = barId == 423 || barId == 380 || barId == 360 || barId == 335;
        for (const CommandBarControl *c : menu->controls()) {
            const QString caption = c->Caption();
            if (caption.isEmpty())
                continue;
            if (b.rows.exists(caption) && c->Id() != 337) {
                b.rows.join(caption, c->Id());
            } else if (!caption.endsWith(u':') && !listsNothing) {
                // Id 337 stays out of the row with its plain caption: "Öffnen" is stored as
                // "Öffnen2", and the '2' is taken off again when the grid is filled.
                if (c->Id() == 337)
                    b.add(group, QString(), caption + u'2', 337, true);
                else
                    b.add(group, caption, caption, c->Id());
            } else if (caption.endsWith(u':') && barId == 300 && c->Type() == controltype::Popup
                && c->PopupBar()) {
                for (const CommandBarControl *e : c->PopupBar()->controls())
                    b.add(group, e->Caption(), caption + u' ' + e->Caption(), e->Id());
            }
        }
    }

    grid.setRedraw(false);
    grid.clear();
    for (const CommandCollection::Entry &e : b.rows.entries()) {
        const TreeListRowId row = grid.addRow(QString());
        grid.setCell(row, IdKey, e.ids);
        const bool header = e.ids == u"-1"_s;
        QString text = header ? e.key.mid(1) : e.key;
        if (e.ids == u"337,"_s && text.endsWith(u'2'))
            text.chop(1);
        grid.setCell(row, u"command"_s, text);
        grid.setCell(row, u"IsHeader"_s, header ? 1 : 0);
        // Headers carry mark 1 from the start, so the shortcut filter keeps them; command rows
        // start at 0.
        grid.setCell(row, FilterKey, header ? 1 : 0);
        if (header) {
            grid.setBold(row, true);
            if (colours.dark) {
                grid.setBackColour(row, colours.groupBack);
                grid.setTextColour(row, colours.groupText);
                for (int c = 0; c < 2; ++c)
                    grid.setCellColours(row, c, colours.groupBack, colours.groupText);
            } else {
                grid.setBackColour(row, HeaderBackColour);
            }
        } else if (colours.dark) {
            grid.setBackColour(row, colours.back);
            grid.setTextColour(row, colours.text);
        }
    }
    grid.setRedraw(true);
}

void SearchCommands(TreeListModel &grid, const QString &text)
{
    // One or two characters leave the last result standing: shortening "öff" to "öf" still shows
    // the rows found for "öff".
    if (!text.isEmpty() && text.size() < 3)
        return;
    grid.setRedraw(false);
    for (int i = 0; i < grid.rowCount(); ++i) {
        const TreeListRowId row = grid.rowAt(i);
        if (text.isEmpty())
            grid.setHidden(row, false);
        else if (grid.cell(row, u"IsHeader").toInt() != 1)
            grid.setHidden(
                row, !grid.cellText(row, grid.findKey(u"command")).contains(text, Qt::CaseInsensitive));
    }
    grid.setRedraw(true);
}

void SetShortcutFilter(TreeListModel &grid, bool on)
{
    // The filter mark rides on the row's picture: 1 shows, 0 is the picture the filter hides.
    grid.setRedraw(false);
    // Pictures are set anew from the marks on each call. Hiding by picture leaves the hidden flag,
    // which the search uses, untouched.
    for (int i = 0; i < grid.rowCount(); ++i) {
        const TreeListRowId row = grid.rowAt(i);
        grid.setPicture(row, grid.cell(row, FilterKey).toInt() == 1 ? 0 : 1);
    }
    grid.setHiddenPicture(1, on);
    grid.setRedraw(true);
}

void CommandListSorter::GridColumnTitleClick(TreeListModel &grid, int column)
{
    if (grid.rowCount() == 0)
        return;
    // Uses up the pending skip without changing the order; on an empty grid the return above
    // leaves it pending.
    if (m_skipNext) {
        m_skipNext = false;
        return;
    }
    // Starting from 1, the first click sorts with 0 and the next with 1. Both columns share the
    // order, so a click on the other title flips it too.
    m_lastOrder = m_lastOrder == 1 ? 0 : 1;
    grid.setRedraw(false);
    grid.sortAll(column == 0 ? QStringView(KeyTextKey) : QStringView(u"command"), m_lastOrder);
    grid.setTopIndex(0);
    grid.setRedraw(true);
}

} // namespace velmor
