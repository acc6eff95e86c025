/*
 * Checks how picture items turn into value texts, tag names and EXIF page rows, on bytes built in
 * memory and on pictures saved to temporary folders. The table tests call the formatting functions
 * directly, the marker tests feed hand-made JPEG, GIF and PNG bytes to the scan, and the others go
 * through ExifImage or GetExifInfoHtml. The file-based tests depend on the EXIF reader and the
 * module folder, which are shared by the whole process. A static initialiser sets the linked
 * reader before the tests run, and the two module tests replace it and put it back at their end.
 */
#include "media/exifitems.h"
#include "tests/support/loggedwarnings.h"

#include "media/exifpage.h"
#include "media/exifreader.h"
#include "media/exiv2/exiv2reader.h"
#include "tests/support/media/fixtures.h"
#include "platform/compat/tl.h"

#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace velmor;
using namespace velmor::test;
using namespace Qt::StringLiterals;

namespace {

// The media tests read EXIF through the reader linked in; the module's own
// tests below set it aside.
const bool kLinkedExifReader = [] {
    // Runs during static initialisation, so the reader is in place before the first test body. The
    // constant itself is there to give this call somewhere to run.
    SetExifReader(&ReadExifItems);
    return true;
}();

// Low byte first, the order item values use: 40000 is 0x9C40 and gives the bytes 40 9C.
QByteArray le16(quint16 v)
{
    QByteArray b;
    PutLE16(b, v);
    return b;
}
QByteArray le32(quint32 v)
{
    QByteArray b;
    PutLE32(b, v);
    return b;
}

// Fills the item by position, so the arguments must keep the member order Id, Type, Value.
QString text(quint32 id, quint16 type, const QByteArray &value)
{
    return GetPropertyText(PropertyItem { id, type, value });
}

// A JPEG given EXIF data through exiv2.
bool writeExifJpeg(const QString &path)
{
    // The picture has to be on disk first, because exiv2 opens an existing file and adds the
    // metadata to it.
    if (!SaveImage(PatternImage(64, 48), path, "jpeg"))
        return false;
    try {
        auto image = Exiv2::ImageFactory::open(path.toStdString());
        // Loads what the file already holds, so that writeMetadata further down writes the
        // additions together with it.
        image->readMetadata();
        Exiv2::ExifData &exif = image->exifData();
        exif["Exif.Image.Make"] = "Maker <&> Co";
        // The cast picks the TIFF type: exiv2 stores a uint16_t as SHORT, while a plain int would
        // be stored as a signed LONG.
        exif["Exif.Image.Orientation"] = uint16_t(6);
        // Blanks alone trim to an empty text. The page test relies on this to tell the HTML form,
        // which drops such a row, from the plain one, which keeps it.
        exif["Exif.Image.Software"] = "  ";
        exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
        exif["Exif.Photo.Flash"] = uint16_t(25);
        Exiv2::DataValue version(Exiv2::undefined);
        // Passes the four characters as raw bytes and leaves out the literal's zero. The string
        // overload of read would parse numbers instead of taking the characters.
        version.read(reinterpret_cast<const Exiv2::byte *>("0230"), 4);
        exif.add(Exiv2::ExifKey("Exif.Photo.ExifVersion"), &version);
        Exiv2::URationalValue latitude;
        latitude.read("48/1 30/1 0/1");
        // The container clones the value, so passing the address of a local is enough. Three
        // rationals are stored, and the display text later shows the first, 48/1.
        exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"), &latitude);
        image->writeMetadata();
    } catch (const std::exception &) {
        // A failure in exiv2 becomes false, so the caller's ASSERT_TRUE ends the test before it
        // reads a half-prepared file.
        return false;
    }
    return true;
}

} // namespace

// Rationals stay as stored: 28/10 is not reduced and 1/0 is not divided. Type 4 is unsigned, so
// 3000000000 must not turn negative, while type 9 gives -5. An empty SHORT reads as 0, but a SHORT
// of one byte gives the empty text.
TEST(ExifItems, ValueTextsByType)
{
    const struct
    {
        quint16 type;
        // Rows with zero bytes inside pass an explicit length, since QByteArray would otherwise
        // stop at the first zero. In the row with blanks the six bytes lose the zero and then the
        // blanks around abc.
        QByteArray value;
        const char *text;
    } rows[] = {
        { 3, le16(40000), "40000" },
        { 4, le32(3000000000u), "3000000000" },
        { 9, le32(quint32(-5)), "-5" },
        { 1, QByteArray(1, char(200)), "200" },
        { 5, le32(28) + le32(10), "28/10" },
        { 5, le32(1) + le32(0), "1/0" },
        { 5, le32(48) + le32(1) + le32(30) + le32(1) + le32(0) + le32(1), "48/1" },
        { 10, le32(quint32(-3)) + le32(2), "-3/2" },
        { 2, QByteArray("abc") + QByteArray(29, '\0'), "abc" },
        { 2, QByteArray(1, '\0'), "" },
        { 2, QByteArray(" abc \0", 6), "abc" },
        { 2, QByteArray("Gr\xfc\xdf\0", 5), "Grüß" }, // Windows-1252
        { 7, QByteArray("\x01\xab\x00", 3), "01 AB 00" },
        { 3, {}, "0" },
        { 5, {}, "" },
        { 2, {}, "" },
        { 7, {}, "" },
        // shorter than one element: nothing is read past the value
        { 3, QByteArray(1, '\x7'), "" },
        { 4, QByteArray(3, '\x7'), "" },
        { 5, le32(1), "" },
        { 11, le32(1), "" },
    };
    for (const auto &r : rows)
        EXPECT_EQ(FormatPropertyValue(r.type, r.value), QString::fromUtf8(r.text)) << r.type << " " << r.text;
}

// A code without a name is handled per tag: 12 for 0x0103 gives "12 - Unknown", 0 for 0x0128 gives
// "unknown", and 2 for 0xA301 stays "2". A version goes through its hexadecimal text: the bytes of
// 0230 read "30 32 33 30", four parts that become 2.30. With two parts the characters are just
// joined.
TEST(ExifItems, RulesOfTags)
{
    const struct
    {
        quint32 id;
        quint16 type;
        QByteArray value;
        // Compared exactly, with letter case and trailing blanks: 0x9207 gives "Unknown" for 0 but
        // "unknown" for 7, and the text for light source 255 ends in a blank.
        const char *text;
    } rows[] = {
        { 0x0103, 3, le16(32773), "PackBits" },
        { 0x0103, 3, le16(7), "JPEG" },
        { 0x5023, 3, le16(99), "JPEG" },
        { 0x0103, 3, le16(12), "12 - Unknown" },
        { 0x0112, 3, le16(6), "Rotate 90 clockwise" },
        { 0x0112, 3, le16(9), "9 - Unknown" },
        { 0x0106, 3, le16(34892), "Linear Raw" },
        { 0xA001, 3, le16(1), "sRGB" },
        { 0xA001, 3, le16(65535), "Uncalibrated" },
        { 0x9208, 3, le16(255), "Other light source " },
        { 0x9207, 3, le16(0), "Unknown" },
        { 0x9207, 3, le16(7), "unknown" },
        { 0x0128, 3, le16(2), "inch" },
        { 0x0128, 3, le16(0), "unknown" },
        { 0xA301, 7, QByteArray(1, '\1'), "Directly photographed image" },
        { 0xA301, 7, QByteArray(1, '\2'), "2" },
        { 0xA300, 7, QByteArray(1, '\3'), "Digital Camera" },
        { 0x0005, 1, QByteArray(1, '\1'), "Below Sea Level" },
        { 0x0005, 1, QByteArray(1, '\2'), "unknown" },
        { 0x00FE, 4, QByteArray(2, '\0'), "Full-resolution Image" }, // unreadable value reads as 0
        { 0xA001, 3, QByteArray(1, '\0'), "Uncalibrated" },
        { 0x9000, 7, "0230", "2.30" },
        { 0xA000, 7, "0100", "1.00" },
        { 0x5042, 7, "1000", "10.00" },
        { 0x9000, 7, "02", "02" }, // other part counts are joined
        { 0x9101, 7, QByteArray("\1\2\3\0", 4), "YCbCr" },
        { 0x9101, 7, QByteArray("\4\5\6\0", 4), "RGB" },
        { 0x9286, 7, QByteArray(8, '\0'), "" },
        { 0x9286, 7, QByteArray("\0\0\0\0A", 5), "yes" },
        { 0x9286, 2, QByteArray("my words\0", 9), "my words" },
        { 0x501B, 1, "xyz", "yes" },
        { 0x927C, 7, "xyz", "yes" },
        { 0xC4A5, 7, {}, "yes" },
        { 0x010F, 2, QByteArray("Cam\0", 4), "Cam" },
    };
    for (const auto &r : rows)
        EXPECT_EQ(text(r.id, r.type, r.value), QString::fromUtf8(r.text)) << std::hex << r.id;
}

// The value is a set of bit fields. 25 is 16 + 8 + 1: bit 0 says fired, bits 1 and 2 are 0 for no
// return detection, bits 3 and 4 are 3 for auto mode, and bits 5 and 6 are clear for a flash
// function without red-eye reduction. 73 is 64 + 8 + 1, so the mode is 1, compulsory firing, and
// red-eye reduction is on. Mode 0 adds no part to the text, as the rows 0 and 32 show.
TEST(ExifItems, FlashFieldsAndValuesOutsideAByte)
{
    const struct
    {
        int value;
        const char *text;
    } rows[] = {
        { 0,
            "Flash did not fire, No strobe return detection function, Flash function present, No red-eye "
            "reduction mode or unknown" },
        { 16,
            "Flash did not fire, No strobe return detection function, Compulsory flash suppression, Flash "
            "function present, No red-eye reduction mode or unknown" },
        { 25,
            "Flash fired, No strobe return detection function, Auto mode, Flash function present, No red-eye "
            "reduction mode or unknown" },
        { 31,
            "Flash fired, Strobe return light detected, Auto mode, Flash function present, No red-eye "
            "reduction "
            "mode or unknown" },
        { 32,
            "Flash did not fire, No strobe return detection function, No flash function, No red-eye "
            "reduction "
            "mode or unknown" },
        { 73,
            "Flash fired, No strobe return detection function, Compulsory flash firing, Flash function "
            "present, "
            "Red-eye reduction supported" },
    };
    for (const auto &r : rows)
        EXPECT_EQ(text(0x9209, 3, le16(quint16(r.value))), QString::fromUtf8(r.text)) << r.value;
    // values the byte cannot hold keep their text, without an error
    EXPECT_EQ(text(0x9209, 3, le16(300)), u"300"_s);
    // An empty value text stays empty here; it is not taken as 0, which would give the "did not
    // fire" text.
    EXPECT_EQ(text(0x9209, 2, QByteArray("\0", 1)), QString());
    // Has four parts like a version, but 1FF is more than a byte holds, so the text is kept as it
    // stands.
    EXPECT_EQ(text(0x9000, 2, QByteArray("1FF 30 30 30\0", 13)), u"1FF 30 30 30"_s);
}

// Two ids may share a name, as 0x010E and 0x0320 do, so a name cannot be used to find its tag. The
// blank at the end of the altitude name belongs to it.
TEST(ExifItems, TagNames)
{
    EXPECT_EQ(GetPropTagName(0x010E), u"Image title"_s);
    EXPECT_EQ(GetPropTagName(0x0320), u"Image title"_s);
    EXPECT_EQ(GetPropTagName(0x0005), u"GPS Altitude reference "_s);
    EXPECT_EQ(GetPropTagName(0x9209), u"Exif Flash"_s);
    EXPECT_EQ(GetPropTagName(0xC4A5), u"Print IM"_s);
    EXPECT_EQ(GetPropTagName(0x5113), u"Palette histogram"_s);
    EXPECT_EQ(GetPropTagName(0x1234), u"Unknown Tag"_s);
}

TEST(ExifItems, ItemsOfAJpegInFileOrder)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/photo.jpg"_s;
    ASSERT_TRUE(writeExifJpeg(path));
    ExifImage image;
    // Before a picture is loaded the calls must answer with empty or false rather than fail.
    EXPECT_TRUE(image.GetPropData(0x010F).isEmpty());
    EXPECT_FALSE(image.ReadPropertyIdList());
    EXPECT_FALSE(image.DisposeExifImage());
    ASSERT_TRUE(image.LoadExifImage(path));
    ASSERT_TRUE(image.ReadPropertyIdList());
    const QList<quint32> ids = image.PropertyIdList();
    EXPECT_EQ(image.PropertyCount(), ids.size());
    const qsizetype make = ids.indexOf(0x010F), exposure = ids.indexOf(0x829A), gps = ids.indexOf(0x0002);
    // indexOf gives -1 for a missing id, and -1 would pass the order checks below. The presence
    // checks therefore come first and end the test.
    ASSERT_GE(make, 0);
    ASSERT_GE(exposure, 0);
    ASSERT_GE(gps, 0);
    EXPECT_LT(make, exposure); // IFD0, then Exif, then GPS
    EXPECT_LT(exposure, gps);
    EXPECT_EQ(image.GetPropData(0x010F), u"Maker <&> Co"_s);
    EXPECT_EQ(image.GetPropData(0x0112), u"Rotate 90 clockwise"_s);
    EXPECT_EQ(image.GetPropData(0x829A), u"1/250"_s);
    EXPECT_EQ(image.GetPropData(0x9000), u"2.30"_s);
    EXPECT_EQ(image.GetPropData(0x0002), u"48/1"_s);
    EXPECT_TRUE(image.DisposeExifImage());
    // Disposing closes the picture, so the id list can no longer be read without another load.
    EXPECT_FALSE(image.ReadPropertyIdList());
}

TEST(ExifPage, HtmlRowsAndMessages)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/photo.jpg"_s;
    ASSERT_TRUE(writeExifJpeg(path));
    // The quotes in the thumbnail name are there to check the escaping inside the src attribute.
    const QString html = GetExifInfoHtml(path, u"/jpg/"_s, u"thumb \"1\".png"_s, true, true);
    EXPECT_TRUE(
        html.startsWith(u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html><head>"
                        u"<meta http-equiv='X-UA-Compatible' content='IE=Edge' /><style type='text/css'>"_s));
    EXPECT_TRUE(html.contains(u"</style></head><body Style = 'font-family: verdana,arial; font-size:10pt; "
                              u"border-style: none;'><img src=\"thumb &quot;1&quot;.png\"/><br><table>"
                              u"<tr><td class='nobr'>"_s
        + TL(4122, u"Datei"_s) + u"</td><td class='nobr'>:</td><td>"_s + path + u"</td></tr>"_s));
    EXPECT_TRUE(
        html.contains(u"<tr><td class='nobr'>Image input equipment manufacturer</td><td class='nobr'>:</td>"
                      u"<td>Maker &lt;&amp;&gt; Co</td></tr>"_s));
    // The value of two blanks leaves no row in HTML, while the plain text below still prints the
    // name with nothing after the colon.
    EXPECT_FALSE(html.contains(u">Software used<"_s)); // empty value: no row
    EXPECT_TRUE(html.endsWith(u"</table></body></html>"_s));
    EXPECT_LT(html.indexOf(u"Image input equipment manufacturer"_s), html.indexOf(u"Exif Exposure time"_s));

    const QString plain = GetExifInfoHtml(path, u"/jpg/"_s, QString(), false, true);
    EXPECT_TRUE(plain.contains(u"Software used: \r\n"_s));
    // Plain text keeps the maker's special characters as they are; the HTML row above has them
    // escaped.
    EXPECT_TRUE(plain.contains(u"Image input equipment manufacturer: Maker <&> Co\r\n"_s));

    const QString message5410 = TL(5410, u"Es konnten keine EXIF-Daten gefunden werden."_s);
    const QString bare = dir.path() + u"/bare.png"_s;
    {
        // Qt always writes the pixel size; without it the PNG has no item at all
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(PatternImage(8, 8).save(&buffer, "png"));
        const qsizetype phys = png.indexOf("pHYs");
        // phys points at the chunk's type, and its length field lies four bytes earlier. The check
        // also catches -1, which would give remove a wrong position.
        ASSERT_GT(phys, 4);
        // Takes out the whole chunk: 4 bytes of length, 4 of type, 9 of data and 4 of checksum, 21
        // in all. PNG checksums cover one chunk each, so the others stay valid.
        png.remove(phys - 4, 4 + 4 + 9 + 4);
        ASSERT_TRUE(WriteAll(bare, png));
    }
    const QString expected
        = u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html><head>"
          u"<meta http-equiv='X-UA-Compatible' content='IE=Edge' /></head>"
          u"<body Style = 'font-family: verdana,arial; font-size:10pt;border-style: none;'><br>"_s
        + message5410 + u"</body></html>"_s;
    // A thumbnail name is passed, yet the expected page has no image: the message page leaves it
    // out.
    EXPECT_EQ(GetExifInfoHtml(bare, u"/png/"_s, u"t.png"_s, true, true), expected);
    EXPECT_EQ(GetExifInfoHtml(bare, u"/png/"_s, QString(), false, true), message5410);
    const QString wav = dir.path() + u"/a.wav"_s;
    ASSERT_TRUE(WriteAll(wav, "RIFF\0\0\0\0WAVE"));
    // wav is among the accepted endings, so the answer is the message about missing data and not
    // the one about endings.
    EXPECT_EQ(GetExifInfoHtml(wav, u"/wav/"_s, QString(), true, true), expected);
    const QString message5414 = TL(5414,
        u"Es können nur EXIF-Daten von Dateien mit den Endungen JPEG, JPG, TIF, TIFF, PNG, GIF und WAV angezeigt werden."_s);
    // No file of this name is created; the ending alone leads to the message.
    EXPECT_EQ(GetExifInfoHtml(dir.path() + u"/x.bmp"_s, u"/bmp/"_s, QString(), false, false), message5414);
}

TEST(ExifPage, Escaping)
{
    // Each sign is escaped once: the ampersand that starts a new entity must not be escaped again.
    EXPECT_EQ(HtmlEscape(u"a&b<c>d\"e'f"_s), u"a&amp;b&lt;c&gt;d&quot;e&#39;f"_s);
}

namespace {

// PNG numbers are big-endian, unlike the item values. 2835 is 0x0B13 and gives 00 00 0B 13.
QByteArray be32(quint32 v)
{
    QByteArray b;
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    return b;
}

// The length counts the data alone, without type and checksum. The checksum is four zero bytes, so
// these chunks suit the marker scan and not a full PNG decoder.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    return be32(quint32(data.size())) + QByteArray(type, 4) + data + QByteArray(4, '\0');
}

// A PNG's chunks without pixels: the marker scan reads chunk headers only.
QByteArray pngWithChunks()
{
    QByteArray f("\x89PNG\r\n\x1a\n", 8);
    f += pngChunk("IHDR", be32(1) + be32(1) + QByteArray("\x08\x02\0\0\0", 5));
    // The chunk holds the gamma times 100000; the item turns it round to 100000/45455.
    f += pngChunk("gAMA", be32(45455));
    f += pngChunk("sRGB", QByteArray(1, '\0'));
    f += pngChunk("pHYs", be32(2835) + be32(3780) + QByteArray(1, '\1'));
    // Year in two bytes, then month, day, hour, minute and second: 07 E6 is 2022, 0E is 14 and 3B
    // is 59, which gives 2022:03:09 14:05:59.
    f += pngChunk("tIME", QByteArray("\x07\xE6\x03\x09\x0E\x05\x3B", 7));
    // Keyword, zero byte, text: 5 + 1 + 7 = 13 bytes. The length must be given, or the array would
    // end at the zero after the keyword.
    f += pngChunk("tEXt", QByteArray("Title\0Harbour", 13));
    f += pngChunk("tEXt", QByteArray("Unlisted\0x", 10));
    f += pngChunk("IEND", {});
    return f;
}

// Two frames of 2x1 pixels, delays 10 and 20, looping for ever, a palette of
// two colours with background 1 and transparent index 0.
QByteArray animatedGif()
{
    QByteArray f("GIF89a", 6);
    // In 0x80 the top bit announces a global colour table, and the low three bits, here 0, give
    // its size as 2 to the power 0 + 1, so two colours of three bytes follow.
    f += le16(2) + le16(1) + QByteArray("\x80\x01\x00", 3); // global table of 2, background 1
    f += QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6);
    // 3 bytes of introducer, 11 of name and 5 of data make 19. The loop count in the data is 0,
    // which means for ever.
    f += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (quint16 delay : { quint16(10), quint16(20) }) {
        // The 01 after the block size marks the transparent index as valid. The index is the first
        // of the two zeros after the delay, and the second ends the block.
        f += QByteArray("\x21\xF9\x04\x01", 4) + le16(delay) + QByteArray("\x00\x00", 2);
        f += QByteArray("\x2C", 1) + le16(0) + le16(0) + le16(2) + le16(1) + QByteArray(1, '\0');
        f += QByteArray("\x02\x02\x44\x01\x00", 5);
    }
    f += QByteArray("\x3B", 1);
    return f;
}

// The quality is fixed because the tests expect the table values that follow from it. At 75 the
// scale is 50 percent: the first luminance entry 16 becomes 8, and the first chrominance entry 17
// becomes 9 after rounding.
QByteArray jpegOfQuality75()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(75);
    writer.write(PatternImage(16, 16));
    return bytes;
}

QString itemText(const QList<PropertyItem> &items, quint32 id)
{
    for (const PropertyItem &i : items) {
        if (i.Id == id)
            return GetPropertyText(i);
    }
    // A marker instead of the empty text, since an item that exists may have an empty text too.
    return u"<none>"_s;
}

} // namespace

TEST(ExifItems, ItemsFromThePicturesOwnMarkers)
{
    const QList<PropertyItem> jpeg = PictureMarkerItems(jpegOfQuality75(), u"jpg"_s);
    const QList<PropertyItem> gif = PictureMarkerItems(animatedGif(), u"gif"_s);
    const QList<PropertyItem> png = PictureMarkerItems(pngWithChunks(), u"png"_s);
    struct Case
    {
        const QList<PropertyItem> *items;
        quint32 id;
        const char *text;
    };
    const Case cases[] = {
        // the standard tables scaled to quality 75 start with 8 and 9
        { &jpeg, 0x5090, "8" },
        { &jpeg, 0x5091, "9" },
        { &gif, 0x5100, "10" },
        { &gif, 0x5101, "0" },
        { &gif, 0x5102, "0" },
        { &gif, 0x5103, "1" },
        { &gif, 0x5104, "0" },
        { &png, 0x0301, "100000/45455" },
        { &png, 0x0303, "0" },
        { &png, 0x5110, "1" },
        { &png, 0x5111, "2835" },
        { &png, 0x5112, "3780" },
        { &png, 0x0132, "2022:03:09 14:05:59" },
        { &png, 0x0320, "Harbour" },
    };
    // The text shows the first element alone, so the GIF's delays 10 and 20 appear as 10. The
    // whole value is compared further down.
    for (const Case &c : cases)
        EXPECT_EQ(itemText(*c.items, c.id), QString::fromLatin1(c.text)) << Qt::hex << c.id;
    for (const PropertyItem &i : jpeg)
        EXPECT_EQ(i.Value.size(), 128); // 64 SHORTs
    // one delay per frame
    ASSERT_EQ(gif.first().Id, 0x5100u);
    // The file stores a delay in two bytes; the item widens it to four.
    EXPECT_EQ(gif.first().Value, le32(10) + le32(20));
    // One item each from gamma, intent, time and the listed title, and three from the pixel size,
    // make 7.
    EXPECT_EQ(png.size(), 7); // the unlisted text keyword gives no item
    // The extension decides how the bytes are read, not their signature: PNG bytes passed as gif
    // give nothing.
    EXPECT_TRUE(PictureMarkerItems(pngWithChunks(), u"gif"_s).isEmpty());
}

TEST(ExifItems, DamagedMarkersGiveWhatCameBeforeTheDamage)
{
    const QByteArray files[] = { jpegOfQuality75(), animatedGif(), pngWithChunks() };
    const QString exts[] = { u"jpg"_s, u"gif"_s, u"png"_s };
    // A fixed start value makes the damage the same in each run, so a failure can be repeated.
    quint32 seed = 7;
    for (int k = 0; k < 3; ++k) {
        const QByteArray &f = files[k];
        // The results are dropped on purpose: what counts is that a file cut at these lengths is
        // read without a crash or a sanitizer report.
        for (qsizetype cut = 0; cut < f.size(); cut += 3)
            PictureMarkerItems(QByteArrayView(f).first(cut), exts[k]);
        for (int round = 0; round < 300; ++round) {
            // A fresh copy per round keeps the damage to at most four bytes instead of letting it
            // pile up.
            QByteArray damaged = f;
            for (int flips = 0; flips < 4; ++flips) {
                // Unsigned arithmetic wraps by definition. The remainder picks the position, and
                // bits 16 to 23 give the new byte.
                seed = seed * 1103515245u + 12345u;
                damaged[qsizetype(seed % quint32(damaged.size()))] = char(seed >> 16);
            }
            for (const PropertyItem &i : PictureMarkerItems(damaged, exts[k]))
                GetPropertyText(i);
        }
    }
    // a PNG cut inside its time chunk keeps the chunks before it
    const QByteArray png = pngWithChunks();
    // Keeps the 4 type bytes and 2 of the 7 data bytes. The chunk's length then reaches past the
    // end, and the time must be left out rather than shown in part.
    const QList<PropertyItem> cut = PictureMarkerItems(png.first(png.indexOf("tIME") + 6), u"png"_s);
    EXPECT_EQ(itemText(cut, 0x5111), u"2835"_s);
    EXPECT_EQ(itemText(cut, 0x0132), u"<none>"_s);
}

// Takes a PNG written by Qt through ExifImage, so the marker items are checked on the path from a
// file as well as on bytes in memory.
TEST(ExifItems, APngsTextAndPixelSizeOnItsPage)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/chart.png"_s;
    QImage image = PatternImage(8, 8);
    image.setText(u"Title"_s, u"Chart of the bay"_s);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    ASSERT_TRUE(image.save(path, "png"));
    ExifImage exif;
    ASSERT_TRUE(exif.LoadExifImage(path));
    ASSERT_TRUE(exif.ReadPropertyIdList());
    EXPECT_EQ(exif.GetPropData(0x0320), u"Chart of the bay"_s);
    EXPECT_EQ(exif.GetPropData(0x5111), u"2835"_s);
    EXPECT_EQ(exif.GetPropData(0x5110), u"1"_s);
}

// Without the EXIF module a picture reads as one without EXIF data: the page
// shows its message, and nothing fails. The module's failure is said once, in
// the media category, with the loader's reason.
TEST(ExifModule, WithoutTheModuleAPictureShowsNoExifData)
{
    ASSERT_TRUE(kLinkedExifReader);
    QTemporaryDir dir;
    const QString path = dir.path() + u"/photo.jpg"_s;
    ASSERT_TRUE(writeExifJpeg(path));
    QTemporaryDir notALibrary;
    // A file with the module's name but other content makes the loader itself fail; the empty
    // folder covers the missing file.
    ASSERT_TRUE(WriteAll(notALibrary.filePath(QString::fromLatin1(kExifModule)), "not a library"));
    QTemporaryDir empty;
    const QString message5410 = TL(5410, u"Es konnten keine EXIF-Daten gefunden werden."_s);
    // With the linked reader removed, ExifReader has to look for the module in the folder that is
    // set.
    SetExifReader(nullptr);
    for (const QString &folder : { empty.path(), notALibrary.path() }) {
        SCOPED_TRACE(folder.toStdString());
        SetExifModuleFolder(folder);
        {
            // Collects warnings for this block, whose two ExifReader calls must log one line
            // between them. The folder is set anew in each pass, and the warning is expected again
            // for it.
            const LoggedWarnings warnings("velmor.", LoggedWarnings::Match::Prefix);
            EXPECT_EQ(ExifReader(), nullptr);
            EXPECT_EQ(ExifReader(), nullptr);
            ASSERT_EQ(warnings.lines().size(), 1) << warnings.lines().join(u'\n').toStdString();
            const QString line = warnings.lines().constFirst();
            const QString prefix = u"velmor.media: The EXIF component "_s + folder + u'/'
                + QString::fromLatin1(kExifModule) + u" cannot be loaded: "_s;
            EXPECT_TRUE(line.startsWith(prefix)) << line.toStdString();
            // A line longer than the prefix shows that the loader's reason follows it.
            EXPECT_GT(line.size(), prefix.size()) << "no reason: " << line.toStdString();
        }
        ExifImage image;
        EXPECT_FALSE(image.LoadExifImage(path));
        EXPECT_FALSE(image.ReadPropertyIdList());
        EXPECT_EQ(GetExifInfoHtml(path, u"/jpg/"_s, QString(), false, true), message5410);
    }
    // The reader and folder outlive this test, so both are put back; otherwise later tests would
    // read pictures without EXIF data.
    SetExifModuleFolder({});
    SetExifReader(&ReadExifItems);
}

// The built module reads the same items, in the same order, as the linked reader.
TEST(ExifModule, TheModuleReadsWhatTheLinkedReaderReads)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/photo.jpg"_s;
    ASSERT_TRUE(writeExifJpeg(path));
    ExifImage linked;
    // Read before the reader is switched, so this list comes from the linked reader.
    ASSERT_TRUE(linked.LoadExifImage(path));
    SetExifReader(nullptr);
    SetExifModuleFolder(QStringLiteral(VELMOR_MODULE_DIR));
    {
#if defined(__SANITIZE_ADDRESS__)
        // The loaded module's object is kept for the process; a test after this
        // one that points the reader at another folder drops the last pointer to it.
        const __lsan::ScopedDisabler keptForTheProcess;
#endif
        // Loads the module here, inside the block, because the leak checker's exemption covers
        // what is allocated while the disabler exists.
        EXPECT_NE(ExifReader(), nullptr);
    }
    ExifImage module;
    // The result is kept and checked after the linked reader is back, so a failed load cannot
    // leave the module settings to later tests.
    const bool loaded = module.LoadExifImage(path);
    SetExifModuleFolder({});
    SetExifReader(&ReadExifItems);
    ASSERT_TRUE(loaded);
    // Equal sizes are required before the loop indexes both lists, and the next check keeps two
    // empty lists from passing as equal.
    ASSERT_EQ(module.Items().size(), linked.Items().size());
    ASSERT_GT(module.Items().size(), 0);
    for (qsizetype i = 0; i < linked.Items().size(); ++i) {
        EXPECT_EQ(module.Items()[i].Id, linked.Items()[i].Id) << i;
        EXPECT_EQ(module.Items()[i].Type, linked.Items()[i].Type) << i;
        EXPECT_EQ(module.Items()[i].Value, linked.Items()[i].Value) << i;
    }
    EXPECT_EQ(module.GetPropData(0x010F), u"Maker <&> Co"_s);
}
