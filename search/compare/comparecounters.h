#pragma once

#include <QtGlobal>

#include <vector>

namespace velmor {

// The figures one search advances while it compares; the search run shows
// them in its statistics.
struct CompareCounters
{
    qint64 FilesFound = 0; // raised by the walk for every file
    qint64 Comparisons = 0;
    qint64 Groups = 0;
    qint64 ExcludedFiles = 0;
    qint64 ExcludedBytes = 0;
    qint64 ChecksumsCreated = 0;
    qint64 DBChecksumsUsed = 0;
    // The result totals: file rows and their bytes.
    qint64 DupCount = 0;
    qint64 FilesizeAll = 0;
    // Duplicates and their bytes by source number.
    std::vector<qint64> SourceDupCount;
    std::vector<qint64> SourceDupBytes;
};

} // namespace velmor
