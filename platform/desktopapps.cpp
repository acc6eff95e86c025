/*
 * Finds the desktop entries that open a MIME type and splits an Exec value into an argument list.
 * ApplicationsForMimeType filters on the raw key values and removes the string escapes from the
 * name and the exec it hands out. ExecArguments expects such an unescaped value and handles the
 * second layer, quotes and field codes. The file name goes in during the split, so its own blanks
 * and quotes are not interpreted.
 */
#include "platform/desktopapps.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace velmor {

namespace {

// Reads the keys of the [Desktop Entry] group (no localised keys).
QHash<QString, QString> desktopEntryKeys(const QString &path)
{
    QHash<QString, QString> keys;
    QFile f(path);
    // An unreadable file gives an empty hash, which the caller drops because Type is missing.
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    bool inGroup = false;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each group header decides anew, so a Name under [Desktop Action x] cannot reach the
            // hash.
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq <= 0 covers both a line without "=" and one with an empty key.
        if (!inGroup || eq <= 0 || line.startsWith(QLatin1Char('#')))
            continue;
        // A localised line such as Name[de]=X is stored under the key "Name[de]" and so does not
        // displace Name; of duplicate keys the first is kept.
        const QString key = line.left(eq).trimmed();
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
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            // Both characters are consumed in one step, so two backslashes followed by s give a
            // backslash and an s, not a blank. A backslash at the very end has no partner and is
            // copied as it is.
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
        const QDir apps_dir(dir + QStringLiteral("/applications"));
        const QStringList files
            = apps_dir.entryList({ QStringLiteral("*.desktop") }, QDir::Files, QDir::Name);
        for (const QString &name : files) {
            if (seen.contains(name))
                continue;
            // The id is marked before the entry is read and filtered, so a hidden entry in an
            // earlier folder also suppresses the same id in later ones.
            seen.insert(name);
            const QHash<QString, QString> keys = desktopEntryKeys(apps_dir.filePath(name));
            const QStringList types
                = keys.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            if (keys.value(QStringLiteral("Type")) != QLatin1String("Application")
                || keys.value(QStringLiteral("Hidden")) == QLatin1String("true")
                || keys.value(QStringLiteral("NoDisplay")) == QLatin1String("true")
                || keys.value(QStringLiteral("Exec")).isEmpty() || !types.contains(mimeType))
                continue;
            // An entry without a Name key shows its file name instead.
            apps.append({ name, unescapeValue(keys.value(QStringLiteral("Name"), name)),
                unescapeValue(keys.value(QStringLiteral("Exec"))) });
        }
    }
    std::sort(apps.begin(), apps.end(), [](const DesktopApplication &a, const DesktopApplication &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return apps;
}

QStringList ExecArguments(const QString &exec, const QString &file)
{
    QStringList args;
    QString current;
    // inArg tells that an argument has begun, even if current is still empty; quoted tells that
    // the scan is between two quotes.
    bool inArg = false;
    bool quoted = false;
    bool hadQuotes = false; // "" is an empty argument; a dropped field code leaves none
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            // Inside quotes a backslash takes the next character literally. The percent test
            // further down is not reached from here, so a quoted %f stays plain text.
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
            // A quote may open in the middle of an argument: current is kept, so --title="a b"
            // stays one argument.
            quoted = inArg = hadQuotes = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            // A lone %i sets inArg but leaves current empty, so nothing is added; "" is added as
            // an empty argument because of hadQuotes.
            if (inArg && (hadQuotes || !current.isEmpty()))
                args.append(current);
            current.clear();
            inArg = hadQuotes = false;
        } else if (c == QLatin1Char('%') && i + 1 < exec.size()) {
            // A percent sign at the very end has no code after it and is taken as an ordinary
            // character below.
            const QChar code = exec[++i];
            inArg = true;
            if (code == QLatin1Char('%'))
                current += c;
            else if (code == QLatin1Char('f') || code == QLatin1Char('F'))
                current += file;
            else if (code == QLatin1Char('u') || code == QLatin1Char('U'))
                current += QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
        } else {
            current += c;
            inArg = true;
        }
    }
    // An unclosed quote discards the arguments already found too, so the caller gets no half
    // command.
    if (quoted)
        return {};
    if (inArg && (hadQuotes || !current.isEmpty()))
        args.append(current);
    return args;
}

} // namespace velmor
