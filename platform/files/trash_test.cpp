/*
 * Runs the trash and the delete for good on real files in a temporary tree and checks what is left
 * on disk. The fixture points XDG_DATA_HOME at the tree's share folder, so the home trash under
 * test is share/Trash there, and restores the variable afterwards. The tests create files, call
 * the delete functions and read the files/ and info/ entries back through helpers built on plain
 * system calls. Two tests also let the gio tool work on the same trash, and one mounts a small
 * tmpfs as a second file system.
 */
#include "platform/files/trash.h"

#include "platform/files/filename.h"
#include "tests/support/temptree.h"

#include <QProcess>
#include <QHash>
#include <QProcessEnvironment>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Points the home trash into the temp tree for the life of the fixture.
class TrashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        // qgetenv gives an empty array both for an unset and for an empty variable, so whether it
        // was set is kept separately.
        m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        // Only the variable is set here; the folder is not created, so a test may put a plain file
        // at share instead.
        qputenv("XDG_DATA_HOME", tree.absolute("share"));
    }
    // The environment belongs to the whole process: without this, later tests would look for the
    // home trash in a tree that is gone.
    void TearDown() override
    {
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_oldDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    // Gives an empty array for a file that cannot be opened as well as for an empty one, so the
    // tests compare with content that is not empty.
    static QByteArray readAll(const QByteArray &path)
    {
        QByteArray data;
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return data;
        char buffer[4096];
        // Stops at the end of the file (0) and at a read error (-1) alike; the bytes read so far
        // are returned.
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            data.append(buffer, n);
        ::close(fd);
        return data;
    }
    // lstat looks at the link itself, so a symbolic link counts as existing even when its target
    // is gone.
    static bool exists(const QByteArray &path)
    {
        struct stat st;
        return ::lstat(path.constData(), &st) == 0;
    }

    // The names in a folder as their bytes.
    static std::vector<QByteArray> names(const QByteArray &folder)
    {
        std::vector<QByteArray> out;
        DIR *dir = ::opendir(folder.constData());
        if (!dir)
            return out;
        // The order is whatever the file system gives, so callers may count or look up names but
        // not rely on their positions.
        while (const dirent *e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                out.emplace_back(e->d_name);
        }
        ::closedir(dir);
        return out;
    }

    test::TempTree tree;
    QByteArray m_oldDataHome;
    bool m_hadDataHome = false;
};

} // namespace

TEST_F(TrashTest, HomeTrashHoldsFileAndPercentEncodedInfo)
{
    // The name has a space, a percent sign and the byte 0xFF, which is not valid UTF-8. The slot
    // in files/ must keep these bytes, while the info file writes them as %20, %25 and %FF.
    const QByteArray file = tree.createFile("docs/a b%\xff.txt", "hello");
    const QString path = FileNameFromBytes(file);
    EXPECT_EQ(HomeTrashFolder(), FileNameFromBytes(tree.absolute("share/Trash")));
    ASSERT_EQ(xDeleteFileSHwide(path, true), 0);
    EXPECT_FALSE(exists(file));
    EXPECT_EQ(readAll(tree.absolute("share/Trash/files/a b%\xff.txt")), "hello");
    const QByteArray info = readAll(tree.absolute("share/Trash/info/a b%\xff.txt.trashinfo"));
    // The slash is left out of the encoding, so the Path key stays a readable absolute path, as
    // the home trash needs it.
    EXPECT_TRUE(
        info.startsWith(QByteArray("[Trash Info]\nPath=" + file.toPercentEncoding("/") + "\nDeletionDate=")))
        << info.constData();
    // Spelled out by hand, so this check does not depend on toPercentEncoding, which built the
    // expected text above.
    EXPECT_TRUE(info.contains("%20b%25%FF.txt\n"));
    // yyyy-MM-ddTHH:mm:ss, as every trash reader expects it
    const QByteArray date = info.mid(info.indexOf("DeletionDate=") + 13).trimmed();
    // 10 characters of date, the T and 8 of time make 19, which puts the T at index 10.
    ASSERT_EQ(date.size(), 19);
    EXPECT_EQ(date.at(10), 'T');
}

TEST_F(TrashTest, SecondFileOfSameNameGetsItsOwnSlot)
{
    QByteArray first = tree.createFile("one/x.txt", "1");
    ASSERT_EQ(MoveToTrash(FileNameFromBytes(first)), QString());
    QByteArray second = tree.createFile("two/x.txt", "2");
    ASSERT_EQ(MoveToTrash(FileNameFromBytes(second)), QString());
    EXPECT_EQ(readAll(tree.absolute("share/Trash/files/x.txt")), "1");
    // The number goes before the extension and starts at 2: x.txt is taken, so the second file
    // becomes x.2.txt.
    EXPECT_EQ(readAll(tree.absolute("share/Trash/files/x.2.txt")), "2");
    // The info file is named after the slot, but its Path keeps the original name, which is what a
    // restore needs.
    EXPECT_TRUE(readAll(tree.absolute("share/Trash/info/x.2.txt.trashinfo")).contains("/two/x.txt"));
}

TEST_F(TrashTest, FailureLeavesFileAndSaysWhy)
{
    // The data folder is a plain file, so no trash can be made there.
    tree.createFile("share", "not a folder");
    const QByteArray file = tree.createFile("keep.txt", "data");
    QString error;
    const qint32 code = xDeleteFileSHwide(FileNameFromBytes(file), true, &error);
    EXPECT_NE(code, 0);
    EXPECT_TRUE(exists(file));
    // errno 20 is ENOTDIR: a folder cannot be made below share, which is a plain file here.
    EXPECT_TRUE(error.startsWith(QLatin1String("#20 - "))) << error.toStdString();

    // Cleared so that the next check cannot pass or fail on the text of the first call.
    error.clear();
    // A source that does not exist gives SH_DE_INVALIDFILES, with errno 2 (ENOENT) in the text.
    EXPECT_EQ(xDeleteFileSHwide(FileNameFromBytes(tree.absolute("missing")), true, &error), 0x7C);
    EXPECT_TRUE(error.startsWith(QLatin1String("#2 - ")));
}

TEST_F(TrashTest, VolumeTrashUsesOwnFolderAndRelativePath)
{
    // An ordinary folder can act as the volume's top, because TopDirTrashFolder takes the top
    // folder from its caller.
    const QString top = FileNameFromBytes(tree.createDir("vol"));
    QString error;
    const QString folder = TopDirTrashFolder(top, error);
    // There is no .Trash in vol, so the choice falls on the folder with the user id in its own
    // name.
    EXPECT_EQ(folder, top + u"/.Trash-"_s + QString::number(::getuid()));
    const QByteArray file = tree.createFile("vol/sub/f.bin", "x");
    // The caller supplies the text for Path; it is relative to the top folder, so the entry still
    // fits when the volume is mounted elsewhere.
    ASSERT_EQ(TrashInto(FileNameFromBytes(file), folder, u"sub/f.bin"_s), QString());
    EXPECT_TRUE(readAll(FileNameToBytes(folder) + "/info/f.bin.trashinfo").contains("\nPath=sub/f.bin\n"));
    EXPECT_FALSE(exists(file));

    // A sticky shared .Trash is preferred, with a folder per user inside.
    const QString top2 = FileNameFromBytes(tree.createDir("vol2/.Trash"));
    ::chmod(FileNameToBytes(top2).constData(), 01777);
    // Mode 01777 sets the sticky bit, so the result is .Trash/$uid and not .Trash-$uid.
    EXPECT_EQ(TopDirTrashFolder(FileNameFromBytes(tree.absolute("vol2")), error),
        top2 + QLatin1Char('/') + QString::number(::getuid()));
    // A .Trash that is not sticky is not trusted.
    tree.createDir("vol3/.Trash");
    EXPECT_EQ(TopDirTrashFolder(FileNameFromBytes(tree.absolute("vol3")), error),
        FileNameFromBytes(tree.absolute("vol3/.Trash-")) + QString::number(::getuid()));
}

TEST_F(TrashTest, DeleteForGoodRemovesTreeButNotLinkTargets)
{
    const QByteArray outside = tree.createFile("outside/keep.txt", "k");
    tree.createFile("gone/a/b.txt", "b");
    const QByteArray link = tree.absolute("gone/a/link");
    // The link leads to a folder outside the deleted tree. A delete that followed it would take
    // outside/keep.txt along, which the last check would notice.
    ASSERT_EQ(::symlink(tree.absolute("outside").constData(), link.constData()), 0);
    EXPECT_EQ(xDeleteFileSHwide(FileNameFromBytes(tree.absolute("gone")), false), 0);
    EXPECT_FALSE(exists(tree.absolute("gone")));
    EXPECT_TRUE(exists(outside));
}

TEST_F(TrashTest, RecycleBinExistsAndErrorTexts)
{
    EXPECT_TRUE(xRecycleBinExists(tree.path()));
    // 0x75 is printed in decimal, as 117, in front of the text.
    EXPECT_EQ(xGetErrorTextFromSH(0x75, true),
        u"117 - The operation was cancelled by the user, or silently cancelled if the "
        "appropriate flags were supplied to SHFileOperation."_s);
    // 5 is not a listed code, so the general text is given, with or without the number.
    EXPECT_EQ(xGetErrorTextFromSH(5, false), u"Unknown error."_s);
    EXPECT_EQ(xGetErrorTextFromSH(5, true), u"5 - Unknown error."_s);
}

TEST_F(TrashTest, SharesTheTrashWithGio)
{
    // gio (libglib2.0-bin) is the desktop's own trash writer.
    const QByteArray first = tree.createFile("g/same name.txt", "gio");
    QProcess gio;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_DATA_HOME"_s, QString::fromUtf8(tree.absolute("share")));
    gio.setProcessEnvironment(env);
    gio.start(u"gio"_s, { u"trash"_s, QString::fromUtf8(first) });
    // This also fails when gio cannot be started, so the test needs gio installed and is not
    // skipped without it.
    ASSERT_TRUE(gio.waitForFinished(30'000));
    ASSERT_EQ(gio.exitCode(), 0) << gio.readAllStandardError().constData();

    const QByteArray second = tree.createFile("v/same name.txt", "ours");
    // gio went first, so the name is already taken by an entry this code did not make; it must be
    // noticed and kept.
    ASSERT_EQ(MoveToTrash(FileNameFromBytes(second)), QString());
    EXPECT_EQ(readAll(tree.absolute("share/Trash/files/same name.txt")), "gio");
    EXPECT_EQ(readAll(tree.absolute("share/Trash/files/same name.2.txt")), "ours");
    const QByteArray theirs = readAll(tree.absolute("share/Trash/info/same name.txt.trashinfo"));
    const QByteArray ours = readAll(tree.absolute("share/Trash/info/same name.2.txt.trashinfo"));
    // Same layout line by line; only the folder and the time differ.
    const QList<QByteArray> a = theirs.split('\n'), b = ours.split('\n');
    // The final newline gives split an empty last element, so equal sizes also mean that both
    // files end the same way.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], "Path=" + first.toPercentEncoding("/"));
    EXPECT_EQ(b[1], "Path=" + second.toPercentEncoding("/"));
    EXPECT_EQ(a[2].size(), b[2].size());
    EXPECT_TRUE(b[2].startsWith("DeletionDate="));
}

// A path through a link into another file system goes to that file system's own trash, at its
// top, where gio and file managers look; a link that is itself trashed goes where it is.
TEST_F(TrashTest, LinksIntoAnotherFileSystemLeadToThatFileSystemsTop)
{
    const QByteArray disk = tree.createDir("disk");
    if (::mount("velmor-test", disk.constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no second file system can be mounted here: " << std::strerror(errno);
    // Runs on every way out of the test, failed ASSERTs included, and before the fixture's tree
    // goes. MNT_DETACH takes the mount away even while something still uses it.
    const auto unmount = qScopeGuard([&] { ::umount2(disk.constData(), MNT_DETACH); });
    const QByteArray uid = QByteArray::number(::getuid());
    // Created after the mount, so these files lie on the tmpfs and not in the folder below it.
    tree.createFile("disk/folder/h.txt", "h");
    tree.createFile("disk/folder/deep/g.txt", "g");
    tree.createFile("disk/folder/deep/k.txt", "k");
    tree.createFile("disk/folder/deep/target.txt", "t");
    tree.createDir("home");
    tree.createDir("share");
    const auto link = [&](const QByteArray &to, const QByteArray &name) {
        ASSERT_EQ(::symlink(to.constData(), tree.absolute(name).constData()), 0) << name.constData();
    };
    link(tree.absolute("disk/folder"), "home/shortcut");
    // The target is relative to home, so home/chain leads over home/shortcut to disk/folder/deep:
    // two links in a row.
    link("shortcut/deep", "home/chain");
    link(tree.absolute("disk/folder/deep/target.txt"), "home/filelink");

    // Whether the disk's trash can be used, asked through the link: a file in the way of
    // .Trash-$uid counts only at the disk's top.
    struct Blocker
    {
        QByteArray path;
        bool usable;
    };
    // The blocker at the disk's top makes the trash unusable. The same name in disk/folder, where
    // the link merely leads, must not matter.
    for (const Blocker &b :
        std::vector<Blocker> { { "disk/.Trash-" + uid, false }, { "disk/folder/.Trash-" + uid, true } }) {
        SCOPED_TRACE(b.path.constData());
        tree.createFile(b.path, "in the way");
        EXPECT_EQ(xRecycleBinExists(FileNameFromBytes(tree.absolute("home/shortcut"))), b.usable);
        // Removed at once, so the next round and the moves below find no blocker.
        ASSERT_EQ(::unlink(tree.absolute(b.path).constData()), 0);
    }

    struct Case
    {
        QByteArray trashed;
        QByteArray trash; // the trash folder, below the tree
        QByteArray name;
        QByteArray path; // the info file's Path
        QByteArray stays; // what must be left alone
    };
    const QByteArray diskTrash = "disk/.Trash-" + uid;
    // The first three paths cross a link on the way, so they end in the disk's trash with a Path
    // relative to its top. The last two name a link itself, which lives on the home volume and
    // goes to the home trash. home/shortcut has to come last, because the first three cases pass
    // through it.
    const std::vector<Case> cases = {
        { "home/shortcut/h.txt", diskTrash, "h.txt", "folder/h.txt", "disk/folder" },
        { "home/shortcut/deep/g.txt", diskTrash, "g.txt", "folder/deep/g.txt", "disk/folder/deep" },
        { "home/chain/k.txt", diskTrash, "k.txt", "folder/deep/k.txt", "disk/folder/deep" },
        { "home/filelink", "share/Trash", "filelink", tree.absolute("home/filelink").toPercentEncoding("/"),
            "disk/folder/deep/target.txt" },
        { "home/shortcut", "share/Trash", "shortcut", tree.absolute("home/shortcut").toPercentEncoding("/"),
            "disk/folder/deep/target.txt" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.trashed.constData());
        struct stat before = {};
        ASSERT_EQ(::lstat(tree.absolute(c.trashed).constData(), &before), 0);
        EXPECT_EQ(MoveToTrash(FileNameFromBytes(tree.absolute(c.trashed))), QString());
        struct stat after = {};
        ASSERT_EQ(::lstat(tree.absolute(c.trash + "/files/" + c.name).constData(), &after), 0);
        // The same inode shows that the entry was moved, not copied; lstat makes this hold for the
        // links too.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_TRUE(readAll(tree.absolute(c.trash + "/info/" + c.name + ".trashinfo"))
                        .contains(QByteArray("\nPath=" + c.path + "\n")));
        EXPECT_FALSE(exists(tree.absolute(c.trashed)));
        EXPECT_TRUE(exists(tree.absolute(c.stays)));
    }
    // No trash folder may appear at the place the link points to, only at the disk's top.
    EXPECT_FALSE(exists(tree.absolute("disk/folder/.Trash-" + uid)));
}

// A name of up to 255 bytes would need an info file 10 bytes longer than a name may be: the
// trash holds such files under a shorter name, cut between two characters and keeping the
// extension, while the info file keeps the whole path. gio, the desktop's own trash reader,
// lists them and puts them back.
TEST_F(TrashTest, LongNamesGetShortSlotsThatGioListsAndRestores)
{
    struct Kind
    {
        const char *what;
        QByteArray filler; // repeated up to the length
        bool utf8;
    };
    // The fillers are 1, 9 and 5 bytes long, so cuts fall at different places within them.
    const std::vector<Kind> kinds = {
        { "ascii", "a", true },
        { "utf-8", "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80", true }, // two-, three- and four-byte characters
        { "not utf-8", "\xc3\xa4\xff\xe4o", false },
    };
    const QByteArray folder = tree.createDir("long");
    struct Trashed
    {
        QByteArray path, content;
        bool utf8;
    };
    std::vector<Trashed> trashed;
    for (const Kind &k : kinds) {
        // ".trashinfo" has 10 bytes, so 245 is the longest name whose info file still fits into
        // 255, and 246 the first that must be cut. 245 comes first, before a shortened name of the
        // same kind could take its slot.
        for (const int length : { 245, 246, 250, 255 }) {
            // Whole fillers, then ASCII up to the length: the cut must find the characters' ends.
            QByteArray stem;
            // The 4 bytes are for ".txt". For length 250 and the 9-byte filler, 27 fillers give
            // 243 bytes, 3 x bring the stem to 246 and the extension to 250.
            while (stem.size() + k.filler.size() <= length - 4)
                stem += k.filler;
            stem += QByteArray(length - 4 - stem.size(), 'x');
            const QByteArray name = stem + ".txt";
            ASSERT_EQ(name.size(), length);
            // Different for every file, so the content later proves which original a slot holds.
            const QByteArray content = QByteArray(k.what) + ' ' + QByteArray::number(length);
            const QByteArray path = tree.createFile("long/" + name, content);
            SCOPED_TRACE(std::string(k.what) + " " + std::to_string(length));
            EXPECT_EQ(MoveToTrash(FileNameFromBytes(path)), QString());
            EXPECT_FALSE(exists(path));
            trashed.push_back({ path, content, k.utf8 });
        }
    }

    const QByteArray files = tree.absolute("share/Trash/files");
    const std::vector<QByteArray> entries = names(files);
    // The long ASCII names share the same beginning and may shorten to the same text; equal counts
    // show that each still got its own slot.
    ASSERT_EQ(entries.size(), trashed.size());
    for (const QByteArray &slot : entries) {
        SCOPED_TRACE(slot.toHex().constData());
        EXPECT_LE(slot.size(), 245);
        EXPECT_TRUE(slot.endsWith(".txt"));
        const QByteArray info = readAll(tree.absolute("share/Trash/info/" + slot + ".trashinfo"));
        const qsizetype at = info.indexOf("\nPath=");
        ASSERT_GE(at, 0);
        // "\nPath=" has 6 bytes, so the value starts at at + 6 and runs to the next newline.
        const QByteArray original
            = QByteArray::fromPercentEncoding(info.mid(at + 6, info.indexOf('\n', at + 6) - at - 6));
        // A shortened slot does not tell which file it holds, so the original is found by the path
        // in the info file.
        const auto it = std::find_if(
            trashed.begin(), trashed.end(), [&](const Trashed &t) { return t.path == original; });
        ASSERT_NE(it, trashed.end()) << original.constData();
        EXPECT_EQ(readAll(files + '/' + slot), it->content);
        const QByteArray name = original.mid(original.lastIndexOf('/') + 1);
        if (name.size() <= 245) {
            EXPECT_EQ(slot, name);
        }
        if (it->utf8) {
            // fromUtf8 replaces a broken sequence with U+FFFD, so the bytes would not come back
            // the same after a cut inside a character.
            EXPECT_EQ(QString::fromUtf8(slot).toUtf8(), slot) << "cut inside a character";
        }
    }

    // gio needs its trash daemon, which needs a session bus of its own. It lists a path with
    // every byte above 127 as "\\xNN", and puts a file back under that escaped name too (its own
    // as well as ours): it restores the ASCII names only.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_DATA_HOME"_s, QString::fromUtf8(tree.absolute("share")));
    env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    // Each call gets a bus of its own that ends with the command. The checks are EXPECT because
    // ASSERT returns without a value, which a lambda with a result does not allow.
    const auto gio = [&](const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(u"dbus-run-session"_s, QStringList { u"--"_s, u"gio"_s } + args);
        EXPECT_TRUE(p.waitForFinished(60'000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        return p.readAllStandardOutput();
    };
    QHash<QByteArray, QString> uriOf; // by the listed path's bytes
    // A listed entry is its URI, a tab and the original path; the empty piece after the last
    // newline has no tab and is skipped.
    for (const QByteArray &line : gio({ u"trash"_s, u"--list"_s }).split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        QByteArray path;
        for (qsizetype i = tab + 1; i < line.size(); ++i) {
            // Turns an escape such as \xc3 back into the single byte 0xC3; i += 3 and the loop's
            // ++i pass its four characters.
            if (line.at(i) == '\\' && i + 3 < line.size() && line.at(i + 1) == 'x') {
                path += char(line.mid(i + 2, 2).toInt(nullptr, 16));
                i += 3;
            } else {
                path += line.at(i);
            }
        }
        uriOf.insert(path, QString::fromUtf8(line.left(tab)));
    }
    // Two entries with the same path would fall together in the hash, so the size check finds them
    // as well as missing ones.
    EXPECT_EQ(uriOf.size(), qsizetype(trashed.size()));
    qsizetype left = 0;
    for (const Trashed &t : trashed) {
        SCOPED_TRACE(t.path.toHex().constData());
        ASSERT_TRUE(uriOf.contains(t.path)) << "gio does not list it by its path";
        // Without the cast, a byte such as 0xC3 is negative where char is signed and would pass as
        // ASCII.
        if (std::any_of(t.path.begin(), t.path.end(), [](char c) { return uchar(c) > 127; })) {
            ++left;
            continue;
        }
        gio({ u"trash"_s, u"--restore"_s, uriOf.value(t.path) });
        EXPECT_EQ(readAll(t.path), t.content) << "not restored to its place";
    }
    // Only the two kinds with bytes above 127 remain, 8 of the 12 files; each restored file must
    // have left files/.
    EXPECT_EQ(names(files).size(), size_t(left));
}
