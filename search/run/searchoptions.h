#pragma once

#include "search/run/setupoptions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace velmor {

using namespace Qt::StringLiterals;

// The options of one search as plain values. The set-up pages fill it and
// hand it to the result window when they make it; tests and benches set the
// fields they need. A default-made value is the pages before any setting is
// loaded: the lists at their preselections, the number boxes at their
// defaults (declared here; the pages' boxes take them), nothing ticked. List choices are positions in the
// fixed option lists of setupoptions.h (-1: none). Number boxes the search log prints stay the texts as
// entered.
struct SearchOptions
{
    struct Source
    {
        bool ticked = false;
        QString path;
        bool includeSubfolders = true;
        bool isProtected = false;
    };
    struct FilterPattern
    {
        bool ticked = false;
        QString text; // several patterns may be separated by "|"
    };
    // A size limit: compare position (0 smaller than, 1 greater than), the
    // amount as entered and the unit (0 bytes .. 4 TB).
    struct SizeLimit
    {
        qint32 compare = 0;
        QString amount = u"0"_s;
        qint32 unit = 0;
    };
    struct ColorBox
    {
        qint32 back = 0xffffff;
        qint32 fore = 0;
    };

    // --- sources -------------------------------------------------------------------------
    QList<Source> sources;
    qint32 sourceFolderMode = 0; // 0 all, 1 same source, 2 different sources, 3 same subfolder

    // --- method and criteria -----------------------------------------------------------
    qint32 compareMethod = CompareMethodList().preselected; // SearchMethod
    // name, extension, size, content, modified, created, attributes
    std::array<bool, 7> criteria {};
    qint32 contentCompare = ContentCompareList().preselected; // 0 byte by byte, 1..5 checksums
    QString contentComparePercent = u"100"_s;
    bool contentComparePercentInUse = false;
    bool ignoreMp3Tags = false;
    bool ignoreFlacMetadata = false;
    bool ignoreExif = false;
    bool compareFileEndFirst = false;
    // start, maximum, step, end block; none when the entry is not a number
    std::array<std::optional<qint32>, 4> compareBuffer { 16384, 32768, 16384, 32768 };
    bool dontCompareHardlinks = false;
    bool ignoreTime = false;
    bool ignoreSeconds = false;

    // --- names -------------------------------------------------------------------------
    qint32 fileNameMethod = FileNameCompareMethodList().preselected;
    QString fileNameFirstChars = u"0"_s;
    bool fileNameFirstCharsInUse = false;
    bool ignoreChars = false;
    QString ignoreCharsText;
    bool ignoreText = false;
    QString ignoreTextText; // texts separated by "/"
    qint32 partialNameMethod = PartialFilenameCompareMethodList().preselected;
    QString partialNameMatch = u"90"_s;
    QString partialNameDelimiters;
    bool partialNameDelimitersInUse = true;

    // --- database ------------------------------------------------------------------------
    bool useDatabase = false;
    bool databaseForContent = false;
    bool databaseForAudio = false;
    bool databaseForPictures = false;
    bool databaseCheckDate = false;
    bool databaseCheckFileSize = false;

    // --- similar audio, track length ---------------------------------------------------
    qint32 audioAlgorithm = SimilarAudioAlgoList().preselected;
    QString audioSeconds = u"30"_s;
    QString audioMatch = u"90"_s;
    bool audioSameExtension = false;
    QString trackLengthSeconds = u"0"_s;
    QString trackLengthExtensions; // "mp3, wav"
    std::array<bool, 2> trackLengthSame {}; // name, extension

    // --- similar pictures --------------------------------------------------------------
    qint32 pictureAlgorithm = DefaultPictureAlgorithm(); // PictureHashAlgorithm code
    qint32 pictureSource = SimilarPicturesSourceList().preselected;
    QString pictureSourceSize = DefaultPictureSourceSize();
    QString pictureMatch = u"91"_s;
    // The compare size ("16x16") and the checksum bits ("256") as the lists
    // the algorithm fills show them.
    QString pictureCompareSize = DefaultPictureCompareSize();
    QString pictureChecksumBits = DefaultPictureChecksumBits();
    qint32 pictureChecksumOption = SimilarImagesChecksumOptionList().preselected;
    // The ticked picture extensions in the list's (sorted) order.
    QStringList pictureExtensions = DefaultPictureExtensions();
    std::array<bool, 5> pictureSame {}; // name, extension, size, orientation, aspect ratio
    bool searchRotatedFlipped = false;
    std::array<bool, 7> flipRotate {}; // the variants of FlipRotateList

    // --- walk, display and after the search ---------------------------------------------
    bool ignoreEmptyFiles = false;
    bool skipJunctions = false;
    bool disableWow64Redirection = false;
    bool stopAtMaxDuplicates = false;
    qint32 maxDuplicates = 999;
    bool logStatistics = false;
    qint32 logStatisticsMinutes = 5;
    bool showOnlyFilesWithoutDups = false;
    bool unicodeSupport = false;
    QString dateFormat; // empty: the standard format
    bool showOwner = false;
    bool showPicWidthHeight = false;
    bool showHardlinks = false;
    bool showAudioProperties = false;
    QString showAudioPropertiesExtensions; // "mp3, wav"
    std::array<ColorBox, 7> colorBoxes {}; // boxes 1 to 6 are read
    bool openFolderExternal = false;
    bool openFilesExternal = false;
    QString externalFolderProgram;
    QString externalFileProgram;
    bool playSoundAfterSearch = false;
    QString soundFile;
    QString tempFolder;
    bool lowPriority = false;
    bool logFilesWithoutDups = false;
    bool removeGroupsNotInAllSources = false;
    bool expandAllGroups = false;

    // --- archives ------------------------------------------------------------------------
    bool scanArchives = false;
    std::array<bool, 17> archiveKinds {}; // by ArchiveTypeOption 1..16
    bool deleteArchiveTempFiles = false;
    bool logPasswordProtected = false;
    bool archiveSizeFilter = false;
    SizeLimit archiveSizeLimit { 0, u"20"_s, 2 }; // 20 MB

    // --- filters ---------------------------------------------------------------------------
    bool askToUseFilters = false;
    bool fileFilterOn = false;
    bool folderFilterOn = false;
    QList<FilterPattern> fileFilters;
    QList<FilterPattern> folderFilters;
    bool fileFilterInclusive = false;
    bool folderFilterInclusive = false;
    std::array<bool, 2> filterWildcardsAsText {}; // (0) folders, (1) files
    std::array<bool, 2> filterCaseSensitive {};
    bool folderFilterSubfoldersUnfiltered = false;
    bool dateFilterOn = false;
    qint32 dateFilterType = FilterDateTypeList().preselected;
    double dateFilterDate = 0; // OLE date
    QString dateFilterDateText; // as the date picker shows it
    bool sizeFilterOn = false;
    bool sizeFilter2On = false;
    // The rule holds the two comparisons opposite.
    std::array<SizeLimit, 2> sizeFilters { SizeLimit {}, SizeLimit { 1, u"0"_s, 0 } };
};

// The amount of a size filter as the search takes it: an empty box counts as "0".
inline QString SizeFilterAmount(const SearchOptions &o, size_t i)
{
    return o.sizeFilters[i].amount.isEmpty() ? u"0"_s : o.sizeFilters[i].amount;
}
// The archive size limit's amount: an empty box counts as "20".
inline QString ArchiveSizeLimitText(const SearchOptions &o)
{
    return o.archiveSizeLimit.amount.isEmpty() ? u"20"_s : o.archiveSizeLimit.amount;
}

} // namespace velmor
