/*
 * Tests the archive component and its helpers with GoogleTest, mostly on real archives that the 7z
 * program packs in a temporary folder. KrZipTest writes a small source tree before each of its
 * tests, make() packs it, and the tests open the result through cKRarchive, extract from it and
 * compare the files with the bytes that went in. Recorder receives the component's events, keeps
 * what arrived and answers as its flags say, so one test can check both the calls and the effect
 * of skipping, renaming or cancelling. The system must provide /usr/bin/7z, tar, /dev/full and
 * /proc.
 */
#include "archive/cKRarchive.h"
#include "archive/cKRstream.h"
#include "archive/krhelpers.h"
#include "platform/files/filename.h"
#include "tests/support/loggedwarnings.h"
#include "tests/support/testdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so comparing with
// non-empty content also proves that the file exists.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Missing parent folders are made first. ASSERT_TRUE needs a function returning void and leaves
// just this helper, not the test that called it.
void WriteFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Tests compute the expected content again from the same size and seed instead of keeping a copy,
// so equal arguments have to give equal bytes.
QByteArray Pattern(int size, int seed)
{
    return test::PatternBytes(size, seed);
}

// Runs the 7z program in dir with the arguments; true on exit code 0.
bool Run7z(const QString &dir, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(u"/usr/bin/7z"_s, args);
    // False when the program could not be started as well as when it needs more than 60 seconds.
    if (!p.waitForFinished(60000))
        return false;
    // The exit code means something only after a normal exit. A 7z warning ends with code 1 and so
    // counts as a failure here.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Records every event with the thread it arrived on.
class Recorder : public cKRarchiveEvents
{
public:
    void Progress(int FileIdx, double Current, double Total, bool &Cancel) override
    {
        threads.insert(QThread::currentThread());
        ++progress;
        // A negative index belongs to no item, so the item values stay as they were. The comma
        // puts both assignments under the if.
        if (FileIdx >= 0)
            lastItemCurrent = Current, lastItemTotal = Total;
        // Cancel is raised but not lowered, so a value the component passes in stays when the flag
        // is off.
        if (cancelAtProgress)
            Cancel = true;
    }
    void Error(QString &Description, QString &Source, bool &Cancel) override
    {
        threads.insert(QThread::currentThread());
        errors << Description;
        sources << Source;
        if (cancelAtError)
            Cancel = true;
    }
    void NewVolume(QString &FileName) override
    {
        threads.insert(QThread::currentThread());
        volumes << FileName;
    }
    void BeforeExtract(int FileIdx, QString &FileName, bool &SkipFile, bool &Cancel,
        const QString &FileNameOnly, const QString &FilePathOnly) override
    {
        Q_UNUSED(FileIdx);
        threads.insert(QThread::currentThread());
        // The name is noted before renameTo replaces it: before holds what the component proposed,
        // not where the item went.
        before << FileName;
        nameOnly = FileNameOnly;
        pathOnly = FilePathOnly;
        if (!renameTo.isEmpty())
            FileName = renameTo;
        SkipFile = skip;
        if (cancelBefore)
            Cancel = true;
    }

    QSet<QThread *> threads;
    int progress = 0;
    // -1 cannot come from a real size, so it shows that no progress for an item has arrived.
    double lastItemCurrent = -1, lastItemTotal = -1;
    QStringList errors, sources, volumes, before;
    QString nameOnly, pathOnly, renameTo;
    bool cancelAtProgress = false, cancelAtError = false, skip = false, cancelBefore = false;
};

// A source tree and the archives made of it by the 7z program.
class KrZipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(m_dir.isValid());
        src = m_dir.path() + u"/src"_s;
        out = m_dir.path() + u"/out"_s;
        QDir().mkpath(out);
        // Four files in three folders make the seven items that several tests count on. Two files
        // share the name readme.txt, and Notes.TXT has mixed case, for the tests of the filter;
        // changing the tree changes their expected results.
        WriteFile(src + u"/docs/readme.txt"_s, "read me\n");
        WriteFile(src + u"/docs/sub/Notes.TXT"_s, Pattern(5000, 1));
        WriteFile(src + u"/big.bin"_s, Pattern(300000, 2));
        WriteFile(src + u"/other/readme.txt"_s, "second readme\n");
    }
    QString path(const QString &name) const { return m_dir.path() + u'/' + name; }
    // Makes an archive of the whole source tree with extra 7z switches.
    QString make(const QString &name, const QStringList &switches = {})
    {
        const QString archive = path(name);
        // EXPECT and not ASSERT, because this function returns a value; the path comes back even
        // when 7z fails. 7z runs inside src, so the stored names are relative, such as
        // "docs/readme.txt".
        EXPECT_TRUE(Run7z(src,
            QStringList { u"a"_s, u"-bd"_s, archive } + switches
                + QStringList { u"docs"_s, u"big.bin"_s, u"other"_s }));
        return archive;
    }
    // Column 0 of an item's list is its path. Sorting makes the comparison independent of the
    // order in which a format stores its items.
    static QStringList Paths(const cKRarchive &a)
    {
        QStringList p;
        for (int i = 0; i < a.FileCount(); ++i)
            p << a.FileInfo(i).toList().at(0).toString();
        p.sort();
        return p;
    }

    // The folder and everything in it are removed when the fixture is destroyed, so tests do not
    // see one another's files.
    QTemporaryDir m_dir;
    QString src, out;
};

TEST(KrZipEngine, FormatsComeFromTheEngine)
{
    cKRarchive a;
    const int n = a.FormatCount();
    ASSERT_GT(n, 5);
    // Indexes just outside the range, -1 and n, give an invalid QVariant.
    EXPECT_FALSE(a.FormatInfo(-1).isValid());
    EXPECT_FALSE(a.FormatInfo(n).isValid());
    bool found7z = false;
    for (int i = 0; i < n; ++i) {
        const QVariantList info = a.FormatInfo(i).toList();
        // Fatal on purpose: the at() calls below would run past the end of a shorter list.
        ASSERT_EQ(info.size(), 8);
        if (info.at(0).toString() == u"7z") {
            found7z = true;
            EXPECT_EQ(info.at(1).toString(), u"{23170F69-40C1-278A-1000-000110070000}"_s);
            EXPECT_TRUE(info.at(2).toString().split(u' ').contains(u"7z"_s));
            EXPECT_EQ(info.at(6).toString().left(2), u"7z"_s);
        }
    }
    EXPECT_TRUE(found7z);
}

TEST(KrZipEngine, InitWithAMissingLibraryFailsAndTheDefaultIsTriedLater)
{
    cKRarchive a;
    // A failed Init must not leave the object unusable: FormatCount still finds formats
    // afterwards, and Init without a path succeeds.
    EXPECT_FALSE(a.Init(u"/nonexistent/7z.so"_s));
    EXPECT_GT(a.FormatCount(), 0);
    EXPECT_TRUE(a.Init());
}

TEST_F(KrZipTest, ListsEveryKindOfArchive)
{
    const QStringList all { u"big.bin"_s, u"docs"_s, u"docs/readme.txt"_s, u"docs/sub"_s,
        u"docs/sub/Notes.TXT"_s, u"other"_s, u"other/readme.txt"_s };
    // The names matter as much as the formats. 7z is told the type of Comic.CBZ and x.cbt by a
    // switch, while OpenArchive gets just the path, one of them with an upper-case extension.
    const struct
    {
        const char *name;
        QStringList switches;
    } cases[] = {
        { "a.zip", {} },
        { "solid.7z", { u"-ms=on"_s } },
        { "flat.7z", { u"-ms=off"_s } },
        { "a.tar", {} },
        { "Comic.CBZ", { u"-tzip"_s } },
        { "x.cbt", { u"-ttar"_s } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = make(QString::fromLatin1(c.name), c.switches);
        cKRarchive a;
        ASSERT_TRUE(a.OpenArchive(archive)) << a.LastError().toStdString();
        EXPECT_EQ(a.LastError(), QString());
        EXPECT_EQ(Paths(a), all);
        for (int i = 0; i < a.FileCount(); ++i) {
            const QVariantList info = a.FileInfo(i).toList();
            ASSERT_EQ(info.size(), 9);
            const QString p = info.at(0).toString();
            // Bit 16 marks a folder, the same bit that FileAttributes sets for one.
            const bool folder = info.at(1).toInt() & 16;
            EXPECT_EQ(folder, p == u"docs" || p == u"docs/sub" || p == u"other") << p.toStdString();
            if (p == u"big.bin") {
                EXPECT_EQ(info.at(2).toDouble(), 300000.0);
                // Modified a moment ago, as a local OLE date.
                const double now = krzip::FileTimeToDate(
                    std::uint64_t((QDateTime::currentSecsSinceEpoch() + 11644473600LL) * 10000000LL));
                // An hour, 1.0 / 24 of a day, leaves room for the time 7z takes and for formats
                // that round the stored time, yet still shows a time zone mistake of more than an
                // hour.
                EXPECT_NEAR(info.at(8).toDouble(), now, 1.0 / 24);
            }
        }
        EXPECT_FALSE(a.FileInfo(-1).isValid());
        EXPECT_FALSE(a.FileInfo(a.FileCount()).isValid());
    }
}

TEST_F(KrZipTest, SingleStreamFormatsListTheirOneItem)
{
    for (const char *type : { "gzip", "xz" }) {
        SCOPED_TRACE(type);
        // The archive is the source name plus the extension, big.bin.gz or big.bin.xz, so a
        // nameless item can be asked for as "big.bin".
        const QString archive = path(u"big.bin."_s + (type == QByteArray("gzip") ? u"gz"_qs : u"xz"_qs));
        ASSERT_TRUE(Run7z(src, { u"a"_s, u"-t"_s + QLatin1String(type), archive, u"big.bin"_s }));
        cKRarchive a;
        ASSERT_TRUE(a.OpenArchive(archive));
        ASSERT_EQ(a.FileCount(), 1);
        EXPECT_EQ(a.FileInfo(0).toList().at(2).toDouble(), 300000.0);
        // xz stores no name: its item goes by the archive's name less its extension
        // and is written under the name the component gives a nameless item.
        const QString name = a.FileInfo(0).toList().at(0).toString();
        // Taken from the listing, then checked against the format, so the lines below use the name
        // the component really reports.
        const bool nameless = name.isEmpty();
        EXPECT_EQ(nameless, type == QByteArray("xz"));
        a.setPreserveDirectoryStructure(false);
        ASSERT_TRUE(a.Extract(out, nameless ? u"big.bin"_s : name)) << a.LastError().toStdString();
        // The nameless item is selected as "big.bin" but written as "big.bin.tar": the filter name
        // and the output name are two different things here.
        EXPECT_EQ(ReadAll(out + u'/' + (nameless ? u"big.bin.tar"_s : name)), Pattern(300000, 2));
        // Given a name of its own, the item is written there.
        const QString named = out + u"/named-"_s + QLatin1String(type);
        a.setExtractNewFilename(named);
        ASSERT_TRUE(a.Extract(out, u"BIG.BIN"_s)) << a.LastError().toStdString();
        EXPECT_EQ(ReadAll(named), Pattern(300000, 2));
        a.setExtractNewFilename(QString());
        // Part of a name is no match: "big" does not select "big.bin".
        EXPECT_FALSE(a.Extract(out, u"big"_s));
    }
    // In "/x.y/.gz" the dot of the folder does not count, and the leading dot of the file name is
    // no extension, so ".gz" stays whole.
    for (const auto &[archive, expected] :
        std::vector<std::pair<QString, QString>> { { u"/x/data.bin.gz"_s, u"data.bin"_s },
            { u"/x/notes"_s, u"notes"_s }, { u"/x.y/.gz"_s, u".gz"_s } })
        EXPECT_EQ(krzip::NamelessItemName(archive), expected) << archive.toStdString();
}

TEST_F(KrZipTest, ItemsOfASolidBlockComeOutInOnePassEachToItsFile)
{
    const QString solid = make(u"solid.7z"_s, { u"-ms=on"_s });
    const QString plain = make(u"plain.zip"_s);
    for (const QString &archive : { solid, plain }) {
        SCOPED_TRACE(archive.toStdString());
        cKRarchive a;
        ASSERT_TRUE(a.OpenArchive(archive));
        EXPECT_EQ(a.IsSolid(), archive == solid);
        QList<QPair<int, QString>> items;
        QHash<QString, QByteArray> expected;
        // -2 means that no file has been seen yet; -1 would not do, because SolidBlock returns it
        // for an item outside a solid block.
        int block = -2;
        for (int i = 0; i < a.FileCount(); ++i) {
            const QVariantList info = a.FileInfo(i).toList();
            // Folders hold no data to compare, so they are left out of the request.
            if (info.at(1).toInt() & 16)
                continue;
            if (archive == solid) {
                // One block holds every file of this small archive.
                EXPECT_GE(a.SolidBlock(i), 0);
                EXPECT_TRUE(block == -2 || block == a.SolidBlock(i));
                block = a.SolidBlock(i);
            } else {
                EXPECT_EQ(a.SolidBlock(i), -1);
            }
            const QString name = info.at(0).toString();
            // The archive's suffix is part of the name, so files from the 7z round cannot pass for
            // results of the zip round.
            const QString file = out + u"/item"_s + QString::number(i) + QFileInfo(archive).suffix();
            items.append({ i, file });
            expected.insert(file, ReadAll(src + u'/' + name));
        }
        // Guards against a loop that collected nothing, after which the comparisons below would
        // pass without checking a file.
        ASSERT_EQ(items.size(), 4);
        // Out of order, with an index out of range that is passed over.
        std::reverse(items.begin(), items.end());
        items.append({ a.FileCount() + 3, out + u"/nothing"_s });
        ASSERT_TRUE(a.ExtractItemsTo(items)) << a.LastError().toStdString();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(ReadAll(it.key()), it.value()) << it.key().toStdString();
        EXPECT_FALSE(QFileInfo::exists(out + u"/nothing"_s));
        // The usual extraction still names its one item.
        a.setPreserveDirectoryStructure(false);
        ASSERT_TRUE(a.Extract(out, u"big.bin"_s)) << a.LastError().toStdString();
        EXPECT_EQ(ReadAll(out + u"/big.bin"_s), Pattern(300000, 2));
        // Removed so that the next archive has to write the file itself; a leftover would hold the
        // same bytes and hide a failure.
        QFile::remove(out + u"/big.bin"_s);
    }
}

// The zip lists seven items and the second archive one, so any item left over from the first open
// would show in the list.
TEST_F(KrZipTest, ASecondOpenListsOnlyTheSecondArchive)
{
    const QString zip = make(u"a.zip"_s);
    ASSERT_TRUE(Run7z(src, { u"a"_s, path(u"one.7z"_s), u"big.bin"_s }));
    cKRarchive a;
    ASSERT_TRUE(a.OpenArchive(zip));
    ASSERT_TRUE(a.OpenArchive(path(u"one.7z"_s)));
    EXPECT_EQ(Paths(a), QStringList { u"big.bin"_s });
}

TEST_F(KrZipTest, UnknownBrokenAndForeignFilesAreNotOpened)
{
    WriteFile(path(u"noext"_s), "x");
    WriteFile(path(u"a.unknownext"_s), "x");
    // The start of a RAR archive: this build of the engine has no RAR decoder.
    WriteFile(path(u"a.rar"_s), QByteArray("Rar!\x1a\x07\x01\x00", 8) + QByteArray(20, '\0'));
    const QString full = make(u"full.7z"_s);
    QByteArray bytes = ReadAll(full);
    // A 7z file keeps its item list at the end and points to it from the start, so half of the
    // file still has a valid beginning.
    WriteFile(path(u"truncated.7z"_s), bytes.left(bytes.size() / 2));
    QByteArray corrupt = bytes;
    // Twelve bytes cover the signature at the start of the file, so the name still says 7z but the
    // content does not.
    for (int i = 0; i < 12; ++i)
        corrupt[i] = char(0x55);
    WriteFile(path(u"corrupt.7z"_s), corrupt);

    // Without a known extension the file is refused with a text of its own.
    for (const char *name : { "noext", "a.unknownext" }) {
        cKRarchive a;
        EXPECT_FALSE(a.OpenArchive(path(QLatin1String(name))));
        EXPECT_EQ(a.LastError(), u"Archive not supported"_s);
    }
    // These extensions are known or belong to a real format, but no archive comes of them. The
    // object has to stay usable: it lists no items, and Extract returns false.
    for (const char *name : { "a.rar", "corrupt.7z", "missing.7z" }) {
        SCOPED_TRACE(name);
        cKRarchive a;
        EXPECT_FALSE(a.OpenArchive(path(QLatin1String(name))));
        EXPECT_EQ(a.FileCount(), 0);
        EXPECT_FALSE(a.Extract(out, u"big.bin"_s));
    }
    {
        cKRarchive a;
        EXPECT_FALSE(a.OpenArchive(path(u"missing.7z"_s)));
        EXPECT_EQ(a.LastError(), u"Cannot open "_s + path(u"missing.7z"_s));
    }
    // A truncated archive either does not open or fails to extract what is cut off.
    cKRarchive t;
    // Both outcomes are accepted, failing to open and failing to extract. The one thing not
    // allowed is a success that delivers the full content, which the file no longer holds.
    if (t.OpenArchive(path(u"truncated.7z"_s)) && t.FileCount() > 0) {
        t.setExtractNewFilename(out + u"/t.bin"_s);
        EXPECT_FALSE(t.Extract(out, u"big.bin"_s) && ReadAll(out + u"/t.bin"_s) == Pattern(300000, 2));
    }
}

TEST_F(KrZipTest, ExtractsOneMemberToANewFileName)
{
    // One file is taken from a solid archive, a 7z without solid blocks and a zip, since the
    // engine has to decode more than the wanted item in the first case.
    for (const auto &[name, switches] : { std::pair { u"s.7z"_s, QStringList { u"-ms=on"_s } },
             std::pair { u"f.7z"_s, QStringList { u"-ms=off"_s } },
             std::pair { u"a.zip"_s, QStringList {} } }) {
        SCOPED_TRACE(name.toStdString());
        cKRarchive a;
        Recorder r;
        a.setEvents(&r);
        ASSERT_TRUE(a.OpenArchive(make(name, switches)));
        a.setPreserveDirectoryStructure(false);
        a.setExtractCreateFilepath(false);
        const QString temp = out + u'/' + name + u".tmp"_s;
        a.setExtractNewFilename(temp);
        ASSERT_TRUE(a.Extract(out, u"docs/sub/Notes.TXT"_s)) << a.LastError().toStdString();
        EXPECT_EQ(a.LastError(), QString());
        EXPECT_EQ(ReadAll(temp), Pattern(5000, 1));
        // With a file name set by the caller, BeforeExtract is not raised.
        EXPECT_TRUE(r.before.isEmpty());
        // Only the selected item is written, also from a solid archive.
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
            QStringList { name + u".tmp"_s });
        // The check of the folder's content expects a single entry, so each round must clear its
        // own file.
        QFile::remove(temp);
    }
}

TEST_F(KrZipTest, FilterMatchesWithoutRegardToCaseAndTakesTheFirstItem)
{
    const QString archive = make(u"a.7z"_s);
    // The first two filters give a full path in another case; the third is a bare name that has to
    // find docs/sub/Notes.TXT.
    const struct
    {
        QString filter;
        QByteArray content;
    } cases[] = {
        { u"DOCS/README.txt"_s, "read me\n" },
        { u"Other/readme.TXT"_s, "second readme\n" },
        { u"notes.txt"_s, Pattern(5000, 1) },
    };
    cKRarchive a;
    ASSERT_TRUE(a.OpenArchive(archive));
    a.setPreserveDirectoryStructure(false);
    // Each round writes to the same file. The three contents differ, so a file left from the round
    // before would not pass.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        const QString file = out + u"/x"_s;
        a.setExtractNewFilename(file);
        ASSERT_TRUE(a.Extract(out, c.filter));
        EXPECT_EQ(ReadAll(file), c.content);
    }
    // A bare name matches the first item of that name in any folder.
    a.setExtractNewFilename(QString());
    ASSERT_TRUE(a.Extract(out, u"readme.txt"_s));
    const QByteArray first = ReadAll(out + u"/readme.txt"_s);
    // Either file is right: the order of items inside the archive decides which readme.txt comes
    // first.
    EXPECT_TRUE(first == "read me\n" || first == "second readme\n");

    // An empty filter returns false without an error text, while a name that is not in the archive
    // is reported by name.
    EXPECT_FALSE(a.Extract(out, QString()));
    EXPECT_EQ(a.LastError(), QString());
    EXPECT_FALSE(a.Extract(out, u"absent.txt"_s));
    EXPECT_EQ(a.LastError(), u"Item not found: absent.txt"_s);
}

TEST_F(KrZipTest, ExtractsAllItemsWithTheirFolders)
{
    for (const char *name : { "all.7z", "all.zip", "all.tar" }) {
        SCOPED_TRACE(name);
        // A folder per archive, named after it, keeps one format from finding the files of
        // another.
        const QString target = out + u'/' + QLatin1String(name);
        cKRarchive a;
        Recorder r;
        a.setEvents(&r);
        ASSERT_TRUE(a.OpenArchive(make(QLatin1String(name))));
        a.setExtractCreateFilepath(true);
        // The loop includes the folder items, so Extract has to succeed for those too.
        for (int i = 0; i < a.FileCount(); ++i)
            ASSERT_TRUE(a.Extract(target, a.FileInfo(i).toList().at(0).toString()))
                << a.LastError().toStdString();
        EXPECT_EQ(ReadAll(target + u"/docs/readme.txt"_s), "read me\n");
        EXPECT_EQ(ReadAll(target + u"/docs/sub/Notes.TXT"_s), Pattern(5000, 1));
        EXPECT_EQ(ReadAll(target + u"/other/readme.txt"_s), "second readme\n");
        EXPECT_EQ(ReadAll(target + u"/big.bin"_s), Pattern(300000, 2));
        // The event carries the full target path, not the path inside the archive.
        EXPECT_TRUE(r.before.contains(target + u"/docs/sub/Notes.TXT"_s));
        // The set holds one thread, the one that runs the test, even where the engine works on
        // others.
        EXPECT_EQ(r.threads, QSet<QThread *> { QThread::currentThread() });
    }
}

TEST_F(KrZipTest, BeforeExtractRenamesSkipsAndCancels)
{
    cKRarchive a;
    Recorder r;
    a.setEvents(&r);
    ASSERT_TRUE(a.OpenArchive(make(u"a.7z"_s)));
    a.setExtractCreateFilepath(true);
    // The name put in by the handler is used as it stands, while nameOnly and pathOnly still
    // describe the place proposed before the change. The folder part ends with a slash.
    r.renameTo = out + u"/renamed.txt"_s;
    ASSERT_TRUE(a.Extract(out, u"docs/readme.txt"_s));
    EXPECT_EQ(ReadAll(r.renameTo), "read me\n");
    EXPECT_EQ(r.nameOnly, u"readme.txt"_s);
    EXPECT_EQ(r.pathOnly, out + u"/docs/"_s);
    // The recorder serves three extractions, so an answer has to be taken back before the next one
    // is set.
    r.renameTo.clear();
    r.skip = true;
    // A skipped item is a success without a file, whereas a cancelled one below makes Extract
    // return false.
    EXPECT_TRUE(a.Extract(out, u"other/readme.txt"_s));
    EXPECT_FALSE(QFile::exists(out + u"/other/readme.txt"_s));
    r.skip = false;
    r.cancelBefore = true;
    EXPECT_FALSE(a.Extract(out, u"big.bin"_s));
    EXPECT_FALSE(QFile::exists(out + u"/big.bin"_s));
}

TEST_F(KrZipTest, ProgressArrivesOnTheOwnerThreadAndCancels)
{
    // 6 MiB replace the 300000 bytes of SetUp, to give the run enough data for progress events.
    // This has to come before make(), which packs what is on disk at that moment.
    WriteFile(src + u"/big.bin"_s, Pattern(6 << 20, 3));
    const QString archive = make(u"p.7z"_s, { u"-mx=1"_s });
    cKRarchive a;
    Recorder r;
    a.setEvents(&r);
    ASSERT_TRUE(a.OpenArchive(archive));
    ASSERT_TRUE(a.Extract(out, u"big.bin"_s));
    EXPECT_GT(r.progress, 0);
    // The total given with an item is its unpacked size in bytes, 6 << 20 = 6291456.
    EXPECT_EQ(r.lastItemTotal, double(6 << 20));
    EXPECT_EQ(r.threads, QSet<QThread *> { QThread::currentThread() });

    Recorder c;
    c.cancelAtProgress = true;
    // A fresh recorder, so that the count below starts at zero.
    a.setEvents(&c);
    EXPECT_FALSE(a.Extract(out + u"/c"_s, u"big.bin"_s));
    // Exactly one event: once the handler has cancelled, no further progress is delivered.
    EXPECT_EQ(c.progress, 1);
    EXPECT_EQ(c.threads, QSet<QThread *> { QThread::currentThread() });
}

TEST_F(KrZipTest, SplitSetIsReadAsOneArchive)
{
    // Stored without compression, the 300000 bytes need six volumes of 51200 bytes. 7z adds .001,
    // .002 and so on to the name, so no file exists at the path that make() returns.
    const QString first = make(u"x.7z"_s, { u"-v50k"_s, u"-mx=0"_s });
    Q_UNUSED(first);
    ASSERT_TRUE(QFile::exists(path(u"x.7z.003"_s)));
    cKRarchive a;
    // Opening the first volume is enough; the others are found from its name.
    ASSERT_TRUE(a.OpenArchive(path(u"x.7z.001"_s))) << a.LastError().toStdString();
    EXPECT_EQ(a.FileCount(), 7);
    a.setExtractNewFilename(out + u"/big"_s);
    ASSERT_TRUE(a.Extract(out, u"big.bin"_s)) << a.LastError().toStdString();
    EXPECT_EQ(ReadAll(out + u"/big"_s), Pattern(300000, 2));
}

TEST_F(KrZipTest, PasswordProtectedArchive)
{
    // -mhe=on encrypts the list of names as well, so without the password even opening fails.
    const QString archive = make(u"p.7z"_s, { u"-psecret"_s, u"-mhe=on"_s });
    {
        cKRarchive a;
        EXPECT_FALSE(a.OpenArchive(archive));
        EXPECT_EQ(a.FileCount(), 0);
    }
    cKRarchive a;
    // The password must be set before OpenArchive here, because the list itself has to be
    // decrypted.
    a.setPassword(u"secret"_s);
    ASSERT_TRUE(a.OpenArchive(archive));
    ASSERT_EQ(a.FileCount(), 7);
    a.setExtractNewFilename(out + u"/n"_s);
    ASSERT_TRUE(a.Extract(out, u"notes.txt"_s));
    EXPECT_EQ(ReadAll(out + u"/n"_s), Pattern(5000, 1));

    // Names readable, data encrypted: a wrong password is an item error.
    const QString dataOnly = make(u"d.7z"_s, { u"-psecret"_s });
    cKRarchive w;
    Recorder r;
    w.setEvents(&r);
    w.setPassword(u"wrong"_s);
    // Opens in spite of the wrong password, since the list of names is not encrypted in this
    // archive.
    ASSERT_TRUE(w.OpenArchive(dataOnly));
    bool anyEncrypted = false;
    // Column 3 tells whether an item is encrypted. One such item is enough, as folders have no
    // data to encrypt.
    for (int i = 0; i < w.FileCount(); ++i)
        anyEncrypted = anyEncrypted || w.FileInfo(i).toList().at(3).toBool();
    EXPECT_TRUE(anyEncrypted);
    w.setExtractNewFilename(out + u"/w"_s);
    // The wrong password shows when the data is decoded. The test asks for some error text and an
    // event, not for a particular wording.
    EXPECT_FALSE(w.Extract(out, u"big.bin"_s));
    EXPECT_FALSE(w.LastError().isEmpty());
    EXPECT_FALSE(r.errors.isEmpty());
}

TEST_F(KrZipTest, ItemPathsNeverLeaveTheTargetFolder)
{
    // GNU tar keeps "../" and absolute member names with -P.
    const QString inner = m_dir.path() + u"/work/in"_s;
    WriteFile(m_dir.path() + u"/work/evil.txt"_s, "evil");
    WriteFile(m_dir.path() + u"/abs.txt"_s, "abs");
    WriteFile(inner + u"/ok.txt"_s, "ok");
    QProcess tar;
    // tar runs in work/in, so the member "../evil.txt" names a real file one level up and is
    // stored with the dots.
    tar.setWorkingDirectory(inner);
    tar.start(u"tar"_s,
        { u"-P"_s, u"-cf"_s, path(u"bad.tar"_s), u"ok.txt"_s, u"../evil.txt"_s,
            m_dir.path() + u"/abs.txt"_s });
    ASSERT_TRUE(tar.waitForFinished(30000));
    ASSERT_EQ(tar.exitCode(), 0);

    const QString target = out + u"/t"_s;
    QDir().mkpath(target);
    cKRarchive a;
    Recorder r;
    a.setEvents(&r);
    ASSERT_TRUE(a.OpenArchive(path(u"bad.tar"_s)));
    a.setExtractCreateFilepath(true);
    QString evil, abs;
    for (int i = 0; i < a.FileCount(); ++i) {
        // The names are taken from the listing, because Extract has to be given the path as the
        // component reports it.
        const QString p = a.FileInfo(i).toList().at(0).toString();
        if (p.contains(u"evil"_s))
            evil = p;
        if (p.contains(u"abs"_s))
            abs = p;
    }
    ASSERT_FALSE(evil.isEmpty());
    ASSERT_FALSE(abs.isEmpty());
    EXPECT_TRUE(a.Extract(target, u"ok.txt"_s));
    // These two checks make sure the archive really holds a climbing and an absolute path; with
    // names already cleaned the test would prove nothing.
    ASSERT_EQ(evil, u"../evil.txt"_s);
    ASSERT_TRUE(abs.startsWith(u'/'));
    EXPECT_FALSE(a.Extract(target, evil));
    EXPECT_EQ(a.LastError(), u"Item path leaves the target folder: "_s + evil);
    EXPECT_EQ(r.errors.size(), 1);
    // An absolute path is not refused: it loses its leading slash and lands below the target, at
    // the place SafeRelativePath computes.
    EXPECT_TRUE(a.Extract(target, abs)) << a.LastError().toStdString();
    QString rel;
    ASSERT_TRUE(krzip::SafeRelativePath(abs, rel));
    EXPECT_EQ(ReadAll(target + u'/' + rel), "abs");
    EXPECT_EQ(ReadAll(m_dir.path() + u"/work/evil.txt"_s), "evil");
    // out is the parent of target, so this is where "../evil.txt" would have landed if it had been
    // joined to the target.
    EXPECT_FALSE(QFile::exists(out + u"/evil.txt"_s));
}

TEST_F(KrZipTest, ExtractionDoesNotFollowPlantedLinks)
{
    const QString archive = make(u"a.7z"_s);
    const QString victim = path(u"victim.txt"_s);
    WriteFile(victim, "keep");
    const QString elsewhere = path(u"elsewhere"_s);
    QDir().mkpath(elsewhere);
    QDir().mkpath(out + u"/docs"_s);
    // The first link lies where the file big.bin would be written, the second where the folder
    // "other" would be, so both the last part of a path and a part in the middle are covered.
    ASSERT_EQ(::symlink(victim.toUtf8().constData(), (out + u"/big.bin"_s).toUtf8().constData()), 0);
    ASSERT_EQ(::symlink(elsewhere.toUtf8().constData(), (out + u"/other"_s).toUtf8().constData()), 0);
    cKRarchive a;
    ASSERT_TRUE(a.OpenArchive(archive));
    a.setExtractCreateFilepath(true);
    EXPECT_FALSE(a.Extract(out, u"big.bin"_s));
    EXPECT_EQ(a.LastError(), u"Cannot create "_s + out + u"/big.bin"_s);
    EXPECT_FALSE(a.Extract(out, u"other/readme.txt"_s));
    EXPECT_EQ(ReadAll(victim), "keep");
    // Nothing was written through the folder link, not even an empty file.
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    // A link given as the new file name is refused as well.
    a.setExtractNewFilename(out + u"/big.bin"_s);
    EXPECT_FALSE(a.Extract(out, u"big.bin"_s));
    EXPECT_EQ(ReadAll(victim), "keep");
}

TEST_F(KrZipTest, AMemberThatFailsItsCheckFailsTheExtraction)
{
    // A stored member with one byte changed: the engine reports a CRC error, the handler lets
    // the run go on, and the file written holds wrong data.
    const QString archive = path(u"damaged.zip"_s);
    // -mx=0 stores the bytes unpacked, so a changed byte spoils the data and its checksum but not
    // a compressed stream.
    ASSERT_TRUE(Run7z(src, { u"a"_s, u"-bd"_s, u"-mx=0"_s, archive, u"big.bin"_s }));
    QByteArray bytes = ReadAll(archive);
    // Keeps the index 5000 used below inside the array.
    ASSERT_GT(bytes.size(), 5000);
    // Position 5000 lies well behind the short header at the start of the zip and within the
    // 300000 data bytes. XOR with a value other than zero is sure to change the byte.
    bytes[5000] = char(bytes[5000] ^ 0x5A);
    WriteFile(archive, bytes);

    // Runs once with the usual name and once with a name set by the caller, since both ways have
    // to report the same single error.
    for (const bool flat : { false, true }) {
        SCOPED_TRACE(flat);
        cKRarchive a;
        Recorder r;
        a.setEvents(&r);
        ASSERT_TRUE(a.OpenArchive(archive));
        if (flat)
            a.setExtractNewFilename(out + u"/renamed.bin"_s);
        EXPECT_FALSE(a.Extract(out, u"big.bin"_s));
        EXPECT_EQ(a.LastError(), u"CRC Error"_s);
        EXPECT_EQ(r.errors, QStringList { u"CRC Error"_s });
    }
}

TEST_F(KrZipTest, AnOutputFileThatCannotBeCreatedFailsTheExtraction)
{
    cKRarchive a;
    Recorder r;
    a.setEvents(&r);
    ASSERT_TRUE(a.OpenArchive(make(u"a.zip"_s)));
    // No folders are made without ExtractCreateFilepath.
    EXPECT_FALSE(a.Extract(out + u"/none"_s, u"big.bin"_s));
    EXPECT_EQ(a.LastError(), u"Cannot create "_s + out + u"/none/big.bin"_s);
    // One error raises one event; checking the size first also makes first() valid.
    ASSERT_EQ(r.sources.size(), 1);
    EXPECT_EQ(r.sources.first(), u"cKRarchive.IVszArchiveExtractCallback_GetStream(0)"_s);
}

TEST_F(KrZipTest, CompressesAndReadsBack)
{
    for (const char *name : { "new.7z", "new.zip", "new.tar" }) {
        SCOPED_TRACE(name);
        const QString archive = path(QLatin1String(name));
        cKRarchive w;
        Recorder r;
        w.setEvents(&r);
        // Without a second argument the file is stored under its bare name, big.bin; the next call
        // names a path inside the archive.
        w.AddFile(src + u"/big.bin"_s);
        w.AddFile(src + u"/docs/readme.txt"_s, u"docs/readme.txt"_s, u"c"_s);
        // Before compression FileCount counts the files added, not the items of an opened archive.
        ASSERT_EQ(w.FileCount(), 2);
        ASSERT_TRUE(w.CompressArchive(archive)) << w.LastError().toStdString();
        EXPECT_GT(r.progress, 0);
        EXPECT_EQ(r.threads, QSet<QThread *> { QThread::currentThread() });

        cKRarchive a;
        ASSERT_TRUE(a.OpenArchive(archive));
        // The extra parentheses keep the macro from reading the comma inside the braces as the
        // start of another argument.
        EXPECT_EQ(Paths(a), (QStringList { u"big.bin"_s, u"docs/readme.txt"_s }));
        a.setExtractNewFilename(out + u"/x"_s);
        ASSERT_TRUE(a.Extract(out, u"big.bin"_s));
        EXPECT_EQ(ReadAll(out + u"/x"_s), Pattern(300000, 2));
    }
}

TEST_F(KrZipTest, CompressesIntoVolumesAndReadsThemBack)
{
    cKRarchive w;
    Recorder r;
    w.setEvents(&r);
    // Parameter x at 0 stores the data unpacked. 300000 bytes plus the archive's own headers then
    // fill three volumes of 100000 and start a fourth, which is what the checks below expect.
    w.setParameter(u"x"_s, 0);
    w.setVolumeSize(100000);
    w.AddFile(src + u"/big.bin"_s);
    ASSERT_TRUE(w.CompressArchive(path(u"v.7z"_s))) << w.LastError().toStdString();
    EXPECT_EQ(QFileInfo(path(u"v.7z.001"_s)).size(), 100000);
    ASSERT_TRUE(QFile::exists(path(u"v.7z.004"_s)));
    // The event announces volumes from the second one on; the first belongs to the name the caller
    // gave.
    EXPECT_EQ(r.volumes.first(), path(u"v.7z.002"_s));
    EXPECT_FALSE(r.volumes.contains(path(u"v.7z.001"_s)));
    EXPECT_EQ(r.threads, QSet<QThread *> { QThread::currentThread() });

    cKRarchive a;
    ASSERT_TRUE(a.OpenArchive(path(u"v.7z.001"_s)));
    ASSERT_EQ(a.FileCount(), 1);
    a.setExtractNewFilename(out + u"/x"_s);
    ASSERT_TRUE(a.Extract(out, u"big.bin"_s));
    EXPECT_EQ(ReadAll(out + u"/x"_s), Pattern(300000, 2));
    // The 7z program reads our volumes as well.
    EXPECT_TRUE(Run7z(m_dir.path(), { u"t"_s, path(u"v.7z.001"_s) }));
}

TEST_F(KrZipTest, AnUnreadableSourceFailsTheCompression)
{
    cKRarchive w;
    Recorder r;
    w.setEvents(&r);
    w.AddFile(src + u"/big.bin"_s);
    // AddFile accepts a path that does not exist; the failure comes when CompressArchive tries to
    // read it.
    w.AddFile(src + u"/missing.bin"_s);
    EXPECT_FALSE(w.CompressArchive(path(u"m.7z"_s)));
    EXPECT_EQ(w.LastError(), u"Cannot open "_s + src + u"/missing.bin"_s);
    EXPECT_EQ(r.errors, QStringList { w.LastError() });

    cKRarchive n;
    n.AddFile(src + u"/big.bin"_s);
    EXPECT_FALSE(n.CompressArchive(path(u"a.unknownext"_s)));
    EXPECT_EQ(n.LastError(), u"Archive not supported"_s);
    // The same object is used again after a failed run, and LastError then holds the text of the
    // new failure.
    EXPECT_FALSE(n.CompressArchive(path(u"nofolder/a.7z"_s)));
    EXPECT_EQ(n.LastError(), u"Cannot create "_s + path(u"nofolder/a.7z"_s));
}

TEST_F(KrZipTest, CancelInTheErrorEventEndsTheOpen)
{
    cKRarchive a;
    Recorder r;
    // With Cancel set in the handler the open ends after a single event, and its source names the
    // method that failed.
    r.cancelAtError = true;
    a.setEvents(&r);
    EXPECT_FALSE(a.OpenArchive(path(u"none.7z"_s)));
    EXPECT_EQ(r.errors.size(), 1);
    EXPECT_EQ(r.sources.first(), u"cKRarchive.OpenArchive(0)"_s);
}

TEST(KrZipParameter, StoresRoundedIntegersAndTexts)
{
    cKRarchive a;
    a.setParameter(u"x"_s, 5.5);
    // A half goes to the even neighbour, so 5.5 gives 6 and 4.5 gives 4. The name is set as "x"
    // and read as "X": case does not matter.
    EXPECT_EQ(a.Parameter(u"X"_s), QVariant(6));
    a.setParameter(u"x"_s, 4.5);
    EXPECT_EQ(a.Parameter(u"x"_s), QVariant(4));
    a.setParameter(u"mt"_s, true);
    // A bool is kept as the text "True" and not as a number.
    EXPECT_EQ(a.Parameter(u"MT"_s), QVariant(u"True"_s));
    // An invalid QVariant takes the parameter away, after which it reads like one that was not
    // set.
    a.setParameter(u"x"_s, QVariant());
    EXPECT_FALSE(a.Parameter(u"x"_s).isValid());
    EXPECT_FALSE(a.Parameter(u"never"_s).isValid());
}

TEST(KrZipHelpers, PathsAndExtensions)
{
    EXPECT_EQ(krzip::GetFileExtension(u"archive.tar.gz"_s), u"gz"_s);
    EXPECT_EQ(krzip::GetFileExtension(u"/my.folder/readme"_s), u"folder/readme"_s);
    EXPECT_EQ(krzip::GetFileExtension(u"readme"_s), QString());
    // Covers a leading slash, "." and empty parts, a ".." that stays inside, and several that
    // climb out. "/../x" fails because the leading slash is dropped first, and the empty path is
    // valid and stays empty.
    const struct
    {
        const char *in;
        bool ok;
        const char *out;
    } cases[] = {
        { "a/b.txt", true, "a/b.txt" },
        { "/etc/passwd", true, "etc/passwd" },
        { "a/../b", true, "b" },
        { "./a//b", true, "a/b" },
        { "../x", false, "" },
        { "a/../../x", false, "" },
        { "/../x", false, "" },
        { "..", false, "" },
        { "", true, "" },
    };
    for (const auto &c : cases) {
        QString rel;
        EXPECT_EQ(krzip::SafeRelativePath(QString::fromUtf8(c.in), rel), c.ok) << c.in;
        // The output has no defined content after a refusal, so it is compared on success alone.
        if (c.ok) {
            EXPECT_EQ(rel, QString::fromUtf8(c.out)) << c.in;
        }
    }
}

TEST(KrZipHelpers, CreatePathAndAttributes)
{
    QTemporaryDir dir;
    cKRarchive a;
    const QString deep = dir.path() + u"/a/b/c"_s;
    EXPECT_TRUE(a.xCreatePath_W(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // A path that exists already counts as created.
    EXPECT_TRUE(a.xCreatePath_W(deep));
    EXPECT_FALSE(a.xCreatePath_W(u"relative/path"_s));
    // Just the folder bit is tested, as other bits may be set beside it.
    EXPECT_EQ(a.xGetFileAttributesWide(deep) & 16, 16);
    WriteFile(dir.path() + u"/.hidden"_s, "x");
    EXPECT_EQ(a.xGetFileAttributesWide(dir.path() + u"/.hidden"_s), 2);
    WriteFile(dir.path() + u"/plain"_s, "x");
    // 128 stands alone: it is returned when no other attribute applies, which leaves 0 for a path
    // that does not exist, as checked below.
    EXPECT_EQ(a.xGetFileAttributesWide(dir.path() + u"/plain"_s), 128);
    EXPECT_EQ(a.xGetFileAttributesWide(dir.path() + u"/none"_s), 0);
    // A file in the way stops the creation.
    EXPECT_FALSE(a.xCreatePath_W(dir.path() + u"/plain/sub"_s));
}

TEST(KrZipHelpers, DatesRoundTripThroughFileTimes)
{
    // 2001-02-03 04:05:06 local time.
    const QDateTime local(QDate(2001, 2, 3), QTime(4, 5, 6));
    // The expected number is built by hand: 36925 days from the base to 2001-02-03, plus 14706 of
    // the day's 86400 seconds.
    const double ole = double(QDate(1899, 12, 30).daysTo(local.date())) + (4 * 3600 + 5 * 60 + 6) / 86400.0;
    const std::uint64_t ft = krzip::DateToFileTime(ole);
    // The time is compared as Unix seconds, with the 11644473600 seconds between 1601 and 1970
    // taken off, so the result holds in any time zone.
    EXPECT_EQ(qint64(ft / 10000000ULL) - 11644473600LL, local.toSecsSinceEpoch());
    EXPECT_DOUBLE_EQ(krzip::FileTimeToDate(ft), ole);
    sz::PropVariant p;
    krzip::DateToPropVariant(ole, &p);
    EXPECT_EQ(p.vt, sz::VT_FILETIME);
    EXPECT_DOUBLE_EQ(krzip::PropVariantToDate(p), ole);
    // A value without a date type gives 0 and not an error.
    sz::PropVariant empty;
    EXPECT_EQ(krzip::PropVariantToDate(empty), 0.0);
}

TEST(KrZipHelpers, ErrorLogIsUtf16BesideTheLibrary)
{
    const QString log = krzip::ErrorLogPath();
    // Both sides pass through QFileInfo, so a difference in how the folder is written does not
    // matter.
    EXPECT_EQ(QFileInfo(log).path(), QFileInfo(krzip::LibraryFolder() + u"/x"_s).path());
    EXPECT_EQ(QFileInfo(log).fileName(), u"krZIP_Error.txt"_s);
    // A folder the program names takes the log's place, and an empty one gives it back.
    krzip::SetErrorLogFolder(u"/home/u/.local/share/Velmor"_s);
    EXPECT_EQ(krzip::ErrorLogPath(), u"/home/u/.local/share/Velmor/krZIP_Error.txt"_s);
    // The folder is kept for the whole process, so it has to be reset or later tests would log
    // elsewhere.
    krzip::SetErrorLogFolder({});
    EXPECT_EQ(krzip::ErrorLogPath(), log);
    // The lines themselves go to a log of the test's own, not beside the built library.
    QTemporaryDir dir;
    const QString own = dir.path() + u"/krZIP_Error.txt"_s;
    krzip::AppendErrorLogLine(own, u"Erste"_s);
    // The size after the first line marks where the second one starts, so the check reads that
    // line alone.
    const qint64 before = QFileInfo(own).size();
    krzip::AppendErrorLogLine(own, u"Prüfung"_s);
    const QByteArray bytes = ReadAll(own).mid(before);
    // Two bytes make one UTF-16 unit, hence half the byte count. The "ü" would be lost or changed
    // by an 8-bit log.
    const QString text
        = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    EXPECT_TRUE(text.endsWith(u" - Prüfung\r\n"_s)) << text.toStdString();
    // Neither an appended line nor the start of a new log carries a byte order mark.
    EXPECT_NE(bytes.left(2), QByteArray("\xFF\xFE"));
    EXPECT_NE(ReadAll(own).left(2), QByteArray("\xFF\xFE"));
}

// A log that cannot be opened or written leaves its caller alone and is named on the terminal,
// once for each log.
TEST(KrZipHelpers, AnErrorLogThatCannotBeWrittenIsNamedOnce)
{
    QTemporaryDir dir;
    // The folder is missing, so here the open fails, while /dev/full fails at the write; both ways
    // have to end in the same warning.
    const QString missing = dir.path() + u"/no such folder/krZIP_Error.txt"_s;
    const QString full = u"/dev/full"_s; // opens, and every write fails for want of room
    for (const QString &log : { missing, full }) {
        LoggedWarnings warnings("velmor.krzip");
        krzip::AppendErrorLogLine(log, u"Erste"_s);
        // Fatal, because first() below needs a line to exist.
        ASSERT_EQ(warnings.lines().size(), 1) << log.toStdString();
        EXPECT_TRUE(warnings.lines().first().contains(log)) << warnings.lines().first().toStdString();
        // A second line to the same log adds no warning. The list of reported logs lasts as long
        // as the process, so a test that logged to /dev/full earlier would use up the warning
        // expected here.
        krzip::AppendErrorLogLine(log, u"Zweite"_s);
        EXPECT_EQ(warnings.lines().size(), 1) << log.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    // A log that is written says nothing.
    LoggedWarnings warnings("velmor.krzip");
    krzip::AppendErrorLogLine(dir.path() + u"/krZIP_Error.txt"_s, u"Dritte"_s);
    EXPECT_TRUE(warnings.lines().isEmpty());
}

TEST(KrZipStream, WritesVolumesAndReadsThemAsOneStream)
{
    QTemporaryDir dir;
    const QString base = dir.path() + u"/x.7z"_s;
    QStringList notices;
    {
        sz::ComPtr<cKRstream> w;
        w.attach(new cKRstream);
        // Opens for writing in volumes of 1000 bytes. The callback is set afterwards and gets the
        // path of each volume that follows the first.
        ASSERT_TRUE(w->frInit(base, true, true, 1000));
        w->NotifyNewStream = [&](QString &n) { notices << n; };
        const QByteArray data = Pattern(3000, 4);
        EXPECT_EQ(w->frWrite(data.constData(), 3000), 3000u);
    }
    // A length that is a multiple of the volume size ends with an empty volume.
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(QFileInfo(base + u".00%1"_s.arg(k)).size(), 1000);
    // The writer is gone at the end of the block above, so the sizes on disk are final here.
    EXPECT_EQ(QFileInfo(base + u".004"_s).size(), 0);
    EXPECT_EQ(notices, (QStringList { base + u".002"_s, base + u".003"_s, base + u".004"_s }));

    sz::ComPtr<cKRstream> r;
    r.attach(new cKRstream);
    ASSERT_TRUE(r->frInit(base + u".001"_s, false, true));
    EXPECT_EQ(r->frGetSize(), 3000.0);
    // Origin 2 counts from the end, so -10 gives 3000 - 10 = 2990; origin 0 in the next call
    // counts from the start.
    EXPECT_EQ(r->frSeek(-10, 2), 2990);
    r->frSeek(990, 0);
    char buf[20];
    // Bytes 990 to 1009 lie half in the first volume and half in the second, so one read has to
    // cross the border.
    EXPECT_EQ(r->frRead(buf, 20), 20u);
    EXPECT_EQ(QByteArray(buf, 20), Pattern(3000, 4).mid(990, 20));

    // A missing middle volume ends the set there.
    QFile::remove(base + u".002"_s);
    // The same object is opened again. Volume 3 is still there but is not reached, so the size is
    // that of the first volume.
    ASSERT_TRUE(r->frInit(base + u".001"_s, false, true));
    EXPECT_EQ(r->frGetSize(), 1000.0);
}

TEST(KrZipStream, SingleOutputFileHasItsInitialSizeAtOnce)
{
    QTemporaryDir dir;
    const QString file = dir.path() + u"/f"_s;
    sz::ComPtr<cKRstream> w;
    w.attach(new cKRstream);
    // The last argument asks for a size of 5000, and the file has it before a byte is written.
    ASSERT_TRUE(w->frInit(file, true, false, 0, 0, 0, 5000));
    EXPECT_EQ(QFileInfo(file).size(), 5000);
    const QByteArray data = Pattern(5000, 5);
    EXPECT_EQ(w->frWrite(data.constData(), 5000), 5000u);
    // Lets go of the stream before the file is read back through another handle.
    w.reset();
    EXPECT_EQ(ReadAll(file), data);
    // An empty path is a null stream: it takes every write.
    sz::ComPtr<cKRstream> n;
    n.attach(new cKRstream);
    ASSERT_TRUE(n->frInit(QString(), true, false));
    EXPECT_EQ(n->frWrite(data.constData(), 100), 100u);
}

} // namespace

namespace {

// Two results are compared with each other, so a descriptor that the listing itself opens adds the
// same to both.
int OpenDescriptors()
{
    return int(QDir(u"/proc/self/fd"_s).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

TEST(KrZipStream, AVolumeSetOpensOneVolumeAtATime)
{
    QTemporaryDir dir;
    const QString base = dir.path() + u"/many.bin"_s;
    QByteArray all;
    // 1500 volumes are more than the usual limit of 1024 open descriptors, so a reader that kept
    // them all open would fail on many systems.
    for (int k = 1; k <= 1500; ++k) {
        const QByteArray part = Pattern(7, k);
        all += part;
        // The number is padded to three digits and grows beyond that: .001, .999, .1000.
        WriteFile(base + u".%1"_s.arg(k, 3, 10, QLatin1Char('0')), part);
    }
    const int before = OpenDescriptors();
    sz::ComPtr<cKRstream> r;
    r.attach(new cKRstream);
    ASSERT_TRUE(r->frInit(base + u".001"_s, false, true));
    EXPECT_EQ(r->frGetSize(), double(all.size()));
    QByteArray read(all.size(), '\0');
    // One read passes through the whole set, 1500 volumes of 7 bytes, 10500 bytes together.
    EXPECT_EQ(r->frRead(read.data(), std::uint32_t(read.size())), std::uint32_t(all.size()));
    EXPECT_EQ(read, all);
    // Measured after the read, while the stream is still open: one descriptor more than before is
    // the most it may hold.
    EXPECT_LE(OpenDescriptors(), before + 1);
}

} // namespace

namespace {

TEST_F(KrZipTest, ParametersAndPasswordReachTheEngine)
{
    // A mebibyte of zeros packs to almost nothing, so the file size alone shows whether the
    // parameter x = 0 reached the engine.
    WriteFile(src + u"/zeros.bin"_s, QByteArray(1 << 20, '\0'));
    const QString stored = path(u"stored.7z"_s);
    const QString packed = path(u"packed.7z"_s);
    {
        cKRarchive w;
        w.setParameter(u"x"_s, 0);
        w.AddFile(src + u"/zeros.bin"_s);
        ASSERT_TRUE(w.CompressArchive(stored));
        cKRarchive p;
        p.setPassword(u"pw"_s);
        p.AddFile(src + u"/zeros.bin"_s);
        ASSERT_TRUE(p.CompressArchive(packed));
    }
    // Stored data plus headers exceeds 1 MiB, while the packed archive has to stay below 64 KiB.
    EXPECT_GT(QFileInfo(stored).size(), 1 << 20);
    EXPECT_LT(QFileInfo(packed).size(), 1 << 16);

    cKRarchive a;
    ASSERT_TRUE(a.OpenArchive(packed));
    ASSERT_EQ(a.FileCount(), 1);
    EXPECT_TRUE(a.FileInfo(0).toList().at(3).toBool());
    a.setExtractNewFilename(out + u"/z"_s);
    // The result is left aside here; what counts is that an error text exists without the
    // password.
    a.Extract(out, u"zeros.bin"_s);
    EXPECT_FALSE(a.LastError().isEmpty());
    // The password may be given after the open, as the names are readable. The success that
    // follows also clears LastError.
    a.setPassword(u"pw"_s);
    ASSERT_TRUE(a.Extract(out, u"zeros.bin"_s));
    EXPECT_EQ(a.LastError(), QString());
    EXPECT_EQ(ReadAll(out + u"/z"_s), QByteArray(1 << 20, '\0'));

    // A parameter the engine rejects is reported and fails the run.
    cKRarchive b;
    Recorder r;
    b.setEvents(&r);
    b.setParameter(u"nosuchparameter"_s, 1);
    b.AddFile(src + u"/zeros.bin"_s);
    EXPECT_FALSE(b.CompressArchive(path(u"bad.7z"_s)));
    // Just the start of the text is compared; the rest is left open.
    EXPECT_TRUE(b.LastError().startsWith(u"Invalid parameter"_s));
    EXPECT_EQ(r.sources, QStringList { u"cKRarchive.CompressArchive(0)"_s });
}

// The handler of Error may rewrite the text that becomes LastError.
class Rewriter : public cKRarchiveEvents
{
public:
    void Error(QString &Description, QString &, bool &) override { Description = u"rewritten"_s; }
};

TEST_F(KrZipTest, ErrorHandlerMayRewriteTheTextOnTheOwnerThread)
{
    cKRarchive a;
    Rewriter r;
    a.setEvents(&r);
    EXPECT_FALSE(a.OpenArchive(path(u"a.unknownext"_s)));
    // The handler gets the description by reference, and what it leaves there becomes LastError.
    EXPECT_EQ(a.LastError(), u"rewritten"_s);
}

TEST_F(KrZipTest, FlatExtractionPutsFilesIntoTheTargetFolder)
{
    cKRarchive a;
    Recorder r;
    a.setEvents(&r);
    ASSERT_TRUE(a.OpenArchive(make(u"a.zip"_s)));
    a.setPreserveDirectoryStructure(false);
    for (int i = 0; i < a.FileCount(); ++i) {
        const QString p = a.FileInfo(i).toList().at(0).toString();
        // Flat extraction drops the folders, so this item would land on the same readme.txt as
        // docs/readme.txt and is left out.
        if (p != u"other/readme.txt") {
            ASSERT_TRUE(a.Extract(out, p)) << p.toStdString();
        }
    }
    QStringList written = QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    written.sort();
    // Three files and no folder: docs, docs/sub and other were passed to Extract as well but made
    // nothing.
    EXPECT_EQ(written, (QStringList { u"Notes.TXT"_s, u"big.bin"_s, u"readme.txt"_s }));
    // Folder items are neither announced nor created.
    for (const QString &b : r.before) {
        EXPECT_FALSE(b.endsWith(u"/docs"_s) || b.endsWith(u"/sub"_s)) << b.toStdString();
    }
}

} // namespace

namespace {

TEST_F(KrZipTest, ArchiveAndTargetNamesThatAreNotUtf8)
{
    const QString archive = make(u"a.7z"_s);
    // Bytes 0xFF and 0xE9 are no UTF-8: they travel as lone surrogates and back.
    const QByteArray rawDir = FileNameToBytes(m_dir.path()) + "/d\xff\xe9";
    ASSERT_EQ(::mkdir(rawDir.constData(), 0755), 0);
    const QByteArray rawArchive = rawDir + "/x\xff.7z";
    // 7z packs under a plain name first; the rename then gives the archive its raw bytes without
    // passing them through 7z.
    ASSERT_EQ(::rename(FileNameToBytes(archive).constData(), rawArchive.constData()), 0);
    const QString folder = FileNameFromBytes(rawDir);
    cKRarchive a;
    ASSERT_TRUE(a.OpenArchive(FileNameFromBytes(rawArchive)));
    a.setPreserveDirectoryStructure(false);
    ASSERT_TRUE(a.Extract(folder, u"big.bin"_s));
    struct stat st;
    // Calls stat with the raw bytes, so the check does not rest on the same name conversion that
    // it tests.
    ASSERT_EQ(::stat(QByteArray(rawDir + "/big.bin").constData(), &st), 0);
    EXPECT_EQ(st.st_size, 300000);
}

TEST_F(KrZipTest, AnEmptyTargetMeansTheCurrentFolder)
{
    cKRarchive a;
    ASSERT_TRUE(a.OpenArchive(make(u"a.7z"_s)));
    const QString here = QDir::currentPath();
    // The current folder belongs to the whole process. Results are collected first and checked
    // after it is restored, so a fatal check cannot leave later tests in the wrong folder.
    ASSERT_TRUE(QDir::setCurrent(out));
    // Without ExtractCreateFilepath the item's folder is missing: the failure
    // stays in LastError even though later items of the solid block decode well.
    const bool missing = a.Extract(QString(), u"readme.txt"_s);
    const QString missingError = a.LastError();
    a.setPreserveDirectoryStructure(false);
    const bool ok = a.Extract(QString(), u"readme.txt"_s);
    QDir::setCurrent(here);
    EXPECT_FALSE(missing);
    // The message names out although the target was empty, which shows that the current folder was
    // put in.
    EXPECT_TRUE(missingError.startsWith(u"Cannot create "_s + out)) << missingError.toStdString();
    ASSERT_TRUE(ok) << a.LastError().toStdString();
    EXPECT_TRUE(QFile::exists(out + u"/readme.txt"_s));
}

} // namespace

namespace {

TEST_F(KrZipTest, AVolumeThatCannotBeCreatedFailsTheCompression)
{
    // A folder of that name stands where the second volume should go, so the file cannot be
    // created. Stored data of 300000 bytes is sure to need it.
    QDir().mkpath(path(u"v.7z.002"_s));
    cKRarchive w;
    w.setParameter(u"x"_s, 0);
    w.setVolumeSize(100000);
    w.AddFile(src + u"/big.bin"_s);
    EXPECT_FALSE(w.CompressArchive(path(u"v.7z"_s)));
    EXPECT_EQ(w.LastError(), u"Cannot create volume 2"_s);
}

} // namespace

namespace {

// Events go to the thread that created the object, whichever thread that is.
class ThreadRecorder : public cKRarchiveEvents
{
public:
    // Compares std::thread ids, as the thread in the test below is a plain std::thread and not a
    // QThread.
    void Progress(int, double, double, bool &) override { ids.insert(std::this_thread::get_id()); }
    void BeforeExtract(int, QString &, bool &, bool &, const QString &, const QString &) override
    {
        ids.insert(std::this_thread::get_id());
    }
    std::set<std::thread::id> ids;
};

TEST_F(KrZipTest, EventsFollowTheCreatingThread)
{
    const QString archive = make(u"t.7z"_s);
    ThreadRecorder r;
    std::thread::id owner;
    bool ok = false;
    std::thread t([&] {
        owner = std::this_thread::get_id();
        // The object is created, used and destroyed inside the thread, which makes that thread the
        // owner. The recorder lives outside and survives it.
        cKRarchive a;
        a.setEvents(&r);
        ok = a.OpenArchive(archive) && a.Extract(out, u"big.bin"_s);
    });
    // owner, ok and the recorded ids are read after the join, so no lock is needed.
    t.join();
    // A set with the owner alone would also be wrong if nothing ran, so the success is checked as
    // well.
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.ids, std::set<std::thread::id> { owner });
}

} // namespace

namespace {

// A ustar archive of one member of these bytes whose header claims claimedSize.
QByteArray ForgedTar(const QByteArray &data, qint64 claimedSize)
{
    QByteArray header(512, '\0');
    std::memcpy(header.data(), "m.bin", 5);
    std::memcpy(header.data() + 100, "0000644", 7);
    std::memcpy(header.data() + 108, "0000000", 7);
    std::memcpy(header.data() + 116, "0000000", 7);
    // The size field holds eleven octal digits. 4 GiB is 2^32, or 40000000000 in octal, which
    // fills them exactly.
    const QByteArray size = QByteArray::number(claimedSize, 8).rightJustified(11, '0');
    std::memcpy(header.data() + 124, size.constData(), 11);
    std::memcpy(header.data() + 136, "00000000000", 11);
    header[156] = '0';
    // The text is in two pieces because "\000" in one literal would be read as a single octal
    // escape, and the two version digits would be lost.
    std::memcpy(header.data() + 257,
        "ustar\0"
        "00",
        8);
    // The checksum is computed as if its own eight bytes were blanks, so they are filled before
    // the sum is taken.
    std::memset(header.data() + 148, ' ', 8);
    unsigned sum = 0;
    // The cast keeps a byte above 127 from counting as negative where char is signed.
    for (char c : header)
        sum += unsigned(static_cast<unsigned char>(c));
    const QByteArray check = QByteArray::number(sum, 8).rightJustified(6, '0');
    // Six digits, then a zero byte at 154; the blank at 155 remains from the fill above.
    std::memcpy(header.data() + 148, check.constData(), 6);
    header[154] = '\0';
    return header + data;
}

// Cancels once the item's file has been begun.
class CancelMidway : public Recorder
{
public:
    void Progress(int FileIdx, double Current, double Total, bool &Cancel) override
    {
        Recorder::Progress(FileIdx, Current, Total, Cancel);
        // Waits until data has been processed and the file exists, so that there is something to
        // clean up. The flag tells the test that the cancellation really took place.
        if (FileIdx >= 0 && Current > 0 && QFileInfo::exists(output))
            Cancel = cancelled = true;
    }
    QString output;
    bool cancelled = false;
};

} // namespace

TEST_F(KrZipTest, AFailedItemLeavesNoFileBehind)
{
    // Stored, so that a changed byte is a CRC error and the data is written before the check.
    const QString zip = path(u"damaged.zip"_s);
    ASSERT_TRUE(Run7z(src, { u"a"_s, u"-bd"_s, u"-mx=0"_s, zip, u"big.bin"_s }));
    QByteArray bytes = ReadAll(zip);
    bytes[5000] = char(bytes[5000] ^ 0x5A);
    WriteFile(zip, bytes);
    const QString tar = path(u"forged.tar"_s);
    // The header promises 4 GiB and 5000 bytes follow, so the data ends long before the claimed
    // size.
    WriteFile(tar, ForgedTar(Pattern(5000, 4), qint64(4) << 30));
    // Written after the zip was packed, so damaged.zip keeps the small file and slow.7z gets 6
    // MiB, long enough to be cancelled on the way.
    WriteFile(src + u"/big.bin"_s, Pattern(6 << 20, 3));
    const QString slow = make(u"slow.7z"_s, { u"-mx=1"_s });

    struct Case
    {
        const char *name;
        QString archive;
        QString member;
        bool cancel;
    };
    const std::vector<Case> cases = {
        { "CRC error", zip, u"big.bin"_s, false },
        { "header claims 4 GiB", tar, u"m.bin"_s, false },
        { "cancelled midway", slow, u"big.bin"_s, true },
    };
    for (const Case &c : cases) {
        for (const bool newName : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (newName ? " to a new name" : ""));
            cKRarchive a;
            CancelMidway cancelling;
            Recorder going;
            a.setEvents(c.cancel ? &cancelling : &going);
            ASSERT_TRUE(a.OpenArchive(c.archive));
            const QString target
                = newName ? QString(out + u"/renamed.tmp"_s) : QString(out + u'/' + c.member);
            if (newName)
                a.setExtractNewFilename(target);
            cancelling.output = target;
            EXPECT_FALSE(a.Extract(out, c.member));
            // Without this check a run that failed for another reason would pass as a cancelled
            // one.
            EXPECT_EQ(cancelling.cancelled, c.cancel);
            EXPECT_FALSE(QFileInfo::exists(target))
                << "left behind: " << QFileInfo(target).size() << " bytes";
            // Looks at the whole folder, so a partial file under some other name is found too.
            const QStringList left = QDir(out).entryList(QDir::Files | QDir::NoDotAndDotDot);
            EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
            // A leftover is removed once it has been reported, so it does not make the following
            // cases fail as well.
            for (const QString &f : left)
                QFile::remove(out + u'/' + f);
        }
    }
}

TEST(KrZipHelpers, EveryResultOfTheEngineHasItsText)
{
    // Codes 0 to 9 have a text each; 10 and -1 lie just outside on either side and show the code
    // in the message.
    const std::vector<std::pair<int, QString>> cases = {
        { 0, QString() },
        { 1, u"Unsupported Method"_s },
        { 2, u"Data Error"_s },
        { 3, u"CRC Error"_s },
        { 4, u"unavailable data"_s },
        { 5, u"unexpected end of data"_s },
        { 6, u"data after the end"_s },
        { 7, u"not an archive"_s },
        { 8, u"headers error"_s },
        { 9, u"wrong password"_s },
        { 10, u"Unknown error: 10"_s },
        { -1, u"Unknown error: -1"_s },
    };
    for (const auto &[code, text] : cases)
        EXPECT_EQ(krzip::OperationResultText(code, false), text) << code;
    // The encrypted flag changes the text of result 2 alone, where a wrong password is a likely
    // cause.
    EXPECT_EQ(krzip::OperationResultText(2, true), u"Data Error. Wrong password?"_s);
}

TEST_F(KrZipTest, ItemResultsBeyondTheChecksumsAreNamed)
{
    // A zip item under a wrong password, and a gzip stream followed by bytes of no stream.
    const QString zip = make(u"z.zip"_s, { u"-psecret"_s });
    ASSERT_TRUE(Run7z(src, { u"a"_s, u"-bd"_s, path(u"g.gz"_s), u"big.bin"_s }));
    const QString gz = path(u"after.gz"_s);
    // The gzip stream itself is intact. The 100 extra bytes behind it are what has to be reported.
    WriteFile(gz, ReadAll(path(u"g.gz"_s)) + QByteArray(100, 'x'));
    struct Case
    {
        QString archive;
        QString password;
        QString text;
    };
    for (const Case &c : std::vector<Case> {
             { zip, u"wrong"_s, u"wrong password"_s }, { gz, QString(), u"data after the end"_s } }) {
        SCOPED_TRACE(c.text.toStdString());
        cKRarchive a;
        Recorder r;
        a.setEvents(&r);
        a.setPassword(c.password);
        // Both archives open without complaint; the error comes up during extraction.
        ASSERT_TRUE(a.OpenArchive(c.archive));
        a.setExtractNewFilename(out + u"/x"_s);
        EXPECT_FALSE(a.Extract(out, u"big.bin"_s));
        EXPECT_EQ(a.LastError(), c.text);
        EXPECT_EQ(r.errors, QStringList { c.text });
        // A result other than success removes the output, even for the gzip file, whose content
        // had been decoded in full.
        EXPECT_FALSE(QFileInfo::exists(out + u"/x"_s));
    }
}
