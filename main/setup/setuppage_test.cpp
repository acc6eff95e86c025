// Each page on its own, reached only through its SetupPage base: what it
// loads and stores beyond the keys by name, and the commands it adds.
#include "main/setup/setuppage.h"

#include "main/setup/logcategory.h"
#include "main/setup/pages/archivespage.h"
#include "main/setup/pages/filterspage.h"
#include "main/setup/pages/generalpage.h"
#include "main/setup/pages/methodpage.h"
#include "main/setup/pages/sourcespage.h"
#include "main/setup/setupstate.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "records/wildcardfilters.h"
#include "tests/support/temptree.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/listview.h"
#include "ui/runtime/controls/textboxw.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// The container's page switch, recorded.
struct PageSwitch
{
    // The page keeps both functions, and they point at this object, so it must stay in place for
    // as long as the page may call them.
    void attach(SetupPage &page)
    {
        page.setPageSwitch([this] { return shown; },
            [this](qint32 n) {
                // Recording the new page as shown makes the next command for the same page find it
                // in view, as it would in the real container.
                shown = n;
                shows << n;
            });
    }
    // Starts on page 1, so a command of the source list, page 0, has to switch first.
    qint32 shown = 1;
    QList<qint32> shows;
};

// Uses a fresh table, so the result holds just what this page adds. The tests compare the order of
// the ids as well as their values.
QList<qint32> Ids(SetupPage &page)
{
    MainCommandTable table(lcSetup);
    page.addCommands(table);
    QList<qint32> ids;
    for (const MainCommand id : table.ids())
        ids << qint32(id);
    return ids;
}

// Passes a null bar button, so handlers take the route they use without the window's bars. The
// result is what the table reports for the id.
bool RunCommand(SetupPage &page, MainCommand id)
{
    MainCommandTable table(lcSetup);
    page.addCommands(table);
    return table.run(id, nullptr);
}

// Both ends are included: Range(201, 208) gives eight ids. A first above last gives an empty list.
QList<qint32> Range(qint32 first, qint32 last)
{
    QList<qint32> ids;
    for (qint32 id = first; id <= last; ++id)
        ids << id;
    return ids;
}

// Joins text and tick into one string, "*.tmp|1" for a ticked row, so one comparison covers both.
QStringList Texts(const SetupFilterList &rows)
{
    QStringList texts;
    for (const FilterListRow &r : rows.Rows())
        texts << r.text + (r.ticked ? u"|1"_s : u"|0"_s);
    return texts;
}

} // namespace

TEST(SetupPage, TheSourcesLoadStoreAndRunTheirCommandsOnTheirOwnPage)
{
    QWidget host;
    SourcesPage page(&host, {});
    // A page that overrides the two-argument load can hide the one-argument form by C++ name
    // lookup. Through the base reference the short call is found whatever the page declares.
    SetupPage &base = page;
    PageSwitch pages;
    pages.attach(base);

    SetupState in;
    in.sources
        = { { u"/srv/a"_s, true, false, u"first"_s, true }, { u"/srv/b"_s, false, true, QString(), false } };
    base.load(in);
    ASSERT_EQ(page.lvwSource->ListCount(), 2);
    SetupState out;
    base.store(out);
    // Must stop the test on failure, because the lines below index into the list.
    ASSERT_EQ(out.sources.size(), 2);
    EXPECT_EQ(out.sources[0].path, u"/srv/a"_s);
    EXPECT_EQ(out.sources[0].description, u"first"_s);
    EXPECT_TRUE(out.sources[0].protection);
    EXPECT_TRUE(out.sources[1].subfolders);
    EXPECT_FALSE(out.sources[1].ticked);

    QList<qint32> expected { 50, 51, 52, 54, 55, 56, 58, 59 };
    expected << Range(100, 200) << QList<qint32> { 401, 402, 403, 404, 451 };
    // The gaps count too: 57, the id of the special-folder sub-menu, must not be among the page's
    // commands.
    EXPECT_EQ(Ids(base), expected);

    // A list command brings its list into view once; the row commands do not.
    page.lvwSource->ListItemAt(1)->setSelected(true);
    EXPECT_TRUE(RunCommand(base, MainCommand::FolderDeselectAll));
    // The page on show was 1, so the command asked for page 0 once. The second run below finds 0
    // in view and adds nothing to the record.
    EXPECT_EQ(pages.shows, QList<qint32> { 0 });
    EXPECT_FALSE(page.lvwSource->ListItemAt(1)->Selected());
    EXPECT_TRUE(RunCommand(base, MainCommand::FolderDeselectAll));
    EXPECT_EQ(pages.shows, QList<qint32> { 0 });
    // Moves away from the sources by hand. Removing a row must then work without bringing the list
    // up, so the record stays at one entry.
    pages.shown = 2;
    // List items count from 1, so 2 is the second and last row.
    page.lvwSource->setCurrentItem(page.lvwSource->ListItemAt(2));
    page.lvwSource->ListItemAt(2)->setSelected(true);
    EXPECT_TRUE(RunCommand(base, MainCommand::FolderRemove));
    EXPECT_EQ(pages.shows, QList<qint32> { 0 });
    EXPECT_EQ(page.Sources().Count(), 1);

    // Without a bar button the grid lines follow the list and are written down.
    test::TempTree t;
    // The settings path is a global that other tests share. It points into a temporary folder for
    // this part and is put back at the end; the checks between are EXPECTs, which do not leave the
    // function early.
    const QString saved = g_IniFile;
    g_IniFile = t.path() + u"/config.ini"_s;
    const bool before = page.lvwSource->GridLines();
    EXPECT_TRUE(RunCommand(base, MainCommand::SourceGridLines));
    EXPECT_EQ(page.lvwSource->GridLines(), !before);
    EXPECT_EQ(ProfileGetItemWide(u"Allgemein"_s, u"SourceGridLines"_s, QString(), g_IniFile),
        before ? u"0"_s : u"1"_s);
    // The grid lines are a list command and page 2 was on show, so page 0 is asked for a second
    // time.
    EXPECT_EQ(pages.shows, (QList<qint32> { 0, 0 }));
    g_IniFile = saved;
}

TEST(SetupPage, TheFiltersLoadAndStoreBothListsAndAddTheirCommands)
{
    QWidget files, folders;
    FiltersPage page(&files, &folders, {});
    SetupPage &base = page;

    SetupState in;
    // Both rows are handed over ticked, so the missing tick on "[bad" afterwards can come from
    // loading alone.
    in.fileFilters = { { u"*.tmp"_s, true }, { u"[bad"_s, true } };
    in.folderFilters = { { u"*/cache"_s, false } };
    base.load(in);
    // A malformed pattern loads unticked.
    EXPECT_EQ(Texts(page.FileFilterRows()), (QStringList { u"*.tmp|1"_s, u"[bad|0"_s }));
    EXPECT_EQ(page.lvwFiF->ListCount(), 2);
    SetupState out;
    base.store(out);
    EXPECT_EQ(out.fileFilters.size(), 2);
    ASSERT_EQ(out.folderFilters.size(), 1);
    EXPECT_EQ(out.folderFilters[0].text, u"*/cache"_s);

    EXPECT_EQ(Ids(base), Range(201, 208) + Range(301, 308));
}

TEST(SetupPage, TheWildcardCommandsOfEitherMenuWorkOnTheFilterListInView)
{
    // The list in view decides which rows change, not the menu the command belongs to. The folder
    // command with page 3 in view escapes the file filters, and the file command with page 4 in
    // view escapes the folder filters. With page 0, where neither is in view, the file filters are
    // used.
    const struct
    {
        MainCommand id;
        qint32 inView;
        bool escape, folderList;
    } cases[] = {
        { MainCommand::FileFilterEscapeWildcards, 3, true, false },
        { MainCommand::FolderFilterEscapeWildcards, 3, true, false },
        { MainCommand::FileFilterEscapeWildcards, 4, true, true },
        { MainCommand::FolderFilterUnescapeWildcards, 4, false, true },
        { MainCommand::FileFilterUnescapeWildcards, 0, false, false },
    };
    const QString file = u"*.tmp"_s, folder = u"*/cache"_s;
    for (const auto &c : cases) {
        QWidget files, folders;
        FiltersPage page(&files, &folders, {});
        PageSwitch pages;
        pages.shown = c.inView;
        pages.attach(page);
        // The unescape cases start from escaped text, so there is something to undo.
        QString f = c.escape ? file : EscapeWildcards(file), d = c.escape ? folder : EscapeWildcards(folder);
        page.FileFilterRows().Add(f, true);
        page.FolderFilterRows().Add(d, true);
        const auto turn
            = [&](const QString &t) { return c.escape ? EscapeWildcards(t) : UnescapeWildcards(t); };
        const QString fileAfter = c.folderList ? f : turn(f), folderAfter = c.folderList ? turn(d) : d;
        EXPECT_TRUE(RunCommand(page, c.id));
        EXPECT_EQ(page.FileFilterRows().Row(1).text, fileAfter) << qint32(c.id) << ' ' << c.inView;
        EXPECT_EQ(page.FolderFilterRows().Row(1).text, folderAfter) << qint32(c.id) << ' ' << c.inView;
        // Relies on both sample patterns holding a wildcard. With a text that escaping leaves
        // alone, neither side would differ and the check would fail.
        EXPECT_NE(fileAfter == f, folderAfter == d); // exactly one list changed
        EXPECT_TRUE(pages.shows.isEmpty());
    }
}

TEST(SetupPage, TheTickListsOfTheMethodAndArchivesComeBackUnderTheirEntryNames)
{
    QWidget methodHost, archiveHost;
    MethodPage method(&methodHost);
    ArchivesPage archives(&archiveHost);
    method.Init_Controls();
    archives.Init_Controls();
    const struct
    {
        SetupPage *page;
        ListBoxW *list;
        bool byText;
        QString entry; // as the state names it
    } cases[] = {
        { &method, method.lbSimilarImageExtensions, true, u"webp"_s },
        { &archives, archives.lbArchive, false, u"2"_s }, // rar, by its code
    };
    for (const auto &c : cases) {
        qint32 index = -1;
        // The two lists name their entries differently: the image extensions by their text, the
        // archive types by their item data.
        for (qint32 i = 0; i < c.list->ListCount(); ++i)
            if ((c.byText ? c.list->List(i) : QString::number(c.list->ItemData(i))) == c.entry)
                index = i;
        // Without this stop an entry that is not found would leave index at -1 for the calls
        // below.
        ASSERT_GE(index, 0) << c.entry.toStdString();
        const bool was = c.list->Selected(index);
        SetupState in;
        // Loads the opposite of the present tick, so the test cannot pass when load leaves the
        // list alone.
        in.SetValue(SetupState::EntryName(c.list->objectName(), c.entry), was ? u"0"_s : u"1"_s);
        c.page->load(in);
        EXPECT_EQ(c.list->Selected(index), !was) << c.entry.toStdString();
        SetupState out;
        c.page->store(out);
        EXPECT_EQ(out.Value(SetupState::EntryName(c.list->objectName(), c.entry)), was ? u"0"_s : u"1"_s);
        // One value was loaded, yet store must write an entry for each row of the list.
        EXPECT_EQ(out.Entries(c.list->objectName()).size(), c.list->ListCount());
    }

    EXPECT_EQ(Ids(method), Range(1201, 1203));
    EXPECT_TRUE(Ids(archives).isEmpty());
    EXPECT_TRUE(RunCommand(method, MainCommand::PictureExtensionsDeselectAll));
    EXPECT_EQ(method.lbSimilarImageExtensions->SelCount(), 0);
    EXPECT_TRUE(RunCommand(method, MainCommand::PictureExtensionsSelectAll));
    EXPECT_EQ(method.lbSimilarImageExtensions->SelCount(), method.lbSimilarImageExtensions->ListCount());
}

TEST(SetupPage, TheGeneralPageStoresBothColoursOfItsOwnColourBoxes)
{
    QWidget host;
    GeneralPage page(&host, {});
    page.EnsureInterfaceControls(host);
    ASSERT_TRUE(page.txtColorMode[6]);
    // Two different colours show a mix-up of the entries: "0" is the back colour, stored in
    // decimal as 1122867, and "1" the text colour, stored as 4478310.
    page.txtColorMode[6]->setBackColor(0x112233);
    page.txtColorMode[6]->setForeColor(0x445566);
    SetupState out;
    static_cast<const SetupPage &>(page).store(out);
    EXPECT_EQ(out.Value(SetupState::EntryName(u"txtColorMode(6)"_s, u"0"_s)), QString::number(0x112233));
    EXPECT_EQ(out.Value(SetupState::EntryName(u"txtColorMode(6)"_s, u"1"_s)), QString::number(0x445566));
    EXPECT_TRUE(Ids(page).isEmpty());
}
