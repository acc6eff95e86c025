#pragma once

#include "result/marking/marking.h"
#include "result/view/resultcommands.h"

namespace velmor {

// The result view's commands as the window wires them: the marking calls go
// to Marking, the file operations and detail cells to the next handler.
class MarkingCommands final : public ResultCommands
{
public:
    MarkingCommands(Marking &marking, ResultCommands *next)
        : m_Marking(marking)
        , m_Next(next)
    { }

    void RemoveMarkedFile() override { m_Marking.RemoveMarkedFile(); }
    void RemoveMarkedGroupAndFiles() override { m_Marking.RemoveMarkedGroupAndFiles(); }
    void Select_MarkedFiles(bool select) override { m_Marking.Select_MarkedFiles(select); }
    void Report_ChangeCheckboxStatus(TreeListRowId row, bool bSelectNode) override
    {
        m_Marking.Report_ChangeCheckboxStatus(row, bSelectNode);
    }
    void File_Delete(bool recycle) override
    {
        if (m_Next)
            m_Next->File_Delete(recycle);
    }
    void File_Rename() override
    {
        if (m_Next)
            m_Next->File_Rename();
    }
    void File_ShowExplorerContextMenu() override
    {
        if (m_Next)
            m_Next->File_ShowExplorerContextMenu();
    }
    void OpenFolder(const QString &sPath, bool IsFile) override
    {
        if (m_Next)
            m_Next->OpenFolder(sPath, IsFile);
    }
    void xShellOpen(const QString &file) override
    {
        if (m_Next)
            m_Next->xShellOpen(file);
    }
    void File_ShowOwner(TreeListRowId row, int index) override
    {
        if (m_Next)
            m_Next->File_ShowOwner(row, index);
    }
    void File_ShowHardlinks(TreeListRowId row, int index) override
    {
        if (m_Next)
            m_Next->File_ShowHardlinks(row, index);
    }
    void File_ShowPicWidthHeight(TreeListRowId row, bool CheckColumnVisible) override
    {
        if (m_Next)
            m_Next->File_ShowPicWidthHeight(row, CheckColumnVisible);
    }
    void File_ShowMusic_Bitrate_Duration_SamplingRate(TreeListRowId row) override
    {
        if (m_Next)
            m_Next->File_ShowMusic_Bitrate_Duration_SamplingRate(row);
    }

private:
    Marking &m_Marking;
    ResultCommands *m_Next;
};

} // namespace velmor
