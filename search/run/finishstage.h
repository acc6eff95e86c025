#pragma once

#include "search/run/searchstage.h"

#include <memory>

namespace velmor {

class CompareStage;
class GroupedFileCheck;
struct SearchOptions;

// The duration the end of a search logs: "09:06:08", "1 Tag 1:00:00".
QString SearchDurationText(qint64 seconds);

// The end of a search: the database's commit, the stop reason, the result
// of files without duplicates or the figures per source, the size unit,
// sorting, the statistics and their lines in the search log, the list of
// files without duplicates, the archive copies, the grid's last touches;
// then the after-search actions (sound, saving, stand-by or hibernation).
class FinishStage final : public SearchStage
{
public:
    FinishStage(
        SearchRunState &state, const SearchOptions &options, SearchStageHost &host, CompareStage &compare);

    // After the walk; result becomes true when the window must close.
    void run(bool &result, Clock::time_point searchStart);
    // The window leaves its busy state (also when a search ends early).
    void closeRun();
    void afterSearchActions();
    void Search_DeleteFileCollection();

private:
    void Search_ShowOnlyFilesWithoutDups();
    void Search_LogFilesWithoutDups(QString &ErrorText);
    void Search_DeleteTempFiles();
    // The look-ups of the grouped files begun; nothing when there are no groups.
    std::unique_ptr<GroupedFileCheck> Search_StartRecheck();
    // Files changed, replaced or gone since the search read them leave their
    // groups (a group left with one file goes), each with a line in the log.
    void Search_RecheckGroupedFiles(std::unique_ptr<GroupedFileCheck> check);
    // The refresh and run-state test between two records of the collection
    // loops; true when a stop ends the loop.
    bool collectionLoopStep(qint32 position, qint32 count);
    // The steps of run(), in their order.
    void endComparing();
    void logStopReason();
    void logResultBySource();
    void sortResult();
    void logStatistics(const QString &duration);
    void logFilesWithoutDupsStep();
    void clearUp();
    void finishGrid();

    const SearchOptions &m_Options;
    CompareStage &m_Compare;
    Clock::time_point m_LastRefresh {};
};

} // namespace velmor
