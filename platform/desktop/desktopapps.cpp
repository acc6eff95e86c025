/*
 * Finds the applications for a file and starts one of them on it. The environment gives the base
 * folders; from these come the association files and desktop entries, which are merged into one
 * ordered list without duplicates. To start an application, the path is first made passable as
 * UTF-8, then put into the Exec value, which is split into an argument list without a shell.
 * Nothing is cached: each query reads the entries from disk again.
 */
#include "platform/desktop/desktopapps.h"

#include "platform/files/filename.h"
#include "platform/files/fileprimitives.h"
#include "platform/desktop/processes.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QSet>

#include <algorithm>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Reads the keys of one group of a desktop entry or mimeapps.list (no localised keys).
QHash<QString, QString> desktopEntryKeys(
    const QString &path, QLatin1String group = QLatin1String("[Desktop Entry]"))
{
    QHash<QString, QString> keys;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    bool inGroup = false;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // The header must match as a whole, brackets included. A following group such as
            // [Desktop Action x] turns reading off again, so its Name cannot stand in for that of
            // the entry.
            inGroup = line == group;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq <= 0 drops both lines without an equals sign and lines with an empty key.
        if (!inGroup || eq <= 0 || line.startsWith(QLatin1Char('#')))
            continue;
        const QString key = line.left(eq).trimmed();
        // Of duplicate keys the first one counts.
        if (!keys.contains(key))
            keys.insert(key, line.mid(eq + 1).trimmed());
    }
    return keys;
}

// The string escapes of a desktop entry value: \s \n \t \r \\.
QString unescapeValue(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end is kept. Before a character that is no known escape it is
        // dropped, so \; becomes a plain semicolon.
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar c = value[++i];
            out += c == QLatin1Char('s') ? QChar(u' ')
                : c == QLatin1Char('n')  ? QChar(u'\n')
                : c == QLatin1Char('t')  ? QChar(u'\t')
                : c == QLatin1Char('r')  ? QChar(u'\r')
                                         : c;
        } else {
            out += value[i];
        }
    }
    return out;
}

} // namespace

QList<DesktopApplication> ApplicationsForMimeType(const QString &mimeType, const QStringList &dataDirs)
{
    QList<DesktopApplication> apps;
    QSet<QString> seen; // the first data folder that holds an id wins
    for (const QString &dir : dataDirs) {
        const QDir apps_dir(dir + u"/applications"_s);
        const QStringList files = apps_dir.entryList({ u"*.desktop"_s }, QDir::Files, QDir::Name);
        for (const QString &name : files) {
            if (seen.contains(name))
                continue;
            // Marked before the entry is judged: a user's entry with Hidden or NoDisplay set thus
            // also covers the system entry of the same id.
            seen.insert(name);
            const QHash<QString, QString> keys = desktopEntryKeys(apps_dir.filePath(name));
            const QStringList types = keys.value(u"MimeType"_s).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            if (keys.value(u"Type"_s) != QLatin1String("Application")
                || keys.value(u"Hidden"_s) == QLatin1String("true")
                || keys.value(u"NoDisplay"_s) == QLatin1String("true") || keys.value(u"Exec"_s).isEmpty()
                || !types.contains(mimeType))
                continue;
            // Exec is unescaped here and once more within quotes by ExecArguments, so four
            // backslashes in a quoted part of the file become two here and one in the argument.
            apps.append({ name, unescapeValue(keys.value(u"Name"_s, name)),
                unescapeValue(keys.value(u"Exec"_s)), unescapeValue(keys.value(u"Icon"_s)) });
        }
    }
    std::sort(apps.begin(), apps.end(), [](const DesktopApplication &a, const DesktopApplication &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return apps;
}

// One pass over the value with the argument being built in current. Quotes may open in the middle
// of an argument, so --title="a b" gives the single argument --title=a b.
QStringList ExecArguments(const QString &exec, const QString &file)
{
    QStringList args;
    QString current;
    bool inArg = false;
    bool quoted = false;
    bool hadQuotes = false; // "" is an empty argument; a dropped field code leaves none
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Within quotes blanks do not split, a backslash takes the next character literally, and a
        // percent sign is an ordinary character, so field codes are not replaced there.
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = inArg = hadQuotes = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArg && (hadQuotes || !current.isEmpty()))
                args.append(current);
            current.clear();
            inArg = hadQuotes = false;
        } else if (c == QLatin1Char('%') && i + 1 < exec.size()) {
            // What a code inserts goes straight into current and is not scanned again, so blanks,
            // quotes or percent signs in the file name neither split nor expand. A code not
            // handled below adds nothing.
            const QChar code = exec[++i];
            inArg = true;
            if (code == QLatin1Char('%'))
                current += c;
            else if (code == QLatin1Char('f') || code == QLatin1Char('F'))
                current += file;
            else if (code == QLatin1Char('u') || code == QLatin1Char('U'))
                current += QString::fromLatin1(FileUriOf(file)); // the name's bytes, escaped
        } else {
            current += c;
            inArg = true;
        }
    }
    // A quote left open makes the whole value malformed, and LaunchDesktopApplication takes the
    // empty list as a failure.
    if (quoted)
        return {};
    // The last argument has no blank after it to close it.
    if (inArg && (hadQuotes || !current.isEmpty()))
        args.append(current);
    return args;
}

namespace {

QString environmentFolder(const char *name, const QString &fallback)
{
    // An unset variable reads as empty, so it takes the fallback as well.
    const QString value = qEnvironmentVariable(name);
    // Relative values are invalid and ignored.
    return value.startsWith(u'/') ? value : fallback;
}

// Relative folders are dropped one by one: /a:b:/c gives /a and /c. The fallback applies only when
// no absolute folder is left.
QStringList environmentFolders(const char *name, const QStringList &fallback)
{
    QStringList folders;
    for (const QString &f : qEnvironmentVariable(name).split(u':', Qt::SkipEmptyParts))
        if (f.startsWith(u'/'))
            folders.append(f);
    return folders.isEmpty() ? fallback : folders;
}

// A desktop entry by its id, from the first data folder that holds it; none
// when it is not an application one can start.
std::optional<DesktopApplication> applicationById(const QString &id, const QStringList &dataFolders)
{
    // The id becomes part of a path; without the slash test an id from an association file could
    // lead out of the applications folder.
    if (id.isEmpty() || id.contains(u'/') || !id.endsWith(QLatin1String(".desktop")))
        return std::nullopt;
    for (const QString &dir : dataFolders) {
        const QString path = dir + u"/applications/"_s + id;
        if (!QFile::exists(path))
            continue;
        const QHash<QString, QString> keys = desktopEntryKeys(path);
        // The first folder with the file decides, even against the application: going on to the
        // next folder would bring back an entry that the user has hidden.
        if (keys.value(u"Type"_s) != QLatin1String("Application")
            || keys.value(u"Hidden"_s) == QLatin1String("true")
            || keys.value(u"NoDisplay"_s) == QLatin1String("true") || keys.value(u"Exec"_s).isEmpty())
            return std::nullopt;
        return DesktopApplication { id, unescapeValue(keys.value(u"Name"_s, id)),
            unescapeValue(keys.value(u"Exec"_s)), unescapeValue(keys.value(u"Icon"_s)) };
    }
    return std::nullopt;
}

QStringList listValue(const QHash<QString, QString> &keys, const QString &key)
{
    return keys.value(key).split(u';', Qt::SkipEmptyParts);
}

} // namespace

XdgFolders XdgFoldersFromEnvironment()
{
    const QString home = QDir::homePath();
    XdgFolders f;
    f.dataHome = environmentFolder("XDG_DATA_HOME", home + u"/.local/share"_s);
    f.dataDirs = environmentFolders("XDG_DATA_DIRS", { u"/usr/local/share"_s, u"/usr/share"_s });
    f.configHome = environmentFolder("XDG_CONFIG_HOME", home + u"/.config"_s);
    f.configDirs = environmentFolders("XDG_CONFIG_DIRS", { u"/etc/xdg"_s });
    // Lower case to match the names of the association files: "ubuntu:GNOME" leads to
    // ubuntu-mimeapps.list, then gnome-mimeapps.list. The order of the variable is kept as the
    // order of strength.
    for (const QString &d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        f.desktops.append(d.toLower());
    return f;
}

QList<DesktopApplication> AssociatedApplications(const QStringList &mimeTypes, const XdgFolders &folders)
{
    const QStringList dataFolders = QStringList { folders.dataHome } + folders.dataDirs;
    // The association files, the first named the strongest.
    QStringList lists;
    // In each folder the desktop's own lists come before the general one. The calls below go from
    // the configuration folders to the data folders, and the loop over the types relies on this
    // order.
    const auto addLists = [&](const QString &dir) {
        for (const QString &desktop : folders.desktops)
            lists.append(dir + u'/' + desktop + u"-mimeapps.list"_s);
        lists.append(dir + u"/mimeapps.list"_s);
    };
    addLists(folders.configHome);
    for (const QString &dir : folders.configDirs)
        addLists(dir);
    for (const QString &dir : dataFolders)
        addLists(dir + u"/applications"_s);
    struct Associations
    {
        QHash<QString, QString> defaults, added, removed;
    };
    // Parsed once, before the loop over the types, and kept in order of strength.
    QList<Associations> files;
    for (const QString &list : lists) {
        if (QFile::exists(list))
            files.append({ desktopEntryKeys(list, QLatin1String("[Default Applications]")),
                desktopEntryKeys(list, QLatin1String("[Added Associations]")),
                desktopEntryKeys(list, QLatin1String("[Removed Associations]")) });
    }

    QList<DesktopApplication> apps;
    // Shared by all types: an application found for the first type keeps that place when a parent
    // type names it again.
    QSet<QString> taken;
    const auto take = [&](const DesktopApplication &app) {
        if (!taken.contains(app.id)) {
            taken.insert(app.id);
            apps.append(app);
        }
    };
    for (const QString &type : mimeTypes) {
        // Starts empty for each type, so a removal for text/x-csrc leaves the associations of
        // text/plain alone.
        QSet<QString> removed;
        for (const Associations &file : files) {
            // Defaults and additions are taken before this file's removals are recorded. A removal
            // therefore acts on weaker files and on the entries listed at the end, not on what its
            // own file names.
            for (const QString &id : listValue(file.defaults, type))
                if (!removed.contains(id))
                    if (const auto app = applicationById(id, dataFolders))
                        take(*app);
            for (const QString &id : listValue(file.added, type))
                if (!removed.contains(id))
                    if (const auto app = applicationById(id, dataFolders))
                        take(*app);
            // A weaker file's removal does not undo what a stronger one added.
            for (const QString &id : listValue(file.removed, type))
                removed.insert(id);
        }
        // Runs after all files, when the removals for this type are complete. These applications
        // come sorted by name, behind the ones the files name.
        for (const DesktopApplication &app : ApplicationsForMimeType(type, dataFolders))
            if (!removed.contains(app.id))
                take(app);
    }
    return apps;
}

QList<DesktopApplication> AssociatedApplicationsForFile(const QString &path, const XdgFolders &folders)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (!type.isValid())
        return {};
    // The file's own type goes first, so its applications come before those of the more general
    // types.
    return AssociatedApplications(QStringList { type.name() } + type.allAncestors(), folders);
}

QString PassablePath(const QString &path)
{
    const QByteArray bytes = FileNameToBytes(path);
    // Equal bytes mean the name survives encoding as UTF-8 and can be passed as it is. For
    // example, a name holding the single byte E9 before a full stop differs and needs the link.
    if (bytes == path.toUtf8())
        return path;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString error;
    const QString folder
        = MakeTempFolder(runtime.isEmpty() ? QDir::tempPath() : runtime, u"velmor-open-"_s, error);
    if (folder.isEmpty())
        return path;
    QString name = u"file"_s;
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder: /a.b/name has no extension, while
    // /a.b/name.txt has .txt and gets a link named file.txt.
    const QString extension = dot > path.lastIndexOf(u'/') ? path.mid(dot) : QString();
    // The type stays readable from the name where the extension is plain ASCII.
    if (std::all_of(extension.begin(), extension.end(),
            [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; }))
        name += extension;
    const QString link = folder + u'/' + name;
    // A relative link target would be resolved from the link's own folder, so the current folder
    // is put in front.
    const QByteArray target
        = path.startsWith(u'/') ? bytes : FileNameToBytes(QString(QDir::currentPath() + u'/' + path));
    // When the link cannot be made, the caller gets the path unchanged, as when no folder could be
    // made above.
    return ::symlink(target.constData(), FileNameToBytes(link).constData()) == 0 ? link : path;
}

QStringList PassableArguments(const QStringList &arguments)
{
    QStringList passed = arguments;
    for (QString &argument : passed) {
        struct stat st;
        const QByteArray bytes = FileNameToBytes(argument);
        // lstat also accepts a link whose target is gone. An argument that names nothing on disk,
        // such as an option, stays unchanged.
        if (bytes != argument.toUtf8() && ::lstat(bytes.constData(), &st) == 0)
            argument = PassablePath(argument);
    }
    return passed;
}

bool LaunchDesktopApplication(const DesktopApplication &app, const QString &path)
{
    // The path is replaced before the Exec value is parsed, so %u gives the URI of the link too.
    const QStringList args = ExecArguments(app.exec, PassablePath(path));
    if (args.isEmpty())
        return false;
    // The first argument is the program and the rest go to it as separate arguments, never joined
    // into one command line.
    return ShellAndGetProcessIDwide(args.first(), 1, args.mid(1)) != 0;
}

} // namespace velmor
