/*
 * Builds the path texts of a result row from its "path" and "dupname" cells. Both functions run
 * inside an ErrorTrap that is handed references to their locals and an empty string as the
 * fallback result, so the locals are declared ahead of it.
 */
#include "result/marking/rowpaths.h"

#include "platform/compat/errortrap.h"

namespace velmor {

using namespace Qt::StringLiterals;

namespace {
const QString kModule = u"frmDupSearch"_s;
}

QString File_GetPathFromNode(const TreeListModel &grid, TreeListRowId row)
{
    QString path, name;
    int level = -1;
    ErrorTrap trap(u"File_GetPathFromNode"_s, kModule, { debugRef(name), debugRef(path), debugRef(level) });
    return trap.run(
        [&]() -> QString {
            // Row 0 skips this check and goes on to the grid; a non-zero row the grid does not
            // know raises error 91 before a cell is read.
            if (row && !grid.isValid(row))
                throw RuntimeError(91, u"Object variable not set"_s);
            level = grid.level(row);
            path = grid.cell(row, u"path").toString();
            name = grid.cell(row, u"dupname").toString();
            return path + u'/' + name;
        },
        QString());
}

QString File_GetPathOnlyFromNode(const TreeListModel &grid, TreeListRowId row)
{
    QString path;
    ErrorTrap trap(u"File_GetPathOnlyFromNode"_s, kModule, { debugRef(path) });
    return trap.run(
        [&]() -> QString {
            if (row && !grid.isValid(row))
                throw RuntimeError(91, u"Object variable not set"_s);
            path = grid.cell(row, u"path").toString();
            return path;
        },
        QString());
}

} // namespace velmor
