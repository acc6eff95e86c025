#pragma once

#include "platform/files/finddata.h"

#include <QString>

#include <functional>

namespace velmor {

// Where the file helpers write their error-log lines (without the time stamp, which the error
// log puts in front). Until the start-up installs the program's error log the lines go to the
// debug output. Returns the previous sink.
using FileErrorLog = std::function<void(const QString &line)>;
FileErrorLog SetFileErrorLog(FileErrorLog sink);
void WriteFileErrorLog(const QString &line);

// The date readers' answer for a time stamp that no OLE date can hold: 9 Feb 2070 20:59:59.
inline constexpr double kFallbackFileDate = 62133.874988426;

// The identity fields of a found file: equal serial and both index halves mean one file.
struct FileIndexFields
{
    qint32 VolumeSerialNumber = 0;
    qint32 FileIndexHigh = 0;
    qint32 FileIndexLow = 0;
    qint32 NumberOfLinks = 0;
};

// Existence. A symbolic link counts as the entry itself, even when it dangles; a last part
// with "*" or "?" that names no entry matches the folder's entries (without regard to case).
bool xExistFile_W(const QString &path);
bool xExistFile(const QString &path);
// True for an entry that is not a folder, and for one that cannot be
// checked (no permission, a loop of links).
bool xExistFileByAttributes(const QString &path);
// True when the entry exists; one trailing "/" is ignored. A file of that name passes too.
bool xExistFolder_W(const QString &path);
bool xExistFolder(const QString &path);
// True when the folder holds nothing but "." and "..", or cannot be listed.
bool xDirEmpty_W(const QString &folder);
// True when the mount point or path exists.
bool xExistDrive(const QString &root);

// The Windows attribute bits of the entry (see FileAttribute), 0 when it cannot be read.
quint32 xGetFileAttributesWide(const QString &path);

// Sizes in bytes.
qint64 xGetFileSizeByPath_W(const QString &path);
qint64 xGetFileSizeByWFD_W(const FindData &data);
// The size of an open file; on failure 0, the error text and a line in the error log.
qint64 xGetFileSizeByHandle(int fd, const QString &path, QString &errorText);
// low read as unsigned plus high times 2^32 (a negative high adds nothing).
qint64 xGetFileSizeByValues(qint32 low, qint32 high, const QString &displayName = {});

// OLE dates of the record; the fallback date and a line in the error log when no date can hold them.
double xGetFileCreationDateWFD(const FindData &data, const QString &path);
double xGetFileModifiedDateWFD(const FindData &data, const QString &path);
// 0 when nothing is found.
double xGetFileCreationDate(const QString &path);

// Link count of the file (following a link); 0 with the error text set on failure. The identity
// is written only on success: all zero but the count for a file with a single link.
qint32 xGetHardlinkCount2(const QString &path, FileIndexFields &identity, QString &errorText);

// Writes the four identity fields into any record that has them (the found-file record).
template<class Record> qint32 xGetHardlinkCount2(const QString &path, Record &record, QString &errorText)
{
    FileIndexFields identity;
    const qint32 links = xGetHardlinkCount2(path, identity, errorText);
    if (links > 0) {
        record.VolumeSerialNumber = identity.VolumeSerialNumber;
        record.FileIndexHigh = identity.FileIndexHigh;
        record.FileIndexLow = identity.FileIndexLow;
        record.NumberOfLinks = identity.NumberOfLinks;
    }
    return links;
}

// Files here carry no version resource: the outputs are left as the caller set them.
void xGetFileVersion(const QString &path, qint32 &major, qint32 &minor, qint32 &revision);

// The account name of the file's owner, "" when it cannot be told.
QString GetFileOwner(const QString &path);

} // namespace velmor
