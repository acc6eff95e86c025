#pragma once

#include "search/compare/resultcounters.h"

#include <QtGlobal>

#include <vector>

namespace velmor {

// The figures one search advances while it compares; the search run shows
// them in its statistics. The result totals (DupCount, FilesizeAll and the
// checked ones) are its ResultCounters part, which the result window hands on.
struct CompareCounters : ResultCounters
{
    qint64 FilesFound = 0; // raised by the walk for every file
    qint64 Comparisons = 0;
    qint64 Groups = 0;
    qint64 ExcludedFiles = 0;
    qint64 ExcludedBytes = 0;
    qint64 ChecksumsCreated = 0;
    qint64 DBChecksumsUsed = 0;
    // Files that met another past their first block (by its digest, their
    // identity or being empty); the developers' log shows it beside the groups.
    qint64 PastFirstBlock = 0;
    // Duplicates and their bytes by source number.
    std::vector<qint64> SourceDupCount;
    std::vector<qint64> SourceDupBytes;
};

} // namespace velmor
