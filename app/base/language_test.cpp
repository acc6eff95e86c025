/*
 * Checks how language files are decoded and parsed, how the interface language is chosen and
 * stored, and what TL answers once a file is loaded. The LanguageText tests pass text or bytes
 * straight to the functions, while the LanguageFiles tests write small files into a temporary
 * folder and steer the code through globals such as g_AppPath, g_IniFile and g_LanguageId. Because
 * those globals outlive a test, the fixture sets them before the body and resets them afterwards.
 * It also collects error reports, so a test can assert that a tolerated problem stayed silent.
 */
#include "app/base/language.h"

#include "app/base/texttable.h"
#include "platform/compat/tl.h"
#include "platform/compat/errortrap.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "tests/support/temptree.h"
#include "platform/encoding/textencoding.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Table keys are the letter T followed by the id in decimal, so id 447 is looked up as "T447".
QString item(const TextTable &table, qint32 id)
{
    return table.Item(QString(u"T"_s + QString::number(id)));
}

// GoogleTest builds a new fixture object for each test, so m_tree and m_reports start fresh and
// only the globals need resetting by hand.
class LanguageFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda captures this fixture, so TearDown has to put the previous reporter back
        // before the object dies; otherwise a later report would write into a destroyed m_reports.
        m_previousReporter
            = SetErrorReporter([this](const ErrorReportRequest &r) { m_reports.append(r.procedure); });
        m_savedAppPath = g_AppPath;
        m_savedDataPath = g_DataPath;
        g_AppPath = m_tree.path();
        g_DataPath = m_tree.path(); // as in the portable copy
        // The settings file lies inside the temporary tree, so storing a language does not touch
        // the settings of whoever runs the tests.
        g_IniFile = m_tree.path() + u"/config4.ini"_s;
        // A path outside the tree, so that an untouched help file can be told from one that
        // Init_Sprache has set.
        g_HelpFile = u"/prog/Velmor.chm"_s;
        g_LanguageId = 0;
        g_TextTable.Clear();
        QDir().mkpath(m_tree.path() + u"/lang"_s);
    }
    void TearDown() override
    {
        SetErrorReporter(m_previousReporter);
        g_AppPath = m_savedAppPath;
        g_DataPath = m_savedDataPath;
        g_IniFile.clear();
        g_HelpFile.clear();
        g_LanguageId = 0;
        g_LanguageFile.clear();
        g_TranslatorName.clear();
        g_TextTable.Clear();
    }
    // ASSERT_TRUE needs a function returning void, and its failure leaves only this helper, not
    // the calling test. The QFile destructor closes the file, so the bytes are written out before
    // the tested code reads them.
    void writeLangFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_tree.path() + u"/lang/"_s + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void storeLang(const QString &value)
    {
        ProfileWriteItemWide(u"Allgemein"_s, u"Lang"_s, value, g_IniFile);
    }
    QString storedLang() { return ProfileGetItemWide(u"Allgemein"_s, u"Lang"_s, QString(), g_IniFile); }

    test::TempTree m_tree;
    QString m_savedAppPath, m_savedDataPath;
    // Procedure names taken from the error reports, in order of arrival.
    QStringList m_reports;
    ErrorReporter m_previousReporter;
};

} // namespace

TEST(LanguageText, LinesFollowTheFileFormat)
{
    // The _s literal keeps its full length, so the NUL in the last line really reaches the parser;
    // a string built from a plain pointer would end there.
    const QString text = u"# comment, with comma\r\n"
                         u"#  Translator:  wrong case\r\n"
                         u"# Translator:   Ann Example   \r\n"
                         u"447,\"Text\"\r\n"
                         u"   \r\n"
                         u"no comma here\r\n"
                         u"abc,\"bad id\"\r\n"
                         u" 448 ,'single quotes'\r\n"
                         u"449,\"no closing quote\r\n"
                         u"12,\"\"\r\n"
                         u"450,\"first\"\r\n"
                         u"450,\"second %1%!\"\r\n"
                         u"451,\"last\"\0ignored"_s;
    TextTable table;
    QString translator;
    QList<qint32> bad;
    // Seven entries are read: 447, 448, 449, 12, 450 twice and 451. The table ends up with six,
    // because the second 450 replaces the first.
    EXPECT_EQ(ParseLanguageText(text, table, translator, &bad), 7);
    EXPECT_EQ(translator, u"Ann Example"_s);
    EXPECT_EQ(bad, QList<qint32> { 7 }) << "the bad line is skipped and the rest loads";
    EXPECT_EQ(item(table, 447), u"Text"_s);
    EXPECT_EQ(item(table, 448), u"single quotes"_s);
    // One character goes from each end even when the last one is no quote, so the final e is lost
    // here.
    EXPECT_EQ(item(table, 449), u"no closing quot"_s);
    EXPECT_EQ(item(table, 12), QString());
    EXPECT_EQ(item(table, 450), u"second %1%!"_s);
    EXPECT_EQ(item(table, 451), u"last"_s);
    EXPECT_EQ(table.Count(), 6);
}

TEST(LanguageText, LoneLineFeedsDoNotEndLines)
{
    TextTable table;
    QString translator;
    // With bare line feeds the whole text is one line, and as it starts with # it is a single
    // comment, so neither entry is found.
    EXPECT_EQ(ParseLanguageText(u"# header\n447,\"Text\"\n448,\"More\""_s, table, translator), 0);
    EXPECT_EQ(table.Count(), 0);
}

TEST(LanguageText, EveryEncodingGivesTheSameText)
{
    // Every letter here exists in Latin-1, which the last case needs. Its bytes are not valid
    // UTF-8 (ö is F6, which cannot start a UTF-8 sequence), so decoding falls back to one
    // character per byte.
    const QString text = u"# Translator: Zoë\r\n447,\"Größe übermäßig\"\r\n"_s;
    QByteArray utf16le("\xFF\xFE");
    utf16le += StringToUtf16LEBytes(text);
    QByteArray utf16be("\xFE\xFF");
    const QByteArray le = StringToUtf16LEBytes(text);
    // Swaps the two bytes of each unit: the digit 4 is 34 00 in little-endian order and becomes 00
    // 34. The bound i + 1 keeps the second access inside the array.
    for (qsizetype i = 0; i + 1 < le.size(); i += 2) {
        utf16be += le.at(i + 1);
        utf16be += le.at(i);
    }
    const QByteArray utf8 = text.toUtf8();
    const QByteArray utf8bom = QByteArray("\xEF\xBB\xBF") + utf8;
    const QByteArray latin1 = text.toLatin1();
    for (const QByteArray &bytes : { utf16le, utf16be, utf8, utf8bom, latin1 })
        EXPECT_EQ(DecodeLanguageFileBytes(bytes), text) << bytes.toHex().left(8).constData();
}

TEST(LanguageText, LocaleNamesGiveWindowsLanguageIds)
{
    // The rows cover names with and without territory, encoding and @ modifier. kok_IN has a
    // three-letter language code, so the lookup must not stop after two letters.
    const struct
    {
        const char16_t *locale;
        qint32 id;
    } cases[] = { { u"fr_FR.UTF-8", 12 }, { u"de_DE@euro", 7 }, { u"en_US", 9 }, { u"C", 9 }, { u"POSIX", 9 },
        { u"", 9 }, { u"zh_TW.UTF-8", 4 }, { u"pt_BR", 22 }, { u"he_IL", 13 }, { u"kok_IN", 0x57 },
        { u"xx_YY", 0 } };
    for (const auto &c : cases)
        EXPECT_EQ(PrimaryLanguageFromLocale(QString::fromUtf16(c.locale)), c.id)
            << QString::fromUtf16(c.locale).toStdString();
}

TEST_F(LanguageFiles, ChoiceOfLanguageAndWhatIsStored)
{
    writeLangFile(u"lang_fre.txt"_s, "# Translator: Jean\r\n447,\"Rapport\"\r\n");
    writeLangFile(u"lang_eng.txt"_s, "447,\"Report\"\r\n");
    writeLangFile(u"lang.txt"_s, "447,\"Test\"\r\n");
    // Stored 0 leaves the choice to the locale: fr_FR gives 12 and C gives 9. The rows that store
    // 36, 888888 or 999999 use a German locale, so their result 9 shows that an unusable id falls
    // back to English and not to the locale's language. An override wins over the stored id, as
    // the row with 7 and lang.txt shows.
    const struct
    {
        const char16_t *stored;
        const char16_t *locale;
        const char16_t *commandLine;
        const char16_t *override_;
        qint32 id;
        const char16_t *text447; // "" = table empty
        const char16_t *helpFile;
    } cases[] = {
        { u"0", u"fr_FR.UTF-8", u"", u"", 12, u"Rapport", u"/Manual.chm" },
        { u"13", u"fr_FR.UTF-8", u"", u"", 9, u"Report", u"/Manual.chm" }, // Hebrew: not offered
        { u"7", u"fr_FR.UTF-8", u"", u"", 7, u"", u"" },
        { u"0", u"C", u"", u"", 9, u"Report", u"/Manual.chm" },
        { u"9", u"de_DE", u"-TL", u"", 999999, u"Test", u"/Manual.chm" },
        { u"9", u"de_DE", u"-tl x", u"", 9, u"Report", u"/Manual.chm" },
        { u"7", u"de_DE", u"", u"lang.txt", 999999, u"Test", u"/Manual.chm" },
        { u"999999", u"de_DE", u"", u"", 9, u"Report", u"/Manual.chm" },
        { u"36", u"de_DE", u"", u"", 9, u"Report", u"/Manual.chm" }, // Slovenian without its file: English
        { u"888888", u"de_DE", u"", u"", 9, u"Report", u"/Manual.chm" },
    };
    for (const auto &c : cases) {
        const QString label = QString::fromUtf16(c.stored) + u" "_s + QString::fromUtf16(c.locale);
        storeLang(QString::fromUtf16(c.stored));
        // Reset for each row, because the German row expects an empty table and an unchanged help
        // file and must not inherit those of the row before.
        g_TextTable.Clear();
        g_HelpFile = u"/prog/Velmor.chm"_s;
        // LanguageEnvironment takes the command line first and the locale second, the reverse of
        // their order in the rows. Both are QStrings, so a swap would still compile.
        Init_Sprache(u"Manual.chm"_s, QString::fromUtf16(c.override_), -1,
            { QString::fromUtf16(c.commandLine), QString::fromUtf16(c.locale) });
        EXPECT_EQ(g_LanguageId, c.id) << label.toStdString();
        // The id that took effect is written back, not the one that was asked for: stored 36
        // becomes 9.
        EXPECT_EQ(storedLang(), QString::number(c.id)) << label.toStdString();
        const QString expected = QString::fromUtf16(c.text447);
        if (expected.isEmpty())
            EXPECT_EQ(g_TextTable.Count(), 0) << label.toStdString();
        else
            EXPECT_EQ(item(g_TextTable, 447), expected) << label.toStdString();
        const QString help = QString::fromUtf16(c.helpFile);
        EXPECT_EQ(g_HelpFile, help.isEmpty() ? u"/prog/Velmor.chm"_s : m_tree.path() + help)
            << label.toStdString();
    }
    EXPECT_TRUE(m_reports.isEmpty());
}

// Where the data folder is not the program's (the installed copy), the translators' file is
// read from the data folder's lang folder, where the program writes it.
TEST_F(LanguageFiles, TheTranslatorsFileIsReadFromTheDataFolder)
{
    writeLangFile(u"lang_eng.txt"_s, "447,\"Report\"\r\n");
    writeLangFile(u"lang.txt"_s, "447,\"Beside the program\"\r\n");
    const QString data = m_tree.path() + u"/data"_s;
    ASSERT_TRUE(QDir().mkpath(data + u"/lang"_s));
    // The fixture gives both folders the same path, so they have to be split here to show which
    // one is read.
    g_DataPath = data;
    EXPECT_EQ(TranslatorFolder(), data + u"/lang"_s);
    QFile mine(data + u"/lang/lang.txt"_s);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("447,\"In the data folder\"\r\n");
    // Closed first, so that the bytes QFile buffers are in the file when Init_Sprache reads it.
    mine.close();
    Init_Sprache(u"Manual.chm"_s, QString(), -1, { u"-TL"_s, u"de_DE"_s });
    EXPECT_EQ(g_LanguageId, 999999);
    EXPECT_EQ(item(g_TextTable, 447), u"In the data folder"_s);
    // Gone from the data folder: English, not the stale copy beside the program.
    ASSERT_TRUE(mine.remove());
    g_TextTable.Clear();
    // The locale is German, so the id 9 shows that the fallback does not go by the locale.
    Init_Sprache(u"Manual.chm"_s, QString(), -1, { u"-TL"_s, u"de_DE"_s });
    EXPECT_EQ(g_LanguageId, 9);
    EXPECT_EQ(item(g_TextTable, 447), u"Report"_s);
}

// A translation that lacks texts, or leaves them empty, shows them in English, never in the
// built-in German; only German needs no file, and a language whose file is missing is not one
// that ships.
TEST_F(LanguageFiles, EnglishAnswersForWhatATranslationLacks)
{
    // The two files overlap on purpose: 447 has a text in both, 448 is only in the English one,
    // 449 is empty in the French one and 450 is only in the French one.
    writeLangFile(
        u"lang_eng.txt"_s, "# Translator: Velmor\r\n447,\"Report\"\r\n448,\"Print\"\r\n449,\"Close\"\r\n");
    writeLangFile(u"lang_fre.txt"_s, "# Translator: Jean\r\n447,\"Rapport\"\r\n449,\"\"\r\n450,\"Seul\"\r\n");
    storeLang(u"12"_s);
    Init_Sprache(u"Manual.chm"_s, QString(), -1, { QString(), QString() });
    EXPECT_EQ(g_LanguageId, 12);
    EXPECT_EQ(g_LanguageFile, u"lang_fre.txt"_s);
    // The English file names a translator too, but the name from the chosen language's file has to
    // stand.
    EXPECT_EQ(g_TranslatorName, u"Jean"_s);
    // The second argument of each TL call is the built-in German text, which would come back if
    // neither file supplied one.
    EXPECT_EQ(TL(447, u"Bericht"_s), u"Rapport"_s);
    EXPECT_EQ(TL(448, u"Drucken"_s), u"Print"_s);
    EXPECT_EQ(TL(449, u"Schließen"_s), u"Close"_s);
    EXPECT_EQ(TL(450, u"Allein"_s), u"Seul"_s);
    EXPECT_TRUE(m_reports.isEmpty());

    const QString folder = m_tree.path() + u"/lang"_s;
    // 7 passes without a file, 9 and 12 because their files were written above. None of the ids in
    // the next loop has a file in this folder.
    for (const qint32 id : { 7, 9, 12 })
        EXPECT_TRUE(LanguageShips(id, folder)) << id;
    for (const qint32 id : { 10, 36, 888888, 999999, 13 })
        EXPECT_FALSE(LanguageShips(id, folder)) << id;
}

TEST_F(LanguageFiles, TranslatorNameComesFromTheFileOrTheDefault)
{
    writeLangFile(u"lang_fre.txt"_s, "# Translator: Jean\r\n447,\"Rapport\"\r\n");
    storeLang(u"12"_s);
    Init_Sprache(u"Manual.chm"_s, QString(), 0, { QString(), QString() });
    EXPECT_EQ(g_TranslatorName, u"Jean"_s);
    EXPECT_EQ(storedLang(), u"12"_s);
    // Runs after the French choice on purpose: switching to German has to replace the name Jean,
    // not leave it standing.
    storeLang(u"7"_s);
    Init_Sprache(u"Manual.chm"_s, QString(), 0, { QString(), QString() });
    EXPECT_EQ(g_TranslatorName, DefaultTranslatorName());
}

TEST_F(LanguageFiles, MissingFileKeepsTheTable)
{
    // Add takes the text first and the key second.
    g_TextTable.Add(u"kept"_s, u"T1"_s);
    LoadTextFromFile(m_tree.path() + u"/lang/none.txt"_s);
    EXPECT_EQ(item(g_TextTable, 1), u"kept"_s);
}

TEST_F(LanguageFiles, NeedsUnicodeForScriptLanguages)
{
    const struct
    {
        qint32 id;
        bool unicode;
    } cases[] = { { 1, true }, { 25, true }, { 140, true }, { 17, true }, { 7, false }, { 9, false },
        { 888888, false }, { 999999, false } };
    // The function has no parameter and answers from g_LanguageId, which TearDown sets back to 0.
    for (const auto &c : cases) {
        g_LanguageId = c.id;
        EXPECT_EQ(DoesDisplayLanguageNeedsUnicode(), c.unicode) << c.id;
    }
}

TEST_F(LanguageFiles, LocalizedNamesFromDesktopIni)
{
    // The trailing slash is needed because the name desktop.ini is appended directly below.
    const QString folder = m_tree.path() + u"/lib/"_s;
    // Asked before the folder exists: the name is empty and, as the last check confirms, nothing
    // is reported.
    EXPECT_EQ(GetNameLocal(folder, u"a.lnk"_s), QString());
    QDir().mkpath(folder);
    const QString ini = folder + u"desktop.ini"_s;
    ProfileWriteItemWide(u"LocalizedFileNames"_s, u"a.lnk"_s, u"Plain Name"_s, ini);
    ProfileWriteItemWide(u"LocalizedFileNames"_s, u"b.lnk"_s, u"@%SystemRoot%\\shell32.dll,-21770"_s, ini);
    EXPECT_EQ(GetNameLocal(folder, u"a.lnk"_s), u"Plain Name"_s);
    EXPECT_EQ(GetNameLocal(folder, u"b.lnk"_s), QString());
    EXPECT_EQ(GetNameLocal(folder, u"c.lnk"_s), QString());
    EXPECT_TRUE(m_reports.isEmpty());
}

TEST_F(LanguageFiles, InstalledAsTheStartUpsLanguageStep)
{
    writeLangFile(u"lang_eng.txt"_s, "447,\"Report\"\r\n");
    storeLang(u"9"_s);
    InstallLanguageInit();
    // Takes the installed function out and leaves an empty one in its place, so it does not stay
    // installed for later tests.
    const LanguageInit init = SetLanguageInit({});
    ASSERT_TRUE(init);
    // This form has no environment argument, so the command line and locale of the test process
    // apply. The stored 9 settles the language whatever that locale is.
    init(u"Manual.chm"_s, QString(), -1);
    EXPECT_EQ(g_LanguageId, 9);
    EXPECT_EQ(TL(447, u"Bericht"_s), u"Report"_s);
}

TEST_F(LanguageFiles, ABadLineInAFileCostsOnlyThatLine)
{
    // The byte order mark sends the file through the UTF-16 branch of the decoder as well. Of its
    // three lines, x12 has no numeric id, which leaves two entries.
    QByteArray bytes("\xFF\xFE");
    bytes += StringToUtf16LEBytes(u"447,\"Report\"\r\nx12,\"bad\"\r\n448,\"Print\"\r\n"_s);
    writeLangFile(u"lang_eng.txt"_s, bytes);
    LoadTextFromFile(m_tree.path() + u"/lang/lang_eng.txt"_s);
    EXPECT_EQ(g_TextTable.Count(), 2);
    EXPECT_EQ(item(g_TextTable, 448), u"Print"_s);
    EXPECT_TRUE(m_reports.isEmpty()) << "no report for a skipped line";
}
