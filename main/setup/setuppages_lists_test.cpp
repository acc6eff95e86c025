#include "main/setup/setuppages.h"

#include "app/ui/errorreport.h"
#include "platform/compat/errortrap.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/toolkit/windowhelpers.h"
#include "platform/compat/msgboxhook.h"
#include "platform/files/filename.h"
#include "platform/formats/inifile.h"
#include "preview/componentmodule.h"
#include "search/run/panel/soundplayback.h"
#include "search/run/searchoptions.h"
#include "tests/support/temptree.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/toolkit/answerwindow.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/listview.h"
#include "ui/runtime/controls/textboxw.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// A command as the main window runs it: through the table the pages filled.
bool RunCommand(SetupPages &pages, qint32 id)
{
    return pages.commands().run(MainCommand(id), nullptr);
}

struct Hooks final : SetupMainWindowHooks
{
    bool ShowContextMenu(qint32 menuId, const QPoint &pos) override
    {
        menus.append(menuId);
        lastPos = pos;
        return true;
    }
    bool ContextMenuVisible() const override { return menuOpen; }
    void ThemeChanged(qint32 position) override { themes.append(position); }
    void ToolbarFontSizeChanged(qint32 points) override { fontSizes.append(points); }
    QList<qint32> menus, themes, fontSizes;
    QPoint lastPos;
    bool menuOpen = false;
};

struct Picker final : SetupFolderPicker
{
    QString AskText(QWidget *, const QString &, const QString &, const QString &) override
    {
        ++asked;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString BrowseFolder(const QString &, const QString &start) override
    {
        starts.append(start);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QStringList PickPaths(QWidget *, const Request &r) override
    {
        requests.append(r);
        return picked;
    }
    std::optional<QString> AskRaw(QWidget *, const QString &) override
    {
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    }
    QStringList answers, starts, picked;
    QList<Request> requests;
    int asked = 0;
};

// A source page with three folder rows, shown so that rows have places.
struct Page
{
    Page()
    {
        p.SetMainWindowHooks(&hooks);
        p.SetFolderPicker(&picker);
        p.Init_Controls();
        for (const char *name : { "a", "b", "c" }) {
            QDir(dir.path()).mkdir(QLatin1String(name));
            QString d;
            p.sources().Folder_Add_to_List(
                dir.path() + QLatin1Char('/') + QLatin1String(name), d, false, true, false, false, false);
        }
        p.resize(900, 700);
        p.show();
        p.ShowProperty(0);
        QApplication::processEvents();
    }
    // The middle of the cell of a row (1-based) and column (1-based).
    QPoint Cell(qint32 row, qint32 column) const
    {
        const QRect r = p.sources().lvwSource->visualItemRect(p.sources().lvwSource->ListItemAt(row));
        const QHeaderView *h = p.sources().lvwSource->header();
        return { h->sectionViewportPosition(column - 1) + h->sectionSize(column - 1) / 2, r.center().y() };
    }
    // The middle of a row's tick box (column 1), where a person clicks.
    QPoint TickBox(qint32 row) const
    {
        QStyleOptionViewItem option;
        option.initFrom(p.sources().lvwSource->viewport());
        option.rect = p.sources().lvwSource->visualRect(p.sources().lvwSource->model()->index(row - 1, 0));
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.widget = p.sources().lvwSource;
        return p.sources()
            .lvwSource->style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, p.sources().lvwSource)
            .center();
    }
    QTemporaryDir dir;
    Hooks hooks;
    Picker picker;
    SetupPages p;
};

} // namespace

TEST(SetupPagesLists, SourceHeaderClicksSetEveryRowOppositeToTheFirst)
{
    Page t;
    SourceList &s = t.p.sources().Sources();
    s.SetSubfolders(2, false);
    t.p.sources().lvwSource_ColumnClick(2);
    for (const SourceListRow &r : s.Rows())
        EXPECT_FALSE(r.subfolders);
    t.p.sources().lvwSource_ColumnClick(2);
    for (const SourceListRow &r : s.Rows())
        EXPECT_TRUE(r.subfolders);
    t.p.sources().lvwSource_ColumnClick(1); // the first row is unticked
    for (qint32 i = 1; i <= 3; ++i) {
        EXPECT_TRUE(s.Row(i).ticked);
        EXPECT_TRUE(t.p.sources().lvwSource->ListItemAt(i)->Checked());
    }
    t.p.sources().lvwSource_ColumnClick(5);
    EXPECT_EQ(t.p.sources().lvwSource->ListItemAt(3)->SubItemTag(4), u"1"_s);
    // An empty list changes nothing.
    SetupPages empty;
    empty.sources().lvwSource_ColumnClick(1);
    EXPECT_EQ(empty.sources().Sources().Count(), 0);
}

TEST(SetupPagesLists, SourceTicksFollowTheMouseAndSpace)
{
    Page t;
    const SourceList &s = t.p.sources().Sources();
    QWidget *viewport = t.p.sources().lvwSource->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, t.TickBox(2));
    EXPECT_TRUE(s.Row(2).ticked);
    EXPECT_TRUE(t.p.sources().lvwSource->ListItemAt(2)->Checked());
    // The second click lands on the row the first one selected.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, t.TickBox(2));
    EXPECT_FALSE(s.Row(2).ticked);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, t.TickBox(3));
    EXPECT_TRUE(s.Row(3).ticked);

    t.p.sources().lvwSource->setCurrentItem(t.p.sources().lvwSource->ListItemAt(1));
    QTest::keyClick(t.p.sources().lvwSource, Qt::Key_Space);
    EXPECT_TRUE(s.Row(1).ticked);
    QTest::keyClick(t.p.sources().lvwSource, Qt::Key_Space);
    EXPECT_FALSE(s.Row(1).ticked);
    QTest::keyClick(t.p.sources().lvwSource, Qt::Key_Space);

    // The rows the settings and the search take carry the ticks.
    EXPECT_TRUE(s.Row(1).ticked);
    EXPECT_FALSE(s.Row(2).ticked);
    EXPECT_TRUE(s.Row(3).ticked);
    const SearchOptions v = t.p.searchOptions();
    ASSERT_EQ(v.sources.size(), 3);
    EXPECT_TRUE(v.sources[0].ticked);
    EXPECT_FALSE(v.sources[1].ticked);
    EXPECT_TRUE(v.sources[2].ticked);
    // A click on a path selects its row and leaves the tick.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, t.Cell(2, 1));
    EXPECT_TRUE(t.p.sources().lvwSource->ListItemAt(2)->Selected());
    EXPECT_FALSE(s.Row(2).ticked);
}

TEST(SetupPagesLists, SourceKeysAndMouse)
{
    Page t;
    ScriptedMsgBox script({ IDOK, IDOK, IDOK });
    // F2 with Ctrl does nothing; Ctrl+Shift+V does not paste; Shift+Delete removes.
    t.p.sources().lvwSource_KeyUp(113, 2);
    EXPECT_EQ(t.picker.asked, 0);
    t.p.sources().lvwSource_KeyUp(86, 3);
    EXPECT_EQ(t.p.sources().Sources().Count(), 3);
    // The context-menu key: none, one, three selected rows.
    t.p.sources().lvwSource_KeyUp(93, 0);
    t.p.sources().lvwSource->ListItemAt(1)->setSelected(true);
    t.p.sources().lvwSource_KeyUp(93, 0);
    for (qint32 i = 1; i <= 3; ++i)
        t.p.sources().lvwSource->ListItemAt(i)->setSelected(true);
    t.p.sources().lvwSource_KeyUp(93, 0);
    EXPECT_EQ(t.hooks.menus, (QList<qint32> { 800, 400, 450 }));
    const QRect r(t.p.sources().lvwSource->mapToGlobal(QPoint(0, 0)), t.p.sources().lvwSource->size());
    EXPECT_EQ(t.hooks.lastPos, QPoint(r.left() + r.width() / 3, r.top() + r.height() / 3));

    // Right button: on one of three selected rows the many-rows menu; on an
    // unselected row the selection is reset; on the description nothing.
    t.hooks.menus.clear();
    t.p.sources().lvwSource_MouseUp(2, t.Cell(2, 1));
    t.p.sources().lvwSource->ListItemAt(1)->setSelected(false);
    t.p.sources().lvwSource->ListItemAt(3)->setSelected(true);
    t.p.sources().lvwSource->ListItemAt(2)->setSelected(false);
    t.p.sources().lvwSource_MouseUp(2, t.Cell(2, 1));
    EXPECT_FALSE(t.p.sources().lvwSource->ListItemAt(3)->Selected());
    EXPECT_TRUE(t.p.sources().lvwSource->ListItemAt(2)->Selected());
    t.p.sources().lvwSource_MouseUp(2, t.Cell(2, 6));
    EXPECT_EQ(t.hooks.menus, (QList<qint32> { 450, 400 }));

    // Left button on the columns of the flags; the notice only once per run.
    t.p.sources().lvwSource_MouseUp(1, t.Cell(1, 2));
    EXPECT_FALSE(t.p.sources().Sources().Row(1).subfolders);
    t.p.sources().lvwSource_MouseUp(1, t.Cell(1, 5));
    t.p.sources().lvwSource_MouseUp(1, t.Cell(2, 5));
    t.p.sources().lvwSource_MouseUp(1, t.Cell(1, 5));
    t.p.sources().lvwSource_MouseUp(1, t.Cell(1, 5));
    EXPECT_EQ(script.count(), 1);
    EXPECT_TRUE(script.requests().first().Prompt.contains(t.p.sources().Sources().Row(1).path));
    EXPECT_TRUE(t.p.sources().Sources().Row(1).protection);
    EXPECT_TRUE(t.p.sources().Sources().Row(2).protection);

    // Shift+Delete removes the selected rows like Delete.
    t.p.sources().lvwSource->ListItemAt(2)->setSelected(true);
    t.p.sources().lvwSource_KeyUp(46, 1);
    EXPECT_EQ(t.p.sources().Sources().Count(), 2);
}

TEST(SetupPagesLists, DescriptionTipsAndDrops)
{
    Page t;
    // A description can be changed, not cleared.
    t.picker.answers = { u"Fotos"_s };
    t.p.sources().lvwSource_DblClick(t.Cell(1, 6));
    EXPECT_EQ(t.p.sources().Sources().Row(1).description, u"Fotos"_s);
    t.picker.answers = { QString() };
    t.p.sources().lvwSource_DblClick(t.Cell(1, 6));
    EXPECT_EQ(t.p.sources().Sources().Row(1).description, u"Fotos"_s);
    t.p.sources().lvwSource_DblClick(t.Cell(1, 1)); // not the description: no question
    EXPECT_TRUE(t.picker.answers.isEmpty());

    // Tips: the protection column, then the empty area, then an open menu.
    t.p.sources().lvwSource_MouseMove(t.Cell(1, 5));
    EXPECT_TRUE(t.p.menus().TipText().startsWith(u"Der Dateischutz ist DEAKTIVIERT:"_s));
    EXPECT_EQ(t.p.menus().TipItemIndex(), 1);
    t.p.sources().lvwSource_MouseMove(t.Cell(1, 1)); // the spare text is empty: no tip
    EXPECT_TRUE(t.p.menus().TipText().isEmpty());
    t.p.sources().lvwSource_MouseMove(QPoint(5, t.p.sources().lvwSource->viewport()->height() - 3));
    EXPECT_TRUE(t.p.menus().TipText().startsWith(u"Klicken Sie hier die rechte Maustaste"_s));
    EXPECT_EQ(t.p.menus().TipItemIndex(), -1);
    t.hooks.menuOpen = true;
    t.p.sources().lvwSource_MouseMove(t.Cell(2, 2));
    EXPECT_TRUE(t.p.menus().TipText().isEmpty());
    t.hooks.menuOpen = false;
    t.p.ShowProperty(3);
    EXPECT_EQ(t.p.menus().TipItemIndex(), -2);

    // Drops: a folder and a file on the source list; the file is passed over.
    test::TempTree tree;
    tree.createFile("f.txt", "x");
    QDir(tree.path()).mkdir(u"new"_s);
    t.p.sources().lvwSource->ListItemAt(1)->setSelected(true);
    t.p.sources().lvwSource_OLEDragDrop({ tree.path() + u"/new"_s, tree.path() + u"/f.txt"_s });
    EXPECT_EQ(t.p.sources().Sources().Count(), 4);
    qint32 selected = 0;
    for (const SourceListRow &r : t.p.sources().Sources().Rows()) {
        selected += r.selected;
        if (r.path.endsWith(QLatin1String("/new"))) {
            EXPECT_TRUE(r.ticked && r.subfolders && r.selected);
        }
    }
    EXPECT_EQ(selected, 1);
    // A file on the file list becomes a ticked filter, once; bracketed while wildcards are on.
    t.p.filters().lvwFilter_OLEDragDrop(false, { tree.path() + u"/f.txt"_s });
    t.p.filters().lvwFilter_OLEDragDrop(false, { tree.path() + u"/f.txt"_s });
    ASSERT_EQ(t.p.filters().FileFilterRows().Count(), 1);
    EXPECT_TRUE(t.p.filters().FileFilterRows().Row(1).ticked);

    // A real drop of a folder whose name is not UTF-8 ("caf" and the Latin-1
    // byte E9): the source row and the folder filter keep its bytes.
    const QByteArray odd = tree.path().toUtf8() + "/caf\xE9";
    ASSERT_EQ(::mkdir(odd.constData(), 0755), 0);
    QMimeData drop;
    drop.setData(u"text/uri-list"_s, "file://" + tree.path().toUtf8() + "/caf%E9\r\n");
    emit t.p.sources().lvwSource->OLEDragDrop(&drop, QPoint(2, 2));
    const QString expected = FileNameFromBytes(odd);
    bool found = false;
    for (const SourceListRow &r : t.p.sources().Sources().Rows())
        found = found || r.path == expected;
    EXPECT_TRUE(found);
    emit t.p.filters().lvwFoF->OLEDragDrop(&drop, QPoint(2, 2));
    ASSERT_EQ(t.p.filters().FolderFilterRows().Count(), 1);
    EXPECT_TRUE(FileNameToBytes(t.p.filters().FolderFilterRows().Row(1).text).contains(odd))
        << t.p.filters().FolderFilterRows().Row(1).text.toStdString();
    // A file of such a name on the file list, given as a file: URL with a host.
    const QByteArray oddFile = tree.path().toUtf8() + "/na\xEFve.txt";
    ASSERT_TRUE(QFile(FileNameFromBytes(oddFile)).open(QIODevice::WriteOnly));
    QMimeData fileDrop;
    fileDrop.setData(u"text/uri-list"_s, "file://localhost" + tree.path().toUtf8() + "/na%EFve.txt\r\n");
    emit t.p.filters().lvwFiF->OLEDragDrop(&fileDrop, QPoint(2, 2));
    ASSERT_EQ(t.p.filters().FileFilterRows().Count(), 2);
    EXPECT_TRUE(FileNameToBytes(t.p.filters().FileFilterRows().Row(2).text).contains(oddFile))
        << t.p.filters().FileFilterRows().Row(2).text.toStdString();
}

// The file pickers of the option pages (the compare program, the sound file)
// are the common dialog's open-file dialog: one existing file, the filter given.
TEST(SetupPagesLists, TheFilePickerIsTheCommonOpenDialog)
{
    test::TempTree tree;
    tree.createFile("sound/4.mp3", "ID3");
    const QString start = tree.path() + u"/sound"_s;
    SetupFolderPicker picker;
    QStringList filters;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QString folder;
    test::answerWhenOpen<QFileDialog>([&](QFileDialog *d) {
        filters = d->nameFilters();
        mode = d->fileMode();
        folder = d->directory().absolutePath();
        test::chooseFile(d, start + u"/4.mp3"_s);
        QMetaObject::invokeMethod(d, "accept");
    });
    EXPECT_EQ(picker.BrowseFile(nullptr, start, u"MP3 (*.mp3;*.wav)|*.mp3;*.wav"_s), start + u"/4.mp3"_s);
    EXPECT_EQ(filters, QStringList { u"MP3 [*.mp3;*.wav] (*.mp3 *.wav)"_s });
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(folder, start);
    test::answerWhenOpen<QFileDialog>([](QFileDialog *d) { QMetaObject::invokeMethod(d, "reject"); });
    EXPECT_EQ(picker.BrowseFile(nullptr, start, QString()), QString());
}

TEST(SetupPagesLists, FilterListSortTickCheckMenusAndCommands)
{
    Page t;
    ScriptedMsgBox script({ IDOK, IDOK });
    for (const char *f : { "b", "a", "c" }) {
        QString text = QLatin1String(f);
        t.p.filters().Filter_Add_File_to_List(text, true);
    }
    // The first header click sorts descending, the second ascending; a later row goes to the end.
    t.p.filters().lvwFilter_ColumnClick(false);
    EXPECT_EQ(t.p.filters().lvwFiF->ListItemAt(1)->Text(), u"c"_s);
    t.p.filters().lvwFilter_ColumnClick(false);
    EXPECT_EQ(t.p.filters().lvwFiF->ListItemAt(1)->Text(), u"a"_s);
    QString late = u"[x"_s;
    t.p.filters().Filter_Add_File_to_List(late, false);
    EXPECT_EQ(t.p.filters().lvwFiF->ListItemAt(4)->Text(), u"[x"_s);
    // Ticking a malformed pattern: message, row unticked; treated as text it stays.
    t.p.filters().lvwFiF->ListItemAt(4)->setChecked(true);
    EXPECT_EQ(script.count(), 1);
    EXPECT_FALSE(t.p.filters().FileFilterRows().Row(4).ticked);
    EXPECT_FALSE(t.p.filters().lvwFiF->ListItemAt(4)->Checked());
    t.p.filters().chkOptFilterPlatzhalterVerwenden[1]->setValue(1);
    t.p.filters().lvwFiF->ListItemAt(4)->setChecked(true);
    EXPECT_EQ(script.count(), 1);
    EXPECT_TRUE(t.p.filters().FileFilterRows().Row(4).ticked);

    // Menus: the key with and without a selected row; the right button.
    t.p.filters().FileFilterRows().Select(0);
    t.p.filters().lvwFilter_KeyUp(false, 93, 0);
    t.p.filters().FileFilterRows().Select(1);
    t.p.filters().lvwFilter_KeyUp(true, 93, 0);
    t.p.ShowProperty(4);
    QApplication::processEvents();
    t.p.filters().lvwFilter_MouseUp(true, 2, QPoint(5, 5));
    t.p.filters().lvwFilter_MouseUp(true, 1, QPoint(5, 5));
    EXPECT_EQ(t.hooks.menus, (QList<qint32> { 900, 1000, 1000 }));

    // Bracketing picks the list by the page shown.
    QString star = u"*.jp?"_s;
    t.p.filters().Filter_Add_Folder_to_List(star, true);
    EXPECT_TRUE(RunCommand(t.p, 305));
    EXPECT_EQ(
        t.p.filters().FolderFilterRows().Row(t.p.filters().FolderFilterRows().Count()).text, u"[*].jp[?]"_s);
    EXPECT_TRUE(RunCommand(t.p, 306));
    EXPECT_EQ(
        t.p.filters().FolderFilterRows().Row(t.p.filters().FolderFilterRows().Count()).text, u"*.jp?"_s);
    // 203 shows the file page and empties the list without a question.
    EXPECT_TRUE(RunCommand(t.p, 203));
    EXPECT_EQ(t.p.OptionsNr(), 3);
    EXPECT_EQ(t.p.filters().FileFilterRows().Count(), 0);
    EXPECT_FALSE(RunCommand(t.p, 999));

    // Command 405: the picker starts in the selected source folder, on page 4.
    t.p.sources().lvwSource->ListItemAt(2)->setSelected(true);
    t.picker.picked = { t.dir.path() + u"/x[1]"_s };
    EXPECT_TRUE(RunCommand(t.p, 405));
    EXPECT_EQ(t.p.OptionsNr(), 4);
    ASSERT_FALSE(t.picker.requests.isEmpty());
    EXPECT_EQ(t.picker.requests.last().startFolder, t.p.sources().Sources().Row(2).path);
    EXPECT_TRUE(t.picker.requests.last().createFoldersAllowed);
    EXPECT_EQ(t.p.filters().FolderFilterRows().Row(t.p.filters().FolderFilterRows().Count()).text,
        t.dir.path() + u"/x[[]1]"_s);
}

TEST(SetupPagesLists, SourceCommands)
{
    Page t;
    ScriptedMsgBox script({ IDOK, IDNO, IDYES });
    // Replace by text into another row's path: message, nothing changes.
    t.p.sources().lvwSource->setCurrentItem(t.p.sources().lvwSource->ListItemAt(1));
    t.picker.answers = { t.p.sources().Sources().Row(2).path + QLatin1Char('/') };
    t.p.sources().Folder_Replace(false);
    EXPECT_EQ(script.count(), 1);
    EXPECT_TRUE(script.requests().last().Prompt.contains(u"schon vorhanden"_s));
    // Remove all: No keeps everything, Yes keeps only the drive rows.
    QString d;
    t.p.sources().Folder_Add_to_List(u"/"_s, d, false, true, false, false, false);
    t.p.sources().Folder_Remove_All();
    EXPECT_EQ(t.p.sources().Sources().Count(), 4);
    t.p.sources().Folder_Remove_All();
    ASSERT_EQ(t.p.sources().Sources().Count(), 1);
    EXPECT_EQ(t.p.sources().Sources().Row(1).path, u"/"_s);
    // Typed: one new row, ticked and the only one selected.
    t.picker.answers = { t.dir.path() + u"/a"_s };
    EXPECT_TRUE(RunCommand(t.p, 51));
    ASSERT_EQ(t.p.sources().Sources().Count(), 2);
    EXPECT_TRUE(t.p.sources().Sources().Row(2).ticked && t.p.sources().Sources().Row(2).selected);
    // Replace by the folder dialog: it starts on the current row's path.
    t.p.sources().lvwSource->setCurrentItem(t.p.sources().lvwSource->ListItemAt(2));
    t.picker.answers = { t.dir.path() + u"/b"_s };
    EXPECT_TRUE(RunCommand(t.p, 402));
    EXPECT_EQ(t.picker.starts.last(), t.dir.path() + u"/a"_s);
    EXPECT_GT(t.p.sources().Sources().Find(t.dir.path() + u"/b"_s), 0);
    EXPECT_EQ(t.p.sources().Sources().Find(t.dir.path() + u"/a"_s), 0);
    // Grid lines: read from [Allgemein] SourceGridLines, toggled and written back.
    QTemporaryDir ini;
    const QString file = ini.path() + u"/config4.ini"_s;
    ProfileWriteItemWide(u"Allgemein"_s, u"SourceGridLines"_s, u"1"_s, file);
    t.p.sources().Init_Grid_Folders(file);
    EXPECT_TRUE(t.p.sources().lvwSource->GridLines());
    t.p.sources().ToggleSourceGridLines(file);
    EXPECT_FALSE(t.p.sources().lvwSource->GridLines());
    EXPECT_EQ(ProfileGetItemWide(u"Allgemein"_s, u"SourceGridLines"_s, QString(), file), u"0"_s);
    // The picker with check boxes, no Ctrl hint; a listed folder is not added twice.
    t.picker.picked = { t.dir.path() + u"/b"_s, t.dir.path() + u"/c"_s };
    EXPECT_TRUE(RunCommand(t.p, 50));
    EXPECT_EQ(t.p.sources().Sources().Count(), 3);
    EXPECT_TRUE(t.picker.requests.last().checkboxes);
    EXPECT_FALSE(t.picker.requests.last().showCtrlKeyInfo);
}

TEST(SetupPagesLists, ArchiveGeneralAndHooks)
{
    Page t;
    // Right-clicking the archive switch flips every kind to the first one's opposite.
    t.p.archives().lbArchive->setSelected(3, true);
    t.p.archives().chkScanArchives_MouseDown(2);
    EXPECT_EQ(t.p.archives().lbArchive->SelCount(), 16);
    t.p.archives().chkScanArchives_MouseDown(2);
    EXPECT_EQ(t.p.archives().lbArchive->SelCount(), 0);
    t.p.archives().chkScanArchives_MouseDown(1);
    EXPECT_EQ(t.p.archives().lbArchive->SelCount(), 0);
    EXPECT_EQ(t.p.archives().chkScanArchives->Value(), 0);
    // The size limit follows its switch.
    EXPECT_FALSE(t.p.archives().txtZipSize->isEnabledTo(&t.p));
    t.p.archives().chkZipSizeFilter->setValue(1);
    EXPECT_TRUE(t.p.archives().txtZipSize->isEnabledTo(&t.p));
    EXPECT_TRUE(t.p.archives().cboZipSizeUnit->isEnabledTo(&t.p));
    // The temporary folder: the picker starts in the expanded folder.
    qputenv("VELMOR_TEST_TEMP", QFile::encodeName(t.dir.path()));
    t.p.general().txtTempFolder->setText(u"%VELMOR_TEST_TEMP%/sub"_s);
    t.picker.picked = { t.dir.path() + u"/a"_s };
    t.p.general().cmdSelectArchiveTempPath_Click();
    EXPECT_EQ(t.picker.requests.last().startFolder, t.dir.path() + u"/sub"_s);
    EXPECT_EQ(t.p.general().txtTempFolder->Text(), t.dir.path() + u"/a"_s);
    qunsetenv("VELMOR_TEST_TEMP");
    // The theme and font-size choices reach the main window.
    t.p.general().cboTheme->setListIndex(4);
    t.p.general().cboToolbarFontSize->setListIndex(0);
    EXPECT_EQ(t.hooks.themes, (QList<qint32> { 4 }));
    EXPECT_EQ(t.hooks.fontSizes.last(), 8);
    // The error report's reader and the result window's filter command.
    t.p.method().chkSuchKriterien[2]->setValue(1);
    EXPECT_EQ(t.p.method().SearchCriteriaStates(), (QList<qint32> { 0, 0, 1, 0, 0, 0, 0 }));
    {
        QWidget main;
        main.setObjectName(u"frmMain"_s);
        RegisterLoadedForm(&main);
        ErrorReportRequest request;
        request.procedure = u"Proc"_s;
        request.module = u"frmMain"_s;
        EXPECT_TRUE(BuildFullErrorReport(request).contains(u"\r\nSM:0010000\r\n"_s));
        UnregisterLoadedForm(&main);
    }
    // The add button opens the source list's add menu.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(t.p.sources().butSourceAdd, &release);
    EXPECT_EQ(t.hooks.menus.last(), 800);
    t.p.filters().AddToFilterList(1, u" a.txt "_s);
    t.p.filters().AddToFilterList(0, u"/tmp/x"_s);
    EXPECT_EQ(t.p.filters().FileFilterRows().Row(t.p.filters().FileFilterRows().Count()).text, u"a.txt"_s);
    EXPECT_TRUE(t.p.filters().FolderFilterRows().Row(t.p.filters().FolderFilterRows().Count()).ticked);
}

TEST(SetupPagesLists, SpecialFolderCommandsAndTheLastThreeNumberBoxes)
{
    Page t;
    // Two special-folder entries as the sub-menus hold them.
    QDir(t.dir.path()).mkdir(u"docs"_s);
    QDir(t.dir.path()).mkdir(u"music"_s);
    t.p.sources().SetSpecialFolderEntries({ { 100, u"Alle Ordner hinzufügen:"_s, QString(), false },
        { 101, u"Dokumente = "_s + t.dir.path() + u"/docs"_s, t.dir.path() + u"/docs"_s, true },
        { 102, u"Musik = "_s + t.dir.path() + u"/music"_s, t.dir.path() + u"/music"_s, false } });
    EXPECT_TRUE(RunCommand(t.p, 102));
    const qint32 music = t.p.sources().Sources().Find(t.dir.path() + u"/music"_s);
    ASSERT_GT(music, 0);
    EXPECT_TRUE(t.p.sources().Sources().Row(music).ticked);
    EXPECT_TRUE(t.p.sources().Sources().Row(music).selected);
    EXPECT_EQ(t.p.sources().Sources().Row(music).description, u"Musik"_s);
    // All of them: unticked and unselected, the listed one too.
    EXPECT_TRUE(RunCommand(t.p, 100));
    const qint32 docs = t.p.sources().Sources().Find(t.dir.path() + u"/docs"_s);
    ASSERT_GT(docs, 0);
    EXPECT_FALSE(t.p.sources().Sources().Row(docs).ticked);
    EXPECT_FALSE(
        t.p.sources().Sources().Row(t.p.sources().Sources().Find(t.dir.path() + u"/music"_s)).ticked);

    // The search-run and general pages' number boxes are checked like the others.
    t.p.searchRun().txtMaxDupCount->setText(u"0"_s);
    t.p.searchRun().txtLogStatisticMinutes->setText(QString());
    t.p.general().txtTageProtokollLöschen->setText(u"0"_s);
    t.p.ValidateAllNumericBoxes();
    EXPECT_EQ(t.p.searchRun().txtMaxDupCount->Text(), u"999"_s);
    EXPECT_EQ(t.p.searchRun().txtLogStatisticMinutes->Text(), u"5"_s);
    EXPECT_EQ(t.p.general().txtTageProtokollLöschen->Text(), u"30"_s);
}

TEST(SetupPagesLists, SoundChoosePlayAndStop)
{
    struct Player final : SetupSoundPlayer
    {
        bool SetFileName(const QString &file, QString &error, qint32 &number) override
        {
            files.append(file);
            if (file.endsWith(QLatin1String(".bad"))) {
                error = u"kein Ton"_s;
                number = 263;
                return false;
            }
            return true;
        }
        void Play() override { ++played; }
        void Stop() override { ++stopped; }
        QStringList files;
        int played = 0, stopped = 0;
    } player;
    struct Files final : SetupFolderPicker
    {
        QString BrowseFile(QWidget *, const QString &start, const QString &) override
        {
            starts.append(start);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        }
        QStringList answers, starts;
    } files;
    test::TempTree tree;
    tree.createFile("a/good.wav", "RIFF");
    tree.createFile("b/x.bad", "x");
    SetupPages p;
    p.SetSoundPlayer(&player);
    p.SetFolderPicker(&files);
    ScriptedMsgBox script({ IDOK });
    const QString good = tree.path() + u"/a/good.wav"_s, bad = tree.path() + u"/b/x.bad"_s;
    p.searchRun().txtSoundFile->setText(u"  "_s + good + u" "_s);
    // A refused file: the message, the old text kept, the dialog again in its folder.
    files.answers = { bad, QString() };
    p.searchRun().cmdSoundFile_Click(0);
    EXPECT_EQ(script.count(), 1);
    EXPECT_EQ(script.requests().first().Prompt, u"kein Ton (263)"_s);
    EXPECT_EQ(files.starts, (QStringList { tree.path() + u"/a"_s, tree.path() + u"/b"_s }));
    EXPECT_EQ(p.searchRun().txtSoundFile->Text(), good);
    p.searchRun().cmdSoundFile_Click(1);
    EXPECT_EQ(player.played, 1);
    p.searchRun().txtSoundFile->setText(tree.path() + u"/missing.wav"_s);
    p.searchRun().cmdSoundFile_Click(1); // a missing file: nothing, no message
    EXPECT_EQ(player.played, 1);
    EXPECT_EQ(script.count(), 1);
    p.searchRun().cmdSoundFile_Click(2);
    EXPECT_EQ(player.stopped, 1);
}

TEST(SetupPagesLists, SoundWithTheMediaPlayer)
{
    if (QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "no audio output";
    test::TempTree tree;
    // A short silent WAV: 8 kHz, 8 bit, mono, 800 samples.
    QByteArray wav("RIFF");
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    wav += le32(36 + 800) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(8000) + le16(1)
        + le16(8) + "data" + le32(800) + QByteArray(800, char(0x80));
    tree.createFile("ok.wav", wav);
    tree.createFile("broken.wav", "not a sound");
    const SoundPlaybackFactory before
        = SetSoundPlaybackFactory([] { return SoundPlaybackFromModule(QStringLiteral(VELMOR_MODULE_DIR)); });
    const auto restore = qScopeGuard([&before] { SetSoundPlaybackFactory(before); });
    SetupPages p;
    ScriptedMsgBox script({ IDOK });
    p.searchRun().txtSoundFile->setText(tree.path() + u"/ok.wav"_s);
    p.searchRun().cmdSoundFile_Click(1);
    p.searchRun().cmdSoundFile_Click(2);
    EXPECT_EQ(script.count(), 0);
    p.searchRun().txtSoundFile->setText(tree.path() + u"/broken.wav"_s);
    p.searchRun().cmdSoundFile_Click(1);
    EXPECT_EQ(script.count(), 1);
}

// The pages fill the main window's table: every id the bars send them, each
// once, by the page whose list it works on (405 spans two pages).
TEST(SetupPagesLists, ThePagesAddEachOfTheirCommandsOnce)
{
    SetupPages p;
    const MainCommandTable &table = p.commands();
    QList<qint32> expected { 50, 51, 52, 54, 55, 56, 58, 59 };
    for (qint32 id = 100; id <= 208; ++id) // the special folders, then the file filters
        expected << id;
    for (qint32 id = 301; id <= 308; ++id)
        expected << id;
    expected << QList<qint32> { 401, 402, 403, 404, 405, 451, 1201, 1202, 1203 };
    QList<qint32> ids;
    for (const MainCommand id : table.ids())
        ids << qint32(id);
    EXPECT_EQ(ids, expected);
    const struct
    {
        MainCommand id;
        const char *owner;
    } owners[] = {
        { MainCommand::FolderAddBySelection, "SourcesPage" },
        { MainCommand::SourceGridLines, "SourcesPage" },
        { MainCommand::SpecialFolderLast, "SourcesPage" },
        { MainCommand::FolderRemoveFromMenu450, "SourcesPage" },
        { MainCommand::FileFilterAddStandard, "FiltersPage" },
        { MainCommand::FolderFilterRemoveAll, "FiltersPage" },
        { MainCommand::FolderAddFilter, "SetupPages" },
        { MainCommand::PictureExtensionsStandard, "MethodPage" },
    };
    for (const auto &o : owners)
        EXPECT_EQ(table.ownerOf(o.id), QString::fromUtf8(o.owner)) << qint32(o.id);
}
