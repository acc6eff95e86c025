#pragma once

#include <QString>

// The calls of the UnRAR library that the RAR scanner and the preview make,
// built over libarchive (Debian's 7-Zip engine has no RAR codec). Names,
// codes, flags and callback messages are those of the library's published
// interface; names are QStrings and wide strings are UTF-16 (char16_t).
//
// Differences from the library, all on purpose:
// - a volume set is found from its first volume (name.partN.rar upwards, or
//   name.rar, name.r00, name.r01 ...) and read as one archive; libarchive
//   joins split members, so no continuation header (Flags 0x01) is reported;
// - an encrypted member is never written: the callback is asked for a
//   password (UCM_NEEDPASSWORDW) and the extraction answers
//   ERAR_MISSING_PASSWORD; libarchive cannot decrypt RAR data in any case;
// - a member is written only to a name that does not exist yet, never
//   through a link, and a failed or cancelled extraction removes its output.
namespace velmor {

enum : int {
    ERAR_SUCCESS = 0,
    ERAR_END_ARCHIVE = 10,
    ERAR_NO_MEMORY = 11,
    ERAR_BAD_DATA = 12,
    ERAR_BAD_ARCHIVE = 13,
    ERAR_UNKNOWN_FORMAT = 14,
    ERAR_EOPEN = 15,
    ERAR_ECREATE = 16,
    ERAR_ECLOSE = 17,
    ERAR_EREAD = 18,
    ERAR_EWRITE = 19,
    ERAR_SMALL_BUF = 20,
    ERAR_UNKNOWN = 21,
    ERAR_MISSING_PASSWORD = 22,
    ERAR_EREFERENCE = 23,
    ERAR_BAD_PASSWORD = 24,
    // Not the library's: libarchive, which reads the archives, cannot be loaded.
    ERAR_NO_LIBRARY = 100,
};

enum : unsigned { RAR_OM_LIST = 0, RAR_OM_EXTRACT = 1 };
enum : int { RAR_SKIP = 0, RAR_TEST = 1, RAR_EXTRACT = 2 };
enum : qintptr { RAR_VOL_ASK = 0, RAR_VOL_NOTIFY = 1 };

enum UNRARCALLBACK_MESSAGES : unsigned {
    UCM_CHANGEVOLUME = 0, // P1 8-bit name, P2 RAR_VOL_ASK or RAR_VOL_NOTIFY
    UCM_PROCESSDATA = 1, // P1 the data, P2 its size
    UCM_NEEDPASSWORD = 2, // P1 8-bit buffer, P2 its size
    UCM_CHANGEVOLUMEW = 3, // P1 UTF-16 name
    UCM_NEEDPASSWORDW = 4, // P1 UTF-16 buffer, P2 its size in characters
};

// Flags of RAROpenArchiveDataEx.
enum : unsigned {
    ROADF_VOLUME = 0x0001,
    ROADF_ENCHEADERS = 0x0080,
    ROADF_FIRSTVOLUME = 0x0100,
};

// Flags of RARHeaderDataEx.
enum : unsigned {
    RHDF_SPLITBEFORE = 0x01,
    RHDF_SPLITAFTER = 0x02,
    RHDF_ENCRYPTED = 0x04,
    RHDF_DIRECTORY = 0x20,
};

// Return -1 to stop the operation, a positive value to go on.
using UNRARCALLBACK = int (*)(unsigned msg, qintptr UserData, qintptr P1, qintptr P2);

class RarArchive;
using RarHandle = RarArchive *;

struct RAROpenArchiveDataEx
{
    QString ArcNameW;
    unsigned OpenMode = RAR_OM_LIST;
    unsigned OpenResult = 0; // out
    unsigned Flags = 0; // out, ROADF_*
    UNRARCALLBACK Callback = nullptr;
    qintptr UserData = 0;
};

struct RARHeaderDataEx
{
    QString ArcNameW; // the volume the header was read from
    QString FileNameW; // "/"-separated path inside the archive
    unsigned Flags = 0; // RHDF_*
    unsigned UnpSize = 0;
    unsigned UnpSizeHigh = 0;
    unsigned FileTime = 0; // modification time, local DOS date (high 16 bits) and time
    unsigned FileAttr = 0; // read-only 1, hidden 2, folder 0x10, link 0x400, else normal 0x80
    unsigned UnixMode = 0; // the member's type and mode bits (S_IFREG, S_IFDIR, S_IFLNK ...)
};

// nullptr with OpenResult set on failure.
RarHandle RAROpenArchiveEx(RAROpenArchiveDataEx *ArchiveData);
int RARCloseArchive(RarHandle hArcData);
// 0 a header was read, ERAR_END_ARCHIVE at the end, else an error code.
int RARReadHeaderEx(RarHandle hArcData, RARHeaderDataEx *HeaderData);
// RAR_SKIP, RAR_TEST, or RAR_EXTRACT to DestName (DestPath is not used:
// the search always gives the full name). Moves to the next header.
int RARProcessFileW(RarHandle hArcData, int Operation, const QString &DestPath, const QString &DestName);
void RARSetCallback(RarHandle hArcData, UNRARCALLBACK Callback, qintptr UserData);

// Not in the library: a member found again without reading the headers
// before it. RarHeaderOffset gives where the header last read starts in the
// archive file, or -1 where the archive cannot be read from there (a volume
// set, a solid or self-extracting archive, encrypted headers). After
// RarSeekHeader the next RARReadHeaderEx reads the header at that offset.
qint64 RarHeaderOffset(RarHandle hArcData);
int RarSeekHeader(RarHandle hArcData, qint64 offset);
// True when members of the archive are decoded from the start of the
// archive (a solid archive): skipping a member decodes it.
bool RarIsSolid(RarHandle hArcData);

// What the layer has done in this process: headers read, readers started
// (each reads from an archive's start or a header's offset), and members
// decoded (written, tested, or skipped in a solid archive).
struct RarReadCounts
{
    qint64 headers = 0;
    qint64 readers = 0;
    qint64 decoded = 0;
};
RarReadCounts RarReadCountsSoFar();

// The volumes of the set that starts at firstVolume, in order, the first
// included; a later volume is listed only while its predecessors exist.
// missingNext gets the name of the first volume that is not there.
QStringList RarVolumeNames(const QString &firstVolume, QString *missingNext = nullptr);

} // namespace velmor
