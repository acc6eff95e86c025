/*
 * Reads directory entries with statx and turns them into find records with Windows attribute bits,
 * and converts their times to and from OLE dates. Single paths, visiting listings and bulk
 * listings all get their records from fill; the bulk ones collect the names first and may share
 * the reading among threads. ListDirectoryKinds builds no records and goes by the type the listing
 * gives. A folder that cannot be opened is reported as an errno value, while an entry that cannot
 * be read is left out of the listing.
 */
#include "platform/files/finddata.h"

#include "platform/compat/oledate.h"
#include "platform/files/filename.h"
#include "platform/files/volumeserial.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <thread>
#include <vector>

namespace velmor {

namespace {

FileTime fromTimestamp(const struct statx_timestamp &ts)
{
    return FileTime { ts.tv_sec, ts.tv_nsec };
}

// Serials of the devices met in one listing, so the shared table is asked once per device.
struct SerialCache
{
    dev_t device = 0;
    quint32 serial = 0;
    bool valid = false;

    quint32 of(dev_t dev, int dirFd)
    {
        // Only the last device is kept, which suits a folder whose entries share one; valid tells
        // an empty cache from device number 0. There is no lock, so each thread needs a cache of
        // its own.
        if (!valid || dev != device) {
            serial = VolumeSerial::ofDevice(dev, dirFd);
            device = dev;
            valid = true;
        }
        return serial;
    }
};

// The system is asked for name, while leaf, its last part, only decides the hidden bit; in a
// listing the two are the same. The record is written only once statx has succeeded, and its name
// field is left to the caller.
bool fill(int dirFd, const char *name, const char *leaf, FindData &data, int &errorCode, SerialCache &serials)
{
    struct statx stx = {};
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME, &stx)
        != 0) {
        errorCode = errno;
        return false;
    }
    const mode_t type = stx.stx_mode & S_IFMT;
    quint32 attributes = 0;
    if (type == S_IFLNK) {
        attributes |= FileAttributeReparsePoint;
        // A link to a folder is the junction of this platform: it carries the folder bit, so
        // that tree walks see a folder they must not enter. Only links cost this second call.
        struct stat target = {};
        // A dangling link fails here and stays without the folder bit; that failure is not
        // reported, since the link itself was read.
        if (::fstatat(dirFd, name, &target, 0) == 0 && S_ISDIR(target.st_mode))
            attributes |= FileAttributeDirectory;
    } else {
        if (type == S_IFDIR)
            attributes |= FileAttributeDirectory;
        if (!(stx.stx_mode & S_IWUSR))
            attributes |= FileAttributeReadOnly;
        // Blocks count 512 bytes each: a file of 1048576 bytes with 8 blocks holds 4096 bytes on
        // disk and is marked sparse. The mask is tested first because a file system need not
        // supply the block count.
        if (type == S_IFREG && (stx.stx_mask & STATX_BLOCKS) && stx.stx_blocks * 512 < stx.stx_size)
            attributes |= FileAttributeSparseFile;
    }
    if (leaf[0] == '.')
        attributes |= FileAttributeHidden;
    // The normal bit stands only alone, so it is set after the other bits have been worked out.
    if (attributes == 0)
        attributes = FileAttributeNormal;

    const dev_t device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    data.size = qint64(stx.stx_size);
    data.attributes = attributes;
    data.lastWriteTime = fromTimestamp(stx.stx_mtime);
    data.lastAccessTime = fromTimestamp(stx.stx_atime);
    // The mask tells whether the file system supplied a birth time; without that test an absent
    // one would read as 1970.
    data.creationTime
        = (stx.stx_mask & STATX_BTIME) ? fromTimestamp(stx.stx_btime) : fromTimestamp(stx.stx_ctime);
    data.changeTime = fromTimestamp(stx.stx_ctime);
    data.inode = stx.stx_ino;
    // The inode is split in two 32-bit halves: 0x100000002 becomes high 1 and low 2.
    data.fileIndexHigh = quint32(stx.stx_ino >> 32);
    data.fileIndexLow = quint32(stx.stx_ino);
    data.device = device;
    data.linkCount = stx.stx_nlink;
    data.mode = stx.stx_mode;
    data.volumeSerial = serials.of(device, dirFd);
    return true;
}

} // namespace

double OleDateFromFileTime(const FileTime &time, bool *ok)
{
    // Cleared first, so that the early returns below report failure. A caller needs this flag to
    // tell a failure from midnight on 1899-12-30, whose OLE date is also 0.
    if (ok)
        *ok = false;
    const time_t seconds = time_t(time.seconds);
    struct tm local = {};
    if (::localtime_r(&seconds, &local) == nullptr)
        return 0;
    const qint64 year = qint64(local.tm_year) + 1900;
    if (year < 100 || year > 9999)
        return 0;
    if (ok)
        *ok = true;
    return OleDateFromParts(
        int(year), local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

bool LocalTimeRecurs(qint64 seconds, qint64 &utcOffset)
{
    const auto offsetAt = [](qint64 at, qint64 &offset) {
        const time_t t = time_t(at);
        struct tm local = {};
        if (::localtime_r(&t, &local) == nullptr)
            return false;
        offset = local.tm_gmtoff;
        return true;
    };
    if (!offsetAt(seconds, utcOffset))
        return false;
    // A clock set back does so within a day: another offset met a day before
    // or after may show the same wall-clock time at another moment.
    for (const qint64 probe : { seconds - 86400, seconds + 86400 }) {
        qint64 other = 0, there = 0;
        if (!offsetAt(probe, other) || other == utcOffset)
            continue;
        // The twin is the moment that shows the same wall clock under the other offset. With
        // clocks going from 7200 to 3600 seconds east, the first 02:30 has its twin 3600 seconds
        // later, where the offset is indeed 3600, so the time recurs. At noon the day before, the
        // offset an hour later is still 7200, so it does not.
        const qint64 twin = seconds + utcOffset - other;
        if (offsetAt(twin, there) && there == other)
            return true;
    }
    return false;
}

FileTime FileTimeFromOleDate(double oleDate)
{
    // A date that gives no valid moment becomes second 0, the same value as the start of 1970.
    const QDateTime moment = OleDateToDateTime(oleDate);
    return moment.isValid() ? FileTime { moment.toSecsSinceEpoch(), 0 } : FileTime {};
}

double FindData::lastWriteDate() const
{
    // The stored date counts only while the seconds still match, so changing lastWriteTime needs
    // no reset. Nanoseconds are not compared because the date holds whole seconds.
    return writeDateOf == lastWriteTime.seconds ? writeDate : OleDateFromFileTime(lastWriteTime);
}

double FindData::lastAccessDate() const
{
    return OleDateFromFileTime(lastAccessTime);
}

double FindData::creationDate() const
{
    return creationDateOf == creationTime.seconds ? creationDateValue : OleDateFromFileTime(creationTime);
}

// Call this after the times are filled in. The access date is not stored and is converted at each
// call.
void FindData::workOutDates()
{
    writeDate = OleDateFromFileTime(lastWriteTime);
    writeDateOf = lastWriteTime.seconds;
    creationDateValue = OleDateFromFileTime(creationTime);
    creationDateOf = creationTime.seconds;
}

bool ReadFindData(int dirFd, const QByteArray &name, FindData &data, int &errorCode)
{
    // The record names the last part of the path; "/" names itself.
    QByteArrayView leaf(name);
    // "/a/b/" loses its last slash and then gives "b". The size test keeps "/" from becoming
    // empty, and the one below keeps it from being cut at its own slash.
    while (leaf.size() > 1 && leaf.endsWith('/'))
        leaf.chop(1);
    const qsizetype slash = leaf.lastIndexOf('/');
    if (slash >= 0 && leaf.size() > 1)
        leaf = leaf.sliced(slash + 1);
    const QByteArray leafBytes = leaf.toByteArray();
    SerialCache serials;
    if (!fill(dirFd, name.constData(), leafBytes.constData(), data, errorCode, serials))
        return false;
    data.name = FileNameFromBytes(leafBytes);
    return true;
}

bool FindDataOfPath(const QString &path, FindData &data, int &errorCode)
{
    if (path.isEmpty()) {
        errorCode = ENOENT;
        return false;
    }
    return ReadFindData(AT_FDCWD, FileNameToBytes(path), data, errorCode);
}

namespace {

DIR *openListing(const QString &folder, int &errorCode)
{
    const QByteArray bytes = FileNameToBytes(folder);
    // An empty folder name means the current directory. O_DIRECTORY makes the open fail on
    // anything that is not a folder.
    const int fd = ::open(bytes.isEmpty() ? "." : bytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        errorCode = errno;
        return nullptr;
    }
    // On success the stream owns the descriptor and closedir closes it. On failure it is still
    // ours to close, after errno is saved, because close may change it.
    DIR *dir = ::fdopendir(fd);
    if (dir == nullptr) {
        errorCode = errno;
        ::close(fd);
    }
    return dir;
}

// The next entry of a listing other than "." and "..", null at the end.
const struct dirent *nextEntry(DIR *dir)
{
    while (const struct dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        // Compared character by character so that names such as "..." or ".a" are kept.
        if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))))
            return entry;
    }
    return nullptr;
}

} // namespace

bool ListDirectory(const QString &folder, const std::function<bool(const FindData &)> &visit, int &errorCode)
{
    DIR *dir = openListing(folder, errorCode);
    if (dir == nullptr)
        return false;
    const int fd = ::dirfd(dir);
    SerialCache serials;
    // One record is reused for the whole listing, so a visitor that wants to keep it must copy it.
    FindData data;
    while (const struct dirent *entry = nextEntry(dir)) {
        const char *name = entry->d_name;
        int entryError = 0;
        if (!fill(fd, name, name, data, entryError, serials))
            continue; // gone since it was listed
        data.name = FileNameFromBytes(QByteArrayView(name, qsizetype(strlen(name))));
        if (!visit(data))
            break;
    }
    ::closedir(dir);
    return true;
}

namespace {

// The records of the names (NUL after each) of the folder open as fd, in
// their order; a large folder's statx calls are shared out.
void readEntries(
    int fd, const char *names, const std::vector<size_t> &starts, QList<FindData> &entries, int threads)
{
    const size_t count = starts.size();
    std::vector<FindData> read(count);
    // One char per entry, not vector<bool>: that packs several flags into one byte, and threads
    // setting neighbouring flags would then race.
    std::vector<char> present(count, 0);
    const auto fillRange = [&](size_t from, size_t to) {
        SerialCache serials;
        for (size_t i = from; i < to; ++i) {
            const char *name = names + starts[i];
            int entryError = 0;
            if (!fill(fd, name, name, read[i], entryError, serials))
                continue; // gone since it was listed
            read[i].name = FileNameFromBytes(QByteArrayView(name, qsizetype(strlen(name))));
            read[i].workOutDates();
            present[i] = 1;
        }
    };
    // Below this a folder is read faster than threads start.
    constexpr size_t kPerThread = 2048;
    // 10000 entries with 8 threads allowed give 10000 / 2048 = 4 parts of 2500 each. The lower
    // bound of 1 also covers an empty folder and a thread count of zero or less.
    const size_t parts = std::clamp(count / kPerThread, size_t(1), size_t(std::max(threads, 1)));
    if (parts == 1) {
        fillRange(0, count);
    } else {
        std::vector<std::thread> helpers;
        const size_t step = (count + parts - 1) / parts;
        size_t p = 1;
        // If a thread cannot be started, p still names the first part nobody took, and the loop
        // after this thread's own part reads from there on.
        try {
            for (; p < parts; ++p)
                helpers.emplace_back(fillRange, p * step, std::min(count, (p + 1) * step));
        } catch (const std::system_error &) {
            // No more threads to be had: the rest is read here.
        }
        fillRange(0, step);
        for (; p < parts; ++p)
            fillRange(p * step, std::min(count, (p + 1) * step));
        // The helpers write into read and present, so they must finish before the results are
        // gathered. Destroying a thread that was not joined would end the program.
        for (std::thread &t : helpers)
            t.join();
    }
    entries.reserve(entries.size() + qsizetype(count));
    // Records are appended by index, so the order of the names holds whichever thread finished
    // first.
    for (size_t i = 0; i < count; ++i) {
        if (present[i])
            entries.append(std::move(read[i]));
    }
}

} // namespace

bool ListDirectoryEntries(const QString &folder, QList<FindData> &entries, int &errorCode, int threads)
{
    DIR *dir = openListing(folder, errorCode);
    if (dir == nullptr)
        return false;
    // The names first (one buffer, NUL after each), then the records.
    std::vector<char> names;
    std::vector<size_t> starts;
    while (const struct dirent *entry = nextEntry(dir)) {
        const char *name = entry->d_name;
        // Offsets are kept instead of pointers, since the buffer moves as it grows. The names are
        // copied because the next readdir may overwrite the entry.
        starts.push_back(names.size());
        names.insert(names.end(), name, name + strlen(name) + 1);
    }
    // The descriptor belongs to the stream, so the records must be read before closedir.
    readEntries(::dirfd(dir), names.data(), starts, entries, threads);
    ::closedir(dir);
    return true;
}

bool ListDirectoryEntriesOfNames(
    const QString &folder, QByteArrayView names, QList<FindData> &entries, int &errorCode, int threads)
{
    // Opened for its path only: the folder is not read again.
    const QByteArray bytes = FileNameToBytes(folder);
    // An O_PATH descriptor serves only as the starting point for the statx calls, and opening it
    // needs no read permission on the folder.
    const int fd = ::open(bytes.isEmpty() ? "." : bytes.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        errorCode = errno;
        return false;
    }
    std::vector<size_t> starts;
    // The names "a" and "bc", each with its NUL, give the starts 0 and 2. An empty buffer gives no
    // starts, and the call succeeds without appending anything.
    for (qsizetype at = 0; at < names.size();) {
        starts.push_back(size_t(at));
        const qsizetype end = names.indexOf('\0', at);
        at = end < 0 ? names.size() : end + 1;
    }
    // The last name must end in its NUL for the calls below.
    if (!names.isEmpty() && names.back() != '\0') {
        ::close(fd);
        // Refused before anything is read, so entries stays as it was.
        errorCode = EINVAL;
        return false;
    }
    readEntries(fd, names.data(), starts, entries, threads);
    ::close(fd);
    return true;
}

namespace {

// Links must be sorted out by the caller beforehand, as they would come out as Other here.
EntryKind kindOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    return S_ISREG(mode) ? EntryKind::File : EntryKind::Other;
}

} // namespace

bool ListDirectoryKinds(
    const QString &folder, const std::function<bool(const QString &, EntryKind)> &visit, int &errorCode)
{
    DIR *dir = openListing(folder, errorCode);
    if (dir == nullptr)
        return false;
    const int fd = ::dirfd(dir);
    while (const struct dirent *entry = nextEntry(dir)) {
        const char *name = entry->d_name;
        EntryKind kind = EntryKind::Other;
        struct stat st = {};
        switch (entry->d_type) {
        case DT_DIR:
            kind = EntryKind::Folder;
            break;
        case DT_REG:
            kind = EntryKind::File;
            break;
        case DT_LNK:
            // Flags of 0 make the call follow the link; if the target cannot be reached, the entry
            // counts as a file link.
            kind = ::fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode) ? EntryKind::FolderLink
                                                                           : EntryKind::FileLink;
            break;
        // Some file systems give no type in their listing, so the entry itself is read, and a link
        // is then followed by a second call that reuses st.
        case DT_UNKNOWN:
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone since it was listed
            if (S_ISLNK(st.st_mode))
                kind = ::fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode) ? EntryKind::FolderLink
                                                                               : EntryKind::FileLink;
            else
                kind = kindOfMode(st.st_mode);
            break;
        // Sockets, pipes and devices stay Other and are still passed to visit.
        default:
            break;
        }
        if (!visit(FileNameFromBytes(QByteArrayView(name, qsizetype(strlen(name)))), kind))
            break;
    }
    ::closedir(dir);
    return true;
}

} // namespace velmor
