#include "search/compare/duplicatesearch.h"

#include "platform/files/finddata.h"
#include "platform/files/filename.h"
#include "platform/files/pathhelpers.h"
#include "records/hashingstate.h"
#include "records/searchstate.h"
#include "search/compare/comparesettings.h"
#include "tests/support/search/compare/comparetestfakes.h"
#include "tests/support/temptree.h"
#include "tests/support/ui/runtime/treelist/gridgroups.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Test content that can be repeated: byte i is i * 7 + seed, cut to 8 bits, so seed 1 gives 1, 8,
// 15 and so on. The same length and seed give equal files; seeds that differ as bytes give files
// that differ at every position.
QByteArray bytes(qsizetype n, char seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * 7 + seed) & 0xff);
    return b;
}

// One search over files of a temporary tree, fed in a given order.
class DuplicateSearchTest : public ::testing::Test
{
protected:
    // The hashing state is reached through a global accessor that the search reads as well, so it
    // is set again for each test instead of being left as the last one had it.
    void SetUp() override
    {
        CurrentHashingState() = HashingState::ForChecksumAlgorithm(1);
        m_settings.SearchMethod = 0;
        m_settings.m_Suche_Size = m_settings.m_Suche_Content = true;
        m_settings.m_GruppenID = 3;
        // One source folder, the tree itself: its index 0 is the source number feed() uses by
        // default.
        m_settings.SourceFolders = { m_tree.path() };
    }

    // Replaces the search of an earlier call, so a reference returned before is dead afterwards.
    // Settings must be in place by now. The grid is not cleared here: a second run in one test has
    // to do that itself, or the old rows stay.
    DuplicateSearch &start()
    {
        m_search = std::make_unique<DuplicateSearch>(m_grid, m_settings);
        m_search->setLog(&m_log);
        m_search->setChecksumStore(&m_store);
        // The root row has to exist before the first file is fed, since groups() and the tests
        // read the groups below it.
        m_search->rows().Report_Create_Root_Node();
        return *m_search;
    }
    QString make(const char *relative, const QByteArray &content)
    {
        return FileNameFromBytes(m_tree.createFile(relative, content));
    }
    // Hands over one file as the walk would, with size, dates and attributes read at this moment,
    // so the file must exist when it is fed. A failing ASSERT_TRUE leaves only this helper, not
    // the test that called it.
    void feed(const QString &path, qint32 sourceNr = 0)
    {
        FindData fd;
        int error = 0;
        ASSERT_TRUE(FindDataOfPath(path, fd, error)) << path.toStdString();
        m_search->m_CurrentSourceNr = sourceNr;
        // Search_CheckFile takes the attributes by reference and may change them, so it needs a
        // variable of its own.
        qint32 attributes = qint32(fd.attributes);
        m_search->Search_CheckFile(xGetPath(path), xGetFileName(path), path, fd.size, fd.lastWriteDate(),
            fd.creationDate(), attributes, 0);
    }
    // The groups as sorted lists of names relative to the tree, in group order.
    QList<QStringList> groups() const
    {
        return test::GroupNames(m_grid, m_search->rows().rootRow(), m_tree.path());
    }

    test::TempTree m_tree;
    CompareSettings m_settings;
    TreeListModel m_grid;
    test::RecordingLog m_log;
    test::MemoryChecksumStore m_store;
    // Declared last and so destroyed first, while the grid, log and store it was given still
    // exist.
    std::unique_ptr<DuplicateSearch> m_search;
};

TEST_F(DuplicateSearchTest, ContentGroupsOnlyEqualFilesOfEqualSize)
{
    // 5000 bytes reach past the first 4 KiB. The changed byte lies at 0 or 2500, inside that
    // block, or at 4999, behind it, so only "e" shares its first block with a1.
    const QByteArray a = bytes(5000, 1);
    QByteArray head = a, middle = a, end = a;
    head[0] = 'x';
    middle[2500] = 'x';
    end[4999] = 'x';
    const QStringList paths = { make("a1", a), make("s", head), make("d/a2", a), make("m", middle),
        make("e", end), make("e1", {}), make("e2", {}), make("other", bytes(77, 3)) };
    // Mode 1 can take the staged index; mode 0 cannot, as stagedApplies() wants a mode from 1 to
    // 5. Both must find the same groups.
    for (qint32 mode : { 1, 0 }) {
        m_settings.ContentCompareMode = mode;
        m_grid.clear();
        DuplicateSearch &search = start();
        for (const QString &p : paths)
            feed(p);
        EXPECT_EQ(groups(), (QList<QStringList> { { u"a1"_s, u"d/a2"_s }, { u"e1"_s, u"e2"_s } })) << mode;
        // The first file of a group counts as well: two groups of two make 4.
        EXPECT_EQ(search.counters().DupCount, 4);
        EXPECT_EQ(search.counters().Groups, 2);
        // Files of unique size are never read; empty files need no checksum,
        // nor do files whose first 4 KiB differ from every other's (s, m).
        if (mode == 1) {
            // The three are a1, d/a2 and e. d/a2 meets a1 by the first block, so both get a
            // checksum; e meets a1 the same way, gets its own and only then proves different.
            EXPECT_EQ(search.counters().ChecksumsCreated, 3);
        }
        EXPECT_TRUE(m_log.lines.isEmpty()) << m_log.lines.join(u'\n').toStdString();
    }
}

// Running numbers count the files stored under a key, not the files fed: a file that finds its
// partner uses none.
TEST_F(DuplicateSearchTest, ThirdFileOfOtherContentGetsTheNextRunningNumber)
{
    DuplicateSearch &search = start();
    feed(make("a", "same"));
    feed(make("b", "diff"));
    feed(make("c", "same"));
    EXPECT_EQ(groups(), (QList<QStringList> { { u"a"_s, u"c"_s } }));
    // Only a and b are stored; c went into a's group.
    EXPECT_EQ(search.collection().Count(), 2);
    // The key ends in the running number: b, the second content of size 4, has 2, and no file has
    // taken 3.
    EXPECT_NE(search.collection().ExistKey(u"K/4>2"_s), 0);
    EXPECT_EQ(search.collection().ExistKey(u"K/4>3"_s), 0);
}

TEST_F(DuplicateSearchTest, RowsCarryTheGroupTotals)
{
    DuplicateSearch &search = start();
    for (const char *name : { "x1", "x2", "x3" })
        feed(make(name, bytes(300, 9)));
    const TreeListRowId group = m_grid.child(search.rows().rootRow(), 0);
    EXPECT_EQ(m_grid.cellNumber(group, m_grid.keyId(u"anz")), 3);
    // The group row sums its files, 3 * 300 = 900, while its caption holds the size of a single
    // file, 300.
    EXPECT_EQ(m_grid.cellNumber(group, m_grid.keyId(u"SIZE")), 900);
    EXPECT_EQ(m_grid.caption(group).toLongLong(), 300);
    EXPECT_EQ(m_grid.picture(group), 90);
    EXPECT_EQ(search.counters().FilesizeAll, 900);
    EXPECT_EQ(search.counters().SourceDupCount.at(0), 3);
    const TreeListRowId file = m_grid.child(group, 0);
    EXPECT_EQ(m_grid.cell(file, u"path").toString(), m_tree.path());
    EXPECT_EQ(m_grid.cell(file, u"qnr").toInt(), 0);
    EXPECT_EQ(m_grid.cell(file, u"archiv").toInt(), 0);
}

TEST_F(DuplicateSearchTest, HardLinksAreKnownByTheirIdentityWithoutReading)
{
    const QString a = make("a", bytes(4000, 5));
    const QString b = m_tree.path() + u"/b"_s;
    // Both names now lead to one inode, so volume and file index are equal, which is all
    // identityOf() looks at.
    ASSERT_EQ(::link(FileNameToBytes(a).constData(), FileNameToBytes(b).constData()), 0);
    m_settings.DontCompareHardlinks = true;
    DuplicateSearch &search = start();
    feed(a);
    feed(b);
    EXPECT_EQ(groups(), (QList<QStringList> { { u"a"_s, u"b"_s } }));
    EXPECT_EQ(search.counters().ChecksumsCreated, 0);
    // The identity found is that of the key's first file, so stagedMatch() skips the content
    // stages altogether, and with them the counting of comparisons.
    EXPECT_EQ(search.counters().Comparisons, 0);
    // Without the option the two names are compared like any two files.
    m_settings.DontCompareHardlinks = false;
    m_grid.clear();
    DuplicateSearch &again = start();
    feed(a);
    feed(b);
    EXPECT_EQ(groups().size(), 1);
    // Now each name is read for itself, though the bytes on disk are the same.
    EXPECT_EQ(again.counters().ChecksumsCreated, 2);
}

TEST_F(DuplicateSearchTest, UnreadableFileIsLoggedAndTakesNoFurtherPart)
{
    const QString gone = make("gone", "abcdefgh");
    DuplicateSearch &search = start();
    // Fed while it can still be read. The first file of a key is stored without a look at its
    // content, so the trouble shows only when b needs that content.
    feed(gone);
    ASSERT_TRUE(QFile::remove(gone));
    make("gone", "abcdefgh"); // the walk saw it; replace by a folder it cannot read
    ASSERT_TRUE(QFile::remove(gone));
    // A folder of that name fails to read for every user, root included, which taking away
    // permissions would not ensure.
    ASSERT_TRUE(QDir().mkdir(gone));
    feed(make("b", "abcdefgh"));
    feed(make("c", "abcdefgh"));
    // One line, although both b and c come after the failure: a file with an error is not tried
    // again for each new candidate.
    EXPECT_EQ(m_log.lines.size(), 1) << m_log.lines.join(u'\n').toStdString();
    EXPECT_TRUE(m_log.lines.value(0).startsWith(u"ERROR: "_s));
    EXPECT_EQ(groups(), (QList<QStringList> { { u"b"_s, u"c"_s } }));
    EXPECT_EQ(search.counters().DupCount, 2);
}

// Both searches get the same store object, so what the first saves is there for the second.
TEST_F(DuplicateSearchTest, StoredChecksumsSpareTheRead)
{
    const QString a = make("a", bytes(1000, 2));
    const QString b = make("b", bytes(1000, 2));
    m_settings.UseDatabase = true;
    start();
    feed(a);
    feed(b);
    EXPECT_EQ(m_store.saves, 2);
    m_grid.clear();
    DuplicateSearch &second = start();
    feed(a);
    feed(b);
    // Both checksums come out of the store, and the group is found from them alone.
    EXPECT_EQ(second.counters().ChecksumsCreated, 0);
    EXPECT_EQ(second.counters().DBChecksumsUsed, 2);
    EXPECT_EQ(groups().size(), 1);
}

// Sizes and contents differ on purpose, since only the names may count. "README." has nothing
// after its dot, so splitFileName() keeps the whole as base name and it stays apart from "README".
TEST_F(DuplicateSearchTest, NamesCompareWithoutRegardToCase)
{
    m_settings.m_Suche_Content = m_settings.m_Suche_Size = false;
    m_settings.m_Suche_FileName = m_settings.m_Suche_FileExt = true;
    m_settings.m_GruppenID = 1;
    DuplicateSearch &search = start();
    feed(make("one/Report.PDF", "1"));
    feed(make("two/report.pdf", "22"));
    feed(make("one/.gitignore", "3"));
    feed(make("two/.gitignore", "4"));
    feed(make("one/README", "5"));
    feed(make("two/README.", "6"));
    EXPECT_EQ(groups(),
        (QList<QStringList> {
            { u"one/Report.PDF"_s, u"two/report.pdf"_s }, { u"one/.gitignore"_s, u"two/.gitignore"_s } }));
    const TreeListRowId root = search.rows().rootRow();
    // The caption keeps the spelling of the file fed first, though the comparison ignores case.
    EXPECT_EQ(m_grid.caption(m_grid.child(root, 0)).toString(), u"Report.PDF"_s);
    EXPECT_EQ(m_grid.caption(m_grid.child(root, 1)).toString(), u".gitignore"_s);
}

// Names as a Linux user reads them: a leading dot is part of the name, case
// is folded in full (the final sigma is a sigma), and spellings that differ
// in their characters (NFC and NFD, a trailing dot or space) stay apart.
TEST_F(DuplicateSearchTest, NamesAreReadAsLinuxToolsReadThem)
{
    // One set of names with the groups expected of it; an empty list of groups means that no two
    // names may meet.
    struct Case
    {
        const char *label;
        bool withExtension;
        QList<QByteArray> names; // each in a folder of its own
        QList<QList<int>> groups; // indexes into names
    };
    // Without the extension only the base name counts. For "..x" the leading dots end at index 2
    // and the last dot is at 1, so there is no extension and the base name is "..x", unlike ".x".
    // The sigma and accent names are written as UTF-8 bytes, so the source's own encoding plays no
    // part.
    const Case cases[] = {
        { "dot-files are not one name", false, { ".bashrc", ".profile", ".hid1", ".bashrc" }, { { 0, 3 } } },
        { "dot-files with extension", true, { ".bashrc", ".profile", ".bashrc.bak", ".profile.bak" }, {} },
        { "leading dots then a dot", false, { "..x", ".x", "..x" }, { { 0, 2 } } },
        { "final sigma", false,
            { "\xce\x9f\xce\x94\xce\x9f\xce\xa3", "\xce\xbf\xce\xb4\xce\xbf\xcf\x83",
                "\xce\xbf\xce\xb4\xce\xbf\xcf\x82" },
            { { 0, 1, 2 } } },
        { "final sigma in the extension", true, { "a.\xce\xa3", "a.\xcf\x82" }, { { 0, 1 } } },
        { "NFC and NFD", false, { "caf\xc3\xa9", "cafe\xcc\x81", "CAF\xc3\x89" }, { { 0, 2 } } },
        { "trailing dot and space", false, { "name", "name.", "name ", "NAME" }, { { 0, 3 } } },
    };
    m_settings.m_Suche_Content = m_settings.m_Suche_Size = false;
    m_settings.m_Suche_FileName = true;
    m_settings.m_GruppenID = 1;
    // Runs on through all cases, so no folder is used twice and a list may hold the same name more
    // than once.
    int folder = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        m_settings.m_Suche_FileExt = c.withExtension;
        m_grid.clear();
        start();
        QStringList relative;
        for (const QByteArray &name : c.names) {
            const QByteArray path = "n" + QByteArray::number(folder++) + "/" + name;
            relative << FileNameFromBytes(path);
            feed(FileNameFromBytes(m_tree.createFile(path, "x")));
        }
        QList<QStringList> expected;
        for (const QList<int> &g : c.groups) {
            QStringList names;
            for (int i : g)
                names << relative[i];
            // groups() returns sorted names, and as text n10 comes before n8: the case with "..x"
            // uses folders 8 to 10 and would fail without this.
            names.sort();
            expected << names;
        }
        EXPECT_EQ(groups(), expected);
    }
}

TEST_F(DuplicateSearchTest, SourceFolderModes)
{
    m_settings.SourceFolders = { m_tree.path() + u"/s0"_s, m_tree.path() + u"/s1"_s };
    // With content off the four files share only their size of 4 bytes, so the folder mode alone
    // decides who meets whom.
    m_settings.m_Suche_Content = false;
    const QString a = make("s0/a", "1234"), b = make("s0/sub/b", "5678"), c = make("s1/c", "abcd");
    const QString d = make("s0/sub/D", "efgh");
    struct Case
    {
        qint32 mode;
        QList<QStringList> groups;
    };
    // Mode 0 joins everything, mode 1 only files of one source, mode 3 only files of the very same
    // folder, which leaves s0/a alone. Capital D sorts before b.
    const Case cases[] = {
        { 0, { { u"s0/a"_s, u"s0/sub/D"_s, u"s0/sub/b"_s, u"s1/c"_s } } },
        { 1, { { u"s0/a"_s, u"s0/sub/D"_s, u"s0/sub/b"_s } } },
        { 3, { { u"s0/sub/D"_s, u"s0/sub/b"_s } } },
    };
    for (const Case &k : cases) {
        m_settings.SourceFolderCompareMode = k.mode;
        m_grid.clear();
        start();
        feed(a, 0);
        feed(b, 0);
        // The file of the other source comes before the last one of s0/sub, so a group must form
        // across a file that does not belong to it.
        feed(c, 1);
        feed(d, 0);
        EXPECT_EQ(groups(), k.groups) << k.mode;
    }
}

// Equal files of one source make no group by themselves in mode 2, but must be kept until a file
// of another source turns up.
TEST_F(DuplicateSearchTest, BetweenSourcesOnlyGroupsAcrossFolders)
{
    m_settings.SourceFolders = { m_tree.path() + u"/s0"_s, m_tree.path() + u"/s1"_s };
    m_settings.SourceFolderCompareMode = 2;
    const QString a = make("s0/a", "1234"), b = make("s0/b", "1234"), c = make("s1/c", "1234");
    for (bool content : { false, true }) {
        m_settings.m_Suche_Content = content;
        m_grid.clear();
        DuplicateSearch &search = start();
        feed(a, 0);
        feed(b, 0);
        EXPECT_TRUE(groups().isEmpty());
        // b is stored under a number of its own although it equals a; otherwise c could not bring
        // it into the group later.
        EXPECT_NE(search.collection().ExistKey(u"K/4>2"_s), 0);
        feed(c, 1);
        EXPECT_EQ(groups(), (QList<QStringList> { { u"s0/a"_s, u"s0/b"_s, u"s1/c"_s } })) << content;
    }
}

TEST_F(DuplicateSearchTest, FilesWithoutDuplicatesAreOnlyMarked)
{
    m_settings.ShowOnlyFilesWithoutDups = true;
    DuplicateSearch &search = start();
    feed(make("a", "same"));
    feed(make("b", "same"));
    feed(make("c", "diff"));
    EXPECT_EQ(m_grid.childCount(search.rows().rootRow()), 0);
    EXPECT_EQ(search.collection().Count(), 2);
    // Position 1 is a, marked with a group because b matched it; position 2 is c, whose -1 means
    // it has none. No rows are made for either.
    EXPECT_EQ(search.collection().GroupID(1), 1);
    EXPECT_EQ(search.collection().GroupID(2), -1);
}

// The extension is not compared, so the three holiday files meet, while other.jpg shares only its
// extension with the first and stays out.
TEST_F(DuplicateSearchTest, SimilarNamesMakeTheFirstFileTheReference)
{
    m_settings.SearchMethod = 1;
    m_settings.m_Suche_FileName = true;
    m_settings.m_Suche_Content = m_settings.m_Suche_Size = false;
    m_settings.PartialFilenameCompareMethod = 0;
    m_settings.PartialFilenameComparePercent = 1.0;
    m_settings.m_GruppenID = 0;
    DuplicateSearch &search = start();
    feed(make("a/holiday.jpg", "1"));
    feed(make("b/other.jpg", "2"));
    feed(make("c/holiday.png", "3"));
    feed(make("d/holiday.gif", "4"));
    EXPECT_EQ(
        groups(), (QList<QStringList> { { u"a/holiday.jpg"_s, u"c/holiday.png"_s, u"d/holiday.gif"_s } }));
    const TreeListRowId group = m_grid.child(search.rows().rootRow(), 0);
    EXPECT_EQ(m_grid.cell(m_grid.child(group, 0), u"IsRefFile").toInt(), 1);
    EXPECT_EQ(m_grid.cell(m_grid.child(group, 0), u"similar").toInt(), 100);
    EXPECT_EQ(m_grid.cell(m_grid.child(group, 1), u"similar").toInt(), 100);
    // Only the reference row gets this cell; in the others it stays without a value, not 0.
    EXPECT_FALSE(m_grid.cell(m_grid.child(group, 1), u"IsRefFile").isValid());
}

TEST_F(DuplicateSearchTest, HardlinkMethodIgnoresSingleLinks)
{
    m_settings.SearchMethod = 5;
    m_settings.m_Suche_Content = m_settings.m_Suche_Size = false;
    m_settings.m_Suche_Hardlink = true;
    m_settings.m_GruppenID = 7;
    m_settings.QuellSerialsAllSame = true;
    const QString a = make("a", "x");
    const QString b = m_tree.path() + u"/b"_s;
    ASSERT_EQ(::link(FileNameToBytes(a).constData(), FileNameToBytes(b).constData()), 0);
    DuplicateSearch &search = start();
    // Holds the same byte as the linked pair, so nothing but its single link keeps it out of the
    // group.
    feed(make("single", "x"));
    feed(a);
    feed(b);
    EXPECT_EQ(groups(), (QList<QStringList> { { u"a"_s, u"b"_s } }));
    const TreeListRowId group = m_grid.child(search.rows().rootRow(), 0);
    EXPECT_TRUE(m_grid.caption(group).toString().endsWith(u" (2)"_s));
    const TreeListRowId file = m_grid.child(group, 0);
    EXPECT_EQ(m_grid.cell(file, u"hardlinks").toInt(), 2);
    EXPECT_EQ(m_grid.picture(file), 0);
}

} // namespace
} // namespace velmor

namespace velmor {
namespace {

TEST_F(DuplicateSearchTest, ChecksumsMadeAheadGiveTheSameResult)
{
    QStringList paths;
    // Sizes repeat every 7 files and seeds every 5, so two files are equal just when their numbers
    // differ by 35: files 0 and 35 both have 100 bytes of seed 0, while file 5 has that seed but
    // 115 bytes.
    for (int k = 0; k < 60; ++k)
        paths << make(
            QByteArray("p/f" + QByteArray::number(k)).constData(), bytes(100 + k % 7 * 3, char(k % 5)));
    paths << make("p/tiny1", "ab") << make("p/tiny2", "ab") << make("p/empty1", {}) << make("p/empty2", {});
    m_settings.UseDatabase = true;
    QList<QStringList> expected;
    qint64 created = 0;
    // The run without threads must come first: it sets the groups and the count that the run with
    // 4 threads is held against.
    for (int threads : { 0, 4 }) {
        m_grid.clear();
        // Checksums left from the first run would be taken from the store, and the second would
        // have none to create.
        m_store.stored.clear();
        DuplicateSearch &search = start();
        search.enableChecksumPrefetch(threads);
        // All files are announced before the first is checked, in the order in which they are
        // checked, so the threads can work ahead.
        for (const QString &p : paths) {
            FindData fd;
            int error = 0;
            ASSERT_TRUE(FindDataOfPath(p, fd, error));
            search.announce(xGetPath(p), xGetFileName(p), p, fd.size, fd.lastWriteDate(), fd.creationDate(),
                qint32(fd.attributes));
        }
        for (const QString &p : paths)
            feed(p);
        if (threads == 0) {
            expected = groups();
            created = search.counters().ChecksumsCreated;
        } else {
            EXPECT_EQ(groups(), expected);
            EXPECT_EQ(search.counters().ChecksumsCreated, created);
            // Checksums made on the threads must reach the store too, as many as were created.
            EXPECT_EQ(m_store.stored.size(), created);
        }
    }
    EXPECT_EQ(expected.size(), 27); // 25 pairs k, k + 35, the tiny and the empty files
}

// A file that a FIFO took the place of after the listing: each way of reading content refuses
// it and the search goes on. A watchdog opens the FIFO's other end should a reader block in
// open, so that a hang fails the test instead of stalling it.
TEST_F(DuplicateSearchTest, AFifoInAListedFilesPlaceIsRefusedWithoutWaiting)
{
    struct Case
    {
        const char *name;
        const char *extension;
        int threads;
        std::function<void(CompareSettings &)> set;
    };
    // Each entry sends the content through another way of reading; the extension matters because
    // the tag and Exif options apply only to certain ones.
    const std::vector<Case> cases = {
        { "checksum", "bin", 0, [](CompareSettings &) {} },
        { "checksum made ahead", "bin", 4, [](CompareSettings &) {} },
        { "byte for byte", "bin", 0, [](CompareSettings &s) { s.ContentCompareMode = 0; } },
        { "MP3 tags", "mp3", 0, [](CompareSettings &s) { s.IgnoreMP3Tags = true; } },
        { "Exif block", "jpg", 0, [](CompareSettings &s) { s.IgnoreExif = true; } },
    };
    const QByteArray content = bytes(6000, 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case's own option must not leak into the next, so the settings are put back at the
        // end of the round.
        CompareSettings saved = m_settings;
        c.set(m_settings);
        const QByteArray ext = c.extension;
        const QString a = make(QByteArray(c.name + QByteArray("/a.") + ext).constData(), content);
        const QString b = make(QByteArray(c.name + QByteArray("/b.") + ext).constData(), content);
        const QString d = make(QByteArray(c.name + QByteArray("/d.") + ext).constData(), content);
        // Taken while b is still a regular file. The search is given this listing later; feed()
        // would look again and find the FIFO.
        QList<FindData> listed;
        for (const QString &p : { a, b, d }) {
            FindData fd;
            int error = 0;
            ASSERT_TRUE(FindDataOfPath(p, fd, error));
            listed << fd;
        }
        // mkfifo fails on a name that exists, so the FIFO is made beside b and renamed over it.
        const QByteArray fifo = FileNameToBytes(b) + ".fifo";
        ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
        ASSERT_EQ(::rename(fifo.constData(), FileNameToBytes(b).constData()), 0);

        // The watchdog frees a reader stuck in open after five seconds.
        std::atomic<bool> done { false }, hung { false };
        std::mutex doneLock;
        std::condition_variable doneChanged;
        // From here to the join no ASSERT may leave the test: destroying a thread that was not
        // joined ends the whole program.
        std::thread watchdog([&] {
            {
                std::unique_lock lock(doneLock);
                doneChanged.wait_for(lock, std::chrono::seconds(5), [&] { return done.load(); });
            }
            while (!done) {
                // Opening a FIFO for writing without blocking fails as long as nobody has it open
                // for reading. Success therefore proves that a reader is there, and at the same
                // time releases it from its open.
                const int w = ::open(FileNameToBytes(b).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (w >= 0) {
                    hung = true;
                    ::close(w);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        m_grid.clear();
        m_log.lines.clear();
        DuplicateSearch &search = start();
        search.enableChecksumPrefetch(c.threads);
        const QStringList paths = { a, b, d };
        for (int i = 0; i < 3; ++i)
            search.announce(xGetPath(paths[i]), xGetFileName(paths[i]), paths[i], listed[i].size,
                listed[i].lastWriteDate(), listed[i].creationDate(), qint32(listed[i].attributes));
        for (int i = 0; i < 3; ++i) {
            qint32 attributes = qint32(listed[i].attributes);
            search.Search_CheckFile(xGetPath(paths[i]), xGetFileName(paths[i]), paths[i], listed[i].size,
                listed[i].lastWriteDate(), listed[i].creationDate(), attributes, 0);
        }
        {
            // Set under the lock, so the change cannot fall between the watchdog's check and its
            // wait, where the notification would be lost and the full five seconds pass.
            std::lock_guard lock(doneLock);
            done = true;
        }
        doneChanged.notify_all();
        watchdog.join();
        EXPECT_FALSE(hung) << "a read of the FIFO waited in open";
        const QString log = m_log.lines.join(u'\n');
        EXPECT_TRUE(log.contains(u"Not a regular file: a named pipe"_s)) << log.toStdString();
        const QString dir = QString::fromLatin1(c.name);
        // a and d still find each other, so the refused file neither ended the search nor spoiled
        // the others of its size.
        EXPECT_EQ(groups(),
            (QList<QStringList> {
                { dir + u"/a."_s + QString::fromLatin1(ext), dir + u"/d."_s + QString::fromLatin1(ext) } }));
        m_search.reset();
        m_settings = saved;
    }
}

} // namespace
} // namespace velmor

namespace velmor {
namespace {

// Extracts a member by copying the file that stands for it.
class CopyingArchive final : public ArchiveTempFiles
{
public:
    // The folder must end in a slash, as file names are appended to it directly.
    explicit CopyingArchive(QString tempFolder)
        : m_TempFolder(std::move(tempFolder))
    { }
    bool Search_CheckandCreateTempFileFromArchive(const QString &, const QString &, const QString &memberName,
        qint64, QString &prefix, bool, qint32) override
    {
        // Counted before the look-up, so failed attempts show as well.
        ++extractions;
        if (!contents.contains(memberName))
            return false;
        // The running count keeps copies apart: the first extraction of m1.txt is written as
        // 1_m1.txt, and the caller learns the "1_" through prefix.
        prefix = QString::number(extractions) + u'_';
        QFile out(m_TempFolder + prefix + memberName);
        return out.open(QIODevice::WriteOnly) && out.write(contents.value(memberName)) >= 0;
    }
    // Refuses unless the test allows it, and notes each path so that the test can count the
    // deletions.
    bool Search_Delete_Archive_Temp_File(const QString &path) override
    {
        if (!deleteCopies)
            return false;
        deleted << path;
        return QFile::remove(path);
    }
    QHash<QString, QByteArray> contents;
    bool deleteCopies = false;
    int extractions = 0;
    QStringList deleted;

private:
    QString m_TempFolder;
};

TEST_F(DuplicateSearchTest, MembersAreExtractedOnceAndTheirCopiesGoWhenAsked)
{
    const QByteArray data = bytes(3000, 4);
    const QString zipTemp = m_tree.path() + u"/ziptemp/"_s;
    ASSERT_TRUE(QDir().mkpath(zipTemp));
    m_settings.m_ZipTempPath = zipTemp;
    const QString plain = make("plain.txt", data);
    const QString archive = make("x.zip", "zip");
    for (qint32 mode : { 0, 1 }) {
        m_settings.ContentCompareMode = mode;
        m_grid.clear();
        CopyingArchive zip(zipTemp);
        zip.contents = { { u"m1.txt"_s, data }, { u"m2.txt"_s, data } };
        zip.deleteCopies = mode == 1;
        DuplicateSearch &search = start();
        search.setArchive(&zip);
        feed(plain);
        for (const QString &member : { u"m1.txt"_s, u"m2.txt"_s, u"gone.txt"_s }) {
            qint32 attributes = 0;
            // gone.txt is announced with the same size but is not in the table, so its extraction
            // fails. The last argument, 3, is the archive type that the member's row shows as its
            // picture.
            search.Search_CheckFile(archive, member, u"inside"_s, data.size(), 45000, 45000, attributes, 3);
            EXPECT_EQ(attributes, 128);
        }
        EXPECT_EQ(zip.extractions, 3) << mode; // each member once; the missing one fails and is dropped
        const TreeListRowId group = m_grid.child(search.rows().rootRow(), 0);
        // The plain file and the two members that could be extracted.
        ASSERT_EQ(m_grid.childCount(group), 3) << mode;
        const TreeListRowId member = m_grid.child(group, 1);
        EXPECT_EQ(m_grid.cell(member, u"path").toString(), archive);
        EXPECT_EQ(m_grid.cell(member, u"pathA").toString(), u"inside"_s);
        EXPECT_EQ(m_grid.picture(member), 3);
        // In checksum mode the copies go once their checksums exist.
        EXPECT_EQ(zip.deleted.size(), mode == 1 ? 2 : 0) << mode;
        // Once a copy is deleted its row must not name it any more; in mode 0 the copy stays, and
        // so does its path.
        EXPECT_EQ(m_grid.cell(member, u"tmppath").toString().isEmpty(), mode == 1) << mode;
    }
}

} // namespace
} // namespace velmor
