#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <limits>

namespace velmor {

// Attribute bits with their Windows values, as stored formats and filters use them.
enum FileAttribute : quint32 {
    FileAttributeReadOnly = 0x1,
    FileAttributeHidden = 0x2,
    FileAttributeDirectory = 0x10,
    FileAttributeNormal = 0x80,
    FileAttributeSparseFile = 0x200,
    FileAttributeReparsePoint = 0x400,
};

// A moment as the system gives it: seconds and nanoseconds since 1970-01-01 UTC.
struct FileTime
{
    qint64 seconds = 0;
    quint32 nanoseconds = 0;
    bool operator==(const FileTime &) const = default;
};

// The find record: what one directory entry says about itself, read with one
// statx call that does not follow a symbolic link.
struct FindData
{
    QString name; // the entry's name, losslessly decoded
    qint64 size = 0;
    quint32 attributes = 0;
    FileTime lastWriteTime;
    FileTime lastAccessTime;
    FileTime creationTime; // birth time, else the last change of the inode
    FileTime changeTime; // the last change of the inode (no program can set it back)
    quint32 fileIndexHigh = 0;
    quint32 fileIndexLow = 0;
    quint64 inode = 0;
    dev_t device = 0;
    quint32 linkCount = 0;
    quint32 volumeSerial = 0;
    quint32 mode = 0; // st_mode: type and permission bits

    // The halves of the size as the Windows record holds them.
    quint32 sizeHigh() const { return quint32(quint64(size) >> 32); }
    quint32 sizeLow() const { return quint32(quint64(size)); }
    bool isDirectory() const { return attributes & FileAttributeDirectory; }
    bool isSymbolicLink() const { return attributes & FileAttributeReparsePoint; }
    // OLE dates (days since 1899-12-30, local time, whole seconds); 0 for no time.
    double lastWriteDate() const;
    double lastAccessDate() const;
    double creationDate() const;

    // The write and creation dates as a listing worked them out (a local-time
    // conversion each, on the lister's thread), used while the times are
    // still the seconds they were made from.
    qint64 writeDateOf = std::numeric_limits<qint64>::min();
    qint64 creationDateOf = std::numeric_limits<qint64>::min();
    double writeDate = 0;
    double creationDateValue = 0;
    void workOutDates();
};

// Reads the entry "name" of the open directory dirFd (AT_FDCWD for a path) without following a
// symbolic link. On failure returns false and sets errorCode to the errno value.
bool ReadFindData(int dirFd, const QByteArray &name, FindData &data, int &errorCode);
// The same for a whole path; the record's name is the last part of the path.
bool FindDataOfPath(const QString &path, FindData &data, int &errorCode);

// Calls visit for every entry of the folder except "." and "..", in the order the file system
// gives them, until visit returns false. An entry that vanishes between listing and reading is
// left out. Returns false with errorCode set when the folder cannot be opened.
bool ListDirectory(const QString &folder, const std::function<bool(const FindData &)> &visit, int &errorCode);
// The same entries appended to entries, in the same order, with their dates worked out; the
// entries of a large folder are read on up to threads threads at once.
bool ListDirectoryEntries(const QString &folder, QList<FindData> &entries, int &errorCode, int threads = 1);
// The same for names a listing of the folder gave earlier (each followed by a NUL), in their
// order, without listing the folder again; a name gone since is left out.
bool ListDirectoryEntriesOfNames(
    const QString &folder, QByteArrayView names, QList<FindData> &entries, int &errorCode, int threads = 1);

// What a directory entry is, as far as a listing tells without reading each entry.
enum class EntryKind { Folder, File, FolderLink, FileLink, Other };
// Calls visit with the name and kind of every entry except "." and "..", until it returns false.
// Cheaper than ListDirectory: only entries the listing leaves untyped, and links (whose target
// decides between FolderLink and FileLink, a dangling one counting as a file link), are read.
bool ListDirectoryKinds(
    const QString &folder, const std::function<bool(const QString &, EntryKind)> &visit, int &errorCode);

// The OLE date of a moment in local time, whole seconds; ok is false when the date cannot
// be held (after the year 9999 or before 100).
double OleDateFromFileTime(const FileTime &time, bool *ok = nullptr);
// Whether the local wall-clock time of a moment (seconds since 1970 UTC) is
// also that of another moment, as in the hour a clock set back for the end of
// daylight saving shows twice; utcOffset: the moment's offset from UTC in
// seconds east, which tells the two apart.
bool LocalTimeRecurs(qint64 seconds, qint64 &utcOffset);
// The moment of an OLE date taken as local time.
FileTime FileTimeFromOleDate(double oleDate);

} // namespace velmor
