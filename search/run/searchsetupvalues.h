#pragma once

#include <QList>
#include <QString>

#include <array>

namespace velmor {

// The set-up pages' controls as the search reads them, taken once when the
// result window loads. The set-up pages fill it (tests and benches start
// from DefaultSearchSetupValues); members carry the controls' names. A check box counts as ticked when its
// value is 1. Captions are not held: the search takes them from the controls' text ids.
struct SetupCheck
{
    qint32 Value = 0;
    bool Enabled = true;
};
struct SetupText
{
    QString Text;
    bool Enabled = true;
};
struct SetupListItem
{
    QString Text;
    qint32 ItemData = 0;
    bool Selected = false; // ticked
};
// A combo box or list box: its items, the selected one and its text.
struct SetupList
{
    QList<SetupListItem> Items;
    qint32 ListIndex = -1;
    bool Enabled = true;
    QString Text() const
    {
        return ListIndex >= 0 && ListIndex < Items.size() ? Items[ListIndex].Text : QString();
    }
    qint32 ItemData() const
    {
        return ListIndex >= 0 && ListIndex < Items.size() ? Items[ListIndex].ItemData : 0;
    }
};
struct SetupColorBox
{
    qint32 BackColor = 0xffffff;
    qint32 ForeColor = 0;
};
// A row of the source list lvwSource.
struct SourceRow
{
    bool Checked = false;
    QString Text; // the folder path
    QString SubfoldersTag; // "1" include subfolders, "0" not
    qint32 ProtectIcon = 5; // 6 protected, 5 not
};
// A row of the filter lists lvwFiF and lvwFoF; one text may hold several
// patterns separated by "|".
struct FilterRow
{
    bool Checked = false;
    QString Text;
};

struct SearchSetupValues
{
    // --- sources -------------------------------------------------------------------
    QList<SourceRow> lvwSource;
    qint32 optSourceFolderCompareMethod = 0; // the selected option button, 0 when none

    // --- method and criteria ----------------------------------------------------------
    SetupList cboCompareMethod;
    std::array<SetupCheck, 7> chkSuchKriterien {};
    SetupList cboContentCompare;
    SetupText txtContentComparePercent;
    SetupCheck chkIgnoreMP3Tags, chkIgnoreFlacMetadata, chkIgnoreExif;
    SetupCheck chkCompareFileEndFirst;
    std::array<SetupText, 4> txtCompareBuffer {};
    SetupCheck chkDontCompareHardlinks;
    SetupCheck chkZeitstempelIgnorieren, chkIgnoreSeconds;

    // --- names -------------------------------------------------------------------------
    SetupList cboFileNameCompareMethod;
    SetupText txtFileNameCompareOnlyFirstChars;
    SetupCheck chkIgnoreChars, chkIgnoreText;
    SetupText txtIgnoreChars, txtIgnoreText;
    SetupList cboPartialFilenameCompareMethod;
    SetupText txtPartialFilenameCompare;
    SetupText txtPartialFileNameCompareMethodDelimiterChars;

    // --- database ----------------------------------------------------------------------
    SetupCheck chkUseDB, chkUseDBfilecontent, chkUseDBAudio, chkUseDBpictures;
    SetupCheck chkDBCheckDate, chkDBCheckFileSize;

    // --- similar audio, track length -------------------------------------------------
    SetupList cboSimilarAudioAlgo;
    SetupText txtSimilarAudioSeconds, txtSimilarAudioMatch;
    SetupCheck chkSimAudioSameExt;
    SetupText txtAudioSecondsDiff, txtAudioExt;
    SetupList lbAudioFileProps;

    // --- similar pictures --------------------------------------------------------------
    SetupList cboSimiliarImagesAlgo; // item data: the algorithm code
    SetupList cboSimilarPicturesSource;
    SetupText txtSimilarPicSourceSize, txtSimilarPicsMatchPercent;
    SetupList cboSimilarImagesCompareSize, cboSimilarImagesChecksumBits, cboSimilarImagesChecksumOption;
    SetupList lbSimilarImageExtensions, lbSimilarPicProperties, lbFlipRotate;
    SetupCheck chkSearchForRotatedAndFlippedPics;

    // --- walk, display and after the search ---------------------------------------------
    SetupCheck chkIgnore0byteFiles, chkNTFSAbzweigungspunkte, chkWOW64;
    SetupCheck chkCancelSearchMaxDupCount;
    SetupText txtMaxDupCount;
    SetupCheck chkLogStatistic;
    SetupText txtLogStatisticMinutes;
    SetupCheck chkShowOnlyFilesWithoutDups;
    SetupCheck chkUnicodeSupport;
    SetupText cboDate; // the date format box
    SetupCheck chkShowOwner, chkShowPicWidthHeight, chkShowHardlinks, chkShowAudioProperties;
    SetupText txtShowAudioProperties;
    std::array<SetupColorBox, 7> txtColorMode {}; // boxes 1 to 6 are read
    SetupCheck chkExternalPrgOpenFolder, chkExternalPrgOpenFiles;
    SetupText txtExternalPrgOpenFolder, txtExternalAppForOpenFiles;
    SetupCheck chkPlaySoundAfterSearch;
    SetupText txtSoundFile;
    SetupText txtTempFolder;
    SetupCheck chkPrio, chkLogFilesWithNoDups, chkRemoveGroupsDupsNotInsideAllSources,
        chkAlleGruppenAufklappen;

    // --- archives ------------------------------------------------------------------------
    SetupCheck chkScanArchives;
    SetupList lbArchive; // item data: the archive option 1..16
    SetupCheck chkZipDeleteTempFilesAfterCreateChecksum, chkZipLogPasswordProtectedFiles, chkZipSizeFilter;

    // --- filters ---------------------------------------------------------------------------
    SetupCheck chkDateifilterVerwenden, chkOrdnerfilter;
    QList<FilterRow> lvwFiF, lvwFoF;
    bool optDateiInkEx0 = false; // optDateiInkEx(0): inclusive
    bool optOrdnerInkEx0 = false; // optOrdnerInkEx(0)
    std::array<SetupCheck, 2> chkOptFilterPlatzhalterVerwenden {}; // (0) folders, (1) files
    std::array<SetupCheck, 2> chkOptFilterGrossKleinBeachten {};
    SetupCheck chkOptFilterOrdnerUnterordnerNichtFiltern;
    SetupCheck chkFilterDate;
    SetupList cboFilterDateType;
    double dtpFileDate = 0; // OLE date
    QString dtpFileDateText; // as the picker shows it
    SetupCheck chkOptFilterGröße, chkOptFilterGröße2;
    std::array<SetupList, 2> cboFilterGröße {}; // 0 smaller than, 1 greater than
    std::array<SetupText, 3> txtFilterGröße {}; // (2) the archive size limit
    std::array<SetupList, 3> cboFilterGrößeTyp {}; // 0 Bytes .. 4 TB
    SetupCheck chkFilterverwendung;
};

// The set-up pages as they stand when the main window has loaded: the lists
// filled with their preselections, the number boxes at their defaults,
// nothing ticked. Built from the pages' own option tables (setupoptions.h).
SearchSetupValues DefaultSearchSetupValues();

} // namespace velmor
