/*
 * Checks the exact text of comparison keys and name keys under chosen settings. report() supplies
 * one file's values, a test switches criteria on in a CompareSettings, and the key made from both
 * is compared with a written-out text or with the key of a second file. InTimeZone wraps the
 * checks that depend on the local clock. The default locale and the TZ variable are state of the
 * whole process, so tests that write out or compare dates set the locale first, and InTimeZone
 * puts the old zone back.
 */
#include "search/compare/comparisonkey.h"

#include "platform/compat/oledate.h"
#include "platform/files/finddata.h"
#include "search/compare/comparesettings.h"
#include "search/compare/namekey.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <limits>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Fixed values, so that the keys expected below can be written out by hand: 14:07:42 is second
// 50862 of 86400, which gives the day number 45356.5886805556. The moments stay at kNoInstant, so
// no offset is added to a date unless a test sets one.
ComparisonKeyParts report(const QString &name, qint64 size)
{
    ComparisonKeyParts p;
    p.nameKey = name;
    p.baseName = name;
    p.extension = u"pdf"_s;
    p.sizeKey = size;
    p.dateModified = OleDateFromParts(2024, 3, 5, 14, 7, 42);
    p.dateCreated = OleDateFromParts(2023, 1, 2, 3, 4, 5);
    p.attributes = 33;
    p.sourceNr = 2;
    return p;
}

TEST(ComparisonKey, PartsOfTheChosenCriteriaInTheirOrder)
{
    // DateKeyText writes the default locale's decimal point, so a locale with a comma would turn
    // "45356.5886805556" into "45356,5886805556" and fail the date rows.
    QLocale::setDefault(QLocale::c());
    struct Case
    {
        const char *what;
        std::function<void(CompareSettings &)> set;
        QString key;
    };
    // A row switches on just the criteria it names, while report() fills the other values too, so
    // a part that slips in unasked shows up in the key. Without seconds, 14:07:42 becomes
    // 14:07:00, second 50820, hence .5881944444. Source mode 1 writes the source number after "<";
    // mode 2 leaves it out and ends the key in ">".
    const Case cases[] = {
        { "name", [](CompareSettings &s) { s.m_Suche_FileName = true; }, u"K/Report"_s },
        { "name and extension", [](CompareSettings &s) { s.m_Suche_FileName = s.m_Suche_FileExt = true; },
            u"K/Report/.pdf"_s },
        { "extension", [](CompareSettings &s) { s.m_Suche_FileExt = true; }, u"K/.pdf"_s },
        { "name and size", [](CompareSettings &s) { s.m_Suche_FileName = s.m_Suche_Size = true; },
            u"K/Report/1234"_s },
        { "content keeps a running number", [](CompareSettings &s) { s.m_Suche_Content = true; },
            u"K/1234>"_s },
        { "name, extension, content",
            [](CompareSettings &s) { s.m_Suche_FileName = s.m_Suche_FileExt = s.m_Suche_Content = true; },
            u"K/Report/.pdf/1234>"_s },
        { "date modified", [](CompareSettings &s) { s.m_Suche_DateMod = true; }, u"K/45356.5886805556"_s },
        { "date without seconds", [](CompareSettings &s) { s.m_Suche_DateMod = s.IgnoreSeconds = true; },
            u"K/45356.5881944444"_s },
        { "date without time", [](CompareSettings &s) { s.m_Suche_DateMod = s.IgnoreTime = true; },
            u"K/45356"_s },
        { "date created", [](CompareSettings &s) { s.m_Suche_DateCreate = true; }, u"K/44928.1278356481"_s },
        { "attributes", [](CompareSettings &s) { s.m_Suche_FileAttr = true; }, u"K/33"_s },
        { "same source only",
            [](CompareSettings &s) { s.m_Suche_Size = true, s.SourceFolderCompareMode = 1; }, u"K/1234<2"_s },
        { "between sources", [](CompareSettings &s) { s.m_Suche_Size = true, s.SourceFolderCompareMode = 2; },
            u"K/1234>"_s },
        { "hardlinks", [](CompareSettings &s) { s.SearchMethod = 5; }, u"K/7-0-99"_s },
        { "track length",
            [](CompareSettings &s) {
                s.SearchMethod = 4;
                s.AudioOnlySameFileName = s.AudioOnlySameFileType = true;
            },
            u"K/183/Report/.pdf"_s },
    };
    for (const Case &c : cases) {
        // Fresh settings for each row, so that no criterion of an earlier row is still on.
        CompareSettings s;
        c.set(s);
        ComparisonKeyParts p = report(u"Report"_s, 1234);
        p.identityKey = u"7-0-99"_s;
        p.audioSeconds = 183;
        EXPECT_EQ(ComparisonKeyOf(s, p).toStdString(), c.key.toStdString()) << c.what;
    }
}

TEST(ComparisonKey, NumbersAreWrittenAsQStringNumberWritesThem)
{
    CompareSettings s;
    s.m_Suche_Size = s.m_Suche_FileAttr = true;
    s.SourceFolderCompareMode = 1;
    // The smallest qint64 is the hard case: its magnitude 9223372036854775808 does not fit a
    // qint64, so the key writer negates it as unsigned. It has 19 digits, and the sign is appended
    // apart from them.
    const qint64 sizes[] = { 0, 7, 10, 1234567890123LL, -1, -40, std::numeric_limits<qint64>::max(),
        std::numeric_limits<qint64>::min() };
    const qint32 small[]
        = { 0, 9, -3, std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min() };
    for (const qint64 size : sizes) {
        for (const qint32 n : small) {
            ComparisonKeyParts p = report(u"x"_s, size);
            p.attributes = n;
            p.sourceNr = n;
            EXPECT_EQ(ComparisonKeyOf(s, p),
                u"K/"_s + QString::number(size) + u'/' + QString::number(n) + u'<' + QString::number(n));
        }
    }
    // The track length takes a code path of its own and needs no other criterion, so the settings
    // start afresh; without the two AudioOnly options the seconds are the whole key after "K/".
    s = CompareSettings();
    s.SearchMethod = 4;
    ComparisonKeyParts p = report(u"x"_s, 5);
    p.audioSeconds = -12;
    EXPECT_EQ(ComparisonKeyOf(s, p), u"K/-12"_s);
}

TEST(ComparisonKey, PartsNeverRunTogether)
{
    // Joined directly, "Report1" of 234 bytes and "Report12" of 34 bytes
    // would share "KReport1234".
    CompareSettings s;
    // The keys are "K/Report1/234" and "K/Report12/34".
    s.m_Suche_FileName = s.m_Suche_Size = true;
    EXPECT_NE(ComparisonKeyOf(s, report(u"Report1"_s, 234)), ComparisonKeyOf(s, report(u"Report12"_s, 34)));
    // A missing extension is never taken for the size.
    s.m_Suche_FileExt = true;
    // An empty extension is left out beside a name, giving "K/a/5"; the extension "5" gives
    // "K/a/.5/5", where the dot marks it as an extension.
    ComparisonKeyParts noExt = report(u"a"_s, 5);
    noExt.extension.clear();
    ComparisonKeyParts ext = report(u"a"_s, 5);
    ext.extension = u"5"_s;
    EXPECT_NE(ComparisonKeyOf(s, noExt), ComparisonKeyOf(s, ext));
    // A size followed by a date.
    CompareSettings d;
    // IgnoreTime cuts the dates to whole days, so the keys are "K/12/345" and "K/123/45"; without
    // the slash both would read "K12345".
    d.m_Suche_Size = d.m_Suche_DateMod = d.IgnoreTime = true;
    ComparisonKeyParts a = report(u"x"_s, 12);
    a.dateModified = 345;
    ComparisonKeyParts b = report(u"x"_s, 123);
    b.dateModified = 45;
    EXPECT_NE(ComparisonKeyOf(d, a), ComparisonKeyOf(d, b));
}

// Runs body with the time zone TZ set to zone, then puts the old one back.
void InTimeZone(const char *zone, const std::function<void()> &body)
{
    const char *old = std::getenv("TZ");
    // Copied before setenv, which may overwrite the text getenv pointed to. From here on the old
    // pointer only tells whether TZ was set at all, so that an unset variable is unset again and
    // not left empty.
    const std::string kept = old ? old : "";
    ::setenv("TZ", zone, 1);
    ::tzset();
    body();
    if (old)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// 2023-10-29 00:30 and 01:30 UTC both read 02:30 in Berlin, where the clock
// goes back from 03:00 to 02:00 that night: two moments, two keys. A day is
// one day whatever the offset.
TEST(ComparisonKey, TwoMomentsOfOneLocalTimeKeepTwoKeys)
{
    QLocale::setDefault(QLocale::c());
    // In Berlin this is 02:30 at an offset of 7200 seconds; 3600 seconds later it is 02:30 again
    // at an offset of 3600.
    const qint64 first = 1698539400; // 2023-10-29 00:30:00 UTC
    struct Case
    {
        const char *what;
        qint64 a, b;
        bool modified; // else the creation date
        int ignore; // 0 nothing, 1 seconds, 2 time
        bool sameInBerlin, sameInUtc;
    };
    // With seconds ignored, first + 10 and first + 3650 are 02:30:10 and 02:30:50 in Berlin and
    // both become 02:30, so only the offset keeps them apart. With the time ignored no offset is
    // written and the day alone decides. In UTC the hour-apart rows differ already by their clock
    // time.
    const Case cases[] = {
        { "an hour apart", first, first + 3600, true, 0, false, false },
        { "an hour apart, created", first, first + 3600, false, 0, false, false },
        { "an hour apart without seconds", first + 10, first + 3650, true, 1, false, false },
        { "an hour apart without time", first, first + 3600, true, 2, true, true },
        { "one moment", first + 3600, first + 3600, true, 0, true, true },
        { "one minute", first + 3600, first + 3659, true, 1, true, true },
        { "a summer time", 1690000000, 1690000000, false, 0, true, true },
    };
    for (const char *zone : { "Europe/Berlin", "UTC" }) {
        InTimeZone(zone, [&] {
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(zone) + ": " + c.what);
                CompareSettings s;
                // The size is 5 on both sides, so any difference between the keys comes from the
                // date part.
                s.m_Suche_Size = true;
                (c.modified ? s.m_Suche_DateMod : s.m_Suche_DateCreate) = true;
                s.IgnoreSeconds = c.ignore == 1;
                s.IgnoreTime = c.ignore == 2;
                const auto parts = [&](qint64 at) {
                    ComparisonKeyParts p = report(u"x"_s, 5);
                    // Converted inside InTimeZone, so the date belongs to the zone under test; the
                    // moment itself is kept beside it.
                    const double local = OleDateFromFileTime(FileTime { at, 0 });
                    (c.modified ? p.dateModified : p.dateCreated) = local;
                    (c.modified ? p.modifiedAt : p.createdAt) = at;
                    return p;
                };
                const ComparisonKeyParts a = parts(c.a), b = parts(c.b);
                const bool same = std::string(zone) == "UTC" ? c.sameInUtc : c.sameInBerlin;
                EXPECT_EQ(ComparisonKeyOf(s, a) == ComparisonKeyOf(s, b), same)
                    << ComparisonKeyOf(s, a).toStdString() << " " << ComparisonKeyOf(s, b).toStdString();
                // Outside the hour shown twice, the key is the local time alone,
                // as a date given without its moment (an archive member) makes it.
                ComparisonKeyParts bare = parts(c.a);
                // Without its moment a date cannot get an offset. Both moments are cleared, so
                // this serves the modified and the created rows alike.
                bare.modifiedAt = bare.createdAt = kNoInstant;
                qint64 offset = 0;
                if (!LocalTimeRecurs(c.a, offset) || c.ignore == 2) {
                    EXPECT_EQ(ComparisonKeyOf(s, a), ComparisonKeyOf(s, bare));
                }
            }
        });
    }
    qint64 offset = 0;
    // The hour from 02:00 to 03:00 runs twice, from 00:00 to 02:00 UTC. The last two moments lie
    // outside it: first + 7200 is 03:30 and first - 3601 is 01:29:59 local time.
    InTimeZone("Europe/Berlin", [&] {
        EXPECT_TRUE(LocalTimeRecurs(first, offset));
        EXPECT_EQ(offset, 7200);
        EXPECT_TRUE(LocalTimeRecurs(first + 3600, offset));
        EXPECT_EQ(offset, 3600);
        EXPECT_FALSE(LocalTimeRecurs(first + 7200, offset));
        EXPECT_FALSE(LocalTimeRecurs(first - 3601, offset));
    });
    InTimeZone("UTC", [&] { EXPECT_FALSE(LocalTimeRecurs(first, offset)); });
}

TEST(ComparisonKey, FoldersDifferingInCaseStayApart)
{
    // Lower-casing stands for the collection's case-blind compare. "P" is byte 50 and "p" byte 70
    // in hexadecimal, so the encoded texts still differ after it.
    EXPECT_NE(CaseExactKeyPart(u"/Photos"_s).toLower(), CaseExactKeyPart(u"/photos"_s).toLower());
    EXPECT_EQ(CaseExactKeyPart(u"/a"_s), CaseExactKeyPart(u"/a"_s));
}

TEST(NameKey, RemovalsAndModes)
{
    struct Case
    {
        const char *name;
        QString chars;
        QStringList texts;
        int mode;
        int count;
        QString expected;
    };
    // Mode 1 keeps the first count characters, mode 2 the last, and mode 3 drops the last. A name
    // too short for this stays whole: "Hol" less three characters is still "Hol". A count of 0
    // also leaves the name alone. Texts are matched with their case, an empty text is passed over,
    // and removals may leave an empty key.
    const Case cases[] = {
        { "My_File-1", u"_-"_s, {}, 0, 0, u"MyFile1"_s },
        { "My_File-1 copy", u"_-"_s, { u"copy"_s }, 0, 0, u"MyFile1 "_s },
        { "My copy", {}, { u"Copy"_s }, 0, 0, u"My copy"_s },
        { "abc", {}, { QString(), u"b"_s }, 0, 0, u"ac"_s },
        { "Holiday", {}, {}, 1, 3, u"Hol"_s },
        { "Holiday", {}, {}, 2, 3, u"day"_s },
        { "Holiday", {}, {}, 3, 3, u"Holi"_s },
        { "Hol", {}, {}, 3, 3, u"Hol"_s },
        { "Ho", {}, {}, 1, 3, u"Ho"_s },
        { "Holiday", {}, {}, 1, 0, u"Holiday"_s },
        { "__", u"_"_s, {}, 0, 0, QString() },
        // Characters go before texts: removing "-" first makes "ab" a text to remove.
        { "a-b", u"-"_s, { u"ab"_s }, 0, 0, QString() },
    };
    for (const Case &c : cases) {
        CompareSettings s;
        // The switches follow from the row: an empty list leaves the removal off, while a list
        // that holds an empty text still turns it on.
        s.IgnoreChars = !c.chars.isEmpty();
        s.IgnoreCharsText = c.chars;
        s.IgnoreText = !c.texts.isEmpty();
        s.IgnoreTextText = c.texts;
        s.FileNameCompareMethod = c.mode;
        s.FileNameCompareOnlyFirstCharsCount = c.count;
        EXPECT_EQ(NameKeyOf(QString::fromUtf8(c.name), s).toStdString(), c.expected.toStdString()) << c.name;
    }
}

} // namespace
} // namespace velmor
