/*
 * Copies the filters of the search options into one program-wide record and two pattern lists, and
 * tests files against them. Init_FilterOptionen has to run before CheckFileFilter is asked about a
 * search's files, because the pattern lists are read from shared state. The date and size limits
 * come in as a parameter, so a caller can test with a record of its own. ArchiveDispatch stands
 * apart: it chooses a scanner from the name and the enabled kinds alone and touches no shared
 * state.
 */
#include "search/run/searchfilters.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/files/finddata.h"
#include "platform/formats/formatting.h"
#include "records/wildcardfilters.h"
#include "search/run/searchoptions.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kModule = u"frmDupSearch"_s;

// Text that is no whole number, or one too large for 32 bits, gives 0: "1.5" becomes 0, not 1.
qint32 numberOf(const QString &text)
{
    return text.trimmed().toInt();
}

// Reads the ticked rows of a filter list; a row may hold several patterns
// separated by "|", of which blank ones are skipped.
void readFilterRows(FilterList &list, const QList<SearchOptions::FilterPattern> &rows)
{
    for (const SearchOptions::FilterPattern &row : rows) {
        if (!row.ticked)
            continue;
        // "*.tmp|*.bak|" gives two patterns, as the blank part after the last bar is dropped.
        // Trimming serves the blank test only; the pattern is added with its spaces.
        for (const QString &part : row.text.split(u'|')) {
            if (!part.trimmed().isEmpty())
                list.append(part);
        }
    }
}

double unitFactor(qint32 unit)
{
    switch (unit) {
    case 1:
        return 1024.0;
    case 2:
        return 1048576.0;
    case 3:
        return 1073741824.0;
    case 4:
        return 1099511627776.0;
    default:
        return 1.0;
    }
}

// Both comparisons are strict, so a size equal to the limit stays. With "exclude larger than 2
// MB", 2097152 / 1048576 is 2.0 and stays, while 2097153 bytes go. Dividing as double keeps the
// fraction that an integer division would lose.
bool sizeExcluded(qint64 size, qint32 compare, qint32 value, qint32 unit)
{
    const double v = unit == 0 ? double(size) : double(size) / unitFactor(unit);
    return compare == 0 ? v < double(value) : v > double(value);
}

} // namespace

DateSizeFilters &FilterSettings()
{
    static DateSizeFilters filters;
    return filters;
}

void ClearFilterSettings()
{
    FilterSettings() = DateSizeFilters {};
    FileFilters() = FilterList {};
    FolderFilters() = FilterList {};
}

// For example, -1.25 is 06:00 on day -1; truncating gives -1, where the floor would give -2.
qint32 WholeDay(double oleDate)
{
    // OLE dates before 1899-12-30 count the day backwards and the time
    // forwards, so the day is the integer part, not the floor.
    return qint32(std::trunc(oleDate));
}

void Init_FilterOptionen(const SearchOptions &options)
{
    ErrorTrap trap(u"Init_FilterOptionen"_s, kModule);
    trap.run([&] {
        DateSizeFilters &f = FilterSettings();
        FilterList &files = FileFilters();
        FilterList &folders = FolderFilters();
        trap.at(10);
        // The list outlives a search, so it is emptied before this search's rows are appended.
        files.clear();
        files.Active = options.fileFilterOn;
        files.WildcardsAsText = options.filterWildcardsAsText[1] ? 1 : 0;
        files.CaseSensitive = options.filterCaseSensitive[1] ? 1 : 0;
        // CheckFileFilter looks at the number of collected patterns, not at Active, so a filter
        // that is off must leave its list empty.
        if (files.Active)
            readFilterRows(files, options.fileFilters);
        files.Inclusive = options.fileFilterInclusive ? 1 : 0;

        trap.at(20);
        f.DateFilterOn = options.dateFilterOn ? 1 : 0;
        // A negative choice counts as 0 here and in the size fields below.
        f.DateFilterType = qint16(options.dateFilterType < 0 ? 0 : options.dateFilterType);
        f.DateFilterDay = WholeDay(options.dateFilterDate);

        trap.at(30);
        f.SizeFilterOn = options.sizeFilterOn ? 1 : 0;
        f.SizeFilterCompare = qint16(qMax(0, options.sizeFilters[0].compare));
        f.SizeFilterUnit = qint16(qMax(0, options.sizeFilters[0].unit));
        f.SizeFilterValue = numberOf(SizeFilterAmount(options, 0));
        // Copied even when the first size filter is off; CheckFileFilter reads it only while
        // SizeFilterOn is 1.
        f.SizeFilter2On = options.sizeFilter2On ? 1 : 0;
        f.SizeFilter2Compare = qMax(0, options.sizeFilters[1].compare);
        f.SizeFilter2Unit = qint16(qMax(0, options.sizeFilters[1].unit));
        f.SizeFilter2Value = numberOf(SizeFilterAmount(options, 1));

        trap.at(40);
        folders.clear();
        folders.WildcardsAsText = options.filterWildcardsAsText[0] ? 1 : 0;
        folders.CaseSensitive = options.filterCaseSensitive[0] ? 1 : 0;
        folders.Active = options.folderFilterOn;
        if (folders.Active)
            readFilterRows(folders, options.folderFilters);
        folders.Inclusive = options.folderFilterInclusive ? 1 : 0;
        folders.IncludeSubfolders = options.folderFilterSubfoldersUnfiltered ? 1 : 0;

        trap.at(50);
        // Runs after both lists are filled and before their Collected counts are read for the
        // question below.
        Init_All_Filters();

        trap.at(60);
        // The question comes up only when there is a pattern or a size filter to drop. A date
        // filter alone does not raise it, since the answer leaves that filter as it is.
        const bool ask = options.askToUseFilters
            && ((options.fileFilterOn && files.Collected > 0)
                || (options.folderFilterOn && folders.Collected > 0) || f.SizeFilterOn == 1);
        if (ask
            && MsgBoxW(TL(3679, u"Sollen die Datei- und Ordnerfilter bei der Suche verwendet werden?"_s),
                   MB_YESNO | MB_ICONQUESTION)
                == IDNO) {
            // Assigning a fresh FilterList resets the flags along with the patterns, so the user's
            // flags are kept here and put back afterwards.
            const quint8 fileFlags[3] = { files.WildcardsAsText, files.CaseSensitive, files.Inclusive };
            const quint8 folderFlags[4] = { folders.WildcardsAsText, folders.CaseSensitive, folders.Inclusive,
                folders.IncludeSubfolders };
            files = FilterList {};
            folders = FilterList {};
            files.WildcardsAsText = fileFlags[0];
            files.CaseSensitive = fileFlags[1];
            files.Inclusive = fileFlags[2];
            folders.WildcardsAsText = folderFlags[0];
            folders.CaseSensitive = folderFlags[1];
            folders.Inclusive = folderFlags[2];
            folders.IncludeSubfolders = folderFlags[3];
            // This switches off the second size bound too, as it is tested only under the first.
            f.SizeFilterOn = 0;
        }
    });
}

// The tests run in the order empty file, date, size, patterns, and the first that excludes ends
// the check. The pattern lists thus come last and are consulted only for files that passed the
// rest.
bool CheckFileFilter(const DateSizeFilters &f, bool ignoreEmptyFiles, qint64 size, const QString &name,
    const QString &path, const FindData *fd, qint32 date1, qint32 date2, bool datesGiven, bool dosDateTime)
{
    bool excluded = false;
    ErrorTrap trap(u"Search_CheckFileFilter"_s, kModule,
        { debugRef(size), debugRef(f.SizeFilterValue), debugRef(f.SizeFilter2Value), debugRef(name),
            debugRef(path) });
    trap.run([&] {
        trap.at(10);
        if (size == 0 && ignoreEmptyFiles) {
            excluded = true;
            return;
        }
        trap.at(20);
        if (f.DateFilterOn == 1) {
            const bool modified = f.DateFilterType == 0 || f.DateFilterType == 1;
            // Stays 0, the OLE day 1899-12-30, when the caller gives no date at all. A DOS
            // date-time holds a single date, which therefore serves the created types as well; its
            // date is in the upper 16 bits and its time in the lower.
            qint32 day = 0;
            if (datesGiven)
                day = modified ? date1 : date2;
            else if (dosDateTime)
                day = WholeDay(
                    DosDateTimeToDate(quint16(quint32(date1) >> 16), quint16(quint32(date1) & 0xffff)));
            else if (fd)
                day = WholeDay(modified ? fd->lastWriteDate() : fd->creationDate());
            const bool before = f.DateFilterType == 0 || f.DateFilterType == 2;
            // The chosen day itself passes either way: with day 45000, "before" drops 44999,
            // "after" drops 45001, and both keep 45000.
            if (before ? day < f.DateFilterDay : day > f.DateFilterDay) {
                excluded = true;
                return;
            }
        }
        trap.at(30);
        if (f.SizeFilterOn == 1) {
            // One failed bound is enough, so a lower and an upper bound together keep a range.
            if (sizeExcluded(size, f.SizeFilterCompare, f.SizeFilterValue, f.SizeFilterUnit)
                || (f.SizeFilter2On != 0
                    && sizeExcluded(size, f.SizeFilter2Compare, f.SizeFilter2Value, f.SizeFilter2Unit))) {
                excluded = true;
                return;
            }
        }
        trap.at(40);
        const FilterList &files = FileFilters();
        // Without this test an inclusive filter with no patterns would exclude each file, as none
        // could match.
        if (files.Collected > 0) {
            const bool match = Check_Filter_Dateien(name, path) != 0;
            excluded = files.Inclusive == 0 ? match : !match;
        }
    });
    return excluded;
}

// The extension is compared as given, so it must already be lower case; the name is lowered here.
// Index 0 of kinds is not used.
ArchiveChoice ArchiveDispatch(
    const QString &name, const QString &extension, const std::array<bool, 17> &kinds)
{
    // Extensions by archive option (1 zip .. 16 cbt); rar and 001 have rules of their own.
    static const char *const byOption[17] = { nullptr, "zip", "rar", "7z", "iso", "cab", "tar", "gz", "epub",
        "cbr", "nrg", "lzh", "lha", "arj", "cbz", "cb7", "cbt" };
    ArchiveChoice choice;
    const QString lower = name.toLower();
    if (extension == u"rar") {
        if (!kinds[2])
            return choice;
        // Only the first volume of a set: a trailing ".partN.rar" with N = 1.
        static const QString part = u".part"_s;
        const qsizetype pos = lower.lastIndexOf(part);
        if (pos >= 0 && lower.endsWith(u".rar")) {
            // The 5 is the length of ".part" and the 9 adds ".rar". For "set.part12.rar" the size
            // is 14 and pos is 3, so two characters are taken from index 8: "12".
            const QStringView digits = QStringView(lower).mid(pos + 5, lower.size() - pos - 9);
            bool allDigits = !digits.isEmpty();
            for (QChar c : digits)
                allDigits = allDigits && c.isDigit();
            // Compared as a number, so "part01" counts as the first volume. Without digits, as in
            // "x.partial.rar", the file is taken as an ordinary archive.
            if (allDigits && digits.toInt() != 1)
                return choice;
        }
        choice.scanner = ArchiveChoice::Rar;
        return choice;
    }
    if (extension == u"001") {
        // The numbers are the archive options of the inner kinds and must agree with byOption.
        static const std::pair<const char *, int> inner[] = { { "7z", 3 }, { "zip", 1 }, { "tar", 6 } };
        for (const auto &[kind, option] : inner) {
            if (lower.endsWith(u'.' + QLatin1String(kind) + u".001"_s) && kinds[size_t(option)]) {
                choice.scanner = ArchiveChoice::SevenZip;
                choice.innerKind = QLatin1String(kind);
                return choice;
            }
        }
        return choice;
    }
    for (int option = 1; option <= 16; ++option) {
        if (option == 2 || extension != QLatin1String(byOption[option]))
            continue;
        if (!kinds[size_t(option)])
            return choice;
        // A ".tar.gz" gets no scanner even when both gz and tar are enabled; a plain ".gz" does.
        if (option == 7 && lower.endsWith(u".tar.gz"))
            return choice;
        choice.scanner = ArchiveChoice::SevenZip;
        return choice;
    }
    return choice;
}

} // namespace velmor
