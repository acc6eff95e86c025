/*
 * Copies the current libarchive entry block by block into a descriptor, each at the offset
 * libarchive gives, and reports a block only after it is written.
 */
#include "search/archives/unrar/entrycopy.h"

#include "search/archives/unrar/libarchivecalls.h"

#include <cerrno>
#include <unistd.h>

namespace velmor {

namespace {

// pwrite may write less than asked: if 60 of 100 bytes go to offset 400, the next round writes 40
// at 460. A result of 0 counts as failure, which keeps the loop from running forever.
bool writeAll(int fd, const void *data, size_t size, la_int64_t offset)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, p, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
        offset += n;
    }
    return true;
}

} // namespace

EntryCopy CopyArchiveEntry(archive *a, int fd, const std::function<bool(const void *, size_t)> &onBlock)
{
    for (;;) {
        const void *buf = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int r = LibArchive().archive_read_data_block(a, &buf, &size, &offset);
        if (r == ARCHIVE_EOF)
            return EntryCopy::Done;
        // The failure codes lie below ARCHIVE_WARN; a warning still comes with usable data.
        if (r < ARCHIVE_WARN)
            return EntryCopy::ReadFailed;
        if (fd >= 0 && size > 0 && !writeAll(fd, buf, size, offset))
            return EntryCopy::WriteFailed;
        if (size > 0 && onBlock && !onBlock(buf, size))
            return EntryCopy::Cancelled;
    }
}

} // namespace velmor
