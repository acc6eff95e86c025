#pragma once

#include <QList>
#include <QString>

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

// The single keys of the method page and of the other option pages, in the
// order in which the save writes them.
const QList<SettingsKey> &MethodKeys();
const QList<SettingsKey> &GeneralKeys();
// The key names in the order in which the load applies them.
const QStringList &MethodLoadOrder();
const QStringList &GeneralLoadOrder();

const SettingsKey *FindSettingsKey(const QString &key);

// The nine formats of the date-format list, in list order.
QStringList DateFormatList();

// Framing rules of the three framed text keys.
QString UnframeColons(const QString &stored);
QString UnstarDelimiters(const QString &stored);

// A stored whole number; false when the text is no number.
bool ParseStoredInt(const QString &text, qint32 &value);
// A stored tick: a non-zero number or the word True.
bool StoredTruth(const QString &text);

} // namespace velmor
