/*
 * Runs RunExport on a small hand-built grid and compares the text, CSV and XLSX files it leaves
 * behind with expected content written out by hand. A test builds its own ExportFixture and
 * temporary folder, chooses scope and delimiter through Options, exports, then reads the result
 * back with ReadUtf16 or, for workbooks, ReadWorkbook. Row positions, line indexes and the count
 * of five file rows in the expectations all follow from the fixture's rows, so a change there has
 * to be carried through the tests. Some tests change process-wide settings, the file size limit
 * and the umask, and so must not run beside others in one process.
 */
#include "dialogs/export/exportwriters.h"

#include "platform/compat/oledate.h"
#include "platform/files/filename.h"
#include "tests/support/temptree.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// A result grid: a check column, the tree column with the group and file
// captions, a rich-text path column, the size, an owner and a hidden column.
// Group 1 lacks an owner (so owner is no group column), group 2 is hidden by
// the picture filter, group 3 has unchecked files with awkward names.
struct ExportFixture
{
    TreeListModel grid;
    ExportSource source;

    ExportFixture()
    {
        grid.setColumnCount(6);
        const char16_t *keys[] = { u"chk", u"__Tree", u"RTFpath", u"size", u"owner", u"similar" };
        const char16_t *captions[] = { u"", u"Gruppe - Größe", u"Pfad", u"Größe", u"Besitzer", u"Ähnlich" };
        for (int c = 0; c < 6; ++c) {
            grid.columnRef(c).key = QString::fromUtf16(keys[c]);
            grid.columnRef(c).caption = QString::fromUtf16(captions[c]);
        }
        grid.columnRef(1).tree = true;
        // File sizes pass through this format in text and CSV, so 1234 is expected as "1,234". The
        // group's size column in CSV stays plain, "1234", and a workbook gets the number itself.
        grid.columnRef(3).style.numberFormat = u"*###,###,##0*;;;"_s;
        // The cells of this column are filled with 99 below, yet neither its caption nor that
        // value may turn up in an export.
        grid.columnRef(5).visible = false;
        // Rows are later addressed by position, counting the hidden group too: 0 is this root, 1
        // to 4 are group 1 and its files, 5 and 6 group 2 and its file, 7 to 9 group 3 and its
        // files. A row inserted here shifts the numbers passed to rowAt and removeRow.
        const TreeListRowId root = grid.addRow(u"Suchergebnis"_s);
        auto group = [&](const QString &caption, double size, int picture, double date) {
            const TreeListRowId g = grid.addChild(root, caption);
            grid.setCell(g, u"size"_s, size);
            // The first eight characters, "Gruppe 1" out of "Gruppe 1: 1.234 Bytes", differ from
            // the caption on purpose: a test can then tell whether a label came from this cell or
            // from the tree text.
            grid.setCell(g, u"dupname"_s, caption.left(8));
            grid.setCell(g, u"dateG"_s, date);
            grid.setPicture(g, picture);
            return g;
        };
        auto file = [&](TreeListRowId g, const QString &name, const QString &folder, double size, int checked,
                        const QString &owner = {}) {
            const TreeListRowId f = grid.addChild(g, name);
            grid.setCell(f, u"dupname"_s, name);
            grid.setCell(f, u"path"_s, folder);
            // The exports are expected to show the plain folder and no markup. Files added by
            // later tests set only the path cell and still get their "Pfad" field.
            grid.setCell(f, u"RTFpath"_s, QString(u"{\\rtf1 "_s + folder + u'}'));
            grid.setCell(f, u"size"_s, size);
            grid.setCell(f, u"similar"_s, 99);
            // An absent owner leaves the cell unset instead of storing an empty string. The text
            // listing then drops the field, CSV writes "" and a workbook has an empty cell.
            if (!owner.isEmpty())
                grid.setCell(f, u"owner"_s, owner);
            grid.setCheckState(f, checked);
            return f;
        };
        const TreeListRowId g1
            = group(u"Gruppe 1: 1.234 Bytes"_s, 1234, 90, OleDateFromParts(2024, 5, 6, 7, 8, 9));
        file(g1, u"a.txt"_s, u"/home/anna"_s, 1234, 0, u"anna"_s);
        file(g1, u"=1+1"_s, u"/home/bob"_s, 1234, 1);
        // One name holds a quote, a comma, a semicolon and a line break. Text shows the break as
        // the symbols U+240D and U+240A, CSV keeps it inside the quotes and doubles the quote, and
        // the workbook escapes the CR.
        file(g1, u"q\"u,o;te\r\nline"_s, u"/home/çé"_s, 1234, 1, u"bob"_s);
        grid.setCheckState(g1, 2);
        const TreeListRowId g2 = group(u"Gruppe 2"_s, 5, 91, 0);
        grid.setCell(g2, u"owner"_s, u"root"_s);
        // This file is checked but sits in the hidden group, so even the checked scope must not
        // write it.
        file(g2, u"hidden.txt"_s, u"/x"_s, 5, 1);
        grid.setCheckState(g2, 2);
        grid.setHiddenPicture(91, true);
        const TreeListRowId g3
            = group(u"Gruppe 3: 2.000.000 Bytes"_s, 2000000, 90, OleDateFromParts(2023, 1, 2));
        file(g3, FileNameFromBytes("bad\xff\x01_x0041_.txt"), u"/d"_s, 2000000, 0);
        file(g3, u"tab\tname"_s, u"/d"_s, 2000000, 0, u"carl"_s);
        grid.setCheckState(g3, 0);

        // The source points into this object, and rowPath below captures this, so a fixture has to
        // stay where it was built: a copy would still read the first one's grid.
        source.grid = &grid;
        source.groupKind = 3;
        // Here mm is the month and nn the minute: the date built from 2024, 5, 6, 7, 8, 9 comes
        // out as 06.05.2024 07:08:09.
        source.dateFormat = u"dd.mm.yyyy hh:nn:ss"_s;
        source.locale = QLocale::c();
        source.rowPath = [this](TreeListRowId row) -> QString {
            return grid.cell(row, u"path").toString() + u'/' + grid.cell(row, u"dupname").toString();
        };
        source.searchDescription = u"Inhalt"_s;
        // These pane texts are fixed strings, not counted from the grid. The leading blanks are
        // there because the listing's header is expected without them.
        source.paneGroups = u"  Gruppen: 2"_s;
        source.paneFiles = u" Dateien: 5 \\ 2"_s;
        source.paneSizes = u"Größe: 1 \\ 2"_s;
    }
};

// Failures come back as marker texts, so a comparison fails with a readable reason instead of a
// crash. The two-byte mark FF FE is required and cut off, and the rest is taken as UTF-16 in the
// machine's own byte order, which fits a little-endian host. The returned string has its own copy
// of the characters, so it outlives the byte buffer.
QString ReadUtf16(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return u"<missing>"_s;
    const QByteArray bytes = f.readAll();
    if (!bytes.startsWith("\xff\xfe"))
        return u"<no mark>"_s;
    return QString(reinterpret_cast<const QChar *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

ExportOptions Options(ExportScope scope, const QString &delimiter = u"\t"_s, bool fileList = false)
{
    ExportOptions o;
    o.scope = scope;
    o.delimiter = delimiter;
    o.fileList = fileList;
    o.scopeCaption = u"Alle Dateien"_s;
    // A fixed time keeps the listing's "Datum" line the same on each run. The scope caption above
    // is fixed as well, and so is the same for checked and unchecked exports.
    o.now = OleDateFromParts(2026, 12, 26, 16, 30, 0);
    return o;
}

const QString Rule(80, u'-');

TEST(ExportTxt, ListingInEveryScope)
{
    ExportFixture fx;
    test::TempTree tree;
    const QString path = tree.path() + u"/out.txt"_s;
    // The owner column is listed for files but not for groups, because group 1 has no owner cell;
    // the owner set on the hidden group 2 does not change that.
    const QString head = u"Suchergebnis 'Inhalt'\r\nGruppen: 2\r\nDateien: 5 \\ 2\r\nGröße: 1 \\ 2\r\n"
                         u"Speichertyp: Alle Dateien\r\nDatum: 26.12.2026 16:30:00\r\n\r\n"_s
        + Rule
        + u"\r\n\r\nGruppenspalten:\r\nGruppe - Größe;[Größe]\r\n\r\nDateispalten:\r\nDatei;[Pfad];[Größe];[Besitzer]\r\n\r\n"_s
        + Rule + u"\r\n"_s;
    const QString g1 = u"\r\nGruppe 1: 1.234 Bytes;[1,234]\r\n"_s;
    const QString g3 = u"\r\nGruppe 3: 2.000.000 Bytes;[2,000,000]\r\n"_s;
    const QString bad = FileNameFromBytes("bad\xff\x01_x0041_.txt");
    struct Case
    {
        ExportScope scope;
        QString body;
    } cases[] = {
        { ExportScope::All,
            g1
                + u"\t[ ]\ta.txt;[/home/anna];[1,234];[anna]\r\n\t[x]\t=1+1;[/home/bob];[1,234]\r\n"
                  u"\t[x]\tq\"u,o;te\u240D\u240Aline;[/home/çé];[1,234];[bob]\r\n"_s
                + g3 + u"\t[ ]\t"_s + bad
                + u";[/d];[2,000,000]\r\n\t[ ]\ttab\tname;[/d];[2,000,000];[carl]\r\n"_s },
        { ExportScope::Checked,
            g1 + u"\t=1+1;[/home/bob];[1,234]\r\n\tq\"u,o;te\u240D\u240Aline;[/home/çé];[1,234];[bob]\r\n"_s },
        { ExportScope::Unchecked,
            g1 + u"\ta.txt;[/home/anna];[1,234];[anna]\r\n"_s + g3 + u"\t"_s + bad
                + u";[/d];[2,000,000]\r\n\ttab\tname;[/d];[2,000,000];[carl]\r\n"_s },
    };
    for (const Case &c : cases) {
        // The three scopes write to the same path, so a match also shows that an export replaces
        // the earlier file and does not append to it.
        const ExportOutcome out = RunExport(ExportFormat::Txt, fx.source, Options(c.scope, u";"_s), path);
        EXPECT_TRUE(out.ok()) << out.error.toStdString();
        EXPECT_EQ(ReadUtf16(path), head + c.body) << int(c.scope);
    }
}

TEST(ExportTxt, FileListHasOnlyPathsOneALine)
{
    ExportFixture fx;
    test::TempTree tree;
    const QString path = tree.path() + u"/list.txt"_s;
    const QString bad = FileNameFromBytes("bad\xff\x01_x0041_.txt");
    struct Case
    {
        ExportScope scope;
        QString expected;
    } cases[] = {
        { ExportScope::All,
            u"/home/anna/a.txt\r\n/home/bob/=1+1\r\n/home/çé/q\"u,o;te\u240D\u240Aline\r\n/d/"_s + bad
                + u"\r\n/d/tab\tname\r\n"_s },
        { ExportScope::Checked, u"/home/bob/=1+1\r\n/home/çé/q\"u,o;te\u240D\u240Aline\r\n"_s },
        { ExportScope::Unchecked, u"/home/anna/a.txt\r\n/d/"_s + bad + u"\r\n/d/tab\tname\r\n"_s },
    };
    for (const Case &c : cases) {
        // In this mode the options' delimiter, the header and the group rows leave no trace; a
        // line is what rowPath returns, with its line break made visible so that one path stays on
        // one line.
        ASSERT_TRUE(RunExport(ExportFormat::Txt, fx.source, Options(c.scope, u"\t"_s, true), path).ok());
        EXPECT_EQ(ReadUtf16(path), c.expected) << int(c.scope);
    }
    // The name that is not UTF-8 is written as it is, a lone surrogate, so the path goes back to its bytes.
    EXPECT_TRUE(ReadUtf16(path).contains(QChar(0xDCFF)));
}

TEST(ExportCsv, EveryDelimiterQuotesEveryField)
{
    ExportFixture fx;
    test::TempTree tree;
    const QString path = tree.path() + u"/out.csv"_s;
    const QString bad = FileNameFromBytes("bad\xff\x01_x0041_.txt");
    // The sign § stands for the delimiter and occurs nowhere in the data. Two columns share the
    // caption "Gruppe - Größe": first the group's label, then its size. Group 3 is numbered 2,
    // since hidden groups are not counted.
    const QStringList all = {
        u"\"Gruppen-Nr.\"§\"Gruppe - Größe\"§\"Gruppe - Größe\"§\"Selektiert\"§\"Datei\"§\"Pfad\"§\"Größe\"§\"Besitzer\""_s,
        u"\"1\"§\"Gruppe 1: 1.234 Bytes\"§\"1234\"§\"0\"§\"a.txt\"§\"/home/anna\"§\"1,234\"§\"anna\""_s,
        u"\"1\"§\"Gruppe 1: 1.234 Bytes\"§\"1234\"§\"1\"§\"=1+1\"§\"/home/bob\"§\"1,234\"§\"\""_s,
        u"\"1\"§\"Gruppe 1: 1.234 Bytes\"§\"1234\"§\"1\"§\"q\"\"u,o;te\r\nline\"§\"/home/çé\"§\"1,234\"§\"bob\""_s,
        u"\"2\"§\"Gruppe 3: 2.000.000 Bytes\"§\"2000000\"§\"0\"§\""_s + bad
            + u"\"§\"/d\"§\"2,000,000\"§\"\""_s,
        u"\"2\"§\"Gruppe 3: 2.000.000 Bytes\"§\"2000000\"§\"0\"§\"tab\tname\"§\"/d\"§\"2,000,000\"§\"carl\""_s,
    };
    const QString expected = all.join(u"\r\n"_s) + u"\r\n"_s;
    for (int choice = 0; choice <= 4; ++choice) {
        for (const QString &custom : { u"||"_s, QString() }) {
            // The custom text matters for choice 4 alone, so the empty one is tried only there,
            // which makes six exports: four fixed choices and two custom ones.
            if (choice < 4 && custom.isEmpty())
                continue;
            const QString d = ExportDelimiter(choice, custom);
            ASSERT_TRUE(RunExport(ExportFormat::Csv, fx.source, Options(ExportScope::All, d), path).ok());
            // The replacement works on a copy, because replace changes the string in place and the
            // § signs are needed again in the next round.
            EXPECT_EQ(ReadUtf16(path), QString(expected).replace(u"§"_s, d))
                << choice << custom.toStdString();
        }
    }
}

// A line longer than the write buffer (a name of quotes, each doubled) is
// written whole and in its place, in CSV and in the text listing.
TEST(ExportFiles, ALineLongerThanTheWriteBufferIsWhole)
{
    ExportFixture fx;
    test::TempTree tree;
    const TreeListRowId g = fx.grid.addChild(fx.grid.rowAt(0), u"Gruppe 4"_s);
    fx.grid.setCell(g, u"size"_s, 7);
    fx.grid.setPicture(g, 90);
    QString name = u"lang"_s;
    // Seven UTF-16 units a round give a name of 700,004 units, and 800,004 once CSV has doubled
    // its 100,000 quotes, about 1.6 MB for one field. The non-ASCII letters make a wrong byte or
    // unit count show.
    for (int i = 0; i < 100000; ++i)
        name += u"\"ab\u00e4\u4e2dcd"_s;
    // The short second file shows that the line after the oversized one is still complete and
    // follows it.
    for (const QString &file : { name, u"danach"_s }) {
        const TreeListRowId f = fx.grid.addChild(g, file);
        fx.grid.setCell(f, u"dupname"_s, file);
        fx.grid.setCell(f, u"path"_s, u"/lang"_s);
        fx.grid.setCell(f, u"size"_s, 7);
    }
    const QString csv = tree.path() + u"/long.csv"_s, txt = tree.path() + u"/long.txt"_s;
    ASSERT_TRUE(RunExport(ExportFormat::Csv, fx.source, Options(ExportScope::All), csv).ok());
    ASSERT_TRUE(RunExport(ExportFormat::Txt, fx.source, Options(ExportScope::All), txt).ok());
    const QStringList lines = ReadUtf16(csv).split(u"\r\n"_s);
    // One header, the fixture's five files, one extra piece from the line break inside a quoted
    // name, the two new files, and the empty piece after the final break. The new files therefore
    // start at index 7.
    ASSERT_EQ(lines.size(), 1 + 5 + 1 + 2 + 1);
    EXPECT_EQ(lines[7],
        u"\"3\"\t\"Gruppe 4\"\t\"7\"\t\"0\"\t\""_s + QString(name).replace(u"\""_s, u"\"\""_s)
            + u"\"\t\"/lang\"\t\"7\"\t\"\""_s);
    EXPECT_EQ(lines[8], u"\"3\"\t\"Gruppe 4\"\t\"7\"\t\"0\"\t\"danach\"\t\"/lang\"\t\"7\"\t\"\""_s);
    const QStringList text = ReadUtf16(txt).split(u"\r\n"_s);
    ASSERT_GE(text.size(), 3);
    // Counted from the end: the last piece is empty, the one before it is "danach", and the long
    // name is third from last. Quotes are not doubled in the text listing.
    EXPECT_EQ(text[text.size() - 3], u"\t[ ]\t"_s + name + u"\t[/lang]\t[7]"_s);
    EXPECT_EQ(text[text.size() - 2], u"\t[ ]\tdanach\t[/lang]\t[7]"_s);
}

// Lines are formatted in runs on several threads: whatever the groups' sizes
// (so that runs begin at a group, inside one, or just after its row), every
// line comes once, in its order, with its group's fields.
TEST(ExportCsv, GroupsOfEverySizeKeepTheirLinesInOrder)
{
    // A shape is a list of group sizes repeated until at least 30,000 files exist; { 4097, 1 }
    // gives groups of 4097, 1, 4097, 1 and so on. The last group is always filled, so the total
    // can go past 30,000.
    const std::vector<int> shapes[] = { { 1 }, { 2 }, { 1, 2, 3, 4, 5 }, { 4095 }, { 4097, 1 }, { 9000 } };
    for (const std::vector<int> &shape : shapes) {
        ExportFixture fx;
        test::TempTree tree;
        // Labels from the cells: no view's text, so the runs go to other threads.
        fx.source.groupKind = 0;
        const TreeListRowId root = fx.grid.rowAt(0);
        QStringList expected;
        int number = 2; // the fixture's two shown groups come first
        for (int file = 0, k = 0; file < 30000; ++k) {
            const TreeListRowId g = fx.grid.addChild(root, u"G%1"_s.arg(k));
            fx.grid.setCell(g, u"size"_s, 1000 + k);
            fx.grid.setCell(g, u"dupname"_s, u"G%1"_s.arg(k));
            fx.grid.setPicture(g, 90);
            ++number;
            // Builds the grouped size by hand, apart from the format under test: k = 5 gives 1005,
            // split into 1 and 5, padded to "1,005". This holds below one million, and the largest
            // size here is 30,999.
            const QString size = QString::number((1000 + k) / 1000) + u','
                + QString::number((1000 + k) % 1000).rightJustified(3, u'0');
            for (int i = 0; i < shape[size_t(k) % shape.size()]; ++i, ++file) {
                const QString name = u"f%1 \"%2\""_s.arg(file).arg(k);
                const TreeListRowId f = fx.grid.addChild(g, name);
                fx.grid.setCell(f, u"dupname"_s, name);
                fx.grid.setCell(f, u"path"_s, u"/d"_s);
                fx.grid.setCell(f, u"size"_s, 1000 + k);
                fx.grid.setCheckState(f, i % 2);
                // The marker %2 stands twice, once for the group label and once inside the file
                // name, and one arg call fills both. The name's quotes are already doubled here,
                // as CSV must write them.
                expected << u"\"%1\",\"G%2\",\"%3\",\"%4\",\"f%5 \"\"%2\"\"\",\"/d\",\"%6\",\"\""_s
                                .arg(number)
                                .arg(k)
                                .arg(1000 + k)
                                .arg(i % 2)
                                .arg(file)
                                .arg(size);
            }
        }
        const QString path = tree.path() + u"/runs.csv"_s;
        const ExportOutcome outcome
            = RunExport(ExportFormat::Csv, fx.source, Options(ExportScope::All, u","_s), path);
        ASSERT_TRUE(outcome.ok());
        // Only file rows are counted; the group rows are not, although their fields are repeated
        // on each line.
        EXPECT_EQ(outcome.fileRows, 5 + expected.size());
        const QStringList lines = ReadUtf16(path).split(u"\r\n"_s);
        ASSERT_EQ(lines.size(), 1 + 5 + 1 + expected.size() + 1) << shape.front();
        for (qsizetype i = 0; i < expected.size(); ++i)
            ASSERT_EQ(lines[7 + i].toStdString(), expected[i].toStdString()) << shape.front() << " " << i;
    }
}

// Removed rows leave gaps among their siblings; the rows are still written in
// their order, the removed ones not at all.
TEST(ExportCsv, RemovedRowsAreLeftOutAndTheOrderKept)
{
    ExportFixture fx;
    test::TempTree tree;
    const QString path = tree.path() + u"/out.csv"_s;
    fx.grid.removeRow(3); // "=1+1" of group 1
    // This file began at position 8 and moved up by one when row 3 went, so the order of the two
    // removals matters.
    fx.grid.removeRow(7); // the first file of group 3
    ASSERT_TRUE(RunExport(ExportFormat::Csv, fx.source, Options(ExportScope::All, u","_s), path).ok());
    QStringList names;
    for (const QString &line : ReadUtf16(path).split(u"\r\n"_s).mid(1))
        if (!line.isEmpty() && !line.startsWith(u"line\""_s))
            names << line.section(u"\",\""_s, 4, 4);
    EXPECT_EQ(names, QStringList({ u"a.txt"_s, u"q\"\"u,o;te"_s, u"tab\tname"_s }));
}

TEST(ExportCsv, ScopesDropTheSelectedColumnAndNumberWithoutGaps)
{
    ExportFixture fx;
    test::TempTree tree;
    const QString path = tree.path() + u"/out.csv"_s;
    ASSERT_TRUE(RunExport(ExportFormat::Csv, fx.source, Options(ExportScope::Unchecked, u","_s), path).ok());
    const QStringList lines = ReadUtf16(path).split(u"\r\n"_s);
    EXPECT_EQ(lines[0],
        u"\"Gruppen-Nr.\",\"Gruppe - Größe\",\"Gruppe - Größe\",\"Datei\",\"Pfad\",\"Größe\",\"Besitzer\""_s);
    EXPECT_TRUE(lines[1].startsWith(u"\"1\",\"Gruppe 1"_s));
    // Only files outside group 1's checked ones are left, so the second data line already belongs
    // to group 3, numbered 2.
    EXPECT_TRUE(lines[2].startsWith(u"\"2\",\"Gruppe 3"_s));

    // Group labels by group kind: the caption, the dateG date, the dupname cell.
    struct Kind
    {
        int kind;
        QString label;
    } kinds[] = { { 3, u"Gruppe 1: 1.234 Bytes"_s }, { 4, u"06.05.2024 07:08:09"_s },
        { 5, u"06.05.2024 07:08:09"_s }, { 0, u"Gruppe 1"_s } };
    for (const Kind &k : kinds) {
        fx.source.groupKind = k.kind;
        ASSERT_TRUE(RunExport(ExportFormat::Csv, fx.source, Options(ExportScope::All, u","_s), path).ok());
        EXPECT_TRUE(ReadUtf16(path).split(u"\r\n"_s)[1].startsWith(u"\"1\",\""_s + k.label + u"\","_s))
            << k.kind;
    }
}

TEST(ExportFiles, EmptyOrFailedExportLeavesEarlierFile)
{
    ExportFixture fx;
    test::TempTree tree;
    const QString path = tree.path() + u"/keep.csv"_s;
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();
    // Besides the old content, this demands that the folder holds a single file, hidden ones
    // included, so a leftover temporary file fails it too.
    auto unchanged = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.readAll() == "earlier"
            && QDir(tree.path()).entryList(QDir::Files | QDir::Hidden).size() == 1;
    };

    // Clears the three files of group 1, at positions 2 to 4, and then the group itself. The only
    // checked file left is in the hidden group, so the checked scope has nothing to write.
    for (int c = 0; c < 3; ++c)
        fx.grid.setCheckState(fx.grid.rowAt(c == 0 ? 2 : c == 1 ? 3 : 4), 0);
    fx.grid.setCheckState(fx.grid.rowAt(1), 0);
    for (ExportFormat format : { ExportFormat::Txt, ExportFormat::Csv, ExportFormat::Xlsx }) {
        const ExportOutcome out = RunExport(format, fx.source, Options(ExportScope::Checked), path);
        // Nothing to export is not an error: wrote is false and the error text stays empty.
        EXPECT_FALSE(out.wrote);
        EXPECT_TRUE(out.error.isEmpty());
        EXPECT_TRUE(unchanged()) << int(format);
    }

    // A full disk: the write fails, the path and the error come back, the old file stays.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard one stays, so the process may raise it again right
    // after the export. The limit holds for whatever the process writes, so it is lifted before
    // the checks.
    small.rlim_cur = 300;
    setrlimit(RLIMIT_FSIZE, &small);
    const ExportOutcome full = RunExport(ExportFormat::Csv, fx.source, Options(ExportScope::All), path);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(full.wrote);
    EXPECT_TRUE(full.error.startsWith(u"\""_s + path + u"\"\r\n\r\n#27 - "_s)) << full.error.toStdString();
    EXPECT_TRUE(unchanged());

    const ExportOutcome noFolder = RunExport(
        ExportFormat::Txt, fx.source, Options(ExportScope::All), tree.path() + u"/missing/x.txt"_s);
    // Error 2 is ENOENT: the exporter reports the missing folder and does not create it.
    EXPECT_FALSE(noFolder.wrote);
    EXPECT_TRUE(noFolder.error.contains(u"#2 - "_s)) << noFolder.error.toStdString();
}

// An export of many write buffers: every line in its order, and a write that
// fails past the first buffers still ends it with the error and keeps the old file.
TEST(ExportFiles, ALargeExportIsWholeAndALateFailureIsReported)
{
    ExportFixture fx;
    test::TempTree tree;
    const TreeListRowId g = fx.grid.addChild(fx.grid.rowAt(0), u"Gruppe 4"_s);
    fx.grid.setCell(g, u"size"_s, 7);
    fx.grid.setPicture(g, 90);
    const int files = 20000; // about 4 MB of lines
    for (int i = 0; i < files; ++i) {
        const QString name = u"datei-%1-"_s.arg(i) + QString(60, u'x');
        const TreeListRowId f = fx.grid.addChild(g, name);
        fx.grid.setCell(f, u"dupname"_s, name);
        fx.grid.setCell(f, u"path"_s, u"/lang"_s);
        fx.grid.setCell(f, u"size"_s, 7);
        fx.grid.setCheckState(f, 1);
    }
    const QString path = tree.path() + u"/large.csv"_s;
    const ExportOutcome whole = RunExport(ExportFormat::Csv, fx.source, Options(ExportScope::All), path);
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.fileRows, 5 + files);
    // Kept for the end of the test too, where the number of lines shows that the failed export
    // left this file in place.
    const QStringList lines = ReadUtf16(path).split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 1 + 5 + files + 2); // header, rows, the break inside a name, the end
    for (int i = 0; i < files; ++i) {
        const QString expected = u"\"3\"\t\"Gruppe 4\"\t\"7\"\t\"1\"\t\"datei-%1-"_s.arg(i)
            + QString(60, u'x') + u"\"\t\"/lang\"\t\"7\"\t\"\""_s;
        ASSERT_EQ(lines[7 + i], expected) << i;
    }

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    // One MiB is reached after roughly 4,600 of the 20,000 lines, at about 226 bytes each, so the
    // failure comes well after the first writes have succeeded.
    limit.rlim_cur = 1 << 20;
    setrlimit(RLIMIT_FSIZE, &limit);
    const ExportOutcome full = RunExport(ExportFormat::Csv, fx.source, Options(ExportScope::All), path);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(full.wrote);
    EXPECT_TRUE(full.error.startsWith(u"\""_s + path + u"\"\r\n\r\n#27 - "_s)) << full.error.toStdString();
    EXPECT_EQ(ReadUtf16(path).split(u"\r\n"_s).size(), lines.size());
    EXPECT_EQ(QDir(tree.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(ExportFiles, NewFileGetsTheUsualMode)
{
    test::TempTree tree;
    ExportFixture fx;
    const mode_t mask = ::umask(027);
    // With the mask 027, a file created in the ordinary way gets 0666 without those bits, which is
    // 0640.
    for (ExportFormat format : { ExportFormat::Txt, ExportFormat::Csv, ExportFormat::Xlsx }) {
        const QString path = tree.path() + u"/mode"_s + QString::number(int(format));
        ASSERT_TRUE(RunExport(format, fx.source, Options(ExportScope::All), path).ok());
        struct stat st
        {
        };
        ASSERT_EQ(::stat(FileNameToBytes(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << int(format); // not the temporary file's 0600
    }
    ::umask(mask);
}

class StopAfter : public ExportProgress
{
public:
    int calls = 0;
    int stopAt = 0;
    // Answers true from the call numbered stopAt onward and keeps doing so. The count goes up with
    // each question, so stopAt = 1 stops at the first.
    bool cancelRequested() override { return ++calls >= stopAt; }
};

TEST(ExportFiles, StopKeepsTheRowsWritten)
{
    ExportFixture fx;
    test::TempTree tree;
    const QString path = tree.path() + u"/stop.csv"_s;
    StopAfter early;
    early.stopAt = 1;
    // Stopped before the first row, the export writes nothing and leaves no file, not even one
    // with only the header.
    EXPECT_FALSE(RunExport(ExportFormat::Csv, fx.source, Options(ExportScope::All), path, &early).wrote);
    EXPECT_FALSE(QFile::exists(path));
    StopAfter late;
    // The question is asked once a row, group rows included. Three rows pass before the fourth
    // call says stop, and as a group has no CSV line of its own, the file holds the header and two
    // file lines: three line breaks.
    late.stopAt = 4; // rows 1 to 3: the group and two files
    const ExportOutcome out = RunExport(ExportFormat::Csv, fx.source, Options(ExportScope::All), path, &late);
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(out.fileRows, 2);
    EXPECT_EQ(ReadUtf16(path).count(u"\r\n"_s), 3);
}

// Reads a workbook back with openpyxl: sheet names, frozen cell, cells with their types.
QJsonObject ReadWorkbook(const QString &path)
{
    const QString script = uR"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
rows = [[[type(c.value).__name__, c.value] for c in r] for r in ws.iter_rows()]
print(json.dumps({"sheets": wb.sheetnames, "freeze": ws.freeze_panes, "rows": rows}))
)"_s;
    QProcess p;
    p.start(u"/usr/bin/python3"_s, { u"-c"_s, script, path });
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return { { u"error"_s, QString::fromUtf8(p.readAllStandardError()) } };
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonArray Cell(const char *type, const QJsonValue &value)
{
    return QJsonArray { QString::fromLatin1(type), value };
}

TEST(ExportXlsx, CellsSheetAndFrozenRow)
{
    ExportFixture fx;
    test::TempTree tree;
    const QString path = tree.path() + u"/out.xlsx"_s;
    const ExportOutcome out = RunExport(ExportFormat::Xlsx, fx.source, Options(ExportScope::All), path);
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    EXPECT_EQ(out.fileRows, 5);
    const QJsonObject wb = ReadWorkbook(path);
    ASSERT_FALSE(wb.contains(u"error"_s)) << wb[u"error"_s].toString().toStdString();
    EXPECT_EQ(wb[u"sheets"_s].toArray(), QJsonArray { u"Velmor"_s });
    EXPECT_EQ(wb[u"freeze"_s].toString(), u"A2"_s);
    const QJsonArray rows = wb[u"rows"_s].toArray();
    ASSERT_EQ(rows.size(), 6);
    const QJsonArray none = Cell("NoneType", QJsonValue());
    EXPECT_EQ(rows[0].toArray(),
        (QJsonArray { Cell("str", u"Gruppen-Nr."_s), Cell("str", u"Gruppe - Größe"_s),
            Cell("str", u"Gruppe - Größe"_s), Cell("str", u"Selektiert"_s), Cell("str", u"Datei"_s),
            Cell("str", u"Pfad"_s), Cell("str", u"Größe"_s), Cell("str", u"Besitzer"_s) }));
    // The group number and both sizes are numbers, while the check mark is the text "1". Row 2 is
    // the file =1+1, whose missing owner gives an empty cell.
    EXPECT_EQ(rows[2].toArray(),
        (QJsonArray { Cell("int", 1), Cell("str", u"Gruppe 1: 1.234 Bytes"_s), Cell("int", 1234),
            Cell("str", u"1"_s), Cell("str", u"=1+1"_s), Cell("str", u"/home/bob"_s), Cell("int", 1234),
            none }));
    // Only the CR is escaped; the LF stays a real line break inside the cell and starts no new
    // sheet row.
    EXPECT_EQ(rows[3].toArray()[4].toArray(), Cell("str", u"q\"u,o;te_x000D_\nline"_s));
    // A stray byte becomes U+FFFD; a CR, a control character and a literal "_xHHHH_" take the
    // sheet's escaped form (openpyxl hands inline strings over without unescaping them).
    EXPECT_EQ(rows[4].toArray()[4].toArray(), Cell("str", u"bad\uFFFD_x0001__x005F_x0041_.txt"_s));
    EXPECT_EQ(rows[5].toArray()[0].toArray(), Cell("int", 2));
}

TEST(ExportXlsx, RowLimitSavesTheFullSheetAndCountsTheRest)
{
    ExportFixture fx;
    test::TempTree tree;
    const QString path = tree.path() + u"/limit.xlsx"_s;
    ExportOptions o = Options(ExportScope::Unchecked);
    // The limit counts data rows, not the header: of the three unchecked files two are written and
    // one is reported as left out, so the sheet has three rows. Reaching the limit is not an
    // error.
    o.sheetRowLimit = 2;
    const ExportOutcome out = RunExport(ExportFormat::Xlsx, fx.source, o, path);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.fileRows, 2);
    EXPECT_EQ(out.rowsLeftOut, 1);
    const QJsonObject wb = ReadWorkbook(path);
    EXPECT_EQ(wb[u"rows"_s].toArray().size(), 3);
}

} // namespace
} // namespace velmor
