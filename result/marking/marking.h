#pragma once

#include "ui/runtime/treelist/treelistmodel.h"
#include "ui/runtime/treelist/treeliststyle.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velmor {

struct ResultCounters;
class MarkingHost;
class ResultCommands;
class ResultView;
class ResultWindowHost;

// Marking and pruning of a finished result: the check states of the file
// rows, the group boxes and the totals, the selection undo, the selection
// rules and the removal of rows from the result (never from disk). It works
// on the grid's model and reaches the window through the result view, its
// host and a MarkingHost; no widgets.
//
// Rows are held by TreeListRowId, so undo steps survive sorts and moves.
// Every rule that keeps one file per group works a group as a unit: the kept
// row is unchecked first, the others checked after; a cancel takes effect
// between groups and a failure inside a group puts that group back.
class Marking
{
public:
    Marking(TreeListModel &grid, ResultView &view, ResultWindowHost &host, MarkingHost &markingHost,
        ResultCounters &counters);
    ~Marking();
    Q_DISABLE_COPY_MOVE(Marking)

    // The detail cells' picture reader (DetailCells::File_ShowPicWidthHeight):
    // true when it stored the width and height, MegaPixel then their product.
    // Without it the view's ResultCommands are asked and the cells read.
    std::function<bool(TreeListRowId row, bool CheckColumnVisible, qint64 &MegaPixel)>
        File_ShowPicWidthHeight;
    void setCommands(ResultCommands *commands) { m_Commands = commands; }

    // --- window state ---------------------------------------------------------------
    // The window state's selection mode, which the view shares.
    int &SelectionMode;
    TreeListColour m_SelectedBackColor = 0xc0ffc0;
    TreeListColour m_UserSelectedBackColor = 0xc0e0ff;
    TreeListColour WindowBackColor = 0xffffff;

    // --- check state, group boxes, totals ---------------------------------------------
    void File_Select(TreeListRowId row, bool bSelect);
    void Report_Set_Group_Checkbox_Image(TreeListRowId group);
    void Report_ChangeCheckboxStatus(TreeListRowId row, bool bSelectNode);
    void Report_SelectDeselectFile();
    void Group_ChangeCheckoxStatus();
    void Select_MarkedFiles(bool bSelect);
    // The grid's after-edit event of a check box.
    void tvwPL_AfterEditing(int listIndex, int column, int &newValue);

    // --- selection undo -----------------------------------------------------------------
    void UNDO_record_Init(const QString &sDescription);
    void UNDO_record_end();
    void UNDO();
    void UNDO_reset();
    int undoCount() const { return int(m_Undo.size()); }
    bool isRecording() const { return m_bUndoRecord; }
    // Rows recorded in the top step (0 without steps).
    qsizetype undoRecords() const { return m_Undo.empty() ? 0 : qsizetype(m_Undo.back().records.size()); }
    QString undoDescription(int step) const;

    // --- removing rows from the result -------------------------------------------------
    void File_RemoveFromReport(TreeListRowId row, bool RefreshFilepreview, bool DoUndoReset);
    void Report_RemoveGroup(TreeListRowId group = 0);

    // Command 302: checks the other files of the current row's group and unchecks it.
    void File_SelectAllOtherFilesFromThisFolder(int lControlID);

    // --- removing rows by a condition ------------------------------------------------------
    void File_RemoveFromSameFolder(QString &sFolder, bool bChooseFolder);
    void Report_RemoveSelectedFiles();
    void Remove_FilesNotExist();
    void Remove_Hardlinks();
    void RemoveMarkedGroupAndFiles();
    void RemoveMarkedFile();
    void RemoveMarkedFiles();
    void RemoveGroup_WithXfiles();
    void RemoveGroup_WithAllFilesSelected();
    void RemoveGroup_WithSomeFilesSelected();
    void RemoveGroup_Selected();
    void RemoveGroup_IfHardlinkOnly();
    void RemoveGroup_ContainOnlyHardlinkWithSameID();
    void RemoveGroup_WithAllFilesFromArchives();
    void RemoveGroup_DupsNotExistAtAllSourcefolders(bool bAfterSearch);
    int SourceFolderCount = 0;
    // The extracted copy of an archive member's row, or empty when its cells
    // would name a file outside the archive temporary folder.
    QString extractedCopy(TreeListRowId row) const;

    // --- selection rules ----------------------------------------------------------------
    bool ChangeThisGroup(TreeListRowId group) const;
    void Select_MarkAllFiles();
    void Select_Velmors(bool check);
    void Select_OnlyTheFirst();
    void Select_OnlyTheLast();
    void Select_AllButNotTheFirst();
    void Select_AllButNotTheLast();
    void Select_Invert_Selection_All_Groups();
    void Select_Invert_Selection_Group();
    void Select_MatchHigherLower(bool higher, const QString &prompt);
    void Select_DupByHardlinks();
    // SizeRelation 0 smaller, 1 equal, 2 greater than the entered bytes.
    void Select_DupBySize(int SizeRelation);
    void Select_DupByName(bool bSelect);
    void Select_DupByPath(bool bSelect);
    // The entered size as fixed point with four decimals; nothing on a bad or
    // too large text (error number and description out).
    static std::optional<qint64> parseSize(
        const QString &text, const QLocale &locale, int &errNumber, QString &errText);
    QString m_LastSizeText, m_LastNamePattern, m_LastPathPattern;
    void Select_AllButNotTheNewestOldest(bool bNewest, bool bDateModified);
    void Select_AllButNotTheShortestLongestFilePath(bool bShortest);
    void Select_AllButNotTheShortestLongestFileName(bool bShortest);
    void Select_AllButNotTheSmallestBiggest(bool bSmallest);
    void Select_AllButNotTheMostMP();
    // Checks (or unchecks) the files directly in a folder or within its tree;
    // an empty folder: the current row's, the tree variant through the chooser.
    void Select_DupInSameFolderByPath(bool bSelect, bool bSubfolders, int lCommandID, QString sFolder);
    // Lets the user choose a folder inside the source folder that the command's
    // caption names, then runs the tree variant on it.
    void Select_DupInSameFolderByPathSelection(bool bSelect, int lCommandID);
    // The result's source folders in source order (no trailing "/").
    QStringList SourceFolders;
    // Checks (or unchecks) the other files of the groups that hold a file
    // within the folder; checking never leaves such a group fully checked.
    void Select_DupFromFilesOfThisFolder(bool bSelect, QString sFolder, bool bChooseFolder, int lCommandID);
    // Groups a checking run left alone because every file was within the folder.
    qint64 unchangedGroups() const { return m_UnchangedGroups; }

    // The percent threshold of the match-percent rule from the user's text:
    // 1..100 after half-to-even rounding, else nothing.
    static std::optional<int> parsePercent(const QString &text);
    // A file lies within a folder when its folder equals it or starts with it
    // and "/"; paths compare exactly.
    static bool isWithinFolder(const QString &fileFolder, const QString &folder);
    // A folder without trailing "/" ("/" stays).
    static QString folderKey(const QString &folder);
    static qint64 clockMs();
    // Tests: the clock clockMs reads (monotonic milliseconds); empty restores the real one.
    static void setClock(std::function<qint64()> clock);

private:
    struct UndoRecord
    {
        TreeListRowId row;
        uint8_t old;
    };
    struct UndoStep
    {
        QString description;
        std::vector<UndoRecord> records;
    };
    class Busy;
    struct Frame
    {
        QString procedure;
        int undoCommand = 0; // 0: no undo step
        QString undoDefault;
        QString undoDetail;
        QString waitText;
        bool guard = true;
        bool showTotals = true;
    };
    // What a rule wants of one group: nothing (leave it), or per file row
    // the wanted state. keepOne: the kept row (first unchecked, then the rest).
    using GroupRule = std::function<void(
        TreeListRowId group, std::vector<TreeListRowId> &files, std::vector<int8_t> &wanted)>;

    void selectRow(TreeListRowId row, bool bSelect);
    void runFrame(const Frame &frame, bool keepOne, const GroupRule &rule);
    // The sweep frame over the groups from last to first: per file row (last
    // to first) whether it goes, then the group's closing step.
    void runFileSweep(const QString &procedure, const QString &waitText, bool honourHidden,
        const std::function<bool(TreeListRowId file)> &removeIt);
    // The same with one test per group (remaining file rows passed in).
    void runGroupSweep(const QString &procedure, const QString &waitText, bool showBusy,
        const std::function<bool(TreeListRowId group)> &removeIt);
    void closeGroup(TreeListRowId group);
    void removeHighlighted(bool groupsToo);
    void deleteExtractedCopy(TreeListRowId row);
    void applyGroup(TreeListRowId group, const std::vector<TreeListRowId> &files,
        const std::vector<int8_t> &wanted, bool keepOne);
    void selectByPattern(bool bSelect, bool byPath);
    void keepOneRule(
        const Frame &frame, const std::function<qsizetype(const std::vector<TreeListRowId> &)> &pick);
    // Progress and input between rows; false when ESC asked to stop.
    bool poll(qint64 done, qint64 total);
    QString caption(int id, const QString &fallback) const;
    qint64 fileSize(TreeListRowId row) const;
    void setWaitText(const QString &text);
    void refreshUndoCommand();
    QString historyCaption(int step) const;

    TreeListModel &m_Grid;
    ResultView &m_View;
    ResultWindowHost &m_Host;
    MarkingHost &m_MarkingHost;
    ResultCounters &m_Counters;
    ResultCommands *m_Commands = nullptr;

    std::vector<UndoStep> m_Undo;
    bool m_bUndoRecord = false;
    qint64 m_LastRefresh = 0;
    // The sweep at the end of a search shows its progress in the search panel's lblGesamt.
    bool m_ProgressInTotalLabel = false;
    qint64 m_UnchangedGroups = 0;

    TreeListModel::KeyId kSel, kAnz, kSize, kPath, kName, kDateVal, kDateEval, kPicW, kPicH, kInfo, kSimilar,
        kHardlinks, kArchiv, kTmpPath, kHardlinkID, kQnr;
};

} // namespace velmor
