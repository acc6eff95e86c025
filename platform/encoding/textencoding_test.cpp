/*
 * Checks each conversion with bytes written out by hand, then DecodeTextBytes on one text in
 * several encodings. Two helpers build the input: one from a list of byte values, the other by
 * encoding a literal as UTF-16 LE with StringToUtf16LEBytes. Big-endian data is made from it by
 * swapping the bytes of each pair, so a fault in that encoder would show in several tests at once.
 * Tables drive most tests and print the name or the hex bytes of a failing case.
 */
#include "platform/encoding/textencoding.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Takes int so that values above 0x7F can be listed without a narrowing error; each is cut to one
// byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

// The length comes from the terminating zero, so the literal must not hold U+0000.
QByteArray utf16le(const char16_t *text)
{
    return StringToUtf16LEBytes(QStringView(text));
}

} // namespace

TEST(TextEncoding, ByteOrderMarks)
{
    struct Case
    {
        QByteArray data;
        // A plain int rather than the enum, so that a number without an enumerator can be passed
        // too.
        int kind;
        bool expected;
    } cases[] = {
        { bytes({ 0xEF, 0xBB }), BomUtf8, false }, // three bytes needed
        { bytes({ 0xEF, 0xBB, 0xBF }), BomUtf8, true },
        { bytes({ 0xFF, 0xFE }), BomUtf16LE, true },
        { bytes({ 0xFF, 0xFE }), 2, false }, // no such kind
        { bytes({ 0xFE, 0xFF, 0x00 }), BomUtf16BE, true },
        { bytes({ 0xFF }), BomUtf16LE, false },
        { QByteArray(), BomUtf16LE, false },
        { QByteArray(), BomUtf8, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(HasByteOrderMark(c.data, c.kind), c.expected)
            << c.data.toHex().constData() << " kind " << c.kind;
}

TEST(TextEncoding, FromUtf8KeepsMarkAndReplacesInvalid)
{
    // The start equals the size here, which must give an empty text rather than a read past the
    // end.
    EXPECT_EQ(FromUTF8(bytes({ 0xEF, 0xBB, 0xBF }), 3), QString());
    EXPECT_EQ(FromUTF8(QByteArray(), 0), QString());
    EXPECT_EQ(FromUTF8(bytes({ 0xEF, 0xBB, 0xBF, 'a' }), 0), QString(QChar(0xFEFF)) + u'a');
    // E4 announces a three-byte form but "b" does not continue it, so E4 alone is replaced and "b"
    // survives. The literal is split because a hex escape takes every hex digit that follows and
    // would swallow the "b".
    EXPECT_EQ(FromUTF8(bytes({ 'a', 0xE4, 'b' }), 0),
        QString::fromUtf16(u"a\xFFFD"
                           "b"));
    EXPECT_EQ(ToUTF8(u"\x00E4\x20AC"), bytes({ 0xC3, 0xA4, 0xE2, 0x82, 0xAC }));
}

TEST(TextEncoding, Utf8Test)
{
    EXPECT_TRUE(IsUTF8Bytes("plain ascii"));
    EXPECT_TRUE(IsUTF8Bytes(bytes({ 'G', 'r', 0xC3, 0xBC, 0xC3, 0x9F, 'e', 0xF0, 0x9F, 0x98, 0x80 })));
    // Empty input holds no invalid sequence and so counts as valid.
    EXPECT_TRUE(IsUTF8Bytes(QByteArray()));
    EXPECT_FALSE(IsUTF8Bytes(bytes({ 'a', 0xE4, 'b' }))); // an 8-bit umlaut
    EXPECT_FALSE(IsUTF8Bytes(bytes({ 0xED, 0xA0, 0x80 }))); // encoded surrogate
    EXPECT_FALSE(IsUTF8Bytes(bytes({ 0xE0, 0x80, 0x80 }))); // overlong
    EXPECT_FALSE(IsUTF8Bytes(bytes({ 'x', 0xE2, 0x82 }))); // cut off
}

TEST(TextEncoding, EightBitBytes)
{
    // 0x80 has to stay U+0080; as Windows-1252 it would become the euro sign.
    EXPECT_EQ(AnsiBytesToString(bytes({ 0x80, 0xE4, 0x41 })),
        QString::fromUtf16(u"\x0080\x00E4"
                           "A"));
    EXPECT_EQ(AnsiBytesToString(QByteArray()), QString());
}

TEST(TextEncoding, Utf16WithoutMarkGuesses)
{
    // Takes its argument by value and swaps that copy; an odd last byte stays where it is.
    const auto swapped = [](QByteArray b) {
        for (qsizetype i = 0; i + 1 < b.size(); i += 2)
            std::swap(b[i], b[i + 1]);
        return b;
    };
    struct Case
    {
        const char *name;
        QByteArray data; // little-endian; each case is also tried swapped
        bool expected;
    };
    // The short 8-bit cases guard the need for a zero byte. In "a" CR LF the one whole pair has
    // the high byte 0x0D, under the limit of 15, so the missing zero is all that rejects it. The
    // Chinese sample fails by its high bytes 0x4E and 0x65 and has no line break to rescue it.
    const Case cases[] = {
        { "break at offset 4", utf16le(u"ab\r\nxy"), true },
        { "break at offset 2", utf16le(u"a\r\nbcdefg"), true },
        { "break at offset 6, an INI section", utf16le(u"[A]\r\nk=v"), true },
        { "break beyond the tenth character", utf16le(u"abcdefghijk\r\n\u4E2D\u6587"), true },
        { "twenty bytes without a break", utf16le(u"abcdefghij"), true },
        { "one character", utf16le(u"a"), true },
        { "eleven characters of two scripts", utf16le(u"a\u0410\u0411cdefghij"), true },
        { "8-bit text with a break", "plain 8-bit text that is long enough\r\n", false },
        { "short 8-bit text", "ab", false },
        { "short 8-bit line", "a\r\n", false },
        { "a digit and a line feed", "1\n", false },
        { "one byte", "a", false },
        { "nothing", QByteArray(), false },
        { "high bytes of another script", utf16le(u"\u4E2D\u6587\u4E2D\u6587"), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsUTF16LEWithoutBOM(c.data), c.expected);
        EXPECT_EQ(IsUTF16BEWithoutBOM(swapped(c.data)), c.expected);
        // Never the other byte order for a text with Latin high bytes.
        if (c.expected && c.data.size() >= 2 && c.data[0] != 0) {
            // Read in the wrong order, the letter or bracket that starts the text becomes a high
            // byte, such as 0x61 for "a", far above the limit.
            EXPECT_FALSE(IsUTF16BEWithoutBOM(c.data));
        }
    }
}

TEST(TextEncoding, LenientUtf8Decoder)
{
    // In the four-byte case none of F0, 9F, 98 and 80 can start an accepted form, so each is
    // skipped by itself and nothing remains.
    struct Case
    {
        QByteArray data;
        QString expected;
    } cases[] = {
        { bytes({ 0xC3, 0xA4 }), QString::fromUtf16(u"\x00E4") },
        { bytes({ 0xE2, 0x82, 0xAC }), QString::fromUtf16(u"\x20AC") },
        { bytes({ 0xF0, 0x9F, 0x98, 0x80 }), QString() }, // four-byte forms vanish
        { bytes({ 'a', 0xC3 }), u"a"_s }, // cut off at the end
        { bytes({ 'a', 0xE2, 0x82 }), u"a"_s },
        { bytes({ 0xEF, 0xBB, 0xBF, 'x' }), QString(QChar(0xFEFF)) + u'x' },
        { bytes({ 0x80, 'b', 0xBF }), u"b"_s },
        { bytes({ 0xC3, 'A' }), QString::fromUtf16(u"\x00C1") }, // continuation not checked
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecodeUtf8String(c.data), c.expected) << c.data.toHex().constData();
}

TEST(TextEncoding, DecodesAnyCommonEncoding)
{
    // The text mixes ASCII, Latin-1 letters, a line break and the euro sign, which Latin-1 lacks,
    // so a fall to the 8-bit reading would show.
    const QString text = QString::fromUtf16(u"Gr\x00FC\x00DF"
                                            "e\r\n\x20AC");
    QByteArray le = utf16le(u"Gr\x00FC\x00DF"
                            "e\r\n\x20AC");
    QByteArray be = le;
    for (qsizetype i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    // Without a mark these bytes must fail both UTF-16 guesses first: "G" and "r" are 0x47 and
    // 0x72, too large for a high byte in either order.
    const QByteArray utf8 = text.toUtf8();
    struct Case
    {
        QByteArray data;
        QString expected;
    } cases[] = {
        { bytes({ 0xFF, 0xFE }) + le, text },
        { bytes({ 0xFE, 0xFF }) + be, text },
        { bytes({ 0xEF, 0xBB, 0xBF }) + utf8, text },
        { utf8, text },
        { bytes({ 0xFF, 0xFE }), QString() },
        { bytes({ 0xEF, 0xBB, 0xBF }), QString() },
        { bytes({ 0xFF, 0xFE, 'a', 0, 'b' }), u"a"_s }, // odd byte dropped
        { bytes({ 'a', 0xE4 }), QString::fromUtf16(u"a\x00E4") }, // Latin-1
        { QByteArray(), QString() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecodeTextBytes(c.data), c.expected) << c.data.toHex().constData();
    // 0x80 cannot start a UTF-8 sequence, so the bytes reach the code page, and the argument turns
    // the result from U+0080 into U+20AC.
    EXPECT_EQ(DecodeTextBytes(bytes({ 0x80, 'x' }), EightBitCodePage::Windows1252),
        QString::fromUtf16(u"\x20AC"
                           "x"));
    // Unpaired surrogates survive a round trip through UTF-16 bytes.
    const QString lone = QString::fromUtf16(u"a\xDC80"
                                            "b");
    // A conversion that checked for valid UTF-16 would put U+FFFD in place of the lone U+DC80.
    EXPECT_EQ(Utf16LEBytesToString(StringToUtf16LEBytes(lone)), lone);
}
