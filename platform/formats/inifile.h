#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace velmor {

// The settings file that an empty file name stands for; the start-up sets it
// together with the program's own record of it.
void SetDefaultIniFile(const QString &path);
QString DefaultIniFile();

// Receives the lines of failed writes that a caller wants logged, and of files
// that could not be read (the debug log once the start-up has installed it).
// Returns the previous receiver.
using IniFailureLog = std::function<void(const QString &line)>;
IniFailureLog SetIniFailureLog(IniFailureLog log);

// INI files with the Windows private-profile rules: section and key names
// compared without regard to case, blanks around names and values ignored,
// one pair of enclosing quotes (" or ') removed on read, the first of
// duplicate sections or keys wins, a new key goes to the end of its section
// and a new section to the end of the file. Files are read in any common
// encoding and always written as UTF-16 LE with a mark and CR LF.
//
// One parsed copy per file is kept for the whole process and checked against
// the file on disk (size, times, inode) on every call, so reading many keys
// parses the file once. A write replaces the file through a flushed temporary
// file and a rename: a crash leaves the old file or the new one.
class IniFile
{
public:
    // What GetPrivateProfileString leaves in a buffer of bufferChars
    // characters: the value (at most bufferChars - 1 characters), or the
    // default without trailing blanks when the file, section or key is missing.
    static QString readString(const QString &path, const QString &section, const QString &key,
        const QString &defaultValue, qsizetype bufferChars = 4096);

    // Each returns an empty text or the error text ("#" code " - " text).
    // A value never holds a line break: CR LF, CR and LF become one blank each.
    static QString writeString(
        const QString &path, const QString &section, const QString &key, const QString &value);
    static QString deleteKey(const QString &path, const QString &section, const QString &key);
    // Removes every section of that name with all its keys; a missing file or
    // section is no error.
    static QString deleteSection(const QString &path, const QString &section);

    // Names in file order, each once.
    static QStringList sectionNames(const QString &path);
    static QStringList keyNames(const QString &path, const QString &section);

    // Holds writes in memory while it lives and writes each changed file once
    // at its end (saving hundreds of settings otherwise flushes the file to
    // disk hundreds of times). Batches nest; the outermost one writes.
    class WriteBatch
    {
    public:
        WriteBatch();
        ~WriteBatch();
        WriteBatch(const WriteBatch &) = delete;
        WriteBatch &operator=(const WriteBatch &) = delete;
        // Writes now; empty text or the first error text. Later writes of the
        // batch are held again.
        QString commit();
    };

    // While one lives, the writes to its file and the commits of batches are
    // held for that file (other files are written as ever) and the file is
    // written once, at the hold's commit or end: a window's placement and the
    // settings saved after it go to disk in one replace of the file, with the
    // bytes the two commits would have left. Holds of one file nest; an inner
    // one's commit writes the file too.
    class HeldCommits
    {
    public:
        explicit HeldCommits(const QString &path);
        ~HeldCommits();
        HeldCommits(const HeldCommits &) = delete;
        HeldCommits &operator=(const HeldCommits &) = delete;
        // Writes the file now; empty text or the error text.
        QString commit();

    private:
        QString m_path;
    };

    // Why the file could not be read: empty when it was read or does not exist. A file that
    // is no regular file (a FIFO, a device, a link to one) or larger than 32 MiB is refused
    // and reads as empty; its failure goes to the failure log once, and no write replaces it.
    static QString readError(const QString &path);

    // How many times a file was parsed in this process.
    static quint64 parseCount();
};

// Writes one value in the program's quoting: with trimValue blanks go first;
// a value that begins and ends with a double quote gets one more pair; then
// it is always put in double quotes. An empty file means the settings file.
// A failure is logged (two lines) when logOnFailure is set; the error text is
// returned either way.
QString ProfileWriteItemWide(const QString &section, const QString &key, const QString &value,
    const QString &file = QString(), bool logOnFailure = false, bool trimValue = false);

// Reads one value: the default, exactly as given, when the value is missing or
// empty; otherwise the stored text without its quotes (at most 4,095
// characters). An empty file means the settings file.
QString ProfileGetItemWide(
    const QString &section, const QString &key, const QString &defaultValue, const QString &file = QString());

// Removes a section. The file is required: an empty file changes nothing.
void ProfileDeleteSectionWide(const QString &section, const QString &file);

// Writes without trimming or logging; an empty file variable is set to the
// settings file first.
void StoreSettings(const QString &section, const QString &key, const QString &value, QString &file);

} // namespace velmor
