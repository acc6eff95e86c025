/*
 * Chooses the display language and fills g_TextTable with its texts. Init_Sprache takes the id
 * from the ini file or, when that is 0, from the locale, turns it into a file name and loads that
 * file over the English one; loadText reads the bytes, DecodeLanguageFileBytes finds their
 * encoding and ParseLanguageText splits them into entries. German has no file, because its texts
 * are built in. The outcome is shared through globals such as g_LanguageId, g_LanguageFile and
 * g_TranslatorName, so g_IniFile, g_AppPath and g_DataPath must be set before the call.
 */
#include "app/base/language.h"

#include "app/base/texttable.h"
#include "platform/compat/errortrap.h"
#include "platform/files/filename.h"
#include "platform/files/filequeries.h"
#include "platform/globals.h"
#include "platform/desktop/programargs.h"
#include "platform/formats/inifile.h"
#include "platform/encoding/filebytes.h"
#include "platform/encoding/textencoding.h"
#include "platform/compat/vbtrim.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

constexpr qint32 kGerman = 7;
constexpr qint32 kEnglish = 9;
// Both ids lie above 0x3FF, so no locale leads to them: a zh locale gives 4, and this one has to
// come from the ini file.
constexpr qint32 kTraditionalChinese = 888888;
constexpr qint32 kTestFile = 999999;
// The largest language file holds well under 2 MiB of texts.
constexpr qint64 kLanguageFileLimit = qint64(16) << 20;

struct LanguageFile
{
    qint32 id;
    const char16_t *file;
};

constexpr LanguageFile kLanguageFiles[] = {
    { 1, u"lang_ara.txt" },
    { 4, u"lang_chi.txt" },
    { 5, u"lang_cze.txt" },
    { 6, u"lang_dan.txt" },
    { 8, u"lang_gre.txt" },
    { 9, u"lang_eng.txt" },
    { 10, u"lang_spa.txt" },
    { 11, u"lang_fin.txt" },
    { 12, u"lang_fre.txt" },
    { 14, u"lang_hun.txt" },
    { 16, u"lang_ita.txt" },
    { 18, u"lang_kor.txt" },
    { 19, u"lang_dut.txt" },
    { 21, u"lang_pol.txt" },
    { 22, u"lang_por.txt" },
    { 25, u"lang_rus.txt" },
    { 29, u"lang_swe.txt" },
    { 30, u"lang_tha.txt" },
    { 31, u"lang_tur.txt" },
    { 34, u"lang_ukr.txt" },
    { 36, u"lang_slo.txt" },
    { kTraditionalChinese, u"lang_cht.txt" },
    { kTestFile, u"lang.txt" },
};

// German is tested apart because it has no row in kLanguageFiles. The test file has one but is
// refused, so 999999 read from the ini file ends up as English.
bool isKnownLanguage(qint32 id)
{
    if (id == kGerman)
        return true;
    for (const LanguageFile &f : kLanguageFiles) {
        if (f.id == id && id != kTestFile)
            return true;
    }
    return false;
}

// Windows primary language ids of the ISO 639 codes a locale name starts with.
const QHash<QString, qint32> &primaryLanguageIds()
{
    // Several codes may share an id, as no, nb and nn do. The table is wider than kLanguageFiles,
    // whose ids are written in decimal: uk gives 0x22, which is 34 and lang_ukr.txt, while ja
    // gives 17, which has no file.
    static const QHash<QString, qint32> ids = {
        { u"ar"_s, 0x01 },
        { u"bg"_s, 0x02 },
        { u"ca"_s, 0x03 },
        { u"zh"_s, 0x04 },
        { u"cs"_s, 0x05 },
        { u"da"_s, 0x06 },
        { u"de"_s, 0x07 },
        { u"el"_s, 0x08 },
        { u"en"_s, 0x09 },
        { u"es"_s, 0x0a },
        { u"fi"_s, 0x0b },
        { u"fr"_s, 0x0c },
        { u"he"_s, 0x0d },
        { u"iw"_s, 0x0d },
        { u"hu"_s, 0x0e },
        { u"is"_s, 0x0f },
        { u"it"_s, 0x10 },
        { u"ja"_s, 0x11 },
        { u"ko"_s, 0x12 },
        { u"nl"_s, 0x13 },
        { u"no"_s, 0x14 },
        { u"nb"_s, 0x14 },
        { u"nn"_s, 0x14 },
        { u"pl"_s, 0x15 },
        { u"pt"_s, 0x16 },
        { u"rm"_s, 0x17 },
        { u"ro"_s, 0x18 },
        { u"ru"_s, 0x19 },
        { u"hr"_s, 0x1a },
        { u"sr"_s, 0x1a },
        { u"bs"_s, 0x1a },
        { u"sk"_s, 0x1b },
        { u"sq"_s, 0x1c },
        { u"sv"_s, 0x1d },
        { u"th"_s, 0x1e },
        { u"tr"_s, 0x1f },
        { u"ur"_s, 0x20 },
        { u"id"_s, 0x21 },
        { u"uk"_s, 0x22 },
        { u"be"_s, 0x23 },
        { u"sl"_s, 0x24 },
        { u"et"_s, 0x25 },
        { u"lv"_s, 0x26 },
        { u"lt"_s, 0x27 },
        { u"tg"_s, 0x28 },
        { u"fa"_s, 0x29 },
        { u"vi"_s, 0x2a },
        { u"hy"_s, 0x2b },
        { u"az"_s, 0x2c },
        { u"eu"_s, 0x2d },
        { u"hsb"_s, 0x2e },
        { u"dsb"_s, 0x2e },
        { u"mk"_s, 0x2f },
        { u"tn"_s, 0x32 },
        { u"xh"_s, 0x34 },
        { u"zu"_s, 0x35 },
        { u"af"_s, 0x36 },
        { u"ka"_s, 0x37 },
        { u"fo"_s, 0x38 },
        { u"hi"_s, 0x39 },
        { u"mt"_s, 0x3a },
        { u"ga"_s, 0x3c },
        { u"ms"_s, 0x3e },
        { u"kk"_s, 0x3f },
        { u"ky"_s, 0x40 },
        { u"sw"_s, 0x41 },
        { u"tk"_s, 0x42 },
        { u"uz"_s, 0x43 },
        { u"tt"_s, 0x44 },
        { u"bn"_s, 0x45 },
        { u"pa"_s, 0x46 },
        { u"gu"_s, 0x47 },
        { u"or"_s, 0x48 },
        { u"ta"_s, 0x49 },
        { u"te"_s, 0x4a },
        { u"kn"_s, 0x4b },
        { u"ml"_s, 0x4c },
        { u"as"_s, 0x4d },
        { u"mr"_s, 0x4e },
        { u"sa"_s, 0x4f },
        { u"mn"_s, 0x50 },
        { u"bo"_s, 0x51 },
        { u"cy"_s, 0x52 },
        { u"km"_s, 0x53 },
        { u"lo"_s, 0x54 },
        { u"gl"_s, 0x56 },
        { u"kok"_s, 0x57 },
        { u"syr"_s, 0x5a },
        { u"si"_s, 0x5b },
        { u"am"_s, 0x5e },
        { u"ne"_s, 0x61 },
        { u"fy"_s, 0x62 },
        { u"ps"_s, 0x63 },
        { u"fil"_s, 0x64 },
        { u"dv"_s, 0x65 },
        { u"prs"_s, 0x8c },
    };
    return ids;
}

QString userLocaleName()
{
    // The POSIX order of precedence for messages; a variable that is set but empty is passed over
    // like an unset one.
    for (const char *name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

} // namespace

LanguageEnvironment CurrentLanguageEnvironment()
{
    LanguageEnvironment env;
    env.commandLine = CommandW2();
    env.localeName = userLocaleName();
    return env;
}

// Cuts the name at the first separator and looks up what is left: "de_DE.UTF-8" becomes "de" and
// gives 7, "C.UTF-8" becomes "c" and gives English. An empty name is English too, but a code not
// in the table gives 0, which the caller has to handle.
qint32 PrimaryLanguageFromLocale(const QString &localeName)
{
    QString lang = localeName;
    for (QChar stop : { u'_', u'.', u'@', u'-' }) {
        const qsizetype at = lang.indexOf(stop);
        if (at >= 0)
            lang.truncate(at);
    }
    lang = lang.toLower();
    if (lang.isEmpty() || lang == u"c"_s || lang == u"posix"_s)
        return kEnglish;
    return primaryLanguageIds().value(lang, 0);
}

// Empty for German, for 0 and for an id without a row; Init_Sprache takes an empty name to mean
// that there is nothing to load.
QString LanguageFileName(qint32 languageId)
{
    for (const LanguageFile &f : kLanguageFiles) {
        if (f.id == languageId)
            return QString::fromUtf16(f.file);
    }
    return {};
}

QString DefaultTranslatorName()
{
    return u"Velmor"_s;
}

void Init_Sprache(const QString &helpFileName, const QString &testFileOverride, qint16 storeFlag)
{
    Init_Sprache(helpFileName, testFileOverride, storeFlag, CurrentLanguageEnvironment());
}

// Works in fixed steps: read the stored id, settle language and file name, let the test file
// override both, load the texts, then store the id if asked. The environment is a parameter, so a
// caller can supply a command line and locale of its own.
void Init_Sprache(const QString &helpFileName, const QString &testFileOverride, qint16 storeFlag,
    const LanguageEnvironment &environment)
{
    // From here on TL answers from the table this call loads.
    InstallTextLookup();
    ErrorTrap trap(u"Init_Sprache"_s, u"z_Translate"_s);
    trap.run([&] {
        trap.at(10);
        const QString stored = ProfileGetItemWide(u"Allgemein"_s, u"Lang"_s, u"0"_s, g_IniFile);
        bool ok = false;
        // toInt gives 0 on failure, so after a type mismatch g_LanguageId is 0 and the later steps
        // have not run.
        g_LanguageId = VbTrim(stored).toInt(&ok);
        if (!ok)
            throw RuntimeError(13, u"Type mismatch"_s);

        trap.at(20);
        g_LanguageFile.clear();
        g_TranslatorName = DefaultTranslatorName();
        // Id 0 means that no language was chosen. The mask keeps the ten bits of a Windows primary
        // language id; the ids in the table reach 0x8c at most and pass unchanged.
        if (g_LanguageId == 0)
            g_LanguageId = PrimaryLanguageFromLocale(environment.localeName) & 0x3FF;
        // Also catches the 0 of an unlisted locale: it becomes 9, as does the 17 of "ja_JP".
        if (!isKnownLanguage(g_LanguageId))
            g_LanguageId = kEnglish;
        g_LanguageFile = LanguageFileName(g_LanguageId == kGerman ? 0 : g_LanguageId);

        trap.at(30);
        // The command line has to be "-tl" and nothing else, in either case. Of testFileOverride
        // only whether it is empty counts: the file read is lang.txt in TranslatorFolder().
        if (environment.commandLine.toLower() == u"-tl"_s || !testFileOverride.isEmpty()) {
            g_LanguageFile = u"lang.txt"_s;
            g_LanguageId = kTestFile;
        }

        trap.at(40);
        if (!g_LanguageFile.isEmpty()) {
            const QString folder = g_AppPath + u"/lang/"_s;
            const QString english = folder + LanguageFileName(kEnglish);
            const QString path
                = (g_LanguageId == kTestFile ? TranslatorFolder() + u'/' : folder) + g_LanguageFile;
            // Covers a missing test file as well. If the English file is missing too, the id is
            // still English but g_LanguageFile stays empty and no texts are loaded.
            if (!xExistFile_W(path)) {
                // A language that does not ship runs in English, never in the built-in German.
                g_LanguageId = kEnglish;
                g_LanguageFile.clear();
                if (xExistFile_W(english)) {
                    g_LanguageFile = LanguageFileName(kEnglish);
                    g_HelpFile = g_AppPath + u"/"_s + helpFileName;
                    LoadTextFromFile(english);
                }
            } else if (path != english && xExistFile_W(english)) {
                // English answers for every text the chosen file lacks or leaves empty.
                g_HelpFile = g_AppPath + u"/"_s + helpFileName;
                // English has to come first, because LoadTextFromFile clears the table and
                // AddTextFromFile only lays texts over it.
                LoadTextFromFile(english);
                // Reading the English file may have set its translator; without this reset that
                // name would stand for a chosen file that names none.
                g_TranslatorName = DefaultTranslatorName();
                AddTextFromFile(path);
            } else {
                g_HelpFile = g_AppPath + u"/"_s + helpFileName;
                // Reached for English itself, or when there is no English file to lie beneath the
                // chosen one.
                LoadTextFromFile(path);
            }
        }

        trap.at(50);
        // Only -1 stores. What is written is the settled id, so a 0 that the locale turned into 7
        // is stored as 7 and the locale is not asked next time.
        if (storeFlag == -1)
            ProfileWriteItemWide(u"Allgemein"_s, u"Lang"_s, QString::number(g_LanguageId), g_IniFile);
    });
}

// A byte order mark decides before the content is looked at, and is skipped: two bytes for UTF-16,
// three for UTF-8. Without a mark, bytes that are not valid UTF-8 are read as ANSI.
QString DecodeLanguageFileBytes(const QByteArray &bytes)
{
    if (HasByteOrderMark(bytes, BomUtf16LE))
        return Utf16LEBytesToString(QByteArrayView(bytes).sliced(2));
    if (HasByteOrderMark(bytes, BomUtf16BE))
        return Utf16BEBytesToString(QByteArrayView(bytes).sliced(2));
    if (HasByteOrderMark(bytes, BomUtf8))
        return FromUTF8(bytes, 3);
    if (IsUTF8Bytes(bytes))
        return FromUTF8(bytes);
    return AnsiBytesToString(bytes);
}

// Reads lines made of an id, a comma and a text between two delimiter characters, and returns how
// many it stored, repeated ids included. Only CR LF ends a line; a lone LF stays part of it.
// badLines receives line numbers counted from 1, and translatorName changes only when a translator
// line is found.
qint32 ParseLanguageText(const QString &text, TextTable &table, QString &translatorName,
    QList<qint32> *badLines, QList<QString> *keys)
{
    static const QString kTranslator = u"# Translator:"_s;
    qint32 entries = 0;
    qint32 lineNumber = 0;
    qsizetype pos = 0;
    // With <= a text that ends in CR LF gives one last empty line, which is counted and skipped;
    // setting pos to size + 1 ends the loop.
    while (pos <= text.size()) {
        ++lineNumber;
        const qsizetype crlf = text.indexOf(u"\r\n"_s, pos);
        QString line;
        if (crlf < 0) {
            line = text.mid(pos);
            // Only the last line, the one without CR LF, is cut at a NUL.
            const qsizetype nul = line.indexOf(QChar(0));
            if (nul >= 0)
                line.truncate(nul);
            pos = text.size() + 1;
        } else {
            line = text.mid(pos, crlf - pos);
            pos = crlf + 2;
        }

        if (line.startsWith(u'#')) {
            if (line.startsWith(kTranslator))
                translatorName = VbTrim(line.mid(kTranslator.size()));
            continue;
        }
        const qsizetype comma = line.indexOf(u',');
        // Blank lines and lines without a comma are skipped without being reported as bad.
        if (VbTrim(line).isEmpty() || comma < 0)
            continue;

        bool ok = false;
        const QString idText = VbTrim(line.left(comma));
        const qint32 id = idText.toInt(&ok);
        if (!ok) {
            // One bad line costs only itself; the rest of the file still loads.
            if (badLines)
                badLines->append(lineNumber);
            continue;
        }
        // Skips the comma and the delimiter after it, and drops the last character. For 12,"Open"
        // the comma is at 2, start is 4 and the size 9, so four characters from 4 give Open. For
        // 12,"" the size is 5, and 4 > 4 fails, so the entry is empty. The delimiters themselves
        // are not checked.
        const qsizetype start = comma + 2;
        const QString entry = line.size() - 1 > start ? line.mid(start, line.size() - 1 - start) : QString();
        // Built from the number, not from its text, so 007 and 7 both become T7.
        const QString key = u"T"_s + QString::number(id);
        table.SetItem(key, entry); // a later line of the same id wins
        if (keys)
            keys->append(key);
        ++entries;
    }
    return entries;
}

namespace {

LanguageInit &languageInit()
{
    static LanguageInit init;
    return init;
}

} // namespace

LanguageInit SetLanguageInit(LanguageInit init)
{
    // After the swap init holds the former callable, which the caller can keep and put back later.
    std::swap(languageInit(), init);
    return init;
}

const LanguageInit &CurrentLanguageInit()
{
    return languageInit();
}

void InstallLanguageInit()
{
    InstallTextLookup();
    // Calls the overload without an environment, so command line and locale are read when the
    // language is set, not when this is installed.
    SetLanguageInit([](const QString &helpFile, const QString &testFile, qint16 store) {
        Init_Sprache(helpFile, testFile, store);
    });
}

namespace {

void loadText(const QString &path, bool over)
{
    ErrorTrap trap(u"LoadTextFromFile"_s, u"z_Translate"_s, { debugRef(path) });
    trap.run([&] {
        trap.at(10);
        // Leaves before the table is cleared, so a missing file keeps the texts already loaded.
        if (!xExistFile_W(path))
            return;
        if (!over)
            g_TextTable.Clear();

        trap.at(20);
        QByteArray bytes;
        QString why;
        const int err = ReadFileBytes(path, bytes, kLanguageFileLimit, nullptr, &why);
        if (err != 0)
            throw RuntimeError(err, u"The language file could not be read: "_s + why);

        trap.at(30);
        if (!over) {
            ParseLanguageText(DecodeLanguageFileBytes(bytes), g_TextTable, g_TranslatorName);
            return;
        }
        // Parsed into a table of its own so that empty entries can be held back; g_TranslatorName
        // is still set directly by the parse.
        TextTable texts;
        QList<QString> keys;
        ParseLanguageText(DecodeLanguageFileBytes(bytes), texts, g_TranslatorName, nullptr, &keys);
        // A repeated id appears twice in keys, but both times the last entry is read: if that one
        // is empty, the text already in g_TextTable stays.
        for (const QString &key : std::as_const(keys)) {
            const QString text = texts.Item(key);
            if (!text.isEmpty())
                g_TextTable.SetItem(key, text);
        }
    });
}

} // namespace

void LoadTextFromFile(const QString &path)
{
    loadText(path, false);
}

void AddTextFromFile(const QString &path)
{
    loadText(path, true);
}

QString TranslatorFolder()
{
    return JoinPath(g_DataPath, u"lang");
}

bool LanguageShips(qint32 languageId, const QString &langFolder)
{
    // Needs no file, so the folder is not looked at.
    if (languageId == kGerman)
        return true;
    const QString file = LanguageFileName(languageId);
    return !file.isEmpty() && xExistFile_W(langFolder + u'/' + file);
}

bool DoesDisplayLanguageNeedsUnicode()
{
    // The decimal form of ids from primaryLanguageIds(): 25 is 0x19 for ru, 140 is 0x8c for prs.
    static constexpr qint32 kUnicodeLanguages[] = { 1, 2, 4, 8, 13, 17, 18, 25, 26, 30, 31, 32, 34, 41, 42,
        43, 47, 55, 57, 63, 64, 66, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 80, 83, 87, 91, 94, 97, 140 };
    ErrorTrap trap(u"DoesDisplayLanguageNeedsUnicode"_s, u"basMain"_s);
    return trap.run(
        [&] {
            // Asking before Init_Sprache has run settles g_LanguageId for the whole program, not
            // just for this answer. An unlisted locale leaves it at 0, which is not in the list.
            if (g_LanguageId == 0)
                g_LanguageId = PrimaryLanguageFromLocale(userLocaleName()) & 0x3FF;
            return std::find(std::begin(kUnicodeLanguages), std::end(kUnicodeLanguages), g_LanguageId)
                != std::end(kUnicodeLanguages);
        },
        false);
}

QString GetNameLocal(const QString &folder, const QString &fileName)
{
    QString result;
    ErrorTrap trap(u"GetNameLocal"_s, u"z_Translate"_s, { debugRef(folder), debugRef(fileName) });
    trap.run([&] {
        trap.at(10);
        // The name is appended as it is, so folder must end with a separator.
        const QString ini = folder + u"desktop.ini"_s;
        if (!xExistFile_W(ini))
            return;
        trap.at(20);
        const QString value = ProfileGetItemWide(u"LocalizedFileNames"_s, fileName, QString(), ini);
        // A plain value is the local name itself. A value such as "@shell32.dll,-21770" only
        // points to a text, so the result stays empty; without a comma it raises error 9.
        if (!value.startsWith(u'@')) {
            result = value;
            return;
        }
        trap.at(30);
        // "@library,-id": the text lives in a Windows resource library, which
        // cannot be loaded here.
        if (!value.contains(u','))
            throw RuntimeError(9, u"Subscript out of range"_s);
    });
    return result;
}

// GetNameLocal loads no library, so there is nothing to free.
void FreeNameLocalLibrary() { }

} // namespace velmor
