/*
 * Runs the checksum routines over files written into a temporary tree and compares the results
 * with known digests, with DigestOf, or with each other. The fixture owns the tree and the run
 * state, and sets the algorithm and block size through CurrentHashingState(), which outlives a
 * test and so is set again before each one. A recording panel lets a test change the run's state
 * in the middle of a read, from the reading thread itself. Where a run fails or is interrupted,
 * the record's slot must be as it was before.
 */
#include "records/contentchecksum.h"

#include "platform/globals.h"
#include "records/progresspanel.h"
#include "records/searchstate.h"
#include "tests/support/temptree.h"

#include <gtest/gtest.h>

#include <QList>
#include <QPair>

#include <functional>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Keeps the label changes in the order they came and turns event pumping into a hook. The checksum
// routine pumps while it reads, so a test can pause, skip or stop the run at a chosen point
// without a second thread.
class RecordingPanel : public ProgressPanel
{
public:
    void setLabel(Label label, const QString &text) override { labels.append({ label, text }); }
    void doEvents() override
    {
        // Counted before the hook runs, so the first pump is seen as 1. A test that uses the panel
        // for another read sets the count back to 0 first.
        ++pumps;
        if (onPump)
            onPump(pumps);
    }
    QList<QPair<Label, QString>> labels;
    int pumps = 0;
    // May be empty. The lambdas put here capture test locals by reference, so each must be
    // replaced before a read that follows the end of those locals.
    std::function<void(int)> onPump;
};

class ContentChecksum : public ::testing::Test
{
protected:
    // The hashing state, refresh interval and panel are not members of the fixture, so they keep
    // what the last test left. Each test starts from code 1 (MD5, a 16-byte digest) with blocks of
    // 4096 bytes.
    void SetUp() override
    {
        run.State = SearchRunning;
        g_RefreshInterval = 0;
        SetChecksumProgressPanel(nullptr);
        use(1, 4096);
    }
    // The panel is a local of the test body and is gone by now, so the pointer to it must be
    // dropped before anything else reads a file.
    void TearDown() override
    {
        run.State = SearchRunning;
        SetChecksumProgressPanel(nullptr);
        g_RefreshInterval = 0;
    }
    // Replaces the whole hashing state. Codes 1 to 5 give MD5, SHA-1, SHA-256, SHA-384 and
    // SHA-512. References taken from CurrentHashingState() see the new values afterwards.
    static void use(qint32 code, qint32 block)
    {
        CurrentHashingState() = HashingState::ForChecksumAlgorithm(code, block);
    }
    QString file(const QByteArray &name, const QByteArray &content)
    {
        return QString::fromUtf8(tree.createFile(name, content));
    }
    test::TempTree tree;
    SearchRunControl run;
};

} // namespace

TEST_F(ContentChecksum, DigestsMatchKnownVectorsWithAndWithoutCutRegions)
{
    // With blocks of 4096 bytes this is 244 full blocks and a last one of 576, so the vectors also
    // cover a short final read.
    const QByteArray million(1000000, 'a');
    const QString plain = file("a.bin", million);
    // Three bytes in front and two behind. Cutting them leaves the same million bytes, so the
    // framed file must give the same digest as the plain one.
    const QString framed = file("framed.bin", "HDR" + million + "TL");
    struct Case
    {
        qint32 code;
        const char *hex;
    } cases[] = {
        { 1, "7707d6ae4e027c70eea2a935c2296f21" },
        { 2, "34aa973cd4c4daa4f61eeb2bdbad27316534016f" },
        { 3, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0" },
        { 4,
            "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d898"
            "5" },
        { 5,
            "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31b"
            "eb009c5c2c49aa2e4eadb217ad8cc09b" },
    };
    QString err;
    ASSERT_TRUE(InitCryptoProvider(err));
    EXPECT_TRUE(err.isEmpty());
    for (const Case &c : cases) {
        use(c.code, 4096);
        FileInfoRecord r;
        ASSERT_EQ(CreateHashFromFile(plain, r, err, run), HashResult::Done) << err.toStdString();
        EXPECT_EQ(r.hashSlot(0).toHex(), QByteArray(c.hex));
        FileInfoRecord f;
        f.CutFromFileStart = 3;
        f.CutFromFileEnd = 2;
        ASSERT_EQ(CreateHashFromFile(framed, f, err, run), HashResult::Done);
        EXPECT_EQ(f.hashSlot(0).toHex(), QByteArray(c.hex));
    }
    ReleaseCryptoProvider();
}

TEST_F(ContentChecksum, BlockBoundaries)
{
    // One full block, three full blocks, three blocks and a single byte, and 17 bytes: the
    // shortest file that is really digested with MD5, since up to 16 bytes the content itself is
    // stored.
    for (qint64 len : { 4096, 3 * 4096, 3 * 4096 + 1, 17 }) {
        QByteArray data(len, '\0');
        for (qint64 i = 0; i < len; ++i)
            data[i] = static_cast<char>(i * 7 + 3);
        FileInfoRecord r;
        QString err;
        ASSERT_EQ(
            CreateHashFromFile(file("b" + QByteArray::number(len), data), r, err, run), HashResult::Done);
        EXPECT_EQ(r.hashSlot(0), DigestOf(CALG_MD5, data)) << len;
    }
}

TEST_F(ContentChecksum, SmallEmptyAndTooSmallFiles)
{
    QString err;
    FileInfoRecord r;
    r.CutFromFileStart = 5; // ignored for files no longer than the digest
    ASSERT_EQ(CreateHashFromFile(file("s1", "x"), r, err, run), HashResult::Done);
    EXPECT_EQ(r.hashSlot(0), "x" + QByteArray(15, '\0'));
    // Exactly the digest's length still counts as short: the 16 bytes are stored as they are, with
    // no room left for zeros.
    ASSERT_EQ(CreateHashFromFile(file("s16", QByteArray(16, 'q')), r, err, run), HashResult::Done);
    EXPECT_EQ(r.hashSlot(0), QByteArray(16, 'q'));

    // Filled beforehand, so that a failure that cleared or overwrote the slot would show.
    FileInfoRecord keep;
    keep.setHashSlot(0, "old");
    EXPECT_EQ(CreateHashFromFile(file("empty", {}), keep, err, run), HashResult::Failed);
    EXPECT_EQ(err, u"File size 0"_s);
    EXPECT_EQ(keep.hashSlot(0), QByteArray("old"));

    // The file has 20 bytes, more than the digest's 16, so here the cuts do apply. 20 - 10 - 10
    // leaves 0 and 20 - 15 - 10 leaves -5; the message gives what is left and then the file's size
    // in brackets.
    struct Cut
    {
        qint32 start, end;
        QString text;
    } cuts[] = {
        { 10, 10, u"File to small: 0 (20)"_s },
        { 15, 10, u"File to small: -5 (20)"_s },
    };
    const QString twenty = file("s20", QByteArray(20, 'z'));
    for (const Cut &c : cuts) {
        keep.CutFromFileStart = c.start;
        keep.CutFromFileEnd = c.end;
        EXPECT_EQ(CreateHashFromFile(twenty, keep, err, run), HashResult::Failed);
        EXPECT_EQ(err, c.text);
        EXPECT_EQ(keep.hashSlot(0), QByteArray("old"));
    }

    // The number in the text is the system's error code, 2 being ENOENT. The rest of the message
    // is left out of the comparison because its wording belongs to the system.
    EXPECT_EQ(CreateHashFromFile(tree.path() + u"/missing"_s, keep, err, run), HashResult::Failed);
    EXPECT_TRUE(err.startsWith(u"CreateFileWide: #2 - "_s)) << err.toStdString();
}

TEST_F(ContentChecksum, ProgressSkipStopAndPause)
{
    // Sixty-four blocks of equal size, so that after block 32 the progress is exactly 50 percent
    // and that label must turn up.
    const QString big = file("big", QByteArray(64 * 4096, 'p'));
    RecordingPanel panel;
    SetChecksumProgressPanel(&panel);
    g_RefreshInterval = 1e-12; // refresh after every block
    QString err;

    FileInfoRecord r;
    ASSERT_EQ(CreateHashFromFile(big, r, err, run), HashResult::Done);
    ASSERT_FALSE(panel.labels.isEmpty());
    EXPECT_EQ(panel.labels.first(), qMakePair(ProgressPanel::lblAktion, u"Erstelle MD5 Prüfsumme"_s));
    EXPECT_TRUE(panel.labels.contains(qMakePair(ProgressPanel::lblAktionDatei, big)));
    EXPECT_TRUE(panel.labels.contains(qMakePair(ProgressPanel::lblAktionProgress, u"50%"_s)));
    // The final label has a space before the sign and the running ones have none; the texts are
    // compared exactly.
    EXPECT_TRUE(panel.labels.contains(qMakePair(ProgressPanel::lblAktionProgress, u"100 %"_s)));
    EXPECT_EQ(panel.labels.last().second, QString()); // labels emptied at the end
    // Kept as the reference for the paused run further down.
    const QByteArray full = r.hashSlot(0);

    // A skip concerns one file, so the routine takes it back and the search runs on. A stop
    // concerns the whole search and must still be there when the routine returns.
    struct Case
    {
        qint32 request;
        qint32 after;
    } cases[] = { { SearchSkipComparison, SearchRunning }, { SearchStop, SearchStop } };
    for (const Case &c : cases) {
        run.State = SearchRunning;
        FileInfoRecord k;
        k.setHashSlot(0, "old");
        panel.onPump = [&](int n) {
            // By the third pump the read is under way but far from its end, so the result has to
            // be dropped half made.
            if (n == 3)
                run.State = c.request;
        };
        panel.pumps = 0;
        EXPECT_EQ(CreateHashFromFile(big, k, err, run), HashResult::Interrupted);
        // An interruption is no error: the text stays empty and only the result tells of it.
        EXPECT_TRUE(err.isEmpty());
        EXPECT_EQ(k.hashSlot(0), QByteArray("old"));
        EXPECT_EQ(run.State.load(), c.after);
    }

    run.State = SearchRunning;
    panel.pumps = 0;
    // Paused at pump 2 and resumed at pump 4, so pumps 3 and 4 come while the routine waits. A
    // wait that did not pump events would never end here.
    panel.onPump = [&](int n) {
        if (n == 2)
            run.State = SearchPaused;
        else if (n == 4)
            run.State = SearchRunning;
    };
    FileInfoRecord p;
    EXPECT_EQ(CreateHashFromFile(big, p, err, run), HashResult::Done);
    // The same checksum as the unbroken run: no block was lost or digested twice around the pause.
    EXPECT_EQ(p.hashSlot(0), full);
}

TEST_F(ContentChecksum, FromArray)
{
    use(3, 4096);
    QString err;
    FileInfoRecord r;
    // Only the first 3 of the 6 bytes count, so this is the digest of "abc". Unlike a short file,
    // a short array is digested and not stored as its own bytes.
    EXPECT_EQ(CreateHashFromArray("abcdef", 3, err, r, 2), HashResult::Done);
    EXPECT_EQ(r.hashSlot(2).toHex(),
        QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // Slot 8 is just past the last one. The call still reports Done, and reading that slot gives
    // an empty array.
    EXPECT_EQ(CreateHashFromArray("abc", 3, err, r, 8), HashResult::Done);
    EXPECT_TRUE(err.isEmpty());
    EXPECT_EQ(r.hashSlot(8), QByteArray());
}

TEST_F(ContentChecksum, LargeFilesReadAheadInOrderAndStopCleanly)
{
    // The shifted term changes every 512 bytes, so neighbouring blocks of 65536 bytes differ, and
    // taking them in the wrong order would change the digest.
    QByteArray data(5 * 1024 * 1024 + 123, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 131) ^ (i >> 9));
    const QString big = file("large", data);
    use(3, 65536);
    QString err;
    FileInfoRecord r;
    // Cuts that are no multiple of the block size. 1000 + 77 = 1077 bytes drop out, which is the
    // length taken off in the expected slice.
    r.CutFromFileStart = 1000;
    r.CutFromFileEnd = 77;
    ASSERT_EQ(CreateHashFromFile(big, r, err, run), HashResult::Done) << err.toStdString();
    EXPECT_EQ(r.hashSlot(0), DigestOf(CALG_SHA_256, QByteArrayView(data).sliced(1000, data.size() - 1077)));

    RecordingPanel panel;
    SetChecksumProgressPanel(&panel);
    g_RefreshInterval = 1e-12;
    // Stops while most of the file is still unread; the call must come back and leave the empty
    // slot empty.
    panel.onPump = [this](int n) {
        if (n == 2)
            run.State = SearchStop;
    };
    FileInfoRecord k;
    EXPECT_EQ(CreateHashFromFile(big, k, err, run), HashResult::Interrupted);
    EXPECT_EQ(k.hashSlot(0), QByteArray());
}

// The readers of the checksum workers give the checksum routine's checksum,
// for every digest and around the sizes where their paths part.
TEST_F(ContentChecksum, WorkerReadsGiveTheRoutinesChecksum)
{
    // The routine reads with 65536, the whole read with 4096 and the first block with 16384, so
    // equal checksums also show that the block size has no influence.
    const qint64 block = 16384;
    for (qint32 code : { 1, 3, 5 }) {
        use(code, 65536);
        const HashingState &h = CurrentHashingState();
        // Sizes on both sides of each branch: 1 byte and the digest's length are stored raw, one
        // more is digested; block and block + 1 part a whole file from a mere head; the last size
        // is large enough for the tail to be read too.
        for (qint64 size : { qint64(1), qint64(h.HashLength), qint64(h.HashLength) + 1, block, block + 1,
                 kFirstBlockTailFrom + 7 }) {
            SCOPED_TRACE(testing::Message() << code << " " << size);
            // The bytes are undefined until the loop below has set each of them.
            QByteArray content(size, Qt::Uninitialized);
            // The pattern repeats after 251 bytes, which divides none of the block sizes, so a
            // block read from the wrong offset would not look the same.
            for (qint64 i = 0; i < size; ++i)
                content[i] = char((i * 31 + code) % 251);
            const QString path
                = file("w" + QByteArray::number(code) + "_" + QByteArray::number(size), content);
            FileInfoRecord record;
            QString error;
            ASSERT_EQ(CreateHashFromFile(path, record, error, run), HashResult::Done) << error.toStdString();
            QByteArray whole;
            // The empty function stands for a read that nobody can stop.
            ASSERT_EQ(ReadWholeChecksum(path, h.AlgorithmId, h.HashLength, 4096, {}, whole, error),
                HashResult::Done);
            EXPECT_EQ(whole, record.hashSlot(0));
            FirstBlockDigest first;
            ASSERT_EQ(ReadFirstBlockDigest(path, h.AlgorithmId, h.HashLength, block, first, error),
                HashResult::Done);
            // 16384 bytes fit the block and give the checksum; 16385 do not, and the field must
            // stay empty.
            EXPECT_EQ(first.checksum, size <= block ? record.hashSlot(0) : QByteArray());
            EXPECT_FALSE(first.digest.isEmpty());
        }
    }
    // A first block never passes for a checksum of a longer file, nor does
    // the same head with another tail of a large file give the same digest.
    use(1, 65536);
    // Only the last byte will differ between the two files, so a digest of the first block alone
    // would be equal for both.
    QByteArray big(kFirstBlockTailFrom + 100, 'a');
    const QString a = file("big_a", big);
    big[big.size() - 1] = 'b';
    const QString b = file("big_b", big);
    FirstBlockDigest fa, fb;
    QString error;
    ASSERT_EQ(ReadFirstBlockDigest(a, CALG_MD5, 16, block, fa, error), HashResult::Done);
    ASSERT_EQ(ReadFirstBlockDigest(b, CALG_MD5, 16, block, fb, error), HashResult::Done);
    EXPECT_NE(fa.digest, fb.digest);
    // A stop asked for between blocks ends the whole read.
    QByteArray whole;
    // Answers true at the first poll. The file spans 17 blocks of 65536 bytes, the last of them
    // 100 bytes long, so there is a gap between blocks in which to ask.
    EXPECT_EQ(ReadWholeChecksum(
                  a, CALG_MD5, 16, 65536, [] { return true; }, whole, error),
        HashResult::Interrupted);
}
