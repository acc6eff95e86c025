#pragma once

#include <QString>

#include <limits>

namespace velmor {

struct CompareSettings;

// No moment known for a date (an archive member, a caller that gives only dates).
inline constexpr qint64 kNoInstant = std::numeric_limits<qint64>::min();

// The values of one file that may go into its comparison key.
struct ComparisonKeyParts
{
    QString nameKey;
    QString baseName;
    QString extension;
    qint64 sizeKey = 0;
    double dateModified = 0;
    double dateCreated = 0;
    // The moments of the two dates in seconds since 1970 UTC, where known:
    // they tell apart two moments of one local time.
    qint64 modifiedAt = kNoInstant;
    qint64 createdAt = kNoInstant;
    qint32 attributes = 0;
    qint32 sourceNr = 0;
    QString identityKey; // hardlink method
    qint32 audioSeconds = 0; // track-length method
};

// The key under which the per-file check stores a file: "K" and the parts
// of the chosen criteria in a fixed order. Every part is set off by "/",
// which no file name holds: joined directly, "Report1" of 234 bytes and
// "Report12" of 34 bytes would share a key. The extension part begins with
// "." so that an extension left out can never be mistaken for a later part.
// With the content criterion or source-folder mode 2 the key ends in ">" and
// the file's running number follows.
QString ComparisonKeyOf(const CompareSettings &settings, const ComparisonKeyParts &parts);
// Whether keys of the search carry a running number.
bool KeysHaveRunningNumber(const CompareSettings &settings);
// A date as the key holds it: the day number with up to 15 significant
// digits; whole days with IgnoreTime, else whole minutes with IgnoreSeconds.
// Given its moment, a local time the clock shows twice (when it is set back
// for the end of daylight saving) is followed by its offset from UTC, so that
// two moments an hour apart keep two keys.
QString DateKeyText(double date, const CompareSettings &settings, qint64 instant = kNoInstant);
// The date with the seconds of its minute taken away.
double DateWithoutSeconds(double date);
// A path as a key part that survives the collection's case-blind compare:
// folders whose names differ only in case stay apart.
QString CaseExactKeyPart(const QString &text);

} // namespace velmor
