// The end-of-search check of the grouped files: each is looked up once more,
// so that a file changed or gone after it was last read leaves its group.
#pragma once

#include "ui/runtime/treelist/treelistmodel.h"

#include <QString>

#include <vector>

namespace velmor {

struct GroupedFileChange
{
    TreeListRowId group = 0;
    TreeListRowId row = 0;
    QString path;
    bool gone = false; // else its identity differs from the one recorded
};

// The file rows under the grid's groups (children of the top row) that are
// gone or changed since their identity ("fid") was recorded, in row order.
// A member ("archiv" set) is checked through its archive, which its "path"
// names. Reads the grid from several threads where it holds many rows: the
// caller must not change it meanwhile.
std::vector<GroupedFileChange> FindChangedGroupedFiles(const TreeListModel &grid);

} // namespace velmor
