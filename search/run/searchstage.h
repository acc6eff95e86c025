#pragma once

#include "records/searchstate.h"
#include "search/compare/comparesettings.h"
#include "search/run/runlabel.h"
#include "search/run/searchcounters.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <chrono>
#include <memory>

namespace velmor {

using namespace Qt::StringLiterals;

class ArchiveScanner;
class SearchWindow;

// One ticked source folder that existed when the search started.
struct SourceFolderEntry
{
    QString SourcePath; // no trailing "/"; the root is "/"
    qint32 SourcePathLength = 0;
    quint8 IncludeSubfolders = 0;
    qint64 SourceDupFiles = 0;
    qint64 SourceDupBytes = 0;
    qint32 SourceVolumeSerial = 0;
};

// A folder as the count and the walk know it: each is entered once.
struct FolderId
{
    dev_t device;
    quint64 inode;
    bool operator==(const FolderId &) const = default;
    friend size_t qHash(const FolderId &k, size_t seed = 0)
    {
        return qHashMulti(seed, quint64(k.device), k.inode);
    }
};

// The once-per-folder rule of the count and the walk. A folder is its device
// and inode, but what lies below it depends on the mount it is seen through:
// a bind mount shows a folder that another mount covers. A folder met again
// through another mount is entered again for its subfolders only, so the
// folders reached are the same whatever the order of the sources; through a
// mount it was entered through already it is passed over (links, loops).
class FolderVisits
{
public:
    enum Visit { First, ThroughAnotherMount, Again };
    Visit enter(const FolderId &id, quint64 mountId);
    bool seen(const FolderId &id) const { return m_Folders.contains(id); }
    bool seenThrough(const FolderId &id, quint64 mountId) const;
    qsizetype folders() const { return m_Folders.size(); }
    void clear();

private:
    QHash<FolderId, quint64> m_Folders; // by folder, the mount it was first entered through
    QSet<QPair<QPair<quint64, quint64>, quint64>> m_OtherMounts; // the rare second ones
};

struct MountEntry;

// Where a source folder lies, as the overlap check of the sources compares
// it: keys of the folder and of each folder above it. Device and inode alone
// miss two cases where one file shows under two names: an overlay mount's
// merged view shows the files of its lower and upper folders under another
// device, and a file system that ignores case (FAT, exFAT) may give each
// spelling of a folder inode numbers of its own (fusefat does). So the keys
// hold the folder as each overlay layer shows it too, and on such a file
// system its path inside the file system with case folded. The mounts below
// the folder are kept the same way: what a bind mount or an overlay there
// shows lies inside the folder as well.
struct PlaceKey
{
    quint64 device = 0;
    quint64 inode = 0;
    QByteArray folded; // the path inside the file system, case folded; empty: the inode counts
    bool operator==(const PlaceKey &) const = default;
    friend size_t qHash(const PlaceKey &k, size_t seed = 0)
    {
        return qHashMulti(seed, k.device, k.inode, k.folded);
    }
};
struct SourcePlace
{
    QList<PlaceKey> self; // the folder (empty when it does not exist)
    QList<PlaceKey> above; // the folders that hold it
    QList<PlaceKey> belowSelf; // what the mounts below it show
    QList<PlaceKey> belowAbove; // the folders that hold those
};
// mounts: the mount table (ReadMountInfo), read once for all sources; the
// mounts below are looked at only for a source with its subfolders.
SourcePlace SourcePlaceOf(const QString &path, const QList<MountEntry> &mounts, bool withSubfolders = true);
// A source overlaps another when they are one folder, or when one holds the
// other, or a part of it, and includes its subfolders.
bool SourcePlacesOverlap(const SourcePlace &a, bool aSubfolders, const SourcePlace &b, bool bSubfolders);
// The first pair of overlapping places (by the first, then the second, in
// list order), each place looked up by its keys: no test of every pair.
bool FirstOverlappingPair(
    const QList<SourcePlace> &places, const QList<bool> &subfolders, qsizetype &first, qsizetype &second);
// The file systems whose names ignore case, by their type in the mount table.
bool FileSystemTypeIgnoresCase(const QString &type);

// The files of an overlay mount's merged view that the walk meets in a layer
// as well. The merged view gives a layer's file another device, so the
// once-per-folder rule cannot see that it is met twice, and grouped with
// itself the file could be deleted as its own copy. A file whose topmost
// layer copy lies in a source is left to that source.
class OverlayLayerFiles
{
public:
    // Reads the overlay mounts of the moment and the sources of the search.
    void prepare(const QList<SourceFolderEntry> &sources);
    // The folder (its device) lies on an overlay mount.
    bool onOverlay(dev_t device) const { return !m_Mounts.isEmpty() && m_Mounts.contains(quint64(device)); }
    // The file of a folder on an overlay, as the folder's listing shows it, is
    // a layer's file that a source holds.
    bool metInASource(
        const QString &folder, dev_t device, const QString &name, quint64 inode, qint64 size, qint64 mtimeNs);

private:
    struct Overlay
    {
        QString mountPoint;
        QString root;
        QStringList layers; // upper first, then the lower ones in order
    };
    bool inASource(const QString &path) const;

    QHash<quint64, QList<Overlay>> m_Mounts; // by device
    QList<QPair<QString, bool>> m_Sources; // canonical path, with subfolders
    QString m_Folder; // the folder last asked about, and where it lies in the layers
    QStringList m_FolderInLayers;
};

// Folders on a file system that ignores case, by their path inside it with
// case folded: there two spellings are one folder, though fusefat gives each
// spelling inode numbers of its own. The walk enters each once.
class CaseFoldedFolders
{
public:
    // Reads which mounts ignore case; forgets the folders entered.
    void prepare();
    bool ignoresCase(dev_t device) const { return !m_Mounts.isEmpty() && m_Mounts.contains(quint64(device)); }
    // True the first time the folder is met under any spelling.
    bool enter(const QString &folder, dev_t device);

private:
    QHash<quint64, QList<QPair<QString, QString>>> m_Mounts; // by device: mount point, root
    QSet<QString> m_Entered;
};

// Program-wide protection flags by source number (the last search owns them).
QList<quint8> &ProtectedSourceFlags();

// What the stages of one search share: the settings the plan made, the
// sources, the counters and the step list. SearchRun holds it (other
// windows read it there); a stage's test makes one of its own.
struct SearchRunState
{
    CompareSettings m_Settings;
    SearchCounters m_Counters;
    QList<SourceFolderEntry> Sources;
    qint32 SourceCount = 0;
    qint32 CurrentSourceNr = 0;
    quint8 CurrentIncludeSubfolders = 0;
    bool m_TempFolderInSource = false;
    bool QuellSerialsAllSame = true;
    // The run's own state (running, paused, a stop) and why it last stopped;
    // the comparisons and the scanners of the run are handed it.
    std::unique_ptr<SearchRunControl> Control = std::make_unique<SearchRunControl>();
    std::atomic<qint32> &runState() const { return Control->State; }
    std::atomic<qint32> &stopReason() const { return Control->StopReason; }
    QString m_WindowTitle;
    QString ReportFileName;
    QString m_sLastVorschauDatei;
    QStringList StepTexts;
    quint8 StepNr = 0;

    ArchiveScanner *m_Scanner = nullptr;
    // The archive temporary folder the plan made, which the walk passes over.
    FolderId m_TempFolderId { 0, 0 };
    bool m_HaveTempFolderId = false;
    // Folders said to be unreadable, by the count or the walk: each once.
    QSet<QString> m_UnreadableFolders;
};

// What a stage reports through: the user's search log, the panel, the
// message pump and the run state. SearchRun is it; a stage's test passes a
// recording one.
class SearchStageHost
{
public:
    using Clock = std::chrono::steady_clock;
    virtual ~SearchStageHost() = default;

    virtual SearchWindow &window() = 0;
    virtual void LogProtokoll(
        const QString &LogText, bool Fehlermeldung, bool ShowErrorAtProgress, bool ShowAtLogWindow)
        = 0;
    virtual void setLabel(RunLabel label, const QString &text) = 0;
    // The percent bar, drawn only when its figure changes.
    virtual void DrawProgressBar(qint32 percent) = 0;
    // Draws 0 % even when it shows 0 already.
    virtual void resetProgressBar() = 0;
    virtual void doEvents() = 0;
    // Lets input through, at most once a pump interval.
    virtual void pumpAt(Clock::time_point now) = 0;
    // The run-state protocol of a loop: holds while paused; true on a stop.
    virtual bool pausedOrStopped() = 0;
    virtual bool progressRefreshDueAt(Clock::time_point now, bool longInterval = false) const = 0;
    virtual void markProgressRefreshed() = 0;
    // Refreshes the whole panel, lets input through, marks the refresh.
    virtual void Search_ShowProgress() = 0;
    virtual QString elapsedText() = 0;
    virtual std::chrono::milliseconds refreshIntervalLong() const = 0;

    void pump() { pumpAt(Clock::now()); }
};

// A stage of the search: its inputs are the shared state and the host it
// reports through; what it keeps of its own are its members.
class SearchStage
{
public:
    // The next line of the step list.
    void showStep();

protected:
    using Clock = SearchStageHost::Clock;

    SearchStage(SearchRunState &state, SearchStageHost &host)
        : m_State(state)
        , m_Host(host)
        , m_Settings(state.m_Settings)
        , m_Counters(state.m_Counters)
    { }

    void LogProtokoll(const QString &text, bool error, bool showAtProgress, bool showAtLogWindow)
    {
        m_Host.LogProtokoll(text, error, showAtProgress, showAtLogWindow);
    }
    void setLabel(RunLabel label, const QString &text) { m_Host.setLabel(label, text); }
    void clearLabel(RunLabel label) { m_Host.setLabel(label, u"-"_s); }
    void doEvents() { m_Host.doEvents(); }
    void pump() { m_Host.pump(); }
    bool pausedOrStopped() { return m_Host.pausedOrStopped(); }
    // Said once per folder, by the count or else the walk: a refused folder
    // must not look like an empty one.
    void noteUnreadableFolder(const QString &folder, int error);

    SearchRunState &m_State;
    SearchStageHost &m_Host;
    CompareSettings &m_Settings;
    SearchCounters &m_Counters;
};

// "1,234,567": the grouped form of the search's figures.
QString GroupedNumber(qint64 n);
// An entry's path in a folder the walk names; the root is the empty folder,
// whose entries are "/name" (not a name relative to the current folder).
QString EntryPath(const QString &folder, const QString &name);
// The lower-case extension of a name: the text after its last dot.
QString LowerExtension(const QString &name);
// Whether the folder filter leaves the folder out. Thread-safe: the filter
// stays put while a search runs.
bool FolderFiltered(const QString &name, const QString &path);
// The path with its links resolved; empty when it does not exist.
QString CanonicalFolder(const QString &path);

} // namespace velmor
