/*
 * Tests the profile store and LoadProfile against real files in temporary folders, including names
 * that try to leave the folder, entries that are no regular files and a name that is not UTF-8.
 * The loading tests build the setup pages, put a settings file object on top and compare the
 * source rows and g_ProfileFile before and after. Both g_ProfileFile and the drive roots are
 * global, so the tests set them to known values first. Loads that might block run in a child and
 * answer with an exit code.
 */
#include "main/setup/profilestore.h"

#include "main/settings/settingsfile.h"
#include "main/setup/setuppages.h"
#include "main/setup/sourcelist.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/compat/msgboxhook.h"
#include "tests/support/inchild.h"
#include "tests/support/temptree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// ASSERT_TRUE needs a void function and leaves only this helper, so a test goes on after a failed
// open. The bytes are on disk at return, because the QFile closes as it goes out of scope.
void Touch(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(ProfileStore, ListsProfileFilesByNameWithComments)
{
    test::TempTree t;
    ProfileStore store(t.path() + u"/profile"_s);
    EXPECT_TRUE(store.List().isEmpty()); // a missing folder is an empty list
    // A folder with the profile extension: it must not become a row, nor may "c.txt" below, which
    // leaves two rows out of four entries.
    QDir().mkpath(store.Folder() + u"/folder.pro4"_s);
    Touch(store.Folder() + u"/b.pro4"_s);
    Touch(store.Folder() + u"/A.pro4"_s);
    Touch(store.Folder() + u"/c.txt"_s);
    ProfileWriteItemWide(u"Profile"_s, u"Comment"_s, u"note"_s, store.Folder() + u"/b.pro4"_s);
    const QList<ProfileRow> rows = store.List();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, u"A"_s);
    EXPECT_EQ(rows[0].comment, QString());
    EXPECT_EQ(rows[1].name, u"b"_s);
    EXPECT_EQ(rows[1].comment, u"note"_s);
}

// Only path text is built here, so the folder need not exist.
TEST(ProfileStore, NamesStayInTheirFolder)
{
    ProfileStore store(u"/data/profile"_s);
    EXPECT_EQ(store.PathOf(u" work "_s), u"/data/profile/work.pro4"_s);
    // "" and two blanks are empty after trimming, and "../x" and "a/b" hold a slash. ".." and "."
    // pass both of those tests, so it is the file-name check that has to refuse them.
    for (const char *bad : { "", "  ", "../x", "a/b", "..", "." })
        EXPECT_EQ(store.PathOf(QString::fromUtf8(bad)), QString()) << bad;
}

TEST(ProfileStore, NewSavesTheSettingsAndRefusesAnExistingName)
{
    test::TempTree t;
    SetupPages pages;
    pages.Init_Controls();
    SettingsFile settings(pages);
    ProfileStore store(t.path() + u"/profile"_s);
    QString path;
    EXPECT_EQ(store.New(settings, u"Work"_s, path), QString());
    EXPECT_EQ(path, store.Folder() + u"/Work.pro4"_s);
    // An empty return alone would not prove a write; the section shows that settings reached the
    // file.
    EXPECT_TRUE(IniFile::sectionNames(path).contains(u"DupVerz"_s));
    QString again;
    EXPECT_EQ(
        store.New(settings, u"Work"_s, again), u"Ein Profil mit dem Namen 'Work' ist schon vorhanden!"_s);
    // New sets the path only on success, so the variable keeps its empty value through each
    // refusal.
    EXPECT_TRUE(again.isEmpty());
    EXPECT_FALSE(store.New(settings, u"../escape"_s, again).isEmpty());
    // Joined without the check, "../escape" would have named this file, one level above the
    // store's folder.
    EXPECT_FALSE(QFileInfo::exists(t.path() + u"/escape.pro4"_s));
    // A failed write adds no profile.
    ProfileStore nowhere(t.path() + u"/file-not-folder"_s);
    // A plain file takes the folder's place, so neither creating the folder nor saving into it can
    // work.
    Touch(nowhere.Folder());
    EXPECT_FALSE(nowhere.New(settings, u"x"_s, again).isEmpty());
    EXPECT_TRUE(again.isEmpty());
}

TEST(ProfileStore, RenameNeverReplacesAndDeleteTellsTheTruth)
{
    test::TempTree t;
    ProfileStore store(t.path());
    // Different contents show afterwards whether "b" was replaced by "a".
    Touch(store.PathOf(u"a"_s), "A");
    Touch(store.PathOf(u"b"_s), "B");
    EXPECT_FALSE(store.Rename(u"a"_s, u"b"_s)); // onto an existing name
    QFile b(store.PathOf(u"b"_s));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), QByteArray("B"));
    EXPECT_TRUE(store.Rename(u"a"_s, u"c"_s));
    EXPECT_FALSE(QFileInfo::exists(store.PathOf(u"a"_s)));
    EXPECT_FALSE(store.Rename(u"missing"_s, u"d"_s));
    // The source "c" exists at this point, so only the new name can be the reason for the refusal.
    EXPECT_FALSE(store.Rename(u"c"_s, u"../up"_s));

    EXPECT_TRUE(store.Delete(u"c"_s));
    EXPECT_FALSE(QFileInfo::exists(store.PathOf(u"c"_s)));
    EXPECT_TRUE(store.Delete(u"c"_s)); // already gone
    // Unlike the missing "c" above, a rejected name does not count as deleted, and "b.pro4" in the
    // folder is left alone.
    EXPECT_FALSE(store.Delete(u"../b"_s));
}

TEST(ProfileStore, LoadKeepsDriveRowsAndIgnoresAMissingFile)
{
    test::TempTree t;
    t.createDir("mnt");
    t.createDir("f");
    t.createDir("g");
    // Makes "mnt" count as a drive, so the two sources added below are one drive row and one
    // folder row.
    SetDriveRootsForTest({ t.path() + u"/mnt"_s });
    SetupPages pages;
    pages.Init_Controls();
    SettingsFile settings(pages);
    ProfileStore store(t.path() + u"/profile"_s);
    QDir().mkpath(store.Folder());
    QString d;
    pages.sources().Folder_Add_to_List(t.path() + u"/mnt"_s, d, true, true, false, false, false);
    pages.sources().Folder_Add_to_List(t.path() + u"/f"_s, d, true, true, false, false, false);
    const QString p = store.PathOf(u"p"_s);
    // The profile brings its own source "g" and switches the keep option off. Loading it twice
    // therefore shows both ways: the first load runs under the option still set, the second under
    // the value the first one read.
    ProfileWriteItemWide(u"Ordnerlist"_s, u"V0"_s, t.path() + u"/g"_s, p);
    ProfileWriteItemWide(u"DupVerz"_s, u"ProfileKeineQuellordner"_s, u"0"_s, p);

    g_ProfileFile = u"config4.ini"_s;
    EXPECT_FALSE(LoadProfile(settings, pages, store, u"gone"_s));
    // A refused load must leave both the rows and the active settings file as they were.
    EXPECT_EQ(pages.sources().Sources().Count(), 2);
    EXPECT_EQ(g_ProfileFile, u"config4.ini"_s);

    // The pages start with ProfileKeineQuellordner set: the sources stay and none is read.
    EXPECT_TRUE(LoadProfile(settings, pages, store, u"p"_s));
    EXPECT_EQ(g_ProfileFile, p);
    EXPECT_EQ(pages.sources().Sources().Count(), 2);
    // The profile cleared the option: the next load drops the folder rows, keeps the drive.
    EXPECT_FALSE(settings.KeepSourcesOnProfileLoad());
    EXPECT_TRUE(LoadProfile(settings, pages, store, u"p"_s));
    // The count is 2 again, but by another route: "f" was dropped, "mnt" stayed and "g" was read.
    // Only the paths tell this from the first load. Rows count from 1.
    ASSERT_EQ(pages.sources().Sources().Count(), 2);
    EXPECT_EQ(pages.sources().Sources().Row(1).path, t.path() + u"/mnt"_s);
    EXPECT_EQ(pages.sources().Sources().Row(2).path, t.path() + u"/g"_s);
    // The drive roots are global and would otherwise carry over into later tests.
    SetDriveRootsForTest({});
}

// A profile whose place holds a link to /dev/zero or a FIFO is refused at once with its
// reason, and nothing of the settings changes. Each load runs in a child that is ended
// after a few seconds, so a reader that blocks or reads on fails instead of hanging.
TEST(ProfileStore, AProfileThatIsNoRegularFileIsRefused)
{
    test::TempTree t;
    t.createDir("f");
    SetupPages pages;
    pages.Init_Controls();
    SettingsFile settings(pages);
    ProfileStore store(t.path() + u"/profile"_s);
    QDir().mkpath(store.Folder());
    QString d;
    pages.sources().Folder_Add_to_List(t.path() + u"/f"_s, d, true, true, false, false, false);
    const auto sources = pages.sources().Sources().Count();
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(store.PathOf(u"zero"_s)).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(store.PathOf(u"fifo"_s)).constData(), 0600), 0);
    // The relative target is looked up in the link's own folder, so this link leads to the pipe
    // made just before. It shows that the check follows links.
    ASSERT_EQ(::symlink("fifo.pro4", QFile::encodeName(store.PathOf(u"to-fifo"_s)).constData()), 0);
    // The ordinary profile is the counter-check: a loader that refused everything would fail on
    // it.
    ProfileWriteItemWide(u"DupVerz"_s, u"ProfileKeineQuellordner"_s, u"0"_s, store.PathOf(u"sound"_s));

    struct Case
    {
        const char *name;
        const char *reason; // empty: it loads
    };
    const Case cases[] = {
        { "zero", "Not a regular file: a character device" },
        { "fifo", "Not a regular file: a named pipe" },
        { "to-fifo", "Not a regular file: a named pipe" },
        { "sound", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name), reason = QString::fromLatin1(c.reason);
        g_ProfileFile = u"config4.ini"_s;
        const test::ChildOutcome outcome = test::RunInChild(
            [&] {
                // Takes the message boxes and records them, so their number and text can be
                // compared.
                ScriptedMsgBox boxes;
                const bool loaded = LoadProfile(settings, pages, store, name);
                // The exit code tells which check failed: 1 the sound profile did not load
                // cleanly, 2 a bad one loaded or did not show exactly one box, 3 the box lacks the
                // quoted name or the reason, 4 the active file or the sources changed.
                if (reason.isEmpty())
                    return loaded && boxes.count() == 0 && g_ProfileFile == store.PathOf(name) ? 0 : 1;
                if (loaded || boxes.count() != 1)
                    return 2;
                const QString box = boxes.requests()[0].Prompt;
                if (!box.contains(u"'"_s + name + u"'"_s) || !box.contains(reason))
                    return 3;
                return g_ProfileFile == u"config4.ini"_s && pages.sources().Sources().Count() == sources ? 0
                                                                                                         : 4;
            },
            10);
        EXPECT_EQ(outcome.code, 0);
    }

    // The settings reader itself, given such a file as the settings file, reads defaults
    // and returns.
    for (const char *name : { "zero", "fifo" }) {
        SCOPED_TRACE(name);
        const QString path = store.PathOf(QString::fromLatin1(name));
        const test::ChildOutcome outcome = test::RunInChild(
            [&] {
                // Called directly, past the readError check in LoadProfile. Coming back before the
                // child is ended is all that is asked.
                settings.EinstellungenLaden(path, true, true, false);
                return 0;
            },
            20);
        EXPECT_EQ(outcome.code, 0);
    }
}

TEST(ProfileStore, ANameThatIsNotUtf8KeepsItsBytes)
{
    test::TempTree t;
    // The byte e9 followed by a dot is not valid UTF-8. The dot also ends the hex escape, as it is
    // no hex digit.
    t.createFile("profile/caf\xe9.pro4", "x");
    ProfileStore store(t.path() + u"/profile"_s);
    const QList<ProfileRow> rows = store.List();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(store.Delete(rows[0].name));
    // This is the real proof: a garbled name would point to a missing file, and Delete reports
    // success for that too.
    EXPECT_TRUE(store.List().isEmpty());
}
