#include "records/blockreader.h"

#include "platform/apierror.h"

#include <cerrno>
#include <unistd.h>

namespace velmor {

namespace {

// Below this a helper thread costs more than it saves.
constexpr qint64 kReadAheadMinimum = 4 << 20;

} // namespace

bool BlockReader::readFully(int fd, char *buf, qint64 len, qint64 offset, QString &why)
{
    qint64 done = 0;
    while (done < len) {
        const ssize_t n = ::pread(fd, buf + done, static_cast<size_t>(len - done), offset + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            why = ErrnoText(errno);
            return false;
        }
        if (n == 0) {
            why = QStringLiteral("Unexpected end of file after %1 of %2 bytes").arg(done).arg(len);
            return false;
        }
        done += n;
    }
    return true;
}

BlockReader::BlockReader(int fd, qint64 start, qint64 length, qint64 blockSize)
    : m_Fd(fd)
    , m_Start(start)
    , m_Length(length)
    , m_BlockSize(blockSize > 0 ? blockSize : 16384)
{
    m_Blocks = (m_Length + m_BlockSize - 1) / m_BlockSize;
    const size_t bytes = static_cast<size_t>(std::min(m_Length, m_BlockSize));
    m_Buffers[0].resize(bytes);
    if (m_Length >= kReadAheadMinimum && m_Blocks >= 4) {
        m_Buffers[1].resize(bytes);
        m_Thread = std::thread([this] { readAhead(); });
    }
}

BlockReader::~BlockReader()
{
    if (m_Thread.joinable()) {
        {
            std::lock_guard lock(m_Lock);
            m_Stop = true;
        }
        m_Changed.notify_all();
        m_Thread.join();
    }
}

qint64 BlockReader::blockLength(qint64 k) const
{
    return std::min(m_BlockSize, m_Length - k * m_BlockSize);
}

void BlockReader::readAhead()
{
    for (qint64 k = 0; k < m_Blocks; ++k) {
        const int slot = static_cast<int>(k & 1);
        {
            std::unique_lock lock(m_Lock);
            m_Changed.wait(lock, [&] { return m_Stop || !m_Filled[slot]; });
            if (m_Stop)
                return;
        }
        QString why;
        const bool ok
            = readFully(m_Fd, m_Buffers[slot].data(), blockLength(k), m_Start + k * m_BlockSize, why);
        {
            std::lock_guard lock(m_Lock);
            if (!ok) {
                m_Failed = true;
                m_Why = why;
            } else {
                m_Filled[slot] = true;
            }
        }
        m_Changed.notify_all();
        if (!ok)
            return;
    }
}

bool BlockReader::next(const char *&data, qint64 &len, QString &why)
{
    const qint64 k = m_Consumed++;
    len = blockLength(k);
    if (!m_Thread.joinable()) {
        data = m_Buffers[0].data();
        return readFully(m_Fd, m_Buffers[0].data(), len, m_Start + k * m_BlockSize, why);
    }
    const int slot = static_cast<int>(k & 1);
    std::unique_lock lock(m_Lock);
    if (k > 0) {
        m_Filled[(k - 1) & 1] = false; // the caller is done with the previous block
        m_Changed.notify_all();
    }
    m_Changed.wait(lock, [&] { return m_Filled[slot] || m_Failed; });
    if (!m_Filled[slot]) {
        why = m_Why;
        return false;
    }
    data = m_Buffers[slot].data();
    return true;
}

} // namespace velmor
