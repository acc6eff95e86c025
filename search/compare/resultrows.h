#pragma once

#include "records/fileinforecord.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmor {

struct CompareSettings;
struct CompareCounters;
class ErrorTrap;
class SearchProgress;
class SearchLog;
class MediaFacts;

// Writes the groups and files of a running search into the result grid as
// they are found: one root row, group rows as its children in the order of
// creation, file rows under their group. Rows are only ever appended here.
//
// With the queue started, the rows are written in the same order on a thread
// of their own: the calls give group handles that only these calls read, and
// the grid belongs to that thread until drain(), which the caller runs before
// anything else reads or writes the grid (a pump, the end of the walk).
class ResultRows
{
public:
    ResultRows(TreeListModel &grid, const CompareSettings &settings, CompareCounters &counters);
    ~ResultRows();
    Q_DISABLE_COPY_MOVE(ResultRows)

    // From now on the rows are written on the queue's thread (unless a row
    // reads the file's owner or the media library: then they are written at
    // once). Call after Report_Create_Root_Node.
    // afterRows: the queue's thread starts once that many more rows were
    // written at once (a small search is done before a thread would start).
    void startQueue(int afterRows = kRowsBeforeQueue);
    // Waits until every queued row is in the grid; the views hear of them
    // now. The grid is the caller's again until the next row is queued.
    void drain();
    // Drains and ends the queue's thread; the rows are written at once again.
    void stopQueue();
    bool queueing() const { return m_Queue != nullptr; }
    static constexpr int kRowsBeforeQueue = 512;

    void setProgress(SearchProgress *progress) { m_Progress = progress; }
    void setLog(SearchLog *log) { m_Log = log; }
    void setMediaFacts(MediaFacts *media) { m_Media = media; }

    // Adds the root row ("Suchergebnis", anz 0, size 0).
    TreeListRowId Report_Create_Root_Node();
    TreeListRowId rootRow() const { return m_Root; }
    // The group row that a group number names (its place among the root row's children).
    TreeListRowId groupRow(qint32 groupNumber) const;

    // Adds the group row that the partner record opens; gives the group number.
    qint32 Search_AddNewGroup(TreeListRowId &groupRow, const FileInfoRecord &partner);
    // Adds the file row of the record under the group row; the hardlink step
    // may fill the record's identity.
    void Search_AddNodeFromCollection(FileInfoRecord &record, TreeListRowId groupRow);

    // The date text of a group by the IgnoreTime and IgnoreSeconds rules.
    QString groupDateText(double date) const;

    // The size in bytes of the file behind a file row: its own size cell when
    // it has one, else its group's common size (sizeG). A saved result may
    // carry either, whatever the loading window's search settings say; an
    // empty cell gives 0.
    static qint64 File_GetSize(const TreeListModel &grid, TreeListRowId fileRow);
    // Check boxes of the group level (three states) and the file level (two),
    // drawn with the pictures of icons 92 (unchecked), 93 (checked) and 94
    // (partly checked).
    static void Init_Treeview_Checkboxes(TreeListModel &grid);

private:
    class RowQueue;
    struct QueuedRow
    {
        FileInfoRecord record;
        TreeListRowId group = 0; // a file's group: a row or a group handle
        bool opensGroup = false;
        bool linksRead = false; // the hard-link count was read for the row
        std::optional<QString> archiveId; // a member: its archive's identity text
    };
    void beginQueue();
    void countRowBeforeQueue();
    void queue(QueuedRow &&row);
    void applyQueued(QueuedRow &row);
    void writeGroupRow(ErrorTrap &trap, TreeListRowId row, const FileInfoRecord &p);
    // linksRead, archiveId: what the caller read of the disk for the row;
    // null to read it here.
    void writeFileRow(ErrorTrap &trap, FileInfoRecord &r, TreeListRowId group, const bool *linksRead,
        const QString *archiveId);
    TreeListRowId resolvedGroup(TreeListRowId group);
    bool rowsNeedCallerThread() const;
    enum CellKey {
        Cell_AudioBitrate,
        Cell_AudioDuration,
        Cell_AudioDurationVal,
        Cell_AudioSamplingrate,
        Cell_GetFileInfo,
        Cell_IsRefFile,
        Cell_RTFdate,
        Cell_RTFdateE,
        Cell_RTFowner,
        Cell_RTFpath,
        Cell_RTFpathA,
        Cell_anz,
        Cell_archiv,
        Cell_attr,
        Cell_date,
        Cell_dateE,
        Cell_dateEval,
        Cell_dateG,
        Cell_dateVal,
        Cell_dupname,
        Cell_hardlinkID,
        Cell_hardlinks,
        Cell_owner,
        Cell_path,
        Cell_pathA,
        Cell_picH,
        Cell_picW,
        Cell_qnr,
        Cell_similar,
        Cell_size,
        Cell_sizeG,
        Cell_tmppath,
        CellKeyCount
    };
    TreeListModel::KeyId key(CellKey k) const { return m_Keys[size_t(k)]; }
    QString escaped(const QString &text) const;
    QString folderText(const FileInfoRecord &record);
    QString attributeText(qint32 attributes);
    void addToCell(TreeListRowId row, TreeListModel::KeyId key, double amount);
    static constexpr TreeListModel::KeyId kNoKey = 0xffff;
    TreeListModel::KeyId lateKey(TreeListModel::KeyId &slot, QStringView name);
    // The date text of a file row (the date format of the settings).
    QString fileDateText(double date);
    QString fileDateTextOf(double date);

    TreeListModel &m_Grid;
    const CompareSettings &m_Settings;
    CompareCounters &m_Counters;
    SearchProgress *m_Progress = nullptr;
    SearchLog *m_Log = nullptr;
    MediaFacts *m_Media = nullptr;
    TreeListRowId m_Root = 0;
    std::array<TreeListModel::KeyId, CellKeyCount> m_Keys {};
    TreeListModel::KeyId m_Attr2Key = kNoKey;
    bool m_Attr2Leading = false; // the file rows' attribute text is a derived leading cell
    TreeListModel::KeyId m_FidKey = kNoKey;
    TreeListModel::KeyId m_ArchiveFidKey = kNoKey;
    // The identity text of each archive as its first member row saw it: its
    // members were read from it then.
    QHash<QString, QString> m_ArchiveIds;
    QString archiveIdentity(const QString &archive);
    // Date texts by the day, the millisecond of the day and whether the
    // value has a day part: all that the text depends on.
    struct DateKey
    {
        qint64 day = 0;
        int msecs = 0;
        bool hasDay = false;
        bool operator==(const DateKey &) const = default;
        friend size_t qHash(const DateKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.day, k.msecs, k.hasDay);
        }
    };
    QHash<DateKey, QString> m_DateTexts;
    // The last file date text made, the folder texts of recent folders and
    // the attribute text of the last attributes.
    double m_LastDate = 0;
    QString m_LastDateText;
    struct FolderText
    {
        qint32 sourceNr = -1;
        QString path;
        QString folder;
    };
    // Room for the folders of a large tree: a miss joins and allocates anew.
    std::vector<FolderText> m_FolderTexts = std::vector<FolderText>(1024);
    QString m_FileName;
    qint32 m_LastAttributes = 0;
    QString m_LastAttributesText;

    std::unique_ptr<RowQueue> m_Queue;
    int m_RowsBeforeQueue = 0; // rows still written at once before the queue starts
    std::function<void()> m_BeforeBox; // the boxes' prelude before the queue's
    // Group handles count on from the root row's children the queue found.
    qint32 m_NextGroupNumber = 0;
    qint32 m_ResolvedNumber = -1;
    TreeListRowId m_ResolvedRow = 0;
    // The views hear nothing while rows are queued; drain() lets them.
    bool m_RedrawHeld = false;
    bool m_OuterRedraw = true;
};

} // namespace velmor
