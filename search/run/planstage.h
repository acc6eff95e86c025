#pragma once

#include "search/run/searchstage.h"

namespace velmor {

struct SearchOptions;

// The plan of a search: its settings, taken from the search options when the
// result window loads, its sources as they are when it starts, the lines
// of its parameters in the search log and its step list.
class PlanStage final : public SearchStage
{
public:
    PlanStage(SearchRunState &state, const SearchOptions &options, SearchStageHost &host);

    // The settings of one search; makes the archive temporary folder.
    void Init_Variablen();
    // The ticked sources that exist; false, after saying which are missing,
    // when none does.
    bool collectSourceFolders();
    // The folders collectSourceFolders would take, as they are now ("" for the root).
    QStringList checkedSourceFolders() const;
    void writeParameterLog();
    void buildStepList();
    // Deletes the archive temporary folder the plan made, and only that one
    // (not a folder that took its place).
    void removeArchiveTempFolder();

    // The folder a source row names as the search takes it; empty when it
    // does not exist.
    static QString sourceFolderOf(const QString &rowText);

private:
    void initMethodAndCriteria();
    void initSourcesAndArchives();
    void initDisplay();
    bool openDatabase();
    void makeArchiveTempFolder();

    const SearchOptions &m_Options;
};

} // namespace velmor
