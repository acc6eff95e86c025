/*
 * Turns a checksum code into the digest settings of a search and holds the one state shared by the
 * program.
 */
#include "records/hashingstate.h"

#include "platform/compat/tl.h"

using namespace Qt::StringLiterals;

namespace velmor {

HashingState HashingState::ForChecksumAlgorithm(qint32 code, qint32 readBlockSize)
{
    struct Row
    {
        quint32 id;
        qint32 length;
        const char *name;
    };
    // Row order is the code order: code 3 reads rows[2], SHA2-256 with 32 bytes.
    static const Row rows[] = {
        { CALG_MD5, 16, "MD5" },
        { CALG_SHA1, 20, "SHA1-160" },
        { CALG_SHA_256, 32, "SHA2-256" },
        { CALG_SHA_384, 48, "SHA2-384" },
        { CALG_SHA_512, 64, "SHA2-512" },
    };
    HashingState s;
    s.ReadBlockSize = readBlockSize > 0 ? readBlockSize : 16384;
    // An unknown code returns with only the block size set and HashLength 0.
    if (code < 1 || code > 5)
        return s;
    const Row &r = rows[code - 1];
    s.AlgorithmId = r.id;
    s.HashLength = r.length;
    s.AlgorithmName = QLatin1String(r.name);
    s.HashBuffer = QByteArray(r.length, '\0');
    s.ChecksumActionText = TL(5028, u"Erstelle %1 Prüfsumme"_s, s.AlgorithmName);
    return s;
}

HashingState &CurrentHashingState()
{
    // Created on the first call; callers share and change this same object.
    static HashingState state;
    return state;
}

} // namespace velmor
