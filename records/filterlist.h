#pragma once

#include "records/likepattern.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmor {

// Kind of a filter pattern.
enum FilterKind : qint32 {
    FilterPlainName = 0,
    FilterPlainPath = 1,
    FilterWildcardName = 2,
    FilterWildcardPath = 3,
};

// One of the two filter lists of a search (files, folders). The search set-up
// appends the patterns; Init_All_Filters prepares them for the run.
struct FilterList
{
    QStringList Patterns;
    QList<bool> Enabled;
    QList<qint32> Kinds;
    qint32 Count = 0;
    qint32 Collected = 0;
    bool Active = false;
    quint8 WildcardsAsText = 0;
    quint8 CaseSensitive = 0;
    quint8 Inclusive = 0;
    quint8 IncludeSubfolders = 0; // folder list only

    // Appends one collected pattern, enabled, with its kind.
    void append(const QString &pattern);
    void clear();

    // Compiled wildcard patterns, parallel to Patterns; filled by Init_All_Filters.
    std::vector<std::optional<LikePattern>> Compiled;
};

} // namespace velmor
