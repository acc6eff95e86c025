/*
 * Fills the array from a seeded 32-bit linear congruential generator, taking the top byte of each
 * step.
 */
#include "tests/support/testdata.h"

namespace velmor::test {

QByteArray PatternBytes(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

} // namespace velmor::test
