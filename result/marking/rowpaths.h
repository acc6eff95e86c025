#pragma once

#include "ui/runtime/treelist/treelistmodel.h"

#include <QString>

namespace velmor {

// The file path of a result row: its folder cell, "/", its name cell. For an
// archive member the folder cell holds the archive, so the path names the
// member inside it, no file on disk. A row without the cells gives "/".
QString File_GetPathFromNode(const TreeListModel &grid, TreeListRowId row);
// The folder cell of a row.
QString File_GetPathOnlyFromNode(const TreeListModel &grid, TreeListRowId row);

} // namespace velmor
