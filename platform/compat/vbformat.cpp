/*
 * Formats numbers by patterns of up to three sections, for positive, negative and zero values.
 * formatNumber picks the section by the value's sign and formatSection writes it, either through a
 * short path for whole numbers in plain digit places or in two passes, one that counts the places
 * and one that writes. Digits are made from the absolute value, so the sign has to come from
 * formatNumber or from the section's own literals. The split patterns and the group separator are
 * kept per thread, so these caches need no lock.
 */
#include "platform/compat/vbformat.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>

namespace velmor {

namespace {

// The two modes differ in three points. Vb multiplies by 100 for "%", writes "*" as it is and uses
// the first section when the wanted one is empty; Grid shows "%" without scaling, drops "*" and
// gives an empty text for an empty section.
enum class Mode { Vb, Grid };

// Splits at ";" outside quotes and escapes.
QStringList splitSections(const QString &pattern)
{
    // Quotes and backslashes stay in the sections, since formatSection reads them again. The list
    // has at least one entry, even for an empty pattern, and formatNumber relies on that.
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\\' && !quoted && i + 1 < pattern.size()) {
            current += c;
            current += pattern.at(++i);
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        if (c == u';' && !quoted) {
            sections.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    sections.append(current);
    return sections;
}

// The digits of |value| rounded half away from zero to decimals places:
// integer digits (no leading zeros, "" for zero) and exactly decimals fraction digits.
void roundedDigits(double value, int decimals, QString &intDigits, QString &fracDigits)
{
    value = std::fabs(value);
    QString digits; // all significant digits
    int pointPos; // digits before the decimal point (may be <= 0 or > size)
    // Below 2^53 a whole double converts to an integer exactly, so all its digits are kept and not
    // just 15.
    if (value == std::trunc(value) && value < 9007199254740992.0) {
        digits = QString::number(qint64(value));
        pointPos = int(digits.size());
        if (value == 0) {
            digits.clear();
            pointPos = 0;
        }
    } else {
        // The runtime turns a double into 15 significant decimal digits first.
        const QString e = QString::number(value, 'e', 14);
        const qsizetype ePos = e.indexOf(u'e');
        digits = e.left(ePos);
        digits.remove(u'.');
        // The exponent is one less than the number of integer digits: 1234.5 is 1.2345e+03, so
        // pointPos is 4. For 0.004 it is -2, and two zeros are put before the digits below.
        pointPos = e.mid(ePos + 1).toInt() + 1;
    }
    // Digit string covering every place from the first integer place to decimals.
    QString all;
    if (pointPos <= 0) {
        all = QString(-pointPos, u'0') + digits;
        pointPos = 0;
    } else {
        all = digits;
        if (all.size() < pointPos)
            all += QString(pointPos - all.size(), u'0');
    }
    const qsizetype keep = pointPos + decimals;
    if (all.size() < keep)
        all += QString(keep - all.size(), u'0');
    // Looks at the first dropped digit alone, which is enough for rounding half away from zero.
    bool roundUp = all.size() > keep && all.at(keep) >= u'5';
    all.truncate(keep);
    if (roundUp) {
        // The carry runs left through nines: 9.99 to one place keeps "99", which turns into "00".
        qsizetype i = all.size() - 1;
        for (; i >= 0; --i) {
            if (all.at(i) == u'9') {
                all[i] = u'0';
            } else {
                all[i] = QChar(all.at(i).unicode() + 1);
                break;
            }
        }
        // The carry left the front, so a new integer digit appears: "00" becomes "100" with
        // pointPos 2, read as 10.0. An empty string also gets here, as when 0.6 is rounded to no
        // places and becomes 1.
        if (i < 0) {
            all.prepend(u'1');
            ++pointPos;
        }
    }
    intDigits = all.left(pointPos);
    fracDigits = all.mid(pointPos);
    qsizetype lead = 0;
    while (lead < intDigits.size() && intDigits.at(lead) == u'0')
        ++lead;
    intDigits.remove(0, lead);
}

// The locale's group separator, kept for the last locale asked: the locale
// makes a new text each time.
const QString &groupSeparatorOf(const QLocale &locale)
{
    thread_local QLocale last;
    thread_local QString separator;
    // Needed for the first call, when the default locale in last may equal the one asked for while
    // separator is still empty. The returned reference changes its text when the same thread asks
    // for another locale.
    thread_local bool known = false;
    if (!known || !(last == locale)) {
        last = locale;
        separator = locale.groupSeparator();
        known = true;
    }
    return separator;
}

// A whole number through a section of digit places and grouping marks only
// (the grids' "*###,##0*"): the digits are written in one go, as the general
// path would write them. False where the section or the value needs that path.
bool wholeThroughDigitPlaces(
    double value, const QString &section, Mode mode, const QLocale &locale, QString &out)
{
    const double magnitude = std::fabs(value);
    // Written as a negated "less than" so that infinity and NaN are turned away too.
    if (!(magnitude < 9007199254740992.0) || magnitude != std::trunc(magnitude) || section.isEmpty())
        return false;
    int intPlaces = 0, minInt = 0;
    bool seenZero = false, pendingComma = false, grouping = false;
    for (const QChar c : section) {
        if (c == u'0' || c == u'#') {
            // A comma counts once another digit place follows it, so "#,##0" groups and "0," does
            // not.
            grouping = grouping || pendingComma;
            pendingComma = false;
            ++intPlaces;
            seenZero = seenZero || c == u'0';
            // Places count from the first "0" on: "#,##0" needs one digit, "0##" needs three.
            if (seenZero)
                ++minInt;
        } else if (c == u',') {
            pendingComma = pendingComma || intPlaces > 0;
        } else if (c != u'*' || mode != Mode::Grid) {
            return false;
        }
    }
    // Keeps the padding inside the buffer of 24; the value itself has at most 16 digits.
    if (minInt > 20)
        return false;
    char16_t digits[24];
    int n = 0;
    // Digits are stored from the units upwards and read backwards later. Zero stores none, so it
    // shows a digit only where the section has a "0".
    for (auto v = quint64(magnitude); v != 0; v /= 10)
        digits[n++] = char16_t(u'0' + v % 10);
    while (n < minInt)
        digits[n++] = u'0';
    if (n <= 3 || !grouping) {
        out.resize(n);
        char16_t *p = reinterpret_cast<char16_t *>(out.data());
        while (n > 0)
            *p++ = digits[--n];
        return true;
    }
    const QString &sep = groupSeparatorOf(locale);
    // 1234567 has 7 digits and (7 - 1) / 3 = 2 marks.
    const qsizetype marks = (n - 1) / 3;
    out.resize(n + marks * sep.size());
    char16_t *p = reinterpret_cast<char16_t *>(out.data());
    for (int i = n; i > 0; --i) {
        *p++ = digits[i - 1];
        // A mark follows when the digits still to come are a multiple of three: in 1234567 after
        // the 1, with six left, and after the 4, with three left.
        if (i > 1 && (i - 1) % 3 == 0) {
            std::memcpy(p, sep.constData(), size_t(sep.size()) * sizeof(char16_t));
            p += sep.size();
        }
    }
    return true;
}

QString formatSection(double value, const QString &section, Mode mode, const QLocale &locale)
{
    if (QString whole; wholeThroughDigitPlaces(value, section, mode, locale, whole))
        return whole;

    // First pass: the shape of the digit places.
    int intPlaces = 0, minInt = 0, fracPlaces = 0, minFrac = 0;
    bool seenPoint = false, seenZero = false, grouping = false, percent = false;
    bool pendingComma = false;
    bool quoted = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\') {
            ++i;
        } else if (c == u'0' || c == u'#') {
            if (seenPoint) {
                ++fracPlaces;
                // The last "0" after the point sets the minimum, so "0.0#0" always shows three
                // places.
                if (c == u'0')
                    minFrac = fracPlaces;
            } else {
                if (pendingComma)
                    grouping = true;
                pendingComma = false;
                ++intPlaces;
                if (c == u'0')
                    seenZero = true;
                if (seenZero)
                    ++minInt;
            }
        } else if (c == u'.') {
            seenPoint = true;
        } else if (c == u',' && !seenPoint && intPlaces > 0) {
            pendingComma = true;
        } else if (c == u'%' && mode == Mode::Vb) {
            percent = true;
        }
    }

    QString intDigits, fracDigits;
    // Scaling comes before rounding: 0.125 through "0%" becomes 12.5 and then "13%".
    roundedDigits(percent ? value * 100 : value, fracPlaces, intDigits, fracDigits);
    if (intDigits.size() < minInt)
        intDigits.prepend(QString(minInt - intDigits.size(), u'0'));
    // Drops the zeros that only "#" places asked for: 1.5 through "0.0##" goes from "500" to "5".
    while (fracDigits.size() > minFrac && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);
    // Runs after the padding, so added zeros are grouped as well.
    if (grouping && intDigits.size() > 3) {
        const QString sep = locale.groupSeparator();
        // Goes from right to left, so an inserted separator doesn't shift the positions still to
        // come.
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3)
            intDigits.insert(i, sep);
    }

    // Second pass: literals in place, the integer digits at the first integer
    // place and the fraction digits at the first fraction place.
    QString out;
    // Each digit group is written whole at its first place; these flags keep the further places
    // from writing it again.
    bool intDone = false, fracDone = false;
    seenPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'"') {
            const qsizetype close = section.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? section.size() : close;
            out += section.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == u'\\') {
            if (i + 1 < section.size())
                out += section.at(++i);
        } else if (c == u'0' || c == u'#') {
            if (!seenPoint && !intDone) {
                out += intDigits;
                intDone = true;
            } else if (seenPoint && !fracDone) {
                out += fracDigits;
                fracDone = true;
            }
        } else if (c == u'.') {
            // A pattern without a place before the point still shows the integer digits: 12.5
            // through ".00" gives "12.50".
            if (!intDone) {
                out += intDigits;
                intDone = true;
            }
            // The point is written even when no fraction digits are left, so 5 through "0.##"
            // gives "5.".
            if (!seenPoint)
                out += locale.decimalPoint();
            seenPoint = true;
        } else if (c == u',' && !seenPoint) {
            // grouping mark, shown through the digits
        } else if (c == u'*' && mode == Mode::Grid) {
            // padding mark of the grid
        } else {
            out += c;
        }
    }
    return out;
}

QString formatNumber(double value, const QString &pattern, Mode mode, const QLocale &locale)
{
    if (std::isnan(value))
        return {};
    // Grids format whole columns with one pattern each, a row's cells in turn:
    // the sections of the last few patterns are kept.
    struct Split
    {
        QString pattern;
        QStringList sections;
    };
    thread_local std::array<Split, 8> kept;
    thread_local size_t next = 0;
    const QStringList *found = nullptr;
    // An empty section list marks a slot not used yet; without that test an empty pattern would
    // match it and sections.at(0) would fail.
    for (const Split &k : kept)
        if (!k.sections.isEmpty() && k.pattern == pattern) {
            found = &k.sections;
            break;
        }
    if (!found) {
        // Slots are overwritten in turn, the oldest first. The pointer taken here stays good for
        // this call, as nothing called below splits another pattern.
        Split &k = kept[next];
        next = (next + 1) % kept.size();
        k.pattern = pattern;
        k.sections = splitSections(pattern);
        found = &k.sections;
    }
    const QStringList &sections = *found;
    const QString &positive = sections.at(0);
    // Null stands for a section that is absent or empty; the callers then choose by mode.
    auto sectionOr = [&](qsizetype i) -> const QString * {
        if (i < sections.size() && !sections.at(i).isEmpty())
            return &sections.at(i);
        return nullptr;
    };
    // With fewer than three sections zero goes through the first. With "0;-0;" the third is empty,
    // so a grid shows nothing and Vb shows "0".
    if (value == 0 && sections.size() >= 3) {
        if (const QString *zero = sectionOr(2))
            return formatSection(0, *zero, mode, locale);
        if (mode == Mode::Grid)
            return {};
    }
    if (value < 0) {
        if (sections.size() >= 2) {
            // No sign is added here, as the section brings its own: -5 through "0.00;(0.00)" gives
            // "(5.00)".
            if (const QString *negative = sectionOr(1))
                return formatSection(value, *negative, mode, locale);
            if (mode == Mode::Grid)
                return {};
        }
        const QString text = formatSection(value, positive, mode, locale);
        // A value that rounds to nothing shows no sign.
        const bool anyDigit
            = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c > u'0' && c <= u'9'; });
        // The sign goes before the whole text, literals included. -0.001 through "0.00" has only
        // zeros and stays "0.00".
        return anyDigit ? locale.negativeSign() + text : text;
    }
    return formatSection(value, positive, mode, locale);
}

} // namespace

QString VbFormatNumber(double value, const QString &pattern, const QLocale &locale)
{
    return formatNumber(value, pattern, Mode::Vb, locale);
}

QString FormatGridNumber(double value, const QString &pattern, const QLocale &locale)
{
    return formatNumber(value, pattern, Mode::Grid, locale);
}

} // namespace velmor
