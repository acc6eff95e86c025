#include "app/base/addonmenu.h"
#include "app/base/language.h"
#include "app/base/texttable.h"
#include "platform/compat/tl.h"
#include "platform/filename.h"
#include "platform/folderentry.h"
#include "platform/globals.h"
#include "tests/support/temptree.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace velmor;

namespace {

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

} // namespace

TEST(AddonMenu, GermanMenuWithEveryEntryAndItsSwitches)
{
    const QList<AddonMenuItem> items = AddonMenuItems();
    ASSERT_EQ(items.size(), 33); // entries 2 to 34
    EXPECT_EQ(items.at(5).caption, QStringLiteral(u"Byte für Byte"));
    EXPECT_EQ(items.at(5).parameters, QStringLiteral("-s4 -c0 \"%1\""));
    EXPECT_EQ(items.at(5).level, 2);
    EXPECT_TRUE(items.at(14).separator);
    EXPECT_TRUE(items.at(31).separator);
    EXPECT_EQ(items.at(32).parameters, QStringLiteral("\"%1\""));

    const QString text = AddonMenuText(QStringLiteral("/opt/My Velmor/velmor"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\nType=Application\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nX-KDE-Submenu=Velmor - Duplikate suchen anhand\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nNoDisplay=true\nMimeType=inode/directory;\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nActions=velmor2;velmor3;")));
    // The separators' numbers stay unused.
    EXPECT_TRUE(text.contains(QStringLiteral(";velmor15;velmor17;")));
    EXPECT_TRUE(text.contains(QStringLiteral(";velmor32;velmor34;\n")));
    struct Case
    {
        int number;
        QString name;
        QString exec;
    };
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
        const QString group = QStringLiteral("\n[Desktop Action velmor%1]\nName=%2\nIcon=velmor\nExec=%3\n")
                                  .arg(c.number)
                                  .arg(c.name, c.exec);
        EXPECT_TRUE(text.contains(group)) << qPrintable(group);
    }
}

TEST(AddonMenu, ProgramPathIsQuotedForTheExecKey)
{
    const QString text = AddonMenuText(QStringLiteral("/opt/a \"b\" $c 50%/velmor"));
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
    SetTextLookup(previous);
    EXPECT_TRUE(text.contains(QStringLiteral("\nX-KDE-Submenu=Velmor - find duplicates by\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=File content: SHA-1 (160-Bit)\n")));
}

class AddonMenuFileTest : public ::testing::Test
{
protected:
    AddonMenuFileTest()
    {
        g_AppPath = m_tree.path() + QStringLiteral("/prog");
        g_AppFullPath = g_AppPath + QStringLiteral("/velmor");
        m_tree.createDir("prog");
        m_dataHome = m_tree.path() + QStringLiteral("/share");
        m_menu = AddonMenuFile(m_dataHome);
    }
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
    QStringList groups;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).startsWith(QStringLiteral("[Desktop Action ")))
            continue;
        groups.append(lines.at(i).mid(16).chopped(1));
        ASSERT_LT(i + 3, lines.size());
        EXPECT_TRUE(lines.at(i + 1).startsWith(QStringLiteral("Name=")) && lines.at(i + 1).size() > 5);
        EXPECT_TRUE(lines.at(i + 3).startsWith(QStringLiteral("Exec=\"")));
    }
    EXPECT_EQ(listed, groups);
    EXPECT_EQ(groups.size(), 31);
}

TEST_F(AddonMenuFileTest, ProgramPathThatIsNotUtf8WritesNoMenu)
{
    const QString menu = m_tree.path() + QStringLiteral("/menu.desktop");
    MakeFastExplorerIni(menu, FileNameFromBytes(m_tree.absolute("pr\xffg/velmor")));
    EXPECT_FALSE(QFileInfo::exists(menu));
    MakeFastExplorerIni(menu, g_AppFullPath);
    EXPECT_TRUE(QFileInfo(menu).isExecutable());
}

TEST_F(AddonMenuFileTest, MissingTemplateLeavesTheMenuRemoved)
{
    writeTemplate();
    ChangeFastExplorerIni(9, false, m_dataHome);
    ASSERT_TRUE(QFileInfo::exists(m_menu));
    QFile::remove(g_AppPath + QStringLiteral("/velmor-searchENG.desktop"));
    ChangeFastExplorerIni(9, false, m_dataHome);
    EXPECT_FALSE(QFileInfo::exists(m_menu));
}

namespace {

// desktop-file-validate's report on a file; empty when it passes.
QString validationErrors(const QString &path)
{
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), { path });
    if (!validate.waitForFinished(30'000))
        return QStringLiteral("desktop-file-validate did not finish");
    const QString report
        = QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError()).trimmed();
    if (validate.exitCode() != 0 || report.contains(QStringLiteral("error")))
        return report.isEmpty() ? QStringLiteral("exit code %1").arg(validate.exitCode()) : report;
    return {};
}

} // namespace

// The template the build puts beside the program is the English menu for that
// program, and it and every menu written from it pass the desktop-entry checks.
TEST_F(AddonMenuFileTest, ShippedTemplateIsTheEnglishMenuAndValid)
{
    const QString bin = qEnvironmentVariable("VELMOR_BIN_DIR");
    ASSERT_FALSE(bin.isEmpty());
    const QString shipped = bin + QStringLiteral("/velmor-searchENG.desktop");
    ASSERT_TRUE(QFileInfo::exists(shipped)) << "the build puts no template beside the program";
    EXPECT_EQ(validationErrors(shipped), QString());

    const TextLookup previous = SetTextLookup({});
    g_LanguageId = 9;
    LoadTextFromFile(bin + QStringLiteral("/lang/lang_eng.txt"));
    InstallTextLookup();
    const QString english = AddonMenuText(bin + QStringLiteral("/velmor"));
    g_TextTable.Clear();
    SetTextLookup(previous);
    g_LanguageId = 0;
    EXPECT_EQ(readText(shipped), english);

    // Copied as it is (Russian) and written over in German.
    ASSERT_TRUE(QFile::copy(shipped, g_AppPath + QStringLiteral("/velmor-searchENG.desktop")));
    for (const qint32 language : { 25, 7 }) {
        ChangeFastExplorerIni(language, false, m_dataHome);
        ASSERT_TRUE(QFileInfo(m_menu).isExecutable()) << language;
        EXPECT_EQ(validationErrors(m_menu), QString()) << language;
    }
    EXPECT_TRUE(readText(m_menu).contains(QStringLiteral("\nName=Velmor - Duplikate suchen anhand\n")));
}

// The option's tick sets the whole folder menu: the folder entry's two files
// and the menu of searches; a language change renews it, the untick removes all
// of it, and a start renews only a ticked menu.
TEST_F(AddonMenuFileTest, TheFolderMenuFollowsItsTick)
{
    writeTemplate();
    const FolderEntryFiles entry = FolderEntryFilesIn(m_dataHome);
    const auto present = [&] {
        return QStringList { QFileInfo::exists(entry.desktopEntry) ? QStringLiteral("entry") : QString(),
            QFileInfo::exists(entry.serviceMenu) ? QStringLiteral("service") : QString(),
            QFileInfo::exists(m_menu) ? QStringLiteral("searches") : QString() }
            .join(QLatin1Char(' '))
            .simplified();
    };

    EXPECT_EQ(SetFolderMenu(true, 7, m_dataHome), QString()); // German: the written menu
    EXPECT_EQ(present(), QStringLiteral("entry service searches"));
    EXPECT_EQ(readText(m_menu), AddonMenuText(g_AppFullPath));
    EXPECT_TRUE(QFileInfo(m_menu).isExecutable());

    ChangeFastExplorerIni(25, false, m_dataHome); // the language changes while ticked
    EXPECT_EQ(readText(m_menu), QStringLiteral("[Desktop Entry]\nType=Service\n"));

    EXPECT_EQ(SetFolderMenu(false, 25, m_dataHome), QString());
    EXPECT_EQ(present(), QString());
    RenewFolderMenu(false, 7, m_dataHome); // the next start, unticked
    EXPECT_EQ(present(), QString());
    // A menu left behind unticked (by an older version) is not renewed either.
    m_tree.createFile("share/kio/servicemenus/velmor-search.desktop", "left");
    RenewFolderMenu(false, 7, m_dataHome);
    EXPECT_EQ(readText(m_menu), QStringLiteral("left"));

    // Ticked: a start renews the menu in the start's language.
    EXPECT_EQ(SetFolderMenu(true, 25, m_dataHome), QString());
    EXPECT_EQ(readText(m_menu), QStringLiteral("[Desktop Entry]\nType=Service\n"));
    RenewFolderMenu(true, 7, m_dataHome);
    EXPECT_EQ(readText(m_menu), AddonMenuText(g_AppFullPath));
    EXPECT_EQ(present(), QStringLiteral("entry service searches"));
}
