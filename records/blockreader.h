#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace velmor {

// Reads a region of an open file block by block with pread; a short read (the
// file shrank meanwhile) is an error. Large regions are read one block ahead
// on a helper thread, so reading and hashing overlap; the caller still sees
// the blocks in order, on its own thread.
class BlockReader
{
public:
    BlockReader(int fd, qint64 start, qint64 length, qint64 blockSize);
    ~BlockReader();
    BlockReader(const BlockReader &) = delete;
    BlockReader &operator=(const BlockReader &) = delete;

    // The next block (valid until the next call); false with why set on a
    // read error. Call only while blocks remain.
    bool next(const char *&data, qint64 &len, QString &why);

    // Reads exactly len bytes at offset.
    static bool readFully(int fd, char *buf, qint64 len, qint64 offset, QString &why);

private:
    void readAhead();
    qint64 blockLength(qint64 k) const;

    int m_Fd;
    qint64 m_Start, m_Length, m_BlockSize, m_Blocks;
    qint64 m_Consumed = 0;
    std::vector<char> m_Buffers[2];
    // Read-ahead state, guarded by m_Lock.
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Filled[2] = { false, false };
    bool m_Failed = false;
    bool m_Stop = false;
    QString m_Why;
    std::thread m_Thread;
};

} // namespace velmor
