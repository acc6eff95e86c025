#pragma once

#include "search/run/runlabel.h"

#include <QString>
#include <QtGlobal>

namespace velmor {

struct CompareCounters;
struct CompareSettings;
struct SearchCounters;
struct SearchRunControl;
class ArchiveTempFiles;

// What the search run offers an archive scanner. SearchRun implements it;
// scanner tests pass a fake. Everything runs on the search's thread.
class ArchiveScanHost
{
public:
    virtual ~ArchiveScanHost() = default;

    // Settings of the search (m_ScanArchives, m_ArchiveKinds, m_ZipSizeFilter,
    // m_ZipSizeFilterSize, m_LogPasswordProtected, the method flags,
    // m_PictureExtensions, m_MaxDuplicates, m_ZipTempPath ...).
    virtual const CompareSettings &settings() const = 0;
    // FilesTotal, ArchiveMembersTotal, ArchiveMembersFound, FilesExtracted.
    virtual SearchCounters &searchCounters() = 0;
    // FilesFound, ExcludedFiles, ExcludedBytes; DupCount for the duplicate limit.
    virtual CompareCounters &compareCounters() = 0;

    // Panel captions (lblZipdatei, lblZipProgress, lblFilesExtracted, the
    // lblAktion* extraction labels) and the run buttons cmdStop(2) (skip the
    // extraction) and cmdStop(4) (stop this archive).
    virtual void setLabel(RunLabel label, const QString &text) = 0;
    virtual void setStopEnabled(int index, bool enabled) = 0;

    // m_LastProgressRefresh: reset makes the next test due at once; due
    // compares Now with it plus g_RefreshInterval (or g_RefreshIntervalLong);
    // mark sets it to Now.
    virtual void resetProgressRefresh() = 0;
    virtual bool progressRefreshDue(bool longInterval = false) const = 0;
    virtual void markProgressRefreshed() = 0;
    // Refreshes the whole panel, lets input through, marks the refresh.
    virtual void Search_ShowProgress() = 0;
    // Lets pending input through when some is waiting (between refreshes).
    virtual void DoEventsIfInput() = 0;
    // Holds while the run is paused.
    virtual void Pause() = 0;
    // The run's state: the scanners poll it for a pause, a skip or a stop,
    // and set a stop at the duplicate limit.
    virtual SearchRunControl &runControl() = 0;

    // The file filter for a member: datesGiven with whole day numbers
    // (7-Zip family: date1 modified, date2 created), dosDateTime with a DOS
    // date-time in date1 (RAR). path is the member's full path inside the
    // archive ("" at the top level). True excludes the member; the caller
    // counts it.
    virtual bool Search_CheckFileFilter(qint64 size, const QString &name, const QString &path, qint32 date1,
        qint32 date2, bool datesGiven, bool dosDateTime)
        = 0;
    // The per-file check: folder = the archive's full path, fileName = the
    // member's name, fullPath = its folder inside the archive ("" at the top).
    virtual void Search_CheckFile(const QString &folder, const QString &fileName, const QString &fullPath,
        qint64 size, double dateModified, double dateCreated, qint32 &attributes, quint8 archiveKind)
        = 0;
    // A line of the search log, also shown in the log pane.
    virtual void LogProtokoll(const QString &text, bool Fehlermeldung) = 0;
};

// An archive scanner as the walk's archive dispatch calls it. The archives
// library implements it; whoever builds the search (the result window, the
// bench) creates one over the run and plugs it in:
//
//   SearchRun run(host, setup);
//   ArchiveScanners scanners(run);          // run is an ArchiveScanHost
//   run.setArchiveScanner(&scanners);       // before Search_Start
//
// Without a scanner the dispatch counts the archive in ArchivesScanned and
// goes on. A run state of 3 (stop) after a scan ends the walk; the scanner
// sets 5 (stop this archive) back to 0 itself.
class ArchiveScanner
{
public:
    virtual ~ArchiveScanner() = default;

    // extension: the archive's lower-case extension ("zip", "7z", "001" ...);
    // innerKind: "7z", "zip" or "tar" for a first volume ".001", else "".
    virtual void Search_Scan7ZIP(
        const QString &archivePath, const QString &extension, const QString &innerKind)
        = 0;
    virtual void Search_ScanRAR(const QString &archivePath) = 0;

    // The extraction the comparers call (Search_CheckandCreateTempFileFromArchive,
    // Search_Delete_Archive_Temp_File); null when members cannot be extracted.
    virtual ArchiveTempFiles *tempFiles() { return nullptr; }
    // The end of the search releases what the scanner holds open.
    virtual void releaseArchives() { }
};

} // namespace velmor
