#pragma once

// The result grid's groups as names, for tests that compare what a search found.

#include "platform/files/filename.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QList>
#include <QStringList>

namespace velmor::test {

// The groups below `root` as sorted lists of their files, in group order. A file is its name, or,
// with `below` given, its path relative to that folder.
inline QList<QStringList> GroupNames(const TreeListModel &grid, TreeListRowId root, QStringView below = {})
{
    QList<QStringList> out;
    for (int g = 0; g < grid.childCount(root); ++g) {
        const TreeListRowId group = grid.child(root, g);
        QStringList names;
        for (int f = 0; f < grid.childCount(group); ++f) {
            const TreeListRowId row = grid.child(group, f);
            const QString name = grid.cell(row, u"dupname").toString();
            names << (below.isEmpty()
                    ? name
                    : JoinPath(grid.cell(row, u"path").toString(), name).mid(below.size() + 1));
        }
        names.sort();
        out << names;
    }
    return out;
}

// The same below the grid's first row, the search's root; none while the grid is empty.
inline QList<QStringList> TopGroupNames(const TreeListModel &grid, QStringView below = {})
{
    return grid.rowCount() == 0 ? QList<QStringList> {} : GroupNames(grid, grid.rowAt(0), below);
}

} // namespace velmor::test
