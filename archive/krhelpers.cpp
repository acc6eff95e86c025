/*
 * Gives the archive component its path, file system, date, error log and result text helpers,
 * built on POSIX calls and Qt strings. Paths pass through FileNameToBytes before a system call,
 * and the checks on them use lstat, so a symbolic link is judged as itself and not as its target.
 * For the log, SetErrorLogFolder stores a folder, ErrorLogPath builds the file name from it, and
 * WriteErrorLog hands that to AppendErrorLogLine, which turns a failure into a single warning per
 * log path. Date conversions meet at whole Unix seconds in one direction and local OLE day numbers
 * in the other.
 */
#include "archive/krhelpers.h"

#include "archive/logcategory.h"
#include "platform/files/filename.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QStringList>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <mutex>

using namespace Qt::StringLiterals;

namespace velmor::krzip {

// The last dot of the whole text counts, even one in a folder name: "/my.folder/readme" gives
// "folder/readme". Without a dot the result is empty.
QString GetFileExtension(const QString &text)
{
    const qsizetype dot = text.lastIndexOf(u'.');
    return dot < 0 ? QString() : text.mid(dot + 1);
}

QString AddLongPathPrefix(QString &path)
{
    return path;
}

bool FileExistsW(const QString &path)
{
    struct stat st;
    return !path.isEmpty() && ::lstat(FileNameToBytes(path).constData(), &st) == 0;
}

bool FolderExistsW(const QString &path)
{
    if (path.isEmpty())
        return false;
    QString p = path;
    // lstat follows a link whose path ends in a slash, so trailing slashes go first. The size
    // check keeps the root "/" from becoming empty.
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    struct stat st;
    return ::lstat(FileNameToBytes(p).constData(), &st) == 0;
}

QString LibraryFolder()
{
    Dl_info info {};
    // The address of this very function makes dladdr name the file that contains it, which is the
    // library and not the program that loaded it.
    if (::dladdr(reinterpret_cast<void *>(&LibraryFolder), &info) && info.dli_fname) {
        const QString lib = FileNameFromBytes(info.dli_fname);
        const qsizetype slash = lib.lastIndexOf(u'/');
        // For a library directly under the root the slash is at 0 and left(0) would be empty, so
        // that case returns "/" below.
        if (slash > 0)
            return lib.left(slash);
        if (slash == 0)
            return u"/"_s;
    }
    return u"."_s;
}

namespace {

QString &errorLogFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void SetErrorLogFolder(const QString &folder)
{
    errorLogFolder() = folder;
}

QString ErrorLogPath()
{
    const QString &folder = errorLogFolder();
    return (folder.isEmpty() ? LibraryFolder() : folder) + u"/krZIP_Error.txt"_s;
}

void WriteErrorLog(const QString &text)
{
    AppendErrorLogLine(ErrorLogPath(), text);
}

namespace {

// The caller never hears of it; the terminal does, once for each log, so that a run of errors
// into a log that cannot be written does not flood it.
void reportUnwrittenLog(const QString &logPath, int error)
{
    static std::mutex lock;
    static QSet<QString> reported;
    {
        // The lock covers the lookup and the insert as one step, so two threads cannot both report
        // a path. It is released before the warning is logged.
        const std::lock_guard guard(lock);
        if (reported.contains(logPath))
            return;
        reported.insert(logPath);
    }
    qCWarning(lcKrZip).noquote() << "cannot write the error log" << logPath << ":" << std::strerror(error);
}

} // namespace

void AppendErrorLogLine(const QString &logPath, const QString &text)
{
    // O_APPEND puts each write at the current end of the file, and O_NOFOLLOW makes the open fail
    // when the log's own name is a symbolic link.
    const int fd = ::open(
        FileNameToBytes(logPath).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        reportUnwrittenLog(logPath, errno);
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    QString stamp = locale.toString(now.date(), QLocale::ShortFormat);
    // The log's date-time text shows the date alone at midnight.
    if (now.time().hour() || now.time().minute() || now.time().second())
        stamp += u' ' + now.time().toString(u"HH:mm:ss"_s);
    const QString line = stamp + u" - "_s + text + u"\r\n"_s;
    // The text goes out as UTF-16 with the low byte first and no byte order mark: "A" becomes 41
    // 00.
    QByteArray bytes;
    bytes.reserve(line.size() * 2);
    for (QChar c : line) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        // A signal can interrupt a write before anything is written; that is retried. A short
        // write moves p on and lowers left, so the loop goes on with the rest.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so ENOSPC is reported in its place.
            reportUnwrittenLog(logPath, n < 0 ? errno : ENOSPC);
            break;
        }
        p += n;
        left -= n;
    }
    // With left above 0 the failed write has been reported already. EINTR is passed over because
    // Linux has released the descriptor by then, and a second close could hit another file.
    if (::close(fd) != 0 && left == 0 && errno != EINTR)
        reportUnwrittenLog(logPath, errno);
}

bool CreatePath(const QString &path)
{
    if (!path.startsWith(u'/'))
        return false;
    QString p = path;
    if (!p.endsWith(u'/'))
        p += u'/';
    // The search starts at 1 to pass the leading slash. "/a/b/" tries "/a" and then "/a/b",
    // parents before children, since mkdir makes one level at a time.
    for (qsizetype sep = p.indexOf(u'/', 1); sep > 0; sep = p.indexOf(u'/', sep + 1)) {
        const QString folder = p.left(sep);
        if (folder.endsWith(u'/') || FolderExistsW(folder))
            continue;
        // EEXIST counts as success: another process may make the folder between the check and this
        // call.
        if (::mkdir(FileNameToBytes(folder).constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Returns 0 when the path is empty or cannot be examined. Existing items have at least one bit,
// since 128 replaces an empty set; a dot-named folder its owner cannot write gives 1 + 2 + 16 =
// 19.
std::int32_t FileAttributes(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::lstat(FileNameToBytes(path).constData(), &st) != 0)
        return 0;
    std::int32_t a = 0;
    if (!(st.st_mode & S_IWUSR))
        a |= 1;
    if (AfterLastSlash(path).startsWith(u'.'))
        a |= 2;
    if (S_ISDIR(st.st_mode))
        a |= 16;
    // Linux counts st_blocks in units of 512 bytes, so a file of 1 MiB with no blocks allocated
    // gets this bit.
    if (S_ISREG(st.st_mode) && qint64(st.st_blocks) * 512 < qint64(st.st_size))
        a |= 512;
    if (S_ISLNK(st.st_mode))
        a |= 1024;
    return a ? a : 128;
}

namespace {

constexpr qint64 kFileTimeEpochDiffSecs = 11644473600LL; // 1601-01-01 to 1970-01-01
const qint64 kOleBaseJulian = QDate(1899, 12, 30).toJulianDay();

double LocalToOle(const QDateTime &local)
{
    const qint64 days = local.date().toJulianDay() - kOleBaseJulian;
    // The integer division drops the milliseconds before the fraction is taken. 06:00 the day
    // before the base has days = -1 and frac = 0.25, which makes -1.25.
    const double frac = local.time().msecsSinceStartOfDay() / 1000 / 86400.0;
    // OLE dates before the base count the time part away from zero.
    return days < 0 ? double(days) - frac : double(days) + frac;
}

QDateTime OleToLocal(double date)
{
    const double whole = std::trunc(date);
    const double frac = std::fabs(date - whole);
    // A time of day is seldom an exact binary fraction, so rounding to the nearest second keeps
    // 04:05:06 from coming back as 04:05:05.
    qint64 secs = qint64(std::llround(frac * 86400.0));
    qint64 days = qint64(whole);
    if (secs >= 86400) {
        secs -= 86400;
        days += date < 0 ? -1 : 1;
    }
    return QDateTime(QDate::fromJulianDay(kOleBaseJulian + days), QTime(0, 0).addSecs(int(secs)));
}

} // namespace

double FileTimeToDate(std::uint64_t fileTime)
{
    const qint64 secs = qint64(fileTime / 10000000ULL) - kFileTimeEpochDiffSecs;
    // localtime_r, unlike QDateTime's conversion, does not read the zone file again on every call:
    // listing an archive converts three dates per item.
    const time_t t = time_t(secs);
    struct tm tm;
    if (!localtime_r(&t, &tm))
        return LocalToOle(QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toLocalTime());
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections before QDate takes
    // them.
    const qint64 days = QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday).toJulianDay() - kOleBaseJulian;
    const double frac = (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
    return days < 0 ? double(days) - frac : double(days) + frac;
}

std::uint64_t DateToFileTime(double date)
{
    const qint64 secs = OleToLocal(date).toSecsSinceEpoch() + kFileTimeEpochDiffSecs;
    // A date before 1601 would wrap to a huge unsigned number, so it becomes 0.
    return secs < 0 ? 0 : std::uint64_t(secs) * 10000000ULL;
}

double PropVariantToDate(const sz::PROPVARIANT &value)
{
    switch (value.vt) {
    case sz::VT_FILETIME:
        return FileTimeToDate(
            (std::uint64_t(value.filetime.dwHighDateTime) << 32) | value.filetime.dwLowDateTime);
    case sz::VT_DATE:
    case sz::VT_R8:
        return value.dblVal;
    default:
        return 0;
    }
}

void DateToPropVariant(double date, sz::PROPVARIANT *value)
{
    sz::PropClear(value);
    const std::uint64_t ft = DateToFileTime(date);
    value->vt = sz::VT_FILETIME;
    value->filetime.dwLowDateTime = std::uint32_t(ft);
    value->filetime.dwHighDateTime = std::uint32_t(ft >> 32);
}

QString AfterLastSlash(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString NamelessItemName(const QString &archivePath)
{
    const QString name = AfterLastSlash(archivePath);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

// Works on the text alone, without a look at the disk. For "a/../b" the part "a" is added, removed
// by "..", and "b" remains; in "a/../../x" the second ".." finds no part left and fails. On
// failure relative keeps its old value.
bool SafeRelativePath(const QString &itemPath, QString &relative)
{
    QStringList parts;
    for (const QString &part : itemPath.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            if (parts.isEmpty())
                return false;
            parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    relative = parts.join(u'/');
    return true;
}

bool LinkBelow(const QString &folder, const QString &path)
{
    QString base = folder;
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    // The slash at the end keeps "/out" from accepting "/output/x" as a path below it.
    const QString prefix = base == u"/" ? base : base + u'/';
    if (!path.startsWith(prefix))
        return false;
    const QStringList parts = path.mid(prefix.size()).split(u'/', Qt::SkipEmptyParts);
    QString p = base;
    for (const QString &part : parts) {
        p = p == u"/" ? QString(p + part) : QString(p + u'/' + part);
        struct stat st;
        if (::lstat(FileNameToBytes(p).constData(), &st) != 0)
            return false; // nothing further exists
        if (S_ISLNK(st.st_mode))
            return true;
    }
    return false;
}

QString OperationResultText(std::int32_t result, bool encrypted)
{
    switch (result) {
    case 0:
        return {};
    case 1:
        return u"Unsupported Method"_s;
    case 2:
        return encrypted ? u"Data Error. Wrong password?"_s : u"Data Error"_s;
    case 3:
        return u"CRC Error"_s;
    case 4:
        return u"unavailable data"_s;
    case 5:
        return u"unexpected end of data"_s;
    case 6:
        return u"data after the end"_s;
    case 7:
        return u"not an archive"_s;
    case 8:
        return u"headers error"_s;
    case 9:
        return u"wrong password"_s;
    default:
        return u"Unknown error: %1"_s.arg(result);
    }
}

} // namespace velmor::krzip
