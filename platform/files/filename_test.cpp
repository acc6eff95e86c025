/*
 * Checks that a name survives the way from bytes to QString and back, for valid and broken UTF-8
 * alike. A byte that is not part of valid UTF-8 is carried as a lone surrogate, and case mapping
 * must leave such units alone. The tests work on text only and share nothing.
 */
#include "platform/files/filename.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(FileName, RoundTripsEveryByteSequence)
{
    const QByteArray cases[] = {
        QByteArray("plain.txt"),
        QByteArray("Gr\xc3\xbc\xc3\x9f"
                   "e"), // valid UTF-8
        QByteArray("latin1-\xe4\xf6\xfc"), // ISO-8859-1 bytes
        QByteArray("cut-\xe2\x82"), // truncated sequence
        QByteArray("overlong-\xc0\xaf"),
        QByteArray("surrogate-\xed\xa0\x80"),
        QByteArray("emoji-\xf0\x9f\x98\x80"),
        QByteArray("\xff\xfe\x80"),
    };
    for (const QByteArray &bytes : cases) {
        const QString name = FileNameFromBytes(bytes);
        EXPECT_EQ(FileNameToBytes(name), bytes) << bytes.toHex().constData();
    }
    EXPECT_EQ(FileNameFromBytes("Gr\xc3\xbc\xc3\x9f"
                                "e"),
        QString::fromUtf8("Grüße"));
    // A stray byte becomes the unit 0xdc00 plus its value, here 0xdc00 + 0xe4 = 0xdce4.
    EXPECT_EQ(FileNameFromBytes("a\xe4"), QString::fromUtf16(u"a\xdce4"));
}

TEST(FileName, JoinPathUsesOneSlash)
{
    EXPECT_EQ(JoinPath(u"/a", u"b"), u"/a/b"_s);
    EXPECT_EQ(JoinPath(u"/a/", u"b"), u"/a/b"_s);
    EXPECT_EQ(JoinPath(u"/a/", u"/b"), u"/a/b"_s);
    EXPECT_EQ(JoinPath(u"/", u"b"), u"/b"_s);
    // An empty folder adds no slash, which would turn the relative name into an absolute one.
    EXPECT_EQ(JoinPath(u"", u"b"), u"b"_s);
}

TEST(FileName, CaseMappingKeepsEveryByte)
{
    // The bytes ed b3 bf spell U+DCFF, the very unit that stands for a stray ff. Taken as that
    // unit they would come back as one byte instead of three.
    struct Case
    {
        QByteArray name, lower, upper;
    } cases[] = {
        { "Report.PDF", "report.pdf", "REPORT.PDF" },
        { "Q\xff", "q\xff", "Q\xff" },
        { "\xffZ\xfe", "\xffz\xfe", "\xffZ\xfe" },
        { "K/\xed\xb3\xbf", "k/\xed\xb3\xbf", "K/\xed\xb3\xbf" },
        { "\xc3\x84\xff\xc3\xa4", "\xc3\xa4\xff\xc3\xa4", "\xc3\x84\xff\xc3\x84" },
        // A surrogate pair is mapped whole.
        { "A\xf0\x90\x90\x80\xff", "a\xf0\x90\x90\xa8\xff", "A\xf0\x90\x90\x80\xff" },
    };
    for (const Case &c : cases) {
        const QString name = FileNameFromBytes(c.name);
        EXPECT_EQ(FileNameToBytes(NameToLower(name)), c.lower) << c.name.toHex().constData();
        EXPECT_EQ(FileNameToBytes(NameToUpper(name)), c.upper) << c.name.toHex().constData();
    }
    // Two names that differ in a byte never map to one text.
    EXPECT_NE(NameToLower(FileNameFromBytes("Q\xff")), NameToLower(FileNameFromBytes("Q\xfe")));
}
