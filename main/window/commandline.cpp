#include "main/window/commandline.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/vbval.h"

namespace velmor {

namespace {

QString U(const char *text)
{
    return QString::fromUtf8(text);
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The rest after the switch: numeric as the runtime's IsNumeric reads it.
bool numericRest(const QString &argument, double &value)
{
    const QString rest = argument.mid(2);
    if (!IsNumeric(rest))
        return false;
    value = Val(rest);
    return true;
}

// "-s" with a numeric rest: the digits 1 to 7 tick criterion digit - 1, a
// final 0 ticks the name as well.
void applyCriteria(const QString &rest, CommandLineTarget &target)
{
    for (qint32 i = 0; i < 7; ++i)
        target.setCriterion(i, false);
    for (const QChar c : rest) {
        if (c >= QLatin1Char('1') && c <= QLatin1Char('7'))
            target.setCriterion(c.unicode() - u'1', true);
    }
    if (rest.endsWith(QLatin1Char('0')))
        target.setCriterion(0, true);
}

// "-d": the compare-size position of a digit for the chosen picture algorithm; -1 none.
qint32 compareSizePosition(qint32 algoItemData, qint32 digit)
{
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
    if (a.startsWith(U("-sa"))) {
        t.setMethod(3);
    } else if (a.startsWith(U("-sb"))) {
        t.setMethod(4);
    } else if (a.startsWith(U("-sc"))) {
        t.setMethod(1);
    } else if (a.startsWith(U("-s9"))) {
        t.setMethod(2);
    } else if (a.startsWith(U("-s8"))) {
        t.setMethod(5);
    } else if (a.startsWith(U("-s"))) {
        t.setMethod(0);
        if (a.size() > 2 && IsNumeric(a.mid(2))) {
            applyCriteria(a.mid(2), t);
            s.loadMethod = false;
        }
    } else if (a.startsWith(U("-c"))) {
        if (a.size() == 3 && t.criterion(3) && isDigit(a[2]) && a[2] < QLatin1Char('6'))
            t.setContentCompare(a[2].unicode() - u'0');
    } else if (a.startsWith(U("-f"))) {
        if (a.size() == 3 && t.method() == 1 && isDigit(a[2]) && a[2] < QLatin1Char('8'))
            t.setPartialFilenameCompareMethod(a[2].unicode() - u'0');
    } else if (a.startsWith(U("-h"))) {
        if (a.size() == 3 && t.method() == 2 && isDigit(a[2]))
            t.setPictureAlgo(a[2].unicode() - u'0');
    } else if (a.startsWith(U("-m"))) {
        const qint32 m = t.method();
        if ((m == 2 || m == 3) && numericRest(a, value) && value > 0 && value < 101) {
            if (m == 2)
                t.setSimilarPicsMatchPercent(a.mid(2));
            else
                t.setSimilarAudioMatch(a.mid(2));
        }
    } else if (a.startsWith(U("-l"))) {
        if (t.method() == 3 && numericRest(a, value) && value > 0 && value < 1000)
            t.setSimilarAudioSeconds(a.mid(2));
    } else if (a.startsWith(U("-a"))) {
        if (t.method() == 3 && numericRest(a, value)) {
            const qint32 position = value == 1 ? 0 : value == 2 ? 1 : value == 4 ? 2 : value == 5 ? 3 : -1;
            if (position >= 0)
                t.setSimilarAudioAlgo(position);
        }
    } else if (a.startsWith(U("-d"))) {
        if (a.size() == 3 && t.method() == 2 && a[2] >= QLatin1Char('0') && a[2] <= QLatin1Char('4')) {
            const qint32 position = compareSizePosition(t.pictureAlgoItemData(), a[2].unicode() - u'0');
            if (position >= 0)
                t.setPictureCompareSize(position);
        }
    } else if (a.startsWith(U("-p:"))) {
        const QString name = CommandLineProfileName(a);
        if (!name.isEmpty()) {
            const QString path = dataPath + U("/profile/") + name + U(".pro4");
            if (t.profileExists(path)) {
                s.profilePath = path;
                s.profileName = name;
            }
        }
    } else if (a == U("-n")) {
        t.setRemoveAddedFolders();
    } else {
        const QString folder = CommandLineFolder(a);
        if (!folder.isEmpty())
            s.folders.append(folder);
    }
}

} // namespace

bool IsNoCommandLine(const QStringList &arguments)
{
    return arguments.isEmpty()
        || (arguments.size() == 1 && (arguments[0] == U("-TL") || arguments[0] == U("-RESTART")));
}

QString CommandLineProfileName(const QString &argument)
{
    if (!argument.startsWith(U("-p:")))
        return {};
    QString name = argument.mid(3);
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    // The name is joined into a path: nothing may lead out of the profile folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == U(".") || name == U(".."))
        return {};
    return name;
}

QString CommandLineFolder(const QString &argument)
{
    QString path = argument;
    if (path.startsWith(QLatin1Char('"'))) {
        if (path.size() < 3 || !path.endsWith(QLatin1Char('"')))
            return {};
        path = path.mid(1, path.size() - 2);
    }
    return path.startsWith(QLatin1Char('/')) ? path : QString();
}

bool Init_Kommandozeile(const QStringList &arguments, CommandLineTarget &target, const QString &dataPath)
{
    if (IsNoCommandLine(arguments))
        return false;
    QString current;
    qint32 index = -1;
    State s;
    ErrorTrap trap(U("Init_Kommandozeile"), U("frmMain"),
        { [&] { return QVariant(arguments.join(QLatin1Char(' '))); }, [&] { return QVariant(current); },
            [&] { return QVariant(index); }, [&] { return QVariant(qint32(s.folders.size())); } });
    return trap.run(
        [&] {
            for (index = 0; index < arguments.size(); ++index) {
                current = arguments[index];
                applyArgument(current, target, dataPath, s);
            }
            target.untickAllSources();
            bool added = false;
            for (const QString &folder : std::as_const(s.folders)) {
                if (target.folderExists(folder)) {
                    target.addFolder(folder);
                    added = true;
                }
            }
            if (added)
                target.sortAndSizeSources();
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
