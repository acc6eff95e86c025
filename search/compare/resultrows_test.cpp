/*
 * Checks, on one thread and without the queue, how search records become grid rows: group
 * captions, file cells, totals, and the types and identities the cells carry. Nearly every case
 * builds settings, counters, a grid and a ResultRows over them, then creates the root node, adds a
 * group and adds files under it; that order matters, because each step needs the row made by the
 * one before. Results are then read back from the grid and the counters. The settings are shared
 * with the ResultRows by the test, and some cases change them between rows and expect the next row
 * to follow.
 */
#include "search/compare/resultrows.h"

#include "platform/compat/oledate.h"
#include "platform/compat/vbdateformat.h"
#include "platform/files/fileidentity.h"
#include "platform/formats/formatting.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"
#include "platform/encoding/rtfescape.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Baseline record that the cases vary: 1234 bytes, modified 5 March 2024 at 14:07:42, no
// attributes. ExtensionLength is derived from the extension, so a case that clears the extension
// has to reset both. Several expected texts and sums below depend on these values.
FileInfoRecord record(const QString &name, const QString &extension)
{
    FileInfoRecord r;
    r.Name = name;
    r.Extension = extension;
    r.ExtensionLength = qint32(extension.size());
    r.SIZE = 1234;
    r.DateLastModified = OleDateFromParts(2024, 3, 5, 14, 7, 42);
    r.Attributes = 0;
    r.PicWidth = -1;
    r.GroupID = -1;
    return r;
}

// Each case gets its own settings, counters and grid, so the new group must be number 0 and the
// group count exactly 1 whatever ran before.
TEST(ResultRows, GroupCaptionsByKind)
{
    struct Case
    {
        // Copied into m_GruppenID, which selects what the group caption is made from.
        qint32 kind;
        // Runs after the kind and the baseline record are in place, so it can override either one
        // before the group is made.
        std::function<void(CompareSettings &, FileInfoRecord &)> set;
        // A QVariant, so that a caption that is a number, such as the size 1234 of kind 3, is
        // expected as a number and not as text.
        QVariant caption;
    };
    // The baseline name here is two underscores. Kind 0 with the underscore ignored therefore
    // leaves nothing but ".txt", while kind 8 keeps "__.txt". An audio duration of 125 reads as
    // 2:05, that is 2 * 60 + 5.
    const Case cases[] = {
        { 0, [](CompareSettings &s, FileInfoRecord &) { s.IgnoreChars = true, s.IgnoreCharsText = u"_"_s; },
            u".txt"_s },
        { 1, [](CompareSettings &, FileInfoRecord &r) { r.Name = u"Report"_s; }, u"Report.txt"_s },
        { 2, [](CompareSettings &, FileInfoRecord &) {}, u"TXT"_s },
        { 2, [](CompareSettings &, FileInfoRecord &r) { r.Extension.clear(), r.ExtensionLength = 0; },
            u"[Ohne Dateiendung]"_s },
        { 3, [](CompareSettings &, FileInfoRecord &) {}, QVariant::fromValue<qint64>(1234) },
        { 4,
            [](CompareSettings &s, FileInfoRecord &) {
                // Ignoring the time drops the whole time part of the format: 05.03.2024 14:07:42
                // becomes 05.03.2024.
                s.IgnoreTime = true;
                s.m_DateFormat = u"dd.mm.yyyy hh:nn:ss"_s;
            },
            u"05.03.2024"_s },
        { 4,
            [](CompareSettings &s, FileInfoRecord &) {
                // Ignoring the seconds drops just the last part of the format, so 14:07:42 is
                // shown as 14:07 and the date stays.
                s.IgnoreSeconds = true;
                s.m_DateFormat = u"dd.mm.yyyy hh:nn:ss"_s;
            },
            u"05.03.2024 14:07"_s },
        { 6, [](CompareSettings &, FileInfoRecord &) {}, u"[Keine Attribute]"_s },
        { 7,
            [](CompareSettings &s, FileInfoRecord &r) {
                // The caption joins the file index in hexadecimal and the link count: 255 is FF,
                // written with a leading zero, followed by the 3 links in brackets.
                s.QuellSerialsAllSame = true;
                r.FileIndexLow = 255;
                r.NumberOfLinks = 3;
            },
            u"0FF (3)"_s },
        { 8, [](CompareSettings &, FileInfoRecord &) {}, u"__.txt"_s },
        { 10, [](CompareSettings &, FileInfoRecord &r) { r.AudioDuration = 125; }, u"2:05"_s },
    };
    for (const Case &c : cases) {
        CompareSettings s;
        s.m_GruppenID = c.kind;
        FileInfoRecord r = record(u"__"_s, u"txt"_s);
        c.set(s, r);
        CompareCounters counters;
        TreeListModel grid;
        ResultRows rows(grid, s, counters);
        rows.Report_Create_Root_Node();
        TreeListRowId group = 0;
        // The group row comes back through the first argument, the group's number as the return
        // value; numbering starts at 0.
        EXPECT_EQ(rows.Search_AddNewGroup(group, r), 0);
        EXPECT_EQ(grid.caption(group), c.caption) << c.kind;
        // Kind 3 has a numeric caption and is left out of the check that the dupname cell repeats
        // the caption.
        if (c.kind != 3) {
            EXPECT_EQ(grid.cell(group, u"dupname"), c.caption) << c.kind;
        }
        // The caption may have lost its time or seconds, but dateG must still hold the full, uncut
        // date value.
        if (c.kind == 4) {
            EXPECT_DOUBLE_EQ(grid.cell(group, u"dateG").toDouble(), r.DateLastModified);
        }
        EXPECT_EQ(counters.Groups, 1);
    }
}

TEST(ResultRows, RichTextCaptionsForNamesOnly)
{
    CompareSettings s;
    s.m_bUnicodeSupport = true;
    CompareCounters counters;
    TreeListModel grid;
    ResultRows rows(grid, s, counters);
    rows.Report_Create_Root_Node();
    TreeListRowId group = 0;
    // The kind is set after the ResultRows was built, and again further down, so this case passes
    // only if the settings are read when a group is added and not copied at construction.
    s.m_GruppenID = 1;
    rows.Search_AddNewGroup(group, record(u"Grüße"_s, u"txt"_s));
    // The caption is RTF with ü and ß as their Windows-1252 bytes FC and DF, while the dupname
    // cell below keeps the plain text for the same name.
    EXPECT_EQ(grid.caption(group).toString(), u"{\\rtf1\\ansicpg1252\\uc1 Gr\\'FC\\'DFe.txt}"_s);
    EXPECT_EQ(grid.cell(group, u"dupname").toString(), u"Grüße.txt"_s);
    // A caption that is not built from a file name stays plain text even with Unicode support on.
    s.m_GruppenID = 6;
    rows.Search_AddNewGroup(group, record(u"x"_s, u"txt"_s));
    EXPECT_EQ(grid.caption(group).toString(), u"[Keine Attribute]"_s);
    // Covers each kind of escape: braces and backslash get a backslash, CR LF becomes a line
    // control word, and a lone LF is written as byte 0A. Characters outside the code page become
    // signed 16-bit numbers, so U+20AC is 8364, but U+9C40 is 40000 and is written as 40000 -
    // 65536 = -25536.
    EXPECT_EQ(GetRtfUnicodeEscapedString2(u"a{\\}\r\nb\n\u20ac\u9c40"_s, true),
        u"{\\rtf1\\ansicpg1252\\uc1 a\\{\\\\\\}\\line b\\'0A\\u8364?\\u-25536?}"_s);
    // Empty input gives empty output, without the RTF header, even when the header is asked for.
    EXPECT_EQ(GetRtfUnicodeEscapedString2(QString(), true), QString());
}

TEST(ResultRows, FileRowsAndTotals)
{
    CompareSettings s;
    s.SourceFolders = { u"/src"_s };
    s.m_ZipTempPath = u"/tmp/z/"_s;
    s.ShowHardlinks = false;
    CompareCounters counters;
    TreeListModel grid;
    ResultRows rows(grid, s, counters);
    rows.Report_Create_Root_Node();
    EXPECT_EQ(grid.cell(rows.rootRow(), u"anz").toInt(), 0);
    FileInfoRecord plain = record(u"a"_s, u"txt"_s);
    plain.Path = u"/sub"_s;
    plain.NumberOfLinks = 1;
    // For an archive member, Path leads to the archive inside the source folder and PathInsideZip
    // is the folder within it; they end up in the separate cells path and pathA.
    FileInfoRecord member = record(u"b"_s, u"txt"_s);
    member.ArchiveType = 4;
    member.Path = u"/x.zip"_s;
    member.PathInsideZip = u"in/side"_s;
    member.SIZE = 100;
    member.IsReferenceFile = true;
    member.PercentMatch = 97;
    TreeListRowId group = 0;
    rows.Search_AddNewGroup(group, plain);
    rows.Search_AddNodeFromCollection(plain, group);
    rows.Search_AddNodeFromCollection(member, group);
    // Adding files updates the group row as well as the counters: two files, and 1234 + 100 = 1334
    // bytes in both places.
    EXPECT_EQ(grid.cellNumber(group, grid.keyId(u"anz")), 2);
    EXPECT_EQ(grid.cellNumber(group, grid.keyId(u"size")), 1334);
    EXPECT_EQ(counters.DupCount, 2);
    EXPECT_EQ(counters.FilesizeAll, 1334);
    const TreeListRowId p = grid.child(group, 0), m = grid.child(group, 1);
    EXPECT_EQ(grid.cell(p, u"path").toString(), u"/src/sub"_s);
    // A file with one link shows 0 and a dash, not 1; a count appears from two links on, as the
    // cell type test below shows with 2.
    EXPECT_EQ(grid.cell(p, u"hardlinks").toInt(), 0);
    EXPECT_EQ(grid.cell(p, u"hardlinkID").toString(), u"-"_s);
    EXPECT_EQ(grid.cell(p, u"GetFileInfo").toInt(), 2);
    EXPECT_EQ(grid.cell(m, u"path").toString(), u"/src/x.zip"_s);
    EXPECT_EQ(grid.cell(m, u"pathA").toString(), u"in/side"_s);
    EXPECT_EQ(grid.picture(m), 4);
    // Members have no link or owner cells at all, which differs from a plain file's 0.
    EXPECT_FALSE(grid.cell(m, u"hardlinks").isValid());
    EXPECT_FALSE(grid.cell(m, u"owner").isValid());
    EXPECT_EQ(grid.cell(m, u"similar").toInt(), 97);
    EXPECT_EQ(grid.cell(m, u"IsRefFile").toInt(), 1);
    EXPECT_EQ(grid.textColour(m), s.m_ReferenceFileTextColor);
    EXPECT_EQ(grid.textColour(p), s.g_ListTextColor);

    // With the hard-link cells asked for, a file whose links cannot be read
    // gets no cells (it is not a file of one link), only the bit.
    s.ShowHardlinks = true;
    // Neither a link count nor a walk identity is given, and the test creates no /src/gone.txt, so
    // the links have to be read from the disk and cannot be.
    FileInfoRecord gone = record(u"gone"_s, u"txt"_s);
    rows.Search_AddNodeFromCollection(gone, group);
    const TreeListRowId g = grid.child(group, 2);
    EXPECT_FALSE(grid.cell(g, u"hardlinks").isValid());
    EXPECT_FALSE(grid.cell(g, u"hardlinkID").isValid());
    EXPECT_EQ(grid.cell(g, u"GetFileInfo").toInt(), 2);
}

TEST(ResultRows, TextsTakenFromTheCellOrFileBeforeReadAsTheirOwn)
{
    // Rows one after another: the same folder and moment as the row before,
    // another folder, created equal to or apart from modified, a moment
    // seen two rows back; with plain and rich-text captions.
    const double t1 = OleDateFromParts(2024, 3, 5, 14, 7, 42), t2 = OleDateFromParts(2023, 1, 2, 3, 4, 5);
    // Expected values come from the step itself, so a text wrongly carried over from a
    // neighbouring row shows up as a mismatch. The last step pairs -0.0 with 0.0, which compare
    // equal although their bits differ.
    struct Step
    {
        const char16_t *name;
        qint32 source;
        const char16_t *path;
        double modified, created;
    } steps[] = {
        { u"a", 0, u"/sub", t1, t1 },
        { u"b", 0, u"/sub", t1, t2 },
        { u"c", 1, u"/sub", t2, t2 },
        { u"d\u00e9", 1, u"/sub", t1, t1 },
        { u"e", 1, u"/other", t2, t1 },
        { u"f", 0, u"/other", -0.0, 0.0 },
    };
    // Both caption forms run over the same steps, because the caption equals the dupname text in
    // one and differs from it in the other.
    for (const bool rich : { false, true }) {
        CompareSettings s;
        s.SourceFolders = { u"/src"_s, u"/two"_s };
        s.m_bUnicodeSupport = rich;
        s.m_bShowFileDateCreated = true;
        CompareCounters counters;
        TreeListModel grid;
        ResultRows rows(grid, s, counters);
        rows.Report_Create_Root_Node();
        TreeListRowId group = 0;
        for (const Step &step : steps) {
            FileInfoRecord r = record(QString::fromUtf16(step.name), u"txt"_s);
            r.SourceNr = step.source;
            r.Path = QString::fromUtf16(step.path);
            r.DateLastModified = step.modified;
            r.DateCreated = step.created;
            // The group is made from the first step alone, so all six rows are neighbours under
            // one parent and their child index matches the step index.
            if (!group)
                rows.Search_AddNewGroup(group, r);
            rows.Search_AddNodeFromCollection(r, group);
        }
        ASSERT_EQ(grid.childCount(group), int(std::size(steps)));
        for (int k = 0; k < grid.childCount(group); ++k) {
            const Step &step = steps[k];
            const TreeListRowId row = grid.child(group, k);
            const QString name = QString::fromUtf16(step.name) + u".txt"_s;
            const QString where = u"row "_s + QString::number(k) + (rich ? u" rich"_s : u" plain"_s);
            EXPECT_EQ(grid.cellText(row, grid.keyId(u"dupname")), name) << where.toStdString();
            EXPECT_EQ(grid.captionText(row), rich ? GetRtfUnicodeEscapedString2(name, true) : name)
                << where.toStdString();
            EXPECT_EQ(grid.cellText(row, grid.keyId(u"path")),
                s.SourceFolders[step.source] + QString::fromUtf16(step.path))
                << where.toStdString();
            EXPECT_EQ(grid.cellText(row, grid.keyId(u"date")), VbFormatDate(step.modified, s.m_DateFormat))
                << where.toStdString();
            EXPECT_EQ(grid.cellText(row, grid.keyId(u"dateE")), VbFormatDate(step.created, s.m_DateFormat))
                << where.toStdString();
            EXPECT_EQ(grid.cell(row, u"dateVal").toDouble(), step.modified);
            EXPECT_EQ(grid.cell(row, u"dateEval").toDouble(), step.created);
        }
        // checkInvariants returns a description of what is broken; an empty string means the grid
        // is consistent.
        EXPECT_EQ(grid.checkInvariants(), QString());
    }
}

TEST(ResultRows, RowsOfFoldersAndAttributesThatRecurReadAsTheirOwn)
{
    // Groups whose files come back to folders met many rows before (more
    // folders than are kept), in two sources that share folder names, with
    // attributes that change from row to row or stay.
    CompareSettings s;
    // The second source is an empty string, so a file there with an empty path has no folder text
    // at all, which must be shown as "/".
    s.SourceFolders = { u"/src"_s, QString() };
    s.m_bShowFileAttributes = true;
    CompareCounters counters;
    TreeListModel grid;
    ResultRows rows(grid, s, counters);
    rows.Report_Create_Root_Node();
    // Each entry is used for two rows running, and the 0x20 at the end meets the two at the start,
    // giving runs of six equal rows between the changes. Both 0 and -1 are included.
    const qint32 attributes[] = { 0x20, 0x20, 0x1, 0, 0x21, -1, 0x20 };
    struct Row
    {
        TreeListRowId row;
        qint32 source, attributes;
        QString path;
    };
    // Remembers what went into every row, so that the check can run after all rows exist and would
    // also catch a later row altering an earlier one.
    std::vector<Row> made;
    TreeListRowId group = 0;
    for (int i = 0; i < 4500; ++i) {
        FileInfoRecord r = record(u"f"_s + QString::number(i), u"bin"_s);
        r.SourceNr = (i / 3) % 2;
        // 37 and 1500 share no factor, so the folder number runs through all 1500 values before it
        // repeats: rows 1 and 1501 both get /d37. Every eleventh row has an empty path instead.
        r.Path = i % 11 == 0 ? QString() : u"/d"_s + QString::number((i * 37) % 1500);
        r.Attributes = attributes[(i / 2) % std::size(attributes)];
        // A new group starts at every fourth row, and since row 0 is one of them, group is set
        // before the first file is added.
        if (i % 4 == 0)
            rows.Search_AddNewGroup(group, r);
        rows.Search_AddNodeFromCollection(r, group);
        // New files are appended, so the row just written is the group's last child.
        made.push_back({ grid.child(group, grid.childCount(group) - 1), r.SourceNr, r.Attributes, r.Path });
    }
    for (size_t i = 0; i < made.size(); ++i) {
        const Row &m = made[i];
        const QString folder = s.SourceFolders[m.source] + m.path;
        EXPECT_EQ(grid.cellText(m.row, grid.keyId(u"path")), folder.isEmpty() ? u"/"_s : folder) << i;
        EXPECT_EQ(grid.cellText(m.row, grid.keyId(u"attr2")), xFormatFileAttribute(m.attributes)) << i;
        EXPECT_EQ(grid.cell(m.row, u"attr").toInt(), m.attributes) << i;
    }
}

TEST(ResultRows, PlainFileRowsKeepTheFileIdentity)
{
    QTemporaryDir dir;
    QFile f(dir.path() + u"/a.txt"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12345");
    // The write must reach the disk before the row is made; otherwise the size and times read for
    // the identity could still change and the comparison below would fail.
    f.close();
    CompareSettings s;
    s.SourceFolders = { dir.path() };
    s.ShowHardlinks = false;
    CompareCounters counters;
    TreeListModel grid;
    ResultRows rows(grid, s, counters);
    rows.Report_Create_Root_Node();
    FileInfoRecord plain = record(u"a"_s, u"txt"_s);
    plain.Path = QString();
    // The path leads to the file that really exists, so the missing fid below comes from this
    // being an archive member and not from a failed lookup.
    FileInfoRecord member = record(u"b"_s, u"txt"_s);
    member.ArchiveType = 4;
    member.Path = u"/a.txt"_s;
    member.PathInsideZip = u"in"_s;
    TreeListRowId group = 0;
    rows.Search_AddNewGroup(group, plain);
    rows.Search_AddNodeFromCollection(plain, group);
    rows.Search_AddNodeFromCollection(member, group);
    const auto id = ParseFileIdentity(grid.cell(grid.child(group, 0), u"fid").toString());
    ASSERT_TRUE(id);
    // Compares the identity stored as text in the row with a fresh look at the file, so it also
    // covers the way through the text form and back.
    EXPECT_TRUE(id->unchanged(*LstatIdentity(dir.path() + u"/a.txt"_s)));
    EXPECT_FALSE(grid.cell(grid.child(group, 1), u"fid").isValid()); // archive members have none

    // A record that carries the walk's identity is not asked of the disk again.
    FileInfoRecord walked = record(u"gone"_s, u"txt"_s);
    // No gone.txt was created, so the identity can come only from the record's walk fields. They
    // are written as device, inode, size, modified and changed time in nanoseconds: 3, 99, 7, then
    // the two times.
    walked.Path = QString();
    walked.SIZE = 7;
    walked.WalkDevice = 3;
    walked.WalkInode = 99;
    walked.WalkMtimeNs = 1234567891;
    walked.WalkCtimeNs = 1234567999;
    rows.Search_AddNodeFromCollection(walked, group);
    // The change time comes from the same statx: a restored date cannot hide a change.
    EXPECT_EQ(grid.cell(grid.child(group, 2), u"fid").toString(), u"3:99:7:1234567891:1234567999"_s);
    // This is the identity read from the disk for the first file, not the one carried by the
    // walked record.
    EXPECT_TRUE(id->complete());
}

// Saved results and exports write a cell by its type: a file row's cells keep
// the types they are written with, every optional cell turned on.
TEST(ResultRows, FileRowCellsKeepTheirTypes)
{
    CompareSettings s;
    s.SourceFolders = { u"/src"_s };
    s.m_bUnicodeSupport = true;
    s.m_bShowFileSize = true;
    s.m_bShowFileDateModified = true;
    s.m_bShowFileDateCreated = true;
    s.m_bShowFileAttributes = true;
    s.ShowHardlinks = false;
    s.SearchMethod = 4;
    CompareCounters counters;
    TreeListModel grid;
    ResultRows rows(grid, s, counters);
    rows.Report_Create_Root_Node();
    FileInfoRecord r = record(u"a"_s, u"mp3"_s);
    r.Path = u"/sub"_s;
    // Adds a quarter of a second, as a fraction of a day. The shown date has no place for it, but
    // dateEval must keep the exact value, which is compared at the end.
    r.DateCreated = OleDateFromParts(2023, 1, 2, 3, 4, 5) + 0.25 / 86400;
    r.Attributes = 32;
    r.NumberOfLinks = 2;
    r.PicWidth = 640;
    r.PicHeight = 480;
    r.AudioDuration = 61;
    r.AudioBitRate = 128;
    r.AudioSamplingRate = 44100;
    r.PercentMatch = 90;
    r.IsReferenceFile = true;
    // The file is not on the disk, so the walk identity is what allows the fid cell to be written.
    r.WalkDevice = 1;
    r.WalkInode = 2;
    FileInfoRecord member = record(u"b"_s, u"txt"_s);
    member.ArchiveType = 4;
    member.Path = u"/x.zip"_s;
    member.PathInsideZip = u"in"_s;
    member.ArchiveTempFileNr = u"7"_s;
    TreeListRowId group = 0;
    rows.Search_AddNewGroup(group, r);
    rows.Search_AddNodeFromCollection(r, group);
    rows.Search_AddNodeFromCollection(member, group);
    const TreeListRowId row = grid.child(group, 0), inZip = grid.child(group, 1);
    // Sizes differ in type by level: a file's size is a 64-bit integer, while the group's size and
    // file count are doubles. A change of type here would alter what is saved, even where the
    // shown text stays the same.
    const struct
    {
        TreeListRowId row;
        const char16_t *key;
        QMetaType::Type type;
    } cases[] = {
        { row, u"", QMetaType::QString },
        { row, u"archiv", QMetaType::LongLong },
        { row, u"tmppath", QMetaType::QString },
        { row, u"dupname", QMetaType::QString },
        { row, u"qnr", QMetaType::LongLong },
        { row, u"path", QMetaType::QString },
        { row, u"RTFpath", QMetaType::QString },
        { row, u"size", QMetaType::LongLong },
        { row, u"dateVal", QMetaType::Double },
        { row, u"date", QMetaType::QString },
        { row, u"RTFdate", QMetaType::QString },
        { row, u"dateEval", QMetaType::Double },
        { row, u"dateE", QMetaType::QString },
        { row, u"attr", QMetaType::LongLong },
        { row, u"attr2", QMetaType::QString },
        { row, u"fid", QMetaType::QString },
        { row, u"AudioDurationVal", QMetaType::LongLong },
        { row, u"AudioDuration", QMetaType::QString },
        { row, u"AudioBitrate", QMetaType::LongLong },
        { row, u"AudioSamplingrate", QMetaType::LongLong },
        { row, u"picW", QMetaType::LongLong },
        { row, u"picH", QMetaType::LongLong },
        { row, u"hardlinks", QMetaType::LongLong },
        { row, u"hardlinkID", QMetaType::QString },
        { row, u"similar", QMetaType::LongLong },
        { row, u"IsRefFile", QMetaType::LongLong },
        { row, u"GetFileInfo", QMetaType::LongLong },
        { inZip, u"pathA", QMetaType::QString },
        { inZip, u"RTFpathA", QMetaType::QString },
        { inZip, u"tmppath", QMetaType::QString },
        { group, u"size", QMetaType::Double },
        { group, u"anz", QMetaType::Double },
    };
    for (const auto &c : cases)
        EXPECT_EQ(grid.cell(c.row, QStringView(c.key)).typeId(), int(c.type))
            << QStringView(c.key).toString().toStdString();
    EXPECT_EQ(grid.cell(row, u"dateVal").toDouble(), r.DateLastModified);
    EXPECT_EQ(grid.cell(row, u"dateEval").toDouble(), r.DateCreated);
    EXPECT_EQ(grid.cell(row, u"size").toLongLong(), 1234);
    EXPECT_EQ(grid.cell(inZip, u"tmppath").toString(), u"7"_s);
    // The count comes from the record's own NumberOfLinks, although the hard-link setting is off.
    EXPECT_EQ(grid.cell(row, u"hardlinks").toInt(), 2);
}

TEST(ResultRows, FileGetSizeFallsBackToTheGroupSize)
{
    // Size groups without per-file sizes, and a saved result loaded by a
    // window whose settings expect the other form.
    CompareSettings s;
    s.m_GruppenID = 3;
    s.m_Suche_Size = true;
    s.m_bShowFileSize = false;
    s.m_bShowGroupSize = true;
    CompareCounters counters;
    TreeListModel grid;
    ResultRows rows(grid, s, counters);
    rows.Report_Create_Root_Node();
    FileInfoRecord r = record(u"a"_s, u"txt"_s);
    // Larger than 32 bits can hold, so a narrowing anywhere on the way to the result would be
    // noticed.
    r.SIZE = 5000000000;
    TreeListRowId group = 0;
    rows.Search_AddNewGroup(group, r);
    rows.Search_AddNodeFromCollection(r, group);
    const TreeListRowId file = grid.child(group, 0);
    // The file row has no size of its own, so the result of the next check has to come from its
    // group.
    EXPECT_FALSE(grid.cell(file, u"size").isValid());
    EXPECT_EQ(ResultRows::File_GetSize(grid, file), 5000000000);
    // Once the file has its own size cell, that one wins over the group's, and a double is
    // accepted as well as an integer.
    grid.setCell(file, u"size", 77.0);
    EXPECT_EQ(ResultRows::File_GetSize(grid, file), 77);
    // A bare file under a bare group: with no size at either level the result is 0.
    const TreeListRowId bare = grid.addChild(grid.addChild(rows.rootRow()));
    EXPECT_EQ(ResultRows::File_GetSize(grid, bare), 0);

    ResultRows::Init_Treeview_Checkboxes(grid);
    // Level 1 holds the groups and level 2 the files, so a group's box has a third state that a
    // file's box lacks.
    EXPECT_EQ(grid.levelSettings(1).style.checkKind, TreeListStyle::ThreeStateCheckBox);
    EXPECT_EQ(grid.levelSettings(2).style.checkKind, TreeListStyle::TwoStateCheckBox);
    EXPECT_EQ(grid.levelSettings(2).style.checkPictures[1], 93);
}

} // namespace
} // namespace velmor
