#pragma once

#include "platform/files/fileidentity.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct stat;

namespace velmor {

// Who an open file is, as fstat gave it.
FileIdentity IdentityOfOpenFile(const struct stat &st);
// Looks at an open file again once its bytes are read (one fstat): false,
// with why, when its size, modification or change time is no longer what it
// was at open. Another program wrote to it meanwhile, so the bytes read may
// be a mix of two contents and must not make it anyone's duplicate.
bool UnchangedSinceOpen(int fd, const FileIdentity &atOpen, QString &why);
// The same between what the walk saw (inode 0: nothing known) and the file
// as it was opened.
bool SameAsWalk(const FileIdentity &walk, const FileIdentity &atOpen, QString &why);

// Tests only: called with the descriptor after every read of file bytes here,
// before the bytes are used (nullptr: none).
using AfterReadHook = void (*)(int fd);
void SetAfterReadHook(AfterReadHook hook);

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
