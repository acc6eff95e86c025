#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace velmor {

using namespace Qt::StringLiterals;

// What the search run hands the comparison: every option the per-file check,
// the comparers and the result rows read, fixed for one search. Names are the
// keys of the settings file or the result window's member names. Flags are
// plain bools here; the settings reader turns the stored values into them.
struct CompareSettings
{
    // --- method and criteria ---------------------------------------------------
    qint32 SearchMethod
        = 0; // 0 properties, 1 similar names, 2 pictures, 3 audio, 4 track length, 5 hardlinks
    bool m_Suche_FileName = false;
    bool m_Suche_FileExt = false;
    bool m_Suche_Size = false;
    bool m_Suche_Content = false;
    bool m_Suche_DateMod = false;
    bool m_Suche_DateCreate = false;
    bool m_Suche_FileAttr = false;
    bool m_Suche_Hardlink = false;
    bool m_Suche_SimPic = false;
    qint32 m_GruppenID = 3; // group kind 0..10
    // 0 all source folders, 1 only within one source folder, 2 only between
    // different ones, 3 only within one folder.
    qint32 SourceFolderCompareMode = 0;

    // --- names -------------------------------------------------------------------
    bool IgnoreChars = false;
    QString IgnoreCharsText; // each character once, in order of first appearance
    bool IgnoreText = false;
    QStringList IgnoreTextText;
    qint32 FileNameCompareMethod = 0; // 0 whole, 1 first N, 2 last N, 3 all but the last N
    qint32 FileNameCompareOnlyFirstCharsCount = 0;
    qint32 PartialFilenameCompareMethod = 0; // the measure of the similar-names method
    double PartialFilenameComparePercent = 0.8; // threshold, 0..1
    QString PartialFilenameCompareMethodDelimiterChars;

    // --- content -----------------------------------------------------------------
    qint32 ContentCompareMode = 1; // 0 byte for byte, 1 MD5 .. 5 SHA-512
    qint32 ContentComparePercent = 100;
    bool IgnoreMP3Tags = false;
    bool IgnoreExif = false;
    bool IgnoreFlacMetadata = false;
    // Block sizes of the byte comparison: start, maximum, step, end block.
    std::array<qint32, 4> CompareBuffer { 16384, 32768, 16384, 32768 };
    qint32 CompareFileEndBlock = 0; // the end block when that option is on, else 0
    bool DontCompareHardlinks = false;
    bool DeleteTempFilesAfterCreateChecksum = false;
    bool UseDatabase = false;

    // --- dates -------------------------------------------------------------------
    bool IgnoreTime = false;
    bool IgnoreSeconds = false;

    // --- track length --------------------------------------------------------------
    qint32 AudioSeconds = 0;
    QString AudioExt; // "/mp3/flac/"
    bool AudioOnlySameFileName = false;
    bool AudioOnlySameFileType = false;

    // --- display -------------------------------------------------------------------
    bool ShowOnlyFilesWithoutDups = false;
    bool ShowOwner = false;
    bool ShowPicWidthHeight = false;
    bool ShowAudioProperties = false;
    QString ShowAudioPropertiesExt; // "/mp3/wav/"
    bool ShowHardlinks = false;
    bool QuellSerialsAllSame = false;
    bool m_bUnicodeSupport = false;
    QString m_DateFormat = u"dd.mm.yyyy hh:nn:ss"_s;
    bool m_bShowFileSize = true;
    bool m_bShowFileDateModified = true;
    bool m_bShowFileDateCreated = false;
    bool m_bShowFileAttributes = true;
    bool m_bShowGroupSize = false;
    bool m_bShowGroupDateModified = false;
    bool m_bShowGroupDateCreated = false;
    bool m_bShowGroupAttributes = false;
    // Row colours (VB colour values); the list colours come from the colour scheme.
    qint32 m_GroupBackColor = 0xf0f0f0;
    qint32 m_GroupTextColor = 0;
    qint32 ArchiveFileTextColor = 0x808000;
    qint32 m_HardlinkTextColor = 0x008000;
    qint32 m_ReferenceFileTextColor = 0x0000c0;
    qint32 g_ListBackColor = 0xffffff;
    qint32 g_ListTextColor = 0;

    // --- sources and archives ---------------------------------------------------------
    // The ticked source folders by source number, without a trailing "/";
    // the root is the empty text, so that folder + Path + "/" + name holds.
    QStringList SourceFolders;
    QString m_ZipTempPath; // the archive temporary folder, ending in "/"

    // --- the rest of the search settings ----------------------------------------------
    // Set by the search run's Init_Variablen. Where a field above already
    // holds a setting it is not repeated: m_SearchMethod is SearchMethod,
    // m_ContentMatchPercent ContentComparePercent, m_CompareEndBlockSize
    // CompareFileEndBlock, m_ReadBufferSizes CompareBuffer,
    // m_FileNameCompareMode/Chars FileNameCompareMethod/OnlyFirstCharsCount,
    // m_IgnoreCharsOn/m_IgnoreChars IgnoreChars/IgnoreCharsText,
    // m_IgnoreTextOn/m_IgnoreTexts IgnoreText/IgnoreTextText,
    // m_PartialNameMeasure/Threshold PartialFilenameCompareMethod/Percent,
    // m_TrackLengthTolerance AudioSeconds, m_TrackLengthExtensions AudioExt,
    // m_TrackLengthSameName/Extension AudioOnlySameFileName/Type,
    // m_DeleteExtractedAfterChecksum DeleteTempFilesAfterCreateChecksum,
    // m_ShowPicSize ShowPicWidthHeight, m_AudioPropertyExtensions
    // ShowAudioPropertiesExt, m_FileShow*/m_GroupShow* m_bShowFile*/m_bShowGroup*,
    // m_SourceFolderCompareMode SourceFolderCompareMode.
    bool m_SimilarNames = false;
    std::array<quint8, 7> m_CriteriaChecked {}; // the seven criteria boxes, method 0 only
    bool m_Suche_SimAudio = false;
    bool m_Suche_AudioLength = false;
    bool m_DBCheckFileSize = false;
    bool m_DBCheckDate = false;
    qint32 ChecksumType = 0; // ctype under which the database stores checksums

    // similar audio
    qint32 m_AudioAlgorithm = 0; // 1, 2, 4 or 5
    qint32 m_AudioSeconds = 0; // seconds to fingerprint (not the track-length tolerance)
    qint32 m_AudioMatchPercent = 0;
    qint32 m_AudioSameExtension = 0;
    QString m_AudioFingerprintProgram;
    std::array<quint32, 32> m_BitValues {};

    // similar pictures
    qint32 m_PictureHashAlgorithm = 0;
    qint32 m_PictureSource = 0; // 0 whole picture, 1..4 a corner
    qint32 m_PictureSourceSize = 0;
    qint32 m_PictureMatchPercent = 0;
    qint32 m_PictureHashSize = 0; // N
    qint32 m_PictureHashOption = 0; // 0 fast, 1 precise
    qint32 m_PictureHashBlockBits = 8; // 8 or 16 (bHash)
    qint32 m_PictureSameName = 0;
    qint32 m_PictureSameExtension = 0;
    qint32 m_PictureSameSize = 0;
    qint32 m_PictureSameOrientation = 0;
    qint32 m_PictureSameAspectRatio = 0;
    qint32 m_SearchRotatedFlipped = 0;
    std::array<qint32, 8> m_FlipRotateVariants {}; // element v (1..7): variant v ticked
    QString m_PictureExtensions; // "/jpg/png/"

    // platform and viewer
    bool m_TaskbarProgress = true;
    QString sValidGDIpicExt;
    QString sValidFreeImagePicExt;
    qint32 m_FormatSizeType = 0;
    QString m_sFormatSize = u"###,##0.00"_s;

    // sources and walk
    bool m_IgnoreEmptyFiles = false;
    bool m_SkipJunctions = false;
    bool m_DisableWow64Redirection = false;
    qint32 m_MaxDuplicates = 2000000;
    qint32 m_LogStatistics = 0;
    double m_LogStatisticsInterval = 0; // days

    // archives
    bool m_ScanArchives = false;
    std::array<bool, 17> m_ArchiveKinds {}; // by archive option 1..16 (1 zip, 2 rar, 3 7z, ... 16 cbt)
    bool m_LogPasswordProtected = false;
    bool m_ZipSizeFilter = false;
    qint64 m_ZipSizeFilterSize = 0;

    // result rows
    qint32 m_ColumnExtraWidth = 32;
    qint32 m_SelectionMode = 0;
    bool m_ShowInfoSymbols = true;
    qint32 m_CheckedBackColor = 0;
    qint32 m_UserCheckedBackColor = 0;

    // external programs
    bool m_OpenFolderExternal = false;
    QString m_ExternalFolderProgram;
    QString m_ExternalFileProgram;
    bool m_OpenFilesSeparately = false;
};

} // namespace velmor
