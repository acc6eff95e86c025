#pragma once

#include "search/compare/comparercontext.h"
#include "search/compare/fingerprintsahead.h"

#include <QString>

namespace velmor {

struct CompareSettings;
struct HashingState;

// The fingerprint choice of a similar-picture search, from the stored
// settings: the routine's size argument N, the slot length, the database
// type of slot 0 and the block grid.
struct PictureHashSetup
{
    qint32 method = 0; // PictureHashMethod
    qint32 N = 8;
    qint32 hashLength = 64;
    qint32 checksumType = 70;
    qint32 blockGridSize = 8;
};

// sizeIndex: SimilarPicsThumbSizeIndex; bitsIndex: SimilarPicsChecksumBitsIndex;
// edge: SimiliarImagesCompareSourceWH (the exact pixel checksums' square).
PictureHashSetup DerivePictureHashSetup(qint32 method, qint32 sizeIndex, qint32 bitsIndex, qint32 edge);
// Writes a setup into the search's fields and the hashing state (the digest
// too for the exact pixel checksums).
void ApplyPictureHashSetup(const PictureHashSetup &setup, CompareSettings &settings, HashingState &hashing);

// The comparer of the similar-picture method. Candidates are the files
// already collected; their facts and fingerprints are obtained once per
// search and kept in the collection (and the checksum store for whole
// pictures), so a later new file reads no candidate picture again.
class SimilarPictures
{
public:
    explicit SimilarPictures(ComparerContext &context)
        : m(context)
    { }

    // The partner's position after the failed candidates were taken out,
    // -1 for none, -2 when the new file's picture cannot be read (counted as
    // excluded). newPath becomes the new member's extracted copy.
    qint32 Search_CompareSimilarPics(FileInfoRecord &r, FileInfoRecord &q, QString &newPath, qint32 start);
    // How this search makes a picture's first fingerprint, for making them
    // ahead; sets the hashing state the routines read first.
    static FingerprintsAhead::Setup aheadSetup(const CompareSettings &s);

private:
    enum class Outcome { Done, NoPicture, Failed };
    // position 0: the new file.
    bool readableCopy(FileInfoRecord &rec, qint32 position, QString &path, bool &madeHere);
    Outcome pictureFacts(FileInfoRecord &rec, qint32 position, QString &path, bool &madeHere, int code);
    Outcome fingerprintSlot(
        FileInfoRecord &rec, qint32 position, QString &path, bool &madeHere, int slot, int code);
    void failureMessage(
        FileInfoRecord &rec, qint32 position, const QString &path, const QString &error, int code);
    qint32 percentOf(const QByteArray &a, const QByteArray &b, qint32 length) const;
    static void setBlockGrid(const CompareSettings &s);

    ComparerContext &m;
};

} // namespace velmor
