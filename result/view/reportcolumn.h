#pragma once

#include <QString>

#include <array>

namespace velmor {

// The seventeen fixed columns of the result grid, by colID 1..17.
struct ReportColumn
{
    int colID;
    const char16_t *key; // the cell key shown; none for the tree column
    int captionId;
    const char16_t *caption;
    const char16_t *numberFormat; // empty: none
    bool alignRight;
    const char16_t *visibilityKey; // settings key in "Optionen"; empty: always shown
    const char16_t *visibilityDefault;
    int command; // mirrors the visibility; 0 none
};

inline constexpr int kFixedColumns = 17;
// The grid's columns: index 0 holds no fixed column.
inline constexpr int kGridColumns = kFixedColumns + 1;

// Entry i is colID i + 1.
const std::array<ReportColumn, kFixedColumns> &ReportColumns();
const ReportColumn &ReportColumnById(int colID);
// The colID of a column command (62..69, 10, 17, 19, 413, 415..417), 0 for others.
int ReportColumnByCommand(int commandId);

} // namespace velmor
