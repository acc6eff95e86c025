#pragma once

#include "platform/files/fileidentity.h"
#include "records/fileinforecord.h"
#include "records/hashingstate.h"

#include <QString>

#include <functional>

namespace velmor {

class CryptoLibrary;
class ProgressPanel;
struct SearchRunControl;

// How a digest routine ended. Only Done means the slot holds a new checksum;
// Interrupted (stop or skip of the search) and Failed leave it as it was.
enum class HashResult { Done, Failed, Interrupted };

// Who a plain file was when the walk read it (inode 0: not known, as for
// archive members).
FileIdentity WalkIdentityOf(const FileInfoRecord &record);

// Checks that the digests of the search can be made. True with an empty error
// text on success.
bool InitCryptoProvider(QString &errorText);
// The same check on the given library (the one-argument form checks the shared one).
bool InitCryptoProvider(const CryptoLibrary &library, QString &errorText);
void ReleaseCryptoProvider();

// Digest of the first count bytes of data into the record's hash slot
// (a slot outside 0..7 stores nothing).
HashResult CreateHashFromArray(
    const QByteArray &data, qint32 count, QString &errorText, FileInfoRecord &record, HashNumber slot);
// Checksum of the file's content, less the record's cut regions, into slot 0.
// Files no longer than the digest are stored as their own bytes, zero-filled.
// Shows progress on long files and obeys the run's state: waits while it is
// paused, ends on a stop, and takes a skip back. A file that is not the one
// the walk saw, or that changed while it was read, gives no checksum.
HashResult CreateHashFromFile(
    const QString &path, FileInfoRecord &record, QString &errorText, SearchRunControl &run);

// Where the progress of long files goes; nullptr shows none.
void SetChecksumProgressPanel(ProgressPanel *panel);

// Digest of whole data with the given algorithm; empty for an unknown id.
QByteArray DigestOf(quint32 algorithmId, QByteArrayView data);

// The first block of a file: the digest of its first bytes (for files of at
// least kFirstBlockTailFrom bytes, of its first and last block), and, when the
// block held the whole file, the file's checksum as CreateHashFromFile makes it
// without cut regions. The digest alone is never a file's checksum.
inline constexpr qint64 kFirstBlockTailFrom = 1 << 20;
struct FirstBlockDigest
{
    QByteArray digest;
    QByteArray checksum; // empty unless the block was the whole file
    qint64 size = 0; // of the file when it was read
    FileIdentity identity; // the file as it was opened (inode 0: not known)
};

// These two read on any thread: no progress, no dialogs, no search state
// changes. stopped is polled between blocks; true ends the read as Interrupted.
// A file that changed while it was read fails with the change as its text.
// keyOf, when given, makes the digest of a block that is not the whole file
// (a key compared within one search only, never stored).
using FirstBlockKeyOf = QByteArray (*)(QByteArrayView bytes);
HashResult ReadFirstBlockDigest(const QString &path, quint32 algorithmId, qint32 hashLength, qint64 block,
    FirstBlockDigest &out, QString &errorText, FirstBlockKeyOf keyOf = nullptr);
HashResult ReadWholeChecksum(const QString &path, quint32 algorithmId, qint32 hashLength, qint64 blockSize,
    const std::function<bool()> &stopped, QByteArray &checksum, QString &errorText);

// Bytes read from files for checksums and first blocks since the program started.
qint64 ContentBytesRead();

} // namespace velmor
