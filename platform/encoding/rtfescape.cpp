/*
 * Escapes UTF-16 text for RTF one unit at a time, choosing the form by the value of the unit. The
 * order of the tests matters, since the special characters also lie inside the printable range.
 */
#include "platform/encoding/rtfescape.h"

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

constexpr char16_t kHex[] = u"0123456789ABCDEF";

void appendNumber(QString &out, int value)
{
    // The digits are gathered from the last to the first and written out backwards. Eight units
    // suffice, as the caller's values run from -32768 to 32767.
    char16_t digits[8];
    int n = 0;
    const bool negative = value < 0;
    unsigned v = negative ? unsigned(-value) : unsigned(value);
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v);
    if (negative)
        out += u'-';
    while (n)
        out += QChar(digits[--n]);
}

} // namespace

QString GetRtfUnicodeEscapedString2(const QString &text, bool withHeader)
{
    if (text.isEmpty())
        return {};
    QString out;
    out.reserve(text.size() + (withHeader ? 32 : 8));
    if (withHeader)
        out += u"{\\rtf1\\ansicpg1252\\uc1 "_s;
    const qsizetype size = text.size();
    const QChar *data = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += QChar(c);
        } else if (c >= 32 && c <= 127) {
            out += QChar(c);
        } else if (c == 13) {
            // The blank ends the control word and is not text. A LF without a CR before it takes
            // the \'0A form further down.
            out += u"\\line "_s;
            if (i + 1 < size && data[i + 1] == u'\n')
                ++i;
        } else if (c < 256) {
            out += u'\\';
            out += u'\'';
            out += QChar(kHex[c >> 4]);
            out += QChar(kHex[c & 15]);
        } else {
            out += u'\\';
            out += u'u';
            appendNumber(out, c < 32768 ? int(c) : int(c) - 65536);
            out += u'?';
        }
    }
    if (withHeader)
        out += u'}';
    return out;
}

} // namespace velmor
