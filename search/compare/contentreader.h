#pragma once

#include "records/contentchecksum.h"

#include <QString>

#include <functional>

namespace velmor {

// Where the staged content comparison gets its digests from. Passed in so
// that tests count what is read; every call may come from a worker thread.
class ContentReader
{
public:
    virtual ~ContentReader() = default;
    // The digest of the file's first `block` bytes (and its checksum when the
    // block is the whole file).
    virtual HashResult firstBlock(
        const QString &path, qint64 block, FirstBlockDigest &out, QString &errorText)
        = 0;
    // The whole file's checksum; stopped is polled between blocks.
    virtual HashResult whole(
        const QString &path, const std::function<bool()> &stopped, QByteArray &checksum, QString &errorText)
        = 0;
};

// Reads the files themselves with the search's digest.
class FileContentReader final : public ContentReader
{
public:
    // keyOf: the key of first blocks that are not the whole file (see
    // ReadFirstBlockDigest); none makes it with the search's digest.
    FileContentReader(
        quint32 algorithmId, qint32 hashLength, qint64 blockSize, FirstBlockKeyOf keyOf = nullptr)
        : m_AlgorithmId(algorithmId)
        , m_HashLength(hashLength)
        , m_BlockSize(blockSize)
        , m_KeyOf(keyOf)
    { }
    HashResult firstBlock(
        const QString &path, qint64 block, FirstBlockDigest &out, QString &errorText) override
    {
        return ReadFirstBlockDigest(path, m_AlgorithmId, m_HashLength, block, out, errorText, m_KeyOf);
    }
    HashResult whole(const QString &path, const std::function<bool()> &stopped, QByteArray &checksum,
        QString &errorText) override
    {
        return ReadWholeChecksum(
            path, m_AlgorithmId, m_HashLength, m_BlockSize, stopped, checksum, errorText);
    }

private:
    quint32 m_AlgorithmId;
    qint32 m_HashLength;
    qint64 m_BlockSize;
    FirstBlockKeyOf m_KeyOf;
};

} // namespace velmor
