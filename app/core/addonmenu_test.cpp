/*
 * Checks the file manager's service menu from the entry list through the generated text to the
 * file on disk. AddonMenuText turns the entries of AddonMenuItems into a desktop file, and
 * ChangeFastExplorerIni either writes that text or copies the English template, depending on the
 * language. The file tests work in a temporary tree that stands in for the program folder and the
 * user's data folder. Captions come from TL, so without a lookup the German ones are expected.
 */
#include "app/core/addonmenu.h"
#include "platform/compat/tl.h"
#include "platform/filename.h"
#include "platform/globals.h"
#include "tests/support/temptree.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velmor;

namespace {

// "<missing>" keeps an unreadable file apart from an empty one in a failed comparison.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

} // namespace

TEST(AddonMenu, GermanMenuWithEveryEntryAndItsSwitches)
{
    const QList<AddonMenuItem> items = AddonMenuItems();
    // Numbers start at 2, so the entry at index i is velmor(i + 2): index 5 is velmor7 and index
    // 32 is velmor34.
    ASSERT_EQ(items.size(), 33); // entries 2 to 34
    EXPECT_EQ(items.at(5).caption, QStringLiteral(u"Byte für Byte"));
    EXPECT_EQ(items.at(5).parameters, QStringLiteral("-s4 -c0 \"%1\""));
    EXPECT_EQ(items.at(5).level, 2);
    // Indexes 14 and 31 are the numbers 16 and 33, which appear in the Actions line below as
    // _SEPARATOR_ and so leave a gap in the numbering.
    EXPECT_TRUE(items.at(14).separator);
    EXPECT_TRUE(items.at(31).separator);
    EXPECT_EQ(items.at(32).parameters, QStringLiteral("\"%1\""));

    const QString text = AddonMenuText(QStringLiteral("/opt/My Velmor/velmor"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\nType=Service\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nX-KDE-Submenu=Velmor - Duplikate suchen anhand\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nActions=velmor2;velmor3;")));
    EXPECT_TRUE(text.contains(QStringLiteral(";velmor15;_SEPARATOR_;velmor17;")));
    EXPECT_TRUE(text.contains(QStringLiteral(";velmor32;_SEPARATOR_;velmor34;\n")));
    struct Case
    {
        int number;
        QString name;
        QString exec;
    };
    // The entry's "%1" in quotes becomes a bare %f in Exec, the desktop file code for one file; it
    // stands outside quotes because field codes are not expanded inside them.
    const Case cases[] = {
        { 2, QStringLiteral("Dateiname"), QStringLiteral("\"/opt/My Velmor/velmor\" -s1 %f") },
        { 8, QStringLiteral("Dateiinhalt: MD5 (128-Bit)"),
            QStringLiteral("\"/opt/My Velmor/velmor\" -s4 -c1 %f") },
        { 19, QStringLiteral(u"Ähnliche Dateinamen: FuzzyMatch"),
            QStringLiteral("\"/opt/My Velmor/velmor\" -sc -f1 %f") },
        { 30, QStringLiteral(u"Ähnliche Bilder: pHash"),
            QStringLiteral("\"/opt/My Velmor/velmor\" -s9 -h2 %f") },
        { 34, QStringLiteral("Aktuellen Einstellungen"), QStringLiteral("\"/opt/My Velmor/velmor\" %f") },
    };
    for (const Case &c : cases) {
        // The two-text form of arg fills %2 and %3 in one pass, so a percent sign in the name
        // cannot be taken for a marker.
        const QString group = QStringLiteral("\n[Desktop Action velmor%1]\nName=%2\nIcon=velmor\nExec=%3\n")
                                  .arg(c.number)
                                  .arg(c.name, c.exec);
        EXPECT_TRUE(text.contains(group)) << qPrintable(group);
    }
}

TEST(AddonMenu, ProgramPathIsQuotedForTheExecKey)
{
    const QString text = AddonMenuText(QStringLiteral("/opt/a \"b\" $c 50%/velmor"));
    // In the file a quote reads \\" and a dollar sign \\$: one backslash for the quoting of Exec,
    // doubled because desktop file strings unescape backslashes first. A percent sign is doubled
    // so that it is not read as a field code.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/a \\\\\"b\\\\\" \\\\$c 50%%/velmor\" -s1 %f\n")))
        << qPrintable(text);
}

TEST(AddonMenu, TranslatedCaptions)
{
    const TextLookup previous = SetTextLookup([](qint32 id) {
        if (id == 5098)
            return QStringLiteral("Velmor - find duplicates by");
        if (id == 3574)
            return QStringLiteral("File content");
        return QString();
    });
    const QString text = AddonMenuText(QStringLiteral("/usr/bin/velmor"));
    // Put back before the checks, so a failure cannot leave the lookup to later tests.
    SetTextLookup(previous);
    EXPECT_TRUE(text.contains(QStringLiteral("\nX-KDE-Submenu=Velmor - find duplicates by\n")));
    // Only the part before the colon is translated; the name of the method is added to it.
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=File content: SHA-1 (160-Bit)\n")));
}

class AddonMenuFileTest : public ::testing::Test
{
protected:
    // The data folder is passed to each call, which keeps the tests away from the user's real
    // menus. It is not created here, so a test can see whether the code makes it.
    AddonMenuFileTest()
    {
        g_AppPath = m_tree.path() + QStringLiteral("/prog");
        g_AppFullPath = g_AppPath + QStringLiteral("/velmor");
        m_tree.createDir("prog");
        m_dataHome = m_tree.path() + QStringLiteral("/share");
        m_menu = AddonMenuFile(m_dataHome);
    }
    // Not part of the constructor, so that each test decides when the template exists. Its two
    // lines differ from any generated menu, which tells a copy from a generated file.
    void writeTemplate()
    {
        m_tree.createFile("prog/velmor-searchENG.desktop", "[Desktop Entry]\nType=Service\n");
    }

    test::TempTree m_tree;
    QString m_dataHome;
    QString m_menu;
};

TEST_F(AddonMenuFileTest, OnlyIfExistsWithoutAMenuChangesNothing)
{
    writeTemplate();
    EXPECT_EQ(m_menu, m_dataHome + QStringLiteral("/kio/servicemenus/velmor-search.desktop"));
    // With onlyIfExists and no menu yet, even German must write nothing, not even the folders on
    // the way.
    ChangeFastExplorerIni(7, true, m_dataHome);
    EXPECT_FALSE(QFileInfo::exists(m_menu));
    EXPECT_FALSE(QFileInfo::exists(m_dataHome));
}

TEST_F(AddonMenuFileTest, LanguagesKeepTheTemplateOrGetTheirMenu)
{
    writeTemplate();
    ChangeFastExplorerIni(25, false, m_dataHome); // Russian keeps the English template
    EXPECT_EQ(readText(m_menu), QStringLiteral("[Desktop Entry]\nType=Service\n"));
    EXPECT_TRUE(QFileInfo(m_menu).isExecutable());

    // With -1 as the language the one in g_LanguageId counts, here German, so the template copy is
    // replaced by the generated menu.
    g_LanguageId = 7;
    ChangeFastExplorerIni(-1, true, m_dataHome); // the menu exists now
    EXPECT_EQ(readText(m_menu), AddonMenuText(g_AppFullPath));
    EXPECT_TRUE(QFileInfo(m_menu).isExecutable());

    // desktop-file-validate knows no service menus: check that the actions and
    // their groups match one to one and each group has a name and a command.
    const QStringList lines = readText(m_menu).split(QLatin1Char('\n'));
    QStringList listed;
    for (const QString &line : lines)
        if (line.startsWith(QStringLiteral("Actions=")))
            listed = line.mid(8).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    listed.removeAll(QStringLiteral("_SEPARATOR_"));
    QStringList groups;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).startsWith(QStringLiteral("[Desktop Action ")))
            continue;
        // "[Desktop Action " has 16 characters and the closing bracket goes too, so "[Desktop
        // Action velmor2]" gives "velmor2".
        groups.append(lines.at(i).mid(16).chopped(1));
        // Name, Icon and Exec follow the group line in this order, so the line at i + 3 must exist
        // before it is read.
        ASSERT_LT(i + 3, lines.size());
        EXPECT_TRUE(lines.at(i + 1).startsWith(QStringLiteral("Name=")) && lines.at(i + 1).size() > 5);
        EXPECT_TRUE(lines.at(i + 3).startsWith(QStringLiteral("Exec=\"")));
    }
    // Compares the order as well as the names.
    EXPECT_EQ(listed, groups);
    // The 33 entries less the two separators.
    EXPECT_EQ(groups.size(), 31);
}

TEST_F(AddonMenuFileTest, ProgramPathThatIsNotUtf8WritesNoMenu)
{
    const QString menu = m_tree.path() + QStringLiteral("/menu.desktop");
    // The byte FF never occurs in UTF-8, so this path cannot be written into a desktop file, which
    // is UTF-8 text.
    MakeFastExplorerIni(menu, FileNameFromBytes(m_tree.absolute("pr\xffg/velmor")));
    EXPECT_FALSE(QFileInfo::exists(menu));
    // The same target with a proper path works, so it was the path that stopped the first call.
    MakeFastExplorerIni(menu, g_AppFullPath);
    EXPECT_TRUE(QFileInfo(menu).isExecutable());
}

TEST_F(AddonMenuFileTest, MissingTemplateLeavesTheMenuRemoved)
{
    writeTemplate();
    ChangeFastExplorerIni(9, false, m_dataHome);
    ASSERT_TRUE(QFileInfo::exists(m_menu));
    QFile::remove(g_AppPath + QStringLiteral("/velmor-searchENG.desktop"));
    // The old menu is removed although no new one can take its place, so no menu in a former
    // language stays behind.
    ChangeFastExplorerIni(9, false, m_dataHome);
    EXPECT_FALSE(QFileInfo::exists(m_menu));
}
