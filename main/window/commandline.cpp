/*
 * Turns the program's arguments into settings on the set-up pages and starts a search.
 * Init_Kommandozeile hands the arguments one by one to applyArgument, which sets methods and
 * options on the target at once but only collects folders and the profile in a State. After the
 * last argument the saved sources are unticked, the collected folders added, the profile loaded
 * and the search started, in that order. The parsing helpers for profile names and folders are
 * shared with CommandLineProblems, which reports ignored arguments without touching the target.
 */
#include "main/window/commandline.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/vbval.h"

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Takes the ASCII digits only, where QChar::isDigit would take those of other scripts too; the
// callers subtract '0' and rely on a result from 0 to 9.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The rest after the switch: numeric as the runtime's IsNumeric reads it.
bool numericRest(const QString &argument, double &value)
{
    // Drops the "-" and the switch letter: "-m85" leaves "85". When the rest is not numeric, value
    // is left as it was, so callers read it only after a true result.
    const QString rest = argument.mid(2);
    if (!IsNumeric(rest))
        return false;
    value = Val(rest);
    return true;
}

// "-s" with a numeric rest: the digits 1 to 7 tick criterion digit - 1, a
// final 0 ticks the name as well; the others are unticked. The named ones are
// ticked before the rest goes off, so a criterion that stays ticked is never
// off on the way: the options that hang on it (ignore seconds, hardlinks, the
// content percent) would lose their saved values with it.
void applyCriteria(const QString &rest, CommandLineTarget &target)
{
    bool wanted[7] = {};
    // Characters other than 1 to 7 are passed over: "-s18" wants criterion 0 alone. A 0 counts
    // only at the very end, so "-s30" wants criteria 2 and 0.
    for (const QChar c : rest) {
        if (c >= QLatin1Char('1') && c <= QLatin1Char('7'))
            wanted[c.unicode() - u'1'] = true;
    }
    if (rest.endsWith(QLatin1Char('0')))
        wanted[0] = true;
    for (qint32 i = 0; i < 7; ++i)
        if (wanted[i])
            target.setCriterion(i, true);
    for (qint32 i = 0; i < 7; ++i)
        if (!wanted[i])
            target.setCriterion(i, false);
}

// "-d": the compare-size position of a digit for the chosen picture algorithm; -1 none.
qint32 compareSizePosition(qint32 algoItemData, qint32 digit)
{
    // Algorithms 0, 2 and 9 have their sizes at digits 0 and 1, algorithm 1 at digits 2 to 4:
    // there digit 3 gives position 3 - 2 = 1. Algorithm 3 takes position 0 whatever the digit, and
    // any other item data has no size to choose. The caller has already limited the digit to 0 to
    // 4.
    switch (algoItemData) {
    case 0:
    case 2:
    case 9:
        return digit <= 1 ? digit : -1;
    case 1:
        return digit >= 2 ? digit - 2 : -1;
    case 3:
        return 0;
    default:
        return -1;
    }
}

// What the arguments leave to be done after the last of them is read. An empty profilePath means
// no profile. loadMethod goes false once criteria are given as digits, and no later switch sets it
// back.
struct State
{
    QStringList folders;
    QString profilePath;
    QString profileName;
    bool loadMethod = true;
};

void applyArgument(const QString &a, CommandLineTarget &t, const QString &dataPath, State &s)
{
    double value = 0;
    // The longer "-s" forms must stay ahead of the plain "-s", which would match them all. So a
    // rest that begins with 8 or 9 chooses a method and never reaches the criteria.
    if (a.startsWith(u"-sa"_s)) {
        t.setMethod(3);
    } else if (a.startsWith(u"-sb"_s)) {
        t.setMethod(4);
    } else if (a.startsWith(u"-sc"_s)) {
        t.setMethod(1);
    } else if (a.startsWith(u"-s9"_s)) {
        t.setMethod(2);
    } else if (a.startsWith(u"-s8"_s)) {
        t.setMethod(5);
    } else if (a.startsWith(u"-s"_s)) {
        // The method changes even when the rest is unusable: "-s4x" selects method 0, leaves the
        // criteria alone and keeps loadMethod true.
        t.setMethod(0);
        if (a.size() > 2 && IsNumeric(a.mid(2))) {
            applyCriteria(a.mid(2), t);
            s.loadMethod = false;
        }
    } else if (a.startsWith(u"-c"_s)) {
        // The length test comes first, as it guards the access to a[2] and turns away "-c12".
        // Criterion 3 is asked for as it stands now, so "-c1" before "-s4" has no effect unless it
        // was ticked already.
        if (a.size() == 3 && t.criterion(3) && isDigit(a[2]) && a[2] < QLatin1Char('6'))
            t.setContentCompare(a[2].unicode() - u'0');
    } else if (a.startsWith(u"-f"_s)) {
        if (a.size() == 3 && t.method() == 1 && isDigit(a[2]) && a[2] < QLatin1Char('8'))
            t.setPartialFilenameCompareMethod(a[2].unicode() - u'0');
    } else if (a.startsWith(u"-h"_s)) {
        if (a.size() == 3 && t.method() == 2 && isDigit(a[2]))
            t.setPictureAlgo(a[2].unicode() - u'0');
    } else if (a.startsWith(u"-m"_s)) {
        // One switch serves two methods, each with its own field. Both bounds are exclusive, so 0
        // and 101 are refused, and the text goes on as typed, not as the parsed number.
        const qint32 m = t.method();
        if ((m == 2 || m == 3) && numericRest(a, value) && value > 0 && value < 101) {
            if (m == 2)
                t.setSimilarPicsMatchPercent(a.mid(2));
            else
                t.setSimilarAudioMatch(a.mid(2));
        }
    } else if (a.startsWith(u"-l"_s)) {
        if (t.method() == 3 && numericRest(a, value) && value > 0 && value < 1000)
            t.setSimilarAudioSeconds(a.mid(2));
    } else if (a.startsWith(u"-a"_s)) {
        if (t.method() == 3 && numericRest(a, value)) {
            // Maps the numbers 1, 2, 4 and 5 to list positions 0 to 3; 3 has no entry, so "-a3"
            // changes nothing.
            const qint32 position = value == 1 ? 0 : value == 2 ? 1 : value == 4 ? 2 : value == 5 ? 3 : -1;
            if (position >= 0)
                t.setSimilarAudioAlgo(position);
        }
    } else if (a.startsWith(u"-d"_s)) {
        if (a.size() == 3 && t.method() == 2 && a[2] >= QLatin1Char('0') && a[2] <= QLatin1Char('4')) {
            // The size list depends on the algorithm chosen at this moment, so "-h" has to come
            // before "-d".
            const qint32 position = compareSizePosition(t.pictureAlgoItemData(), a[2].unicode() - u'0');
            if (position >= 0)
                t.setPictureCompareSize(position);
        }
    } else if (a.startsWith(u"-p:"_s)) {
        const QString name = CommandLineProfileName(a);
        if (!name.isEmpty()) {
            const QString path = dataPath + u"/profile/"_s + name + u".pro4"_s;
            // A name without a profile file is dropped here, and a profile taken from an earlier
            // "-p:" stays chosen; of several that exist the last one wins.
            if (t.profileExists(path)) {
                s.profilePath = path;
                s.profileName = name;
            }
        }
    } else if (a == u"-n"_s) {
        t.setRemoveAddedFolders();
    } else {
        // Unknown switches and "-TL" end up here as well and are dropped, as they do not begin
        // with "/".
        const QString folder = CommandLineFolder(a);
        if (!folder.isEmpty())
            s.folders.append(folder);
    }
}

} // namespace

bool IsNoCommandLine(const QStringList &arguments)
{
    return arguments.isEmpty()
        || (arguments.size() == 1 && (arguments[0] == u"-TL"_s || arguments[0] == u"-RESTART"_s));
}

QString CommandLineProfileName(const QString &argument)
{
    if (!argument.startsWith(u"-p:"_s))
        return {};
    QString name = argument.mid(3);
    // The length test keeps a single quote character from being taken as both the opening and the
    // closing one.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    // The name is joined into a path: nothing may lead out of the profile folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == u"."_s || name == u".."_s)
        return {};
    return name;
}

QString CommandLineFolder(const QString &argument)
{
    QString path = argument;
    if (path.startsWith(QLatin1Char('"'))) {
        // Quotes need at least one character between them: "\"/\"" gives "/", while an empty pair
        // or a missing closing quote gives no folder.
        if (path.size() < 3 || !path.endsWith(QLatin1Char('"')))
            return {};
        path = path.mid(1, path.size() - 2);
    }
    return path.startsWith(QLatin1Char('/')) ? path : QString();
}

bool CommandLineAsksHelp(const QStringList &arguments)
{
    // Compares whole arguments, so "-h1" remains the picture switch.
    return arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s);
}

QString CommandLineHelpText()
{
    // The pieces join into one UTF-16 literal, and the suffix after the last piece applies to the
    // whole. The digit ranges repeat the limits in applyArgument and have to change with them.
    return u"Usage: velmor [switch ...] [folder ...]\n"
           "With switches or folders Velmor starts a search at once over the folders given;\n"
           "they replace the ticks of the saved source folders. Switches act in the order given,\n"
           "so a method comes before the options that depend on it.\n"
           "\n"
           "Search method:\n"
           "  -s        file properties, with the criteria as saved\n"
           "  -sDIGITS  file properties with these criteria: 1 name, 2 extension, 3 size,\n"
           "            4 content, 5 date modified, 6 date created, 7 attributes\n"
           "            (a last digit 0 adds the name)\n"
           "  -sc       similar file names\n"
           "  -s9       similar pictures\n"
           "  -sa       similar audio\n"
           "  -sb       audio and video track length\n"
           "  -s8       hardlinks\n"
           "\n"
           "Options:\n"
           "  -cN       content comparison, when content is a criterion: 0 byte by byte,\n"
           "            1 MD5, 2 SHA-1, 3 SHA-256, 4 SHA-384, 5 SHA-512\n"
           "  -fN       similar names (-sc): 0 SmartMatch, 1 FuzzyMatch, 2 Levenshtein,\n"
           "            3 Ratcliff, 4 MatchDiff, 5 WordMatch, 6 FuzzyPercent, 7 Simil\n"
           "  -hN       picture algorithm (-s9): 0 aHash, 1 bHash, 2 dHash, 3 mHash, 4 pHash,\n"
           "            5 MD5, 6 SHA-1, 7 SHA-256, 8 SHA-384, 9 SHA-512\n"
           "  -dN       picture compare size (-s9): 0 8x8, 1 16x16 (aHash, dHash, mHash);\n"
           "            2 128x128, 3 256x256, 4 512x512 (bHash); any for pHash\n"
           "  -mN       match in percent, 1 to 100 (-s9, -sa)\n"
           "  -lN       seconds of audio compared, 1 to 999 (-sa)\n"
           "  -aN       audio fingerprint algorithm 1, 2, 4 or 5 (-sa)\n"
           "  -p:NAME   load the saved profile NAME over the switches (not its folders)\n"
           "  -n        remove the folders given here from the source list when the\n"
           "            result window closes\n"
           "  -h, --help  show this text and exit\n"
           "\n"
           "Folders are given as absolute paths (from \"/\"); a folder that does not exist\n"
           "is left out.\n"_s;
}

bool PlatformShowsBoxes(const QString &platformName)
{
    // Names the exceptions, so a platform not listed counts as one that shows boxes.
    return platformName != u"offscreen"_s && platformName != u"minimal"_s && platformName != u"minimalegl"_s;
}

QStringList CommandLineProblems(const QStringList &arguments)
{
    // Has to keep pace with the switches of applyArgument. Only the beginning is compared: "-c9"
    // passes as known although it sets nothing. Switches valid only as a whole, such as "-n", are
    // compared below.
    static const char *const prefixes[] = { "-s", "-c", "-f", "-h", "-m", "-l", "-a", "-d", "-p:" };
    QStringList problems;
    for (const QString &a : arguments) {
        if (a.isEmpty())
            continue;
        if (a.startsWith(QLatin1Char('-'))) {
            bool known = a == u"-n"_s || a == u"-TL"_s || a == u"-RESTART"_s || a == u"--help"_s;
            for (const char *p : prefixes)
                known = known || a.startsWith(QLatin1String(p));
            if (!known)
                problems << u"velmor: unknown switch '%1' ignored"_s.arg(a);
        } else if (CommandLineFolder(a).isEmpty()) {
            problems << u"velmor: '%1' ignored: a folder is given from \"/\""_s.arg(a);
        }
    }
    return problems;
}

bool Init_Kommandozeile(const QStringList &arguments, CommandLineTarget &target, const QString &dataPath)
{
    if (IsNoCommandLine(arguments))
        return false;
    // These outlive the run below, since the trap's lambdas hold them by reference and give the
    // argument being handled when they are called. An index of -1 means none was begun.
    QString current;
    qint32 index = -1;
    State s;
    ErrorTrap trap(u"Init_Kommandozeile"_s, u"frmMain"_s,
        { [&] { return QVariant(arguments.join(QLatin1Char(' '))); }, [&] { return QVariant(current); },
            [&] { return QVariant(index); }, [&] { return QVariant(qint32(s.folders.size())); } });
    return trap.run(
        [&] {
            for (index = 0; index < arguments.size(); ++index) {
                current = arguments[index];
                applyArgument(current, target, dataPath, s);
            }
            // Comes before the folders are added, which would lose their ticks otherwise, and runs
            // without any folder too: the saved sources then stay unticked.
            target.untickAllSources();
            bool added = false;
            for (const QString &folder : std::as_const(s.folders)) {
                const QString problem = target.folderProblem(folder);
                if (problem.isEmpty()) {
                    target.addFolder(folder);
                    added = true;
                } else {
                    target.leftOut(problem);
                }
            }
            if (added)
                target.sortAndSizeSources();
            // Loaded after the switches, so that the profile is applied over them; loadMethod
            // false tells it that the criteria came from the command line.
            if (!s.profilePath.isEmpty()) {
                target.loadProfile(s.profilePath, s.loadMethod);
                target.setProfileCaption(s.profileName);
            }
            target.startSearch();
            return true;
        },
        false);
}

} // namespace velmor
