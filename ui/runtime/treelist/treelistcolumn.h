#pragma once

#include "ui/runtime/treelist/treeliststyle.h"

#include <QString>

namespace velmor {

// One grid column. The tree column shows the row captions and reports the key
// "__Tree".
struct TreeListColumn
{
    QString key;
    QString caption; // plain text
    QString richCaption; // rich text shown in the header when set
    int widthTwips = 1500;
    bool visible = true;
    bool tree = false;
    TreeListStyle style;
    TreeListStyle
        titleStyle; // the header cell: picture (sort mark) when titlePicture and picturePlacement != 0
};

} // namespace velmor
