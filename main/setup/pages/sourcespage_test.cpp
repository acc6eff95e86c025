/*
 * Builds a SourcesPage on a bare widget and checks which menu the menu key asks for, how a click
 * on a column header changes the rows, and which icon a row shows. The first two tests take a page
 * with three rows from the fixture; the icon test builds its own, because it needs folders that
 * exist. The handlers are called directly, so no key or mouse event has to reach the list.
 */
#include "main/setup/pages/sourcespage.h"

#include "platform/files/volumes.h"
#include "ui/runtime/controls/listview.h"
#include "ui/toolkit/sysimagelist.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// The page on its own: no other page or container is built.
struct Fixture
{
    Fixture()
    {
        SourcesPage::Services services;
        // Records the id in place of opening a menu, so a test can compare both what was asked for
        // and how often. The other services stay empty functions.
        services.showMenuAtKey = [this](QWidget *, qint32 menuId) { menus << menuId; };
        page = std::make_unique<SourcesPage>(&host, std::move(services));
        for (const char *path : { "/srv/a", "/srv/b", "/srv/c" }) {
            QString description;
            page->Folder_Add_to_List(QString::fromUtf8(path), description, true, true, false, false, false);
        }
    }
    // Members are destroyed in reverse order, so the page goes first, while the widget it points
    // to and the list its service writes to still exist. Keep page last.
    QWidget host;
    QList<qint32> menus;
    std::unique_ptr<SourcesPage> page;
};

} // namespace

TEST(SourcesPage, TheMenuKeyOpensTheMenuOfTheSelection)
{
    const struct
    {
        QList<qint32> selected; // list rows, from 1
        qint32 menu;
    } cases[] = {
        { {}, 800 }, // add
        { { 2 }, 400 }, // one folder
        { { 1, 3 }, 450 }, // several
    };
    for (const auto &c : cases) {
        // A new page for each case, so that no selection or recorded menu carries over from the
        // case before.
        Fixture f;
        for (qint32 row : c.selected)
            f.page->lvwSource->ListItemAt(row)->setSelected(true);
        f.page->lvwSource_KeyUp(93, 0);
        EXPECT_EQ(f.menus, QList<qint32> { c.menu }) << c.selected.size();
    }
}

TEST(SourcesPage, AColumnHeaderFlipsEveryRowToTheOppositeOfTheFirst)
{
    const struct
    {
        qint32 column;
        // A pointer to member lets one loop body check three different fields of the row.
        bool SourceListRow::*field;
    } cases[] = {
        { 1, &SourceListRow::ticked },
        { 2, &SourceListRow::subfolders },
        { 5, &SourceListRow::protection },
    };
    for (const auto &c : cases) {
        Fixture f;
        const bool first = f.page->Sources().Row(1).*c.field;
        f.page->lvwSource_ColumnClick(c.column);
        for (qint32 i = 1; i <= f.page->Sources().Count(); ++i)
            EXPECT_EQ(f.page->Sources().Row(i).*c.field, !first) << c.column << " row " << i;
        // the view shows the new state
        if (c.column == 1) {
            EXPECT_EQ(f.page->lvwSource->ListItemAt(2)->Checked(), !first);
        }
        // The second click starts from a first row that is now !first, so the rows come back to
        // first.
        f.page->lvwSource_ColumnClick(c.column);
        EXPECT_EQ(f.page->Sources().Row(3).*c.field, first) << c.column;
    }
}

TEST(SourcesPage, EachRowShowsTheIconOfItsPlace)
{
    QTemporaryDir plain;
    const QString rows[] = { QDir::homePath(), plain.path() + u"/gone"_s, u"/"_s, plain.path() };
    // Expected names for the first three rows only; the plain folder is compared on its own below.
    // The name for the root is worked out at run time, since it takes the mounts read from this
    // machine.
    const QString icons[] = { u"user-home"_s, u"folder-missing"_s,
        FolderIconName(u"/"_s, ReadMountInfo(), QDir::homePath(), true) };
    QWidget host;
    SourcesPage page(&host, {});
    for (const QString &path : rows) {
        QString description;
        page.Folder_Add_to_List(path, description, true, true, false, false, false);
    }
    // Without the main window's list the rows share two fixed icons.
    const auto image = [](const QIcon &icon) { return icon.pixmap(16).toImage(); };
    // Finds a row by the text shown or by its stored path, taking list item i and source row i as
    // the same entry. A path that isn't found gives a null image.
    const auto rowImage = [&](const QString &path) {
        for (qint32 i = 1; i <= page.lvwSource->ListCount(); ++i)
            if (page.lvwSource->ListItemAt(i)->text(0) == path || page.Sources().Row(i).path == path)
                return image(page.lvwSource->ListItemAt(i)->icon(0));
        return QImage();
    };
    EXPECT_EQ(rowImage(rows[0]), rowImage(rows[1]));

    cVBALSysImageList list;
    ASSERT_TRUE(list.Create());
    page.SetSystemImageList(&list);
    page.RefreshSourceView();
    ASSERT_EQ(page.lvwSource->ListCount(), 4);
    for (int i = 0; i < 3; ++i) {
        const QImage shown = rowImage(rows[i]);
        ASSERT_FALSE(shown.isNull()) << rows[i].toStdString();
        EXPECT_EQ(shown, image(FolderIcon(icons[i]))) << rows[i].toStdString();
    }
    // A plain folder: the folder icon of the file types.
    QString type;
    EXPECT_EQ(rowImage(rows[3]), image(list.himl().at(list.ItemIndex(u"any"_s, false, type, 16))));
    // Without these three, the checks above would also pass where every icon name led to the same
    // picture.
    EXPECT_NE(rowImage(rows[0]), rowImage(rows[3]));
    EXPECT_NE(rowImage(rows[1]), rowImage(rows[3]));
    EXPECT_NE(rowImage(rows[2]), rowImage(rows[3]));
}
