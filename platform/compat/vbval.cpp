/*
 * Reads numbers from text by hand-written scans, so the result does not depend on the locale. Val
 * takes the longest number at the start and falls back to 0, while IsNumeric demands that the
 * whole text be one number. The two share only the digit helpers and differ in grammar: "1,234" is
 * numeric, yet Val stops at the comma and gives 1.
 */
#include "platform/compat/vbval.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Gives -1 for a character that is no digit in this radix, such as "8" in octal, which ends the
// scan in Val.
int radixDigit(QChar c, int radix)
{
    int d = -1;
    if (isDigit(c))
        d = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        d = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        d = c.unicode() - u'A' + 10;
    return d < radix ? d : -1;
}

// &H / &O value: wraps like the runtime, 16 bits when it fits, else 32.
double radixValue(quint64 value)
{
    // The 16-bit step makes &HFFFF -1, while &H10000 is past it and stays 65536.
    if (value <= 0xFFFF)
        return double(qint16(quint16(value)));
    return double(qint32(quint32(value)));
}

} // namespace

double Val(const QString &text)
{
    QString s;
    s.reserve(text.size());
    // Blanks go before any parsing, so they may even split a number or stand between "&" and "H".
    // A carriage return is kept and ends the number.
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n')
            s += c;
    }
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (n >= 2 && s.at(0) == u'&') {
        const QChar k = s.at(1).toUpper();
        const int radix = k == u'H' ? 16 : k == u'O' ? 8 : 0;
        // With another letter after "&", i is still 0 and the decimal scan below stops at the "&",
        // giving 0.
        if (radix) {
            quint64 value = 0;
            int digits = 0;
            for (i = 2; i < n; ++i) {
                const int d = radixDigit(s.at(i), radix);
                if (d < 0)
                    break;
                // The mask keeps the low 32 bits at each step, so any length of digits wraps
                // instead of overflowing: &H1FFFFFFFF ends as 0xFFFFFFFF, which is -1.
                value = ((value * radix) + d) & 0xFFFFFFFFull;
                ++digits;
            }
            return digits ? radixValue(value) : 0;
        }
    }
    QString number;
    if (i < n && (s.at(i) == u'-' || s.at(i) == u'+'))
        number += s.at(i++);
    bool digits = false;
    while (i < n && isDigit(s.at(i))) {
        number += s.at(i++);
        digits = true;
    }
    if (i < n && s.at(i) == u'.') {
        number += s.at(i++);
        while (i < n && isDigit(s.at(i))) {
            number += s.at(i++);
            digits = true;
        }
    }
    if (!digits)
        return 0;
    if (i < n && (s.at(i).toUpper() == u'E' || s.at(i).toUpper() == u'D')) {
        qsizetype j = i + 1;
        QString exponent = u"e"_s;
        if (j < n && (s.at(j) == u'-' || s.at(j) == u'+'))
            exponent += s.at(j++);
        bool expDigits = false;
        while (j < n && isDigit(s.at(j))) {
            exponent += s.at(j++);
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0;
}

bool IsNumeric(const QString &text)
{
    const QString s = text.trimmed();
    const qsizetype n = s.size();
    if (n == 0)
        return false;
    if (n >= 3 && s.at(0) == u'&') {
        const QChar k = s.at(1).toUpper();
        const int radix = k == u'H' ? 16 : k == u'O' ? 8 : 0;
        if (!radix)
            return false;
        for (qsizetype i = 2; i < n; ++i) {
            if (radixDigit(s.at(i), radix) < 0)
                return false;
        }
        // Counts digits, leading zeros included: 8 hexadecimal or 11 octal ones are enough to
        // write any 32-bit value.
        return n - 2 <= (radix == 16 ? 8 : 11);
    }
    qsizetype i = 0;
    qsizetype end = n;
    if (s.at(i) == u'-' || s.at(i) == u'+') {
        ++i;
    } else if (s.at(end - 1) == u'-' || s.at(end - 1) == u'+') {
        // A trailing sign is cut off only when there is no leading one, so "2-" passes and "-2-"
        // fails.
        --end;
    }
    bool digits = false, point = false;
    // A comma needs a digit somewhere before it and no point yet; the size of the groups is not
    // checked, so "1,2" passes.
    for (; i < end; ++i) {
        const QChar c = s.at(i);
        if (isDigit(c)) {
            digits = true;
        } else if (c == u',' && !point && digits) {
            // grouping
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return false;
    if (i < end && (s.at(i).toUpper() == u'E' || s.at(i).toUpper() == u'D')) {
        ++i;
        if (i < end && (s.at(i) == u'-' || s.at(i) == u'+'))
            ++i;
        bool expDigits = false;
        while (i < end && isDigit(s.at(i))) {
            ++i;
            expDigits = true;
        }
        if (!expDigits)
            return false;
    }
    // Whatever stopped the scan early, such as the "a" of "12a" or a second point, leaves i short
    // of end.
    return i == end;
}

} // namespace velmor
