#pragma once

#include "ui/runtime/treelist/treelistmodel.h"

#include <QString>

namespace velmor {

// The marking, pruning, file and detail-cell operations that the grid's
// mouse and keys call. Marking, file operations and the detail cells
// implement them; tests record the calls.
class ResultCommands
{
public:
    virtual ~ResultCommands() = default;

    // Marking and pruning.
    virtual void RemoveMarkedFile() = 0;
    virtual void RemoveMarkedGroupAndFiles() = 0;
    virtual void Select_MarkedFiles(bool select) = 0;
    virtual void Report_ChangeCheckboxStatus(TreeListRowId row, bool bSelectNode) = 0;
    // File operations.
    virtual void File_Delete(bool recycle) = 0;
    virtual void File_Rename() = 0;
    virtual void File_ShowExplorerContextMenu() = 0;
    virtual void OpenFolder(const QString &sPath, bool IsFile) = 0;
    virtual void xShellOpen(const QString &file) = 0;
    // Detail cells filled on demand; a row or (row 0) a list index.
    virtual void File_ShowOwner(TreeListRowId row, int index) = 0;
    virtual void File_ShowHardlinks(TreeListRowId row, int index) = 0;
    virtual void File_ShowPicWidthHeight(TreeListRowId row, bool CheckColumnVisible) = 0;
    virtual void File_ShowMusic_Bitrate_Duration_SamplingRate(TreeListRowId row) = 0;
};

} // namespace velmor
