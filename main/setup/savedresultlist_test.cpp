/*
 * Tests the saved-result list on real files, with a fixture that writes body, header and log into
 * a temporary folder. Each test then removes or swaps single files to reach the partial states: a
 * body alone, a header alone, a result without a log, a body that cannot be deleted. The checks
 * look at the returned text and also at which files are left, since renaming and deleting promise
 * to keep a result whole.
 */
#include "main/setup/savedresultlist.h"

#include "platform/formats/inifile.h"
#include "tests/support/inchild.h"
#include "tests/support/temptree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// The constructor's body runs after the members are set up, so it can already ask the list for its
// folder.
struct Results
{
    Results() { QDir().mkpath(list.Folder()); }
    // A saved result as the result window writes it.
    void Save(const char *name, const char *v = "405", const QByteArray &body = "x", bool log = true)
    {
        const QString base = list.Folder() + u'/' + QString::fromUtf8(name);
        QFile b(base + u".vsr4a"_s);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write(body);
        // A null v leaves just that key out; the header itself still comes into being through the
        // DupCount line.
        if (v)
            ProfileWriteItemWide(u"General"_s, u"v"_s, QString::fromUtf8(v), base + u".ini4a"_s);
        ProfileWriteItemWide(u"General"_s, u"DupCount"_s, u"1234567"_s, base + u".ini4a"_s);
        if (log) {
            // Opening for writing is enough to create the log, which stays empty.
            QFile l(base + u".txt"_s);
            ASSERT_TRUE(l.open(QIODevice::WriteOnly));
        }
    }
    bool Has(const char *file) const
    {
        return QFileInfo::exists(list.Folder() + u'/' + QString::fromUtf8(file));
    }

    // Has to stand before the list, whose folder is built from the tree's path: members are set up
    // in the order they are declared.
    test::TempTree tree;
    SavedResultList list { tree.path() + u"/data"_s };
};

} // namespace

TEST(SavedResultList, ListsBodiesWithHeadersByName)
{
    Results r;
    r.Save("b");
    // One and a half times 1048576 bytes, for the "1.50 MB" expected below.
    r.Save("A", "405", QByteArray(1572864, 'x'));
    r.Save("c");
    QFile::remove(r.list.Folder() + u"/c.ini4a"_s); // body alone
    ProfileWriteItemWide(u"General"_s, u"v"_s, u"405"_s, r.list.Folder() + u"/d.ini4a"_s); // header alone
    // A folder with the body's extension must not be listed. Of the five names only "A" and "b"
    // have both a body file and a header.
    QDir().mkpath(r.list.Folder() + u"/e.vsr4a"_s);
    ProfileWriteItemWide(u"General"_s, u"SearchCriteriaDesc"_s, u"photos"_s, r.list.Folder() + u"/b.ini4a"_s);
    const QList<SavedResultRow> rows = r.list.List();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, u"A"_s);
    EXPECT_EQ(rows[0].size, 1572864);
    EXPECT_GT(rows[0].created.seconds, 0);
    EXPECT_EQ(rows[1].name, u"b"_s);
    EXPECT_EQ(rows[1].comment, u"photos"_s);
    EXPECT_TRUE(SavedResultList(r.tree.path() + u"/none"_s).List().isEmpty());

    // Holds the default locale of this moment. The default applies to the whole process, so it is
    // put back after the two texts that depend on US separators.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(DupCountText(rows[0].dupCount), u"1,234,567"_s);
    EXPECT_EQ(ResultSizeText(rows[0].size), u"1.50 MB"_s);
    QLocale::setDefault(before);
}

TEST(SavedResultList, LoadCheckNamesTheReason)
{
    Results r;
    // Starts as true, so the later false can only come from LoadCheck.
    bool unicode = true;
    EXPECT_EQ(r.list.LoadCheck(u"gone"_s, unicode), u"File '%1/gone.vsr4a' not exist"_s.arg(r.list.Folder()));
    r.Save("old", "404");
    EXPECT_EQ(r.list.LoadCheck(u"old"_s, unicode), u"File is not compatible"_s);
    r.Save("none", nullptr);
    EXPECT_EQ(r.list.LoadCheck(u"none"_s, unicode), u"File is not compatible"_s);
    r.Save("ok");
    EXPECT_EQ(r.list.LoadCheck(u"ok"_s, unicode), QString());
    // The header has no Unicode key yet, and a missing key reads as not Unicode.
    EXPECT_FALSE(unicode);
    ProfileWriteItemWide(u"General"_s, u"Unicode"_s, u"1"_s, r.list.Folder() + u"/ok.ini4a"_s);
    EXPECT_EQ(r.list.LoadCheck(u"ok"_s, unicode), QString());
    EXPECT_TRUE(unicode);
    // The body stays, so the message must now name the header instead.
    QFile::remove(r.list.Folder() + u"/ok.ini4a"_s);
    EXPECT_EQ(r.list.LoadCheck(u"ok"_s, unicode), u"File '%1/ok.ini4a' not exist"_s.arg(r.list.Folder()));
}

// A header whose place holds a link to /dev/zero or a FIFO neither blocks the list nor the
// open command, which names the reason (in a child ended after a few seconds).
TEST(SavedResultList, AHeaderThatIsNoRegularFileIsNamedNotRead)
{
    Results r;
    r.Save("zero");
    r.Save("fifo");
    const QString zero = r.list.Folder() + u"/zero.ini4a"_s, fifo = r.list.Folder() + u"/fifo.ini4a"_s;
    // Save wrote ordinary headers; they make room for the link and the pipe under the same names.
    QFile::remove(zero);
    QFile::remove(fifo);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const test::ChildOutcome outcome = test::RunInChild(
        [&] {
            // Both results stay listed, since the list asks only whether a header is there. The
            // codes 1 to 4 tell which check failed.
            if (r.list.List().size() != 2)
                return 1;
            bool unicode = true;
            if (r.list.LoadCheck(u"zero"_s, unicode)
                != u"File '%1': Not a regular file: a character device"_s.arg(zero))
                return 2;
            if (r.list.LoadCheck(u"fifo"_s, unicode)
                != u"File '%1': Not a regular file: a named pipe"_s.arg(fifo))
                return 3;
            // LoadCheck must have cleared the flag although it refused both headers.
            return unicode ? 4 : 0;
        },
        10);
    EXPECT_EQ(outcome.code, 0);
}

TEST(SavedResultList, RenameMovesAllThreeOrNone)
{
    Results r;
    r.Save("a");
    r.Save("b");
    // Onto an existing name: nothing moves, nothing is replaced.
    EXPECT_FALSE(r.list.Rename(u"a"_s, u"b"_s).isEmpty());
    // With body and header gone, the leftover log is the only thing that can block the name "b".
    QFile::remove(r.list.Folder() + u"/b.vsr4a"_s);
    QFile::remove(r.list.Folder() + u"/b.ini4a"_s);
    EXPECT_FALSE(r.list.Rename(u"a"_s, u"b"_s).isEmpty()); // b.txt still there
    EXPECT_TRUE(r.Has("a.vsr4a") && r.Has("a.ini4a") && r.Has("a.txt"));

    EXPECT_EQ(r.list.Rename(u"a"_s, u"c"_s), QString());
    EXPECT_TRUE(r.Has("c.vsr4a") && r.Has("c.ini4a") && r.Has("c.txt"));
    EXPECT_FALSE(r.Has("a.vsr4a") || r.Has("a.ini4a") || r.Has("a.txt"));

    // A header that cannot move takes the moved body back.
    QFile::remove(r.list.Folder() + u"/c.ini4a"_s);
    // The body moves to "d" first, then the missing header stops the rename and the body has to
    // return to "c".
    EXPECT_FALSE(r.list.Rename(u"c"_s, u"d"_s).isEmpty());
    EXPECT_TRUE(r.Has("c.vsr4a"));
    EXPECT_FALSE(r.Has("d.vsr4a"));

    // A result saved without a log renames without one; names stay in the folder.
    r.Save("e", "405", "x", false);
    EXPECT_EQ(r.list.Rename(u"e"_s, u"f"_s), QString());
    EXPECT_TRUE(r.Has("f.vsr4a") && r.Has("f.ini4a"));
    // The source "f" is complete, so the refusal is due to the new name alone.
    EXPECT_FALSE(r.list.Rename(u"f"_s, u"../g"_s).isEmpty());
    EXPECT_TRUE(r.Has("f.vsr4a"));
}

TEST(SavedResultList, DeleteTakesTheLogAndSaysWhyNot)
{
    Results r;
    r.Save("a");
    QString failed;
    EXPECT_EQ(r.list.Delete(u"a"_s, failed), QString());
    EXPECT_FALSE(r.Has("a.vsr4a") || r.Has("a.ini4a") || r.Has("a.txt"));
    // A body that cannot go keeps its header, so the result stays whole.
    r.Save("b");
    QFile::remove(r.list.Folder() + u"/b.vsr4a"_s);
    // A folder with something in it takes the body's place, which deleting a file cannot remove.
    QDir().mkpath(r.list.Folder() + u"/b.vsr4a/inner"_s);
    EXPECT_FALSE(r.list.Delete(u"b"_s, failed).isEmpty());
    EXPECT_EQ(failed, r.list.Folder() + u"/b.vsr4a"_s);
    // Delete stops at the first file that stays, so the header was not tried.
    EXPECT_TRUE(r.Has("b.ini4a"));
}
