#pragma once

#include <QList>
#include <QString>

namespace velmor {

// The key text the shortcut editor gives a pressed key ("Ctrl+Alt+Shift+Del",
// "NUM 7"); empty for a key that cannot be captured. shift: Shift 1, Ctrl 2, Alt 4.
QString ShortcutKeyText(qint32 keyCode, qint32 shift);
bool IsCapturableKey(qint32 keyCode);

// One stored shortcut of the section Shortcuts: the command ids, each
// followed by ",", and the key text.
struct StoredShortcut
{
    QString ids;
    QString key;
    bool operator==(const StoredShortcut &) const = default;
};

// Reads ID<n>/Key<n> until the first missing, empty or "stop" ID; a pair
// without key is skipped and counting goes on.
QList<StoredShortcut> LoadShortcutSection(const QString &iniFile);
// Rewrites the section whole: one pair per shortcut with a key, n without gaps.
void SaveShortcutSection(const QList<StoredShortcut> &shortcuts, const QString &iniFile);

} // namespace velmor
