/*
 * Turns the metadata of a picture into texts for display. An ExifImage opens the file, takes the
 * items the EXIF reader delivers and adds those found by scanning the JPEG, GIF or PNG markers. An
 * item is an id, a type number and raw bytes read as little-endian; its text comes from two steps,
 * first formatting the bytes by type, then rewriting that text by tag id. The second step parses
 * the first one's output, so both must agree on its form. Loading has to succeed before ids or
 * values can be asked for, and a new load discards the old one.
 */
#include "media/exifitems.h"

#include "media/exifreader.h"
#include "media/mediafile.h"
#include "platform/compat/cp1252.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/vbval.h"
#include "platform/files/pathhelpers.h"

#include <QtEndian>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <cerrno>
#include <unistd.h>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// Integer value of an element, from a little-endian value of at least its size.
template<class T> T element(QByteArrayView v)
{
    // The size is not checked here, so callers compare it with the type's width first. The data
    // need not be aligned.
    return qFromLittleEndian<T>(v.data());
}

// Strips plain spaces at both ends and leaves tabs and line breaks alone, unlike QString::trimmed.
// A text of spaces alone becomes empty, since the first loop then runs up to b.
QString trimBlanks(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ')
        ++a;
    while (b > a && s[b - 1] == u' ')
        --b;
    return s.mid(a, b - a);
}

struct Code
{
    qint64 number;
    const char *name;
};

// The name of the value read as a number; `other` when it has none (nullptr: the number itself).
QString nameByNumber(const QString &text, const std::vector<Code> &codes, const char *other)
{
    // The comparison is made in double, so a fraction such as 1.5 matches no code. With nullptr as
    // the fallback the number is shown without its decimals.
    const double v = Val(text);
    for (const Code &c : codes) {
        if (double(c.number) == v)
            return QLatin1String(c.name);
    }
    return other ? QLatin1String(other) : QString::number(qint64(v));
}

// The name of the value compared as text with each code; "<text> - Unknown" else.
QString nameByText(const QString &text, const std::vector<Code> &codes)
{
    // The whole text has to equal the decimal form of a code: "8" finds code 8, while a fraction
    // such as "8/1" ends as "8/1 - Unknown".
    for (const Code &c : codes) {
        if (text == QString::number(c.number))
            return QLatin1String(c.name);
    }
    return text + u" - Unknown"_s;
}

// Spells out the bit fields of a flash value: bit 0 fired, bits 1-2 strobe return, bits 3-4 mode,
// bit 5 no flash function, bit 6 red-eye. For 25 (binary 0011001) that is fired, no strobe return
// detection function, auto mode, flash function present, no red-eye reduction mode or unknown.
QString flashText(const QString &valueText)
{
    bool ok = false;
    const int v = valueText.trimmed().toInt(&ok);
    // A flash value the byte cannot hold keeps its text instead of failing.
    if (!ok || v < 0 || v > 255)
        return valueText;
    QString s = (v & 1) ? u"Flash fired, "_s : u"Flash did not fire, "_s;
    // Dividing by 2 and taking the rest of 4 isolates bits 1-2: 7 / 2 = 3 gives "detected". The
    // value 1 adds no text.
    switch ((v / 2) % 4) {
    case 3:
        s += u"Strobe return light detected, "_s;
        break;
    case 2:
        s += u"Strobe return light not detected, "_s;
        break;
    case 0:
        s += u"No strobe return detection function, "_s;
        break;
    default:
        break;
    }
    // Bits 3-4 in the same way: 25 / 8 = 3 means auto mode. A zero here adds no text.
    switch ((v / 8) % 4) {
    case 3:
        s += u"Auto mode, "_s;
        break;
    case 2:
        s += u"Compulsory flash suppression, "_s;
        break;
    case 1:
        s += u"Compulsory flash firing, "_s;
        break;
    default:
        break;
    }
    s += (v & 32) ? u"No flash function, "_s : u"Flash function present, "_s;
    s += (v & 64) ? u"Red-eye reduction supported, "_s : u"No red-eye reduction mode or unknown, "_s;
    // Each part ends in a comma and a space. The space has to go first, or chop would take it and
    // leave the comma standing.
    s = trimBlanks(s);
    s.chop(1);
    return s;
}

// Reads the hex dump that FormatPropertyValue makes of a type 7 value, where each part is one
// character code. "30 32 33 30" is the characters 0, 2, 3, 0 and becomes "2.30"; "31 30 30 30"
// becomes "10.00".
QString versionText(const QString &valueText)
{
    const QStringList parts = valueText.split(u' ');
    QStringList chars;
    for (const QString &p : parts) {
        const qint32 code = HexToLong(p);
        // A part above one byte keeps the value text instead of failing.
        if (code < 0 || code > 255)
            return valueText;
        chars.append(Cp1252ToString(QByteArray(1, char(code))));
    }
    // The point can be placed only with exactly four characters; other counts are joined as they
    // are, so "30 31" gives "01".
    if (chars.size() != 4)
        return chars.join(QString());
    // A leading zero is dropped, but another first character stays in front of the second.
    return (chars[0] == u"0"_s ? QString() : chars[0]) + chars[1] + u'.' + chars[2] + chars[3];
}

// Takes the same kind of hex dump, one component per part: "01 02 03 00" becomes "YCbCr". The
// parts 01 to 06 read the same in hex and in decimal, which is why Val is enough here.
QString componentsText(const QString &valueText)
{
    static const char *const names[] = { "", "Y", "Cb", "Cr", "R", "G", "B" };
    QString s;
    for (const QString &p : valueText.split(u' ')) {
        const double v = Val(p);
        // The range test also guards the array index; zero, larger numbers and fractions add
        // nothing.
        if (v >= 1 && v <= 6 && v == double(int(v)))
            s += QLatin1String(names[int(v)]);
    }
    return s;
}

// The values named by a table of codes, by tag: compared as a number (with the name for a number
// that has none, nullptr: the number itself) or as text ("<text> - Unknown" else).
enum class Kind { ByNumber, ByText };

// One table of codes and the tags that share it. The field other matters for ByNumber alone;
// nameByText builds its own fallback from the text.
struct NamedCodes
{
    std::vector<quint32> ids;
    Kind kind;
    std::vector<Code> codes;
    const char *other = "unknown";
};

// Gives the tag lookup used by applyRule. The map holds pointers into the static table list, which
// is const and lives as long as the map is used, so they stay valid.
const std::map<quint32, const NamedCodes *> &namedCodesByTag()
{
    static const std::vector<NamedCodes> tables = {
        { { 0x0005 }, Kind::ByNumber, { { 0, "Above Sea Level" }, { 1, "Below Sea Level" } } },
        { { 0x00FE }, Kind::ByNumber,
            { { 0, "Full-resolution Image" }, { 1, "Reduced-resolution image" },
                { 2, "Single page of multi-page image" },
                { 3, "Single page of multi-page reduced-resolution image" }, { 4, "Transparency mask" },
                { 5, "Transparency mask of reduced-resolution image" },
                { 6, "Transparency mask of multi-page image" },
                { 7, "Transparency mask of reduced-resolution multi-page image" } } },
        { { 0x0124, 0x0125 }, Kind::ByNumber,
            { { 0, "2-Dimensional encoding" }, { 1, "Uncompressed" }, { 2, "Fill bits added" } } },
        { { 0x0128, 0x5030, 0xA210 }, Kind::ByNumber, { { 1, "none" }, { 2, "inch" }, { 3, "centimeter" } } },
        { { 0x0213 }, Kind::ByNumber, { { 1, "centered" }, { 2, "cosited" } } },
        { { 0x8822 }, Kind::ByNumber,
            { { 0, "Not Defined" }, { 1, "Manual" }, { 2, "Program AE" }, { 3, "Aperture-priority AE" },
                { 4, "Shutter speed priority AE" }, { 5, "Creative (Slow speed)" },
                { 6, "Action (High speed)" }, { 7, "Portrait" }, { 8, "Landscape" }, { 9, "Bulb" } } },
        { { 0x9207 }, Kind::ByNumber,
            { { 0, "Unknown" }, { 1, "Average" }, { 2, "Center-weighted average" }, { 3, "Spot" },
                { 4, "Multi-spot" }, { 5, "Multi-segment" }, { 6, "Partial" }, { 255, "Other" } } },
        { { 0x9208 }, Kind::ByNumber,
            { { 0, "Unknown" }, { 1, "Daylight" }, { 2, "Fluorescent" },
                { 3, "Tungsten (incandescent light)" }, { 4, "Flash" }, { 9, "Fine weather" },
                { 10, "Cloudy weather" }, { 11, "Shade" }, { 12, "Daylight fluorescent (D 5700 - 7100K)" },
                { 13, "Day white fluorescent (N 4600 - 5400K)" },
                { 14, "Cool white fluorescent (W 3900 - 4500K)" },
                { 15, "White fluorescent (WW 3200 - 3700K)" }, { 17, "Standard light A" },
                { 18, "Standard light B" }, { 19, "Standard light C" }, { 20, "D55" }, { 21, "D65" },
                { 22, "D75" }, { 23, "D50" }, { 24, "ISO studio tungsten" },
                { 255, "Other light source " } } },
        { { 0xA001 }, Kind::ByNumber, { { 1, "sRGB" } }, "Uncalibrated" },
        { { 0xA300 }, Kind::ByNumber,
            { { 1, "Film Scanner" }, { 2, "Reflection Print Scanner" }, { 3, "Digital Camera" } } },
        { { 0xA301 }, Kind::ByNumber, { { 1, "Directly photographed image" } }, nullptr },
        { { 0xA401 }, Kind::ByNumber,
            { { 0, "Normal" }, { 1, "Custom" }, { 3, "HDR" }, { 6, "Panorama" }, { 8, "Portrait" } } },
        { { 0xA402 }, Kind::ByNumber,
            { { 0, "Auto exposure" }, { 1, "Manual exposure" }, { 2, "Auto bracket" } } },
        { { 0xA403 }, Kind::ByNumber, { { 0, "Auto" }, { 1, "Manual" } } },
        { { 0xA406 }, Kind::ByNumber,
            { { 0, "Standard" }, { 1, "Landscape" }, { 2, "Portrait" }, { 3, "Night" } } },
        { { 0xA407 }, Kind::ByNumber,
            { { 0, "None" }, { 1, "Low gain up" }, { 2, "High gain up" }, { 3, "Low gain down" },
                { 4, "High gain down" } } },
        { { 0xA408, 0xA40A }, Kind::ByNumber, { { 0, "Normal" }, { 1, "Soft" }, { 2, "Hard" } } },
        { { 0xA409 }, Kind::ByNumber,
            { { 0, "Normal" }, { 1, "Low saturation" }, { 2, "High saturation" } } },
        { { 0x0103, 0x5023 }, Kind::ByText,
            { { 1, "Uncompressed" }, { 2, "CCITT 1D" }, { 3, "T4/Group 3 Fax" }, { 4, "T6/Group 4 Fax" },
                { 5, "LZW" }, { 6, "JPEG (old-Style)" }, { 7, "JPEG" }, { 8, "Adobe Deflate" },
                { 9, "JBIG B&W" }, { 10, "JBIG Color" }, { 99, "JPEG" }, { 262, "Kodak 262" },
                { 32766, "Next" }, { 32767, "Sony ARW Compressed" }, { 32769, "Packed RAW" },
                { 32770, "Samsung SRW Compressed" }, { 32771, "CCIRLEW" },
                { 32772, "Samsung SRW Compressed 2" }, { 32773, "PackBits" }, { 32809, "Thunderscan" },
                { 32867, "Kodak KDC Compressed" }, { 32895, "IT8CTPAD" }, { 32896, "IT8LW" },
                { 32897, "IT8MP" }, { 32898, "IT8BL" }, { 32908, "PixarFilm" }, { 32909, "PixarLog" },
                { 32946, "Deflate" }, { 32947, "DCS" }, { 33003, "Aperio JPEG 2000 YCbCr" },
                { 33005, "Aperio JPEG 2000 RGB" }, { 34661, "JBIG" }, { 34676, "SGILog" },
                { 34677, "SGILog24" }, { 34712, "JPEG 2000" }, { 34713, "Nikon NEF Compressed" },
                { 34715, "JBIG2 TIFF FX" }, { 34718, "Microsoft Document Imaging (MDI) Binary Level Codec" },
                { 34719, "Microsoft Document Imaging (MDI) Progressive Transform Codec" },
                { 34720, "Microsoft Document Imaging (MDI) Vector" }, { 34887, "ESRI Lerc" },
                { 34892, "Lossy JPEG" }, { 34925, "LZMA2" }, { 34926, "Zstd" }, { 34927, "WebP" },
                { 34933, "PNG" }, { 34934, "JPEG XR" }, { 65000, "Kodak DCR Compressed" },
                { 65535, "Pentax PEF Compressed" } } },
        { { 0x0106 }, Kind::ByText,
            { { 0, "WhiteIsZero" }, { 1, "BlackIsZero" }, { 2, "RGB" }, { 3, "RGB Palette" },
                { 4, "Transparency Mask" }, { 5, "CMYK" }, { 6, "YCbCr" }, { 8, "CIELab" }, { 9, "ICCLab" },
                { 10, "ITULab" }, { 32803, "Color Filter Array" }, { 32844, "Pixar LogL" },
                { 32845, "Pixar LogLuv" }, { 32892, "Sequential Color Filter" }, { 34892, "Linear Raw" } } },
        { { 0x0112, 0x5029 }, Kind::ByText,
            { { 1, "Horizontal (Normal)" }, { 2, "Mirror horizontal" }, { 3, "Rotate 180" },
                { 4, "Mirror vertical" }, { 5, "Mirror horizontal and rotate 270 clockwise" },
                { 6, "Rotate 90 clockwise" }, { 7, "Mirror horizontal and rotate 90 clockwise" },
                { 8, "Rotate 270 clockwise" } } },
        { { 0x8830 }, Kind::ByText,
            { { 1, "Standard Output Sensitivity" }, { 2, "Recommended Exposure Index" }, { 3, "ISO Speed" },
                { 4, "Standard Output Sensitivity and Recommended Exposure Index" },
                { 5, "Standard Output Sensitivity and ISO Speed" },
                { 6, "Recommended Exposure Index and ISO Speed" },
                { 7, "Standard Output Sensitivity, Recommended Exposure Index and ISO Speed" } } },
        { { 0xA217 }, Kind::ByText,
            { { 1, "Not defined" }, { 2, "One-chip color area sensor" }, { 3, "Two-chip color area sensor" },
                { 4, "Three-chip color area sensor" }, { 5, "Color sequential area sensor" },
                { 7, "Trilinear sensor" }, { 8, "Color sequential linear sensor" } } },
    };
    // Built once, on the first call, after the tables it points into. emplace keeps the first
    // entry, so if an id were listed in two tables the earlier one would win.
    static const std::map<quint32, const NamedCodes *> byTag = [] {
        std::map<quint32, const NamedCodes *> m;
        for (const NamedCodes &n : tables) {
            for (const quint32 id : n.ids)
                m.emplace(id, &n);
        }
        return m;
    }();
    return byTag;
}

// Second step of a value's text: t must already be the output of FormatPropertyValue for the same
// type. Tags handled in the switch come first, then the tables; a tag found in neither keeps its
// text unchanged.
QString applyRule(quint32 id, quint16 type, const QString &t)
{
    switch (id) {
    case 0x501B:
    case 0x927C:
    case 0xC4A5:
        // For these tags the content is not shown; the answer says that the item exists, whatever
        // its text is, even when that is empty.
        return u"yes"_s;
    case 0x9286: {
        // Type 2 is readable text, as in the comment that pngMarkerItems delivers, and is shown as
        // it stands.
        if (type == 2)
            return t;
        // Other types arrive as numbers or a hex dump. Once the zeros are removed, a block of zero
        // bytes such as "00 00" leaves just blanks and counts as empty, while "41 00" leaves "41"
        // and gives "yes".
        const QString rest = trimBlanks(QString(t).remove(u'0'));
        return rest.isEmpty() ? QString() : u"yes"_s;
    }
    case 0x9000:
    case 0xA000:
    case 0x5042:
        return versionText(t);
    case 0x9101:
        return componentsText(t);
    case 0x9209:
        return flashText(t);
    default:
        break;
    }
    const auto &tables = namedCodesByTag();
    const auto it = tables.find(id);
    if (it == tables.end())
        return t;
    const NamedCodes &n = *it->second;
    return n.kind == Kind::ByText ? nameByText(t, n.codes) : nameByNumber(t, n.codes, n.other);
}

// The marker scans write their numbers through this, because FormatPropertyValue reads values as
// little-endian while JPEG and PNG store them big-endian.
void putLE16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}

void putLE32(QByteArray &b, quint32 v)
{
    putLE16(b, quint16(v & 0xFFFF));
    putLE16(b, quint16(v >> 16));
}

// No bounds check: the caller makes sure that two bytes are left at this position. The cast to
// quint8 keeps bytes from 0x80 up from turning negative where char is signed.
quint16 be16(QByteArrayView v, qsizetype at)
{
    return quint16((quint8(v[at]) << 8) | quint8(v[at + 1]));
}

quint32 be32(QByteArrayView v, qsizetype at)
{
    // The high half is widened before the shift; as a plain int, a half of 0x8000 or more would be
    // shifted into the sign bit.
    return (quint32(be16(v, at)) << 16) | be16(v, at + 2);
}

// Appends the closing zero that a type 2 value needs: FormatPropertyValue drops the last byte
// unseen, so without it the final character would be lost.
QByteArray asciiValue(QByteArrayView text)
{
    QByteArray value(text.data(), text.size());
    value.append('\0');
    return value;
}

// DQT segments before the first scan: table 0 is the luminance table, table 1
// the chrominance table, each as 64 SHORTs in the order the file stores them.
QList<PropertyItem> jpegMarkerItems(QByteArrayView f)
{
    QList<PropertyItem> items;
    // Four bytes are the least that hold the SOI marker and another marker; without FF D8 in front
    // there are no items.
    if (f.size() < 4 || quint8(f[0]) != 0xFF || quint8(f[1]) != 0xD8)
        return items;
    // Indexed by table id. A later table with the same id replaces the earlier one.
    QByteArray tables[2];
    qsizetype at = 2;
    while (at + 4 <= f.size()) {
        // Each segment has to start with FF. Where it does not, the position can no longer be
        // trusted and the scan ends with what it has so far.
        if (quint8(f[at]) != 0xFF)
            break;
        const quint8 marker = quint8(f[at + 1]);
        // Moving on by one byte makes the next FF the start of the marker.
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // TEM and the restart markers carry no length field, so reading one would take the
        // following bytes for a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // Compressed data follows the start of scan, and nothing follows the end of image, so
        // there are no further segments to step through.
        if (marker == 0xDA || marker == 0xD9)
            break;
        // The length counts its own two bytes but not the marker, so the segment ends at at + 2 +
        // length. Values under 2 and segments that run past the data end the scan, which keeps the
        // reads below inside f.
        const qsizetype length = be16(f, at + 2);
        if (length < 2 || at + 2 + length > f.size())
            break;
        if (marker == 0xDB) {
            qsizetype p = at + 4;
            const qsizetype end = at + 2 + length;
            // One segment may hold several tables. A length of 132 is 2 + 2 x (1 + 64), which is
            // two tables of 8-bit entries.
            while (p < end) {
                // The high half of the byte tells 8-bit entries (0) from 16-bit ones, the low half
                // is the table id. For 0x01 that is an 8-bit table with id 1.
                const int precision = quint8(f[p]) >> 4, id = quint8(f[p]) & 0x0F;
                const qsizetype size = precision ? 128 : 64;
                if (p + 1 + size > end)
                    break;
                QByteArray table;
                // Both forms become 16-bit little-endian values, so a stored table has 128 bytes
                // whatever its precision was.
                for (int i = 0; i < 64; ++i)
                    putLE16(table, precision ? be16(f, p + 1 + 2 * i) : quint8(f[p + 1 + i]));
                // Tables with higher ids are left out, but p still moves past them to reach the
                // next one.
                if (id < 2)
                    tables[id] = table;
                p += 1 + size;
            }
        }
        at += 2 + length;
    }
    if (!tables[0].isEmpty())
        items.append(PropertyItem { 0x5090, 3, tables[0] });
    if (!tables[1].isEmpty())
        items.append(PropertyItem { 0x5091, 3, tables[1] });
    return items;
}

// Walks a GIF's blocks: the global palette and background index from the
// screen descriptor, one delay (1/100 s) per frame from the graphic control
// blocks, the first transparent index and the loop count of the NETSCAPE block.
QList<PropertyItem> gifMarkerItems(QByteArrayView f)
{
    QList<PropertyItem> items;
    // The signature takes 6 bytes and the screen descriptor 7, so f[10] and f[11] can be read
    // after this test.
    if (f.size() < 13 || !(f.startsWith("GIF87a") || f.startsWith("GIF89a")))
        return items;
    const quint8 packed = quint8(f[10]);
    qsizetype at = 13;
    QByteArray palette;
    if (packed & 0x80) {
        // The low three bits give the number of colours as 2 << n: a value of 7 means 256 colours
        // and 768 bytes. A palette that is cut short ends the scan without items.
        const qsizetype size = 3 * (qsizetype(2) << (packed & 7));
        if (at + size > f.size())
            return items;
        palette = QByteArray(f.data() + at, size);
        at += size;
    }
    // Sub-blocks end at a zero length; false when the data ends first.
    auto skipSubBlocks = [&f](qsizetype &p) {
        // A length byte can carry p past the end; the loop condition is tested before the next
        // read, so this ends as false.
        while (p < f.size()) {
            const quint8 n = quint8(f[p]);
            ++p;
            if (n == 0)
                return true;
            p += n;
        }
        return false;
    };
    QByteArray delays;
    // A graphic control block stands in front of the image it applies to, so its delay waits here
    // until that image has been walked through.
    quint16 pendingDelay = 0;
    int transparent = -1;
    int loops = -1;
    while (at < f.size()) {
        const quint8 block = quint8(f[at]);
        if (block == 0x3B)
            break;
        // p points at the extension's first size byte. Whatever the label is, the sub-blocks are
        // then skipped from there, so extensions not read here do not stop the walk.
        if (block == 0x21) {
            if (at + 2 > f.size())
                break;
            const quint8 label = quint8(f[at + 1]);
            qsizetype p = at + 2;
            // The 6 bytes checked are the size 4, the flags, the delay in two bytes, the
            // transparent index and the closing zero.
            if (label == 0xF9 && p + 6 <= f.size() && quint8(f[p]) == 4) {
                pendingDelay = quint16(quint8(f[p + 2]) | (quint8(f[p + 3]) << 8));
                // Flag bit 0 says that the index is valid. Testing transparent < 0 keeps the first
                // one found and ignores those of later frames.
                if ((quint8(f[p + 1]) & 1) && transparent < 0)
                    transparent = quint8(f[p + 4]);
            } else if (label == 0xFF && p + 12 <= f.size() && quint8(f[p]) == 11
                && QByteArrayView(f.data() + p + 1, 11) == "NETSCAPE2.0" && p + 17 <= f.size()
                && quint8(f[p + 12]) >= 3 && quint8(f[p + 13]) == 1) {
                // Behind the size byte and the 11-byte name comes a sub-block of at least 3 bytes:
                // the id 1 and then the count, low byte first. The bytes 05 00 mean 5.
                loops = quint8(f[p + 14]) | (quint8(f[p + 15]) << 8);
            }
            if (!skipSubBlocks(p))
                break;
            at = p;
        } else if (block == 0x2C) {
            if (at + 10 > f.size())
                break;
            const quint8 local = quint8(f[at + 9]);
            // The image descriptor takes 10 bytes; a local palette follows when the top bit of its
            // flags is set, sized by the same rule as the global one.
            qsizetype p = at + 10;
            if (local & 0x80)
                p += 3 * (qsizetype(2) << (local & 7));
            ++p; // LZW minimum code size
            if (p > f.size() || !skipSubBlocks(p))
                break;
            // The delay is added once the frame's data has been walked to its end, so a frame that
            // is cut off adds none.
            putLE32(delays, pendingDelay);
            // Without this reset, a frame with no control block of its own would inherit the delay
            // of the one before it.
            pendingDelay = 0;
            at = p;
        } else {
            break;
        }
    }
    // The value holds four bytes per frame, 12 for three frames. FormatPropertyValue shows the
    // first element, so the text is the first frame's delay.
    if (!delays.isEmpty())
        items.append(PropertyItem { 0x5100, 4, delays });
    // -1 stands for a missing block, because 0 is a count that the file itself can hold.
    if (loops >= 0) {
        QByteArray v;
        putLE16(v, quint16(loops));
        items.append(PropertyItem { 0x5101, 3, v });
    }
    // The background index points into the global palette, so it is delivered only together with
    // one.
    if (!palette.isEmpty()) {
        items.append(PropertyItem { 0x5102, 1, palette });
        items.append(PropertyItem { 0x5103, 1, QByteArray(1, f[11]) });
    }
    if (transparent >= 0)
        items.append(PropertyItem { 0x5104, 1, QByteArray(1, char(transparent)) });
    return items;
}

// The PNG chunks GDI+ turns into items, in the file's order.
QList<PropertyItem> pngMarkerItems(QByteArrayView f)
{
    QList<PropertyItem> items;
    // The length is given for both sides so that the comparison covers exactly the 8 signature
    // bytes.
    if (f.size() < 8 || QByteArrayView(f.data(), 8) != QByteArrayView("\x89PNG\r\n\x1a\n", 8))
        return items;
    // Keywords are compared byte by byte, so case matters: "title" finds nothing.
    static const std::map<QByteArrayView, quint32> textTags = {
        { "Title", 0x0320 },
        { "Author", 0x013B },
        { "Description", 0x010E },
        { "Copyright", 0x8298 },
        { "Software", 0x0131 },
        { "Source", 0x0110 },
        { "Comment", 0x9286 },
    };
    auto rational = [](QByteArray &v, quint32 num, quint32 den) {
        putLE32(v, num);
        putLE32(v, den);
    };
    qsizetype at = 8;
    // Even an empty chunk takes 12 bytes: the length, the type and the checksum, 4 each. The
    // checksum is skipped unread.
    while (at + 12 <= f.size()) {
        const quint32 length = be32(f, at);
        const QByteArrayView type(f.data() + at + 4, 4);
        // Compares with the bytes left instead of adding length to the position. The loop
        // condition keeps the right side from going below zero, and a chunk that is cut short ends
        // the scan with the items found so far.
        if (length > quint32(f.size() - at - 12))
            break;
        const QByteArrayView d(f.data() + at + 8, qsizetype(length));
        if (type == "gAMA" && length == 4) {
            // The chunk stores gamma times 100000, and the fraction is built the other way up: a
            // stored 45455 becomes 100000/45455, about 2.2.
            QByteArray v;
            rational(v, 100000, be32(d, 0));
            items.append(PropertyItem { 0x0301, 5, v });
        } else if (type == "cHRM" && length == 32) {
            // Eight numbers scaled by 100000: x and y of the white point, then x and y of red,
            // green and blue. An x of 31270 becomes 31270/100000.
            QByteArray white, primaries;
            rational(white, be32(d, 0), 100000);
            rational(white, be32(d, 4), 100000);
            for (int i = 2; i < 8; ++i)
                rational(primaries, be32(d, 4 * i), 100000);
            items.append(PropertyItem { 0x013E, 5, white });
            items.append(PropertyItem { 0x013F, 5, primaries });
        } else if (type == "sRGB" && length == 1) {
            items.append(PropertyItem { 0x0303, 1, QByteArray(1, d[0]) });
        } else if (type == "iCCP") {
            // The profile name ends at the first zero byte; the compressed profile behind it is
            // not read. A chunk with no name gives no item.
            const qsizetype zero = d.indexOf('\0');
            if (zero > 0)
                items.append(PropertyItem { 0x0302, 2, asciiValue(d.first(zero)) });
        } else if (type == "pHYs" && length == 9) {
            // The chunk holds both resolutions in 4 bytes each and then the unit, although the
            // unit is delivered first.
            QByteArray x, y;
            putLE32(x, be32(d, 0));
            putLE32(y, be32(d, 4));
            items.append(PropertyItem { 0x5110, 1, QByteArray(1, d[8]) });
            items.append(PropertyItem { 0x5111, 4, x });
            items.append(PropertyItem { 0x5112, 4, y });
        } else if (type == "tIME" && length == 7) {
            // Builds the date form that EXIF uses, padded with zeros. The bytes 07 E8 05 07 09 03
            // 01 give "2024:05:07 09:03:01".
            const QByteArray text = u"%1:%2:%3 %4:%5:%6"_s.arg(be16(d, 0), 4, 10, QLatin1Char('0'))
                                        .arg(quint8(d[2]), 2, 10, QLatin1Char('0'))
                                        .arg(quint8(d[3]), 2, 10, QLatin1Char('0'))
                                        .arg(quint8(d[4]), 2, 10, QLatin1Char('0'))
                                        .arg(quint8(d[5]), 2, 10, QLatin1Char('0'))
                                        .arg(quint8(d[6]), 2, 10, QLatin1Char('0'))
                                        .toLatin1();
            items.append(PropertyItem { 0x0132, 2, asciiValue(text) });
        } else if (type == "tEXt") {
            const qsizetype zero = d.indexOf('\0');
            if (zero > 0) {
                const auto tag = textTags.find(d.first(zero));
                // The text after the zero byte becomes the value. Keywords missing from the map
                // are passed over.
                if (tag != textTags.end())
                    items.append(PropertyItem { tag->second, 2, asciiValue(d.sliced(zero + 1)) });
            }
        } else if (type == "IEND") {
            break;
        }
        // Steps over the 8 bytes in front of the data, the data and the 4-byte checksum.
        at += 12 + qsizetype(length);
    }
    return items;
}

// What the marker scan reads of a file at most: the markers that matter lie
// well within it, and a huge picture is not read whole for its page.
constexpr qsizetype kMarkerScanBytes = 16 * 1024 * 1024;

// Reads through pread with its own offsets, so the descriptor's file position neither matters nor
// changes. On an error it returns what was read up to then, which may be nothing.
QByteArray readHead(int fd)
{
    QByteArray bytes;
    qsizetype done = 0;
    while (done < kMarkerScanBytes) {
        // The buffer grows by up to 256 KiB at a time, so a small file does not claim the full
        // limit.
        bytes.resize(qMin(kMarkerScanBytes, done + 256 * 1024));
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        // A call interrupted by a signal has read nothing and is repeated from the same offset.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    // Cuts off the part of the last step that was not filled; otherwise the scans would take its
    // bytes for file content.
    bytes.resize(done);
    return bytes;
}

} // namespace

// First step of a value's text. Numeric types show their first element and ignore the rest. With
// no bytes the integer types give "0", while too few bytes for one element give an empty text.
QString FormatPropertyValue(quint16 type, QByteArrayView v)
{
    const qsizetype n = v.size();
    switch (type) {
    case 1:
        return n == 0 ? u"0"_s : QString::number(quint8(v[0]));
    case 3:
        return n == 0 ? u"0"_s : n < 2 ? QString() : QString::number(element<quint16>(v));
    case 4:
        return n == 0 ? u"0"_s : n < 4 ? QString() : QString::number(element<quint32>(v));
    case 9:
        return n == 0 ? u"0"_s : n < 4 ? QString() : QString::number(element<qint32>(v));
    case 5:
        if (n < 8)
            return {};
        // Shown as a fraction and not divided, so a zero denominator needs no special case. The
        // bytes 01 00 00 00 FA 00 00 00 give "1/250".
        return QString::number(element<quint32>(v)) + u'/' + QString::number(element<quint32>(v.sliced(4)));
    case 10:
        if (n < 8)
            return {};
        return QString::number(element<qint32>(v)) + u'/' + QString::number(element<qint32>(v.sliced(4)));
    case 2: {
        if (n == 0)
            return {};
        // The last byte is taken to be the closing zero and dropped without a look; the text then
        // ends at any earlier zero. "Canon" with two zeros behind it still gives "Canon".
        QByteArrayView text = v.first(n - 1);
        const qsizetype zero = text.indexOf('\0');
        if (zero >= 0)
            text = text.first(zero);
        return trimBlanks(Cp1252ToString(text));
    }
    // Dumps all bytes as two upper-case hex digits separated by single blanks, for example "30 32
    // 33 30". versionText, componentsText and the user comment rule in applyRule depend on this
    // form.
    case 7: {
        QString s;
        s.reserve(n * 3);
        for (qsizetype i = 0; i < n; ++i) {
            if (i)
                s += u' ';
            s += QString::number(quint8(v[i]), 16).toUpper().rightJustified(2, u'0');
        }
        return s;
    }
    // Types not listed give an empty text, which applyRule may still replace, as it does for the
    // tags that answer "yes".
    default:
        return {};
    }
}

// Runs the same two steps as GetPropData, but on an item the caller already holds and without the
// error trap.
QString GetPropertyText(const PropertyItem &item)
{
    return applyRule(item.Id, item.Type, FormatPropertyValue(item.Type, item.Value));
}

// The extension alone picks the scan, and it must come in lower case without a dot. Each scan then
// checks the signature itself, so a PNG named jpg gives no items. Other extensions, tif included,
// give an empty list.
QList<PropertyItem> PictureMarkerItems(QByteArrayView file, const QString &ext)
{
    if (ext == u"jpg" || ext == u"jpeg")
        return jpegMarkerItems(file);
    if (ext == u"gif")
        return gifMarkerItems(file);
    if (ext == u"png")
        return pngMarkerItems(file);
    return {};
}

// Looks the id up in a map built on the first call; ids without an entry give "Unknown Tag". Names
// are not unique: 0x010E and 0x0320 are both "Image title", so a name cannot be turned back into
// an id.
QString GetPropTagName(quint32 id)
{
    static const std::map<quint32, const char *> names = {
        { 0x0000, "GPS tag version" },
        { 0x0001, "GPS North or South Latitude" },
        { 0x0002, "GPS Latitude" },
        { 0x0003, "GPS East or West Longitude" },
        { 0x0004, "GPS Longitude" },
        { 0x0005, "GPS Altitude reference " },
        { 0x0006, "GPS Altitude" },
        { 0x0007, "GPS time (atomic clock)" },
        { 0x0008, "GPS satellites used for measurement" },
        { 0x0009, "GPS receiver status" },
        { 0x000A, "GPS measurement mode" },
        { 0x000B, "GPS Measurement precision" },
        { 0x000C, "GPS Speed unit" },
        { 0x000D, "GPS Speed of GPS receiver" },
        { 0x000E, "GPS Reference for direction of movement" },
        { 0x000F, "GPS Direction of movement" },
        { 0x0010, "GPS Reference for direction of image" },
        { 0x0011, "GPS Direction of image" },
        { 0x0012, "GPS Geodetic survey data used" },
        { 0x0013, "GPS Reference for latitude of destination" },
        { 0x0014, "GPS Latitude of destination" },
        { 0x0015, "GPS Reference for longitude of destination" },
        { 0x0016, "GPS Longitude of destination" },
        { 0x0017, "GPS Reference for bearing of destination" },
        { 0x0018, "GPS Bearing of destination" },
        { 0x0019, "GPS Reference for distance to destination" },
        { 0x001A, "GPS Distance to destination" },
        { 0x001B, "GPS Name of GPS processing method" },
        { 0x001C, "GPS Name of GPS area" },
        { 0x001D, "GPS GPS date" },
        { 0x001E, "GPS GPS differential correction" },
        { 0x001F, "GPS Horizontal positioning error" },
        { 0x00FE, "New Subfile Type" },
        { 0x00FF, "Subfile Type" },
        { 0x0100, "Image width" },
        { 0x0101, "Image height" },
        { 0x0102, "Number of bits per component" },
        { 0x0103, "Compression scheme" },
        { 0x0106, "Pixel composition" },
        { 0x0107, "Thresh Holding" },
        { 0x0108, "Cell Width" },
        { 0x0109, "Cell Height" },
        { 0x010A, "Fill Order" },
        { 0x010D, "Document Name" },
        { 0x010E, "Image title" },
        { 0x010F, "Image input equipment manufacturer" },
        { 0x0110, "Image input equipment model" },
        { 0x0111, "Image data location" },
        { 0x0112, "Orientation of image" },
        { 0x0115, "Number of components" },
        { 0x0116, "Numbers of rows per strip" },
        { 0x0117, "Bytes per compressed strip" },
        { 0x0118, "Min Sample Value" },
        { 0x0119, "Max Sample Value" },
        { 0x011A, "Image resolution in width" },
        { 0x011B, "Image resolution in height" },
        { 0x011C, "Image data arrangement" },
        { 0x011D, "Page Name" },
        { 0x011E, "X Position" },
        { 0x011F, "Y Position" },
        { 0x0120, "Free Offset" },
        { 0x0121, "Free Byte Counts" },
        { 0x0122, "Gray Response Unit" },
        { 0x0123, "Gray Response Curve" },
        { 0x0124, "T4 Encoding Option" },
        { 0x0125, "T6 Encoding Option" },
        { 0x0128, "Unit of X and Y resolution" },
        { 0x0129, "Page Number" },
        { 0x012D, "Transfer function" },
        { 0x0131, "Software used" },
        { 0x0132, "File change date and time" },
        { 0x013B, "Person who created the image" },
        { 0x013C, "HostComputer" },
        { 0x013D, "Predictor" },
        { 0x013E, "White point chromaticity" },
        { 0x013F, "Chromaticities of primaries" },
        { 0x0140, "Color Map" },
        { 0x0141, "Halftone Hints" },
        { 0x0142, "Tile Width" },
        { 0x0143, "Tile Length" },
        { 0x0144, "Tile Offset" },
        { 0x0145, "Tile Byte Counts" },
        { 0x014C, "Ink Set" },
        { 0x014D, "Ink Names" },
        { 0x014E, "Number Of Inks" },
        { 0x0150, "Dot Range" },
        { 0x0151, "Target Printer" },
        { 0x0152, "Extra Samples" },
        { 0x0153, "Sample Format" },
        { 0x0154, "S Min Sample Value" },
        { 0x0155, "S Max Sample Value" },
        { 0x0156, "Transfer Range" },
        { 0x0200, "JPEG Proc" },
        { 0x0201, "Offset to JPEG SOI" },
        { 0x0202, "Bytes of JPEG data" },
        { 0x0203, "JPEG Restart Interval" },
        { 0x0205, "JPEG Lossless Predictors" },
        { 0x0206, "JPEG Point Transforms" },
        { 0x0207, "JPEG Q Tables" },
        { 0x0208, "JPEG DC Tables" },
        { 0x0209, "JPEG AC Tables" },
        { 0x0211, "Color space transofrmation matrix coefficients" },
        { 0x0212, "Subsampling ratio of Y to C" },
        { 0x0213, "Y and C positioning" },
        { 0x0214, "Pair of black and white reference values" },
        { 0x0301, "Gamma" },
        { 0x0302, "ICC Profile Descriptor" },
        { 0x0303, "SRGB Rendering Intent" },
        { 0x0320, "Image title" },
        { 0x1000, "Related image file format" },
        { 0x1001, "Related image width" },
        { 0x1002, "Related image length" },
        { 0x5001, "Resolution X Unit" },
        { 0x5002, "Resolution Y Unit" },
        { 0x5003, "Resolution X Length Unit" },
        { 0x5004, "Resolution Y Length Unit" },
        { 0x5005, "Print Flags" },
        { 0x5006, "Print Flags Version" },
        { 0x5007, "Print Flags Crop" },
        { 0x5008, "Print Flags Bleed Width" },
        { 0x5009, "Print Flags Bleed Width Scale" },
        { 0x500A, "Halftone LPI" },
        { 0x500B, "Halftone LPI unit" },
        { 0x500C, "Halftone degree" },
        { 0x500D, "Halftone shape" },
        { 0x500E, "Halftone misc" },
        { 0x500F, "Halftone screen" },
        { 0x5010, "JPEG quality" },
        { 0x5011, "Grid size" },
        { 0x5012, "Thumbnail format" },
        { 0x5013, "Thumbnail width" },
        { 0x5014, "Thumbnail height" },
        { 0x5015, "Thumbnail color depth" },
        { 0x5016, "Thumbnail planes" },
        { 0x5017, "Thumbnail raw bytes" },
        { 0x5018, "Thumbnail size" },
        { 0x5019, "Thumbnail compressed size" },
        { 0x501A, "Color transfer function" },
        { 0x501B, "Thumbnail data" },
        { 0x5020, "Thumbnail image width" },
        { 0x5021, "Thumbnail image height" },
        { 0x5022, "Thumbnail bits per sample" },
        { 0x5023, "Thumbnail compression" },
        { 0x5024, "Thumbnail photometric interpolation" },
        { 0x5025, "Thumbnail image description" },
        { 0x5026, "Thumbnail equip make" },
        { 0x5027, "Thumbnail equip model" },
        { 0x5028, "Thumbnail strip offsets" },
        { 0x5029, "Thumbnail orientation" },
        { 0x502A, "Thumbnail samples per pixel" },
        { 0x502B, "Thumbnail rows per strip" },
        { 0x502C, "Thumbnail strip bytes count" },
        { 0x502D, "Thumbnail resolution X" },
        { 0x502E, "Thumbnail resolution Y" },
        { 0x502F, "Thumbnail planar config" },
        { 0x5030, "Thumbnail resolution unit" },
        { 0x5031, "Thumbnail transfer function" },
        { 0x5032, "Thumbnail software used" },
        { 0x5033, "Thumbnail date and time" },
        { 0x5034, "Thumbnail artist" },
        { 0x5035, "Thumbnail white point" },
        { 0x5036, "Thumbnail primary chromaticities" },
        { 0x5037, "Thumbnail YCbCr coefficients" },
        { 0x5038, "Thumbnail YCbCr subsampling" },
        { 0x5039, "Thumbnail YCbCr positioning" },
        { 0x503A, "Thumbnail ref black white" },
        { 0x503B, "Thumbnail copyRight" },
        { 0x5041, "Interoperability rule" },
        { 0x5042, "Interoperability version" },
        { 0x5090, "Luminance table" },
        { 0x5091, "Chrominance table" },
        { 0x5100, "Frame delay" },
        { 0x5101, "Loop count" },
        { 0x5102, "Global palette" },
        { 0x5103, "Index background" },
        { 0x5104, "Index transparent" },
        { 0x5110, "Pixel unit" },
        { 0x5111, "Pixel per unit X" },
        { 0x5112, "Pixel per unit Y" },
        { 0x5113, "Palette histogram" },
        { 0x8298, "Copyright holder" },
        { 0x829A, "Exif Exposure time" },
        { 0x829D, "Exif F number" },
        { 0x8769, "Exif IFD" },
        { 0x8773, "ICC profile" },
        { 0x8822, "Exif Exposure program" },
        { 0x8824, "Exif Spectral sensitivity" },
        { 0x8825, "Gps IFD" },
        { 0x8827, "Exif Photographic Sensitivity" },
        { 0x8828, "Exif Optoelectric conversion factor" },
        { 0x8830, "Exif Sensitivity Type" },
        { 0x8831, "Exif Standard Output Sensitivity" },
        { 0x8832, "Exif Recommended ExposureIndex" },
        { 0x8833, "Exif ISO Speed" },
        { 0x8834, "Exif ISO Speed Latitude yyy" },
        { 0x8835, "Exif ISO Speed Latitude zzz" },
        { 0x9000, "Exif version" },
        { 0x9003, "Exif date and time of original data generation" },
        { 0x9004, "Exif data and time of digital data generation" },
        { 0x9101, "Exif Meaning of each component" },
        { 0x9102, "Exif Image compression mode" },
        { 0x9201, "Exif Shutter speed" },
        { 0x9202, "Exif Aperture" },
        { 0x9203, "Exif Brightness" },
        { 0x9204, "Exif Exposure Bias" },
        { 0x9205, "Exif Maximum lens aperture" },
        { 0x9206, "Exif Subject distance" },
        { 0x9207, "Exif Metering mode" },
        { 0x9208, "Exif Light source" },
        { 0x9209, "Exif Flash" },
        { 0x920A, "Exif Lens focal length" },
        { 0x9214, "Exif Subject area" },
        { 0x927C, "Exif manufacturer notes" },
        { 0x9286, "Exif user comments" },
        { 0x9290, "Exif Date Time subseconds" },
        { 0x9291, "Exif Date Time Original subseconds" },
        { 0x9292, "Exif Date Time Digitzed subseconds" },
        { 0xA000, "Exif supported Flashpix version" },
        { 0xA001, "Exif color space information" },
        { 0xA002, "Exif valid image width" },
        { 0xA003, "Exif valid image height" },
        { 0xA004, "Exif related audio file" },
        { 0xA005, "Exif Interop" },
        { 0xA20B, "Exif Flash energy" },
        { 0xA20C, "Exif Spatial frequency response" },
        { 0xA20E, "Exif Focal plane X resolution" },
        { 0xA20F, "Exif Focal plane Y resolution" },
        { 0xA210, "Exif Focal plane resolution unit" },
        { 0xA214, "Exif Subject location" },
        { 0xA215, "Exif Exposure index" },
        { 0xA217, "Exif Sensing method" },
        { 0xA300, "Exif File source" },
        { 0xA301, "Exif Scene type" },
        { 0xA302, "Exif CFA pattern" },
        { 0xA401, "Exif Custom image processing" },
        { 0xA402, "Exif Exposure mode" },
        { 0xA403, "Exif White balance" },
        { 0xA404, "Exif Digital zoom ratio" },
        { 0xA405, "Exif Focal length in 35mm film" },
        { 0xA406, "Exif Scene capture type" },
        { 0xA407, "Exif Gain control" },
        { 0xA408, "Exif Contrast" },
        { 0xA409, "Exif Saturation" },
        { 0xA40A, "Exif Sharpness" },
        { 0xA40B, "Exif Device settings description" },
        { 0xA40C, "Exif Subject distance range" },
        { 0xA420, "Exif unique image ID" },
        { 0xA430, "Exif Camera Owner Name" },
        { 0xA431, "Exif Body Serial Number" },
        { 0xA432, "Exif Lens Specification" },
        { 0xA433, "Exif Lens Make" },
        { 0xA434, "Exif Lens Model" },
        { 0xA435, "Exif Lens Serial Number" },
        { 0xA500, "Exif gamma" },
        { 0xC4A5, "Print IM" },
    };
    const auto it = names.find(id);
    return it == names.end() ? u"Unknown Tag"_s : QString::fromUtf8(it->second);
}

// Returns true once the EXIF reader has run without failure, even if it found no items. Each
// failure leaves the object closed and without items.
bool ExifImage::LoadExifImage(const QString &path)
{
    // This comes first, so a failed load does not leave the previous picture's items behind.
    DisposeExifImage();
    // The slashes around each name make the search match whole extensions: "/jp/" is not found,
    // although "jp" occurs in the list.
    static const QString kinds = u"/jpeg/jpg/tif/tiff/png/gif/"_s;
    const QString ext = xGetExtension(path).toLower();
    if (ext.isEmpty() || !kinds.contains(u'/' + ext + u'/'))
        return false;
    int code = 0;
    // The descriptor has to stay open to the end of the function: the path under /proc/self/fd
    // refers to it, and readHead uses it again afterwards.
    UniqueFd fd(OpenMediaFile(path, code));
    if (fd.get() < 0)
        return false;
    // Without the EXIF module the picture reads as one without EXIF data.
    const ExifReadFunction read = ExifReader();
    if (!read)
        return false;
    // exiv2 reads what it needs through the descriptor we opened, so a
    // large TIFF is not read whole and names that are not UTF-8 open.
    const std::string name = "/proc/self/fd/" + std::to_string(fd.get());
    if (!read(name.c_str(), m_items)) {
        // The reader may have added items before it failed; they must not remain while the object
        // counts as closed.
        m_items.clear();
        return false;
    }
    // Items the EXIF block holds already keep their place and value.
    for (PropertyItem &item : PictureMarkerItems(readHead(fd.get()), ext)) {
        // The search covers items appended in this loop too, so a second PNG text chunk with the
        // same keyword is dropped and the first one stays.
        const bool known = std::any_of(
            m_items.begin(), m_items.end(), [&item](const PropertyItem &i) { return i.Id == item.Id; });
        if (!known)
            m_items.append(std::move(item));
    }
    // Set last, because the other methods take this flag as proof that the items are complete.
    m_open = true;
    return true;
}

// Copies the ids in the order of the items and needs a successful LoadExifImage first. An open
// picture without items also gives false.
bool ExifImage::ReadPropertyIdList()
{
    if (!m_open)
        return false;
    m_count = qint32(m_items.size());
    if (m_count <= 0)
        return false;
    // Emptied first, so that a repeated call does not list the ids twice.
    m_ids.clear();
    for (const PropertyItem &item : m_items)
        m_ids.append(item.Id);
    return true;
}

// Returns false when nothing was open. It can leave early then, because items, ids and count are
// filled only while a picture is open or are cleared again when loading fails.
bool ExifImage::DisposeExifImage()
{
    if (!m_open)
        return false;
    m_open = false;
    m_items.clear();
    m_ids.clear();
    m_count = 0;
    return true;
}

// Gives the text of the first item with this id. An empty answer can mean that no picture is open,
// that the id is missing or that the value itself has no text.
QString ExifImage::GetPropData(quint32 id) const
{
    if (!m_open)
        return {};
    const auto it
        = std::find_if(m_items.begin(), m_items.end(), [id](const PropertyItem &i) { return i.Id == id; });
    if (it == m_items.end())
        return {};
    // Declared outside the trapped code and filled in two steps: if the tag rule fails and run
    // returns, the text formatted by type is still there to give back.
    QString valueText;
    ErrorTrap trap(u"GetPropData"_s, u"z_GDIplus"_s,
        { [id] { return QVariant(id); }, [it] { return QVariant(qsizetype(it->Value.size())); } });
    trap.run([&] {
        valueText = FormatPropertyValue(it->Type, it->Value);
        valueText = applyRule(it->Id, it->Type, valueText);
    });
    return valueText;
}

} // namespace velmor
