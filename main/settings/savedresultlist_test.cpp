/*
 * Checks the list of saved results, in which one result is a body (.vsr4a), a header (.ini4a) and
 * an optional log (.txt) sharing a base name. The tests write such sets into a temporary folder,
 * remove or replace single parts, and check that listing, load check, rename and delete treat the
 * set as a unit. Refusals are read from the returned text, where an empty string means success.
 * Headers that could block a reader are tried in a child process.
 */
#include "main/settings/savedresultlist.h"

#include "platform/inifile.h"
#include "tests/support/inchild.h"
#include "tests/support/temptree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace velmor;

namespace {

QString U(const char *text)
{
    return QString::fromUtf8(text);
}

struct Results
{
    // Runs after both members are initialised, so the list already knows its folder.
    Results() { QDir().mkpath(list.Folder()); }
    // A saved result as the result window writes it.
    void Save(const char *name, const char *v = "405", const QByteArray &body = "x", bool log = true)
    {
        const QString base = list.Folder() + u'/' + U(name);
        QFile b(base + U(".vsr4a"));
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write(body);
        // A null version leaves the key out of the header, which LoadCheck must refuse like a
        // wrong one.
        if (v)
            ProfileWriteItemWide(U("General"), U("v"), U(v), base + U(".ini4a"));
        ProfileWriteItemWide(U("General"), U("DupCount"), U("1234567"), base + U(".ini4a"));
        if (log) {
            QFile l(base + U(".txt"));
            ASSERT_TRUE(l.open(QIODevice::WriteOnly));
        }
    }
    bool Has(const char *file) const { return QFileInfo::exists(list.Folder() + u'/' + U(file)); }

    // Declared before the list, because members are initialised in this order and the list takes
    // its path from the tree.
    test::TempTree tree;
    SavedResultList list { tree.path() + U("/data") };
};

} // namespace

TEST(SavedResultList, ListsBodiesWithHeadersByName)
{
    Results r;
    r.Save("b");
    // 1572864 bytes are 1.5 times 1024 times 1024, which gives the 1.50 MB expected below.
    r.Save("A", "405", QByteArray(1572864, 'x'));
    r.Save("c");
    QFile::remove(r.list.Folder() + U("/c.ini4a")); // body alone
    ProfileWriteItemWide(U("General"), U("v"), U("405"), r.list.Folder() + U("/d.ini4a")); // header alone
    // A folder with the body's suffix must not be taken for a result.
    QDir().mkpath(r.list.Folder() + U("/e.vsr4a"));
    ProfileWriteItemWide(U("General"), U("SearchCriteriaDesc"), U("photos"), r.list.Folder() + U("/b.ini4a"));
    const QList<SavedResultRow> rows = r.list.List();
    // Only A and b have both a body file and a header; c, d and e each lack one of them.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, U("A"));
    EXPECT_EQ(rows[0].size, 1572864);
    EXPECT_GT(rows[0].created.seconds, 0);
    EXPECT_EQ(rows[1].name, U("b"));
    EXPECT_EQ(rows[1].comment, U("photos"));
    EXPECT_TRUE(SavedResultList(r.tree.path() + U("/none")).List().isEmpty());

    // The separators in the texts depend on the default locale, so it is fixed for the two checks
    // and put back for later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(DupCountText(rows[0].dupCount), U("1,234,567"));
    EXPECT_EQ(ResultSizeText(rows[0].size), U("1.50 MB"));
    QLocale::setDefault(before);
}

TEST(SavedResultList, LoadCheckNamesTheReason)
{
    Results r;
    // Starts as true, so the false seen after the first successful check must have been written by
    // LoadCheck.
    bool unicode = true;
    EXPECT_EQ(r.list.LoadCheck(U("gone"), unicode), U("File '%1/gone.vsr4a' not exist").arg(r.list.Folder()));
    r.Save("old", "404");
    EXPECT_EQ(r.list.LoadCheck(U("old"), unicode), U("File is not compatible"));
    r.Save("none", nullptr);
    EXPECT_EQ(r.list.LoadCheck(U("none"), unicode), U("File is not compatible"));
    r.Save("ok");
    EXPECT_EQ(r.list.LoadCheck(U("ok"), unicode), QString());
    EXPECT_FALSE(unicode);
    // The same result checked again with the flag in its header, so only the header can have
    // turned the value back to true.
    ProfileWriteItemWide(U("General"), U("Unicode"), U("1"), r.list.Folder() + U("/ok.ini4a"));
    EXPECT_EQ(r.list.LoadCheck(U("ok"), unicode), QString());
    EXPECT_TRUE(unicode);
    QFile::remove(r.list.Folder() + U("/ok.ini4a"));
    EXPECT_EQ(r.list.LoadCheck(U("ok"), unicode), U("File '%1/ok.ini4a' not exist").arg(r.list.Folder()));
}

// A header whose place holds a link to /dev/zero or a FIFO neither blocks the list nor the
// open command, which names the reason (in a child ended after a few seconds).
TEST(SavedResultList, AHeaderThatIsNoRegularFileIsNamedNotRead)
{
    Results r;
    r.Save("zero");
    r.Save("fifo");
    const QString zero = r.list.Folder() + U("/zero.ini4a"), fifo = r.list.Folder() + U("/fifo.ini4a");
    QFile::remove(zero);
    QFile::remove(fifo);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const test::ChildOutcome outcome = test::RunInChild(
        [&] {
            // Both results stay in the list although their headers cannot be read, so the user can
            // still see them.
            if (r.list.List().size() != 2)
                return 1;
            bool unicode = true;
            if (r.list.LoadCheck(U("zero"), unicode)
                != U("File '%1': Not a regular file: a character device").arg(zero))
                return 2;
            if (r.list.LoadCheck(U("fifo"), unicode)
                != U("File '%1': Not a regular file: a named pipe").arg(fifo))
                return 3;
            // The flag must end as false even though both checks were refused; code 4 reports that
            // it did not.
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
    EXPECT_FALSE(r.list.Rename(U("a"), U("b")).isEmpty());
    // With body and header of b gone, its log alone has to stop the rename, or a would take over a
    // log that belongs to another result.
    QFile::remove(r.list.Folder() + U("/b.vsr4a"));
    QFile::remove(r.list.Folder() + U("/b.ini4a"));
    EXPECT_FALSE(r.list.Rename(U("a"), U("b")).isEmpty()); // b.txt still there
    // Looks for parts already moved by a rename that was then refused.
    EXPECT_TRUE(r.Has("a.vsr4a") && r.Has("a.ini4a") && r.Has("a.txt"));

    EXPECT_EQ(r.list.Rename(U("a"), U("c")), QString());
    EXPECT_TRUE(r.Has("c.vsr4a") && r.Has("c.ini4a") && r.Has("c.txt"));
    EXPECT_FALSE(r.Has("a.vsr4a") || r.Has("a.ini4a") || r.Has("a.txt"));

    // A header that cannot move takes the moved body back.
    QFile::remove(r.list.Folder() + U("/c.ini4a"));
    EXPECT_FALSE(r.list.Rename(U("c"), U("d")).isEmpty());
    EXPECT_TRUE(r.Has("c.vsr4a"));
    EXPECT_FALSE(r.Has("d.vsr4a"));

    // A result saved without a log renames without one; names stay in the folder.
    r.Save("e", "405", "x", false);
    EXPECT_EQ(r.list.Rename(U("e"), U("f")), QString());
    EXPECT_TRUE(r.Has("f.vsr4a") && r.Has("f.ini4a"));
    // The name would lead out of the folder, so it is refused and the body stays where it was.
    EXPECT_FALSE(r.list.Rename(U("f"), U("../g")).isEmpty());
    EXPECT_TRUE(r.Has("f.vsr4a"));
}

TEST(SavedResultList, DeleteTakesTheLogAndSaysWhyNot)
{
    Results r;
    r.Save("a");
    QString failed;
    EXPECT_EQ(r.list.Delete(U("a"), failed), QString());
    EXPECT_FALSE(r.Has("a.vsr4a") || r.Has("a.ini4a") || r.Has("a.txt"));
    // A body that cannot go keeps its header, so the result stays whole.
    r.Save("b");
    QFile::remove(r.list.Folder() + U("/b.vsr4a"));
    // A folder that is not empty cannot be removed as a file, which makes the delete of the body
    // fail whatever the user's rights.
    QDir().mkpath(r.list.Folder() + U("/b.vsr4a/inner"));
    EXPECT_FALSE(r.list.Delete(U("b"), failed).isEmpty());
    // The path of the part that could not go comes back, so a message can name it.
    EXPECT_EQ(failed, r.list.Folder() + U("/b.vsr4a"));
    EXPECT_TRUE(r.Has("b.ini4a"));
}
