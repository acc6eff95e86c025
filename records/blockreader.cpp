/*
 * Reads a region of an open file in consecutive blocks and tells whether a file changed between
 * two looks at it. The identity functions turn fstat results into a FileIdentity and compare two
 * of them, leaving a readable reason when they differ. BlockReader works in one of two modes
 * chosen at construction: next() reads into a single buffer itself, or a helper thread fills two
 * buffers in turn and next() waits for them. In the second mode m_Filled passes the buffers back
 * and forth under m_Lock, and m_Changed wakes the waiting side.
 */
#include "records/blockreader.h"

#include "platform/apierror.h"

#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Below this a helper thread costs more than it saves.
constexpr qint64 kReadAheadMinimum = 4 << 20;

std::atomic<AfterReadHook> g_afterRead { nullptr };

qint64 nanoseconds(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// What moved between two looks at one file; empty when nothing did.
QString changeBetween(const FileIdentity &before, const FileIdentity &now, const QString &when)
{
    // Device and inode come first, since the sizes and times of two different files say nothing
    // about a change.
    if (before.device != now.device || before.inode != now.inode)
        return u"The file was replaced by another one %1"_s.arg(when);
    if (before.size != now.size)
        return u"The file's size changed from %1 to %2 bytes %3"_s.arg(before.size).arg(now.size).arg(when);
    if (before.mtimeNs != now.mtimeNs)
        return u"The file's modification time changed %1"_s.arg(when);
    // Change time catches what the other fields miss: a rewrite of equal length whose modification
    // time was set back. A chmod or a new hard link moves it too and so also counts as a change.
    if (before.ctimeNs != now.ctimeNs)
        return u"The file was changed %1 (its change time moved)"_s.arg(when);
    return {};
}

} // namespace

FileIdentity IdentityOfOpenFile(const struct stat &st)
{
    FileIdentity id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    id.mtimeNs = nanoseconds(st.st_mtim);
    id.ctimeNs = nanoseconds(st.st_ctim);
    id.links = quint64(st.st_nlink);
    return id;
}

bool UnchangedSinceOpen(int fd, const FileIdentity &atOpen, QString &why)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        why = ErrnoText(errno);
        return false;
    }
    why = changeBetween(atOpen, IdentityOfOpenFile(st), u"during the comparison"_s);
    return why.isEmpty();
}

bool SameAsWalk(const FileIdentity &walk, const FileIdentity &atOpen, QString &why)
{
    if (walk.inode == 0 || atOpen.inode == 0)
        return true;
    why = changeBetween(walk, atOpen, u"since its folder was read"_s);
    return why.isEmpty();
}

void SetAfterReadHook(AfterReadHook hook)
{
    g_afterRead.store(hook);
}

bool BlockReader::readFully(int fd, char *buf, qint64 len, qint64 offset, QString &why)
{
    qint64 done = 0;
    while (done < len) {
        const ssize_t n = ::pread(fd, buf + done, static_cast<size_t>(len - done), offset + done);
        if (n < 0) {
            // A signal before any byte arrived leaves done as it was, so the same range is asked
            // for again.
            if (errno == EINTR)
                continue;
            why = ErrnoText(errno);
            return false;
        }
        if (n == 0) {
            why = u"Unexpected end of file after %1 of %2 bytes"_s.arg(done).arg(len);
            return false;
        }
        done += n;
    }
    if (const AfterReadHook hook = g_afterRead.load(std::memory_order_relaxed))
        hook(fd);
    return true;
}

BlockReader::BlockReader(int fd, qint64 start, qint64 length, qint64 blockSize)
    : m_Fd(fd)
    , m_Start(start)
    , m_Length(length)
    , m_BlockSize(blockSize > 0 ? blockSize : 16384)
{
    // Rounds up: 40000 bytes in blocks of 16384 make 3, the last with 7232 bytes.
    m_Blocks = (m_Length + m_BlockSize - 1) / m_BlockSize;
    const size_t bytes = static_cast<size_t>(std::min(m_Length, m_BlockSize));
    m_Buffers[0].resize(bytes);
    if (m_Length >= kReadAheadMinimum && m_Blocks >= 4) {
        m_Buffers[1].resize(bytes);
        // Started last, because the helper uses the buffers and the block count at once.
        m_Thread = std::thread([this] { readAhead(); });
    }
}

BlockReader::~BlockReader()
{
    if (m_Thread.joinable()) {
        {
            std::lock_guard lock(m_Lock);
            // Set under the lock, or the helper could test m_Stop, miss the change and sleep
            // through the notification; join would then hang.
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
        // Read without the lock: an unfilled slot belongs to the helper alone, so the caller can
        // use the other one meanwhile.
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
    // Tested before the failure: if block 7 fails while block 6 is ready, the caller still gets 6
    // and the error comes with the call for 7.
    if (!m_Filled[slot]) {
        why = m_Why;
        return false;
    }
    data = m_Buffers[slot].data();
    return true;
}

} // namespace velmor
