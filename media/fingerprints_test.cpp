/*
 * Checks the picture fingerprints at two levels: the arithmetic on hand-made pixel arrays, and the
 * routines that read an image file and write into a record's hash slot. The arithmetic tests pin
 * rounding, ties and pixel order with numbers that can be worked out by hand. The file tests write
 * pictures to a temporary folder, size a slot, call a routine, then look at the result, the error
 * text and the slot. They share the hashing state and the error reporter, which the fixture
 * restores after each test.
 */
#include "media/fingerprints.h"

#include "tests/support/media/fixtures.h"
#include "platform/compat/errortrap.h"
#include "records/hashingstate.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTemporaryDir>

#include <cmath>
#include <random>
#include <thread>

using namespace velmor;
using namespace velmor::test;
using namespace velmor::fingerprint;
using namespace Qt::StringLiterals;

namespace {

// Each level becomes three equal bytes and a zero, so the grey value of a pixel is the level
// itself: (125 + 125 + 125) / 3 = 125.
QByteArray greyPixels(const QList<int> &levels)
{
    QByteArray pixels;
    for (int v : levels)
        pixels.append(char(v)).append(char(v)).append(char(v)).append('\0');
    return pixels;
}

int ones(const QByteArray &bits)
{
    return int(bits.count('\1'));
}

// Sizes the slot the way the search does before it calls a routine.
FileInfoRecord recordWithSlot(HashNumber k, int length)
{
    FileInfoRecord r;
    // 7 is neither 0 nor 1, so an entry that a routine did not write stays recognisable.
    r.setHashSlot(k, QByteArray(length, '\x7'));
    return r;
}

// Lets a test change the hashing state and collect the names of reporting procedures without
// affecting the next test. A failed ASSERT leaves only the test body, so TearDown still runs; it
// has to, because the reporter holds the address of this fixture.
class FingerprintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = CurrentHashingState();
        m_previousReporter
            = SetErrorReporter([this](const ErrorReportRequest &r) { reports.append(r.procedure); });
    }
    void TearDown() override
    {
        CurrentHashingState() = m_saved;
        SetErrorReporter(m_previousReporter);
    }
    QString file(const char *name) const { return dir.path() + u'/' + QLatin1String(name); }
    QTemporaryDir dir;
    QStringList reports;

private:
    HashingState m_saved;
    ErrorReporter m_previousReporter;
};

} // namespace

TEST(FingerprintMath, MediansTakeThePairAboveTheMiddle)
{
    EXPECT_EQ(GetMedian2({ 9, 1, 2, 3, 4, 9 }, 1, 4), 4); // 3.5 to the even neighbour
    std::vector<double> d { 4, 3, 2, 1 };
    // The pair is entries 2 and 3 of the sorted four, (3 + 4) / 2 = 3.5; this routine does not
    // round.
    EXPECT_EQ(GetMedian(d), 3.5);
    EXPECT_EQ(d, (std::vector<double> { 1, 2, 3, 4 })); // sorted in place
    EXPECT_EQ(GetMedianFromByteArray(QByteArray("\1\2\3\4", 4)), 4);
    EXPECT_EQ(GetMedian2({ 1, 2, 4, 5, 7, 9 }, 0, 6), 6); // (5 + 7) / 2
}

TEST(FingerprintMath, MeansRoundHalfToEven)
{
    // grey sums of 125.5 and 124.5 times the count
    EXPECT_EQ(ones(AverageBits(greyPixels({ 125, 125, 126, 126 }), 2)), 0); // mean 126
    // Only levels strictly above the mean set a bit: both 125s exceed 124, while nothing in the
    // first picture exceeds 126.
    EXPECT_EQ(ones(AverageBits(greyPixels({ 124, 124, 125, 125 }), 2)), 2); // mean 124
    // a uniform picture: every entry equals mean, median and left neighbour
    const QByteArray uniform = greyPixels(QList<int>(72, 90));
    EXPECT_EQ(ones(AverageBits(uniform, 8)), 0);
    EXPECT_EQ(ones(MedianBits(uniform, 8)), 0);
    // 72 pixels are nine columns by eight rows; the ninth column gives each row its eighth
    // comparison.
    EXPECT_EQ(ones(DifferenceBits(uniform, 8)), 0);
}

TEST(FingerprintMath, MedianOfZeroToSixtyThreeGivesThirtyOneOnes)
{
    QList<int> levels;
    for (int i = 0; i < 64; ++i)
        levels.append(i);
    // The pair is 32 and 33, its mean 32.5 rounds to the even 32, and the levels 33 to 63 lie
    // above it.
    EXPECT_EQ(ones(MedianBits(greyPixels(levels), 8)), 31);
}

TEST(FingerprintMath, GreyAndLuma)
{
    const quint8 bgr[] = { 10, 20, 31, 0 };
    EXPECT_EQ(Grey(bgr), 20); // 61 / 3 = 20.33
    const struct
    {
        quint8 b, g, r;
        int luma;
    } rows[] = { { 1, 1, 1, 0 }, { 2, 2, 2, 1 }, { 3, 3, 3, 3 }, { 128, 128, 128, 127 },
        { 255, 255, 255, 255 }, { 0, 0, 255, 76 }, { 0, 255, 0, 149 }, { 255, 0, 0, 29 } };
    for (const auto &r : rows) {
        const quint8 px[] = { r.b, r.g, r.r, 0 };
        EXPECT_EQ(Luma(px), r.luma) << int(r.b) << "," << int(r.g) << "," << int(r.r);
    }
}

TEST(FingerprintMath, BlockBandMedianAndHalf)
{
    // G = 16: bands of 64; sorted band positions 32 and 33 hold 30,000 and 30,001
    auto band = [](int size) {
        QList<qint32> v;
        for (int i = 0; i < size / 2; ++i)
            v.append(i + 1);
        v.append(30001);
        v.append(30000);
        for (int i = v.size(); i < size; ++i)
            v.append(40000 + i);
        return v;
    };
    QList<qint32> sums16;
    for (int b = 0; b < 4; ++b)
        sums16.append(band(64));
    const QByteArray bits16 = BlockBitsFromSums(sums16, 8 * 8 * 384); // N 128, G 16
    EXPECT_EQ(bits16[33], 1); // 30,000 = median, median above h = 24,576
    EXPECT_EQ(bits16[32], 1); // 30,001 above the median
    EXPECT_EQ(bits16[0], 0);
    QList<qint32> sums8;
    for (int b = 0; b < 4; ++b)
        sums8.append(band(16));
    // Here h is 64 * 64 * 384 = 1,572,864, above the median of 30,000, so the entry equal to the
    // median gives 0 while 30,001 still gives 1.
    const QByteArray bits8 = BlockBitsFromSums(sums8, 64 * 64 * 384); // N 512, G 8
    EXPECT_EQ(bits8[9], 0);
    EXPECT_EQ(bits8[8], 1);
}

TEST(FingerprintMath, BlockUniformPicturesAndPassOrder)
{
    const QByteArray white = greyPixels(QList<int>(128 * 128, 255));
    const QByteArray black = greyPixels(QList<int>(128 * 128, 0));
    for (bool precise : { false, true }) {
        // In a uniform picture every block sum ties with its median. White lies above the half
        // value and sets all 16 * 16 = 256 bits; black lies below it and sets none.
        EXPECT_EQ(ones(BlockBits(white, 128, 16, precise)), 256);
        EXPECT_EQ(ones(BlockBits(black, 128, 8, precise)), 0);
    }
    // A picture bright in its top half: the quick pass lists rows, so two
    // bands are bright; the precise pass lists columns, each band half bright.
    QList<int> levels;
    // The modulo terms vary the blocks inside each half, yet the halves stay apart: at least 200
    // above, at most 49 below.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            levels.append(y < 64 ? 200 + (x + y) % 50 : (x * 3 + y) % 50);
    const QByteArray pixels = greyPixels(levels);
    const QByteArray quick = BlockBits(pixels, 128, 8, false), precise = BlockBits(pixels, 128, 8, true);
    EXPECT_NE(quick, precise);
    // symmetric about the diagonal: both passes agree
    QList<int> sym;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            sym.append((x * y + x + y) % 256);
    EXPECT_EQ(BlockBits(greyPixels(sym), 128, 8, false), BlockBits(greyPixels(sym), 128, 8, true));
}

TEST(FingerprintMath, TransformOfConstantsAndMirrors)
{
    std::vector<double> table(32 * 32);
    qint32 row[32];
    std::fill(row, row + 32, 7);
    // Row 3 checks that the output lands at offset 3 * 32. A constant has only the first
    // coefficient: 32 * 7 / sqrt(32) = 7 * sqrt(32), about 39.6.
    DCT1D(row, table.data(), 3, 32);
    EXPECT_NEAR(table[3 * 32], 7 * std::sqrt(32.0), 1e-9);
    for (int u = 1; u < 32; ++u)
        EXPECT_NEAR(table[3 * 32 + u], 0, 1e-9);
    qint32 ramp[32], mirrored[32];
    // Mirroring the input keeps the even cosine terms and negates the odd ones, hence the factor
    // of 1 or -1 below.
    for (int x = 0; x < 32; ++x) {
        ramp[x] = x * x % 17;
        mirrored[31 - x] = ramp[x];
    }
    std::vector<double> a(32 * 32), b(32 * 32);
    DCT1D(ramp, a.data(), 0, 32);
    DCT1D(mirrored, b.data(), 0, 32);
    for (int u = 0; u < 32; ++u)
        EXPECT_NEAR(b[u], (u % 2 ? -1 : 1) * a[u], 1e-9) << u;
}

TEST(FingerprintMath, PerceptualWithDistinctCoefficientsHasThirtyOneOnes)
{
    std::mt19937 rng(7);
    QByteArray pixels;
    for (int i = 0; i < 32 * 32; ++i)
        pixels.append(char(rng() % 256)).append(char(rng() % 256)).append(char(rng() % 256)).append('\0');
    // The median lies between sorted entries 32 and 33 of the 64 coefficients, which leaves
    // entries 33 to 63 above it.
    EXPECT_EQ(ones(PerceptualBits(pixels)), 31);
}

TEST_F(FingerprintTest, RampsGiveDifferenceOnesAndZeros)
{
    ASSERT_TRUE(SaveImage(RampImage(180, 90), file("ramp.png")));
    ASSERT_TRUE(SaveImage(RampImage(180, 90, true), file("mirror.png")));
    ASSERT_TRUE(SaveImage(UniformImage(50, 40, qRgb(30, 90, 200)), file("uniform.png")));
    for (const auto &[name, expected] :
        { std::pair { "ramp.png", 64 }, { "mirror.png", 0 }, { "uniform.png", 0 } }) {
        FileInfoRecord r = recordWithSlot(0, 64);
        QString error;
        EXPECT_EQ(CreateDifferenceHash(file(name), 8, error, r, 0, 0), 0);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(ones(r.hashSlot(0)), expected) << name;
    }
    // variant 4 mirrors the ramp before it is scaled
    FileInfoRecord r = recordWithSlot(4, 64);
    QString error;
    EXPECT_EQ(CreateDifferenceHash(file("ramp.png"), 8, error, r, 0, 4), 0);
    EXPECT_EQ(ones(r.hashSlot(4)), 0);
    EXPECT_EQ(r.hashSlot(4).size(), 64);
}

TEST_F(FingerprintTest, EveryMethodFillsItsSlot)
{
    ASSERT_TRUE(SaveImage(PatternImage(300, 200), file("p.png")));
    // The 256 entries expected of the block method are 16 * 16, so its row depends on this
    // setting.
    CurrentHashingState().BlockGridSize = 16;
    const struct
    {
        PictureHashMethod method;
        int N, length;
    } rows[] = { { PictureHash_aHash, 16, 256 }, { PictureHash_mHash, 8, 64 }, { PictureHash_dHash, 16, 256 },
        { PictureHash_pHash, 32, 64 }, { PictureHash_bHash, 128, 256 } };
    for (const auto &row : rows) {
        // Variant 0 takes the picture as it is; 6 mirrors it and turns it by 180 degrees.
        for (HashNumber k : { HashNumber(0), HashNumber(6) }) {
            FileInfoRecord r = recordWithSlot(k, row.length);
            QString error;
            EXPECT_EQ(CreatePictureFingerprint(row.method, file("p.png"), row.N, error, r, 0, k), 0);
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            const QByteArray slot = r.hashSlot(k);
            ASSERT_EQ(slot.size(), row.length);
            EXPECT_EQ(slot.count('\0') + slot.count('\1'), row.length) << int(row.method);
        }
    }
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(FingerprintTest, PixelChecksumOfLosslessCopiesAgrees)
{
    CurrentHashingState() = HashingState::ForChecksumAlgorithm(3);
    QImage picture = PatternImage(40, 30);
    ASSERT_TRUE(SaveImage(picture, file("a.png")));
    ASSERT_TRUE(SaveImage(picture, file("a.bmp")));
    picture.setPixel(3, 3, qRgb(1, 2, 3));
    ASSERT_TRUE(SaveImage(picture, file("b.png")));
    auto sum = [&](const char *name) {
        FileInfoRecord r;
        QString error;
        EXPECT_EQ(CreatePicHash(file(name), 40, error, r, 1, 0), 1); // corner larger than the picture
        EXPECT_EQ(CreatePicHash(file(name), 16, error, r, 0, 0), 0);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return r.hashSlot(0);
    };
    const QByteArray png = sum("a.png");
    EXPECT_EQ(png.size(), 32);
    EXPECT_EQ(png, sum("a.bmp"));
    EXPECT_NE(png, sum("b.png"));
}

TEST_F(FingerprintTest, CornerAreasAndTooSmallPictures)
{
    ASSERT_TRUE(SaveImage(PatternImage(8, 100), file("narrow.png")));
    ASSERT_TRUE(SaveImage(RampImage(40, 40), file("ramp.png")));
    FileInfoRecord r = recordWithSlot(0, 64);
    QString error;
    EXPECT_EQ(CreateAverageHash(file("narrow.png"), 8, error, r, 3, 0), 1);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(r.hashSlot(0), QByteArray(64, '\x7')); // untouched
    // the difference fingerprint of a corner compares pixels inside the picture
    EXPECT_EQ(CreateDifferenceHash(file("ramp.png"), 8, error, r, 2, 0), 0);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(ones(r.hashSlot(0)), 64);
}

TEST_F(FingerprintTest, DistanceCountsDifferingEntries)
{
    CurrentHashingState().HashLength = 64;
    const QByteArray a(64, '\0'), b(64, '\1');
    QByteArray c = a;
    c[5] = 1;
    c[63] = 1;
    EXPECT_EQ(GetHammingDistanceFromArray(a, a), 0);
    EXPECT_EQ(GetHammingDistanceFromArray(a, b), 64);
    EXPECT_EQ(GetHammingDistanceFromArray(a, c), 2);
    // Entries 0 and 2 differ; 128 against 0 counts as one, since the distance counts positions and
    // not amounts.
    EXPECT_EQ(GetHammingDistanceFromArray(QByteArray("\x80\1\2", 3), QByteArray("\0\1\3", 3), 3), 2);
    // entries beyond the length are not looked at; a short slot is reported
    EXPECT_EQ(GetHammingDistanceFromArray(a + "xyz", a + "abc"), 0);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(GetHammingDistanceFromArray(a.left(10), b), 10);
    EXPECT_EQ(reports, QStringList { u"GetHammingDistanceFromArray"_s });
}

TEST_F(FingerprintTest, ShortSlotIsReported)
{
    ASSERT_TRUE(SaveImage(PatternImage(30, 30), file("p.png")));
    FileInfoRecord r = recordWithSlot(0, 10);
    QString error;
    // Eight by eight needs 64 entries but the slot has ten: the routine still returns 0, reports
    // its name and leaves the slot alone.
    EXPECT_EQ(CreateAverageHash(file("p.png"), 8, error, r, 0, 0), 0);
    EXPECT_EQ(reports, QStringList { u"CreateAverageHash"_s });
    EXPECT_EQ(r.hashSlot(0), QByteArray(10, '\x7'));
}

TEST(FingerprintMath, PerceptualMatchesAnIndependentComputation)
{
    // Expected bits worked out apart from this code with the same formula,
    // pi constant and order of sums.
    QByteArray pixels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            pixels.append(char((x * 37 + y * 11) % 256))
                .append(char((x * x + y * 5) % 256))
                .append(char((x * 3 + y * y * 7) % 256))
                .append('\0');
    QByteArray expected;
    for (char c : QByteArray("1000000000010011000110110010110101100111011111001100011110011001"))
        expected.append(char(c - '0'));
    EXPECT_EQ(PerceptualBits(pixels), expected);
}

TEST_F(FingerprintTest, WorkerThreadsGiveTheSequentialResults)
{
    QStringList files;
    for (int i = 0; i < 6; ++i) {
        const QString name = file(QByteArray("p" + QByteArray::number(i) + ".png").constData());
        ASSERT_TRUE(SaveImage(PatternImage(40 + i * 7, 30 + i * 3), name));
        files.append(name);
    }
    // The name says JPEG but the content does not, so the format comes from the name and decoding
    // fails with a library message.
    ASSERT_TRUE(WriteAll(file("bad.jpg"), QByteArray(300, 'x')));
    files.append(file("bad.jpg"));
    // Joins result, slot and error text into one string per file, so that comparing the lists
    // compares all three.
    auto run = [&files](HashNumber k) {
        QStringList out;
        for (const QString &f : files) {
            FileInfoRecord r = recordWithSlot(k, 64);
            QString error;
            const quint8 result = CreatePerceptualHash(f, 32, error, r, 0, k);
            out.append(
                QString::number(result) + u' ' + QString::fromLatin1(r.hashSlot(k).toHex()) + u' ' + error);
        }
        return out;
    };
    QList<QStringList> expected;
    for (HashNumber k = 0; k < 8; ++k)
        expected.append(run(k));
    // Sized before the threads start, so that each thread writes its own element and the list does
    // not grow under them.
    QList<QStringList> got(8);
    std::vector<std::thread> threads;
    for (HashNumber k = 0; k < 8; ++k)
        threads.emplace_back([&, k] { got[k] = run(k); });
    // The results may be compared only after all threads have ended; destroying a thread that was
    // not joined would also end the program.
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(got, expected);
    // The parentheses appear only when the library left a message, so this shows that the text
    // reached the error of its own call.
    EXPECT_TRUE(expected[0].last().endsWith(u" (Load error)"_s)) << expected[0].last().toStdString();
}
