#pragma once

#include "main/setup/filterrows.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

namespace velmor {

// How a single key of the settings file is stored.
enum class KeyForm {
    Check, // a check box's state 0, 1, 2
    Position, // a drop-down list's position, -1 for none
    Text, // a text box's text unchanged
    Framed, // a text box's text with a colon added at each end
    Starred, // a text box's text with an asterisk put in front
    Tick, // one entry of a check list: "1" or "0"
    Option, // the index of the chosen option button of an array
    Colour, // a decimal RGB number
    Code, // the item data of the chosen list entry
};

// What a list position beyond the refilled list turns into.
enum class Clamp { None, Last, Zero };

struct SettingsKey
{
    const char *section;
    const char *key;
    KeyForm form;
    // The control's object name; for Option the array's name, for Tick the list.
    const char *control;
    const char *defaultValue;
    qint32 entry = 0; // Tick: the entry; Option: the number of buttons
    qint32 fallback = -1; // Position: chosen when the list is left without a choice
    Clamp clamp = Clamp::None;
    const char *notNumber = nullptr; // Text: what a non-numeric text becomes
    bool withMethod = false; // read only when the method is loaded
};

// The nine formats of the date-format list, in list order.
QStringList DateFormatList();

// Framing rules of the three framed text keys.
QString UnframeColons(const QString &stored);
QString UnstarDelimiters(const QString &stored);

// A stored whole number; false when the text is no number.
bool ParseStoredInt(const QString &text, qint32 &value);
// A stored tick: a non-zero number or the word True.
bool StoredTruth(const QString &text);

// The whole OLE day number of a date filter's picked day.
qint32 OleDayOf(double oleDate);

// A row of the source list as a settings file holds it.
struct SetupSourceRow
{
    QString path;
    bool ticked = false;
    bool subfolders = true;
    QString description;
    bool protection = false;
    bool operator==(const SetupSourceRow &) const = default;
};

// The set-up pages' options without their widgets: each value as a settings
// file stores it, under its control's name, and the lists. The settings file
// reads into it and writes from it; the pages load from it and store into it.
// A value whose control the pages do not have stays here as it was read, so
// a save writes it back unchanged.
class SetupState
{
public:
    using Rows = QList<QPair<QString, QString>>;

    // The name a key's value is held under: its control's name; one entry of
    // a check list or one side of a colour box is "control#entry".
    static QString NameOf(const SettingsKey &k);
    static QString EntryName(const QString &control, const QString &entry);

    bool Has(const QString &name) const { return m_values.contains(name); }
    QString Value(const QString &name, const QString &defaultValue = QString()) const
    {
        return m_values.value(name, defaultValue);
    }
    void SetValue(const QString &name, const QString &value) { m_values.insert(name, value); }
    void Remove(const QString &name) { m_values.remove(name); }

    // The entries of a check list whose ticks are stored by entry
    // (lbSimilarImageExtensions by text, lbArchive by item data), in list order.
    QStringList Entries(const QString &list) const { return m_entries.value(list); }
    void SetEntries(const QString &list, const QStringList &entries) { m_entries.insert(list, entries); }
    // Those entries as the pages fill the lists (sorted); an extension's
    // first tick.
    static QStringList DefaultEntries(const QString &list);
    static bool DefaultTick(const QString &list, const QString &entry);

    // Controls the pages' rules have switched off; the search leaves them out.
    bool IsEnabled(const QString &control) const { return !m_disabled.contains(control); }
    void SetEnabled(const QString &control, bool on)
    {
        if (on)
            m_disabled.remove(control);
        else
            m_disabled.insert(control);
    }

    QList<SetupSourceRow> sources;
    QList<FilterListRow> fileFilters, folderFilters;
    // The preview's extension lists by section as a file holds them: the
    // extension and "-1" (ticked) or "0".
    QMap<QString, Rows> previewLists;

    bool operator==(const SetupState &o) const;

private:
    QHash<QString, QString> m_values;
    QHash<QString, QStringList> m_entries;
    QSet<QString> m_disabled;
};

struct SearchOptions;
// The search's options the state gives: the list choices as the pages fill
// the lists for them.
SearchOptions SearchOptionsOf(const SetupState &state);

} // namespace velmor
