#pragma once

#include "search/run/searchstage.h"

#include <memory>

namespace velmor {

class FolderReadAhead;
class KeptNames;
struct CompareCounters;
struct FindData;
struct FolderListing;
struct WalkFile;

// Whether the folder filter excludes the folder name in the listed folder
// ("/" for the root), as the walk asks it. Thread-safe.
bool WalkFolderFiltered(const QString &listed, const QString &name);

// Where the walk hands the files the filters admitted: the comparison
// (CompareStage); a walk's test records them.
class WalkSink
{
public:
    virtual ~WalkSink() = default;
    // FilesFound, ExcludedFiles and ExcludedBytes, which the walk raises.
    virtual CompareCounters &counters() = 0;
    // The number of the source the files that follow come from.
    virtual void setSource(qint32 sourceNr) = 0;
    // A file the filters admitted, in walk order.
    virtual void take(WalkFile &&file) = 0;
    // Checks every file still waiting.
    virtual void flush() = 0;
};

// The walk over the source folders: each folder once, read ahead on a few
// threads, the folder and file filters, the archive dispatch; the files
// admitted go to the sink in walk order. Logs each source and what its
// filters left out.
class WalkStage final : public SearchStage
{
public:
    WalkStage(SearchRunState &state, SearchStageHost &host, WalkSink &sink);
    ~WalkStage();

    // Starts reading the sources ahead, before the walk is set up.
    void startLister(KeptNames *kept);
    // Walks every source; foldersCounted are said to be searched when the
    // count found no file.
    void run(qint64 foldersCounted);
    // Ends the lister (after the walk, or a walk that did not return).
    void reset();

private:
    // The plain-file form of the file filter: dates from the find record.
    bool Search_CheckFileFilter(qint64 size, const QString &name, const QString &path, const FindData &fd);
    void Search_GetFiles(const QString &folder);
    void walkFolder(const QString &folder, const FolderId &id);
    FolderListing listFolder(const QString &folder);
    void prefetchFolders(const QStringList &folders);
    void handOff(const QString &folder, const QString &name, const QString &fullPath, const FindData &fd);
    void archiveDispatch(const QString &fullPath, const QString &name, const QString &extension);
    bool isTempFolder(dev_t device, quint64 inode) const;
    // A listed folder whose entries gave no records: when it may be listed but
    // not entered, each of its files and folders is said to be unreadable.
    void noteUnenterableFolder(const QString &folder);

    WalkSink &m_Sink;
    std::unique_ptr<FolderReadAhead> m_Lister;
    FolderVisits m_EnteredFolders;
    OverlayLayerFiles m_Overlays;
    CaseFoldedFolders m_FoldedFolders;
};

} // namespace velmor
