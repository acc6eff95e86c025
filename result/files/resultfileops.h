#pragma once

#include "platform/files/fileidentity.h"
#include "result/files/fileopsguard.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QString>

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velmor {

using namespace Qt::StringLiterals;

struct ResultCounters;
class FileOpsBusy;
class FileOpsHost;
class Marking;
class ResultPreview;
class ResultView;
class ResultWindowHost;
class SearchLog;

// The file commands on result rows: deleting (for good or to the trash),
// moving, copying and renaming. Before any of them touches a file it lstats
// it and compares it with its row (the fid cell, else size and date): a file
// changed or gone since the search is skipped, logged and named in one
// message at the end. No command removes the last copy of a group unless
// the user highlighted every file of it (LastCopyGuard).
class FileOps
{
public:
    FileOps(TreeListModel &grid, ResultView &view, ResultWindowHost &host, FileOpsHost &files,
        Marking &marking, ResultCounters &counters);
    Q_DISABLE_COPY_MOVE(FileOps)

    void setPreview(ResultPreview *preview) { m_Preview = preview; }
    void setLog(SearchLog *log) { m_Log = log; }

    QString m_sLastVorschauDatei; // the file the preview shows

    // How the file of a row stands now.
    enum class RowState { Unchanged, Changed, Vanished };
    RowState checkRow(TreeListRowId row, std::optional<FileIdentity> *now = nullptr) const;

    // What the last multi-file command did.
    struct Outcome
    {
        qint64 collected = 0, done = 0;
        qint64 skippedChanged = 0, skippedVanished = 0, skippedLastCopy = 0;
        std::vector<std::pair<QString, QString>> skipped; // path, reason
    };
    const Outcome &lastOutcome() const { return m_Outcome; }

    // --- deleting --------------------------------------------------------------------------
    // Datensicherheit -1: for good, else to the trash. "" when the file is gone.
    QString Delete_File(const QString &Datei, qint32 Datensicherheit, quint8 DontLogActions, bool FileManager,
        QString &LogText);
    void File_Delete(bool recycle);
    void File_DeleteOtherFiles(bool recycle);
    void Delete_AllOtherFilesFromGroup(TreeListRowId group, const QString &keepPath, bool recycle);

    // --- moving and copying -------------------------------------------------------------
    void File_Moving();
    void File_Copying();

    // --- single-file commands -----------------------------------------------------------
    void File_Rename();
    void File_Move_First_Child();
    void File_Show_Properties();
    void File_AddFilerFilter() { addFilter(true); }
    void File_AddFolderFilter() { addFilter(false); }
    void FileManager_Show();

    // --- opening -----------------------------------------------------------------------------
    // Copied from the set-up page when the window loads.
    bool m_bExternalPrgOpenFolder = false;
    QString m_sExternalPrgOpenFolder = u"xdg-open \"%2\""_s;
    QString m_sExternalAppForOpenFiles;
    bool m_bExternalPrgOpenFiles = false;
    void File_OpenWithAssosiatedProgram(bool bOpenWith);
    void File_OpenFolderWithExplorer();
    void OpenFolder(const QString &sPath, bool IsFile);
    void File_OpenFileWithExternalApp();
    void File_OpenWithExternalApp(const QStringList &files);
    void File_ShowExplorerContextMenu();

    // --- two files ------------------------------------------------------------------------
    void File_Swap_FileNames();
    void File_Compare_Files();
    // The document-compare adapter's command (a word processor over UNO) for
    // a file type, or nothing: not a listed type, or no office installed.
    std::optional<QStringList> GetWordObject(const QString &FileExtension) const;

    // What the commands hand to the desktop; tests replace them.
    struct Desktop
    {
        std::function<qint64(const QString &program, const QStringList &arguments)> start;
        std::function<void(const QString &path, bool openWith)> open;
        std::function<void(const QString &path)> openFolderAndSelect;
        std::function<void(const QString &path)> properties;
        std::function<void(const QString &path)> contextMenu;
        // The office program and our compare script; empty when absent.
        std::function<QString()> officeProgram;
        std::function<QString()> compareScript;
        // Runs the compare command and waits for it: its exit status (0 once the
        // comparison shows) and, when not 0, the reason; -1 when it did not start.
        std::function<int(const QStringList &command, int timeLimitSeconds, QString &reason)> runCompare;
        // How long the office may take to show the comparison.
        int officeTimeLimitSeconds = 60;
    };
    Desktop &desktop() { return m_Desktop; }

    // The row a single-row command acts on: the current row, else the first
    // highlighted one; 0 when none.
    TreeListRowId commandRow() const;
    bool confirmDelete() const;

private:
    struct Collected
    {
        TreeListRowId row;
        QString path;
    };
    std::vector<Collected> collectHighlighted() const;
    // The guard's answer for one collected row right before its bytes go.
    struct Staying
    {
        std::vector<TreeListRowId> rows;
        bool fullyHighlighted = true;
    };
    GuardVerdict guardCollected(const QSet<TreeListRowId> &going, QHash<TreeListRowId, Staying> &groups,
        const Collected &row, std::optional<FileIdentity> *now);
    bool isProtected(TreeListRowId row) const;
    // Shows the delete refusal for a file of a protected source folder.
    bool refusedAsProtected(TreeListRowId row, const QString &path);
    void removeDone(TreeListRowId row, TreeListRowId &selectAfter, bool &changed);
    void noteSkip(RowState state, const QString &path);
    void noteSkip(GuardVerdict verdict, const QString &path);
    void reportSkips();
    void moveOrCopy(bool move);
    void addFilter(bool file);
    // The two highlighted plain file rows of the swap and compare, or nothing.
    std::optional<std::pair<TreeListRowId, TreeListRowId>> twoRows();
    QString targetOf(TreeListRowId row) const; // the archive for a member
    void setRowName(TreeListRowId row, const QString &name);
    bool startCommand(const QStringList &command, QString *error);
    void finishFrame(FileOpsBusy &busy, TreeListRowId selectAfter, bool changed, const QString &summary);

    TreeListModel &m_Grid;
    ResultView &m_View;
    ResultWindowHost &m_Host;
    FileOpsHost &m_Files;
    Marking &m_Marking;
    ResultCounters &m_Counters;
    ResultPreview *m_Preview = nullptr;
    SearchLog *m_Log = nullptr;
    Outcome m_Outcome;
    Desktop m_Desktop;
};

// A command template split into program and arguments as a shell would
// split it (without running one), each placeholder "%n" replaced from
// values in one pass: a replaced text is never looked at again, so no file
// name can add an argument or bring in a placeholder. An argument that is
// exactly listKey becomes one argument per entry of list.
QStringList ExpandCommandTemplate(const QString &commandTemplate, const QHash<QString, QString> &values,
    const QString &listKey = QString(), const QStringList &list = QStringList());
// A file name as the user may give it: no "/", no NUL, not "." or "..".
bool IsPlainFileName(const QString &name);

// Two paths name one directory entry: the same name in one folder (by the
// folders' device and inode, so links and bind mounts cannot hide it).
inline bool IsSameDirectoryEntry(const QString &a, const QString &b)
{
    return SameDirectoryEntry(a, b);
}

} // namespace velmor
