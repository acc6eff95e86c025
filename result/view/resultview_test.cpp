/*
 * Drives ResultView through its public handlers and checks what reaches the grid model, the view
 * and the recording fakes. The fixture holds one grid, host, settings and counters; build() wires
 * a new ResultView and TreeListView to them, then writes rows with ResultRows, so tests that need
 * set-up choices put them into settings or the ini before that call. The handlers then change the
 * shared grid and host, and the checks read both back. Commands, columns and panes are addressed
 * by number, and column positions are looked up from column IDs because the two can differ. The
 * size and tooltip formatters are tested apart from the fixture.
 */
#include "result/view/resultview.h"

#include "controls/splitter/splitter2.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/vbformat.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "records/searchstate.h"
#include "tests/support/result/view/resultviewfakes.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"
#include "search/compare/resultrows.h"
#include "tests/support/testenv.h"
#include "ui/runtime/treelist/treelisttext.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// One file to put into the result. For an archive member, archive is non-zero and folder holds the
// path of the archive itself, such as /zip/x.zip; three-value entries leave archive at 0 and so
// describe plain files.
struct FileSpec
{
    QString name; // with extension
    QString folder;
    qint64 size;
    int archive = 0;
};

// A result window's grid: the view, the fakes and a name-grouped result
// written by the search's own row writer.
class ResultViewTest : public ::testing::Test
{
protected:
    // The ini path lies in a temporary directory of this test object and nothing is written to it
    // here, so set-up runs on its defaults until a test calls writeIni(). The zip temp path shows
    // up again in the double-click test as the front part of a member's copy.
    void SetUp() override
    {
        ini = dir.filePath(u"config4.ini"_s);
        settings.m_GruppenID = 0;
        settings.m_Suche_FileName = true;
        settings.SourceFolders = { QString() };
        settings.m_ZipTempPath = u"/tmp/vl/"_s;
        settings.m_bShowFileDateModified = false;
    }

    // May be called repeatedly in one test. The old ResultView is replaced before the old view it
    // points to goes away. build() itself neither clears the grid nor resets the counters. An
    // explicit empty list, build({}), writes just the root row, while a bare build() takes the
    // default groups.
    void build(const QList<QList<FileSpec>> &groups = defaultGroups())
    {
        result = std::make_unique<ResultView>(grid, host, counters);
        result->IniFile = ini;
        result->setLocale(QLocale::c());
        result->setCommands(&commands);
        result->setPreview(&preview);
        result->setSetupTexts(&texts);
        result->Init_Variablen(settings);
        view = std::make_unique<TreeListView>(&grid);
        view->resize(900, 400);
        result->setView(view.get());
        result->Init_DupGrid();
        result->Init_StatusBar();
        ResultRows rows(grid, settings, counters);
        rows.Report_Create_Root_Node();
        for (const QList<FileSpec> &files : groups) {
            // Zero stands for "no group yet". The first file creates the group from its own record
            // and Search_AddNewGroup fills in the ID; that file and the later ones are then added
            // beneath it. For the two alpha files this gives one group and two children. An empty
            // list of files would create no group.
            TreeListRowId group = 0;
            for (const FileSpec &f : files) {
                FileInfoRecord r;
                // The last dot splits the name, and a dot in first place does not count.
                // "alpha.txt" has its dot at 5 and gives "alpha" and "txt"; ".profile" would stay
                // whole with an empty extension.
                const qsizetype dot = f.name.lastIndexOf(u'.');
                r.Name = dot > 0 ? f.name.left(dot) : f.name;
                r.Extension = dot > 0 ? f.name.mid(dot + 1) : QString();
                r.ExtensionLength = qint32(r.Extension.size());
                r.Path = f.folder;
                r.SIZE = f.size;
                r.PicWidth = -1;
                r.ArchiveType = f.archive;
                if (f.archive) {
                    // These fixed parts can be traced in later checks: "inner" appears in the
                    // status path /zip/x.zip/inner/Song [Live].mp3, and "7_" in the name of the
                    // unpacked copy, /tmp/vl/7_Song [Live].mp3.
                    r.PathInsideZip = u"inner"_s;
                    r.ArchiveTempFileNr = u"7_"_s;
                }
                if (!group)
                    rows.Search_AddNewGroup(group, r);
                rows.Search_AddNodeFromCollection(r, group);
            }
        }
        // Just the root is opened, so the groups start collapsed. Tests that click on file rows or
        // measure their rectangles call Group_ExpandAll first.
        grid.setExpanded(rows.rootRow(), true);
        result->ShowDupCount();
    }

    // Many expected values come from this data: 3 groups, 7 files, and 2 x 1536 + 3 x 5,000,000 +
    // 2 x 100 = 15,003,272 bytes. As list rows the root is 0, alpha takes 1 to 3, Song 4 to 7 and
    // beta 8 to 10. The brackets in the song name are there for the find tests, where they mean
    // something else once wildcards are on. Changing a size or a file count changes totals, unit
    // texts and sort orders throughout.
    static QList<QList<FileSpec>> defaultGroups()
    {
        return {
            { { u"alpha.txt"_s, u"/a"_s, 1536 }, { u"alpha.txt"_s, u"/b"_s, 1536 } },
            { { u"Song [Live].mp3"_s, u"/music"_s, 5000000 }, { u"Song [Live].mp3"_s, u"/copy"_s, 5000000 },
                { u"Song [Live].mp3"_s, u"/zip/x.zip"_s, 5000000, 1 } },
            { { u"beta.doc"_s, u"/c"_s, 100 }, { u"beta.doc"_s, u"/d"_s, 100 } },
        };
    }

    // List index of the k-th file of group g (from 0).
    int fileIndex(int g, int k) const { return grid.listIndex(grid.child(grid.child(grid.rowAt(0), g), k)); }
    // List indexes start at 0 with the root and count rows inside collapsed groups too. They name
    // a place, not a row: after a sort the same g and k can give another file, so tests that
    // follow one file keep its TreeListRowId. The double-click handler and hasDisplayTextAt()
    // count rows from 1, hence the + 1 at those calls.
    int groupIndex(int g) const { return grid.listIndex(grid.child(grid.rowAt(0), g)); }

    // Set-up reads these keys, so they have to be written before build() or Init_DupGrid() runs.
    void writeIni(const QString &key, const QString &value)
    {
        ProfileWriteItemWide(u"Optionen"_s, key, value, ini);
    }

    // Members are destroyed in reverse order, and this order relies on it: result goes first,
    // while the view, fakes, counters and grid it was given still exist, and the view goes before
    // the grid it shows. Moving result or view further up would leave them pointing at destroyed
    // objects during teardown.
    QTemporaryDir dir;
    QString ini;
    CompareSettings settings;
    CompareCounters counters;
    TreeListModel grid;
    test::FakeResultHost host;
    test::FakeCommands commands;
    test::FakePreview preview;
    test::FakeSetupTexts texts;
    std::unique_ptr<TreeListView> view;
    std::unique_ptr<ResultView> result;
};

// --- set-up -----------------------------------------------------------------------------

TEST_F(ResultViewTest, StoredColumnPositionsCountOnlyAsAPermutation)
{
    // The n-th number is the position of column ID n. Here IDs 3 and 4 change places, as do 16 and
    // 17, and the rest keep their own number.
    const QString perm = u"1,2,4,3,5,6,7,8,9,10,11,12,13,14,15,17,16"_s;
    struct Case
    {
        const char *name;
        QStringList values; // for colID 1..17; "" leaves the key out
        bool used;
    };
    QStringList swapped = perm.split(u',');
    QStringList withZero = swapped, withDup = swapped, with18 = swapped, withText = swapped,
                rootMoved = swapped, missing = swapped;
    // Index 5 belongs to column ID 6. A 5 there duplicates the position of ID 5 and leaves
    // position 6 empty, and 18 lies beyond the last position, 17.
    withZero[5] = u"0"_s;
    withDup[5] = u"5"_s;
    with18[5] = u"18"_s;
    withText[5] = u"abc"_s;
    // This is a proper permutation of 1 to 17, yet it is refused: column ID 1 carries the tree and
    // has to stay at position 1.
    rootMoved[0] = u"2"_s, rootMoved[1] = u"1"_s;
    missing[5] = QString();
    const Case cases[] = {
        { "permutation", swapped, true },
        { "missing", missing, false },
        { "zero", withZero, false },
        { "duplicate", withDup, false },
        { "eighteen", with18, false },
        { "text", withText, false },
        { "tree column moved", rootMoved, false },
    };
    for (const Case &c : cases) {
        // Keys of the round before would otherwise stay in the file. The "missing" round in
        // particular would find the value for ID 6 that the first round wrote, and the set would
        // look complete.
        QFile::remove(ini);
        for (int id = 1; id <= 17; ++id) {
            if (!c.values[id - 1].isEmpty())
                writeIni(u"FolderColumnIndex"_s + QString::number(id), c.values[id - 1]);
        }
        writeIni(u"Fontsize"_s, u"big"_s); // a text never stops the set-up
        // Set-up is run here without a view, commands or preview attached, so Init_DupGrid has to
        // work on the grid and host alone.
        ResultView v(grid, host, counters);
        v.IniFile = ini;
        v.Init_DupGrid();
        // One bad entry rejects the whole set. ID 3 and the untouched ID 16 are both checked
        // because a partial take-over would still move 16 to 17; after a refusal both stand at
        // their own number.
        EXPECT_EQ(v.List_Folder_GetColIndexByID(3), c.used ? 4 : 3) << c.name;
        EXPECT_EQ(v.List_Folder_GetColIndexByID(16), c.used ? 17 : 16) << c.name;
        // colID() is the inverse of List_Folder_GetColIndexByID(), whichever order was taken.
        EXPECT_EQ(v.colID(v.List_Folder_GetColIndexByID(3)), 3) << c.name;
        EXPECT_EQ(grid.font().size, 9) << c.name;
        EXPECT_TRUE(grid.redraw()) << c.name;
        // Eighteen columns are position 0 plus the 17 with an ID.
        EXPECT_EQ(grid.columnCount(), 18) << c.name;
    }
    // This one is never initialised. IDs just outside 1 to 17 give 0, which is also the "not
    // found" answer callers have to expect.
    ResultView v(grid, host, counters);
    EXPECT_EQ(v.List_Folder_GetColIndexByID(0), 0);
    EXPECT_EQ(v.List_Folder_GetColIndexByID(18), 0);
}

TEST_F(ResultViewTest, SetUpReadsFontLinesAndVisibility)
{
    struct Case
    {
        QString fontsize, lines, columnSize;
        double size;
        int mode;
        bool sizeShown;
    };
    // Font sizes are held within 8 to 16, so 5 becomes 8 and 30 becomes 16. Line modes 7 and -1
    // are outside the accepted range and fall back to 3. For the size column, -1 and 1 both mean
    // shown and 0 means hidden.
    const Case cases[] = {
        { u"5"_s, u"7"_s, u"-1"_s, 8, 3, true },
        { u"30"_s, u"-1"_s, u"0"_s, 16, 3, false },
        { u"11"_s, u"1"_s, u"1"_s, 11, 1, true },
    };
    for (const Case &c : cases) {
        writeIni(u"Fontsize"_s, c.fontsize);
        writeIni(u"ReportGridLines"_s, c.lines);
        writeIni(u"ColumnSize"_s, c.columnSize);
        // The key asks for the date column on purpose, so that the checks below prove the grouping
        // overrules it.
        writeIni(u"ColumnDateM"_s, u"1"_s);
        settings.m_GruppenID = 4;
        build({});
        EXPECT_EQ(grid.font().size, c.size);
        EXPECT_EQ(grid.gridLines(), c.mode);
        EXPECT_EQ(result->isColumnVisible(5), c.sizeShown);
        // The menu mark has to follow the column: command 68 belongs to column ID 5, and command
        // 62 to ID 6.
        EXPECT_EQ(host.isChecked(68), c.sizeShown);
        // Grouped by date modified: the date column is hidden whatever the key says.
        EXPECT_FALSE(result->isColumnVisible(6));
        EXPECT_FALSE(host.isChecked(62));
        EXPECT_FALSE(result->isColumnVisible(3)); // no archives scanned
    }
    // A content search with compare mode 0 and a limit of 90 percent shows column ID 11 and ticks
    // command 10.
    settings.m_GruppenID = 0;
    settings.m_Suche_Content = true;
    settings.ContentCompareMode = 0;
    settings.ContentComparePercent = 90;
    build({});
    EXPECT_TRUE(result->isColumnVisible(11));
    EXPECT_TRUE(host.isChecked(10));
    // Level 0 is the root, level 1 the groups and level 2 the files. The group level starts
    // without a sort key; title clicks are what set sort keys later.
    EXPECT_EQ(grid.levelSettings(1).sortKeys[0].key, QString());
    EXPECT_EQ(grid.levelSettings(1).style.checkKind, TreeListStyle::ThreeStateCheckBox);
}

// --- captions, title, description ---------------------------------------------------------

TEST_F(ResultViewTest, CaptionsNameTheGroupKind)
{
    const char16_t *const criteria[] = { u"Dateiname ohne Endung", u"Dateiname mit Endung", u"Dateiendung",
        u"Dateigröße (Bytes)", u"Änderungsdatum", u"Erstellungsdatum", u"Attribute", u"Hardlinks",
        u"Ähnliche Bilder", u"Ähnliche Musik", u"Tonspur", u"???" };
    for (int kind = 0; kind <= 11; ++kind) {
        settings.m_GruppenID = kind == 11 ? 42 : kind;
        build({});
        EXPECT_EQ(grid.column(1).caption, u"Gruppe - "_s + QString::fromUtf16(criteria[kind])) << kind;
        // The ini holds no column positions, so position and column ID are the same number in this
        // test.
        EXPECT_EQ(grid.column(5).caption, u"Größe (Bytes)"_s);
        if (kind == 6) {
            EXPECT_EQ(grid.column(9).key, u"T9"_s);
        }
        if (kind == 3) {
            // Size groups show their size, the group of empty files too.
            const QString format = grid.levelSettings(1).style.numberFormat;
            EXPECT_EQ(FormatCellNumber(0.0, format), u"0"_s);
            EXPECT_EQ(FormatCellNumber(1234567.0, format), FormatCellNumber(1234567.0, u"###,###,##0"_s));
        }
    }
    // With seconds ignored, groups by date modified read the plain "date" cell in column 6.
    settings.m_GruppenID = 4;
    settings.IgnoreSeconds = true;
    build({});
    EXPECT_EQ(grid.column(6).key, u"date"_s);
}

TEST_F(ResultViewTest, SearchDescriptionAndWindowTitle)
{
    build({});
    result->SearchMethod = 0;
    // The flags are read by place: index 0 is the file name, 2 the size and 3 the content. The
    // parts that are set are joined with " + ", and no flag at all gives an empty text.
    result->SearchCriteria = {};
    EXPECT_EQ(result->GetSearchDescription(false), QString());
    result->SearchCriteria[0] = 1;
    EXPECT_EQ(result->GetSearchDescription(false), u"Dateiname"_s);
    result->SearchCriteria = { 0, 0, 1, 1, 0, 0, 0 };
    EXPECT_EQ(result->GetSearchDescription(true), u"Dateigröße + Dateiinhalt Byte für Byte (90%)"_s);
    // The argument true adds details such as the method and the percentage. The percentage also
    // depends on the set-up texts, so switching it off there removes "(90%)" and leaves "Byte für
    // Byte".
    texts.percentEnabled = false;
    EXPECT_EQ(result->GetSearchDescription(true), u"Dateigröße + Dateiinhalt Byte für Byte"_s);
    EXPECT_EQ(result->GetSearchDescription(false), u"Dateigröße + Dateiinhalt"_s);
    // Methods 2 to 4 name the search by themselves; the size and content flags set above no longer
    // appear in the text.
    result->SearchMethod = 2;
    EXPECT_EQ(result->GetSearchDescription(true), u"Ähnliche Bilder (dHash) (95%) (16x16) (64-Bit)"_s);
    EXPECT_EQ(result->GetSearchDescription(false), u"Ähnliche Bilder"_s);
    result->SearchMethod = 3;
    EXPECT_EQ(result->GetSearchDescription(true), u"Ähnliche Musik (30s) (80%) (Chromaprint)"_s);
    result->SearchMethod = 4;
    EXPECT_EQ(result->GetSearchDescription(true), u"Tonspur (2s)"_s);

    result->SearchMethod = 1;
    // The program's one caption, as the main window's title set-up leaves it.
    const QString caption = std::exchange(g_AppCaption, u"Velmor 4"_s);
    // g_AppCaption is global to the whole test program. The guard puts the old value back on any
    // way out of this test, so later tests do not see "Velmor 4".
    const auto restore = qScopeGuard([&] { g_AppCaption = caption; });
    QString text;
    // An empty text comes back filled with the search description, which also goes into the window
    // caption between quotes.
    result->SetAppTitle(text);
    EXPECT_EQ(host.windowCaption, u"Velmor 4 - Suchergebnis 'Ähnliche Dateinamen'"_s);
    EXPECT_EQ(text, u"Ähnliche Dateinamen"_s);
    // A report file name takes the place of the description in the caption, without its extension.
    result->ReportFileName = u"Fotos 2024.vsr4a"_s;
    QString none;
    result->SetAppTitle(none);
    EXPECT_EQ(host.windowCaption, u"Velmor 4 - Suchergebnis 'Fotos 2024'"_s);
}

// --- totals, status, sizes -----------------------------------------------------------------

TEST_F(ResultViewTest, TotalsAndStatusPanes)
{
    build({});
    EXPECT_EQ(host.paneText(3), u" Gruppen: 0 "_s);
    build();
    EXPECT_EQ(host.paneText(3), u" Gruppen: 3 "_s);
    // Left of the backslash stands 0 while no file is checked, right of it the total. The size
    // pane picks its own unit: 15,003,272 / 1,048,576 = 14.308, shown as 14.31 MB.
    EXPECT_EQ(host.paneText(4), u" Dateien: 0 \\ 7 "_s);
    EXPECT_EQ(host.paneText(5), u" Größe: 0 Bytes \\ 14.31 MB "_s);
    EXPECT_EQ(grid.cellAt(0, u"anz").toInt(), 7);
    // The text depends on the kind of row: folder and name for a file, archive path plus inner
    // path and name for a member, the bare caption for a group and nothing for the root.
    result->Report_ShowFilePathAtStatusbar(fileIndex(0, 1));
    EXPECT_EQ(host.paneText(1), u"/b/alpha.txt"_s);
    result->Report_ShowFilePathAtStatusbar(fileIndex(1, 2));
    EXPECT_EQ(host.paneText(1), u"/zip/x.zip/inner/Song [Live].mp3"_s);
    result->Report_ShowFilePathAtStatusbar(groupIndex(2));
    EXPECT_EQ(host.paneText(1), u"beta"_s);
    result->Report_ShowFilePathAtStatusbar(0);
    EXPECT_EQ(host.paneText(1), QString());
}

TEST(ResultViewSizes, FormattersInAFixedLocale)
{
    const QLocale c = QLocale::c();
    const QLocale de(QLocale::German, QLocale::Germany);
    const QString two = u"###,##0.00"_s, whole = u"###,###,##0"_s;
    EXPECT_EQ(ResultView::FormatFileSizeA(1, 1536, two, c), u"1.50"_s);
    // 1536 / 1024 is 1.5, which gives 2 whether halves go to the even digit or away from zero. The
    // 512 byte case further down, 0.5 giving 1, is the one that tells the two rules apart.
    EXPECT_EQ(ResultView::FormatFileSizeA(1, 1536, whole, c), u"2"_s);
    EXPECT_EQ(ResultView::FormatFileSizeA(1, 1536, two, de), u"1,50"_s);
    EXPECT_EQ(ResultView::FormatFileSizeB(1, 1536, c), u"1.50 KB"_s);
    EXPECT_EQ(ResultView::FormatFileSizeA(2, 0, two, c), u"0.00"_s);
    EXPECT_EQ(ResultView::FormatFileSizeA(2, 0, whole, c), u"0"_s);
    // Whole bytes never get decimals: unit 0 ignores the two-decimal pattern passed in.
    EXPECT_EQ(ResultView::FormatFileSizeA(0, 1234567, two, c), u"1,234,567"_s);
    // Unit numbers are not simply powers of 1024. Unit 5 divides by 1024 to the fourth, 1.5 x
    // 1,099,511,627,776 = 1,649,267,441,664, and unit 4 has no format and gives an empty text, as
    // does 7.
    EXPECT_EQ(ResultView::FormatFileSizeA(5, 1649267441664.0, two, c), u"1.50"_s);
    EXPECT_EQ(ResultView::FormatFileSizeB(5, 1649267441664.0, c), u"1.50 TB"_s);
    EXPECT_EQ(ResultView::FormatFileSizeA(1, 512, whole, c), u"1"_s); // a half rounds away from zero
    EXPECT_EQ(ResultView::FormatFileSizeA(4, 512, two, c), QString());
    EXPECT_EQ(ResultView::FormatFileSizeB(7, 512, c), QString());
    // The quick path for whole byte counts agrees with the general formatter.
    for (const double bytes : { 0.0, 1.0, 5.0, 512.0, 1023.0, 1535.0, 5119.0, 10239.0, 999999.0, 1048575.0,
             123456789.0, 5368709119.0, 987654321012.0 }) {
        // Several of these counts sit just under a step, where rounding carries into a new digit:
        // 10239 / 1024 = 9.999 has to become 10,00 and 1048575 / 1024 = 1023.999 has to become
        // 1.024,00. The loop ends at unit 3 because the divisor 1024^unit holds only up to there.
        for (int unit = 0; unit <= 3; ++unit) {
            const double d = unit == 0 ? 1 : std::pow(1024.0, unit);
            for (const QString &p : { two, whole }) {
                const QString expected = VbFormatNumber(bytes / d, unit == 0 ? whole : p, de);
                EXPECT_EQ(ResultView::FormatFileSizeA(unit, bytes, p, de), expected) << bytes << " " << unit;
            }
        }
    }
}

TEST_F(ResultViewTest, SizeUnitPassAndItsMends)
{
    build();
    const int pos = result->sizeColumn();
    // The row ID is kept, so the same file is read after each pass.
    const TreeListRowId file = grid.rowAt(fileIndex(0, 0));
    result->Report_ChangeFileSize(1, false, false);
    EXPECT_EQ(grid.displayText(file, pos), u"1.50"_s);
    // In a unit other than bytes the column is switched to the key "T5", under which the unit
    // texts are shown in place of the plain size cell.
    EXPECT_EQ(grid.column(pos).key, u"T5"_s);
    EXPECT_EQ(grid.column(pos).caption, u"Größe (KB)"_s);
    EXPECT_TRUE(host.isChecked(35));
    EXPECT_FALSE(host.isChecked(34));
    // Each disabling of the window has to be matched by an enabling, or it would stay locked after
    // the pass.
    EXPECT_EQ(host.disableCalls, host.enableCalls);
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(host.paneText(1), QString());
    EXPECT_EQ(grid.displayText(grid.rowAt(0), pos), u"14,651.63"_s);
    // Decimals off re-applies the unit with the whole-number format.
    host.setChecked(40, true);
    result->ToggleFormatSizeDecimal();
    EXPECT_EQ(grid.displayText(file, pos), u"2"_s);
    // Back in bytes no row keeps a unit text.
    result->Report_ChangeFileSize(0, false, false);
    EXPECT_EQ(grid.displayText(file, pos), u"1,536"_s);
    // In bytes the number format of the plain cell does the work, so a text left over from the KB
    // pass would hide the real value.
    EXPECT_FALSE(grid.hasDisplayTextAt(fileIndex(0, 0) + 1, pos));
    // A unit no command chooses counts as bytes.
    result->Report_ChangeFileSize(1, false, false);
    result->Report_ChangeFileSize(7, false, false);
    EXPECT_EQ(result->m_FormatSizeType, 0);
    EXPECT_TRUE(host.isChecked(34));
    EXPECT_EQ(grid.displayText(file, pos), u"1,536"_s);

    // ESC in the middle of a pass: every row shows the previous unit.
    result->Report_ChangeFileSize(1, false, false);
    int refreshes = 0;
    // Only the first pump asks for the stop. Restoring the old unit may pump again, and a fresh
    // stop there would disturb what is being tested.
    host.onPump = [&] {
        if (++refreshes == 1)
            host.run.State.store(SearchStop);
    };
    // Make the first refresh due at once.
    qint64 now = 0;
    result->setRefreshClock([&now] { return now; });
    // The clock captures now by reference, so raising it after the clock is installed makes 1600
    // ms seem to have passed without waiting.
    now += 1600;
    result->Report_ChangeFileSize(2, false, false);
    // The callback refers to the local refreshes, while the host belongs to the fixture and
    // outlives this function body, so it is removed here.
    host.onPump = nullptr;
    // The stop request is used up by the pass. Were it left standing, the next long operation
    // would find itself already cancelled.
    EXPECT_EQ(host.run.State.load(), SearchRunning);
    EXPECT_EQ(result->m_FormatSizeType, 1);
    EXPECT_TRUE(host.isChecked(35));
    for (int i = 0; i < grid.rowCount(); ++i)
        EXPECT_FALSE(grid.displayText(grid.rowAt(i), pos).contains(u"0.00"_s)) << i;
    // The decimals are still off from the toggle above, so 1.5 KB reads 2 here.
    EXPECT_EQ(grid.displayText(file, pos), u"2"_s);
    EXPECT_FALSE(host.busy);
}

TEST_F(ResultViewTest, AnErrorInTheSizePassStillLeavesTheBusyState)
{
    build();
    QStringList reports;
    // The error reporter is shared by the whole program. This one writes into the local list, so
    // the previous one is put back before the list goes away.
    const ErrorReporter previous
        = SetErrorReporter([&](const ErrorReportRequest &r) { reports << r.procedure; });
    // The error comes from inside the pump, in the middle of the row loop. The pass has to catch
    // it, report it once under its own name and still undo the busy state, the wait cursor, the
    // disabling and the status text.
    host.onPump = [] { throw RuntimeError(5, u"Invalid procedure call"_s); };
    qint64 now = 0;
    result->setRefreshClock([&now] { return now; });
    now += 1600; // the first row is due for a refresh
    result->Report_ChangeFileSize(1, false, false);
    host.onPump = nullptr;
    SetErrorReporter(previous);
    EXPECT_EQ(reports, QStringList { u"Report_ChangeFileSize"_s });
    EXPECT_FALSE(host.busy);
    EXPECT_FALSE(host.waitCursor);
    EXPECT_EQ(host.disableCalls, host.enableCalls);
    EXPECT_EQ(host.paneText(1), QString());
}

// The unit texts of every level, by unit, decimals and locale (the texts
// the pass wrote into each row before it made them when asked).
TEST_F(ResultViewTest, UnitTextsByUnitDecimalsAndLocale)
{
    struct Case
    {
        int unit;
        bool decimals;
        QLocale::Language language;
        // Expected texts for the root with 15,003,272 bytes, the alpha group with 3,072 and one
        // alpha file with 1,536. In KB these are 14,651.63, 3.00 and 1.50; in MB the two small
        // ones round to 0.00.
        QString root, group, file;
    };
    const Case cases[] = {
        { 1, true, QLocale::C, u"14,651.63"_s, u"3.00"_s, u"1.50"_s },
        { 1, false, QLocale::C, u"14,652"_s, u"3"_s, u"2"_s },
        { 2, true, QLocale::C, u"14.31"_s, u"0.00"_s, u"0.00"_s },
        { 3, true, QLocale::C, u"0.01"_s, u"0.00"_s, u"0.00"_s },
        { 1, true, QLocale::German, u"14.651,63"_s, u"3,00"_s, u"1,50"_s },
        { 1, false, QLocale::German, u"14.652"_s, u"3"_s, u"2"_s },
    };
    for (const Case &c : cases) {
        build();
        // build() always sets the C locale, so the locale of the case has to follow it and come
        // before the pass that makes the texts.
        result->setLocale(QLocale(c.language));
        if (!c.decimals) {
            host.setChecked(40, true);
            result->ToggleFormatSizeDecimal();
        }
        result->Report_ChangeFileSize(c.unit, false, false);
        const int pos = result->sizeColumn();
        const std::string what = std::to_string(c.unit) + (c.decimals ? " decimals " : " whole ")
            + QLocale(c.language).name().toStdString();
        EXPECT_EQ(grid.displayText(grid.rowAt(0), pos), c.root) << what;
        EXPECT_EQ(grid.displayText(grid.rowAt(groupIndex(0)), pos), c.group) << what;
        EXPECT_EQ(grid.displayText(grid.rowAt(fileIndex(0, 1)), pos), c.file) << what;
        // The groups are still collapsed, so this also proves that rows out of sight have a unit
        // text.
        for (int i = 0; i < grid.rowCount(); ++i)
            EXPECT_TRUE(grid.hasDisplayTextAt(i + 1, pos)) << what << " row " << i;
        // The next round writes the same rows into the same grid and counters, so both are emptied
        // here. Command 40 is cleared because a round with decimals can follow one without.
        grid.clear();
        counters = CompareCounters {};
        host.setChecked(40, false);
    }
}

TEST_F(ResultViewTest, SizeGroupsGetUnitCaptions)
{
    settings.m_GruppenID = 3;
    settings.m_Suche_Size = true;
    settings.m_bShowGroupSize = true;
    build({ { { u"a.txt"_s, u"/a"_s, 2048 }, { u"b.txt"_s, u"/b"_s, 2048 } } });
    result->Report_ChangeFileSize(1, false, false);
    // Row 0 is the root, so row 1 is the single group.
    const TreeListRowId group = grid.rowAt(1);
    // When groups are formed by size the caption itself is a size. The KB pass replaces it and the
    // dupname cell by a text, and going back to bytes has to restore the number 2048, which the
    // level's number format then shows as 2,048.
    EXPECT_EQ(grid.caption(group).toString(), u"2.00 KB"_s);
    EXPECT_EQ(grid.cell(group, u"dupname").toString(), u"2.00 KB"_s);
    EXPECT_EQ(grid.column(1).caption, u"Gruppe - Dateigröße (KB)"_s);
    result->Report_ChangeFileSize(0, false, false);
    EXPECT_EQ(grid.caption(group).toDouble(), 2048);
    EXPECT_EQ(grid.displayText(group, 1), u"2,048"_s);
}

// --- sorting ------------------------------------------------------------------------------

TEST_F(ResultViewTest, TitleClicksSortByColumnLevelAndDirection)
{
    build();
    const int sizeCol = result->sizeColumn();
    const auto groupCaptions = [&] {
        QStringList c;
        for (int g = 0; g < 3; ++g)
            c << grid.captionText(grid.child(grid.rowAt(0), g));
        return c.join(u',');
    };
    // The first click on the size title sorts the groups downwards by their totals of 15,000,000,
    // 3,072 and 200 bytes; the second turns the order round and changes the title picture from 96
    // to 95.
    result->tvwPL_GridColumnTitleClick(sizeCol, 1);
    EXPECT_EQ(groupCaptions(), u"Song [Live],alpha,beta"_s);
    EXPECT_EQ(grid.column(sizeCol).titleStyle.picture, 96);
    EXPECT_EQ(grid.column(sizeCol).titleStyle.picturePlacement, 11);
    // Sorting the groups puts the current row on the root, unlike the sort of files further down,
    // which keeps a row below it.
    EXPECT_EQ(grid.currentIndex(), 0);
    result->tvwPL_GridColumnTitleClick(sizeCol, 1);
    EXPECT_EQ(groupCaptions(), u"beta,alpha,Song [Live]"_s);
    EXPECT_EQ(grid.column(sizeCol).titleStyle.picture, 95);
    // Path sorts files: the first click reverses the file level's order.
    grid.setCurrentIndex(fileIndex(0, 0));
    result->tvwPL_GridColumnTitleClick(result->List_Folder_GetColIndexByID(2), 1);
    EXPECT_EQ(grid.levelSettings(2).sortKeys[0].key, u"path"_s);
    EXPECT_EQ(grid.levelSettings(2).sortKeys[0].order, 1);
    // The sort mark moves along: the title that no longer sorts loses its picture placement.
    EXPECT_EQ(grid.column(sizeCol).titleStyle.picturePlacement, 0);
    // After the second size click beta is the first group, so its files are the ones read here:
    // descending by path puts /d before /c.
    EXPECT_EQ(grid.cellAt(fileIndex(0, 0), u"path").toString(), u"/d"_s);
    EXPECT_NE(grid.currentIndex(), 0); // a file-level sort keeps the current row
    // Right click: files by text, groups keep their order.
    const QString before = groupCaptions();
    result->tvwPL_GridColumnTitleClick(sizeCol, 2);
    EXPECT_EQ(grid.levelSettings(2).sortKeys[0].kind, TreeListLevel::SortText);
    EXPECT_EQ(grid.levelSettings(2).sortKeys[0].key, u"size"_s);
    EXPECT_EQ(groupCaptions(), before);
    // A border drag's release is no sort request; middle button never sorts.
    result->tvwPL_TitlesResize();
    result->tvwPL_GridColumnTitleClick(sizeCol, 1);
    EXPECT_EQ(groupCaptions(), before);
    result->tvwPL_GridColumnTitleClick(sizeCol, 4);
    EXPECT_EQ(groupCaptions(), before);
    result->tvwPL_GridColumnTitleClick(sizeCol, 1);
    EXPECT_NE(groupCaptions(), before);
}

// --- groups ------------------------------------------------------------------------------

TEST_F(ResultViewTest, GroupsOpenByRuleAndTheCursorJumps)
{
    // Each group is built for one rule: the first differs in letter case, the second has four
    // equal names and the third differs only in the extension.
    build({ { { u"a.txt"_s, u"/a"_s, 1 }, { u"A.txt"_s, u"/b"_s, 1 } },
        { { u"b.txt"_s, u"/a"_s, 1 }, { u"b.txt"_s, u"/b"_s, 1 }, { u"b.txt"_s, u"/c"_s, 1 },
            { u"b.txt"_s, u"/d"_s, 1 } },
        { { u"c.txt"_s, u"/a"_s, 1 }, { u"c.doc"_s, u"/b"_s, 1 } } });
    const auto opened = [&] {
        QString s;
        for (int g = 0; g < 3; ++g)
            s += grid.isExpanded(grid.child(grid.rowAt(0), g)) ? u'1' : u'0';
        return s;
    };
    result->Group_ExpandThem(false, true, 0, true, false);
    EXPECT_EQ(opened(), u"101"_s); // names differ in case count as different
    // With these flags a.txt and A.txt still count as different, but c.txt and c.doc no longer do.
    // Group 2 closing again shows that the call sets the state of groups that fail the rule as
    // well.
    result->Group_ExpandThem(false, true, 0, false, true);
    EXPECT_EQ(opened(), u"100"_s);
    // With the name rule off and a count of 3, just the group of four files opens.
    result->Group_ExpandThem(false, false, 3, false, false);
    EXPECT_EQ(opened(), u"010"_s);
    // The check mark is on the group row itself, and the first argument asks for such groups.
    grid.setCheckState(grid.child(grid.rowAt(0), 2), 1);
    result->Group_ExpandThem(true, false, 0, false, false);
    EXPECT_EQ(opened(), u"001"_s);
    // With no rule given, no group is filtered out and all three open.
    result->Group_ExpandThem(false, false, 0, false, false);
    EXPECT_EQ(opened(), u"111"_s);
    EXPECT_EQ(host.disableCalls, host.enableCalls);

    result->Group_ExpandAll(false, false);
    EXPECT_EQ(opened(), u"000"_s);
    host.busy = true;
    result->Group_ExpandAll(true, false); // refused while busy
    EXPECT_EQ(opened(), u"000"_s);
    result->Group_ExpandAll(true, true); // the search's silent form is not
    EXPECT_EQ(opened(), u"111"_s);
    host.busy = false;
    // Group 2 gets a picture of its own, so hiding picture 90 leaves it as the one group that the
    // collapse reaches. The other two stay open, giving 110.
    grid.setPicture(grid.child(grid.rowAt(0), 2), 91);
    grid.setHiddenPicture(90, true);
    result->Group_ExpandAll(false, false);
    EXPECT_EQ(opened(), u"110"_s); // hidden groups keep their state
    grid.setHiddenPicture(90, false);

    // With no current row the jump starts at the first group.
    grid.setCurrentIndex(-1);
    result->Group_JumpNext(false);
    EXPECT_EQ(grid.currentIndex(), groupIndex(0));
    result->Group_JumpNext(false);
    EXPECT_EQ(grid.currentIndex(), groupIndex(1));
    EXPECT_EQ(grid.highlightedCount(), 1);
    result->Group_JumpNextOpen(false);
    EXPECT_EQ(grid.currentIndex(), groupIndex(1)); // group 2 is closed: no open group after it
    result->Group_JumpNextOpen(true);
    EXPECT_EQ(grid.currentIndex(), groupIndex(0));
    grid.setCheckState(grid.child(grid.child(grid.rowAt(0), 1), 2), 1);
    grid.setCurrentIndex(0);
    // Looks forward from the root for a file with check state 1 and shows its path in the status
    // bar. The second call below starts on the last row, finds nothing after it and leaves the
    // cursor there.
    result->Report_ShowFile(true, 1);
    EXPECT_EQ(grid.currentIndex(), fileIndex(1, 2));
    EXPECT_EQ(host.paneText(1), u"/c/b.txt"_s);
    const int last = grid.rowCount() - 1;
    grid.setCurrentIndex(last);
    result->Report_ShowFile(true, 0);
    EXPECT_EQ(grid.currentIndex(), last);
}

// --- find ---------------------------------------------------------------------------------

TEST_F(ResultViewTest, FindOptionsScopesAndWrap)
{
    build();
    struct Case
    {
        const char *name;
        QString text;
        QList<int> options;
        int from; // -1 none
        bool backward;
        int expect; // list index, -1 no hit
    };
    const int song = groupIndex(1);
    const int songFile = fileIndex(1, 0);
    const int last = grid.rowCount() - 1;
    // The numbers in braces are the option commands ticked for a case: 93 is case-sensitive, 94
    // wildcards, 95 all columns and 96 wrap around; 255 or 256 lets group rows count as hits. The
    // search for "beta" from the last row hits that very row, so a forward search tests its
    // starting row too when nothing is highlighted.
    const Case cases[] = {
        { "plain bracket text without wildcards", u"[Live]"_s, { 256 }, -1, false, song },
        { "files only by default", u"[Live]"_s, {}, -1, false, songFile },
        { "case-insensitive", u"song"_s, { 256 }, -1, false, song },
        { "case-sensitive misses", u"song"_s, { 256, 93 }, -1, false, -1 },
        { "wildcards match the whole text", u"alpha"_s, { 94, 255 }, -1, false, groupIndex(0) },
        { "wildcards need stars for a part", u"alph"_s, { 94, 255 }, -1, false, -1 },
        { "stars find a part", u"*lph*"_s, { 94, 255 }, -1, false, groupIndex(0) },
        { "all columns search paths", u"/music"_s, { 95 }, -1, false, songFile },
        { "the name column alone does not", u"/music"_s, {}, -1, false, -1 },
        { "sizes as plain digits", u"5000000"_s, { 95 }, -1, false, songFile },
        { "forward from the last row without wrap", u"beta"_s, {}, last, false, last },
        { "forward from the last row with wrap", u"alpha"_s, { 96 }, last, false, fileIndex(0, 0) },
        { "backward from the root without wrap", u"beta"_s, {}, 0, true, -1 },
        { "backward from the root with wrap", u"beta"_s, { 96 }, 0, true, last },
        { "backward from nothing starts at the end", u"alpha"_s, {}, -1, true, fileIndex(0, 1) },
    };
    for (const Case &c : cases) {
        host.checked.clear();
        for (const int id : c.options)
            host.setChecked(id, true);
        host.find = c.text;
        // 86 is neither the icon for a hit, 85, nor the one for a miss, 84, so either value
        // afterwards must come from this search.
        host.findIcon = 86;
        grid.setHighlighted(-1, false);
        grid.setCurrentIndex(c.from);
        result->Report_Search(false, c.backward);
        if (c.expect < 0) {
            EXPECT_EQ(host.findIcon, 84) << c.name;
            // A miss leaves the cursor where the search began.
            EXPECT_EQ(grid.currentIndex(), c.from) << c.name;
        } else {
            EXPECT_EQ(host.findIcon, 85) << c.name;
            EXPECT_EQ(grid.currentIndex(), c.expect) << c.name;
            EXPECT_EQ(grid.highlightedCount(), 1) << c.name;
        }
    }
    // Checked files are passed over when asked.
    host.checked = { 242 };
    host.find = u"alpha"_s;
    // The first alpha file is checked and has to be skipped, which makes the second one the hit.
    grid.setCheckState(grid.rowAt(fileIndex(0, 0)), 1);
    grid.setHighlighted(-1, false);
    grid.setCurrentIndex(-1);
    result->Report_Search(true, false);
    EXPECT_EQ(grid.currentIndex(), fileIndex(0, 1));
    EXPECT_EQ(host.findFocus, 1);
    // A malformed pattern with wildcards: message 5003, nothing else changes.
    host.checked = { 94 };
    // The bracket is never closed, which matters only with wildcards on; without them "[Live]" was
    // found as plain text above. The icon stays at 86 because the search ends before it can count
    // as a hit or a miss.
    host.find = u"Song [Live"_s;
    host.findIcon = 86;
    result->Report_Search(false, false);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].startsWith(u"Das Textmuster 'Song [Live' ist ungültig"_s));
    EXPECT_EQ(host.lastStyle, 48);
    EXPECT_EQ(host.findIcon, 86);
    // An empty search text ends the search at once, without touching the icon.
    host.find.clear();
    result->Report_Search(false, false);
    EXPECT_EQ(host.findIcon, 86);
}

// A file found inside a collapsed group comes into sight: its group opens, both ways.
TEST_F(ResultViewTest, AHitInACollapsedGroupOpensIt)
{
    build();
    for (const bool backward : { false, true }) {
        for (int g = 0; g < 3; ++g)
            grid.setExpanded(grid.child(grid.rowAt(0), g), false);
        host.checked.clear();
        host.find = u"beta"_s;
        grid.setHighlighted(-1, false);
        // Forward starts at the Song group and meets the first beta file. Backward starts from no
        // row, which means the end of the list, and meets the second. Group 0 stays closed, so
        // just the group of the hit is opened.
        grid.setCurrentIndex(backward ? -1 : groupIndex(1));
        result->Report_Search(true, backward);
        const int expect = fileIndex(2, backward ? 1 : 0);
        EXPECT_EQ(grid.currentIndex(), expect) << backward;
        EXPECT_TRUE(grid.isExpanded(grid.child(grid.rowAt(0), 2))) << backward;
        EXPECT_TRUE(grid.isVisible(grid.rowAt(expect))) << backward;
        EXPECT_FALSE(grid.isExpanded(grid.child(grid.rowAt(0), 0))) << backward;
    }
}

// --- mouse, keys, clipboard --------------------------------------------------------------------

TEST_F(ResultViewTest, KeysAndClicksOnTheGrid)
{
    build();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Files of collapsed groups have no place on the screen to click on, so the groups are opened
    // and the events processed before row centres are taken.
    result->Group_ExpandAll(true, false);
    QApplication::processEvents();
    const auto rowCentre = [&](int index) { return view->itemRect(index, 2).center(); };

    // Left click on a file: status bar, detail cells, preview.
    result->m_FilePreview_Visible = true;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(fileIndex(0, 1)));
    EXPECT_EQ(grid.currentIndex(), fileIndex(0, 1));
    EXPECT_EQ(host.paneText(1), u"/b/alpha.txt"_s);
    EXPECT_TRUE(commands.calls.contains(u"File_ShowOwner"_s));
    // last() needs an entry to return, so the test stops here if the click brought no preview.
    ASSERT_FALSE(preview.shows.isEmpty());
    EXPECT_EQ(preview.shows.last(), u"0 0 -1 1"_s);

    struct KeyCase
    {
        const char *name;
        int row;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString call;
    };
    const KeyCase keys[] = {
        { "Del takes the file out", fileIndex(0, 0), Qt::Key_Delete, {}, u"RemoveMarkedFile"_s },
        { "Ctrl+Del deletes it", fileIndex(0, 0), Qt::Key_Delete, Qt::ControlModifier, u"File_Delete 0"_s },
        { "Del on a group", groupIndex(0), Qt::Key_Delete, {}, u"RemoveMarkedGroupAndFiles"_s },
        { "F2 renames", fileIndex(0, 0), Qt::Key_F2, {}, u"File_Rename"_s },
        { "Space on a file", fileIndex(0, 0), Qt::Key_Space, {}, u"Report_ChangeCheckboxStatus"_s },
        { "Space on a group", groupIndex(0), Qt::Key_Space, {}, u"Report_ChangeCheckboxStatus"_s },
    };
    for (const KeyCase &k : keys) {
        commands.calls.clear();
        // The highlight is cleared and set again for each key so that the command has exactly one
        // row to act on.
        grid.setHighlighted(-1, false);
        grid.setCurrentIndex(k.row);
        grid.setHighlighted(k.row, true);
        QTest::keyClick(view.get(), k.key, k.mods);
        // The whole list is compared, so a key that set off a second command would fail as well.
        EXPECT_EQ(commands.calls, QStringList { k.call }) << k.name;
    }
    // A shortcut on the key leaves it to the shortcut.
    host.bound = { 307, 329 };
    commands.calls.clear();
    QTest::keyClick(view.get(), Qt::Key_Delete);
    QTest::keyClick(view.get(), Qt::Key_F2);
    EXPECT_TRUE(commands.calls.isEmpty());
    host.bound.clear();

    // Right clicks: menus by row kind; archive members lose the file commands.
    host.menus.clear();
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, rowCentre(groupIndex(0)));
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, rowCentre(0));
    // The file command is hidden just while the menu is open, so its state has to be noted from
    // inside the menu callback. The fake keys an item as menu x 1000 + command, here 300307.
    QMap<int, bool> hiddenWhileOpen;
    host.onMenu = [&](int menu) {
        if (menu == 300)
            hiddenWhileOpen[300] = host.menuVisible.value(300 * 1000 + 307, true);
    };
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, rowCentre(fileIndex(1, 2)));
    EXPECT_EQ(host.menus, (QList<int> { 250, 200, 300 }));
    EXPECT_FALSE(hiddenWhileOpen.value(300));
    EXPECT_TRUE(host.menuVisible.value(300 * 1000 + 307)); // shown again afterwards
    // Two plain files highlighted: compare and swap enabled.
    grid.setHighlighted(-1, false);
    grid.setHighlighted(fileIndex(0, 0), true);
    grid.setHighlighted(fileIndex(0, 1), true);
    result->tvwPL_MouseUp(2, 0, rowCentre(fileIndex(0, 1)));
    EXPECT_EQ(host.menus.last(), 330);
    EXPECT_TRUE(host.enabled.value(319));
    EXPECT_TRUE(host.enabled.value(336));
    // An archive member in the selection takes the compare command away again.
    grid.setHighlighted(fileIndex(1, 2), true);
    result->tvwPL_MouseUp(2, 0, rowCentre(fileIndex(0, 1)));
    EXPECT_FALSE(host.enabled.value(319));
    // Shift+right does nothing.
    const int menus = int(host.menus.size());
    result->tvwPL_MouseUp(2, 1, rowCentre(fileIndex(0, 1)));
    EXPECT_EQ(host.menus.size(), menus);
    // A release below the rows clears the highlight and the preview.
    result->tvwPL_MouseUp(1, 0, QPoint(5, view->viewport()->height() - 2));
    EXPECT_EQ(grid.highlightedCount(), 0);
    EXPECT_EQ(preview.caption, u"Dateivorschau"_s);
    EXPECT_EQ(host.paneText(1), QString());

    // Double clicks: plain file opens, its path opens the folder, a member's copy
    // opens only from a safe name, its path opens the archive.
    commands.calls.clear();
    const int name = result->List_Folder_GetColIndexByID(1), path = result->List_Folder_GetColIndexByID(2);
    // The handler counts rows from 1, so a list index is raised by one.
    result->tvwPL_GridCellDblClick(name, fileIndex(0, 0) + 1);
    result->tvwPL_GridCellDblClick(path, fileIndex(0, 0) + 1);
    result->tvwPL_GridCellDblClick(name, fileIndex(1, 2) + 1);
    result->tvwPL_GridCellDblClick(path, fileIndex(1, 2) + 1);
    // Once the copy's file name part leads out of the temp folder, the double click opens nothing.
    // Five double clicks therefore give four calls.
    grid.setCell(grid.rowAt(fileIndex(1, 2)), u"tmppath"_s, u"../../etc/"_s);
    result->tvwPL_GridCellDblClick(name, fileIndex(1, 2) + 1);
    EXPECT_EQ(commands.calls,
        (QStringList { u"xShellOpen /a/alpha.txt"_s, u"OpenFolder /a/alpha.txt 1"_s,
            u"xShellOpen /tmp/vl/7_Song [Live].mp3"_s, u"xShellOpen /zip/x.zip"_s }));
    const bool open = grid.isExpanded(grid.rowAt(groupIndex(0)));
    result->tvwPL_GridCellDblClick(3, groupIndex(0) + 1);
    EXPECT_NE(grid.isExpanded(grid.rowAt(groupIndex(0))), open);
}

TEST_F(ResultViewTest, ClipboardLinesOfHighlightedFiles)
{
    build();
    // The highlighted group row adds no line. A member is represented by its archive, so its path
    // is /zip/x.zip, its name x.zip and its folder /zip.
    grid.setHighlighted(groupIndex(0), true);
    grid.setHighlighted(fileIndex(0, 0), true);
    grid.setHighlighted(fileIndex(1, 2), true);
    result->SetTextToClipboard(325);
    EXPECT_EQ(host.clipboard, u"/a/alpha.txt\n/zip/x.zip"_s);
    result->SetTextToClipboard(326);
    EXPECT_EQ(host.clipboard, u"alpha.txt\nx.zip"_s);
    result->SetTextToClipboard(327);
    EXPECT_EQ(host.clipboard, u"/a\n/zip"_s);
    grid.setHighlighted(-1, false);
    grid.setHighlighted(groupIndex(0), true);
    // With just a group highlighted the clipboard is still written, with an empty text, which is
    // the fourth call. With nothing highlighted at all it is left alone and the count stays at 4.
    result->SetTextToClipboard(325);
    EXPECT_EQ(host.clipboard, QString());
    EXPECT_EQ(host.clipboardCalls, 4);
    grid.setHighlighted(-1, false);
    result->SetTextToClipboard(325);
    EXPECT_EQ(host.clipboardCalls, 4);
}

// --- tooltips -----------------------------------------------------------------------------------

TEST(ResultViewTooltips, Texts)
{
    TreeListModel grid;
    test::FakeResultHost host;
    ResultCounters counters;
    ResultView v(grid, host, counters);
    EXPECT_EQ(v.FormatToolTipText_Attribute(u"RHA"_s), u"R: Schreibgeschützt\nH: Versteckt\nA: Archiv"_s);
    // The letters are matched in upper case only, and letters without a meaning add no line.
    EXPECT_EQ(v.FormatToolTipText_Attribute(u"rxq"_s), QString());
    EXPECT_EQ(ResultView::PictureToolTipText(16), u"CB7-Archiv"_s);
    EXPECT_EQ(ResultView::PictureToolTipText(3), u"Hardlink"_s);
    EXPECT_EQ(ResultView::PictureToolTipText(0), QString());
    const QLocale c = QLocale::c();
    EXPECT_EQ(ResultView::PictureSizeToolTipText(4000, 3000, c),
        u"4000 x 3000 (12 MP)\nAusrichtung: Querformat\nSeitenverhältnis: 1.3"_s);
    // A square counts as upright: the width has to be greater than the height for "Querformat".
    EXPECT_EQ(ResultView::PictureSizeToolTipText(500, 500, c),
        u"500 x 500 (0.25 MP)\nAusrichtung: Hochformat\nSeitenverhältnis: 1"_s);
    // The product is 10,000,000,000 pixels, more than a 32-bit int can hold, so the megapixels
    // have to be worked out in a wider type.
    EXPECT_EQ(ResultView::PictureSizeToolTipText(100000, 100000, c).section(u'\n', 0, 0),
        u"100000 x 100000 (10000 MP)"_s);
    // A height of 0 leaves out the ratio line, as the ratio would divide by it. A width of 0 gives
    // no tooltip at all.
    EXPECT_EQ(ResultView::PictureSizeToolTipText(640, 0, c), u"640 x 0 (0 MP)\nAusrichtung: Querformat"_s);
    EXPECT_EQ(ResultView::PictureSizeToolTipText(0, 480, c), QString());
    QString tip = u"Text"_s;
    ResultView::Init_Grid_ToolTipTextFormat(tip);
    EXPECT_EQ(tip, u"\u00a0Text\u00a0"_s);
    // Formatting twice adds no second pair of spaces, so a text that passes through here again
    // keeps its form.
    ResultView::Init_Grid_ToolTipTextFormat(tip);
    EXPECT_EQ(tip, u"\u00a0Text\u00a0"_s);
    grid.addRow(u"r"_s);
    grid.setCellAt(0, u"size"_s, 1536.0);
    // Three line breaks make four lines for one size.
    EXPECT_EQ(v.FormatToolTipText_Size(0).count(u'\n'), 3);
    EXPECT_TRUE(v.FormatToolTipText_Size(0).contains(u"KB"_s));
}

// --- preview docking and grabs ------------------------------------------------------------------

TEST_F(ResultViewTest, PreviewDocksAndFloatsKeepingThePlaceholder)
{
    build();
    QWidget window;
    window.resize(1100, 500);
    // Window, splitter and placeholder are local objects and children of one another. Each is
    // declared after its parent and so destroyed before it, which takes it off the parent's list
    // of children in time.
    Splitter2 splMain(&window);
    splMain.setGeometry(window.rect());
    // The splitter tells its two controls apart by their object names.
    QLabel placeholder(u"Vorschau"_s);
    placeholder.setObjectName(u"lblPreviewPlaceholder"_s);
    view->setObjectName(u"tvwPL"_s);
    splMain.SetControl1(view.get());
    splMain.SetControl2(&placeholder);
    splMain.setSplitterPosition(650);
    result->setPreviewPane(&splMain, &placeholder);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    result->Group_ExpandAll(true, false);
    host.setChecked(1, false);
    // Switches the preview on. With command 410 unticked it is docked, which means it takes the
    // placeholder's place as the splitter's second control.
    result->Dateivorschau();
    EXPECT_TRUE(result->m_FilePreview_Visible);
    EXPECT_EQ(splMain.Control2(), preview.widget);
    EXPECT_TRUE(splMain.Control2Visible());
    EXPECT_FALSE(preview.extern_);
    splMain.setSplitterPosition(650);
    QApplication::processEvents();
    test::saveGrab(&window, u"resultview_preview_docked"_s);

    // Command 410 asks for a floating preview and 411 for one that stays on top.
    host.setChecked(410, true);
    host.setChecked(411, true);
    result->Dateivorschau_Show();
    EXPECT_TRUE(preview.extern_);
    EXPECT_TRUE(preview.widget->isWindow());
    EXPECT_TRUE(preview.widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(preview.widget->windowFlags().testFlag(Qt::Tool));
    // When the preview leaves, the placeholder comes back as second control and that side is
    // hidden, so the splitter is never left with a pane it no longer owns.
    EXPECT_EQ(splMain.Control2(), &placeholder);
    EXPECT_FALSE(splMain.Control2Visible());
    EXPECT_EQ(preview.loads, 1);
    preview.widget->resize(320, 240);
    QApplication::processEvents();
    test::saveGrab(preview.widget, u"resultview_preview_floating"_s);
    result->Report_FilePreview_ShowAtTaskBar(true);
    // A window with the Qt::Tool flag normally gets no task bar entry, so the flag has to go.
    EXPECT_FALSE(preview.widget->windowFlags().testFlag(Qt::Tool));

    // Back into the pane: the floating placement is saved first.
    host.setChecked(410, false);
    result->Dateivorschau_Show();
    EXPECT_EQ(preview.saves, 1);
    EXPECT_FALSE(preview.widget->isWindow());
    EXPECT_EQ(splMain.Control2(), preview.widget);
    result->Dateivorschau();
    EXPECT_FALSE(result->m_FilePreview_Visible);
    EXPECT_EQ(preview.resets, 1);
    // The view is owned by the fixture's unique_ptr but has become a child inside the local
    // window, which deletes its children. Without this it would be destroyed twice.
    view->setParent(nullptr);
    delete preview.widget;
}

TEST_F(ResultViewTest, GrabsOfUnitsSortMarkAndColumnDrag)
{
    host.setChecked(114, true);
    build();
    view->resize(1000, 320);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    result->Group_ExpandAll(true, false);
    // The row ID still finds this file after the sort and the column move below.
    const TreeListRowId alpha = grid.rowAt(fileIndex(0, 0));
    result->Report_ChangeFileSize(1, false, false);
    result->tvwPL_GridColumnTitleClick(result->sizeColumn(), 1);
    QApplication::processEvents();
    EXPECT_TRUE(view->header()
                    ->model()
                    ->headerData(result->sizeColumn(), Qt::Horizontal, Qt::DecorationRole)
                    .isValid());
    test::saveGrab(view.get(), u"resultview_kb_sorted"_s);

    // Drag the title of the archive path column (3) onto the date column (6).
    grid.columnRef(3).visible = true;
    grid.columnRef(6).visible = true;
    view->refreshLayout();
    QApplication::processEvents();
    QHeaderView *header = view->header();
    // Ten pixels into the title keeps clear of the border, where a press would start a resize.
    const QPoint from(header->sectionViewportPosition(3) + 10, header->height() / 2);
    const QPoint to(header->sectionViewportPosition(6) + 10, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
    // A move event names no button of its own but carries the left one among the buttons held
    // down, which is what makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), header->viewport()->mapToGlobal(QPointF(to)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &move);
    EXPECT_TRUE(result->isColumnDragging());
    EXPECT_EQ(grid.column(6).titleStyle.backColour, result->WindowColour);
    QApplication::processEvents();
    test::saveGrab(view.get(), u"resultview_column_drag"_s);
    const QList<int> sortsBefore = { grid.levelSettings(1).sortKeys[0].order };
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
    EXPECT_FALSE(result->isColumnDragging());
    // The dragged column takes position 6 and those it passed close the gap by one: ID 4 goes from
    // 4 to 3, ID 5 from 5 to 4 and ID 6 from 6 to 5.
    EXPECT_EQ(result->List_Folder_GetColIndexByID(3), 6);
    EXPECT_EQ(result->List_Folder_GetColIndexByID(4), 3);
    EXPECT_EQ(result->List_Folder_GetColIndexByID(6), 5);
    EXPECT_EQ(result->List_Folder_GetColIndexByID(5), 4);
    EXPECT_EQ(result->sizeColumn(), 4);
    EXPECT_EQ(grid.levelSettings(1).sortKeys[0].order, sortsBefore[0]); // the drop did not sort
    // The size texts moved with their column.
    EXPECT_EQ(grid.displayText(alpha, result->sizeColumn()), u"1.50"_s);
    // Dropping onto the tree column moves nothing.
    QTest::mousePress(
        header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(4) + 5, 5));
    QMouseEvent back(QEvent::MouseMove, QPointF(header->sectionViewportPosition(1) + 5, 5),
        header->viewport()->mapToGlobal(QPointF(header->sectionViewportPosition(1) + 5, 5)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &back);
    QTest::mouseRelease(
        header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(result->sizeColumn(), 4);
    // The colour that marked the drop target has to be gone once the drag is over.
    EXPECT_EQ(grid.column(6).titleStyle.backColour, NoColour);
}

TEST_F(ResultViewTest, FitMeasuresSizeTextsWhereverTheColumnStands)
{
    settings.m_bUnicodeSupport = true;
    build();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    result->Group_ExpandAll(true, false);
    result->Report_ChangeFileSize(1, false, false);
    // Move the size column to the end, as a drag would.
    grid.moveColumn(result->sizeColumn(), 17);
    const int col = 17;
    // Position and column ID now differ, 17 against 5. The fit has to read the texts stored at the
    // position; looking under 5 would miss the long text set next.
    ASSERT_EQ(result->colID(col), 5);
    grid.setDisplayText(grid.rowAt(fileIndex(0, 0)), col, u"123,456,789,012.00"_s);
    const int width = result->Resize_Columns_GetMaxWidth(col, u"T17"_s);
    const QFontMetrics fm(view->font());
    // Column widths are in twips, taken here as 15 to the pixel.
    EXPECT_GE(width, fm.horizontalAdvance(u"123,456,789,012.00"_s) * 15);
}

// A fresh result shows its groups collapsed: the fit measures their files too. A path wider than
// the grid gives way so that the duplicates and sizes stay in sight; width the grid gains later
// (a maximised window) is shared, and given back when it shrinks again.
TEST_F(ResultViewTest, FitOfAFreshResultFitsTheGridAndSharesGainedWidth)
{
    // With rich text the program measures itself; without it the grid fits first.
    for (const bool rich : { true, false }) {
        SCOPED_TRACE(rich ? "rich text" : "plain text");
        settings.m_bUnicodeSupport = rich;
        grid.clear();
        // Twelve folders of 24 characters plus "/" and "end" make a path of 292 characters, far
        // wider than a grid of 700 pixels.
        const QString deep = u"/"_s + QString(u"folder_with_a_long_name/"_s).repeated(12) + u"end"_s;
        build({ { { u"alpha.txt"_s, u"/a"_s, 1536 }, { u"alpha.txt"_s, deep, 1536 } },
            { { u"beta.doc"_s, u"/c"_s, 100 }, { u"beta.doc"_s, u"/d/short"_s, 100 } } });
        view->resize(700, 300);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        for (int g = 0; g < 2; ++g)
            ASSERT_FALSE(grid.isExpanded(grid.rowAt(groupIndex(g))));
        const int path = result->List_Folder_GetColIndexByID(2);
        const int size = result->sizeColumn();
        // Right edge of a column in viewport coordinates; not above the viewport's width means the
        // column is fully in sight.
        const auto right = [&](int column) {
            return view->header()->sectionViewportPosition(column) + view->columnWidth(column);
        };
        const auto shownWidth = [&] {
            int sum = 0;
            for (int c = 0; c < grid.columnCount(); ++c)
                sum += view->isColumnHidden(c) ? 0 : view->columnWidth(c);
            return sum;
        };
        const QFontMetrics fm(view->font());

        // Wide enough for the whole path: it gets its content's width, nothing is stretched.
        view->resize(3000, 300);
        QApplication::processEvents();
        result->Report_Resize_Columns(false, -1);
        // Taken in a grid wide enough for everything, this is the measure for the checks below:
        // narrower after the tight fit, reached again after widening.
        const int natural = view->columnWidth(path);
        EXPECT_GE(natural, fm.horizontalAdvance(deep));
        const int fitted = shownWidth();
        EXPECT_LT(fitted, view->viewport()->width());

        // Narrow: the path gives way and the size column ends inside the grid.
        view->resize(700, 300);
        QApplication::processEvents();
        result->Report_Resize_Columns(false, -1);
        const int room = view->viewport()->width();
        EXPECT_LT(view->columnWidth(path), natural);
        // The path gives way but keeps at least a quarter of the grid.
        EXPECT_GE(view->columnWidth(path), room / 4);
        EXPECT_LE(right(size), room);
        EXPECT_LE(shownWidth(), room);
        const int narrow = view->columnWidth(path);

        // Maximised: the path gets its whole width back and the rest of the gain is shared out.
        view->resize(3000, 300);
        QApplication::processEvents();
        EXPECT_GE(view->columnWidth(path), natural);
        EXPECT_EQ(shownWidth(), view->viewport()->width());
        // Back to the old size: the fit of the narrow grid again.
        view->resize(700, 300);
        QApplication::processEvents();
        EXPECT_EQ(view->columnWidth(path), narrow);
        EXPECT_LE(right(size), room);

        // A column the user sized is left as it is.
        result->tvwPL_TitlesResize();
        view->resize(1500, 300);
        QApplication::processEvents();
        EXPECT_EQ(view->columnWidth(path), narrow);
    }
}

// --- font, column visibility, tooltips over the grid ------------------------------------------

TEST_F(ResultViewTest, FontStepsAndTheFontDialog)
{
    // The preview's window exists before the font steps, and this pointer deletes it at the end of
    // the test.
    const std::unique_ptr<QWidget> loaded(preview.window());
    build({});
    grid.clear();
    result->Report_ChangeFontSize(true); // an empty result changes nothing
    EXPECT_EQ(grid.font().size, 9);
    build();
    struct Case
    {
        double from;
        bool larger;
        double to;
    };
    // A step is one point. Going up, the current size is compared with 18, so 17.5 still steps to
    // 18.5; going down, the result must not fall below 6, so 6.5 stays. These limits are wider
    // than the 8 to 16 used when the ini is read.
    const Case cases[] = { { 9, true, 10 }, { 18, true, 18 }, { 17.5, true, 18.5 }, { 7, false, 6 },
        { 6.5, false, 6.5 }, { 6, false, 6 } };
    for (const Case &c : cases) {
        TreeListFont f = grid.font();
        f.size = c.from;
        grid.setFont(f);
        result->Report_ChangeFontSize(c.larger);
        EXPECT_EQ(grid.font().size, c.to) << c.from;
        // The preview is given the size even when the step changed nothing.
        EXPECT_EQ(preview.thumbFont, c.to) << c.from;
        if (c.from != c.to) {
            EXPECT_EQ(grid.lineStyle(0)->font->size, c.to);
            EXPECT_EQ(grid.levelSettings(0).style.font->size, c.to);
        }
    }
    TreeListFont chosen;
    chosen.name = u"DejaVu Serif"_s;
    chosen.size = 13;
    host.chosenFont = chosen;
    result->Report_Select_Font_Type();
    EXPECT_EQ(grid.font().name, u"DejaVu Serif"_s);
    // An empty choice stands for a cancelled dialog.
    host.chosenFont.reset();
    result->Report_Select_Font_Type(); // cancelled: nothing changes
    EXPECT_EQ(grid.font().size, 13);
}

TEST_F(ResultViewTest, ColumnCommandsShowHideAndFit)
{
    build();
    host.setChecked(114, true);
    const int owner = result->List_Folder_GetColIndexByID(8);
    EXPECT_FALSE(result->isColumnVisible(8));
    result->Report_Change_Column_Visible(65);
    EXPECT_TRUE(result->isColumnVisible(8));
    EXPECT_TRUE(host.isChecked(65));
    // The width is kept while the column is hidden, so hiding must not write a 0 into it.
    const int width = grid.column(owner).widthTwips;
    result->Report_Change_Column_Visible(65);
    EXPECT_FALSE(result->isColumnVisible(8));
    EXPECT_EQ(grid.column(owner).widthTwips, width);
    // A fit asked for while the window is busy changes nothing.
    host.busy = true;
    // 15 twips, about one pixel, is narrower than any real fit, so a change would be noticed.
    grid.columnRef(2).widthTwips = 15;
    result->Report_Resize_Columns(false, -1);
    EXPECT_EQ(grid.column(2).widthTwips, 15);
    host.busy = false;
    // A column number fits that column, where -1 asks for the whole grid.
    result->Report_Resize_Columns(false, 2);
    EXPECT_GT(grid.column(2).widthTwips, 15);
}

TEST_F(ResultViewTest, RichTextColumnsAndCaptions)
{
    settings.m_bUnicodeSupport = true;
    build();
    result->Init_RichTextColumns();
    // Text columns switch to a cell whose key has "RTF" in front; the size column keeps its plain
    // key. The caption becomes rich text as well, and its plain form is kept in the title's tag.
    EXPECT_EQ(grid.column(result->List_Folder_GetColIndexByID(2)).key, u"RTFpath"_s);
    EXPECT_EQ(grid.column(result->List_Folder_GetColIndexByID(8)).key, u"RTFowner"_s);
    EXPECT_EQ(grid.column(result->List_Folder_GetColIndexByID(5)).key, u"size"_s);
    EXPECT_TRUE(grid.column(1).richCaption.startsWith(u"{\\rtf1"_s));
    EXPECT_EQ(grid.column(1).titleStyle.tag.toString(), u"Gruppe - Dateiname ohne Endung"_s);
    // Find reads the plain cell behind a rich-text column.
    host.checked = { 95 };
    host.find = u"/music"_s;
    result->Report_Search(false, false);
    EXPECT_EQ(grid.currentIndex(), fileIndex(1, 0));
}

TEST_F(ResultViewTest, TooltipsFollowThePointerCellByCell)
{
    build();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    result->Group_ExpandAll(true, false);
    QApplication::processEvents();
    const int sizeCol = result->sizeColumn();
    // Aims 20 pixels into a cell; dx shifts the pointer within that cell.
    const auto moveTo = [&](int row, int column, int dx = 0) {
        const QRect r = view->itemRect(row, column);
        QTest::mouseMove(view->viewport(), QPoint(r.left() + 20 + dx, r.center().y()));
        QApplication::processEvents();
    };
    moveTo(fileIndex(0, 0), sizeCol);
    EXPECT_TRUE(host.tooltip.startsWith(u"1,536 Bytes"_s)) << host.tooltip.toStdString();
    const int calls = host.tooltipCalls;
    // The count of tooltip calls, not the text, shows that nothing was set again, since the text
    // would be the same either way.
    moveTo(fileIndex(0, 0), sizeCol, 5); // same cell: the tooltip stays
    EXPECT_EQ(host.tooltipCalls, calls);
    moveTo(fileIndex(0, 0), result->List_Folder_GetColIndexByID(2));
    EXPECT_EQ(host.tooltip, QString());
    // An empty picture cell of a file is filled on demand.
    grid.columnRef(result->List_Folder_GetColIndexByID(12)).visible = true;
    view->refreshLayout();
    commands.calls.clear();
    moveTo(fileIndex(0, 1), result->List_Folder_GetColIndexByID(12));
    EXPECT_EQ(commands.calls, QStringList { u"File_ShowPicWidthHeight"_s });
    // The picture area names the archive of a member.
    QTest::mouseMove(view->viewport(), QPoint(5, view->itemRect(fileIndex(1, 2), 1).center().y()));
    QApplication::processEvents();
    EXPECT_EQ(host.tooltip, u"ZIP-Archiv"_s);
}

} // namespace
} // namespace velmor
