/*
 * Replaces the key bindings of the command bars with those listed in an ini section and reports
 * which bare keys were bound. Each numbered entry is read, then checked in full, and only then
 * bound, so the binding loop at the end meets nothing but good entries. Skipped entries go to the
 * caller's log function, or to the general log when none is given.
 */
#include "result/window/shortcuts.h"

#include "app/base/logs.h"
#include "platform/formats/inifile.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/runtime/commandbars/keytext.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace velmor {

ShortcutKeyFlags LoadShortcuts(
    CommandBars &bars, const QString &iniFile, const std::function<void(const QString &line)> &logError)
{
    const auto log = [&](const QString &line) {
        if (logError)
            logError(line);
        else
            LogProtokoll(line, true);
    };
    ShortcutKeyFlags flags {};
    KeyBindings &keys = bars.keyBindings();
    // Cleared before reading, so a file without entries leaves the bars with no bindings at all.
    keys.DeleteAll();
    const QString section = u"Shortcuts"_s;
    for (qint32 n = 0;; ++n) {
        const QString ids = ProfileGetItemWide(section, u"ID"_s + QString::number(n), u"stop"_s, iniFile);
        if (ids == u"stop"_s)
            break;
        const QString keyText
            = ProfileGetItemWide(section, u"Key"_s + QString::number(n), QString(), iniFile);
        // Comes before the id check, so an entry without a key is passed over without a log line,
        // whatever its ids are.
        if (keyText.isEmpty())
            continue;
        const auto skip = [&](const QString &why) {
            log(u"LoadShortcuts: entry "_s + QString::number(n) + u" (\""_s + ids + u"\", \""_s + keyText
                + u"\") "_s + why);
        };
        // The whole entry is checked first, so a bad one binds nothing.
        QList<qint32> commands;
        bool good = true;
        // Empty pieces are dropped, so the trailing comma in "12,34," does no harm and two ids
        // result.
        for (const QString &piece : ids.split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint32 id = piece.trimmed().toInt(&ok);
            if (!ok) {
                skip(u"is skipped: \""_s + piece + u"\" is no command id"_s);
                good = false;
                break;
            }
            commands.append(id);
        }
        if (!good)
            continue;
        // An entry such as "," lists no id; its key isn't checked, and it ends without binding or
        // log line.
        if (!commands.isEmpty() && !ParseKeyText(keyText).isValid()) {
            skip(u"is skipped: the key is unknown"_s);
            continue;
        }
        for (qint32 id : commands) {
            keys.AddShortcut(id, keyText);
            // Set only when an id is really bound, and by exact text: "Ctrl+Del" or "space" leaves
            // the flags alone.
            if (keyText == u"Del"_s)
                flags[0] = true;
            else if (keyText == u"F2"_s)
                flags[1] = true;
            else if (keyText == u"Space"_s)
                flags[2] = true;
        }
    }
    return flags;
}

} // namespace velmor
