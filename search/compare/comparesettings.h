#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace velmor {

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
    QString m_DateFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");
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
};

} // namespace velmor
