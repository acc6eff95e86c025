#pragma once

#include "search/run/searchstage.h"

#include <array>
#include <memory>

namespace velmor {

class FolderReadAhead;
class KeptNames;
struct FolderListing;

// What the count's read of a folder follows: the source's options.
struct CountRules
{
    bool includeSubfolders = false;
    bool skipJunctions = false;
    bool scanArchives = false; // archives are counted
    std::array<bool, 17> archiveKinds {};
    bool keepNames = false; // the names travel on, for the walk
};
// The count's read of one folder ("/" for the root): its identity, names,
// files and archives, and the subfolders the count enters, in listing order.
// Thread-safe.
FolderListing CountFolder(const QString &listed, const CountRules &rules);

// The count: the files and archives of every source (FilesTotal,
// ArchivesTotal), each folder once, read ahead on a few threads. With kept
// names, every folder's names travel on to the walk. Also notes whether the
// sources lie on one volume.
class CountStage final : public SearchStage
{
public:
    CountStage(SearchRunState &state, SearchStageHost &host);
    ~CountStage();

    // Threads that read the folders ahead of the count (0: it reads them itself).
    void setListers(int threads) { m_Listers = threads; }
    void run(KeptNames *kept);
    // Read by the count and not passed over as a second visit.
    qint64 foldersCounted() const { return m_CountedFolders.folders(); }
    qint64 milliseconds() const { return m_Milliseconds; }
    // The source being counted (for an error report).
    qint32 sourceIndex() const { return m_SourceIndex; }
    // Ends the listers of a count that did not return.
    void reset();

private:
    void Search_GetSourceFolderFileCount(const QString &folder);
    CountRules countRulesFor(quint8 includeSubfolders) const;
    void startLister(qint32 source);
    bool refreshDue() const;

    int m_Listers = 4;
    KeptNames *m_Kept = nullptr;
    std::unique_ptr<FolderReadAhead> m_Lister;
    FolderVisits m_CountedFolders;
    Clock::time_point m_LastRefresh {};
    qint64 m_Milliseconds = 0;
    qint32 m_SourceIndex = 0;
};

} // namespace velmor
