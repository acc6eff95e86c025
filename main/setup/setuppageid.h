#pragma once

#include <QtGlobal>

namespace velmor {

// The set-up pages by the number of their widget picOptionen(n); the number
// is m_OptionsNr, which the window, its bars and the help topics key on.
enum class SetupPageId : qint32 {
    Sources = 0,
    General = 1,
    SearchRun = 2,
    FileFilters = 3,
    FolderFilters = 4,
    Preview = 5,
    SavedResults = 6,
    Method = 7,
    Profiles = 8,
    Log = 9,
    Archives = 10,
    Database = 11,
    // Holds no controls; its page command is 3.
    Spare = 12,
};

inline constexpr qint32 kSetupPageCount = 13;

constexpr qint32 PageNumber(SetupPageId page)
{
    return qint32(page);
}

constexpr bool IsSetupPage(qint32 number)
{
    return number >= 0 && number < kSetupPageCount;
}

} // namespace velmor
