#include "search/compare/firstblockkey.h"

#include <QHashFunctions>

#include <cstring>

namespace velmor {

QByteArray QuickFirstBlockKey(QByteArrayView bytes)
{
    // Two seeds, two 64-bit halves: blocks that differ meet once in 2^128.
    // Nonzero seeds let Qt use its hardware hash where the processor has one.
    const size_t a = qHashBits(bytes.data(), size_t(bytes.size()), size_t(0x9e3779b97f4a7c15ULL));
    const size_t b = qHashBits(bytes.data(), size_t(bytes.size()), size_t(0xc2b2ae3d27d4eb4fULL));
    QByteArray key(qsizetype(2 * sizeof(size_t)), Qt::Uninitialized);
    std::memcpy(key.data(), &a, sizeof a);
    std::memcpy(key.data() + sizeof a, &b, sizeof b);
    return key;
}

} // namespace velmor
