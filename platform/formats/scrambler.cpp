#include "platform/formats/scrambler.h"

#include "platform/compat/cp1252.h"
#include "platform/compat/errortrap.h"

using namespace Qt::StringLiterals;

namespace velmor {

// Stored with every proxy password written so far: changing it makes them unreadable.
const char kDefaultScramblerKey[] = "kR7vL2";

namespace {

quint8 keyByte(const QByteArray &key, qsizetype position)
{
    return quint8(key.at(position % key.size()));
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// The value of `digits` hex digits at position; throws on a non-hex digit.
quint32 readHex(const QString &text, qsizetype at, int digits, const char *procedure)
{
    quint32 value = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = hexDigit(text.at(at + i));
        if (d < 0)
            throw RuntimeError(13, u"Type mismatch"_s, QString::fromLatin1(procedure));
        value = value * 16 + quint32(d);
    }
    return value;
}

QString cryptWith(const QString &text, bool scramble, const QString &key, bool unicode)
{
    if (text.isEmpty())
        return {};
    // The key counts by its 8-bit codes in both forms.
    const QByteArray k = StringToCp1252(key);
    if (k.isEmpty())
        throw RuntimeError(5, u"Invalid procedure call or argument"_s);
    const int width = unicode ? 4 : 2;
    QString out;
    if (scramble) {
        if (unicode) {
            for (qsizetype i = 0; i < text.size(); ++i)
                out += u"%1"_s.arg(text.at(i).unicode() ^ keyByte(k, i), 4, 16, QLatin1Char('0'));
        } else {
            const QByteArray bytes = StringToCp1252(text);
            for (qsizetype i = 0; i < bytes.size(); ++i)
                out += u"%1"_s.arg(quint8(bytes.at(i)) ^ keyByte(k, i), 2, 16, QLatin1Char('0'));
        }
        return out.toUpper();
    }
    const qsizetype count = text.size() / width; // an incomplete last group is ignored
    if (unicode) {
        for (qsizetype n = 0; n < count; ++n)
            out += QChar(char16_t(readHex(text, n * width, width, "CryptUnicode") ^ keyByte(k, n)));
        return out;
    }
    QByteArray bytes;
    for (qsizetype n = 0; n < count; ++n)
        bytes.append(char(readHex(text, n * width, width, "Crypt") ^ keyByte(k, n)));
    return Cp1252ToString(bytes);
}

} // namespace

QString Crypt(const QString &text, bool scramble, const QString &key)
{
    // No debug values: they would put the password into the error log.
    ErrorTrap trap(u"Crypt"_s, u"modMain"_s);
    return trap.run([&] { return cryptWith(text, scramble, key, false); }, QString());
}

QString CryptUnicode(const QString &text, bool scramble, const QString &key)
{
    ErrorTrap trap(u"CryptUnicode"_s, u"modMain"_s);
    return trap.run([&] { return cryptWith(text, scramble, key, true); }, QString());
}

QString ScramblerKey(const QString &keySetting)
{
    return keySetting.isEmpty() ? QString::fromLatin1(kDefaultScramblerKey) : keySetting;
}

QString MaskSecret(const QString &secret)
{
    return secret.isEmpty() ? QString() : u"********"_s;
}

} // namespace velmor
