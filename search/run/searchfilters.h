#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace velmor {

struct SearchOptions;
struct FindData;

// The date and size filters of a search. The file and folder pattern lists
// are the filter module's FileFilters() and FolderFilters(): FileFilterOn is
// Active, FileFilterRead Collected, FileFilterCount Count, FileFilterTexts
// Patterns, FileFilterActive Enabled, FileFilterKinds Kinds; the same for
// the folders, FolderFilterSubfoldersUnfiltered being IncludeSubfolders.
struct DateSizeFilters
{
    quint8 DateFilterOn = 0;
    qint16 DateFilterType = 0; // 0 modified before, 1 modified after, 2 created before, 3 created after
    qint32 DateFilterDay = 0; // whole day number (OLE date)
    quint8 SizeFilterOn = 0;
    qint16 SizeFilterCompare = 0; // 0 exclude smaller, else exclude larger
    qint32 SizeFilterValue = 0;
    qint16 SizeFilterUnit = 0; // 0 bytes .. 4 TB
    quint8 SizeFilter2On = 0;
    qint32 SizeFilter2Compare = 0;
    qint32 SizeFilter2Value = 0;
    qint16 SizeFilter2Unit = 0;
};

// The program-wide record the search fills once per search.
DateSizeFilters &FilterSettings();
// Clears the date and size filters and both pattern lists.
void ClearFilterSettings();

// Copies the filters of the search options into the filter record, prepares
// the lists and asks, when the user wants it, whether to use them. Empty
// size boxes count as "0".
void Init_FilterOptionen(const SearchOptions &options);

// The whole day an OLE date lies on. The time of day never moves a date to
// the next day: 13:00 on the 4th is the 4th.
qint32 WholeDay(double oleDate);

// The file filter: true excludes the file. dates: datesGiven (whole days in
// date1 modified, date2 created), dosDateTime (a DOS date-time in date1),
// else the find record's dates.
bool CheckFileFilter(const DateSizeFilters &filters, bool ignoreEmptyFiles, qint64 size, const QString &name,
    const QString &path, const FindData *fd, qint32 date1, qint32 date2, bool datesGiven, bool dosDateTime);

// Which scanner the walk's archive dispatch chooses for a file.
struct ArchiveChoice
{
    enum Scanner { None, SevenZip, Rar } scanner = None;
    QString innerKind; // "7z", "zip" or "tar" for a first volume ".001"
};
// name: the file name; extension its lower-case extension; kinds by archive
// option 1..16.
ArchiveChoice ArchiveDispatch(
    const QString &name, const QString &extension, const std::array<bool, 17> &kinds);

} // namespace velmor
