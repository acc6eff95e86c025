/*
 * Turns raw bytes into QString and back, and guesses the encoding when nothing states it.
 * DecodeTextBytes ties the parts together: it tests for marks, then for unmarked UTF-16, then for
 * valid UTF-8, and ends with an 8-bit code page, which accepts any bytes. The two UTF-16 guesses
 * share one routine that differs only in the line break pattern and in which byte of a pair is the
 * high one. Nothing is kept between calls.
 */
#include "platform/encoding/textencoding.h"

#include "platform/compat/cp1252.h"

#include <QStringDecoder>

#include <cstring>

namespace velmor {

namespace {

const unsigned char *ubytes(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.data());
}

// Reads four bytes without checking the size; the caller must make sure that offset + 4 does not
// pass the end.
bool matchesAt(QByteArrayView bytes, qsizetype offset, const unsigned char (&pattern)[4])
{
    return std::memcmp(bytes.data() + offset, pattern, 4) == 0;
}

// highByte is the place of the high byte within a pair: 1 for little-endian, 0 for big-endian.
// lineBreak must be CR LF in that same byte order.
bool looksLikeUtf16WithoutBom(QByteArrayView bytes, const unsigned char (&lineBreak)[4], qsizetype highByte)
{
    const qsizetype n = bytes.size();
    // Every character starts at an even offset, so a line break may sit at any of them.
    const qsizetype m = qMin<qsizetype>(n, 1024);
    for (qsizetype o = 0; o + 4 <= m; o += 2) {
        if (matchesAt(bytes, o, lineBreak))
            return true;
    }
    // Else the high bytes of the first ten characters, or of all in a shorter file. A short
    // file also needs a zero byte: 8-bit text has none, and "1" LF would pass otherwise.
    const qsizetype units = qMin<qsizetype>(n, 20) / 2;
    // Zero or one byte holds no whole code unit, so there is nothing to judge.
    if (units == 0)
        return false;
    const unsigned char *p = ubytes(bytes);
    // Above 20 bytes small high bytes are enough by themselves. With "1" LF the little-endian test
    // sees the high byte 0x0A, which is below the limit but not zero, so the answer stays false.
    bool zero = n > 20;
    for (qsizetype k = 0; k < units; ++k) {
        // The limit of 15 lets through characters up to U+0FFF; one higher character among those
        // looked at, such as U+4E2D with 0x4E, rejects the guess.
        if (p[2 * k + highByte] > 15)
            return false;
        zero = zero || p[2 * k + highByte] == 0;
    }
    return zero;
}

QString utf16Bytes(QByteArrayView bytes, bool bigEndian)
{
    // Integer division drops an odd last byte, which also keeps the read of p[2 * i + 1] inside
    // the data.
    const qsizetype units = bytes.size() / 2;
    QString out(units, Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    const unsigned char *p = ubytes(bytes);
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned char a = p[2 * i];
        const unsigned char b = p[2 * i + 1];
        dst[i] = bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a);
    }
    return out;
}

} // namespace

// The size is tested before any byte is read, so empty and cut-off input gives false.
bool HasByteOrderMark(QByteArrayView bytes, int kind)
{
    const unsigned char *p = ubytes(bytes);
    switch (kind) {
    case BomUtf8:
        return bytes.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
    case BomUtf16LE:
        return bytes.size() >= 2 && p[0] == 0xFF && p[1] == 0xFE;
    case BomUtf16BE:
        return bytes.size() >= 2 && p[0] == 0xFE && p[1] == 0xFF;
    default:
        return false;
    }
}

QString FromUTF8(QByteArrayView bytes, qsizetype start)
{
    // A start equal to the size is normal: it is what a file holding only a mark leads to.
    if (start < 0 || start >= bytes.size())
        return QString();
    // QString::fromUtf8 would drop a leading mark; callers skip it themselves.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes.sliced(start));
}

QByteArray ToUTF8(QStringView text)
{
    return text.toUtf8();
}

bool IsUTF8Bytes(QByteArrayView bytes)
{
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The decoder works lazily: only the conversion to a text runs it.
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

QString AnsiBytesToString(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes);
}

bool IsUTF16LEWithoutBOM(QByteArrayView bytes)
{
    static constexpr unsigned char crlf[4] = { 0x0D, 0x00, 0x0A, 0x00 };
    return looksLikeUtf16WithoutBom(bytes, crlf, 1);
}

bool IsUTF16BEWithoutBOM(QByteArrayView bytes)
{
    static constexpr unsigned char crlf[4] = { 0x00, 0x0D, 0x00, 0x0A };
    return looksLikeUtf16WithoutBom(bytes, crlf, 0);
}

// The first byte alone decides the length of a form. E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC,
// and C3 41 gives 0xC0 | 0x01 = U+00C1 because the second byte is only masked.
QString DecodeUtf8String(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    const unsigned char *p = ubytes(bytes);
    QString out;
    // Each byte adds at most one character, so the buffer need not grow.
    out.reserve(n);
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out += QChar(char16_t(b));
            i += 1;
        } else if (b >= 0xC0 && b <= 0xDF) {
            if (i + 1 >= n)
                break;
            out += QChar(char16_t(((b & 0x1F) << 6) | (p[i + 1] & 0x3F)));
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            if (i + 2 >= n)
                break;
            out += QChar(char16_t(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F)));
            i += 3;
        } else {
            // Stray continuation bytes and lead bytes from F0 upwards end here; advancing by one
            // keeps the loop moving.
            i += 1;
        }
    }
    return out;
}

QString Utf16LEBytesToString(QByteArrayView bytes)
{
    return utf16Bytes(bytes, false);
}

QString Utf16BEBytesToString(QByteArrayView bytes)
{
    return utf16Bytes(bytes, true);
}

QByteArray StringToUtf16LEBytes(QStringView text)
{
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char *dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        dst[2 * i] = char(c & 0xFF);
        dst[2 * i + 1] = char(c >> 8);
    }
    return out;
}

// The order matters. Latin text in UTF-16 is mostly ASCII and zero bytes, which is also valid
// UTF-8, so the UTF-16 guesses must come before that test. The 8-bit reading comes last because it
// never fails.
QString DecodeTextBytes(QByteArrayView bytes, EightBitCodePage eightBit)
{
    if (HasByteOrderMark(bytes, BomUtf16LE))
        return Utf16LEBytesToString(bytes.sliced(2));
    if (HasByteOrderMark(bytes, BomUtf16BE))
        return Utf16BEBytesToString(bytes.sliced(2));
    if (HasByteOrderMark(bytes, BomUtf8))
        return FromUTF8(bytes, 3);
    if (IsUTF16LEWithoutBOM(bytes))
        return Utf16LEBytesToString(bytes);
    if (IsUTF16BEWithoutBOM(bytes))
        return Utf16BEBytesToString(bytes);
    if (IsUTF8Bytes(bytes))
        return FromUTF8(bytes, 0);
    return eightBit == EightBitCodePage::Windows1252 ? Cp1252ToString(bytes) : AnsiBytesToString(bytes);
}

} // namespace velmor
