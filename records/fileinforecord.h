#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace velmor {

// Number of a record's hash slot: 0 the content checksum or picture
// fingerprint, 1..7 the fingerprints of the rotated and mirrored variants.
using HashNumber = quint8;
constexpr int kHashSlots = 8;

// What a running search knows about one found file. Lives in memory only.
// Sizes are bytes; dates are OLE dates (days since 1899-12-30, local time).
struct FileInfoRecord
{
    // The fields go by size, largest alignment first within each run, so
    // that a million records carry no padding to speak of.
    qint32 NodeNr = 0;
    // The collection's stable id of the record (0 while not stored); unlike
    // NodeNr it survives removals, which move records between nodes.
    qint32 RecordId = 0;
    qint32 SourceNr = 0;
    qint32 GroupID = 0;
    QString NameKey;
    qint64 SizeKey = 0;
    QString Path; // below the source folder: empty, or beginning with "/"
    QString Name;
    QString Extension;
    qint64 SIZE = 0;
    double DateLastModified = 0;
    double DateCreated = 0;
    double PicRatio = 0;
    qint32 ExtensionLength = 0;
    qint32 Attributes = 0;
    qint32 PicWidth = 0;
    qint32 PicHeight = 0;
    qint32 PicFormat = 0;
    qint32 CutFromFileStart = 0;
    qint32 CutFromFileEnd = 0;
    qint32 VolumeSerialNumber = 0;
    qint32 FileIndexHigh = 0;
    qint32 FileIndexLow = 0;
    qint32 NumberOfLinks = 0;
    qint32 AudioDuration = 0;
    qint32 AudioBitRate = 0;
    qint32 AudioSamplingRate = 0;
    // A member's item in its archive's listing, where its path alone does
    // not name it (another item has that path); -1 otherwise.
    qint32 ArchiveItem = -1;
    QString PathInsideZip;
    QString ArchiveTempFileNr;
    QList<qint32> HashAudioArray;
    // The slots stay one empty list until a slot is written, which keeps a
    // million records small.
    QList<QByteArray> HashArray;
    std::array<bool, kHashSlots> HashCreated {};
    bool HaveErrorMessage = false;
    quint8 ArchiveType = 0;
    quint8 PercentMatch = 0;
    bool IsReferenceFile = false;
    // Who a plain file was when the walk read it (inode 0: not known); the
    // result row keeps it so that file operations spare a stat per row.
    quint64 WalkDevice = 0;
    quint64 WalkInode = 0;
    qint64 WalkMtimeNs = 0;
    qint64 WalkCtimeNs = 0;

    // Slot n, empty when never written or n is outside 0..7.
    QByteArray hashSlot(int n) const;
    // Writes slot n; a number outside 0..7 is ignored.
    void setHashSlot(int n, QByteArray bytes);
};

QString GetRecordPathWithFileName(const FileInfoRecord &rec);
QString GetRecordFileNameWithExtension(const FileInfoRecord &rec);
// The file identity key of hard links: decimal "volume-high-low" (volume as
// its absolute value), or "high-low" when all sources lie on one volume.
QString GetRecordHardlinkIDkey(const FileInfoRecord &rec, bool QuellSerialsAllSame);
// The same key in upper-case hexadecimal, parts joined without separator.
QString GetRecordHardlinkIDkeyFormatted(const FileInfoRecord &rec, bool QuellSerialsAllSame);
// Who the file is, for comparing: volume serial (one per device), index high
// and low, always all three. The displayed keys above may leave the volume
// out, which the source folders' own volumes cannot vouch for: two mounts
// below one source folder number their files alike.
QString GetRecordFileIdentityKey(const FileInfoRecord &rec);

} // namespace velmor
