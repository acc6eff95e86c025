/*
 * Checks the profile store on real folders: listing, name checks, creating, renaming, deleting and
 * loading profiles. Loading brings together the store, the settings reader, the setup pages and
 * the global g_ProfileFile, so those tests watch the source list and that global to see whether a
 * refused load left them alone. Files that could block a reader are opened only in child processes
 * with a time limit. Tests that change the drive roots or the global set them explicitly, as both
 * outlive a single test.
 */
#include "main/settings/profilestore.h"

#include "main/settings/settingsfile.h"
#include "main/setup/setuppages.h"
#include "main/setup/sourcelist.h"
#include "platform/globals.h"
#include "platform/inifile.h"
#include "platform/compat/msgboxhook.h"
#include "tests/support/inchild.h"
#include "tests/support/temptree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace velmor;

namespace {

QString U(const char *text)
{
    return QString::fromUtf8(text);
}

// The ASSERT returns from this helper only; the calling test goes on and fails at its end.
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
    ProfileStore store(t.path() + U("/profile"));
    EXPECT_TRUE(store.List().isEmpty()); // a missing folder is an empty list
    // A folder with the profile suffix must not be listed as a profile.
    QDir().mkpath(store.Folder() + U("/folder.pro4"));
    // Created before A, so the expected order cannot come from the order of creation.
    Touch(store.Folder() + U("/b.pro4"));
    Touch(store.Folder() + U("/A.pro4"));
    Touch(store.Folder() + U("/c.txt"));
    ProfileWriteItemWide(U("Profile"), U("Comment"), U("note"), store.Folder() + U("/b.pro4"));
    const QList<ProfileRow> rows = store.List();
    // Of the four entries only the two regular .pro4 files count; the folder and the .txt file
    // drop out.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, U("A"));
    EXPECT_EQ(rows[0].comment, QString());
    EXPECT_EQ(rows[1].name, U("b"));
    EXPECT_EQ(rows[1].comment, U("note"));
}

TEST(ProfileStore, NamesStayInTheirFolder)
{
    ProfileStore store(U("/data/profile"));
    // Blanks around the name are trimmed before the suffix is added.
    EXPECT_EQ(store.PathOf(U(" work ")), U("/data/profile/work.pro4"));
    // An empty path is the refusal. Blanks alone trim to an empty name, and the others would leave
    // the folder or name the folder itself.
    for (const char *bad : { "", "  ", "../x", "a/b", "..", "." })
        EXPECT_EQ(store.PathOf(U(bad)), QString()) << bad;
}

TEST(ProfileStore, NewSavesTheSettingsAndRefusesAnExistingName)
{
    test::TempTree t;
    SetupPages pages;
    pages.Init_Controls();
    SettingsFile settings(pages);
    ProfileStore store(t.path() + U("/profile"));
    QString path;
    EXPECT_EQ(store.New(settings, U("Work"), path), QString());
    EXPECT_EQ(path, store.Folder() + U("/Work.pro4"));
    // The section shows that the settings were really written and the file is not just an empty
    // placeholder.
    EXPECT_TRUE(IniFile::sectionNames(path).contains(U("DupVerz")));
    QString again;
    EXPECT_EQ(
        store.New(settings, U("Work"), again), U("Ein Profil mit dem Namen 'Work' ist schon vorhanden!"));
    // The path stays empty on a refusal, so a caller cannot take the existing profile for a new
    // one.
    EXPECT_TRUE(again.isEmpty());
    EXPECT_FALSE(store.New(settings, U("../escape"), again).isEmpty());
    // Had the name been joined unchecked, the file would have landed here, one level above the
    // profile folder.
    EXPECT_FALSE(QFileInfo::exists(t.path() + U("/escape.pro4")));
    // A failed write adds no profile.
    ProfileStore nowhere(t.path() + U("/file-not-folder"));
    // A plain file now stands where the folder should be, so nothing can be created below it.
    Touch(nowhere.Folder());
    EXPECT_FALSE(nowhere.New(settings, U("x"), again).isEmpty());
    EXPECT_TRUE(again.isEmpty());
}

TEST(ProfileStore, RenameNeverReplacesAndDeleteTellsTheTruth)
{
    test::TempTree t;
    ProfileStore store(t.path());
    // The two files differ in content, so a rename that replaced b would show as an A in it.
    Touch(store.PathOf(U("a")), "A");
    Touch(store.PathOf(U("b")), "B");
    EXPECT_FALSE(store.Rename(U("a"), U("b"))); // onto an existing name
    QFile b(store.PathOf(U("b")));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), QByteArray("B"));
    EXPECT_TRUE(store.Rename(U("a"), U("c")));
    EXPECT_FALSE(QFileInfo::exists(store.PathOf(U("a"))));
    EXPECT_FALSE(store.Rename(U("missing"), U("d")));
    EXPECT_FALSE(store.Rename(U("c"), U("../up")));

    EXPECT_TRUE(store.Delete(U("c")));
    EXPECT_FALSE(QFileInfo::exists(store.PathOf(U("c"))));
    EXPECT_TRUE(store.Delete(U("c"))); // already gone
    EXPECT_FALSE(store.Delete(U("../b")));
}

TEST(ProfileStore, LoadKeepsDriveRowsAndIgnoresAMissingFile)
{
    test::TempTree t;
    t.createDir("mnt");
    t.createDir("f");
    t.createDir("g");
    // Makes the mnt folder count as a drive, so its row can be told from the ordinary folder row f
    // without a real mount. The setting is global and is cleared at the end of the test.
    SetDriveRootsForTest({ t.path() + U("/mnt") });
    SetupPages pages;
    pages.Init_Controls();
    SettingsFile settings(pages);
    ProfileStore store(t.path() + U("/profile"));
    QDir().mkpath(store.Folder());
    QString d;
    pages.Folder_Add_to_List(t.path() + U("/mnt"), d, true, true, false, false, false);
    pages.Folder_Add_to_List(t.path() + U("/f"), d, true, true, false, false, false);
    const QString p = store.PathOf(U("p"));
    ProfileWriteItemWide(U("Ordnerlist"), U("V0"), t.path() + U("/g"), p);
    // With 0 the profile itself switches off the option that keeps the sources, which takes effect
    // only for the load after this one.
    ProfileWriteItemWide(U("DupVerz"), U("ProfileKeineQuellordner"), U("0"), p);

    // A known value, so a load that fails can be seen to leave the global as it was.
    g_ProfileFile = U("config4.ini");
    EXPECT_FALSE(LoadProfile(settings, pages, store, U("gone")));
    EXPECT_EQ(pages.Sources().Count(), 2);
    EXPECT_EQ(g_ProfileFile, U("config4.ini"));

    // The pages start with ProfileKeineQuellordner set: the sources stay and none is read.
    EXPECT_TRUE(LoadProfile(settings, pages, store, U("p")));
    EXPECT_EQ(g_ProfileFile, p);
    // Still the two rows added above, mnt and f; the profile's g has not been read.
    EXPECT_EQ(pages.Sources().Count(), 2);
    // The profile cleared the option: the next load drops the folder rows, keeps the drive.
    EXPECT_FALSE(settings.KeepSourcesOnProfileLoad());
    // The count is 2 again, because f goes and g comes while mnt stays. Only the paths below tell
    // this load from the first, and rows are numbered from 1.
    EXPECT_TRUE(LoadProfile(settings, pages, store, U("p")));
    ASSERT_EQ(pages.Sources().Count(), 2);
    EXPECT_EQ(pages.Sources().Row(1).path, t.path() + U("/mnt"));
    EXPECT_EQ(pages.Sources().Row(2).path, t.path() + U("/g"));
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
    ProfileStore store(t.path() + U("/profile"));
    QDir().mkpath(store.Folder());
    QString d;
    pages.Folder_Add_to_List(t.path() + U("/f"), d, true, true, false, false, false);
    const auto sources = pages.Sources().Count();
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(store.PathOf(U("zero"))).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(store.PathOf(U("fifo"))).constData(), 0600), 0);
    // A relative link target is resolved from the link's own folder, so this reaches the FIFO
    // through one more step.
    ASSERT_EQ(::symlink("fifo.pro4", QFile::encodeName(store.PathOf(U("to-fifo"))).constData()), 0);
    // The control case: a regular file has to load under the same conditions, or the refusals
    // would prove nothing.
    ProfileWriteItemWide(U("DupVerz"), U("ProfileKeineQuellordner"), U("0"), store.PathOf(U("sound")));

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
        // Set before the child starts, so the child can compare the global with a known value
        // after the load.
        g_ProfileFile = U("config4.ini");
        const test::ChildOutcome outcome = test::RunInChild(
            [&] {
                // Collects the message boxes, so the child can count them and read their text
                // without anyone to answer.
                ScriptedMsgBox boxes;
                const bool loaded = LoadProfile(settings, pages, store, name);
                // The exit code names the failed step: 1 for the regular profile not loading
                // quietly, 2 for a bad file that loaded or did not give exactly one message, 3 for
                // a message without the name or reason, 4 for changed settings.
                if (reason.isEmpty())
                    return loaded && boxes.count() == 0 && g_ProfileFile == store.PathOf(name) ? 0 : 1;
                if (loaded || boxes.count() != 1)
                    return 2;
                const QString box = boxes.requests()[0].Prompt;
                if (!box.contains(U("'") + name + U("'")) || !box.contains(reason))
                    return 3;
                return g_ProfileFile == U("config4.ini") && pages.Sources().Count() == sources ? 0 : 4;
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
                // Only the return matters here. A reader that blocks on the FIFO or reads
                // /dev/zero without end runs into the time limit, and the exit code is then not 0.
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
    // The byte E9 followed by a dot is not valid UTF-8, so a plain conversion to QString and back
    // would lose the file's real name.
    t.createFile("profile/caf\xe9.pro4", "x");
    ProfileStore store(t.path() + U("/profile"));
    const QList<ProfileRow> rows = store.List();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(store.Delete(rows[0].name));
    // Needed beside the result above, since Delete also returns true for a file that does not
    // exist.
    EXPECT_TRUE(store.List().isEmpty());
}
