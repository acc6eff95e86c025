/*
 * Calls Init_Textbausteine with and without a text lookup and checks the globals and what the size
 * formatters make of them. Each test sets g_LanguageId first, because the web host depends on it.
 */
#include "app/base/snippets.h"
#include "platform/compat/tl.h"
#include "platform/formats/formatting.h"
#include "platform/globals.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(Snippets, GermanDefaultsWithoutALanguage)
{
    // Any language but 7 gives the international host; calling again after the change shows that
    // the globals are refilled each time.
    g_LanguageId = 9;
    Init_Textbausteine();
    EXPECT_EQ(g_HomepageHost, kHomepageHostInternational);
    g_LanguageId = 7;
    Init_Textbausteine();
    EXPECT_EQ(g_HomepageHost, kHomepageHostGerman);
    EXPECT_EQ(g_TextEscHint, u"(Drücke ESC zum Abbrechen)"_s);
    EXPECT_EQ(g_TextFileCount, u"Dateianzahl wird ermittelt. Dateien: "_s);
    EXPECT_EQ(g_TextUnpacking, u"Entpacke Datei..."_s);
    EXPECT_EQ(g_TextComparingContent, u"Vergleiche Dateiinhalt..."_s);
    EXPECT_EQ(
        g_SizeUnitNames, (QStringList { u"Bytes"_s, u"KB"_s, u"MB"_s, u"GB"_s, u"TB"_s, u"Automatisch"_s }));
}

TEST(Snippets, TranslatedTextsReachTheFormatters)
{
    // Translates three ids only; the empty string for the others stands for a missing translation.
    const TextLookup previous = SetTextLookup([](qint32 id) {
        switch (id) {
        case 3762:
            return u"Counting files. Files:"_s;
        case 1198:
            return u"Automatic"_s;
        case 3887:
            return u"bytes"_s;
        default:
            return QString();
        }
    });
    g_LanguageId = 9;
    Init_Textbausteine();
    // Can go back before the checks, since the globals and the formatters already hold their
    // texts.
    SetTextLookup(previous);
    EXPECT_EQ(g_TextFileCount, u"Counting files. Files: "_s);
    EXPECT_EQ(g_TextUnpacking, u"Entpacke Datei..."_s); // no translation: the German text
    EXPECT_EQ(g_SizeUnitNames.value(5), u"Automatic"_s);
    EXPECT_EQ(SizeUnitName(0), u"bytes"_s);
    EXPECT_EQ(SizeUnitName(5), u"Automatic"_s);
    // Shows that the unit name handed over, not a built-in one, ends up in a formatted size.
    EXPECT_EQ(FormatSizeInUnit(SizeUnitBytes, qint64(12), true, QLocale::c()), u"12 bytes"_s);
}
