#pragma once

#include "ui/runtime/treelist/treeliststyle.h"

#include <QString>
#include <QVector>

namespace velmor {

// Per-level settings: the level's style and its sort definitions.
struct TreeListLevel
{
    enum SortMode { SortDone = 0, SortNow = 1, SortDefining = 2 };
    enum SortKind { SortDefault = 0, SortText = 1, SortNumber = 2 };

    struct SortKey
    {
        QString key; // empty: the caption
        int order = 0; // 0 ascending, 1 descending
        int kind = SortDefault;
    };

    TreeListStyle style;
    int sortMode = SortDone;
    QVector<SortKey> sortKeys { SortKey {} };
};

} // namespace velmor
