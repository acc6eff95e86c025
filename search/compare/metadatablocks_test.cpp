/*
 * Builds small JPEG, CR2, MP3 and FLAC files byte by byte, writes them to a temporary tree and
 * checks how many bytes the four functions cut from the start and the end. The helpers at the top
 * each make one piece, such as a segment or a tag, and the tests join these so that the expected
 * counts follow from the piece sizes. The cases of a test share one recording log, so the line
 * count checked at the end covers all of them together.
 */
#include "search/compare/metadatablocks.h"

#include "tests/support/search/compare/comparetestfakes.h"
#include "tests/support/temptree.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

QByteArray segment(quint8 code, const QByteArray &body)
{
    QByteArray s("\xFF");
    s += char(code);
    // The length is big-endian and counts its own two bytes but not the marker: a body of 300
    // bytes gives 302, stored as 01 2E, and a segment of 304 bytes in all.
    const int length = int(body.size()) + 2;
    s += char(length >> 8);
    s += char(length & 0xff);
    return s + body;
}

// SOI, the given segments, start of scan, image data, EOI, trailer.
QByteArray jpeg(const QByteArray &segments, const QByteArray &data, const QByteArray &trailer = {})
{
    return QByteArray("\xFF\xD8", 2) + segments + segment(0xDA, "scan") + data + QByteArray("\xFF\xD9", 2)
        + trailer;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// The header takes 16 bytes and the directory 48, so rawOffset must be at least 64: the resize to
// rawOffset would otherwise cut the directory off. The entry 0x0111 carries the raw data's offset
// and 0x0117 its size; the tail follows the raw data and is mentioned nowhere in the file.
QByteArray cr2(quint32 rawOffset, const QByteArray &raw, qsizetype tail)
{
    QByteArray f = "II" + QByteArray(1, 42) + QByteArray(1, 0) + le32(8) + "CR" + QByteArray(2, 0) + le32(16);
    QByteArray dir = le16(3) + le16(0x0103) + QByteArray(10, 0) + le16(0x0111) + QByteArray(6, 0)
        + le32(rawOffset) + le16(0x0117) + QByteArray(6, 0) + le32(quint32(raw.size()));
    // The entry count and three entries of 12 bytes make 38 bytes; zeros fill the rest.
    dir.resize(48, '\0');
    f += dir;
    f.resize(rawOffset, '\0');
    return f + raw + QByteArray(tail, 'z');
}

// The size is stored in four bytes of seven bits each and leaves out the 10-byte header. A size of
// 1000 gives 00 00 07 68, since 7 * 128 + 104 = 1000, and the whole tag is 1010 bytes long.
QByteArray id3v2(qint64 size)
{
    QByteArray h = "ID3" + QByteArray("\x03\x00\x00", 3);
    h += char((size >> 21) & 0x7f);
    h += char((size >> 14) & 0x7f);
    h += char((size >> 7) & 0x7f);
    h += char(size & 0x7f);
    return h + QByteArray(size, 'i');
}

QByteArray id3v1()
{
    return "TAG" + QByteArray(125, 't');
}

// Header, items and footer; the size counts the items and the footer.
QByteArray ape(quint32 items)
{
    // Header and footer are the same 32 bytes, and the stored size leaves the header out: 200
    // bytes of items store 232, while the tag takes 264.
    const QByteArray footer = "APETAGEX" + le32(2000) + le32(items + 32) + QByteArray(16, 0);
    return footer + QByteArray(items, 'a') + footer;
}

QByteArray lyrics(int items)
{
    // Six digits and the nine-letter end mark follow the items, so 100 bytes of items make 115.
    return QByteArray(items, 'l') + QString::asprintf("%06d", items).toLatin1() + "LYRICS200";
}

class MetadataBlocksTest : public ::testing::Test
{
protected:
    QString file(const QByteArray &content)
    {
        // The counter gives each file of a test a name of its own, so no case overwrites the file
        // of another.
        return QString::fromUtf8(m_tree.createFile("f" + QByteArray::number(++m_n), content));
    }
    test::TempTree m_tree;
    test::RecordingLog m_log;
    int m_n = 0;
};

TEST_F(MetadataBlocksTest, JpegKeepsScanToLastEndMarker)
{
    const QByteArray exif = segment(0xE1, QByteArray(300, 'e')) + segment(0xDB, QByteArray(65, 'q'));
    const QByteArray data(1000, 'd');
    struct Case
    {
        const char *what;
        QByteArray content;
        bool answer;
        qint32 start, end;
    };
    // The cut ends right before the scan marker, which stays in the compared part: 2 bytes for the
    // start of image, 304 and 69 for the two segments, 375 in all.
    const qint32 head = qint32(2 + exif.size());
    const Case cases[] = {
        { "metadata in front", jpeg(exif, data), true, head, 0 },
        { "appended data", jpeg(exif, data, "appended"), true, head, 8 },
        { "a second end marker wins", jpeg(exif, data, QByteArray("\xFF\xD9", 2) + "xy"), true, head, 2 },
        { "no start of image", "GIF89a" + data, false, 0, 0 },
        { "unknown marker C3", jpeg(segment(0xC3, "x"), data), false, 0, 0 },
        { "fill byte before a marker", QByteArray("\xFF\xD8\xFF\xFF\xE1", 5) + data, false, 0, 0 },
        { "ends before its scan", QByteArray("\xFF\xD8", 2) + segment(0xE0, "jfif"), false, 0, 0 },
        { "scan without end marker", QByteArray("\xFF\xD8", 2) + segment(0xDA, "s") + data, false, 0, 0 },
    };
    for (const Case &c : cases) {
        // Set to zero for each case, so a refused file also shows that its counts were left alone.
        qint32 start = 0, end = 0;
        EXPECT_EQ(Search_GetExifDatablockSize(file(c.content), start, end, &m_log), c.answer) << c.what;
        EXPECT_EQ(start, c.start) << c.what;
        EXPECT_EQ(end, c.end) << c.what;
    }
    EXPECT_EQ(m_log.lines.size(), 1); // the missing end marker
    EXPECT_TRUE(m_log.lines.value(0).contains(u"EOI"_s));
}

TEST_F(MetadataBlocksTest, JpegSegmentPastTheEndIsLoggedWithItsBytes)
{
    // The segment claims 0x4000 bytes in a file of 6. The log line gives the marker FF E1 as
    // 255-225 and the two length bytes as 64/0.
    QByteArray broken("\xFF\xD8\xFF\xE1\x40\x00", 6);
    qint32 start = 0, end = 0;
    EXPECT_FALSE(Search_GetExifDatablockSize(file(broken), start, end, &m_log));
    ASSERT_EQ(m_log.lines.size(), 1);
    EXPECT_TRUE(m_log.lines[0].contains(u"Marker 255-225 Value-Error: 64/0 FileLen: 6"_s))
        << m_log.lines[0].toStdString();
}

TEST_F(MetadataBlocksTest, TwoCopiesWithOtherExifShareTheirCompared)
{
    const QByteArray data(5000, 'p');
    const QString a = file(jpeg(segment(0xE1, "Exif one"), data));
    const QString b = file(jpeg(segment(0xE1, "Exif with a much longer text"), data));
    qint32 sa = 0, ea = 0, sb = 0, eb = 0;
    ASSERT_TRUE(Search_GetExifDatablockSize(a, sa, ea, &m_log));
    ASSERT_TRUE(Search_GetExifDatablockSize(b, sb, eb, &m_log));
    // The second text is 20 bytes longer, so the files have 5024 and 5044 bytes and the cuts at
    // the start are 14 and 34. Both leave 5010 bytes to compare.
    EXPECT_EQ(QFileInfo(a).size() - sa - ea, QFileInfo(b).size() - sb - eb);
}

TEST_F(MetadataBlocksTest, Cr2KeepsTheRawImageData)
{
    const QByteArray raw = QByteArray("\xFF\xD8", 2) + QByteArray(400, 'r') + QByteArray("\xFF\xD9", 2);
    qint32 start = 0, end = 0;
    EXPECT_TRUE(Search_GetExifDatablockSize_CR2(file(cr2(200, raw, 50)), start, end, &m_log));
    EXPECT_EQ(start, 200);
    EXPECT_EQ(end, 50);
    QByteArray noEnd = raw;
    // Four ways to be refused without a log line: the raw data lacks its end marker, the first
    // directory entry has another tag (the directory starts at 16, its first entry 2 bytes later),
    // the file ends after 4 bytes, or the raw data runs 10 bytes past the file's end.
    noEnd[noEnd.size() - 1] = 'x';
    QByteArray badTag = cr2(200, raw, 50);
    badTag[16 + 2] = 0x04;
    QByteArray pastEnd = cr2(200, raw, 0);
    pastEnd.chop(10);
    for (const QByteArray &bad : { cr2(200, noEnd, 5), badTag, QByteArray("II*\0", 4), pastEnd }) {
        start = end = 0;
        EXPECT_FALSE(Search_GetExifDatablockSize_CR2(file(bad), start, end, &m_log));
        EXPECT_EQ(start + end, 0);
    }
    EXPECT_TRUE(m_log.lines.isEmpty());
}

TEST_F(MetadataBlocksTest, Mp3TagsAtBothEnds)
{
    const QByteArray audio(3000, 'm');
    struct Case
    {
        const char *what;
        QByteArray content;
        bool answer;
        qint32 start, end;
    };
    // Tags add up at either end, in whichever order APE and Lyrics3 stand: 128 + 264 + 115 = 507
    // bytes. A malformed tag counts as no tag and the answer stays true; a file that is too short,
    // or a tag of 100010 bytes in a file of 3010, gives false.
    const Case cases[] = {
        { "ID3v2 and ID3v1", id3v2(1000) + audio + id3v1(), true, 1010, 128 },
        { "two ID3v2 tags", id3v2(100) + id3v2(50) + audio, true, 170, 0 },
        { "APE then Lyrics3 before ID3v1", audio + ape(200) + lyrics(100) + id3v1(), true, 0,
            128 + 264 + 115 },
        { "Lyrics3 then APE before ID3v1", audio + lyrics(100) + ape(200) + id3v1(), true, 0,
            128 + 264 + 115 },
        { "APE at the very end", audio + ape(64), true, 0, 128 },
        { "no tags", audio, true, 0, 0 },
        { "size byte of 128", QByteArray("ID3\x03\x00\x00\x00\x00\x80\x00", 10) + audio, true, 0, 0 },
        { "version 255", QByteArray("ID3\xFF\x00\x00\x00\x00\x01\x00", 10) + audio, true, 0, 0 },
        { "Lyrics3 size not a number", audio + "x12y45LYRICS200", true, 0, 0 },
        { "shorter than 256 bytes", QByteArray(200, 'm'), false, 0, 0 },
        { "tags longer than the file", id3v2(100000).left(10) + audio, false, 0, 0 },
    };
    for (const Case &c : cases) {
        qint32 start = 0, end = 0;
        const QString path = file(c.content);
        EXPECT_EQ(Search_CheckForMP3IDTag(start, end, c.content.size(), path, &m_log), c.answer) << c.what;
        EXPECT_EQ(start, c.start) << c.what;
        EXPECT_EQ(end, c.end) << c.what;
    }
    ASSERT_EQ(m_log.lines.size(), 1);
    EXPECT_TRUE(m_log.lines[0].contains(u"(Pos:15)"_s)) << m_log.lines[0].toStdString();
}

TEST_F(MetadataBlocksTest, CorruptApeSizeIsLogged)
{
    // The size is the largest a signed 32-bit number holds, in a file of 1032 bytes; adding
    // anything to it in 32 bits would overflow.
    QByteArray footer = "APETAGEX" + le32(2000) + le32(0x7fffffff) + QByteArray(16, 0);
    const QByteArray content = QByteArray(1000, 'm') + footer;
    qint32 start = 0, end = 0;
    EXPECT_FALSE(Search_CheckForMP3IDTag(start, end, content.size(), file(content), &m_log));
    ASSERT_EQ(m_log.lines.size(), 1);
    EXPECT_TRUE(m_log.lines[0].contains(u"APE"_s));
}

TEST_F(MetadataBlocksTest, FlacMetadataInFrontOfTheFrames)
{
    // The three length bytes are big-endian and leave out the block's own 4-byte head, so a block
    // of 34 takes 38 bytes in the file.
    const auto block = [](quint8 head, int length) -> QByteArray {
        QByteArray b(1, char(head));
        b += char(length >> 16);
        b += char((length >> 8) & 0xff);
        b += char(length & 0xff);
        return b + QByteArray(length, 'b');
    };
    const QByteArray frames(2000, 'f');
    struct Case
    {
        const char *what;
        QByteArray content;
        bool answer;
        qint32 start;
    };
    // The top bit of a head byte marks the last block and the other bits give its type, 0 for
    // streaminfo. Three blocks end at 4 + 38 + 104 + 24 = 170. Without a last block that ends
    // inside the file nothing is cut, yet the answer is true.
    const Case cases[] = {
        { "streaminfo only", "fLaC" + block(0x80, 34) + frames, true, 42 },
        { "three blocks", "fLaC" + block(0x00, 34) + block(0x04, 100) + block(0x81, 20) + frames, true, 170 },
        { "no last-block flag", "fLaC" + block(0x00, 34) + block(0x04, 100), true, 0 },
        { "not a FLAC file", "RIFF" + frames, true, 0 },
        { "first block not streaminfo", "fLaC" + block(0x84, 34) + frames, false, 0 },
        { "last block past the end", QByteArray("fLaC" + block(0x80, 5000)).left(100), true, 0 },
    };
    for (const Case &c : cases) {
        qint32 start = 0;
        EXPECT_EQ(Search_CheckForFlacTag(start, c.content.size(), file(c.content), &m_log), c.answer)
            << c.what;
        EXPECT_EQ(start, c.start) << c.what;
    }
    qint32 start = 0;
    EXPECT_FALSE(Search_CheckForFlacTag(start, 7, file("fLaC123"), &m_log));
    EXPECT_EQ(m_log.lines.size(), 1); // the missing streaminfo
}

} // namespace
} // namespace velmor
