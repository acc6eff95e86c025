/*
 * Checks the text of the generated service menu and the life of its file on disk. The first tests
 * call AddonMenuText directly and compare captions, numbers and commands. The fixture tests point
 * the program's path globals and the data home into a temporary tree, then follow the file through
 * creation, language changes, a missing template and removal. One test also needs the built
 * program folder, named by the environment variable VELMOR_BIN_DIR, and the tool
 * desktop-file-validate.
 */
#include "app/base/addonmenu.h"
#include "app/base/language.h"
#include "app/base/texttable.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/folderentry.h"
#include "platform/globals.h"
#include "tests/support/temptree.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Gives a marker text for a file that cannot be opened, so a comparison with expected content
// fails visibly instead of matching an empty file.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : u"<missing>"_s;
}

} // namespace

TEST(AddonMenu, GermanMenuWithEveryEntryAndItsSwitches)
{
    const QList<AddonMenuItem> items = AddonMenuItems();
    ASSERT_EQ(items.size(), 33); // entries 2 to 34
    // List index and action number differ by two: index 5 is the action velmor7, and the
    // separators at 14 and 31 stand for the unused numbers 16 and 33.
    EXPECT_EQ(items.at(5).caption, u"Byte für Byte"_s);
    EXPECT_EQ(items.at(5).parameters, u"-s4 -c0 \"%1\""_s);
    EXPECT_EQ(items.at(5).level, 2);
    EXPECT_TRUE(items.at(14).separator);
    EXPECT_TRUE(items.at(31).separator);
    EXPECT_EQ(items.at(32).parameters, u"\"%1\""_s);

    const QString text = AddonMenuText(u"/opt/My Velmor/velmor"_s);
    EXPECT_TRUE(text.startsWith(u"[Desktop Entry]\nType=Application\n"_s));
    EXPECT_TRUE(text.contains(u"\nX-KDE-Submenu=Velmor - Duplikate suchen anhand\n"_s));
    EXPECT_TRUE(text.contains(u"\nNoDisplay=true\nMimeType=inode/directory;\n"_s));
    EXPECT_TRUE(text.contains(u"\nActions=velmor2;velmor3;"_s));
    // The separators' numbers stay unused.
    EXPECT_TRUE(text.contains(u";velmor15;velmor17;"_s));
    EXPECT_TRUE(text.contains(u";velmor32;velmor34;\n"_s));
    struct Case
    {
        int number;
        QString name;
        QString exec;
    };
    const Case cases[] = {
        { 2, u"Dateiname"_s, u"\"/opt/My Velmor/velmor\" -s1 %f"_s },
        { 8, u"Dateiinhalt: MD5 (128-Bit)"_s, u"\"/opt/My Velmor/velmor\" -s4 -c1 %f"_s },
        { 19, u"Ähnliche Dateinamen: FuzzyMatch"_s, u"\"/opt/My Velmor/velmor\" -sc -f1 %f"_s },
        { 30, u"Ähnliche Bilder: pHash"_s, u"\"/opt/My Velmor/velmor\" -s9 -h2 %f"_s },
        { 34, u"Aktuellen Einstellungen"_s, u"\"/opt/My Velmor/velmor\" %f"_s },
    };
    for (const Case &c : cases) {
        // The number is filled in first, then name and command together in one call. That call
        // replaces both places in a single pass, so percent signs in a name are not taken for
        // places of their own.
        const QString group
            = u"\n[Desktop Action velmor%1]\nName=%2\nIcon=velmor\nExec=%3\n"_s.arg(c.number).arg(
                c.name, c.exec);
        EXPECT_TRUE(text.contains(group)) << qPrintable(group);
    }
}

TEST(AddonMenu, ProgramPathIsQuotedForTheExecKey)
{
    const QString text = AddonMenuText(u"/opt/a \"b\" $c 50%/velmor"_s);
    // Two layers of escaping meet here. Quoting for Exec puts a backslash before the quote and the
    // dollar sign, and the string value's own rule doubles that backslash; the percent sign is
    // doubled so that it does not start a field code.
    EXPECT_TRUE(text.contains(u"\nExec=\"/opt/a \\\\\"b\\\\\" \\\\$c 50%%/velmor\" -s1 %f\n"_s))
        << qPrintable(text);
}

TEST(AddonMenu, TranslatedCaptions)
{
    // Translates just two texts and returns an empty string for the rest. SHA-1 (160-Bit)
    // therefore keeps its built-in caption while its parent is translated, which shows that both
    // halves of a level 2 caption are looked up separately.
    const TextLookup previous = SetTextLookup([](qint32 id) {
        if (id == 5098)
            return u"Velmor - find duplicates by"_s;
        if (id == 3574)
            return u"File content"_s;
        return QString();
    });
    const QString text = AddonMenuText(u"/usr/bin/velmor"_s);
    // The lookup is global, so it is put back as soon as the text is built; the captions were
    // fetched during that call and the checks below no longer need it.
    SetTextLookup(previous);
    EXPECT_TRUE(text.contains(u"\nX-KDE-Submenu=Velmor - find duplicates by\n"_s));
    EXPECT_TRUE(text.contains(u"\nName=File content: SHA-1 (160-Bit)\n"_s));
}

class AddonMenuFileTest : public ::testing::Test
{
protected:
    AddonMenuFileTest()
    {
        // Set anew for each test, as the template is looked for in g_AppPath and g_AppFullPath
        // becomes the command of a written menu.
        g_AppPath = m_tree.path() + u"/prog"_s;
        g_AppFullPath = g_AppPath + u"/velmor"_s;
        m_tree.createDir("prog");
        m_dataHome = m_tree.path() + u"/share"_s;
        m_menu = AddonMenuFile(m_dataHome);
    }
    void writeTemplate()
    {
        // Type=Service differs from the Type=Application of a generated menu, so the file's
        // content tells whether the copy was kept or written over.
        m_tree.createFile("prog/velmor-searchENG.desktop", "[Desktop Entry]\nType=Service\n");
    }

    test::TempTree m_tree;
    QString m_dataHome;
    QString m_menu;
};

TEST_F(AddonMenuFileTest, OnlyIfExistsWithoutAMenuChangesNothing)
{
    writeTemplate();
    EXPECT_EQ(m_menu, m_dataHome + u"/kio/servicemenus/velmor-search.desktop"_s);
    ChangeFastExplorerIni(7, true, m_dataHome);
    EXPECT_FALSE(QFileInfo::exists(m_menu));
    // Not even the data home appears, because the existence check comes before the folders are
    // made.
    EXPECT_FALSE(QFileInfo::exists(m_dataHome));
}

TEST_F(AddonMenuFileTest, LanguagesKeepTheTemplateOrGetTheirMenu)
{
    writeTemplate();
    ChangeFastExplorerIni(25, false, m_dataHome); // Russian keeps the English template
    EXPECT_EQ(readText(m_menu), u"[Desktop Entry]\nType=Service\n"_s);
    EXPECT_TRUE(QFileInfo(m_menu).isExecutable());

    // The argument -1 below picks up this value, and 7 is a language that gets a generated menu.
    g_LanguageId = 7;
    ChangeFastExplorerIni(-1, true, m_dataHome); // the menu exists now
    EXPECT_EQ(readText(m_menu), AddonMenuText(g_AppFullPath));
    EXPECT_TRUE(QFileInfo(m_menu).isExecutable());

    // desktop-file-validate knows no service menus: check that the actions and
    // their groups match one to one and each group has a name and a command.
    const QStringList lines = readText(m_menu).split(QLatin1Char('\n'));
    QStringList listed;
    for (const QString &line : lines)
        if (line.startsWith(u"Actions="_s))
            listed = line.mid(8).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList groups;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).startsWith(u"[Desktop Action "_s))
            continue;
        // The text "[Desktop Action " has 16 characters, and chopped drops the closing bracket:
        // "[Desktop Action velmor2]" gives velmor2. Name, Icon and Exec follow in this order, so
        // the command is looked for at i + 3.
        groups.append(lines.at(i).mid(16).chopped(1));
        ASSERT_LT(i + 3, lines.size());
        EXPECT_TRUE(lines.at(i + 1).startsWith(u"Name="_s) && lines.at(i + 1).size() > 5);
        EXPECT_TRUE(lines.at(i + 3).startsWith(u"Exec=\""_s));
    }
    EXPECT_EQ(listed, groups);
    // The 33 entries less the two separators.
    EXPECT_EQ(groups.size(), 31);
}

TEST_F(AddonMenuFileTest, ProgramPathThatIsNotUtf8WritesNoMenu)
{
    const QString menu = m_tree.path() + u"/menu.desktop"_s;
    // The byte ff cannot occur in UTF-8, so encoding the decoded path as UTF-8 does not give the
    // same bytes back. The second call writes to the same target with a proper path and shows that
    // the path alone held back the first.
    MakeFastExplorerIni(menu, FileNameFromBytes(m_tree.absolute("pr\xffg/velmor")));
    EXPECT_FALSE(QFileInfo::exists(menu));
    MakeFastExplorerIni(menu, g_AppFullPath);
    EXPECT_TRUE(QFileInfo(menu).isExecutable());
}

TEST_F(AddonMenuFileTest, MissingTemplateLeavesTheMenuRemoved)
{
    writeTemplate();
    // Language 9 normally gets a generated menu. Without a template it gets none either, since the
    // failed copy ends the renewal before the text is written.
    ChangeFastExplorerIni(9, false, m_dataHome);
    ASSERT_TRUE(QFileInfo::exists(m_menu));
    QFile::remove(g_AppPath + u"/velmor-searchENG.desktop"_s);
    ChangeFastExplorerIni(9, false, m_dataHome);
    EXPECT_FALSE(QFileInfo::exists(m_menu));
}

namespace {

// desktop-file-validate's report on a file; empty when it passes.
QString validationErrors(const QString &path)
{
    QProcess validate;
    validate.start(u"desktop-file-validate"_s, { path });
    // Also false when the tool could not be started, so a machine without it gets this text rather
    // than a pass.
    if (!validate.waitForFinished(30'000))
        return u"desktop-file-validate did not finish"_s;
    const QString report
        = QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError()).trimmed();
    // A failing exit code without any output is turned into a text of its own, since an empty
    // result stands for a pass. Remarks that do not contain the word error pass with exit code 0.
    if (validate.exitCode() != 0 || report.contains(u"error"_s))
        return report.isEmpty() ? u"exit code %1"_s.arg(validate.exitCode()) : report;
    return {};
}

} // namespace

// The template the build puts beside the program is the English menu for that
// program, and it and every menu written from it pass the desktop-entry checks.
TEST_F(AddonMenuFileTest, ShippedTemplateIsTheEnglishMenuAndValid)
{
    const QString bin = qEnvironmentVariable("VELMOR_BIN_DIR");
    ASSERT_FALSE(bin.isEmpty());
    const QString shipped = bin + u"/velmor-searchENG.desktop"_s;
    ASSERT_TRUE(QFileInfo::exists(shipped)) << "the build puts no template beside the program";
    EXPECT_EQ(validationErrors(shipped), QString());

    // Taken out first to keep the lookup that was active. The English texts stay installed just
    // while the expected menu is built; after that the table, the lookup and the language go back,
    // so that the German menu below uses the built-in captions.
    const TextLookup previous = SetTextLookup({});
    g_LanguageId = 9;
    LoadTextFromFile(bin + u"/lang/lang_eng.txt"_s);
    InstallTextLookup();
    // Built for the program in the same folder, so the comparison covers the command paths in the
    // template as well as its captions.
    const QString english = AddonMenuText(bin + u"/velmor"_s);
    g_TextTable.Clear();
    SetTextLookup(previous);
    g_LanguageId = 0;
    EXPECT_EQ(readText(shipped), english);

    // Copied as it is (Russian) and written over in German.
    ASSERT_TRUE(QFile::copy(shipped, g_AppPath + u"/velmor-searchENG.desktop"_s));
    // German comes last on purpose: the check after the loop reads the menu this round leaves
    // behind.
    for (const qint32 language : { 25, 7 }) {
        ChangeFastExplorerIni(language, false, m_dataHome);
        ASSERT_TRUE(QFileInfo(m_menu).isExecutable()) << language;
        EXPECT_EQ(validationErrors(m_menu), QString()) << language;
    }
    EXPECT_TRUE(readText(m_menu).contains(u"\nName=Velmor - Duplikate suchen anhand\n"_s));
}

// The option's tick sets the whole folder menu: the folder entry's two files
// and the menu of searches; a language change renews it, the untick removes all
// of it, and a start renews only a ticked menu.
TEST_F(AddonMenuFileTest, TheFolderMenuFollowsItsTick)
{
    writeTemplate();
    const FolderEntryFiles entry = FolderEntryFilesIn(m_dataHome);
    const auto present = [&] {
        // A missing file adds an empty string, and simplified removes the spare blanks, so the
        // menu of searches alone would read "searches".
        return QStringList { QFileInfo::exists(entry.desktopEntry) ? u"entry"_s : QString(),
            QFileInfo::exists(entry.serviceMenu) ? u"service"_s : QString(),
            QFileInfo::exists(m_menu) ? u"searches"_s : QString() }
            .join(QLatin1Char(' '))
            .simplified();
    };

    EXPECT_EQ(SetFolderMenu(true, 7, m_dataHome), QString()); // German: the written menu
    EXPECT_EQ(present(), u"entry service searches"_s);
    EXPECT_EQ(readText(m_menu), AddonMenuText(g_AppFullPath));
    EXPECT_TRUE(QFileInfo(m_menu).isExecutable());

    ChangeFastExplorerIni(25, false, m_dataHome); // the language changes while ticked
    EXPECT_EQ(readText(m_menu), u"[Desktop Entry]\nType=Service\n"_s);

    EXPECT_EQ(SetFolderMenu(false, 25, m_dataHome), QString());
    EXPECT_EQ(present(), QString());
    RenewFolderMenu(false, 7, m_dataHome); // the next start, unticked
    EXPECT_EQ(present(), QString());
    // A menu left behind unticked (by an older version) is not renewed either.
    m_tree.createFile("share/kio/servicemenus/velmor-search.desktop", "left");
    RenewFolderMenu(false, 7, m_dataHome);
    EXPECT_EQ(readText(m_menu), u"left"_s);

    // Ticked: a start renews the menu in the start's language.
    EXPECT_EQ(SetFolderMenu(true, 25, m_dataHome), QString());
    EXPECT_EQ(readText(m_menu), u"[Desktop Entry]\nType=Service\n"_s);
    RenewFolderMenu(true, 7, m_dataHome);
    EXPECT_EQ(readText(m_menu), AddonMenuText(g_AppFullPath));
    EXPECT_EQ(present(), u"entry service searches"_s);
}
