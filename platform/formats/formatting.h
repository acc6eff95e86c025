#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace velmor {

// Size unit codes of FormatSizeInUnit. 4 and 5 differ from the indexes of
// the unit-name table (there 4 is TB and 5 the name of the automatic choice).
enum SizeUnitCode : int {
    SizeUnitBytes = 0,
    SizeUnitKB = 1,
    SizeUnitMB = 2,
    SizeUnitGB = 3,
    SizeUnitAuto = 4,
    SizeUnitTB = 5,
};

// The unit names the size formatters append, indexes 0 to 5: "Bytes", "KB",
// "MB", "GB", "TB", "Automatisch" until the start-up installs the translated
// ones. Set them on the GUI thread before any formatting runs elsewhere.
void SetSizeUnitNames(const QStringList &names);
const QString &SizeUnitName(int index);

// A byte count in the unit of code (see SizeUnitCode): "###,###,##0" for
// bytes, "###,##0.00" for the others, with the locale's separators; unknown
// codes give "". Code 4 chooses the unit itself (no TB step) and always shows
// its name; code 5 always appends " TB".
QString FormatSizeInUnit(int unitCode, qint64 size, bool showUnit, const QLocale &locale = QLocale());
// The same for a numeric text (its leading number, as a stored count is read).
QString FormatSizeInUnit(int unitCode, const QString &size, bool showUnit, const QLocale &locale = QLocale());

// A byte count in the largest unit it exceeds (TB only above 1,024 GB).
QString FormatSizeAuto(qint64 size, bool showUnit, const QLocale &locale = QLocale());
QString FormatSizeAuto(const QString &size, bool showUnit, const QLocale &locale = QLocale());

// Seconds as M:SS below an hour ("0:07", "2:05") and H:MM:SS from an hour on,
// hours unbounded ("100:00:00"). The colons are literal, never the locale's.
QString ConvertToHHMMSS(qint32 seconds);

// The smallest multiple of 1/factor not below value: the ceiling for factor 1.
double RoundUp(double value, double factor);

// A DOS date and time word (local time, no zone conversion) as an OLE date;
// values that are no valid date or time give 1 January 1601, 00:00:00.
double DosDateTimeToDate(quint16 dosDate, quint16 dosTime);

// Attribute letters in the fixed order A C D E H I L N O P R S T V, one for
// each attribute bit (Windows values) that is set; -1 gives "".
QString xFormatFileAttribute(qint32 attributes);

} // namespace velmor
