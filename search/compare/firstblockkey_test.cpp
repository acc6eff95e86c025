// The quick key of a first block: what the block holds decides it, and a
// block that is the whole file still gives the file's checksum.
#include "search/compare/firstblockkey.h"

#include "platform/files/filename.h"
#include "records/contentchecksum.h"
#include "records/hashingstate.h"
#include "tests/support/temptree.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace velmor {
namespace {

constexpr qint64 kBlock = 16384;

// The seed alone fixes the bytes, so a failing case comes back the same on the next run.
QByteArray noise(qsizetype n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(rng.generate() & 0xff);
    return b;
}

// EXPECT rather than ASSERT: a failed read is reported under the caller's trace and the test goes
// on with whatever the digest holds then.
FirstBlockDigest read(const QString &path, FirstBlockKeyOf keyOf)
{
    FirstBlockDigest out;
    QString error;
    EXPECT_EQ(ReadFirstBlockDigest(path, CALG_MD5, 16, kBlock, out, error, keyOf), HashResult::Done)
        << error.toStdString();
    return out;
}

TEST(FirstBlockKey, TwoFilesMeetExactlyWhenTheBlocksTheKeyCoversAreEqual)
{
    test::TempTree tree;
    const QByteArray base = noise(70000, 1);
    const QByteArray big = noise(3 << 20, 2);
    // The array comes in by value, so the base stays whole for the next case. A complemented byte
    // differs from the old one whatever it was, so each pair differs in exactly one place.
    const auto changed = [](QByteArray b, qsizetype at) {
        b[at] = char(~b[at]);
        return b;
    };
    struct Case
    {
        const char *name;
        QByteArray a, b;
        bool meet;
    };
    // The one changed byte is moved across the edges of what the key covers: 16383 is the last
    // index of the block and 16384 the first beyond it. The 70000-byte file shows that its end
    // does not count, the file of 3 MiB that its end does and its middle does not.
    const Case cases[] = {
        { "equal", base, base, true },
        { "first byte", base, changed(base, 0), false },
        { "last byte of the block", base, changed(base, kBlock - 1), false },
        { "first byte past the block", base, changed(base, kBlock), true },
        { "last byte", base, changed(base, base.size() - 1), true },
        // Long files bring their last block too.
        { "last byte of a long file", big, changed(big, big.size() - 1), false },
        { "middle of a long file", big, changed(big, big.size() / 2), true },
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString a = FileNameFromBytes(tree.createFile("a" + QByteArray::number(n), c.a));
        // The count goes up only here, so both files of a case share a number and no later case
        // reuses a name.
        const QString b = FileNameFromBytes(tree.createFile("b" + QByteArray::number(n++), c.b));
        const FirstBlockDigest da = read(a, QuickFirstBlockKey);
        const FirstBlockDigest db = read(b, QuickFirstBlockKey);
        EXPECT_EQ(da.digest.size(), 16);
        EXPECT_EQ(da.digest == db.digest, c.meet);
        // Both sizes are above kBlock, so the block read is not the whole file and there is no
        // checksum to hand out.
        EXPECT_TRUE(da.checksum.isEmpty());
        // The search's own digest parts the same pairs, and is another key.
        const FirstBlockDigest sa = read(a, nullptr);
        EXPECT_EQ(sa.digest == read(b, nullptr).digest, c.meet);
        // Both keys are 16 bytes long, so only their content can tell them apart.
        EXPECT_NE(sa.digest, da.digest);
    }
}

TEST(FirstBlockKey, ABlockThatIsTheWholeFileGivesItsChecksumAsBefore)
{
    test::TempTree tree;
    // 16384 is the edge: a file of exactly one block still counts as wholly read.
    for (qsizetype size : { qsizetype(5), qsizetype(5000), qsizetype(kBlock) }) {
        SCOPED_TRACE(size);
        const QByteArray data = noise(size, quint32(size));
        const QString path = FileNameFromBytes(tree.createFile("f" + QByteArray::number(size), data));
        const FirstBlockDigest quick = read(path, QuickFirstBlockKey);
        const FirstBlockDigest plain = read(path, nullptr);
        EXPECT_EQ(quick.digest, plain.digest);
        EXPECT_EQ(quick.checksum, plain.checksum);
        EXPECT_FALSE(quick.checksum.isEmpty());
    }
}

} // namespace
} // namespace velmor
