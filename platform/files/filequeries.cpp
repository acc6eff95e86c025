/*
 * Answers questions about paths, such as existence, size, dates, link count and owner, by filling
 * a FindData record or a stat structure and reading from it. Lookups that accept wildcards go
 * through findFirst, which tries the literal name before it lists the folder. The date readers
 * share dateOf, which replaces a stamp that cannot be converted with a fallback date and logs it.
 * The state shared between calls is the log sink, guarded by a mutex; lines written before
 * SetFileErrorLog installs one go to the Qt log.
 */
#include "platform/files/filequeries.h"

#include "platform/apierror.h"
#include "platform/files/volumeserial.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/logcategory.h"
#include "platform/files/pathhelpers.h"

#include <QDebug>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

std::mutex g_logMutex;
FileErrorLog g_errorLog;

bool hasWildcard(QStringView name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// "*" any run, "?" one character; without regard to case as the find patterns match.
bool wildcardMatch(QStringView pattern, QStringView name)
{
    // star is the position of the last "*" seen, mark the place in name where the text after it is
    // being tried. With "a*bc" and "abxbc", "b" matches at 1 but "x" is not "c", so the search
    // returns to just after the star and retries from 2, then from 3, where "bc" fits.
    qsizetype p = 0, n = 0, star = -1, mark = 0;
    while (n < name.size()) {
        // Tested before the literal comparison, so that a "*" in the pattern stays a wildcard even
        // where the name itself contains a "*".
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            star = p++;
            mark = n;
        } else if (p < pattern.size()
            && (pattern[p] == QLatin1Char('?') || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern may only be stars: "a*" matches "a",
    // "a?" does not.
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// The record of the path itself, else of the first entry its wildcard part matches.
bool findFirst(const QString &path, FindData &data, int &errorCode)
{
    // The literal name goes first, so an entry really called "a*.txt" is found as itself.
    if (FindDataOfPath(MakeLongPathW(path), data, errorCode))
        return true;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Without a slash the index is -1, so the whole path becomes the pattern.
    const QStringView pattern = QStringView(path).sliced(slash + 1);
    // Wildcards in the folder part are not expanded; the error code of the literal lookup then
    // stands.
    if (!hasWildcard(pattern) || hasWildcard(QStringView(path).first(slash + 1)))
        return false;
    const QString folder = xGetPath(path);
    bool found = false;
    int listError = 0;
    ListDirectory(
        MakeLongPathW(folder),
        [&](const FindData &entry) {
            if (!wildcardMatch(pattern, entry.name))
                return true;
            data = entry;
            found = true;
            return false;
        },
        listError);
    if (!found)
        errorCode = ENOENT;
    return found;
}

double dateOf(const FileTime &time, const QString &path, const QString &place)
{
    bool ok = false;
    const double date = OleDateFromFileTime(time, &ok);
    if (ok)
        return date;
    // The calendar fields of the stamp as far as they can be told, for the log line.
    struct tm local = {};
    const time_t seconds = time_t(time.seconds);
    const bool converted = ::localtime_r(&seconds, &local) != nullptr;
    const auto field = [&](qint64 v) { return converted ? QString::number(v) : u"0"_s; };
    // The year is widened before 1900 is added, so an extreme tm_year cannot overflow an int. If
    // the conversion failed, each field prints as 0, not as 1900 or 1.
    const QString fields = u"Y"_s + field(qint64(local.tm_year) + 1900) + u"M"_s + field(local.tm_mon + 1)
        + u"D"_s + field(local.tm_mday) + u"H"_s + field(local.tm_hour) + u"M"_s + field(local.tm_min)
        + u"S"_s + field(local.tm_sec) + u" - 5 - Invalid procedure call or argument - 10"_s;
    WriteFileErrorLog(
        TL(1797, u"Die Datei '%1' besitzt ein ungültiges Datum. %2: %3"_s, path, place, fields));
    return kFallbackFileDate;
}

} // namespace

FileErrorLog SetFileErrorLog(FileErrorLog sink)
{
    std::lock_guard lock(g_logMutex);
    return std::exchange(g_errorLog, std::move(sink));
}

void WriteFileErrorLog(const QString &line)
{
    // The sink is copied under the lock but called outside it, so a sink may itself log or replace
    // the sink without deadlocking. It can therefore still be running after SetFileErrorLog has
    // swapped it out, and what it captures must live long enough.
    FileErrorLog sink;
    {
        std::lock_guard lock(g_logMutex);
        sink = g_errorLog;
    }
    if (sink)
        sink(line);
    else
        qCWarning(lcPlatform).noquote() << line;
}

bool xExistFile_W(const QString &path)
{
    FindData data;
    int error = 0;
    // A folder passes too, since the kind of entry is not checked.
    return !path.isEmpty() && findFirst(path, data, error);
}

bool xExistFile(const QString &path)
{
    return xExistFile_W(path);
}

bool xExistFileByAttributes(const QString &path)
{
    FindData data;
    int error = 0;
    if (FindDataOfPath(MakeLongPathW(path), data, error))
        return !data.isDirectory();
    // An entry we may not look at, or a loop of links, is there all the same:
    // whoever prunes missing files must keep what cannot be checked.
    return error == EACCES || error == EPERM || error == ELOOP;
}

bool xExistFolder_W(const QString &path)
{
    if (path.isEmpty())
        return false;
    FindData data;
    int error = 0;
    return FindDataOfPath(MakeLongPathW(RemoveBackslash(path)), data, error);
}

bool xExistFolder(const QString &path)
{
    return xExistFolder_W(path);
}

bool xDirEmpty_W(const QString &folder)
{
    if (folder.isEmpty())
        return true; // not the current folder
    const QByteArray bytes = FileNameToBytes(MakeLongPathW(folder));
    DIR *dir = ::opendir(bytes.isEmpty() ? "." : bytes.constData());
    if (dir == nullptr)
        return true;
    bool empty = true;
    while (const struct dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        // Only the exact names "." and ".." are skipped; a hidden entry such as ".git" makes the
        // folder non-empty.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        empty = false;
        break;
    }
    ::closedir(dir);
    return empty;
}

bool xExistDrive(const QString &root)
{
    struct stat st = {};
    // stat follows links, so a dangling link gives false here although xExistFile_W accepts it.
    return !root.isEmpty() && ::stat(FileNameToBytes(MakeLongPathW(root)).constData(), &st) == 0;
}

quint32 xGetFileAttributesWide(const QString &path)
{
    FindData data;
    int error = 0;
    return FindDataOfPath(MakeLongPathW(path), data, error) ? data.attributes : 0;
}

qint64 xGetFileSizeByPath_W(const QString &path)
{
    FindData data;
    int error = 0;
    // A result of 0 means either an empty file or none found.
    return findFirst(path, data, error) ? data.size : 0;
}

qint64 xGetFileSizeByWFD_W(const FindData &data)
{
    return data.size;
}

qint64 xGetFileSizeByHandle(int fd, const QString &path, QString &errorText)
{
    struct stat st = {};
    if (::fstat(fd, &st) == 0)
        return qint64(st.st_size);
    errorText = ErrnoText(errno);
    WriteFileErrorLog(
        TL(1766, u"Die Größe der Datei '%1' konnte nicht ermittelt werden: %2"_s, path, errorText));
    return 0;
}

qint64 xGetFileSizeByValues(qint32 low, qint32 high, const QString &displayName)
{
    Q_UNUSED(displayName);
    // A low half of all ones is the size 4,294,967,295, not a failure: the halves come from a
    // header, not from a call that could have failed.
    qint64 size = qint64(quint32(low));
    // The high half is widened before the shift, as shifting 32 bits by 32 is undefined. Low -1
    // with high 1 gives 4,294,967,295 + 4,294,967,296 = 8,589,934,591.
    if (high > 0)
        size += qint64(high) << 32;
    return size;
}

double xGetFileCreationDateWFD(const FindData &data, const QString &path)
{
    return dateOf(data.creationTime, path, u"Err2"_s);
}

double xGetFileModifiedDateWFD(const FindData &data, const QString &path)
{
    return dateOf(data.lastWriteTime, path, u"Err5"_s);
}

double xGetFileCreationDate(const QString &path)
{
    FindData data;
    int error = 0;
    if (!FindDataOfPath(MakeLongPathW(RemoveBackslash(path)), data, error))
        return 0;
    return dateOf(data.creationTime, path, u"Err3"_s);
}

qint32 xGetHardlinkCount2(const QString &path, FileIndexFields &identity, QString &errorText)
{
    errorText.clear();
    struct stat st = {};
    if (path.isEmpty() || ::stat(FileNameToBytes(MakeLongPathW(path)).constData(), &st) != 0) {
        // For an empty path stat was never called, so errno would be left over from something
        // else.
        const int code = path.isEmpty() ? ENOENT : errno;
        errorText = TL(2746, u"Die Datei '%1' konnte nicht geöffnet werden. (%2)"_s, path,
            u"xGetHardlinkCount2\\CreateFileWide: "_s + ErrnoText(code));
        return 0;
    }
    const qint32 links = qint32(st.st_nlink);
    // Files with a single link all get the same zero identity, so compare identities only when
    // NumberOfLinks is above 1.
    if (links == 1) {
        identity = FileIndexFields { 0, 0, 0, 1 };
    } else {
        identity.NumberOfLinks = links;
        identity.VolumeSerialNumber = qint32(VolumeSerialOfDevice(st.st_dev));
        // The 64-bit inode number is split in two: 0x100000002 gives high 1 and low 2.
        identity.FileIndexHigh = qint32(quint32(quint64(st.st_ino) >> 32));
        identity.FileIndexLow = qint32(quint32(st.st_ino));
    }
    return links;
}

void xGetFileVersion(const QString &path, qint32 &major, qint32 &minor, qint32 &revision)
{
    Q_UNUSED(path);
    Q_UNUSED(major);
    Q_UNUSED(minor);
    Q_UNUSED(revision);
}

QString GetFileOwner(const QString &path)
{
    struct stat st = {};
    if (path.isEmpty() || ::stat(FileNameToBytes(MakeLongPathW(path)).constData(), &st) != 0)
        return {};
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when there is no fixed limit; the buffer then starts at 16384 bytes.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct passwd entry = {};
    struct passwd *found = nullptr;
    // getpwuid_r returns its error code, and ERANGE means the buffer is too small. The strings of
    // the entry lie in this buffer, so it must not be resized once the call has succeeded.
    while (::getpwuid_r(st.st_uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    // Also reached without an error, when the user id has no account.
    if (found == nullptr)
        return {};
    return FileNameFromBytes(found->pw_name);
}

} // namespace velmor
