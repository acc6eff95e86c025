/*
 * Converts between Windows-1252 bytes and UTF-16 with one 32-entry table for both directions:
 * decoding indexes it by byte, encoding searches it for the character. Outside 0x80..0x9F a byte
 * and its code unit have the same value and the table is not used.
 */
#include "platform/compat/cp1252.h"

namespace velmor {

namespace {

// 0x80..0x9F; the undefined ones map to themselves.
constexpr char16_t kHigh[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

} // namespace

QString Cp1252ToString(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Where char is signed, byte 0x80 would be negative and miss the range test below.
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        d[i] = QChar(b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

QByteArray StringToCp1252(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        char b = '?';
        // 0x80..0x9F are left to the table: U+0081 is found at index 1 and gives byte 0x81, U+0080
        // is not in it and stays "?".
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            b = char(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i; // one character, one "?"
        } else {
            for (int k = 0; k < 32; ++k) {
                if (kHigh[k] == c) {
                    b = char(0x80 + k);
                    break;
                }
            }
        }
        out.append(b);
    }
    return out;
}

} // namespace velmor
