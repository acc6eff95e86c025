#pragma once

namespace velmor {

// The column side of the result grid as the detail cells use it: whether a
// fixed column is shown, where it stands, and the fit after a cell changed.
class ResultColumnLayout
{
public:
    virtual ~ResultColumnLayout() = default;

    // The column index (1..17) of a fixed column, 0 for any other colID.
    virtual int List_Folder_GetColIndexByID(int colID) const = 0;
    virtual bool isColumnVisible(int colID) const = 0;
    // Fits the shown columns (index -1: all); onlyIfAutomatic asks command 114.
    virtual void Report_Resize_Columns(bool onlyIfAutomatic, int columnIndex) = 0;
};

} // namespace velmor
