#pragma once

// The state a result window's bars start in on an empty data folder, checked
// over a DumpCommandBars picture (the bench's --dump-bars and a live window
// alike): the toolbar switches follow the toolbars' visibility, the options'
// defaults show as check marks, and a command that stands in the menu bar
// and on a toolbar starts alike in both.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace velmor::test {

struct StartCheck
{
    const char *bar; // "1" the menu bar, "2" to "8" the toolbars
    qint32 id;
    bool checked;
};

inline const QList<StartCheck> &BarStartChecks()
{
    static const QList<StartCheck> checks = {
        // The toolbar switches: every toolbar but "Suche" is shown.
        { "1", 131, true },
        { "1", 136, true },
        { "1", 135, true },
        { "1", 133, false },
        { "1", 132, true },
        { "1", 134, true },
        { "1", 400, true },
        { "1", 122, false },
        { "1", 113, true },
        { "1", 144, true },
        // Horizontal and vertical grid lines.
        { "1", 259, false },
        { "1", 260, false },
        { "1", 261, false },
        { "1", 262, true },
        // Automatic column widths, in the menu bar and on "Spalten".
        { "1", 114, true },
        { "1", 116, false },
        { "1", 121, false },
        { "3", 114, true },
        { "3", 116, false },
        { "3", 137, false },
        // Sizes with two decimals.
        { "3", 40, true },
        // The find bar searches groups and files.
        { "5", 255, true },
        { "5", 256, false },
        { "5", 257, false },
        { "5", 93, false },
        { "5", 94, false },
        { "5", 95, false },
        { "5", 242, false },
        { "5", 96, false },
        // No separate preview window.
        { "2", 410, false },
        { "2", 411, false },
        { "2", 412, false },
        // The selection rules act on all groups: the menu bar and "Auswahl" alike.
        { "1", 81, true },
        { "1", 82, false },
        { "1", 83, false },
        { "1", 84, false },
        { "1", 85, false },
        { "1", 86, false },
        { "1", 87, false },
        { "1", 88, false },
        { "7", 81, true },
        { "7", 82, false },
        { "7", 83, false },
        { "7", 84, false },
        { "7", 85, false },
        { "7", 86, false },
        { "7", 87, false },
        { "7", 88, false },
    };
    return checks;
}

// Bars 2 to 8 shown or not ("Suche" is built hidden).
inline const QList<std::pair<const char *, bool>> &BarStartVisibility()
{
    static const QList<std::pair<const char *, bool>> bars = {
        { "2", true },
        { "3", true },
        { "4", true },
        { "5", false },
        { "6", true },
        { "7", true },
        { "8", true },
    };
    return bars;
}

// Every difference from the start states, one line each; empty when all hold.
// A bar header has four fields, a control seven; a control counts under the
// bar whose header came last, and the first control of an id in a bar decides.
inline QStringList BarStartStateFaults(const QStringList &dump)
{
    QHash<QString, QString> flags; // "bar/id" -> flags of the first control
    QHash<QString, bool> visible;
    QString bar;
    for (const QString &line : dump) {
        const QStringList f = line.split(u'\t');
        if (f.size() == 4) {
            bar = f[0];
            visible.insert(bar, f[3] == u"1"_s);
        } else if (f.size() == 7) {
            const QString key = bar + u'/' + f[2];
            if (!flags.contains(key))
                flags.insert(key, f[4]);
        }
    }
    QStringList faults;
    for (const auto &[b, shown] : BarStartVisibility()) {
        const QString name = QString::fromLatin1(b);
        if (!visible.contains(name))
            faults << u"bar %1 missing"_s.arg(name);
        else if (visible.value(name) != shown)
            faults << u"bar %1 %2"_s.arg(name, shown ? u"hidden"_s : u"shown"_s);
    }
    for (const StartCheck &c : BarStartChecks()) {
        const QString key = QString::fromLatin1(c.bar) + u'/' + QString::number(c.id);
        if (!flags.contains(key)) {
            faults << u"bar %1: no control %2"_s.arg(QString::fromLatin1(c.bar)).arg(c.id);
            continue;
        }
        const bool checked = flags.value(key).mid(1, 1) == u"C"_s;
        if (checked != c.checked)
            faults << u"bar %1: %2 %3"_s.arg(QString::fromLatin1(c.bar))
                          .arg(c.id)
                          .arg(checked ? u"checked"_s : u"not checked"_s);
    }
    return faults;
}

} // namespace velmor::test
