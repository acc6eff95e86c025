/*
 * Computes similar-picture fingerprints and the distance between two of them. Each Create routine
 * loads an N x N picture (one column wider for the difference method) through loadPixels, turns
 * the pixels into a byte array and stores it in the record's slot k. The methods that yield 0/1
 * entries do the arithmetic in namespace fingerprint, which touches neither files nor records;
 * CreatePicHash hands the raw pixels to CreateHashFromArray instead. Stored fingerprints are
 * compared with new ones, so a change in rounding, median position or entry order makes old and
 * new values incomparable.
 */
#include "media/fingerprints.h"

#include "media/freeimageloader.h"
#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/vbround.h"
#include "records/contentchecksum.h"
#include "records/hashingstate.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

const QString kModule = u"z_GDIplus"_s;
// The transform's pi is this 15-digit constant, not M_PI: stored fingerprints
// were made with it.
constexpr double kPi = 3.14159265358979;

// Used for each size or range check here, so a wrong length surfaces as runtime error 9 instead of
// a read past the end.
[[noreturn]] void indexError()
{
    throw RuntimeError(9, u"Subscript out of range"_s);
}

// Sorts ascending in place; the cost is quadratic, 32,640 comparisons for 256 values, so it suits
// the short arrays used here.
template<class T> void selectionSort(T *values, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        qsizetype smallest = i;
        for (qsizetype j = i + 1; j < n; ++j) {
            if (values[j] < values[smallest])
                smallest = j;
        }
        if (smallest != i)
            std::swap(values[i], values[smallest]);
    }
}

// Selects the prefix of the error text when reading pixels fails; the reading itself is the same
// for both.
enum class PixelReadTag { GetDIBits, GetDIBits1 };

// Steps 1 to 5 of every fingerprint: load, then read the pixels. Returns
// false when the routine ends here with `result`.
bool loadPixels(const QString &file, qint32 N, QString &errorText, qint32 area, HashNumber k,
    bool extraColumn, PixelReadTag tag, QByteArray &pixels, quint8 &result)
{
    Bitmap bitmap;
    // A corner area goes through the loader that copies part of the picture; area 0 scales the
    // whole picture.
    if (area != 0) {
        result = FreeImageLoadBitmapCopy(file, area, N, errorText, bitmap, k, extraColumn);
    } else {
        qint32 sizeBack = 0;
        result = FreeImageLoadScaledBitmap(
            file, QString(), N, errorText, bitmap, sizeBack, true, false, k, extraColumn, false);
    }
    if (result == 1)
        return false;
    // Here result is not 1, so the caller learns of the failure from the error text.
    if (!errorText.isEmpty() || bitmap.isNull())
        return false;
    const qint32 width = extraColumn ? N + 1 : N;
    // Sizes are checked as well as the read, because the computations index pixels by N and a
    // bitmap of another shape would shift every row.
    if (!ReadPixels32(bitmap, pixels) || bitmap.Width != width || bitmap.Height != N) {
        int code = EINVAL;
        errorText = (tag == PixelReadTag::GetDIBits ? u"GetDIBits: "_s : u"GetDIBits1: "_s)
            + GetAPIErrorText(true, code);
        pixels.clear();
        return false;
    }
    return true;
}

// Writes the entries into slot k, which the caller sized to at least their number.
void storeBits(FileInfoRecord &record, HashNumber k, const QByteArray &bits)
{
    // The slot is taken out, overwritten from the start and put back, so entries beyond the new
    // bits keep their old values.
    QByteArray slot = record.hashSlot(k);
    if (k >= kHashSlots || slot.size() < bits.size())
        indexError();
    std::memcpy(slot.data(), bits.constData(), size_t(bits.size()));
    record.setHashSlot(k, std::move(slot));
}

using BitsFn = QByteArray (*)(const QByteArray &, qint32);

quint8 runFingerprint(const char *name, const QString &file, qint32 N, QString &errorText,
    FileInfoRecord &record, qint32 area, HashNumber k, bool extraColumn, PixelReadTag tag, BitsFn compute)
{
    // An empty error text is part of the success signal, so a text left by an earlier call must go
    // first.
    errorText.clear();
    quint8 result = 0;
    ErrorTrap trap(QLatin1String(name), kModule,
        { debugRef(file), debugRef(N), debugRef(area), [k] { return QVariant(int(k)); }, debugRef(result) });
    trap.run([&] {
        trap.at(10);
        QByteArray pixels;
        if (!loadPixels(file, N, errorText, area, k, extraColumn, tag, pixels, result))
            return;
        trap.at(20);
        // compute finishes before storeBits starts, so an index error in the computation leaves
        // the record unchanged.
        storeBits(record, k, compute(pixels, N));
    });
    return result;
}

} // namespace

namespace fingerprint {

// The plain mean of the three colour bytes, ignoring the fourth: 10, 20 and 31 give 61 / 3 =
// 20.33, so 20.
quint8 Grey(const quint8 *pixel)
{
    // The sum divided by 3 never ends in a half, so the rounding rule is moot.
    return static_cast<quint8>(RoundHalfEvenToInt32((pixel[0] + pixel[1] + pixel[2]) / 3.0));
}

// Blue 10, green 20 and red 30 give 11.74 + 8.97 + 1.14 = 21.85, which truncates to 21.
qint32 Luma(const quint8 *pixel)
{
    // This order of products and sums, truncated: stored fingerprints depend on it.
    return static_cast<qint32>((0.587 * pixel[1] + 0.299 * pixel[2]) + 0.114 * pixel[0]);
}

QByteArray AverageBits(const QByteArray &pixels, qint32 N)
{
    const qint32 n = N * N;
    // Four bytes per pixel: N = 16 needs at least 1024 bytes.
    if (pixels.size() < qsizetype(n) * 4)
        indexError();
    const auto *p = reinterpret_cast<const quint8 *>(pixels.constData());
    QByteArray grey(n, Qt::Uninitialized);
    qint64 sum = 0;
    for (qint32 i = 0; i < n; ++i) {
        grey[i] = char(Grey(p + i * 4));
        sum += quint8(grey[i]);
    }
    // The mean is rounded before the comparison, halves to even: a mean of 10.5 becomes 10, so a
    // grey of 11 gives 1 and a grey of 10 gives 0.
    const qint64 mean = RoundHalfEvenToInt64(double(sum) / n);
    QByteArray bits(n, '\0');
    // The comparison is strict, so a picture of one single grey yields all zeros.
    for (qint32 i = 0; i < n; ++i)
        bits[i] = quint8(grey[i]) > mean ? 1 : 0;
    return bits;
}

// Works like AverageBits with the median as threshold. GetMedianFromByteArray accepts at most 256
// values, so N can be 16 at most; a larger N ends in an index error.
QByteArray MedianBits(const QByteArray &pixels, qint32 N)
{
    const qint32 n = N * N;
    if (pixels.size() < qsizetype(n) * 4)
        indexError();
    const auto *p = reinterpret_cast<const quint8 *>(pixels.constData());
    QByteArray grey(n, Qt::Uninitialized);
    for (qint32 i = 0; i < n; ++i)
        grey[i] = char(Grey(p + i * 4));
    const quint8 m = GetMedianFromByteArray(grey);
    QByteArray bits(n, '\0');
    for (qint32 i = 0; i < n; ++i)
        bits[i] = quint8(grey[i]) > m ? 1 : 0;
    return bits;
}

QByteArray DifferenceBits(const QByteArray &pixels, qint32 N)
{
    // The extra column gives N neighbour pairs per row: N = 8 reads 9 x 8 pixels and yields 64
    // entries.
    const qint32 width = N + 1;
    if (pixels.size() < qsizetype(width) * N * 4)
        indexError();
    const auto *p = reinterpret_cast<const quint8 *>(pixels.constData());
    QByteArray bits(N * N, '\0');
    for (qint32 y = 0; y < N; ++y) {
        for (qint32 x = 1; x <= N; ++x) {
            const quint8 right = Grey(p + (y * width + x) * 4);
            const quint8 left = Grey(p + (y * width + x - 1) * 4);
            // An entry is 1 where brightness rises from left to right; greys 5, 9, 9 give 1, 0.
            bits[y * N + (x - 1)] = right > left ? 1 : 0;
        }
    }
    return bits;
}

QByteArray BlockBits(const QByteArray &pixels, qint32 N, qint32 gridSize, bool precise)
{
    const qint32 G = gridSize;
    // N must be a multiple of the grid size, otherwise the right and bottom pixels would belong to
    // no block.
    if (G <= 0 || N <= 0 || N % G != 0 || pixels.size() < qsizetype(N) * N * 4)
        indexError();
    const qint32 L = G * G;
    const qint32 bw = N / G, bh = N / G;
    const auto *p = reinterpret_cast<const quint8 *>(pixels.constData());
    // The three channels are summed without dividing, so a pixel counts 0 to 765 and no rounding
    // enters the block sums.
    auto value = [p, N](qint32 x, qint32 y) {
        const quint8 *px = p + (qsizetype(y) * N + x) * 4;
        return qint32(px[0]) + px[1] + px[2];
    };
    QList<qint32> list(L, 0);
    // Both branches build the same block sums but list them differently. With G = 4, the block in
    // column 1, row 2 is entry 2 * 4 + 1 = 9 here and entry 1 * 4 + 2 = 6 in the precise branch.
    // The medians are taken over consecutive entries, so the bands run across the picture in one
    // case and down it in the other, and fingerprints of the two kinds cannot be compared.
    if (!precise) {
        for (qint32 by = 0; by < G; ++by) {
            for (qint32 bx = 0; bx < G; ++bx) {
                qint32 sum = 0;
                for (qint32 y = by * bh; y < by * bh + bh; ++y) {
                    for (qint32 x = bx * bw; x < bx * bw + bw; ++x)
                        sum += value(x, y);
                }
                list[by * G + bx] = sum;
            }
        }
    } else {
        std::vector<qint32> table(size_t(L), 0);
        for (qint32 y = 0; y < N; ++y) {
            for (qint32 x = 0; x < N; ++x)
                table[size_t((x / bw) * G + y / bh)] += value(x, y);
        }
        // Listed column by column: entry bx * G + by.
        for (qint32 i = 0; i < L; ++i)
            list[i] = table[size_t(i)];
    }
    // The second argument is half of the brightest possible block, counting 256 per channel: for N
    // = 16 and G = 4 a block has 16 pixels, giving 16 * 256 * 3 / 2 = 6144.
    return BlockBitsFromSums(list, bw * bh * 256 * 3 / 2);
}

QByteArray BlockBitsFromSums(const QList<qint32> &sums, qint32 half)
{
    const qint32 L = qint32(sums.size());
    // Four bands of L / 4 entries each get their own median, so a bright region does not decide
    // the entries of a dark one.
    const qint32 band = L / 4;
    QByteArray bits(L, '\0');
    for (qint32 b = 0; b < 4; ++b) {
        // For a band of 10, 20, 30, 40 the helper averages sorted positions 2 and 3, giving 35, so
        // the band's entries are 0, 0, 0, 1.
        const qint32 m = GetMedian2(sums, b * band, band);
        for (qint32 i = b * band; i < b * band + band; ++i) {
            const qint32 v = sums[i];
            // The tie rule matters for flat bands, where each sum equals the median: with half =
            // 6144, four sums of 8000 give all ones and four of 2000 give all zeros.
            bits[i] = (v > m || (v == m && m > half)) ? 1 : 0;
        }
    }
    return bits;
}

// A two-dimensional DCT done as two passes of the one-dimensional one, first over rows, then over
// columns. The 8 x 8 lowest frequencies, the constant term included, are then compared with their
// median.
QByteArray PerceptualBits(const QByteArray &pixels)
{
    constexpr qint32 N = 32;
    if (pixels.size() < N * N * 4)
        indexError();
    const auto *p = reinterpret_cast<const quint8 *>(pixels.constData());
    std::vector<double> rows(N * N), coefficients(N * N);
    qint32 luma[N];
    for (qint32 y = 0; y < N; ++y) {
        for (qint32 x = 0; x < N; ++x)
            luma[x] = Luma(p + (y * N + x) * 4);
        DCT1D(luma, rows.data(), y, N);
    }
    double column[N];
    for (qint32 u = 0; u < N; ++u) {
        for (qint32 y = 0; y < N; ++y)
            column[y] = rows[size_t(y * N + u)];
        // The transform of column u is written as row u, so the table is transposed: the first
        // index is the horizontal frequency, the second the vertical one. The order of the 64
        // entries follows from this.
        DCT1DfromDoubles(column, coefficients.data(), u, N);
    }
    std::vector<double> low;
    low.reserve(64);
    for (qint32 u = 0; u < 8; ++u) {
        for (qint32 v = 0; v < 8; ++v)
            low.push_back(coefficients[size_t(u * N + v)]);
    }
    // GetMedian sorts its argument, while low must keep its positions for the comparison below,
    // hence the copy.
    std::vector<double> sorted = low;
    const double m = GetMedian(sorted);
    QByteArray bits(64, '\0');
    for (qint32 i = 0; i < 64; ++i)
        bits[i] = low[size_t(i)] > m ? 1 : 0;
    return bits;
}

} // namespace fingerprint

namespace {

// Input holds N values and row selects just where the output goes. For N = 32 and a constant input
// of 100, u = 0 sums to 3200, times sqrt(2 / 32) = 0.25 is 800, divided by sqrt(2) is about
// 565.69.
template<class T> void dct(const T *input, double *table, qint32 row, qint32 N)
{
    for (qint32 u = 0; u < N; ++u) {
        double sum = 0;
        for (qint32 x = 0; x < N; ++x)
            sum = sum + input[x] * std::cos(((u * kPi) * (x + 0.5)) / N);
        double value = std::sqrt(2.0 / N) * sum;
        if (u == 0)
            value = value / std::sqrt(2.0);
        table[row * N + u] = value;
    }
}

} // namespace

void DCT1D(const qint32 *input, double *table, qint32 row, qint32 N)
{
    dct(input, table, row, N);
}

void DCT1DfromDoubles(const double *input, double *table, qint32 row, qint32 N)
{
    dct(input, table, row, N);
}

qint32 GetMedian2(const QList<qint32> &values, qint32 start, qint32 count)
{
    if (start < 0 || count < 2 || start + count > values.size())
        indexError();
    // Sorting happens on a copy, so the block sums keep their order for the comparison that
    // follows in BlockBitsFromSums.
    std::vector<qint32> range(values.begin() + start, values.begin() + start + count);
    selectionSort(range.data(), count);
    // The first value is widened to double before the addition, so two large sums cannot overflow
    // qint32.
    return RoundHalfEvenToInt32((double(range[size_t(count / 2)]) + range[size_t(count / 2 + 1)]) / 2);
}

double GetMedian(std::vector<double> &values)
{
    const qsizetype n = qsizetype(values.size());
    if (n < 2)
        indexError();
    selectionSort(values.data(), n);
    // No rounding here, unlike the two integer variants; for the 64 coefficients these are sorted
    // positions 32 and 33.
    return (values[size_t(n / 2)] + values[size_t(n / 2 + 1)]) / 2;
}

quint8 GetMedianFromByteArray(const QByteArray &values)
{
    const qsizetype n = values.size();
    if (n < 2 || n > 256)
        indexError();
    QByteArray copy = values;
    // Sorted as unsigned bytes: where char is signed, a grey of 200 would otherwise sort below one
    // of 100.
    auto *v = reinterpret_cast<quint8 *>(copy.data());
    selectionSort(v, n);
    // Halves go to the even neighbour: 20 and 21 give 20, 21 and 22 give 22.
    return static_cast<quint8>(RoundHalfEvenToInt32((double(v[n / 2]) + v[n / 2 + 1]) / 2));
}

qint32 GetHammingDistanceFromArray(const QByteArray &first, const QByteArray &second, qint32 length)
{
    qint32 count = 0;
    ErrorTrap trap(
        u"GetHammingDistanceFromArray"_s, u"CompareImages"_s, { debugRef(length), debugRef(count) });
    trap.run([&] {
        // A negative length counts as zero, which compares nothing and gives distance 0.
        const qint32 n = std::max(length, 0);
        const auto *a = reinterpret_cast<const quint8 *>(first.constData());
        const auto *b = reinterpret_cast<const quint8 *>(second.constData());
        const qint32 usable = qint32(std::min({ qsizetype(n), first.size(), second.size() }));
        qint32 i = 0;
        // Eight entries at a time: a differing byte sets at least one bit of its lane.
        for (; i + 8 <= usable; i += 8) {
            quint64 x, y;
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            quint64 d = x ^ y;
            // Folds each byte's bits down into its lowest bit: 0x80 becomes 0x88, then 0xAA, then
            // 0xFF. The shifts add up to 7, so a bit from the neighbouring higher byte gets no
            // lower than bit 1, and the mask below ignores it.
            d |= d >> 4;
            d |= d >> 2;
            d |= d >> 1;
            count += std::popcount(d & 0x0101010101010101ULL);
        }
        // Compares the up to seven entries left over; a length of 20 takes two blocks of eight and
        // four single steps.
        for (; i < usable; ++i)
            count += a[i] != b[i] ? 1 : 0;
        // The common part is counted before a slot that is too short raises the error.
        if (usable < n)
            indexError();
    });
    return count;
}

qint32 GetHammingDistanceFromArray(const QByteArray &first, const QByteArray &second)
{
    return GetHammingDistanceFromArray(first, second, CurrentHashingState().HashLength);
}

quint8 CreatePicHash(
    const QString &file, qint32 N, QString &errorText, FileInfoRecord &record, qint32 area, HashNumber k)
{
    errorText.clear();
    quint8 result = 0;
    ErrorTrap trap(u"CreatePicHash"_s, kModule,
        { debugRef(file), debugRef(N), debugRef(area), [k] { return QVariant(int(k)); } });
    trap.run([&] {
        QByteArray pixels;
        if (!loadPixels(file, N, errorText, area, k, false, PixelReadTag::GetDIBits, pixels, result))
            return;
        // The whole pixel array is digested, fourth bytes included, so pictures match here by
        // equal pixels rather than by a small distance.
        CreateHashFromArray(pixels, qint32(pixels.size()), errorText, record, k);
    });
    return result;
}

quint8 CreateAverageHash(
    const QString &file, qint32 N, QString &errorText, FileInfoRecord &record, qint32 area, HashNumber k)
{
    return runFingerprint("CreateAverageHash", file, N, errorText, record, area, k, false,
        PixelReadTag::GetDIBits1, fingerprint::AverageBits);
}

quint8 CreateMedianHash(
    const QString &file, qint32 N, QString &errorText, FileInfoRecord &record, qint32 area, HashNumber k)
{
    return runFingerprint("CreateMedianHash", file, N, errorText, record, area, k, false,
        PixelReadTag::GetDIBits1, fingerprint::MedianBits);
}

quint8 CreateDifferenceHash(
    const QString &file, qint32 N, QString &errorText, FileInfoRecord &record, qint32 area, HashNumber k)
{
    // The true asks loadPixels for the extra column that DifferenceBits needs.
    return runFingerprint("CreateDifferenceHash", file, N, errorText, record, area, k, true,
        PixelReadTag::GetDIBits1, fingerprint::DifferenceBits);
}

quint8 CreatePerceptualHash(
    const QString &file, qint32 N, QString &errorText, FileInfoRecord &record, qint32 area, HashNumber k)
{
    // The lambda drops N because PerceptualBits works on a fixed 32 x 32 array; N therefore has to
    // be 32.
    return runFingerprint("CreatePerceptualHash", file, N, errorText, record, area, k, false,
        PixelReadTag::GetDIBits,
        [](const QByteArray &pixels, qint32) { return fingerprint::PerceptualBits(pixels); });
}

quint8 CreateBlockHash(
    const QString &file, qint32 N, QString &errorText, FileInfoRecord &record, qint32 division, HashNumber k)
{
    errorText.clear();
    quint8 result = 0;
    const qint32 G = CurrentHashingState().BlockGridSize;
    ErrorTrap trap(division == 0 ? u"CreateBlockHash_QUICK"_s : u"CreateBlockHash_PRECISE"_s, kModule,
        { debugRef(file), debugRef(N), debugRef(division), [k] { return QVariant(int(k)); }, debugRef(G) });
    trap.run([&] {
        QByteArray pixels;
        // The area is fixed at 0: division selects the block order, not a corner, so this method
        // reads the whole picture.
        if (!loadPixels(file, N, errorText, 0, k, false, PixelReadTag::GetDIBits1, pixels, result))
            return;
        storeBits(record, k, fingerprint::BlockBits(pixels, N, G, division != 0));
    });
    return result;
}

quint8 CreatePictureFingerprint(PictureHashMethod method, const QString &file, qint32 N, QString &errorText,
    FileInfoRecord &record, qint32 option, HashNumber k)
{
    // The meaning of option changes with the method: a division for bHash, a picture area for the
    // others. The MD5 and SHA codes, and values not listed in the enum, go to CreatePicHash, which
    // is not told the method.
    switch (method) {
    case PictureHash_aHash:
        return CreateAverageHash(file, N, errorText, record, option, k);
    case PictureHash_bHash:
        return CreateBlockHash(file, N, errorText, record, option, k);
    case PictureHash_dHash:
        return CreateDifferenceHash(file, N, errorText, record, option, k);
    case PictureHash_pHash:
        return CreatePerceptualHash(file, N, errorText, record, option, k);
    case PictureHash_mHash:
        return CreateMedianHash(file, N, errorText, record, option, k);
    default:
        return CreatePicHash(file, N, errorText, record, option, k);
    }
}

} // namespace velmor
