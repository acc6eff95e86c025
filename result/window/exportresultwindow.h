#pragma once

#include "ui/runtime/treelist/treelistmodel.h"

#include <QString>

namespace velmor {

// What the export window reads of the result window. The result window
// implements it; the defaults stand for an empty result.
class ExportResultWindow
{
public:
    virtual ~ExportResultWindow() = default;
    virtual const TreeListModel *grid() const { return nullptr; }
    virtual int groupKind() const { return 0; } // m_GruppenID
    virtual QString dateFormat() const { return {}; } // m_DateFormat
    virtual bool unicodeSupport() const { return false; } // m_bUnicodeSupport
    virtual QString searchDescription() const { return {}; } // GetSearchDescription(False)
    virtual QString paneText(int pane) const { return (void)pane, QString(); } // StatusBar1 panes 3 to 5
    virtual QString rowPath(TreeListRowId row) const { return (void)row, QString(); } // File_GetPathFromNode
    virtual qint64 dupCount() const { return 0; }
    virtual qint64 dupCountSelected() const { return 0; }
};

} // namespace velmor
