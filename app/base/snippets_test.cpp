#include "app/base/snippets.h"
#include "platform/compat/tl.h"
#include "platform/formatting.h"
#include "platform/globals.h"

#include <gtest/gtest.h>

using namespace velmor;

TEST(Snippets, GermanDefaultsWithoutALanguage)
{
    g_LanguageId = 9;
    Init_Textbausteine();
    EXPECT_EQ(g_HomepageHost, kHomepageHostInternational);
    g_LanguageId = 7;
    Init_Textbausteine();
    EXPECT_EQ(g_HomepageHost, kHomepageHostGerman);
    EXPECT_EQ(g_TextEscHint, QStringLiteral(u"(Drücke ESC zum Abbrechen)"));
    EXPECT_EQ(g_TextFileCount, QStringLiteral("Dateianzahl wird ermittelt. Dateien: "));
    EXPECT_EQ(g_TextUnpacking, QStringLiteral("Entpacke Datei..."));
    EXPECT_EQ(g_TextComparingContent, QStringLiteral("Vergleiche Dateiinhalt..."));
    EXPECT_EQ(g_SizeUnitNames,
        (QStringList { QStringLiteral("Bytes"), QStringLiteral("KB"), QStringLiteral("MB"),
            QStringLiteral("GB"), QStringLiteral("TB"), QStringLiteral("Automatisch") }));
}

TEST(Snippets, TranslatedTextsReachTheFormatters)
{
    const TextLookup previous = SetTextLookup([](qint32 id) {
        switch (id) {
        case 3762:
            return QStringLiteral("Counting files. Files:");
        case 1198:
            return QStringLiteral("Automatic");
        case 3887:
            return QStringLiteral("bytes");
        default:
            return QString();
        }
    });
    g_LanguageId = 9;
    Init_Textbausteine();
    SetTextLookup(previous);
    EXPECT_EQ(g_TextFileCount, QStringLiteral("Counting files. Files: "));
    EXPECT_EQ(g_TextUnpacking, QStringLiteral("Entpacke Datei...")); // no translation: the German text
    EXPECT_EQ(g_SizeUnitNames.value(5), QStringLiteral("Automatic"));
    EXPECT_EQ(SizeUnitName(0), QStringLiteral("bytes"));
    EXPECT_EQ(SizeUnitName(5), QStringLiteral("Automatic"));
    EXPECT_EQ(FormatSizeInUnit(SizeUnitBytes, qint64(12), true, QLocale::c()), QStringLiteral("12 bytes"));
}
