#pragma once

#include "app/base/texttable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace velmor {

// The language file in use: "" for German, the English file when the chosen
// one is missing (and "" when that is missing too).
inline QString g_LanguageFile;

// What the language choice reads of the process: its command line (the
// arguments after the program, as one text) and the user's message locale
// (LC_ALL, else LC_MESSAGES, else LANG, as POSIX orders them), which stands
// in for the Windows user language.
struct LanguageEnvironment
{
    QString commandLine;
    QString localeName;
};
LanguageEnvironment CurrentLanguageEnvironment();

// The Windows primary language id of a locale name such as "fr_FR.UTF-8":
// 9 for "C", "POSIX" and an empty name, 0 for a language without an id.
qint32 PrimaryLanguageFromLocale(const QString &localeName);
// "lang_fre.txt" for 12 and so on; "" for German and ids without a file.
QString LanguageFileName(qint32 languageId);
QString DefaultTranslatorName();
// The folder of the translators' file lang.txt: "lang" in the data folder, which the
// user can write (the portable copy's data folder is its own folder).
QString TranslatorFolder();

// Chooses the interface language, loads its file from the "lang" folder beside
// the program into g_TextTable and, with storeFlag -1, stores the chosen id as
// "Lang" of "Allgemein" in the settings file. Installs the text lookup of
// the table, so TL follows the loaded language. Texts that a translation
// lacks come from the English file; a language whose file is missing runs in
// English.
void Init_Sprache(const QString &helpFileName, const QString &testFileOverride, qint16 storeFlag);
void Init_Sprache(const QString &helpFileName, const QString &testFileOverride, qint16 storeFlag,
    const LanguageEnvironment &environment);

// The language selection the start-up runs (helpFile, testFile: "lang.txt" or
// "", store: -1 to write the choice back). InstallLanguageInit puts
// Init_Sprache here before the start runs; without it German stays. Tests
// replace it; SetLanguageInit returns the one before.
using LanguageInit = std::function<void(const QString &helpFile, const QString &testFile, qint16 store)>;
LanguageInit SetLanguageInit(LanguageInit init);
const LanguageInit &CurrentLanguageInit();

// Hands Init_Sprache to the start-up and points TL at g_TextTable. The
// program calls it once, before the start-up runs.
void InstallLanguageInit();

// Loads a language file into g_TextTable (emptied first) and may set
// g_TranslatorName. A missing file leaves the table as it is.
void LoadTextFromFile(const QString &path);
// Lays a language file over what g_TextTable holds: its texts replace those of
// the same ids, and an empty text leaves the one there.
void AddTextFromFile(const QString &path);

// Whether the interface can run in the language: German is built in, every
// other language needs its file in langFolder.
bool LanguageShips(qint32 languageId, const QString &langFolder);

// The file's bytes as text: UTF-16 LE or BE by mark, UTF-8 by mark or when
// valid, else one character per byte (ISO-8859-1).
QString DecodeLanguageFileBytes(const QByteArray &bytes);

// Reads language file text into the table. A line that is neither a comment,
// blank, without comma nor an entry with a numeric id is skipped; its line
// number (from 1) goes to badLines. Returns the number of entries read.
// keys, when given, receives the key of every entry read, in file order.
qint32 ParseLanguageText(const QString &text, TextTable &table, QString &translatorName,
    QList<qint32> *badLines = nullptr, QList<QString> *keys = nullptr);

bool DoesDisplayLanguageNeedsUnicode();

// The localized display name of a file from its folder's desktop.ini, or "".
// Names held in resource libraries ("@lib,-id") cannot be read here and give "".
QString GetNameLocal(const QString &folder, const QString &fileName);
void FreeNameLocalLibrary();

} // namespace velmor
