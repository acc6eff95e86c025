/*
 * Checks the verdicts of the start command against real folders, links and mounts in a temporary
 * tree. The table and the method test build an input with Input, change the one setting a case is
 * about and compare the text id, parameters or page that CheckSearchStart returns. The bind mount
 * test asks SourcesOverlap directly. Both mount tests skip where the system refuses them, and the
 * overlay test mounts in a child process, which hands its result back as an exit code.
 */
#include "main/setup/startchecks.h"

#include "tests/support/inchild.h"
#include "tests/support/temptree.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

StartCheckInput Input(const QList<StartCheckInput::Source> &sources)
{
    // Method 0 with criterion 2 ticked gets past the method and criteria checks, so a text id
    // other than 0 comes from the sources or the source mode. Fields not set here, such as the
    // content criterion, keep the defaults of StartCheckInput.
    StartCheckInput in;
    in.method = 0;
    in.criteria[2] = 1;
    in.sources = sources;
    in.sourceMode2Caption = u"Vergleiche nur Dateien aus unterschiedlichen Quellordnern"_s;
    return in;
}

} // namespace

TEST(StartChecks, Table)
{
    test::TempTree t;
    // "Daten2" begins with the text of "Daten" but is its sibling: comparing the paths as plain
    // text, without regard to the "/", would report an overlap there.
    t.createDir("Daten/Bilder");
    t.createDir("Daten2");
    t.createDir("other");
    t.createFile("afile", "x");
    const QString r = t.path();
    const QString daten = r + u"/Daten"_s, bilder = daten + u"/Bilder"_s;
    // This link has an absolute target, the next two have relative ones, which the system resolves
    // from the folder that holds the link. "gone" must not be created in the tree: "dangling"
    // would then lead somewhere, and the missing folder case uses the same path.
    ASSERT_EQ(
        ::symlink(QFile::encodeName(bilder).constData(), QFile::encodeName(r + u"/link"_s).constData()), 0);
    ASSERT_EQ(::symlink("gone", QFile::encodeName(r + u"/dangling"_s).constData()), 0);
    ASSERT_EQ(::symlink("afile", QFile::encodeName(r + u"/filelink"_s).constData()), 0);
    using S = StartCheckInput::Source;
    struct Case
    {
        const char *what;
        QList<S> sources;
        qint32 mode;
        qint32 textId;
        QStringList params;
    };
    // The parameters of message 3628 are the two paths in list order and spelled as listed, not
    // the outer folder first: with Bilder listed before Daten the expected pair is { bilder, daten
    // }, and a trailing "/" is kept.
    const QList<Case> cases {
        { "inside, with sub-folders", { { daten, true, true }, { bilder, true, true } }, 0, 3628,
            { daten, bilder } },
        { "inside, without sub-folders", { { daten, true, false }, { bilder, true, true } }, 0, 0, {} },
        { "B contains A", { { bilder, true, true }, { daten, true, true } }, 0, 3628, { bilder, daten } },
        { "prefix only", { { daten, true, true }, { r + u"/Daten2"_s, true, true } }, 0, 0, {} },
        { "trailing slash", { { daten, true, false }, { daten + u"/"_s, true, false } }, 0, 3628,
            { daten, daten + u"/"_s } },
        { "link into a source", { { daten, true, true }, { r + u"/link"_s, true, true } }, 0, 3628,
            { daten, r + u"/link"_s } },
        { "root overlaps all", { { u"/"_s, true, true }, { daten, true, true } }, 0, 3628,
            { u"/"_s, daten } },
        { "missing folder", { { daten, true, true }, { r + u"/gone"_s, true, true } }, 0, 3681,
            { r + u"/gone"_s } },
        // Stopped as a missing folder is, with what the path is instead.
        { "a file", { { r + u"/afile"_s, true, true } }, 0, 9961, { r + u"/afile"_s } },
        { "a file with a slash", { { r + u"/afile/"_s, true, true } }, 0, 9961, { r + u"/afile/"_s } },
        { "a link to a file", { { r + u"/filelink"_s, true, true } }, 0, 9961, { r + u"/filelink"_s } },
        { "a link to nothing", { { daten, true, true }, { r + u"/dangling"_s, true, true } }, 0, 9962,
            { r + u"/dangling"_s } },
        { "unticked file", { { daten, true, true }, { r + u"/afile"_s, false, true } }, 0, 0, {} },
        { "unticked missing", { { daten, true, true }, { r + u"/gone"_s, false, true } }, 0, 0, {} },
        { "nothing ticked", { { daten, false, true } }, 0, 3627, {} },
        { "mode 2, one row", { { daten, true, true }, { bilder, false, true } }, 2, 5203,
            { u"Vergleiche nur Dateien aus unterschiedlichen Quellordnern"_s } },
        { "mode 2, overlap", { { daten, true, true }, { bilder, true, true } }, 2, 3628, { daten, bilder } },
        { "two apart", { { daten, true, true }, { r + u"/other"_s, true, true } }, 2, 0, {} },
    };
    // The source mode is set after Input, which leaves it at 0. Mode 2 wants more than one ticked
    // row: with Bilder unticked only Daten counts, and the verdict is 5203 with the caption as its
    // parameter.
    for (const Case &c : cases) {
        StartCheckInput in = Input(c.sources);
        in.sourceMode = c.mode;
        const StartVerdict v = CheckSearchStart(in);
        EXPECT_EQ(v.textId, c.textId) << c.what;
        EXPECT_EQ(v.params, c.params) << c.what;
    }
    EXPECT_EQ(StartVerdictText({ 9961, { u"/t/a"_s }, 0, -1 }),
        u"Der Quellordner '/t/a' ist eine Datei, kein Ordner!"_s);
    EXPECT_EQ(StartVerdictText({ 9962, { u"/t/l"_s }, 0, -1 }),
        u"Der Quellordner '/t/l' ist ein Verweis ins Leere!"_s);
    // An empty source list is stopped like a list with nothing ticked, and the verdict names page
    // 0 as the one to show, where -1 would mean none.
    const StartVerdict none = CheckSearchStart(Input({}));
    EXPECT_EQ(none.page, 0);
    // The overlap text sets the first folder off by a blank line and an opening quote; the "\r\n"
    // pairs are part of the translated message.
    EXPECT_TRUE(StartVerdictText(CheckSearchStart(Input({ { daten, true, true }, { bilder, true, true } })))
                    .contains(u"\r\n\r\n'"_s + daten));
}

TEST(StartChecks, MethodCriteriaAndProvider)
{
    test::TempTree t;
    StartCheckInput in = Input({ { t.path(), true, true } });
    in.method = -1;
    EXPECT_EQ(CheckSearchStart(in).textId, 5607);
    EXPECT_EQ(CheckSearchStart(in).page, 7);
    // The same empty criteria stop method 0 with 3626 and let method 1 pass, so the criteria count
    // for method 0 but not for method 1.
    in.method = 0;
    in.criteria = {};
    EXPECT_EQ(CheckSearchStart(in).textId, 3626);
    in.method = 1;
    EXPECT_TRUE(CheckSearchStart(in).ok());

    int calls = 0;
    // Stands in for a provider that cannot start. The counter tells a provider that was not asked
    // from one whose failure was ignored, as both would leave the verdict ok.
    auto failing = [&](QString &error) {
        ++calls;
        error = u"no provider"_s;
        return false;
    };
    in.method = 0;
    in.criteria[3] = 1;
    in.contentCompare = 0; // byte by byte needs no provider
    EXPECT_TRUE(CheckSearchStart(in, failing).ok());
    EXPECT_EQ(calls, 0);
    in.contentCompare = 1;
    const StartVerdict v = CheckSearchStart(in, failing);
    EXPECT_EQ(v.textId, 5140);
    EXPECT_EQ(v.params, QStringList { u"no provider"_s });
    // Criterion 3 and content comparison 1 are still set from above, yet with method 2 the picture
    // algorithm decides: item data 6 asks for the provider and fails, 3 passes with the same
    // failing callback.
    in.method = 2;
    in.pictureAlgo = 6;
    EXPECT_EQ(CheckSearchStart(in, failing).textId, 5140);
    in.pictureAlgo = 3;
    EXPECT_TRUE(CheckSearchStart(in, failing).ok());
}

TEST(StartChecks, BindMountOverlaps)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "bind mounts need root";
    test::TempTree t;
    t.createDir("data/sub");
    t.createDir("view");
    const QString data = t.path() + u"/data"_s, view = t.path() + u"/view"_s;
    if (::mount(QFile::encodeName(data).constData(), QFile::encodeName(view).constData(), nullptr, MS_BIND,
            nullptr)
        != 0)
        GTEST_SKIP() << "no bind mount here";
    // "view/sub" is "data/sub" reached through the mount, so it lies inside "data" although the
    // two paths share no such prefix. The second call turns sub-folders off on both sides: one and
    // the same folder overlaps even then.
    const bool inside = SourcesOverlap(data, true, view + u"/sub"_s, true);
    const bool same = SourcesOverlap(view, false, data, false);
    ::umount(QFile::encodeName(view).constData());
    EXPECT_TRUE(inside);
    EXPECT_TRUE(same);
}

// The merged view of an overlay mount shows its layers' files under another
// device: searched together with a layer, each file would be its own twin.
TEST(StartChecks, AnOverlayAndItsLayerOverlap)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounts need root";
    test::TempTree t;
    t.createFile("l/a", "lower");
    t.createDir("u");
    t.createDir("w");
    t.createDir("m");
    const QString m = t.path() + u"/m"_s, l = t.path() + u"/l"_s;
    // Differs from 0 and 1, which the child returns for a right and a wrong verdict, so a refused
    // mount is skipped and not counted as a failure.
    constexpr int kCannotMount = 77;
    const test::ChildOutcome child = test::RunInChild(
        [&] {
            const QByteArray options = "lowerdir=" + t.absolute("l") + ",upperdir=" + t.absolute("u")
                + ",workdir=" + t.absolute("w");
            // The order matters: the child first gets a mount namespace of its own, then makes the
            // mounts below "/" private so that nothing spreads back to the parent, and only then
            // mounts the overlay.
            if (::unshare(CLONE_NEWNS) != 0
                || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount("overlay", t.absolute("m").constData(), "overlay", 0, options.constData()) != 0)
                return kCannotMount;
            const StartVerdict v = CheckSearchStart(Input({ { m, true, true }, { l, true, true } }));
            return v.textId == 3628 && v.params == QStringList { m, l } ? 0 : 1;
        },
        60);
    if (child.code == kCannotMount)
        GTEST_SKIP() << "an overlay mount in a mount namespace of its own is refused here";
    EXPECT_EQ(child.code, 0);
}
