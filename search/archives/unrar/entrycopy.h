#pragma once

#include <cstddef>
#include <functional>

struct archive;

namespace velmor {

enum class EntryCopy { Done, ReadFailed, WriteFailed, Cancelled };

// Reads the data of libarchive's current entry, writing it at its offsets
// into fd (-1: read only). onBlock gets each block's data and size and
// returns false to stop.
EntryCopy CopyArchiveEntry(archive *a, int fd, const std::function<bool(const void *, size_t)> &onBlock);

} // namespace velmor
