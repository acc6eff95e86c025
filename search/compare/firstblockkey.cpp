#include "search/compare/firstblockkey.h"

#include <QHashFunctions>

#include <cstring>

namespace velmor {

QByteArray QuickFirstBlockKey(QByteArrayView bytes)
{
    // Two seeded hashes side by side make a chance meeting of different blocks
    // rare; one that happens costs only the whole checksums, never a wrong group.
    const size_t a = qHashBits(bytes.data(), size_t(bytes.size()), size_t(0x9e3779b97f4a7c15ULL));
    const size_t b = qHashBits(bytes.data(), size_t(bytes.size()), size_t(0xc2b2ae3d27d4eb4fULL));
    QByteArray key(qsizetype(2 * sizeof(size_t)), Qt::Uninitialized);
    std::memcpy(key.data(), &a, sizeof a);
    std::memcpy(key.data() + sizeof a, &b, sizeof b);
    return key;
}

} // namespace velmor
