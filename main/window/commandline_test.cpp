/*
 * Drives Init_Kommandozeile with a fake of the set-up pages and looks at what the fake recorded:
 * settings, ticked rows, counters and the order of criterion changes. The run helper supplies a
 * fixed data path, so a profile counts as present when its full path is in the fake's set. Nothing
 * here reads the disk, as the fake answers for folders and profiles from its own sets. The free
 * functions for profile names, folders, help, ignored arguments and platforms are tested directly.
 */
#include "main/window/commandline.h"

#include "platform/files/filename.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// The set-up pages as the command line sees them, recording what it set.
struct FakePages final : CommandLineTarget
{
    // The starting values serve as the expected result of an ignored switch: after "-s4" and "-c6"
    // the content position must still be 2. Changing one of them changes what those cases prove.
    qint32 m = 0;
    bool crit[7] = { true, false, true, false, false, false, false }; // as loaded: name and size
    qint32 content = 2, partial = 0, algo = 2, size = 0, audioAlgo = 2;
    QString picsMatch = u"90"_s, audioMatch = u"80"_s, audioSeconds = u"30"_s;
    bool removeAdded = false;
    // One ticked row from the start, to show whether a run unticks the saved sources.
    QList<QPair<QString, bool>> rows { { u"/old"_s, true } };
    // The folders that folderProblem accepts; a path not in the set is left out with a message.
    // The profiles below are held as full paths with the ending, as profileExists gets them.
    QSet<QString> existing;
    QSet<QString> profiles;
    QString loadedProfile;
    bool loadMethod = true;
    QString caption;
    int started = 0, sorted = 0, unticked = 0;
    QStringList leftOutLines;
    // Every change of a criterion in order: "3+" ticks criterion 3, "3-" unticks it.
    QStringList criterionChanges;

    qint32 method() const override { return m; }
    // Stores the number and nothing more: no change handler runs, so the other fields move only
    // when a switch sets them.
    void setMethod(qint32 method) override { m = method; }
    bool criterion(qint32 i) const override { return crit[i]; }
    void setCriterion(qint32 i, bool on) override
    {
        // Setting a criterion to the value it has leaves no entry. Init_Kommandozeile sets all
        // seven each time, and without this test the list would hold seven entries whatever the
        // start.
        if (crit[i] != on)
            criterionChanges << QString::number(i) + (on ? u"+"_s : u"-"_s);
        crit[i] = on;
    }
    void setContentCompare(qint32 p) override { content = p; }
    void setPartialFilenameCompareMethod(qint32 p) override { partial = p; }
    void setPictureAlgo(qint32 p) override { algo = p; }
    // List order aHash, bHash, dHash, mHash, pHash, then checksums with data 4..8.
    qint32 pictureAlgoItemData() const override
    {
        // Position and item data differ from position 3 on: "-h4" selects position 4, whose data
        // is 3. The array has ten entries, so algo must stay within 0 to 9.
        static const qint32 data[10] = { 0, 1, 2, 9, 3, 4, 5, 6, 7, 8 };
        return data[algo];
    }
    void setPictureCompareSize(qint32 p) override { size = p; }
    void setSimilarPicsMatchPercent(const QString &t) override { picsMatch = t; }
    void setSimilarAudioMatch(const QString &t) override { audioMatch = t; }
    void setSimilarAudioSeconds(const QString &t) override { audioSeconds = t; }
    void setSimilarAudioAlgo(qint32 p) override { audioAlgo = p; }
    void setRemoveAddedFolders() override { removeAdded = true; }
    void untickAllSources() override
    {
        ++unticked;
        for (auto &r : rows)
            r.second = false;
    }
    QString folderProblem(const QString &path) const override
    {
        return existing.contains(path) ? QString() : u"no folder "_s + path;
    }
    void leftOut(const QString &problem) override { leftOutLines << problem; }
    void addFolder(const QString &path) override
    {
        // A folder already in the list is ticked where it stands and not added twice; a new one
        // goes to the end. The expected order of ticked rows rests on this.
        for (auto &r : rows)
            if (r.first == path) {
                r.second = true;
                return;
            }
        rows.append({ path, true });
    }
    void sortAndSizeSources() override { ++sorted; }
    bool profileExists(const QString &path) const override { return profiles.contains(path); }
    void loadProfile(const QString &path, bool method) override
    {
        // Only records the call. No setting of a profile is applied, so the ticks seen after a run
        // are those the switches left.
        loadedProfile = path;
        loadMethod = method;
    }
    void setProfileCaption(const QString &name) override { caption = name; }
    void startSearch() override { ++started; }

    // One character per criterion, from index 0: "0001000" means that criterion 3 alone is ticked.
    QString ticks() const
    {
        QString s;
        for (bool c : crit)
            s += c ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
};

bool run(FakePages &p, const QStringList &args)
{
    // With this data path "-p:P" is looked up as "/data/profile/P.pro4".
    return Init_Kommandozeile(args, p, u"/data"_s);
}

} // namespace

TEST(CommandLine, NoCommandLineChangesNothing)
{
    // The rows and counters must be untouched, not just the result false: the saved sources keep
    // their ticks when the program is started without a command line.
    for (const QStringList &args :
        { QStringList {}, QStringList { u"-TL"_s }, QStringList { u"-RESTART"_s } }) {
        FakePages p;
        EXPECT_FALSE(run(p, args));
        EXPECT_EQ(p.unticked, 0);
        EXPECT_TRUE(p.rows[0].second);
        EXPECT_EQ(p.started, 0);
    }
    // "-TL" with anything else is a command line: the rows are unticked and the search starts.
    FakePages p;
    EXPECT_TRUE(run(p, { u"-TL"_s, u"-RESTART"_s }));
    EXPECT_EQ(p.unticked, 1);
    EXPECT_EQ(p.started, 1);
}

TEST(CommandLine, CriteriaDigits)
{
    // The digits are one higher than the index: "-s4" ticks criterion 3. In "-s30" the 3 ticks
    // index 2 and the final 0 index 0, while the 8 in "-s18" ticks nothing.
    const struct
    {
        const char *arg;
        const char *ticks;
        bool loadMethod;
    } cases[] = {
        { "-s4", "0001000", false },
        { "-s0", "1000000", false },
        { "-s30", "1010000", false },
        { "-s18", "1000000", false },
        { "-s", "1010000", true }, // alone: the criteria stay as loaded
        { "-s4x", "1010000", true }, // not numeric
        { "-s1234567", "1111111", false },
    };
    for (const auto &c : cases) {
        FakePages p;
        // Begins with another method, so that the 0 expected afterwards can only come from the
        // switch. The profile has to exist, as loadMethod reaches the fake through loadProfile
        // alone.
        p.m = 3;
        p.profiles.insert(u"/data/profile/P.pro4"_s);
        EXPECT_TRUE(run(p, { QString::fromUtf8(c.arg), u"-p:P"_s })) << c.arg;
        EXPECT_EQ(p.m, 0) << c.arg;
        EXPECT_EQ(p.ticks(), QString::fromUtf8(c.ticks)) << c.arg;
        EXPECT_EQ(p.loadMethod, c.loadMethod) << c.arg;
    }
}

// A criterion the saved set-up and the command line both tick never goes off on
// the way: unticking it would take the options that hang on it with it.
TEST(CommandLine, CriteriaTheSwitchNamesStayTickedOnTheWay)
{
    // Each row gives the ticks at the start and the changes expected. For "-s35" with 3 and 5
    // ticked, criteria 2 and 4 are wanted: first "2+ 4+", then "3- 5-". In the first row the start
    // equals the wish, so no change is recorded.
    const struct
    {
        const char *arg;
        bool loaded[7];
        const char *changes;
    } cases[] = {
        { "-s345", { false, false, true, true, true, false, false }, "" },
        { "-s345", { true, false, true, true, false, false, false }, "4+ 0-" },
        { "-s35", { false, false, false, true, false, true, false }, "2+ 4+ 3- 5-" },
        { "-s30", { true, true, false, false, false, false, true }, "2+ 1- 6-" },
    };
    for (const auto &c : cases) {
        FakePages p;
        // Replaces the fake's own starting ticks with those of the row before the arguments run.
        std::copy(std::begin(c.loaded), std::end(c.loaded), std::begin(p.crit));
        EXPECT_TRUE(run(p, { QString::fromUtf8(c.arg), u"/srv"_s })) << c.arg;
        EXPECT_EQ(p.criterionChanges.join(u' ').toStdString(), std::string(c.changes)) << c.arg;
    }
}

TEST(CommandLine, SwitchesSeeEarlierSwitches)
{
    struct Case
    {
        QStringList args;
        std::function<void(const FakePages &)> check;
    };
    // Pairs of cases with the same switches in another order show that a switch looks at the state
    // left by those before it: "-s4 -c1" sets the content position, "-c1 -s4" leaves it at 2.
    const QList<Case> cases {
        // Content by MD5; "-c" needs the content criterion ticked already.
        { { u"-s4"_s, u"-c1"_s }, [](const FakePages &p) { EXPECT_EQ(p.content, 1); } },
        { { u"-c1"_s, u"-s4"_s }, [](const FakePages &p) { EXPECT_EQ(p.content, 2); } },
        { { u"-s4"_s, u"-c6"_s }, [](const FakePages &p) { EXPECT_EQ(p.content, 2); } },
        { { u"-s4"_s, u"-c12"_s }, [](const FakePages &p) { EXPECT_EQ(p.content, 2); } },
        // Similar audio with match, length and fingerprint entry "4" (position 2).
        { { u"-sa"_s, u"-m85"_s, u"-l20"_s, u"-a5"_s },
            [](const FakePages &p) {
                // "-a5" stands for position 3, as the number 3 has no entry of its own. The
                // picture percentage must stay at 90, since "-m" goes to the audio field under
                // method 3.
                EXPECT_EQ(p.m, 3);
                EXPECT_EQ(p.audioMatch, u"85"_s);
                EXPECT_EQ(p.audioSeconds, u"20"_s);
                EXPECT_EQ(p.audioAlgo, 3);
                EXPECT_EQ(p.picsMatch, u"90"_s);
            } },
        { { u"-sa"_s, u"-a3"_s, u"-m0"_s, u"-m101"_s, u"-l1000"_s },
            [](const FakePages &p) {
                // Each value lies just outside its limits or, as "-a3", has no position, so the
                // fields keep the starting values 2, 80 and 30.
                EXPECT_EQ(p.audioAlgo, 2);
                EXPECT_EQ(p.audioMatch, u"80"_s);
                EXPECT_EQ(p.audioSeconds, u"30"_s);
            } },
        // bHash and size "256x256"; dHash has no size for 3.
        { { u"-s9"_s, u"-h1"_s, u"-d3"_s },
            [](const FakePages &p) {
                // bHash has its sizes at digits 2 to 4, so digit 3 becomes position 1. The fake
                // starts at size 0, so a changed value proves that the switch was taken.
                EXPECT_EQ(p.algo, 1);
                EXPECT_EQ(p.size, 1);
            } },
        { { u"-s9"_s, u"-h2"_s, u"-d3"_s }, [](const FakePages &p) { EXPECT_EQ(p.size, 0); } },
        { { u"-s9"_s, u"-h4"_s, u"-d4"_s }, [](const FakePages &p) { EXPECT_EQ(p.size, 0); } }, // pHash
        { { u"-s9"_s, u"-m70"_s }, [](const FakePages &p) { EXPECT_EQ(p.picsMatch, u"70"_s); } },
        { { u"-sc"_s, u"-f7"_s }, [](const FakePages &p) { EXPECT_EQ(p.partial, 7); } },
        { { u"-sc"_s, u"-f8"_s }, [](const FakePages &p) { EXPECT_EQ(p.partial, 0); } },
        { { u"-f3"_s, u"-sc"_s }, [](const FakePages &p) { EXPECT_EQ(p.partial, 0); } },
        { { u"-sb"_s }, [](const FakePages &p) { EXPECT_EQ(p.m, 4); } },
        { { u"-s8"_s }, [](const FakePages &p) { EXPECT_EQ(p.m, 5); } },
        { { u"-n"_s }, [](const FakePages &p) { EXPECT_TRUE(p.removeAdded); } },
        { { u"-nx"_s, u"-x"_s, u"Temp"_s }, [](const FakePages &p) { EXPECT_FALSE(p.removeAdded); } },
    };
    for (const Case &c : cases) {
        FakePages p;
        EXPECT_TRUE(run(p, c.args)) << c.args.join(u" "_s).toStdString();
        c.check(p);
    }
}

TEST(CommandLine, FoldersAndProfiles)
{
    FakePages p;
    // Listed but unticked at the start, to cover a given folder that the list already holds.
    p.rows.append({ u"/srv/photos"_s, false });
    p.existing = { u"/srv/photos"_s, u"/My Files"_s, u"/new"_s };
    p.profiles = { u"/data/profile/My Profile.pro4"_s };
    // The inner quotes are part of the arguments, as no shell takes them away here. The profile
    // stands before the last folder, which must be added all the same, as folders and profile are
    // applied after the loop.
    EXPECT_TRUE(run(p,
        { u"-s4"_s, u"-c1"_s, u"\"/My Files\""_s, u"/srv/photos"_s, u"/missing"_s, u"relative"_s,
            u"-p:\"My Profile\""_s, u"/new"_s }));
    QStringList ticked;
    for (const auto &r : p.rows)
        if (r.second)
            ticked << r.first;
    // In list order, not the order given: "/srv/photos" keeps its old row ahead of the two
    // appended ones, and "/old" has lost its tick.
    EXPECT_EQ(ticked, (QStringList { u"/srv/photos"_s, u"/My Files"_s, u"/new"_s }));
    EXPECT_EQ(p.sorted, 1);
    EXPECT_EQ(p.loadedProfile, u"/data/profile/My Profile.pro4"_s);
    // False because "-s4" names its criteria by digit.
    EXPECT_FALSE(p.loadMethod);
    EXPECT_EQ(p.caption, u"My Profile"_s);
    EXPECT_EQ(p.started, 1);
    // The folder that is not there is left out, and the user is told; the search starts with the rest.
    EXPECT_EQ(p.leftOutLines, QStringList { u"no folder /missing"_s });

    // No folder: every row unticked, nothing sorted; the start check tells what is missing.
    FakePages none;
    EXPECT_TRUE(run(none, { u"-sa"_s }));
    EXPECT_FALSE(none.rows[0].second);
    EXPECT_EQ(none.sorted, 0);
    EXPECT_EQ(none.started, 1);
    EXPECT_TRUE(none.leftOutLines.isEmpty());
}

TEST(CommandLine, ProfileAndFolderForms)
{
    const struct
    {
        const char *arg;
        const char *name;
    } profiles[] = {
        { "-p:Work", "Work" },
        { "-p:\"Work\"", "Work" },
        { "-p:", "" },
        { "-p:\"\"", "" },
        { "-p:..", "" },
        { "-p:.", "" },
        { "-p:\"..\"", "" },
        { "-p:a/b", "" },
        { "-p:../x", "" },
        { "-p:\"a b\"", "a b" },
    };
    // Quotes are taken off before the name is checked, so "\"..\"" is refused just as ".." is, and
    // an empty quoted name counts as empty. A space inside is kept.
    for (const auto &c : profiles)
        EXPECT_EQ(CommandLineProfileName(QString::fromUtf8(c.arg)), QString::fromUtf8(c.name)) << c.arg;
    // A profile that does not exist is ignored; the caption stays.
    FakePages p;
    EXPECT_TRUE(run(p, { u"-p:Nope"_s }));
    EXPECT_TRUE(p.loadedProfile.isEmpty());
    EXPECT_TRUE(p.caption.isEmpty());

    // "\"/\"" is the shortest quoted form accepted. Paths with a drive letter or leading
    // backslashes do not begin with "/" and give no folder, and neither does an opening quote that
    // is never closed.
    const struct
    {
        const char *arg;
        const char *folder;
    } folders[] = {
        { "/srv", "/srv" },
        { "\"/srv/a b\"", "/srv/a b" },
        { "\"srv\"", "" },
        { "\"/\"", "/" },
        { "\"\"", "" },
        { "C:", "" },
        { "\\\\server\\share", "" },
        { "Temp", "" },
        { "\"/x", "" },
    };
    for (const auto &c : folders)
        EXPECT_EQ(CommandLineFolder(QString::fromUtf8(c.arg)), QString::fromUtf8(c.folder)) << c.arg;
}

TEST(CommandLine, NonUtf8FolderReachesTheListByteForByte)
{
    // The bytes 0xff and 0xfe never occur in valid UTF-8, so a plain UTF-8 conversion could not
    // bring them back. The "o" is no hex digit and ends the escape before it.
    const QString folder = FileNameFromBytes(QByteArrayLiteral("/srv/f\xff\xfeo"));
    FakePages p;
    p.existing = { folder };
    EXPECT_TRUE(run(p, { u"-s4"_s, folder }));
    // Stops the test when the folder was not added, since row 1 is read next; row 0 is the fake's
    // "/old".
    ASSERT_EQ(p.rows.size(), 2);
    EXPECT_EQ(FileNameToBytes(p.rows[1].first), QByteArrayLiteral("/srv/f\xff\xfeo"));
}

TEST(CommandLine, HelpAndTheArgumentsThatAreIgnored)
{
    EXPECT_TRUE(CommandLineAsksHelp({ u"--help"_s }));
    EXPECT_TRUE(CommandLineAsksHelp({ u"-s4"_s, u"-h"_s }));
    EXPECT_FALSE(CommandLineAsksHelp({ u"-s9"_s, u"-h1"_s }));
    EXPECT_FALSE(CommandLineAsksHelp({}));
    const QString help = CommandLineHelpText();
    // Looks for the switch names only, so a wrong range or description in the help text would not
    // show up here.
    for (const char *sw : { "-sDIGITS", "-sc", "-s9", "-sa", "-sb", "-s8", "-cN", "-fN", "-hN", "-dN", "-mN",
             "-lN", "-aN", "-p:NAME", "-n", "--help" })
        EXPECT_TRUE(help.contains(QString::fromUtf8(sw))) << sw;

    // Every form the switch table reads passes, also with a value the table ignores.
    EXPECT_TRUE(
        CommandLineProblems({ u"-s4"_s, u"-c1"_s, u"-sa"_s, u"-m85"_s, u"-l20"_s, u"-a4"_s, u"-s9"_s,
                                u"-h1"_s, u"-d3"_s, u"-f2"_s, u"-c9"_s, u"-p:Work"_s, u"-p:\"My Work\""_s,
                                u"-n"_s, u"-TL"_s, u"-RESTART"_s, u"/srv/data"_s, u"\"/srv/a b\""_s, u""_s })
            .isEmpty());
    // "-p" without its colon and "-nx" resemble known switches but match neither a prefix nor a
    // whole switch, so they are reported.
    const struct
    {
        const char *arg;
        const char *problem;
    } ignored[] = {
        { "-x", "velmor: unknown switch '-x' ignored" },
        { "--verbose", "velmor: unknown switch '--verbose' ignored" },
        { "-p", "velmor: unknown switch '-p' ignored" },
        { "-nx", "velmor: unknown switch '-nx' ignored" },
        { "Temp", "velmor: 'Temp' ignored: a folder is given from \"/\"" },
        { "\"my data\"", "velmor: '\"my data\"' ignored: a folder is given from \"/\"" },
        { "C:\\Temp", "velmor: 'C:\\Temp' ignored: a folder is given from \"/\"" },
    };
    // The argument stands between two that are read, so the result must be exactly one line, with
    // the argument spelled as given, quotes included.
    for (const auto &c : ignored)
        EXPECT_EQ(CommandLineProblems({ u"-s4"_s, QString::fromUtf8(c.arg), u"/srv"_s }),
            QStringList { QString::fromUtf8(c.problem) })
            << c.arg;

    // The switches and words ignored change nothing else: the search starts with the rest.
    FakePages p;
    p.existing = { u"/srv"_s };
    EXPECT_TRUE(run(p, { u"-s4"_s, u"-x"_s, u"Temp"_s, u"/srv"_s }));
    EXPECT_EQ(p.ticks(), u"0001000"_s);
    // The fake appends a new folder at the end, so the last row is the one that came from the
    // command line.
    EXPECT_EQ(p.rows.last(), (QPair<QString, bool> { u"/srv"_s, true }));
    EXPECT_EQ(p.started, 1);
}

TEST(CommandLine, BoxesAreSeenWhereTheWindowsAre)
{
    // The three names whose windows no one sees, then some common platforms with a visible
    // display. The comparison is exact, so each hidden platform needs its own entry.
    for (const char *name : { "offscreen", "minimal", "minimalegl" })
        EXPECT_FALSE(PlatformShowsBoxes(QString::fromUtf8(name))) << name;
    for (const char *name : { "xcb", "wayland", "eglfs" })
        EXPECT_TRUE(PlatformShowsBoxes(QString::fromUtf8(name))) << name;
}
