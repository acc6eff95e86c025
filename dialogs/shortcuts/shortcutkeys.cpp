/*
 * Builds the text of a pressed key and keeps lists of such texts as numbered ID/Key pairs in the
 * section Shortcuts. Reading stops at the first missing ID, so writing has to number the pairs
 * without gaps.
 */
#include "dialogs/shortcuts/shortcutkeys.h"

#include "platform/formats/inifile.h"
#include "ui/runtime/commandbars/keytext.h"

namespace velmor {

using namespace Qt::StringLiterals;

namespace {
const QString Section = u"Shortcuts"_s;
} // namespace

// F1 (112) is left out, as the function keys start at 113; arrows and lone modifier keys fail too.
bool IsCapturableKey(qint32 k)
{
    return (k >= 65 && k <= 90) || (k >= 48 && k <= 57) || (k >= 96 && k <= 111) || (k >= 113 && k <= 127)
        || k == 32 || k == 46 || k == 8 || k == 13 || k == 45 || k == 19 || k == 42 || k == 145;
}

QString ShortcutKeyText(qint32 keyCode, qint32 shift)
{
    if (!IsCapturableKey(keyCode))
        return {};
    const QString name = KeyNameOf(keyCode);
    if (name.isEmpty())
        return {};
    // The order is fixed as Ctrl, Alt, Shift, so one chord has one text and can be compared as a
    // string: shift 5 with key 103 gives "Alt+Shift+NUM 7".
    QString text;
    if (shift & 2)
        text = u"Ctrl"_s;
    if (shift & 4)
        text += text.isEmpty() ? u"Alt"_s : u"+Alt"_s;
    if (shift & 1)
        text += text.isEmpty() ? u"Shift"_s : u"+Shift"_s;
    if (!text.isEmpty())
        text += u'+';
    return text + name;
}

QList<StoredShortcut> LoadShortcutSection(const QString &iniFile)
{
    QList<StoredShortcut> list;
    for (int n = 0;; ++n) {
        const QString ids = ProfileGetItemWide(Section, u"ID%1"_s.arg(n), u"stop"_s, iniFile);
        if (ids == u"stop"_s)
            break;
        const QString key = ProfileGetItemWide(Section, u"Key%1"_s.arg(n), QString(), iniFile);
        if (!key.isEmpty())
            list.append({ ids, key });
    }
    return list;
}

void SaveShortcutSection(const QList<StoredShortcut> &shortcuts, const QString &iniFile)
{
    // Without this, a shorter list would leave old pairs with higher numbers behind, and loading
    // would pick them up.
    ProfileDeleteSectionWide(Section, iniFile);
    int n = 0;
    for (const StoredShortcut &s : shortcuts) {
        if (s.key.isEmpty() || s.ids.isEmpty())
            continue;
        ProfileWriteItemWide(Section, u"ID%1"_s.arg(n), s.ids, iniFile);
        ProfileWriteItemWide(Section, u"Key%1"_s.arg(n), s.key, iniFile);
        ++n;
    }
}

} // namespace velmor
