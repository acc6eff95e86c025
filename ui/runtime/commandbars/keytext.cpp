/*
 * Translates between shortcut texts and chords in both directions. Reading strips modifier
 * prefixes until none is left and looks up the remainder as a key name; writing puts the modifiers
 * in table order before the name. Both directions share the same two tables, while letters,
 * digits, number-block digits and function keys are computed from their code ranges, which must
 * agree in keyCodeOfName() and KeyNameOf().
 */
#include "ui/runtime/commandbars/keytext.h"

#include <array>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

struct NamedKey
{
    qint32 code;
    const char16_t *name;
};

// Spelled as the shortcut editor writes them.
constexpr std::array kNamedKeys = {
    NamedKey { 32, u"Space" },
    NamedKey { 46, u"Del" },
    NamedKey { 8, u"Backspace" },
    NamedKey { 13, u"Enter" },
    NamedKey { 45, u"Ins" },
    NamedKey { 106, u"Num *" },
    NamedKey { 107, u"Num +" },
    NamedKey { 108, u"Separator" },
    NamedKey { 109, u"Num -" },
    NamedKey { 110, u"Num ." },
    NamedKey { 111, u"Num /" },
    NamedKey { 19, u"Pause" },
    NamedKey { 42, u"Print" },
    NamedKey { 145, u"Scrl Lock" },
};

struct Modifier
{
    const char16_t *name;
    qint32 flag;
};

// The order here is the order in which KeyTextOf() writes the modifiers; reading accepts any
// order.
constexpr std::array kModifiers = {
    Modifier { u"Ctrl", KeyFlagCtrl },
    Modifier { u"Alt", KeyFlagAlt },
    Modifier { u"Shift", KeyFlagShift },
};

// Gives 0 for an unknown or empty name, which ParseKeyText() turns into an invalid chord. Single
// characters are settled first, so "F" alone is the letter and never reaches the function-key
// branch.
qint32 keyCodeOfName(const QString &name)
{
    if (name.size() == 1) {
        const char16_t c = name.at(0).toUpper().unicode();
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            return c;
        return 0;
    }
    for (const NamedKey &k : kNamedKeys) {
        if (name.compare(QStringView(k.name), Qt::CaseInsensitive) == 0)
            return k.code;
    }
    // Names such as "Num *" have this prefix and length too, but the table above has already
    // caught them. "NUM 7" gives 96 + 7 = 103.
    if (name.startsWith(u"NUM "_s, Qt::CaseInsensitive) && name.size() == 5) {
        const QChar d = name.at(4);
        if (d >= u'0' && d <= u'9')
            return 96 + (d.unicode() - u'0');
        return 0;
    }
    if (name.startsWith(u'F', Qt::CaseInsensitive)) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        // Comparing with the number written back refuses spellings that toInt() accepts, such as
        // "F05" or "F+5". F16 gives 111 + 16 = 127.
        if (ok && n >= 1 && n <= 16 && name.mid(1) == QString::number(n))
            return 111 + n;
    }
    return 0;
}

} // namespace

QString KeyNameOf(qint32 code)
{
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return QString(QChar(code));
    if (code >= 96 && code <= 105)
        return u"NUM "_s + QChar(u'0' + (code - 96));
    if (code >= 112 && code <= 127)
        return u"F"_s + QString::number(code - 111);
    for (const NamedKey &k : kNamedKeys) {
        if (k.code == code)
            return QString::fromUtf16(k.name);
    }
    return {};
}

KeyChord ParseKeyText(const QString &text)
{
    QString rest = text.trimmed();
    qint32 modifiers = 0;
    // One pass tries Ctrl, Alt, Shift in that order, so "Shift+Ctrl+F5" loses Shift in the first
    // pass and Ctrl in the second. Each match shortens the text, so the loop ends; a repeated
    // modifier sets the same flag again.
    for (;;) {
        bool matched = false;
        for (const Modifier &m : kModifiers) {
            const QString prefix = QString::fromUtf16(m.name) + u'+';
            // "Num +" ends in a plus of its own: a modifier needs a key after it.
            if (rest.size() > prefix.size() && rest.startsWith(prefix, Qt::CaseInsensitive)) {
                modifiers |= m.flag;
                rest = rest.mid(prefix.size()).trimmed();
                matched = true;
            }
        }
        if (!matched)
            break;
    }
    const qint32 code = keyCodeOfName(rest);
    if (!code)
        return {};
    return { modifiers, code };
}

QString KeyTextOf(const KeyChord &chord)
{
    const QString name = KeyNameOf(chord.keyCode);
    if (name.isEmpty())
        return {};
    QString text;
    for (const Modifier &m : kModifiers) {
        if (chord.modifiers & m.flag) {
            if (!text.isEmpty())
                text += u'+';
            text += QString::fromUtf16(m.name);
        }
    }
    if (!text.isEmpty())
        text += u'+';
    return text + name;
}

} // namespace velmor
