#pragma once

#include "records/fileinforecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

namespace velmor {

// The similar-picture methods, by the codes the settings store.
enum PictureHashMethod : qint32 {
    PictureHash_aHash = 0,
    PictureHash_bHash = 1,
    PictureHash_dHash = 2,
    PictureHash_pHash = 3,
    PictureHash_MD5 = 4,
    PictureHash_SHA1 = 5,
    PictureHash_SHA256 = 6,
    PictureHash_SHA384 = 7,
    PictureHash_SHA512 = 8,
    PictureHash_mHash = 9,
};

// Every routine loads the picture (option: the picture area 0 whole, 1..4 a
// corner; for the block-mean method the division option 0 quick, else
// precise), reads its pixels and writes the fingerprint of orientation variant
// k into hash slot k of the record, which the caller has sized to its length
// (a shorter slot is an index error for the reporter). Result 1: the picture
// takes no part (a load failure with the library's message, or a corner area
// larger than the picture). Success is result 0 with an empty error text.
// The lengths come from CurrentHashingState() (HashLength, BlockGridSize),
// which must stay fixed while routines run; they may run on worker threads,
// each on its own record.
quint8 CreatePicHash(
    const QString &file, qint32 N, QString &errorText, FileInfoRecord &record, qint32 area, HashNumber k);
quint8 CreateAverageHash(
    const QString &file, qint32 N, QString &errorText, FileInfoRecord &record, qint32 area, HashNumber k);
quint8 CreateMedianHash(
    const QString &file, qint32 N, QString &errorText, FileInfoRecord &record, qint32 area, HashNumber k);
quint8 CreateDifferenceHash(
    const QString &file, qint32 N, QString &errorText, FileInfoRecord &record, qint32 area, HashNumber k);
quint8 CreateBlockHash(
    const QString &file, qint32 N, QString &errorText, FileInfoRecord &record, qint32 division, HashNumber k);
quint8 CreatePerceptualHash(
    const QString &file, qint32 N, QString &errorText, FileInfoRecord &record, qint32 area, HashNumber k);
// The routine of the method.
quint8 CreatePictureFingerprint(PictureHashMethod method, const QString &file, qint32 N, QString &errorText,
    FileInfoRecord &record, qint32 option, HashNumber k);

// The number of entries in which the first HashLength bytes of two slots
// differ; a slot shorter than that is an index error for the reporter.
qint32 GetHammingDistanceFromArray(const QByteArray &first, const QByteArray &second);
qint32 GetHammingDistanceFromArray(const QByteArray &first, const QByteArray &second, qint32 length);

// Median helpers: the mean of the sorted values at positions n/2 and n/2 + 1
// (counted from 0), halves to the even neighbour. GetMedian sorts in place.
qint32 GetMedian2(const QList<qint32> &values, qint32 start, qint32 count);
double GetMedian(std::vector<double> &values);
quint8 GetMedianFromByteArray(const QByteArray &values);

// The orthonormal DCT-II of N values into row r of an N x N table.
void DCT1D(const qint32 *input, double *table, qint32 row, qint32 N);
void DCT1DfromDoubles(const double *input, double *table, qint32 row, qint32 N);

// The computations on a pixel array (top-down B, G, R, fourth byte), one 0/1
// byte per entry; the routines above are these after loading.
namespace fingerprint {
quint8 Grey(const quint8 *pixel);
qint32 Luma(const quint8 *pixel);
QByteArray AverageBits(const QByteArray &pixels, qint32 N);
QByteArray MedianBits(const QByteArray &pixels, qint32 N);
// pixels are (N + 1) x N.
QByteArray DifferenceBits(const QByteArray &pixels, qint32 N);
QByteArray BlockBits(const QByteArray &pixels, qint32 N, qint32 gridSize, bool precise);
// One entry per block sum: above its band's median, or equal to a median above half.
QByteArray BlockBitsFromSums(const QList<qint32> &sums, qint32 half);
// pixels are 32 x 32.
QByteArray PerceptualBits(const QByteArray &pixels);
} // namespace fingerprint

} // namespace velmor
