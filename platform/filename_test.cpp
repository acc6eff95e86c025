/*
 * Checks that names survive the way from bytes to text and back whether or not they are valid
 * UTF-8, and that joining two path parts does not double the slash.
 */
#include "platform/filename.h"

#include <gtest/gtest.h>

using namespace velmor;

// The cases mix valid text with Latin-1 bytes, a cut sequence, an overlong form and an encoded
// surrogate. The literals are split before "e" because a hex escape would otherwise take that
// letter as another digit.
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
    // The byte E4 starts a three-byte sequence that never comes, so it is kept as 0xDC00 + 0xE4 =
    // U+DCE4.
    EXPECT_EQ(FileNameFromBytes("a\xe4"), QString::fromUtf16(u"a\xdce4"));
}

TEST(FileName, JoinPathUsesOneSlash)
{
    EXPECT_EQ(JoinPath(u"/a", u"b"), QStringLiteral("/a/b"));
    EXPECT_EQ(JoinPath(u"/a/", u"b"), QStringLiteral("/a/b"));
    EXPECT_EQ(JoinPath(u"/a/", u"/b"), QStringLiteral("/a/b"));
    EXPECT_EQ(JoinPath(u"/", u"b"), QStringLiteral("/b"));
    EXPECT_EQ(JoinPath(u"", u"b"), QStringLiteral("b"));
}
