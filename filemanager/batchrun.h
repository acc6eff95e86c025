#pragma once

#include "filemanager/filemanagercontext.h"
#include "filemanager/linkstep.h"
#include "result/files/fileopsguard.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmor {

// The options of one batch run, read once from the window at its start.
struct FileManagerOptions
{
    int groupChoice = 0; // 0 all groups, 1 only those the filter shows
    bool ignoreAllChecked = true; // leave out groups whose files are all checked
    FileManagerAction action = FileManagerAction::Delete;
    QString actionCaption;
    LinkMode linkMode = LinkMode::None;
    QString linkCaption; // the ticked link box's caption
    bool removeFiles = true; // processed rows leave the result
    bool removeSingleGroups = false; // groups left with one file leave the result
    QString folder; // the folder box
    bool folderBoxEnabled = false; // copy and move: the folder frame is enabled
    bool createSubfolder = false;
    QString subfolderTemplate;
    QString renameTemplate;
    bool structure = true; // copy, move: below the target with the source's folders
    bool noPrompt = false; // failures are only logged
    bool zeroLength = false; // rename: the renamed file is emptied
    bool overwrite = false; // rename: an existing name may be replaced
    bool delEmptyFolders = false;
    bool safetyNotice = true;
    bool noActionLog = true; // per-file lines are left out
    bool secureDelete = false;
    QString secureDeleteCaption;
    bool deleteIfNoTrash = false;
};

// The questions of a batch run. The window shows message boxes; tests answer from a script.
class FileManagerQuestions
{
public:
    virtual ~FileManagerQuestions() = default;
    // The safety notice (Yes, No): true goes on.
    virtual bool confirm(const QString &text, const QString &title) = 0;
    // After a failure or for a group without link source (Yes, No and the box "don't show
    // again"): true stops the run. dontAskAgain comes back ticked when the user ticked it.
    virtual bool askStop(const QString &text, const QString &title, bool &dontAskAgain) = 0;
    // A refusal before anything changed (exclamation, OK).
    virtual void warn(const QString &text) = 0;
};

// The progress panel picDelete as the run writes it; the default shows nothing.
class FileManagerPanel
{
public:
    enum Label { Action = 10, Progress = 2, Elapsed = 12, Processed = 11, Current = 3 };
    virtual ~FileManagerPanel() = default;
    virtual void showPanel() { }
    virtual void setLabel(Label, const QString &) { }
    // Lets pending input through; always at a progress refresh, else only when input waits.
    virtual void pump(bool) { }
    // The run has ended: the panel loads the log and its button closes the window.
    virtual void finished(const QString &) { }
};

// The counters of one run, each feeding one statistics line.
struct FileManagerCounters
{
    qint64 processed = 0, succeeded = 0, errors = 0, skipped = 0, protectedFiles = 0;
    qint64 allCheckedGroups = 0, leftOutFiles = 0, removedGroups = 0, removedFiles = 0;
    qint64 shortcuts = 0, hardlinks = 0, removedFolders = 0;
    qint64 changed = 0; // files skipped because they changed or vanished since the search
};

// The state of one run of Process_Selected_Files, shared by the file, link and member steps.
struct FileManagerRunState
{
    FileManagerOptions options;
    QString targetFolder; // m_sTargetFolder
    QDateTime now;
    int logFd = -1;
    std::vector<QString> drives; // per source number
    std::vector<bool> canHardlink; // per source number, link mode 2 only
    qint64 total = 0; // checked file rows at the start
    FileManagerCounters counters;
    bool protectionMet = false;
    QStringList folders; // for the empty-folder phase, in the order they came
    QSet<QString> produced; // paths this run gave files (renames): never replaced
    // The files left alone because they changed, vanished or were the last copy, with the
    // reason; named once at the end.
    std::vector<std::pair<QString, QString>> skippedFiles;
    // Per folder: the temporary link names a killed run left there, and the files they name.
    QHash<QString, std::vector<std::pair<QString, FileIdentity>>> leftovers;
    // The current group.
    TreeListRowId group = 0;
    bool skipGroup = false;
    bool groupVisible = true;
    std::vector<TreeListRowId> unchecked; // its unchecked rows: the kept copies
    TreeListRowId source = 0;
    QString sourcePath;
    qint64 linkCount = 0, linkCountAtStart = 0;
    // Don't ask again: failed actions, failed hardlinks, groups without link source.
    bool dontAskAction = false, dontAskHardlink = false, dontAskNoSource = false;
    bool previewPending = false;
    bool previewReleased = false;
    bool stopped = false;
};

// The batch run over the checked file rows of the result grid: the snapshot of the options,
// the safety notice, the drive test, the action log, the walk from the last row up with its
// group rules, the file, link and member steps, the group-row updates, the empty-folder
// phase and the statistics. The grid is changed only through the context's marking.
class FileManagerBatch
{
public:
    FileManagerBatch(FileManagerContext &context, FileManagerQuestions &questions, FileManagerPanel &panel);

    // False when the run was refused before anything changed.
    bool Process_Selected_Files(const FileManagerOptions &options);
    const FileManagerRunState &state() const { return m_State; }

    // Writes one line to the open action log (the log-line form of the search log).
    void Log_Text(const QString &text, bool isError = false);

private:
    // The guard's answer for the row about to be replaced by a hardlink, taken before the
    // hardlink checks so that both use one lstat of each file.
    struct Guarded
    {
        TreeListRowId row = 0, source = 0;
        GuardVerdict verdict = GuardVerdict::Go;
        std::optional<FileIdentity> duplicate, keeper;
    };
    bool prepare();
    void walk();
    void groupRow(TreeListRowId group);
    void fileRow(TreeListRowId row);
    void groupStart(TreeListRowId group, TreeListRowId current);
    // No unchanged unchecked file of the group would stay (by device and inode).
    bool noKeeper(TreeListRowId group) const;
    std::vector<TreeListRowId> rowsOf(TreeListRowId group, int check) const;
    const std::vector<TreeListRowId> &keepersFor(TreeListRowId row) const;
    void noteSkipped(const QString &path, GuardVerdict why);
    void removeLeftovers(TreeListRowId group);
    void reportSkipped();
    bool hardlinkChecks(TreeListRowId row);
    Guarded guard(TreeListRowId row, const QString &path) const;
    bool changeSource(TreeListRowId row);
    void groupEnd();
    void fileStep(TreeListRowId row);
    // The parts of fileStep, in the order it runs them (batchrun_filestep.cpp).
    FileActionOptions fileActionOptions() const;
    bool guardBeforeRemoving(TreeListRowId row, const QString &path, LinkMode mode, FileActionOptions &a,
        std::optional<FileIdentity> &goneId, std::optional<CheckedPair> &checked);
    void actionFailed(
        TreeListRowId row, const QString &folder, const QString &path, const FileActionResult &act);
    void logActionDone(const QString &folder, const QString &path, const FileActionResult &act);
    void linkDone(TreeListRowId row, TreeListRowId group, const QString &path, const LinkedActionResult &r,
        LinkMode mode, const std::optional<FileIdentity> &sourceId);
    void memberStep(TreeListRowId row);
    void failure(const QString &error, bool hardlink);
    bool askToStop(const QString &text, bool &dontAsk);
    void emptyFolders();
    void statistics();
    void progress(int done, int total);
    // Shows the percent and the time of the position progress() was last given, at once.
    void refreshProgress();
    // One more file taken: its count, with the percent of the walk beside it.
    void countProcessed();
    QString percentText() const;
    void logAction(const QString &text);
    std::vector<LinkCandidate> candidates(TreeListRowId group) const;
    LinkCandidate candidate(TreeListRowId row) const;
    QString rowPath(TreeListRowId row) const;
    void removeRow(TreeListRowId row);

    FileManagerContext &m_Ctx;
    FileManagerQuestions &m_Questions;
    FileManagerPanel &m_Panel;
    FileManagerRunState m_State;
    qint64 m_StartMs = 0, m_LastRefreshMs = 0;
    int m_ProgressDone = 0, m_ProgressTotal = 0;
    mutable std::vector<TreeListRowId> m_Keepers;
    Guarded m_Guarded;
};

// The sub-folder template as a folder: %NAME% variables expanded (an unset USERNAME is the
// login name), then the date-and-time pattern (yyyy, yy, mm, dd, hh, nn, ss in either case;
// quoted text and a character after a backslash as they are). A backslash left separates
// folders.
QString FormatSubfolderTemplate(const QString &templ, const QDateTime &now);
// The folder box with the formatted template below it when createSubfolder is set.
QString BatchTargetFolder(
    const QString &folder, bool createSubfolder, const QString &templ, const QDateTime &now);

// Whether the file system holding folder can give a file further names: a link() probe on a
// temporary file there, else the file-system type.
bool NTFS_Check(const QString &folder);

} // namespace velmor
