#pragma once

#include <QByteArray>
#include <QString>

namespace velmor {

// Algorithm identifiers of the digests; the values are the ones the checksum
// database and the settings were written with.
enum : quint32 {
    CALG_MD5 = 0x8003,
    CALG_SHA1 = 0x8004,
    CALG_SHA_256 = 0x800C,
    CALG_SHA_384 = 0x800D,
    CALG_SHA_512 = 0x800E,
};

// The digest choice of a search, written by the search set-up and read by the
// checksum routines.
struct HashingState
{
    quint32 AlgorithmId = 0;
    qint32 HashLength = 0;
    // Blocks per side of the block-mean fingerprint (8 with 64 entries, 16 with 256).
    qint32 BlockGridSize = 8;
    QString AlgorithmName;
    QByteArray HashBuffer;
    qint32 ReadBlockSize = 16384;
    QString ChecksumActionText;

    // The state of a ChecksumAlgorithm code 1..5 (MD5, SHA1-160, SHA2-256,
    // SHA2-384, SHA2-512); any other code leaves the digest unset.
    static HashingState ForChecksumAlgorithm(qint32 code, qint32 readBlockSize = 16384);
};

// The one hashing state of the program.
HashingState &CurrentHashingState();

} // namespace velmor
