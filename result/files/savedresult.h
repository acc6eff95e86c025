#pragma once

#include "ui/runtime/treelist/treelistmodel.h"

#include <QString>

#include <functional>

namespace velmor {

struct ResultCounters;
class FileOpsHost;
class Marking;
class ResultView;
class ResultWindowHost;

// Saving, reloading and printing a result. A saved result is three files in
// the data folder's "data/" sub-folder sharing the result name: the body
// (.vsr4a, one grid record per group row), the UTF-16 INI header (.ini4a,
// section General) and a copy of the search log (.txt).
//
// Saving writes all three into temporary files beside the targets and renames
// them over the old ones only when every one is whole (header last), so a
// cancelled or failed save keeps the old result. Loading takes a result whole
// or not at all: the header must be a regular file with its section, ListCount
// and version, and ListCount must match the records, which fill the body
// exactly; all of it is checked before the window changes. The body is read
// one record at a time, never past its size; every record is checked before
// the window takes it, the totals are recomputed from the rows and this run's
// log is replaced only after success. A failure shows one message naming the
// file and the reason.
class SavedResults
{
public:
    SavedResults(TreeListModel &grid, ResultView &view, ResultWindowHost &host, FileOpsHost &files,
        ResultCounters &counters, Marking *marking = nullptr);
    Q_DISABLE_COPY_MOVE(SavedResults)

    QString m_SearchDescription; // the window's search description

    bool Report_Save(bool AskName, bool AutoName);
    bool Report_Laden();
    void Report_Laden_Process_SearchResult();
    void Report_print();

    // The error of the last save or load ("" after success or a cancel).
    QString lastError() const { return m_LastError; }

    // "<data folder>/data/".
    static QString resultFolder();
    // The first free AutoSave name (AutoSave000, ..., AutoSave1000, ...).
    static QString AutoSaveName(const QString &folder);
    // A name the user may give a result: no "/", no NUL, not "." or "..".
    static bool isValidResultName(const QString &name);

    // Save steps where a test makes the save fail.
    enum SaveStep { StepBody = 1, StepHeader, StepLog, StepRename };
    using SaveFault = std::function<bool(SaveStep)>;
    static SaveFault setSaveFault(SaveFault fault);

private:
    class Busy;
    struct Header;
    bool writeAll(const QString &name);
    bool readHeader(const QString &path, Header &h, QString &error) const;
    bool validateRecord(TreeListRowId group, int sources, QString &error) const;
    void recomputeTotals();
    void fail(const QString &text);

    TreeListModel &m_Grid;
    ResultView &m_View;
    ResultWindowHost &m_Host;
    FileOpsHost &m_Files;
    ResultCounters &m_Counters;
    Marking *m_Marking;
    QString m_LastError;
};

} // namespace velmor
