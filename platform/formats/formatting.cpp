/*
 * Turns byte counts, durations, DOS time stamps and attribute bits into the texts and dates shown
 * to the user. The size functions divide by a power of 1,024, format the number with the locale
 * and append a name from one shared table, which has no lock and so must be filled before other
 * threads format. Sizes given as text are first read as a number and then take the same path.
 */
#include "platform/formats/formatting.h"

#include "platform/compat/oledate.h"
#include "platform/compat/vbformat.h"
#include "platform/compat/vbval.h"

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

constexpr qint64 kKB = 1024;
constexpr qint64 kMB = 1024 * kKB;
constexpr qint64 kGB = 1024 * kMB;
constexpr qint64 kTB = 1024 * kGB;
// The GB step starts at 999 MB, so 0.98 GB is shown rather than 1,023.xx MB.
constexpr qint64 kGBThreshold = 999 * kMB;

std::array<QString, 6> &unitNames()
{
    static std::array<QString, 6> names {
        u"Bytes"_s,
        u"KB"_s,
        u"MB"_s,
        u"GB"_s,
        u"TB"_s,
        u"Automatisch"_s,
    };
    return names;
}

QString bytesText(qint64 size, const QLocale &locale)
{
    return VbFormatNumber(double(size), u"###,###,##0"_s, locale);
}

QString unitText(qint64 size, qint64 divisor, const QLocale &locale)
{
    return VbFormatNumber(double(size) / double(divisor), u"###,##0.00"_s, locale);
}

// nameIndex is an index of the name table, not a SizeUnitCode: the two differ from 4 on.
QString withUnit(const QString &number, int nameIndex, bool showUnit)
{
    return showUnit ? number + u' ' + SizeUnitName(nameIndex) : number;
}

// The unit choice below TB, shared by the automatic unit code and FormatSizeAuto.
QString autoBelowTB(qint64 size, bool showUnit, const QLocale &locale)
{
    // The comparisons are strict, so a size equal to a limit keeps the smaller unit: 1,024 gives
    // "1,024 Bytes" and 1,025 gives "1.00 KB". Zero and negative sizes fall through to bytes.
    if (size > kGBThreshold)
        return withUnit(unitText(size, kGB, locale), 3, showUnit);
    if (size > kMB)
        return withUnit(unitText(size, kMB, locale), 2, showUnit);
    if (size > kKB)
        return withUnit(unitText(size, kKB, locale), 1, showUnit);
    return withUnit(bytesText(size, locale), 0, showUnit);
}

qint64 sizeFromText(const QString &text)
{
    const double v = Val(text);
    // Written as a negation so that NaN is caught too. The limit lies just below 2^63, beyond
    // which the cast to qint64 would be undefined.
    if (!(std::fabs(v) < 9.2e18))
        return 0;
    return qint64(v);
}

} // namespace

void SetSizeUnitNames(const QStringList &names)
{
    // A shorter list leaves the remaining names as they are; surplus names are ignored.
    for (qsizetype i = 0; i < qsizetype(unitNames().size()) && i < names.size(); ++i)
        unitNames()[size_t(i)] = names.at(i);
}

const QString &SizeUnitName(int index)
{
    // The function returns a reference, so the empty answer for a bad index needs an object that
    // outlives the call.
    static const QString none;
    if (index < 0 || index >= int(unitNames().size()))
        return none;
    return unitNames()[size_t(index)];
}

QString FormatSizeInUnit(int unitCode, qint64 size, bool showUnit, const QLocale &locale)
{
    switch (unitCode) {
    case SizeUnitBytes:
        return withUnit(bytesText(size, locale), 0, showUnit);
    case SizeUnitKB:
        return withUnit(unitText(size, kKB, locale), 1, showUnit);
    case SizeUnitMB:
        return withUnit(unitText(size, kMB, locale), 2, showUnit);
    case SizeUnitGB:
        return withUnit(unitText(size, kGB, locale), 3, showUnit);
    case SizeUnitAuto:
        // showUnit is not passed on, so the chosen unit is always named; 2 TB gives "2,048.00 GB".
        return autoBelowTB(size, true, locale);
    case SizeUnitTB:
        // A fixed unit text here, whatever a translation calls TB.
        return unitText(size, kTB, locale) + (showUnit ? u" TB"_s : QString());
    default:
        return {};
    }
}

QString FormatSizeInUnit(int unitCode, const QString &size, bool showUnit, const QLocale &locale)
{
    return FormatSizeInUnit(unitCode, sizeFromText(size), showUnit, locale);
}

QString FormatSizeAuto(qint64 size, bool showUnit, const QLocale &locale)
{
    // Exactly 1 TB is not above the limit and shows as "1,024.00 GB".
    if (size > kTB)
        return withUnit(unitText(size, kTB, locale), 4, showUnit);
    return autoBelowTB(size, showUnit, locale);
}

QString FormatSizeAuto(const QString &size, bool showUnit, const QLocale &locale)
{
    return FormatSizeAuto(sizeFromText(size), showUnit, locale);
}

QString ConvertToHHMMSS(qint32 seconds)
{
    auto two = [](qint32 v) { return QString::number(v).rightJustified(2, u'0'); };
    if (seconds < 60)
        return u"0:"_s + two(seconds);
    if (seconds < 3600)
        return QString::number(seconds / 60) + u':' + two(seconds % 60);
    // For 3725: 3725 / 3600 is 1, the remaining 125 / 60 is 2 and 3725 % 60 is 5, so "1:02:05".
    return QString::number(seconds / 3600) + u':' + two(seconds % 3600 / 60) + u':' + two(seconds % 60);
}

double RoundUp(double value, double factor)
{
    const double scaled = value * factor;
    const double whole = std::floor(scaled);
    // A value already on a step stays there, others go up one: 2.21 with factor 10 is 22.1, then
    // 23, then 2.3. Since floor goes down for negatives too, -1.5 gives -1. The factor must be
    // above 0.
    return (scaled == whole ? whole : whole + 1) / factor;
}

double DosDateTimeToDate(quint16 dosDate, quint16 dosTime)
{
    const int day = dosDate & 0x1F;
    const int month = (dosDate >> 5) & 0x0F;
    const int year = 1980 + (dosDate >> 9);
    // Seconds are stored in steps of two, so 26 means 52 and odd seconds cannot occur.
    const int second = (dosTime & 0x1F) * 2;
    const int minute = (dosTime >> 5) & 0x3F;
    const int hour = dosTime >> 11;
    // The bit fields can hold more than a clock or calendar allows (hour 31, minute 63, second 62,
    // month 15), and a zero date word has day and month 0.
    if (!QDate::isValid(year, month, day) || hour > 23 || minute > 59 || second > 59)
        return OleDateFromParts(1601, 1, 1);
    return OleDateFromParts(year, month, day, hour, minute, second);
}

QString xFormatFileAttribute(qint32 attributes)
{
    // As a bit mask -1 has every bit set and would otherwise yield all the letters.
    if (attributes == -1)
        return {};
    struct Letter
    {
        char16_t letter;
        quint32 bit;
    };
    // The order of this table is the order of the letters in the text: 0x27 gives "AHRS". Bits
    // without an entry, such as 0x8 and 0x40, add nothing.
    static constexpr Letter kLetters[] = {
        { u'A', 0x20 },
        { u'C', 0x800 },
        { u'D', 0x10 },
        { u'E', 0x4000 },
        { u'H', 0x2 },
        { u'I', 0x2000 },
        { u'L', 0x400 },
        { u'N', 0x80 },
        { u'O', 0x1000 },
        { u'P', 0x200 },
        { u'R', 0x1 },
        { u'S', 0x4 },
        { u'T', 0x100 },
        { u'V', 0x10000 },
    };
    QString text;
    for (const Letter &l : kLetters) {
        if (quint32(attributes) & l.bit)
            text += QChar(l.letter);
    }
    return text;
}

} // namespace velmor
