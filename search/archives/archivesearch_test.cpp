// A whole search over a tree whose archive members duplicate plain files and
// each other across archives and kinds; the groups must equal those worked
// out from the known contents.
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "records/contentchecksum.h"
#include "records/searchstate.h"
#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumcache.h"
#include "search/checksumdb/checksumdatabase.h"
#include "search/compare/checksumprefetch.h"
#include "search/compare/comparecounters.h"
#include "search/compare/duplicatesearch.h"
#include "records/sharedmemberpaths.h"
#include "search/archives/archivescanners.h"
#include "tests/support/search/archives/rarfixtures.h"
#include "search/run/searchrun.h"
#include "search/run/searchoptions.h"
#include "search/run/searchwindow.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <ctime>
#include <functional>
#include <string>

using namespace Qt::StringLiterals;

using namespace velmor;
using velmor::test::RarMember;

namespace {

// Runs 7z in the folder that holds the files.
bool sevenZip(const QString &folder, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(u"7z"_s, QStringList { u"a"_s, u"-bd"_s, u"-spd"_s } + args);
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

QByteArray content(char c, int n)
{
    return QByteArray(n, c) + QByteArray("\n") + QByteArray(1, c);
}

// The groups of more than one item among items (name -> bytes), each sorted.
QSet<QStringList> groupsOf(const QMap<QString, QByteArray> &items)
{
    QMap<QByteArray, QStringList> byContent;
    for (auto it = items.begin(); it != items.end(); ++it)
        byContent[it.value()] << it.key();
    QSet<QStringList> groups;
    for (QStringList g : byContent) {
        if (g.size() > 1) {
            g.sort();
            groups.insert(g);
        }
    }
    return groups;
}

// Groups as sorted lines, files joined by " | ".
std::string groupLines(const QSet<QStringList> &groups)
{
    QStringList lines;
    for (const QStringList &g : groups)
        lines << g.join(u" | ");
    lines.sort();
    return lines.join(u'\n').toStdString();
}

// A row's text of an item: "#2" and the like mark the second item of a path.
QString rowName(const QString &item)
{
    return item.section(u'#', 0, 0);
}

// The groups of more than one item among items, as their rows show them.
std::string rowGroupLines(const QMap<QString, QByteArray> &items)
{
    QSet<QStringList> groups;
    for (QStringList g : groupsOf(items)) {
        for (QString &name : g)
            name = rowName(name);
        g.sort();
        groups.insert(g);
    }
    return groupLines(groups);
}

// The run state the last search of searchGroups ended in.
qint32 g_lastRunState = SearchRunning;

// A size and content search of root with every archive kind scanned: its
// groups, members named "archive --> path".
QSet<QStringList> searchGroups(const QString &root, const QString &scratch,
    const std::function<void(SearchOptions &)> &tune = {}, qint64 *dbChecksumsUsed = nullptr)
{
    g_SearchLogFile = scratch + u"/search.txt";
    QString error;
    EXPECT_TRUE(InitCryptoProvider(error)) << error.toStdString();
    SearchOptions setup;
    setup.compareMethod = 0;
    setup.criteria = {};
    setup.criteria[2] = true; // size
    setup.criteria[3] = true; // content
    setup.contentCompare = 1;
    setup.scanArchives = true;
    setup.archiveKinds.fill(true);
    setup.tempFolder = scratch;
    setup.sources.append({ true, root, true, false });
    if (tune)
        tune(setup);

    HeadlessSearchWindow window;
    SearchRun run(window, setup);
    ArchiveScanners scanners(run);
    run.setArchiveScanner(&scanners);
    run.Init_Variablen();
    run.Init_FilterOptionen();
    run.Search_Start();
    g_lastRunState = run.runState();
    if (dbChecksumsUsed)
        *dbChecksumsUsed = run.search() ? run.search()->counters().DBChecksumsUsed : -1;

    TreeListModel &grid = window.tvwPL();
    QSet<QStringList> found;
    if (grid.rowCount() == 0)
        return found;
    const TreeListRowId top = grid.rowAt(0);
    const auto pathKey = grid.keyId(u"path");
    const auto nameKey = grid.keyId(u"dupname");
    const auto zipKey = grid.keyId(u"pathA");
    for (int g = 0; g < grid.childCount(top); ++g) {
        const TreeListRowId group = grid.child(top, g);
        QStringList files;
        for (int f = 0; f < grid.childCount(group); ++f) {
            const TreeListRowId row = grid.child(group, f);
            const QString path = grid.cellText(row, pathKey);
            files << (grid.cell(row, u"archiv").toInt() != 0
                    ? path + u" --> " + JoinPath(grid.cellText(row, zipKey), grid.cellText(row, nameKey))
                    : JoinPath(path, grid.cellText(row, nameKey)));
        }
        files.sort();
        found.insert(files);
    }
    return found;
}

} // namespace

TEST(ArchiveSearch, MembersGroupWithPlainFilesAndEachOther)
{
    QTemporaryDir tree, staging, scratch;
    const QString root = tree.path();
    QDir(root).mkpath(u"sub"_s);
    // name -> bytes of every item, plain files by relative path, members as "archive --> path".
    QMap<QString, QByteArray> items;
    const auto plain = [&](const QString &rel, const QByteArray &bytes) {
        ASSERT_TRUE(test::WriteBytes(root + u'/' + rel, bytes));
        items.insert(root + u'/' + rel, bytes);
    };
    const auto staged = [&](const QString &name, const QByteArray &bytes) {
        QDir(staging.path()).mkpath(QFileInfo(staging.filePath(name)).path());
        ASSERT_TRUE(test::WriteBytes(staging.filePath(name), bytes));
    };
    const QByteArray A = content('a', 3000), B = content('b', 3000), C = content('c', 1200),
                     D = content('d', 1200);
    const QByteArray X = content('x', 777), Y = content('y', 777), U = content('u', 3000);
    plain(u"a.txt"_s, A);
    plain(u"sub/b.txt"_s, B);
    plain(u"c.dat"_s, C);
    plain(u"unique.bin"_s, U);

    // zip: a copy of a, an x only inside archives, a lone y
    staged(u"docs/a.txt"_s, A);
    staged(u"x.bin"_s, X);
    staged(u"y.bin"_s, Y);
    ASSERT_TRUE(sevenZip(
        staging.path(), { u"--"_s, root + u"/one.zip", u"docs/a.txt"_qs, u"x.bin"_qs, u"y.bin"_qs }));
    items.insert(root + u"/one.zip --> docs/a.txt", A);
    items.insert(root + u"/one.zip --> x.bin", X);
    items.insert(root + u"/one.zip --> y.bin", Y);
    // tar and 7z
    ASSERT_TRUE(sevenZip(staging.path(), { u"-ttar"_s, u"--"_s, root + u"/sub/t.tar", u"x.bin"_qs }));
    items.insert(root + u"/sub/t.tar --> x.bin", X);
    staged(u"c.dat"_s, C);
    ASSERT_TRUE(sevenZip(staging.path(), { u"--"_s, root + u"/sub/s.7z", u"c.dat"_qs }));
    items.insert(root + u"/sub/s.7z --> c.dat", C);
    ASSERT_TRUE(sevenZip(staging.path(), { u"-tgzip"_s, u"--"_s, root + u"/c.gz", u"c.dat"_qs }));
    items.insert(root + u"/c.gz --> c.dat", C);
    // A gzip stream that stores no name goes by the archive's name less its extension.
    {
        staged(u"anon"_s, B);
        QProcess gz;
        gz.setStandardInputFile(staging.filePath(u"anon"_s));
        gz.setStandardOutputFile(root + u"/sub/bee.dat.gz");
        gz.start(u"gzip"_s, { u"-n"_s, u"-c"_s });
        ASSERT_TRUE(gz.waitForFinished(30000) && gz.exitCode() == 0);
    }
    items.insert(root + u"/sub/bee.dat.gz --> bee.dat", B);
    // A solid 7z: its block is taken out in one pass, its members link from there.
    const QByteArray E = content('e', 1200), F = content('f', 1200);
    staged(u"solid/e1.dat"_s, E);
    staged(u"solid/e2.dat"_s, E);
    staged(u"solid/f.dat"_s, F);
    staged(u"solid/d.dat"_s, D);
    ASSERT_TRUE(sevenZip(staging.path(), { u"-ms=on"_s, u"--"_s, root + u"/sub/solid.7z", u"solid"_qs }));
    for (const char *name : { "e1.dat", "e2.dat", "f.dat", "d.dat" })
        items.insert(root + u"/sub/solid.7z --> solid/" + QLatin1String(name),
            name[0] == 'e'       ? E
                : name[0] == 'f' ? F
                                 : D);
    // RAR4 and a cbr holding RAR5 with a compressed member
    test::WriteBytes(root + u"/r.rar", test::Rar4Archive({ { "in/b.txt", B }, { "d.dat", D } }));
    items.insert(root + u"/r.rar --> in/b.txt", B);
    items.insert(root + u"/r.rar --> d.dat", D);
    test::WriteBytes(root + u"/comic.cbr", test::Rar5Archive({ { "p1.bin", D }, { "p2.bin", A } }, true));
    items.insert(root + u"/comic.cbr --> p1.bin", D);
    items.insert(root + u"/comic.cbr --> p2.bin", A);

    // The groups worked out from the contents.
    QMap<QByteArray, QStringList> byContent;
    for (auto it = items.begin(); it != items.end(); ++it)
        byContent[it.value()] << it.key();
    QSet<QStringList> expected;
    for (QStringList g : byContent) {
        if (g.size() > 1) {
            g.sort();
            expected.insert(g);
        }
    }
    ASSERT_EQ(expected.size(), 6);

    g_SearchLogFile = scratch.filePath(u"search.txt"_s);
    QString error;
    ASSERT_TRUE(InitCryptoProvider(error)) << error.toStdString();
    SearchOptions setup;
    setup.compareMethod = 0;
    setup.criteria = {};
    setup.criteria[2] = true; // size
    setup.criteria[3] = true; // content
    setup.contentCompare = 1;
    setup.scanArchives = true;
    setup.archiveKinds.fill(true);
    setup.tempFolder = scratch.path();
    setup.sources.append({ true, root, true, false });

    HeadlessSearchWindow window;
    SearchRun run(window, setup);
    ArchiveScanners scanners(run);
    run.setArchiveScanner(&scanners);
    run.Init_Variablen();
    run.Init_FilterOptionen();
    run.Search_Start();

    TreeListModel &grid = window.tvwPL();
    ASSERT_GT(grid.rowCount(), 0);
    const TreeListRowId top = grid.rowAt(0);
    const auto pathKey = grid.keyId(u"path");
    const auto nameKey = grid.keyId(u"dupname");
    const auto zipKey = grid.keyId(u"pathA");
    QSet<QStringList> found;
    for (int g = 0; g < grid.childCount(top); ++g) {
        const TreeListRowId group = grid.child(top, g);
        QStringList files;
        for (int f = 0; f < grid.childCount(group); ++f) {
            const TreeListRowId row = grid.child(group, f);
            const QString path = grid.cellText(row, pathKey);
            files << (grid.cell(row, u"archiv").toInt() != 0
                    ? path + u" --> " + JoinPath(grid.cellText(row, zipKey), grid.cellText(row, nameKey))
                    : JoinPath(path, grid.cellText(row, nameKey)));
        }
        files.sort();
        found.insert(files);
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(run.runState(), SearchRunning);
}

TEST(ArchiveSearch, RarArchivesOfManyMembersGroupAsTheirContents)
{
    // Three RAR kinds holding the same 300 members, whose sizes pair members
    // across the archive in reverse order and with plain files; a size that
    // meets only different contents; a member and a plain file alone.
    QTemporaryDir tree, scratch;
    const QString root = tree.path();
    QMap<QString, QByteArray> items;
    QList<RarMember> members;
    const int n = 300;
    for (int i = 0; i < n; ++i) {
        const int k = i < n / 2 ? i : n - 1 - i;
        QByteArray data = content(char('a' + k % 26), 200 + k);
        if (k % 7 == 3 && i >= n / 2)
            data[0] = '#'; // same size, other bytes
        members.append(
            { QByteArray("d") + QByteArray::number(i % 5) + "/m" + QByteArray::number(i) + ".bin", data });
    }
    members.append({ "alone.bin", content('z', 5000) });
    const struct
    {
        const char *name;
        QByteArray bytes;
    } archives[] = {
        { "/stored.rar", test::Rar4Archive(members) },
        { "/solid.rar", test::Rar4Archive(members, 0x0008) },
        { "/comic.cbr", test::Rar5Archive(members, true) },
    };
    for (const auto &a : archives) {
        ASSERT_TRUE(test::WriteBytes(root + QLatin1String(a.name), a.bytes));
        for (const RarMember &m : members)
            items.insert(root + QLatin1String(a.name) + u" --> " + QString::fromLatin1(m.name), m.data);
    }
    for (int k = 0; k < n / 2; k += 9) {
        const QString plain = root + u"/plain" + QString::number(k) + u".dat";
        ASSERT_TRUE(test::WriteBytes(plain, members[k].data));
        items.insert(plain, members[k].data);
    }
    ASSERT_TRUE(test::WriteBytes(root + u"/lone.dat", content('y', 4000)));
    items.insert(root + u"/lone.dat", content('y', 4000));

    const QSet<QStringList> expected = groupsOf(items);
    ASSERT_GT(expected.size(), n / 2);
    EXPECT_EQ(searchGroups(root, scratch.path()), expected);
    EXPECT_EQ(g_lastRunState, SearchRunning);
}

TEST(ArchiveSearch, ZipArchivesOfManyMembersGroupAsTheirContents)
{
    // A stored and a deflated zip of the same 300 members, whose sizes pair
    // members across the archive in reverse order and with plain files; a
    // size that meets only different contents; in the stored zip a member
    // whose bytes were changed into those of another member of its size
    // (its check fails: it must join no group).
    QTemporaryDir tree, scratch, staging;
    const QString root = tree.path();
    const int n = 300;
    QMap<QString, QByteArray> members;
    for (int i = 0; i < n; ++i) {
        const int k = i < n / 2 ? i : n - 1 - i;
        QByteArray data = content(char('a' + k % 26), 200 + k);
        if (k % 7 == 3 && i >= n / 2)
            data[0] = '#'; // same size, other bytes
        members.insert(u"d"_qs + QString::number(i % 5) + u"/m"_qs + QString::number(i) + u".bin"_qs, data);
    }
    const QByteArray good = members.value(u"d0/m10.bin"_qs);
    members.insert(u"bad.bin"_qs, "#BAD" + good.mid(4));
    for (auto it = members.begin(); it != members.end(); ++it) {
        ASSERT_TRUE(QDir(staging.path()).mkpath(QFileInfo(it.key()).path()));
        ASSERT_TRUE(test::WriteBytes(staging.filePath(it.key()), it.value()));
    }
    QMap<QString, QByteArray> items;
    for (const char *name : { "/b-stored.zip", "/b-deflated.zip" }) {
        const QString zip = root + QLatin1String(name);
        ASSERT_TRUE(sevenZip(staging.path(),
            QStringList { u"-tzip"_s, QString::fromLatin1(name).contains(u"stored") ? u"-mx0"_s : u"-mx1"_s,
                u"--"_s, zip }
                + members.keys()));
        for (auto it = members.begin(); it != members.end(); ++it)
            items.insert(zip + u" --> " + it.key(), it.value());
    }
    QFile storedFile(root + u"/b-stored.zip");
    ASSERT_TRUE(storedFile.open(QIODevice::ReadOnly));
    QByteArray stored = storedFile.readAll();
    storedFile.close();
    const qsizetype at = stored.indexOf("#BAD");
    ASSERT_GT(at, 0);
    ASSERT_EQ(stored.indexOf("#BAD", at + 1), -1);
    stored.replace(at, 4, good.left(4));
    ASSERT_TRUE(test::WriteBytes(root + u"/b-stored.zip", stored));
    items.remove(root + u"/b-stored.zip --> bad.bin");
    // Plain partners on both sides of the archives in name order.
    for (int k = 0; k < n / 2; k += 9) {
        const QByteArray &data
            = members.value(u"d"_qs + QString::number(k % 5) + u"/m"_qs + QString::number(k) + u".bin"_qs);
        for (const char *side : { "/a-plain", "/z-plain" }) {
            const QString plain = root + QLatin1String(side) + QString::number(k) + u".dat";
            ASSERT_TRUE(test::WriteBytes(plain, data));
            items.insert(plain, data);
        }
    }

    const QSet<QStringList> expected = groupsOf(items);
    ASSERT_GT(expected.size(), n / 2);
    EXPECT_EQ(searchGroups(root, scratch.path()), expected);
    EXPECT_EQ(g_lastRunState, SearchRunning);
    // No copy of a member is left behind.
    QStringList left;
    for (QDirIterator it(scratch.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString f = it.next();
        if (f.endsWith(u".bin") || f.contains(u"/.ahead"))
            left << f;
    }
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

// A plain file and its twin inside an archive, longer than a first block,
// found by every search with the database: the member is known by its
// checksum alone, the plain file by the checksum and first block a past
// search kept. The archive lies in the root, so its member is met first.
TEST(ArchiveSearch, AMemberAndItsPlainTwinAreGroupedByEverySearchWithTheDatabase)
{
    QTemporaryDir tree, staging, scratch, data;
    const QString root = tree.path();
    QDir().mkpath(data.filePath(u"db"_s));
    SetDBDataPath(data.path());
    QString error;
    ASSERT_TRUE(Create_Checksum_Database(error, false, true)) << error.toStdString();
    const QByteArray twin = content('t', int(ChecksumPrefetch::kFirstBlock) + 3000);
    ASSERT_TRUE(test::WriteBytes(staging.filePath(u"x"_s), twin));
    QDir(root).mkpath(u"sub"_s);
    ASSERT_TRUE(test::WriteBytes(root + u"/sub/x", twin));
    for (const char *kind : { "zip", "7z" }) {
        for (int mode : { 1, 3 }) { // MD5, SHA-256
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(mode));
            ASSERT_TRUE(DBChecksum() == nullptr
                || DBChecksum()->execute(u"DELETE FROM hashc; DELETE FROM files;"_qs));
            const QString archive = root + u"/arc." + QLatin1String(kind);
            QFile::remove(archive);
            ASSERT_TRUE(sevenZip(staging.path(), { u"--"_s, archive, u"x"_qs }));
            // A checksum is kept only once its file's last change lies a while back.
            qint64 newest = 0;
            for (const QString &path : { archive, QString(root + u"/sub/x") }) {
                struct stat st = {};
                ASSERT_EQ(::stat(FileNameToBytes(path).constData(), &st), 0);
                newest = std::max(newest, qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec);
            }
            for (;;) {
                timespec ts {};
                ::clock_gettime(CLOCK_REALTIME, &ts);
                if (qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec > newest + ChecksumCacheSettings().SettledNs)
                    break;
                QThread::msleep(5);
            }
            const QSet<QStringList> expected
                = { { QString(archive + u" --> x"), QString(root + u"/sub/x") } };
            const auto tune = [&](SearchOptions &setup) {
                setup.useDatabase = setup.databaseForContent = true;
                setup.contentCompare = mode;
                setup.archiveKinds = {};
                setup.archiveKinds[size_t(ArchiveKindOf(QLatin1String(kind)))] = true;
            };
            for (int round = 0; round < 3; ++round) {
                SCOPED_TRACE(round);
                qint64 used = 0;
                EXPECT_EQ(searchGroups(root, scratch.path(), tune, &used), expected);
                if (round > 0) {
                    EXPECT_GT(used, 0);
                }
            }
            QFile::remove(archive);
        }
    }
    ReleaseDBChecksum();
}

// Two items of one path in one archive (zip and tar write a second entry of a
// name) are two members, read by their own items: equal bytes are grouped,
// with each other and with a plain twin, different bytes are not; so are two
// whose paths differ in case only. With the database too, twice.
TEST(ArchiveSearch, MembersOfOnePathAreToldApartByTheirItem)
{
    QTemporaryDir tree, scratch, data;
    const QString root = tree.path();
    QDir(root).mkpath(u"sub"_s);
    // Each pair of one path has a size no other file has: the first is read
    // as the partner of the second. The plain twins lie in a subfolder,
    // walked after the archives: their members are read from the archive
    // opened again.
    QMap<QString, QByteArray> items {
        { root + u"/two.zip --> dup/x", content('m', 2000) },
        { root + u"/two.zip --> dup/x#2", content('n', 2000) },
        { root + u"/same.zip --> dup/y", content('e', 2200) },
        { root + u"/same.zip --> dup/y#2", content('e', 2200) },
        { root + u"/sub/e.txt", content('e', 2200) },
        { root + u"/same.zip --> z", content('z', 2300) },
        { root + u"/same.zip --> z#2", content('z', 2300) },
        { root + u"/same.tar --> t/w", content('w', 2400) },
        { root + u"/same.tar --> t/w#2", content('w', 2400) },
        { root + u"/sub/w.txt", content('w', 2400) },
        { root + u"/same.tar --> t/v", content('v', 2450) },
        { root + u"/same.tar --> t/v#2", content('u', 2450) },
        { root + u"/case.zip --> A.txt", content('p', 2500) },
        { root + u"/case.zip --> a.txt", content('q', 2600) },
        { root + u"/sub/p.txt", content('p', 2500) },
        { root + u"/sub/q.txt", content('q', 2600) },
    };
    // Enough members of shared sizes that they are taken out ahead on a thread.
    for (int i = 0; i < 5; ++i) {
        const QString path = root + u"/many.zip --> k/" + QString::number(i);
        items.insert(path, content(char('a' + i), 3000 + i));
        items.insert(path + u"#2", content(char(i % 2 ? 'A' + i : 'a' + i), 3000 + i));
    }
    QMap<QString, QStringList> archives; // archive -> its entries, in order
    for (auto it = items.begin(); it != items.end(); ++it) {
        const qsizetype arrow = it.key().indexOf(u" --> ");
        if (arrow < 0) {
            ASSERT_TRUE(test::WriteBytes(it.key(), it.value()));
            continue;
        }
        archives[it.key().left(arrow)] << it.key();
    }
    // Python writes the entries, read from its standard input.
    QString script = u"import sys, io, tarfile, zipfile\n"_s;
    QStringList args;
    for (auto a = archives.begin(); a != archives.end(); ++a) {
        const bool tar = a.key().endsWith(u".tar");
        args << a.key();
        const QString file = u"sys.argv["_qs + QString::number(args.size()) + u']';
        script += tar ? u"t = tarfile.open(%1, 'w')\n"_qs.arg(file)
                      : u"z = zipfile.ZipFile(%1, 'w')\n"_qs.arg(file);
        for (const QString &entry : std::as_const(a.value())) {
            const QString name = rowName(entry).mid(a.key().size() + 5);
            const QString bytes
                = u"bytes.fromhex('"_qs + QString::fromLatin1(items.value(entry).toHex()) + u"')";
            script += tar
                ? u"b = %1\ni = tarfile.TarInfo('%2')\ni.size = len(b)\nt.addfile(i, io.BytesIO(b))\n"_qs.arg(
                    bytes, name)
                : u"z.writestr('%2', %1)\n"_qs.arg(bytes, name);
        }
        script += tar ? u"t.close()\n"_qs : u"z.close()\n"_qs;
    }
    QProcess py;
    py.start(u"python3"_s, QStringList { u"-W"_s, u"ignore"_s, u"-"_qs } + args);
    py.write(script.toUtf8());
    py.closeWriteChannel();
    ASSERT_TRUE(py.waitForFinished(30000));
    if (py.exitCode() != 0)
        GTEST_SKIP() << "python3 wrote no archives: " << py.readAllStandardError().toStdString();

    QDir().mkpath(data.filePath(u"db"_s));
    SetDBDataPath(data.path());
    QString error;
    ASSERT_TRUE(Create_Checksum_Database(error, false, true)) << error.toStdString();
    for (const bool database : { false, true }) {
        for (int round = 0; round < (database ? 2 : 1); ++round) {
            SCOPED_TRACE(
                std::string(database ? "database, round " : "no database, round ") + std::to_string(round));
            const auto tune = [&](SearchOptions &setup) {
                setup.useDatabase = setup.databaseForContent = database ? 1 : 0;
            };
            EXPECT_EQ(groupLines(searchGroups(root, scratch.path(), tune)), rowGroupLines(items));
        }
    }
    ReleaseDBChecksum();
}

// The same in a RAR archive: items of one path are read by their place in it,
// never by another's path, and the checksum database is told that their path
// names none of them.
TEST(ArchiveSearch, RarMembersOfOnePathAreNeverReadByTheirNamesakesPath)
{
    QTemporaryDir tree, scratch, data;
    const QString root = tree.path();
    QDir(root).mkpath(u"sub"_s);
    const QByteArray M = content('m', 2000), N = content('n', 2000), L = content('l', 2100);
    ASSERT_TRUE(test::WriteBytes(root + u"/three.rar",
        test::Rar4Archive({ { "dup/x", M }, { "one/y", M }, { "dup/x", N }, { "one/z", N }, { "dup/x", L },
            { "one/w", L }, { "dup/x", M } })));
    ASSERT_TRUE(test::WriteBytes(root + u"/sub/l.txt", L));
    ASSERT_TRUE(test::WriteBytes(root + u"/sub/m.txt", M));
    const QString rar = root + u"/three.rar --> ";
    const QMap<QString, QByteArray> items { { rar + u"dup/x#1", M }, { rar + u"one/y", M },
        { rar + u"dup/x#2", N }, { rar + u"one/z", N }, { rar + u"dup/x#3", L }, { rar + u"one/w", L },
        { rar + u"dup/x#4", M }, { root + u"/sub/l.txt", L }, { root + u"/sub/m.txt", M } };

    QDir().mkpath(data.filePath(u"db"_s));
    SetDBDataPath(data.path());
    QString error;
    ASSERT_TRUE(Create_Checksum_Database(error, false, true)) << error.toStdString();
    for (const bool database : { false, true }) {
        for (int round = 0; round < (database ? 2 : 1); ++round) {
            SCOPED_TRACE(
                std::string(database ? "database, round " : "no database, round ") + std::to_string(round));
            const auto tune = [&](SearchOptions &setup) {
                setup.useDatabase = setup.databaseForContent = database ? 1 : 0;
            };
            EXPECT_EQ(groupLines(searchGroups(root, scratch.path(), tune)), rowGroupLines(items));
        }
    }
    ReleaseDBChecksum();
    EXPECT_TRUE(MemberPathShared(root + u"/three.rar", u"dup"_s, u"x"_s));
    EXPECT_FALSE(MemberPathShared(root + u"/three.rar", u"one"_s, u"y"_s));
}
