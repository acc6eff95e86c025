/*
 * Converts file names between raw bytes and UTF-16 text without losing bytes that are not valid
 * UTF-8, and builds case mapping, path joining and file URLs on top of that. Decoding turns each
 * undecodable byte into a lone low surrogate, and encoding turns it back. Any text operation in
 * between must therefore leave lone surrogates alone, which is why case mapping works on the runs
 * between them.
 */
#include "platform/files/filename.h"

#include <algorithm>

namespace velmor {

namespace {

// Length of the valid UTF-8 sequence at p (1..4), or 0 when the bytes there
// do not form one (overlong forms, surrogates and values above U+10FFFF are invalid).
int validSequenceLength(const unsigned char *p, qsizetype left, char32_t &cp)
{
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    int len;
    char32_t min;
    // C0 and C1 are left out because they could only begin overlong forms. The lead byte gives the
    // length and the top bits: E2 82 AC starts with 2 and ends as U+20AC.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop so that a name cut inside a sequence is not read past its end.
    if (left < len)
        return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // The minimum catches longer overlong forms: E0 80 AF would give U+002F, which is below 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// Where the first surrogate that is not half of a pair is, or -1.
qsizetype firstLoneSurrogate(const char16_t *p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (!QChar::isSurrogate(p[i]))
            continue;
        // A proper pair is stepped over as a whole, otherwise its low half would be taken for an
        // escaped byte.
        if (QChar::isHighSurrogate(p[i]) && i + 1 < n && QChar::isLowSurrogate(p[i + 1]))
            ++i;
        else
            return i;
    }
    return -1;
}

// Maps the runs between lone surrogates and keeps those as they are.
template<class Map> QString mapKeepingLoneSurrogates(const QString &name, Map map)
{
    const auto *p = reinterpret_cast<const char16_t *>(name.utf16());
    const qsizetype n = name.size();
    qsizetype lone = firstLoneSurrogate(p, n);
    if (lone < 0)
        return map(name);
    QString out;
    out.reserve(n);
    qsizetype from = 0;
    while (lone >= 0) {
        // Two escaped bytes in a row leave no text between them, so there is nothing to map.
        if (lone > from)
            out += map(name.mid(from, lone - from));
        out += QChar(p[lone]);
        from = lone + 1;
        const qsizetype next = firstLoneSurrogate(p + from, n - from);
        // The search began at from, so its result is relative and has to be shifted back to an
        // index into the whole name.
        lone = next < 0 ? -1 : from + next;
    }
    if (from < n)
        out += map(name.mid(from));
    return out;
}

} // namespace

QString NameToLower(const QString &name)
{
    return mapKeepingLoneSurrogates(name, [](const QString &run) { return run.toLower(); });
}

QString NameToUpper(const QString &name)
{
    return mapKeepingLoneSurrogates(name, [](const QString &run) { return run.toUpper(); });
}

QString FileNameFromBytes(QByteArrayView bytes)
{
    // Most names are plain ASCII: one conversion Qt does in bulk.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
    if (ascii)
        return QString::fromLatin1(bytes.data(), bytes.size());
    QString out;
    // Enough for any input: a byte yields at most one UTF-16 unit, and a four-byte sequence yields
    // two.
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        char32_t cp = 0;
        const int len = validSequenceLength(p + i, n - i, cp);
        if (len == 0) {
            // Only bytes from 0x80 up get here, so the result lies in U+DC80..U+DCFF. Moving on by
            // one byte lets the next be judged afresh: E2 82 at the end becomes U+DCE2 U+DC82.
            out += QChar(char16_t(0xDC00 + p[i]));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out += QChar::highSurrogate(cp);
            out += QChar::lowSurrogate(cp);
        } else {
            out += QChar(char16_t(cp));
        }
        i += len;
    }
    return out;
}

QByteArray FileNameToBytes(QStringView name)
{
    // Without surrogates (escaped bytes or pairs) the bytes are the plain UTF-8 form.
    const bool plain = std::none_of(name.begin(), name.end(), [](QChar c) { return c.isSurrogate(); });
    if (plain)
        return name.toUtf8();
    QByteArray out;
    out.reserve(name.size());
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = name.at(i).unicode();
        char32_t cp = u;
        // Pairs must be tested before the escape range, since the low half of a real pair can
        // itself lie in U+DC80..U+DCFF and would be written as a single byte.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(name.at(i + 1).unicode())) {
            cp = QChar::surrogateToUcs4(u, name.at(i + 1).unicode());
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out += char(u - 0xDC00);
            continue;
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            // For example U+00FC: 0xFC >> 6 is 3, giving C3, and the low six bits 3C give BC.
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // A lone surrogate outside the escape range is written as its
            // three-byte form; it cannot come from a decoded name.
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

QString JoinPath(QStringView folder, QStringView name)
{
    if (folder.isEmpty())
        return name.toString();
    if (name.isEmpty())
        return folder.toString();
    const bool folderSlash = folder.endsWith(u'/');
    const bool nameSlash = name.startsWith(u'/');
    // Drops just one of the two slashes: "/a/" and "/b" give "/a/b". Further slashes in either
    // part stay.
    if (folderSlash && nameSlash)
        return folder.toString() + name.mid(1);
    if (folderSlash || nameSlash)
        return folder.toString() + name;
    return folder.toString() + u'/' + name;
}

QByteArray FileUriOf(const QString &path)
{
    return "file://" + FileNameToBytes(path).toPercentEncoding("/");
}

QUrl FileUrlOf(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(path);
    return QUrl::fromEncoded(FileUriOf(path));
}

} // namespace velmor
