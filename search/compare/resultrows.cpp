/*
 * Writes the results of a search into the grid as a tree: one root row, a row for each group below
 * it and the file rows below their group. Report_Create_Root_Node comes first, then each
 * Search_AddNewGroup is followed by the files of that group. A row is written at once or, after
 * startQueue, handed to one thread that writes the rows in the order they came. While the queue
 * runs, groups are known by handles instead of grid rows, and drain must be called before the grid
 * is read. stopQueue returns to direct writing.
 */
#include "search/compare/resultrows.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/modalprelude.h"
#include "platform/compat/oledate.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbdateformat.h"
#include "platform/compat/vbformat.h"
#include "platform/files/fileidentity.h"
#include "platform/files/filename.h"
#include "platform/files/filequeries.h"
#include "platform/formats/formatting.h"
#include "records/listedarchives.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"
#include "search/compare/comparisonkey.h"
#include "search/compare/mediafacts.h"
#include "search/compare/namekey.h"
#include "platform/encoding/rtfescape.h"
#include "search/compare/searchlog.h"
#include "search/compare/searchprogress.h"

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

const QString kModule = u"frmDupSearch"_s;

// "mp3" becomes "/mp3/", so a search in a list parted by slashes finds whole extensions: "mp" does
// not match inside "/mp3/".
QString extensionList(const QString &extension)
{
    return u'/' + extension.toLower() + u'/';
}

// The cell keys in the order of ResultRows::CellKey.
const char16_t *const kCellKeys[] = {
    u"AudioBitrate",
    u"AudioDuration",
    u"AudioDurationVal",
    u"AudioSamplingrate",
    u"GetFileInfo",
    u"IsRefFile",
    u"RTFdate",
    u"RTFdateE",
    u"RTFowner",
    u"RTFpath",
    u"RTFpathA",
    u"anz",
    u"archiv",
    u"attr",
    u"date",
    u"dateE",
    u"dateEval",
    u"dateG",
    u"dateVal",
    u"dupname",
    u"hardlinkID",
    u"hardlinks",
    u"owner",
    u"path",
    u"pathA",
    u"picH",
    u"picW",
    u"qnr",
    u"similar",
    u"size",
    u"sizeG",
    u"tmppath",
};

// A group row the queue has not written yet: its number among the root
// row's children behind this bit.
constexpr TreeListRowId kGroupHandle = TreeListRowId(1) << 63;

// Queued rows beyond this many wait: the check is not let run far ahead.
constexpr size_t kMaxQueued = 16384;
// A sleeping thread is woken once this many rows wait. Fewer than that stay in the queue until
// more come or drain takes them, so rows can be missing from the grid for as long as nobody
// drains.
constexpr size_t kWakeAt = 256;

// A source number outside the list adds an empty text, so the path stands alone. The result is
// never empty, which folderText relies on to tell a used slot from an unused one.
QString folderOf(const CompareSettings &settings, const FileInfoRecord &record)
{
    const QString folder = settings.SourceFolders.value(record.SourceNr) + record.Path;
    return folder.isEmpty() ? u"/"_s : folder;
}

} // namespace

// One thread that writes the queued rows in the order they came.
class ResultRows::RowQueue
{
public:
    explicit RowQueue(ResultRows &rows)
        : m_Rows(rows)
        , m_Thread([this] { loop(); })
    { }
    // The flag is set under the mutex, so the thread cannot miss it between testing its condition
    // and going to sleep. The thread still writes the rows left in the queue before it ends, and
    // the join waits for that.
    ~RowQueue()
    {
        {
            const std::lock_guard lock(m_Mutex);
            m_Quit = true;
        }
        m_Work.notify_one();
        m_Thread.join();
    }
    Q_DISABLE_COPY_MOVE(RowQueue)

    void push(QueuedRow &&row)
    {
        // Blocks the caller while 16384 rows wait. No wake is needed while the thread is writing:
        // it looks at the queue again before it sleeps.
        std::unique_lock lock(m_Mutex);
        if (m_Queued.size() >= kMaxQueued)
            m_Room.wait(lock, [this] { return m_Queued.size() < kMaxQueued; });
        m_Queued.push_back(std::move(row));
        // Woken for a batch, not for each row: a wake is a switch of threads.
        const bool wake = m_Waiting && m_Queued.size() >= kWakeAt;
        lock.unlock();
        if (wake)
            m_Work.notify_one();
    }
    // Waits for the batch the queue's thread is writing and takes the rows
    // it has not begun: the caller writes them itself rather than wait for
    // the thread to wake. Gives the error reports of the thread's writes.
    QList<ErrorReportRequest> drain(std::vector<QueuedRow> &rest)
    {
        // After the wait the thread is idle, and the swap under the same lock leaves it nothing to
        // begin. The caller can then write to the grid alone, as long as it pushes no row
        // meanwhile. The rows taken are younger than the finished batch, so the order holds. The
        // vector passed in must be empty, or its rows would land in the queue.
        std::unique_lock lock(m_Mutex);
        m_Idle.wait(lock, [this] { return !m_Busy; });
        rest.swap(m_Queued);
        return std::exchange(m_Reports, {});
    }

private:
    void loop()
    {
        std::vector<QueuedRow> batch;
        std::unique_lock lock(m_Mutex);
        for (;;) {
            m_Waiting = true;
            m_Work.wait(lock, [this] { return m_Quit || !m_Queued.empty(); });
            m_Waiting = false;
            // The wait also ends on quitting, so an empty queue here means that the thread is to
            // stop. If rows are left, they are written first and the loop comes back here.
            if (m_Queued.empty())
                return;
            // The queue gets the emptied batch in exchange, with the room it already has. m_Busy
            // is set before the lock is released; otherwise drain could find the queue empty and
            // take the thread for idle while it still writes.
            batch.swap(m_Queued);
            m_Busy = true;
            lock.unlock();
            m_Room.notify_all();
            QList<ErrorReportRequest> reports;
            {
                // Errors of these writes are collected instead of being shown from this thread;
                // drain reports them on the caller's.
                const CapturedErrorReports captured;
                for (QueuedRow &row : batch)
                    m_Rows.applyQueued(row);
                reports = const_cast<CapturedErrorReports &>(captured).take();
            }
            // Emptied before the lock is taken again, so that destroying the records does not hold
            // up push.
            batch.clear();
            lock.lock();
            m_Reports.append(reports);
            m_Busy = false;
            m_Idle.notify_all();
        }
    }

    ResultRows &m_Rows;
    std::mutex m_Mutex;
    std::condition_variable m_Work;
    std::condition_variable m_Room;
    std::condition_variable m_Idle;
    std::vector<QueuedRow> m_Queued;
    QList<ErrorReportRequest> m_Reports;
    // m_Busy tells drain that a batch is being written; m_Waiting tells push that the thread
    // sleeps and may need a wake. Both are guarded by the mutex.
    bool m_Busy = false;
    bool m_Waiting = false;
    bool m_Quit = false;
    // Declared last on purpose: members are built in this order, and the thread uses the mutex,
    // the conditions and the flags as soon as it starts.
    std::thread m_Thread;
};

ResultRows::ResultRows(TreeListModel &grid, const CompareSettings &settings, CompareCounters &counters)
    : m_Grid(grid)
    , m_Settings(settings)
    , m_Counters(counters)
{
    static_assert(std::size(kCellKeys) == CellKeyCount);
    // Interned once: the grid folds the case of a key on every lookup by name.
    for (int k = 0; k < CellKeyCount; ++k)
        m_Keys[size_t(k)] = m_Grid.keyId(QStringView(kCellKeys[k]));
    // What a file row that is no member begins with, its display name (its
    // name), its source number 0 and its date's text (one per date): the grid
    // keeps them once. Places count the row's own cells before each.
    using Derivation = TreeListModel::Derivation;
    using Derived = TreeListModel::Derived;
    // The place of the date text among a row's own cells: after caption, path, the RTF path, the
    // size and the date's value, as far as the settings show them. That is 3 with neither Unicode
    // nor size, and 5 with both. The order of writes in writeFileRow must stay in step with this
    // number and with the places below.
    const uint16_t dateAt
        = uint16_t(1 + 1 + (m_Settings.m_bUnicodeSupport ? 1 : 0) + (m_Settings.m_bShowFileSize ? 1 : 0) + 1);
    std::vector<std::pair<TreeListModel::KeyId, QVariant>> cells {
        { key(Cell_archiv), QVariant(qlonglong(0)) }, { key(Cell_tmppath), QString() },
        { key(Cell_dupname), QString() }, { key(Cell_qnr), QVariant(qlonglong(0)) }
    };
    std::vector<uint16_t> places { 0, 0, 1, 1 };
    std::vector<Derivation> derivations { {}, {}, { TreeListModel::CaptionKey, Derived::Copy }, {} };
    if (m_Settings.m_bShowFileDateModified) {
        cells.emplace_back(key(Cell_date), QString());
        places.push_back(dateAt);
        derivations.push_back({ key(Cell_dateVal), Derived::ByValue });
    }
    m_Grid.setLeadingCells(cells, places, derivations);
}

// The queue's thread holds a reference to this object, so it has to end before the members go.
ResultRows::~ResultRows()
{
    stopQueue();
}

bool ResultRows::rowsNeedCallerThread() const
{
    // The owner's name and the media library are not read off the caller's thread.
    return m_Settings.ShowOwner
        || (m_Media && (m_Settings.ShowAudioProperties || m_Settings.ShowPicWidthHeight));
}

// Does nothing if a queue runs already or the rows must be written on the caller's thread. With
// afterRows above zero the start is put off: at 3, the first two rows are written directly, and
// the third starts the queue and is the first to go through it.
void ResultRows::startQueue(int afterRows)
{
    if (m_Queue || rowsNeedCallerThread())
        return;
    // Rows of a small search are written sooner than a thread starts.
    m_RowsBeforeQueue = afterRows;
    if (afterRows > 0)
        return;
    beginQueue();
}

// Called at the start of both methods that add a row, before they look at m_Queue. Once the count
// is down to 0 it stays there, so the queue starts a single time.
void ResultRows::countRowBeforeQueue()
{
    if (m_RowsBeforeQueue > 0 && --m_RowsBeforeQueue == 0)
        beginQueue();
}

// Numbering goes on after the groups already in the grid: with two there, the next gets number 2,
// which is also its place among the root's children. Rows handed out before this point remain
// valid, because they lack the handle bit and resolvedGroup returns them as they are.
void ResultRows::beginQueue()
{
    m_NextGroupNumber = m_Root != 0 ? m_Grid.childCount(m_Root) : 0;
    m_ResolvedNumber = -1;
    m_Queue = std::make_unique<RowQueue>(*this);
    // A box's own event loop lets the window paint the grid: the rows go in first.
    m_BeforeBox = SetModalPrelude([this] { drain(); });
}

// Brings the grid up to date and must run on the caller's thread. The rows the thread has not
// begun are written here, after its own batch, so the order stays. Redrawing goes back to its
// former state last, when the rows are all in. The queue stays in use afterwards.
void ResultRows::drain()
{
    if (!m_Queue)
        return;
    std::vector<QueuedRow> rest;
    for (const ErrorReportRequest &report : m_Queue->drain(rest))
        ReportError(report);
    for (QueuedRow &row : rest)
        applyQueued(row);
    if (m_RedrawHeld) {
        m_RedrawHeld = false;
        m_Grid.setRedraw(m_OuterRedraw);
    }
}

// Also cancels a start that is still put off. The rows are drained before the queue is destroyed:
// the thread would write them while ending, but its error reports would be lost and redrawing
// would stay off. The prelude that was set before the queue began is put back at the end.
void ResultRows::stopQueue()
{
    m_RowsBeforeQueue = 0;
    if (!m_Queue)
        return;
    drain();
    m_Queue.reset();
    m_ResolvedNumber = -1;
    SetModalPrelude(std::move(m_BeforeBox));
}

// Turns a handle into the grid's row. The handle for group 5 is the top bit plus 5, which stands
// for child 5 of the root. It can be resolved because the queue has written the group's row before
// any row of its files. The last answer is kept, since the files of a group mostly follow one
// another.
TreeListRowId ResultRows::resolvedGroup(TreeListRowId group)
{
    if (!(group & kGroupHandle))
        return group;
    const qint32 number = qint32(group & ~kGroupHandle);
    if (number != m_ResolvedNumber) {
        m_ResolvedNumber = number;
        m_ResolvedRow = m_Grid.child(m_Root, number);
    }
    return m_ResolvedRow;
}

// Runs on the queue's thread, or in drain on the caller's, never on both at once. A group row is
// appended to the root in the same order as its number was given out, so number and place agree;
// the row is remembered at once for the files that follow.
void ResultRows::applyQueued(QueuedRow &row)
{
    if (row.opensGroup) {
        const FileInfoRecord &p = row.record;
        ErrorTrap trap(
            u"Search_AddNewGroup"_s, kModule, { debugRef(p.Name), debugRef(p.Path), debugRef(p.SIZE) });
        trap.run([&] {
            trap.at(10);
            const TreeListRowId added = m_Grid.addChild(m_Root);
            m_ResolvedNumber = qint32(row.group & ~kGroupHandle);
            m_ResolvedRow = added;
            writeGroupRow(trap, added, p);
        });
        return;
    }
    FileInfoRecord &r = row.record;
    ErrorTrap trap(u"Search_AddNodeFromCollection"_s, kModule,
        { debugRef(r.Name), debugRef(r.Path), debugRef(r.SIZE), debugRef(r.SourceNr) });
    trap.run([&] {
        trap.at(10);
        writeFileRow(
            trap, r, resolvedGroup(row.group), &row.linksRead, row.archiveId ? &*row.archiveId : nullptr);
    });
}

// A file row has a size cell of its own only when the settings show file sizes; otherwise the size
// of its group stands in for it. With neither cell the result is 0. The value passes through a
// double, which is exact up to 2 to the power of 53.
qint64 ResultRows::File_GetSize(const TreeListModel &grid, TreeListRowId fileRow)
{
    qint64 size = 0;
    ErrorTrap trap(u"File_GetSize"_s, kModule, { debugRef(size) });
    return trap.run(
        [&]() -> qint64 {
            trap.at(10);
            QVariant value = grid.cell(fileRow, u"size");
            if (!value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
                value = grid.cell(grid.parentRow(fileRow), u"sizeG");
            trap.at(20);
            size = qint64(value.toDouble());
            return size;
        },
        0);
}

void ResultRows::Init_Treeview_Checkboxes(TreeListModel &grid)
{
    for (const int level : { 1, 2 }) {
        TreeListStyle &style = grid.levelRef(level).style;
        style.checkKind = level == 1 ? TreeListStyle::ThreeStateCheckBox : TreeListStyle::TwoStateCheckBox;
        style.checkPictures[0] = 92;
        style.checkPictures[1] = 93;
        style.checkPictures[2] = 94;
    }
}

QString ResultRows::escaped(const QString &text) const
{
    return m_Settings.m_bUnicodeSupport ? GetRtfUnicodeEscapedString2(text, true) : text;
}

// Each path and source number lead to one slot, and a new pair simply replaces what is there. The
// mask works only if the number of slots is a power of two. Path and source are both compared,
// because different folders can share a slot.
QString ResultRows::folderText(const FileInfoRecord &record)
{
    // Files of a group often share a folder with the file before, and a
    // group's files come from a few folders that recur: the texts of recent
    // folders are kept by their path below the source.
    FolderText &kept
        = m_FolderTexts[(qHash(record.Path) ^ size_t(record.SourceNr)) & (m_FolderTexts.size() - 1)];
    if (record.SourceNr == kept.sourceNr && !kept.folder.isNull() && record.Path == kept.path)
        return kept.folder;
    kept.sourceNr = record.SourceNr;
    kept.path = record.Path;
    kept.folder = folderOf(m_Settings, record);
    return kept.folder;
}

QString ResultRows::attributeText(qint32 attributes)
{
    // Most files of a search have the same few attributes.
    if (attributes != m_LastAttributes || m_LastAttributesText.isNull()) {
        m_LastAttributes = attributes;
        m_LastAttributesText = xFormatFileAttribute(attributes);
        // A null text means that nothing is kept yet. Without this an attribute number that has no
        // text would be formatted again for each file.
        if (m_LastAttributesText.isNull())
            m_LastAttributesText = QLatin1StringView("");
    }
    return m_LastAttributesText;
}

void ResultRows::addToCell(TreeListRowId row, TreeListModel::KeyId key, double amount)
{
    m_Grid.addToCellNumber(row, key, amount);
}

TreeListModel::KeyId ResultRows::lateKey(TreeListModel::KeyId &slot, QStringView name)
{
    // Interned at its first write, as a write by name does: the grid numbers
    // its keys in the order they first appear.
    if (slot == kNoKey)
        slot = m_Grid.keyId(name);
    return slot;
}

// The bits are compared rather than the values, so a date that is not a number also matches
// itself.
QString ResultRows::fileDateText(double date)
{
    // The created and the modified date are mostly the same moment.
    if (!m_LastDateText.isNull() && std::memcmp(&date, &m_LastDate, sizeof date) == 0)
        return m_LastDateText;
    m_LastDate = date;
    m_LastDateText = fileDateTextOf(date);
    return m_LastDateText;
}

QString ResultRows::fileDateTextOf(double date)
{
    // Formatting costs thousands of instructions per pattern letter, and
    // files written together share their time to the millisecond: the text
    // is made once per moment. The moment is the one the formatting itself
    // reads the value as; the map is bounded by emptying it when full.
    // The moment is read without a QDateTime: making a local one asks the
    // time zone (mktime re-reads /etc/localtime) on every call.
    qint64 day = 0, ms = 0;
    // A date that cannot be read as a moment is formatted directly and not kept.
    if (!OleDateDayAndMs(date, day, ms))
        return VbFormatDate(date, m_Settings.m_DateFormat);
    // The last part keeps a value whose whole part is 0 apart from another that reads as the same
    // day and millisecond.
    const DateKey key { day, int(ms), std::trunc(date) != 0 };
    const auto it = m_DateTexts.constFind(key);
    if (it != m_DateTexts.constEnd())
        return *it;
    if (m_DateTexts.size() >= 4096)
        m_DateTexts.clear();
    const QString text = VbFormatDate(date, m_Settings.m_DateFormat);
    m_DateTexts.insert(key, text);
    return text;
}

// Must run before a group is added, as groups become children of this row. The kept archive
// identities are dropped, so a new search does not go by those of the one before.
TreeListRowId ResultRows::Report_Create_Root_Node()
{
    m_Root = m_Grid.addRow(QVariant(), -1, TreeListModel::Last);
    m_Grid.setCaption(m_Root, escaped(TL(3965, u"Suchergebnis"_s)));
    m_Grid.setCell(m_Root, key(Cell_anz), 0);
    m_Grid.setCell(m_Root, key(Cell_size), 0);
    m_ArchiveIds.clear();
    return m_Root;
}

// An archive without an identity is kept as an empty text, so the disk is asked once for each
// archive and not once for each member. While the queue runs, this is called on the caller's
// thread and the result travels with the row; the queue's thread does not touch the map.
QString ResultRows::archiveIdentity(const QString &archive)
{
    auto it = m_ArchiveIds.find(archive);
    if (it == m_ArchiveIds.end()) {
        // The archive as its scan listed the members, if a scan did.
        auto id = ListedArchiveIdentity(archive);
        if (!id)
            id = LstatIdentity(archive);
        it = m_ArchiveIds.insert(archive, id ? FileIdentityText(*id) : QString());
    }
    return *it;
}

// With a queue the number is only packed into a handle, whether or not that group's row has been
// written; without one the grid is asked.
TreeListRowId ResultRows::groupRow(qint32 groupNumber) const
{
    if (m_Queue)
        return kGroupHandle | TreeListRowId(quint32(groupNumber));
    return m_Grid.child(m_Root, groupNumber);
}

QString ResultRows::groupDateText(double date) const
{
    QString format = m_Settings.m_DateFormat;
    if (m_Settings.IgnoreTime) {
        for (const QString &part : { u"AM/PM"_s, u"hh:nn:ss"_s, u"h:n:s"_s })
            format.remove(part, Qt::CaseSensitive);
        return VbFormatDate(std::floor(date), format.trimmed());
    }
    if (m_Settings.IgnoreSeconds) {
        for (const QString &part : { u":ss"_s, u":s"_s })
            format.remove(part, Qt::CaseSensitive);
        return VbFormatDate(DateWithoutSeconds(date), format);
    }
    return VbFormatDate(date, format);
}

// The row may be the one that starts the queue, so it is counted before m_Queue is tested.
// groupRow is filled in before the row's cells are written, and with a queue it is a handle. If an
// error comes after the number is known, the number is still returned; before that the result is
// 0, which is also the number of the first group.
qint32 ResultRows::Search_AddNewGroup(TreeListRowId &groupRow, const FileInfoRecord &p)
{
    countRowBeforeQueue();
    qint32 number = 0;
    bool numberRead = false;
    ErrorTrap trap(u"Search_AddNewGroup"_s, kModule,
        { debugRef(p.Name), debugRef(p.Path), debugRef(p.SIZE), debugRef(number) });
    const bool ok = trap.run([&] {
        trap.at(10);
        TreeListRowId row = 0;
        if (m_Queue) {
            number = m_NextGroupNumber++;
            groupRow = kGroupHandle | TreeListRowId(quint32(number));
        } else {
            row = m_Grid.addChild(m_Root);
            groupRow = row;
            number = m_Grid.rowNumber(row);
        }
        numberRead = true;

        trap.at(20);
        ++m_Counters.Groups;
        if (m_Progress)
            m_Progress->setCount(SearchProgress::lblGruppen, m_Counters.Groups);
        if (m_Queue)
            queue({ p, groupRow, true, false, {} });
        else
            writeGroupRow(trap, row, p);
    });
    if (!ok && !numberRead)
        return 0;
    return number;
}

// m_GruppenID chooses what the group is named after. The caption is what the row shows, escaped
// where the text can hold special characters; dupname keeps the same text plain. An ID outside 0
// to 10 leaves both unset.
void ResultRows::writeGroupRow(ErrorTrap &trap, TreeListRowId row, const FileInfoRecord &p)
{
    {
        const TreeListModel::RowNotesHeld held(m_Grid, row);
        trap.at(20);
        m_Grid.setBackColour(row, m_Settings.m_GroupBackColor);
        m_Grid.setTextColour(row, m_Settings.m_GroupTextColor);
        m_Grid.setPicture(row, 90);

        trap.at(30);
        QVariant caption;
        QVariant dupname;
        switch (m_Settings.m_GruppenID) {
        case 0:
        case 1: {
            // For "photo" with the extension "jpg", ID 0 gives "photo" and ID 1 "photo.jpg". The
            // name key can be empty once ignored parts are removed; ID 0 then shows ".jpg" rather
            // than nothing.
            QString name = NameKeyOf(p.Name, m_Settings);
            if (m_Settings.m_GruppenID == 0) {
                if (name.isEmpty())
                    name = u'.' + p.Extension;
            } else if (!p.Extension.isEmpty()) {
                name += u'.' + p.Extension;
            }
            caption = escaped(name);
            dupname = name;
            break;
        }
        case 2: {
            const QString text
                = p.Extension.isEmpty() ? TL(3695, u"[Ohne Dateiendung]"_s) : NameToUpper(p.Extension);
            caption = escaped(text);
            dupname = text;
            break;
        }
        case 3:
            caption = QVariant::fromValue<qint64>(p.SIZE);
            dupname = caption;
            break;
        case 4:
        case 5: {
            const double date = m_Settings.m_GruppenID == 4 ? p.DateLastModified : p.DateCreated;
            const QString text = groupDateText(date);
            caption = escaped(text);
            // The date text rather than a bare 0: the status bar shows a
            // group's dupname as its name; the full date goes into dateG.
            dupname = text;
            m_Grid.setCell(row, key(Cell_dateG), date);
            break;
        }
        case 6: {
            QString text = xFormatFileAttribute(p.Attributes);
            if (text.isEmpty())
                text = TL(3696, u"[Keine Attribute]"_s);
            caption = text;
            dupname = text;
            break;
        }
        case 7: {
            const QString text = GetRecordHardlinkIDkeyFormatted(p, m_Settings.QuellSerialsAllSame) + u" ("_s
                + QString::number(p.NumberOfLinks) + u')';
            caption = text;
            dupname = text;
            break;
        }
        case 8:
        case 9: {
            const QString text = GetRecordFileNameWithExtension(p);
            caption = escaped(text);
            dupname = text;
            break;
        }
        case 10: {
            const QString text = ConvertToHHMMSS(p.AudioDuration);
            caption = text;
            dupname = text;
            break;
        }
        default:
            break;
        }
        if (caption.isValid())
            m_Grid.setCaption(row, caption);
        if (dupname.isValid())
            m_Grid.setCell(row, key(Cell_dupname), dupname);

        trap.at(40);
        // File_GetSize falls back on this cell for file rows that carry no size.
        if (m_Settings.m_bShowGroupSize)
            m_Grid.setCell(row, key(Cell_sizeG), QVariant::fromValue<qint64>(p.SIZE));
        const auto groupDate = [&](double date, TreeListModel::KeyId valKey, TreeListModel::KeyId textKey,
                                   TreeListModel::KeyId rtfKey) {
            m_Grid.setCell(row, valKey, m_Settings.IgnoreTime ? std::floor(date) : date);
            const QString text = groupDateText(date);
            m_Grid.setCell(row, textKey, text);
            if (m_Settings.m_bUnicodeSupport)
                m_Grid.setCell(row, rtfKey, text);
        };
        if (m_Settings.m_bShowGroupDateModified)
            groupDate(p.DateLastModified, key(Cell_dateVal), key(Cell_date), key(Cell_RTFdate));
        if (m_Settings.m_bShowGroupDateCreated)
            groupDate(p.DateCreated, key(Cell_dateEval), key(Cell_dateE), key(Cell_RTFdateE));
        if (m_Settings.m_bShowGroupAttributes)
            m_Grid.setCell(row, lateKey(m_Attr2Key, u"attr2"), xFormatFileAttribute(p.Attributes));
    }
}

// Raises the totals and writes or queues the row. With a queue the totals run ahead of the grid
// until the next drain. The group may be a real row or a handle.
void ResultRows::Search_AddNodeFromCollection(FileInfoRecord &r, TreeListRowId group)
{
    countRowBeforeQueue();
    ErrorTrap trap(u"Search_AddNodeFromCollection"_s, kModule,
        { debugRef(r.Name), debugRef(r.Path), debugRef(r.SIZE), debugRef(r.SourceNr) });
    trap.run([&] {
        trap.at(10);
        // A record with a negative source number counts in the overall totals but for no source.
        // Both vectors grow together, so one size test covers them.
        if (r.SourceNr >= 0) {
            const size_t n = size_t(r.SourceNr) + 1;
            if (m_Counters.SourceDupCount.size() < n) {
                m_Counters.SourceDupCount.resize(n);
                m_Counters.SourceDupBytes.resize(n);
            }
            ++m_Counters.SourceDupCount[size_t(r.SourceNr)];
            m_Counters.SourceDupBytes[size_t(r.SourceNr)] += r.SIZE;
        }
        if (m_Queue) {
            // What the row reads of the disk and the log is read here: the
            // caller's record keeps the hard-link count.
            const bool member = r.ArchiveType != 0;
            // Zero links means not known yet. The flag goes with the row, so that writeFileRow
            // neither reads the disk a second time nor takes a failed read for one that was never
            // tried.
            const bool linksRead = !member && r.NumberOfLinks == 0 && m_Settings.ShowHardlinks;
            if (linksRead) {
                trap.at(80);
                QString fileName = r.Name;
                if (r.ExtensionLength > 0)
                    fileName.append(u'.').append(r.Extension);
                QString error;
                xGetHardlinkCount2(JoinPath(folderOf(m_Settings, r), fileName), r, error);
                if (!error.isEmpty() && m_Log)
                    m_Log->LogProtokoll(error, true, false, true);
            }
            QueuedRow row { r, group, false, linksRead, {} };
            if (member)
                row.archiveId = archiveIdentity(folderOf(m_Settings, r));
            queue(std::move(row));
        } else {
            writeFileRow(trap, r, resolvedGroup(group), nullptr, nullptr);
        }

        ++m_Counters.DupCount;
        m_Counters.FilesizeAll += r.SIZE;
        if (m_Progress)
            m_Progress->setCount(SearchProgress::lblDups, m_Counters.DupCount);
    });
}

// Fills one file row, in the order the leading cells count on. The two pointers are null on the
// direct way, and the function then reads link count and archive identity itself; for a queued row
// they carry what the caller has read already. Several steps set the text colour and the last one
// wins: list, archive, hard link, reference file.
void ResultRows::writeFileRow(
    ErrorTrap &trap, FileInfoRecord &r, TreeListRowId group, const bool *linksRead, const QString *archiveId)
{
    {
        {
            // The group's own size and anz cells are raised with each file, before the file's row
            // exists.
            const TreeListModel::RowNotesHeld heldGroup(m_Grid, group);
            addToCell(group, key(Cell_size), double(r.SIZE));
            addToCell(group, key(Cell_anz), 1);
        }

        trap.at(20);
        const TreeListRowId row = m_Grid.addChild(group);
        // Some twenty cells: the views hear of the new row once.
        const TreeListModel::RowNotesHeld held(m_Grid, row);
        m_Grid.setBackColour(row, m_Settings.g_ListBackColor);
        m_Grid.setTextColour(row, m_Settings.g_ListTextColor);
        const bool member = r.ArchiveType != 0;
        // Most rows take these two cells from the leading cells the grid keeps once. A member, or
        // a file with a temporary file, has values of its own and must not take them; the rest
        // write them only if the grid refuses.
        if (member || !r.ArchiveTempFileNr.isEmpty() || !m_Grid.addLeadingCells(row)) {
            m_Grid.setCellInt(row, key(Cell_archiv), r.ArchiveType);
            m_Grid.setCellText(row, key(Cell_tmppath), r.ArchiveTempFileNr);
        }
        // Joined into room kept from row to row: no allocation per row.
        QString &fileName = m_FileName;
        fileName.resize(0);
        fileName.append(r.Name);
        if (r.ExtensionLength > 0)
            fileName.append(u'.').append(r.Extension);
        m_Grid.setCellText(row, TreeListModel::CaptionKey, escaped(fileName));
        if (m_Settings.m_bUnicodeSupport)
            m_Grid.setCellText(row, key(Cell_dupname), fileName);
        else
            m_Grid.setCellTextOf(row, key(Cell_dupname), TreeListModel::CaptionKey);
        m_Grid.setCellInt(row, key(Cell_qnr), r.SourceNr);

        trap.at(30);
        const QString folder = folderText(r);
        m_Grid.setCellText(row, key(Cell_path), folder);
        if (member) {
            m_Grid.setTextColour(row, m_Settings.ArchiveFileTextColor);
            m_Grid.setPicture(row, r.ArchiveType);
            m_Grid.setCellText(row, key(Cell_pathA), r.PathInsideZip);
            if (m_Settings.m_bUnicodeSupport) {
                m_Grid.setCellText(row, key(Cell_RTFpath), GetRtfUnicodeEscapedString2(folder, true));
                m_Grid.setCellText(
                    row, key(Cell_RTFpathA), GetRtfUnicodeEscapedString2(r.PathInsideZip, true));
            }
        } else if (m_Settings.m_bUnicodeSupport) {
            m_Grid.setCellText(row, key(Cell_RTFpath), GetRtfUnicodeEscapedString2(folder, true));
        }

        trap.at(40);
        if (m_Settings.m_bShowFileSize)
            m_Grid.setCellInt(row, key(Cell_size), r.SIZE);
        TreeListModel::KeyId lastDateKey = kNoKey;
        double lastDate = 0;
        const auto fileDate = [&](double date, TreeListModel::KeyId valKey, TreeListModel::KeyId textKey,
                                  TreeListModel::KeyId rtfKey) {
            m_Grid.setCellNumber(row, valKey, date);
            const QString text = fileDateText(date);
            // When both dates are the same moment, the second text cell is taken from the first
            // instead of being stored again.
            if (lastDateKey != kNoKey && std::memcmp(&date, &lastDate, sizeof date) == 0)
                m_Grid.setCellTextOf(row, textKey, lastDateKey);
            else
                m_Grid.setCellText(row, textKey, text);
            lastDateKey = textKey;
            lastDate = date;
            if (m_Settings.m_bUnicodeSupport)
                m_Grid.setCellText(row, rtfKey, GetRtfUnicodeEscapedString2(text, true));
        };
        if (m_Settings.m_bShowFileDateModified)
            fileDate(r.DateLastModified, key(Cell_dateVal), key(Cell_date), key(Cell_RTFdate));
        if (m_Settings.m_bShowFileDateCreated)
            fileDate(r.DateCreated, key(Cell_dateEval), key(Cell_dateE), key(Cell_RTFdateE));
        if (m_Settings.m_bShowFileAttributes) {
            m_Grid.setCellInt(row, key(Cell_attr), r.Attributes);
            if (!m_Attr2Leading) {
                // One text per attribute number: the grid keeps it once. After the
                // name, the folder and what the settings show, the number.
                const int rich = m_Settings.m_bUnicodeSupport ? 1 : 0;
                // The place right after the attribute number, found once at the first row that
                // shows attributes. With nothing else shown it is 3, with everything 10. The
                // modified date adds one cell less than the created one, as its text is a leading
                // cell already and not counted among the row's own.
                const int at = 2 + rich + (m_Settings.m_bShowFileSize ? 1 : 0)
                    + (m_Settings.m_bShowFileDateModified ? 1 + rich : 0)
                    + (m_Settings.m_bShowFileDateCreated ? 2 + rich : 0) + 1;
                m_Grid.addDerivedLeadingCell(lateKey(m_Attr2Key, u"attr2"), uint16_t(at),
                    { key(Cell_attr), TreeListModel::Derived::ByValue });
                m_Attr2Leading = true;
            }
            m_Grid.setCellText(row, lateKey(m_Attr2Key, u"attr2"), attributeText(r.Attributes));
        }

        trap.at(50);
        // Gathers which facts were looked up for this row: 1 the owner, 2 the link count, 4 the
        // picture size. A row with links and picture size gets 6; the cell is left out when the
        // sum is 0.
        qint32 fileInfo = 0;
        // Joined only when a step below reads the disk: most rows need none.
        QString diskPathText;
        const auto diskPath = [&]() -> const QString & {
            if (diskPathText.isNull())
                diskPathText = JoinPath(folder, fileName);
            return diskPathText;
        };
        // The identity file operations check before they touch the file.
        if (!member && r.WalkInode != 0) {
            FileIdentity id;
            id.device = r.WalkDevice;
            id.inode = r.WalkInode;
            id.size = r.SIZE;
            id.mtimeNs = r.WalkMtimeNs;
            id.ctimeNs = r.WalkCtimeNs;
            // Kept as the numbers of its text; a negative one (a date before 1970) in the text.
            const uint64_t numbers[]
                = { id.device, id.inode, uint64_t(id.size), uint64_t(id.mtimeNs), uint64_t(id.ctimeNs) };
            const auto fid = lateKey(m_FidKey, u"fid");
            // The grid takes the five values as unsigned numbers, so a negative one would come
            // back as a huge one. The text form is also used when the grid does not accept the
            // numbers.
            if (id.size < 0 || id.mtimeNs < 0 || id.ctimeNs < 0
                || !m_Grid.setCellNumbers(row, fid, numbers, 5))
                m_Grid.setCellText(row, fid, FileIdentityText(id));
        } else if (!member) {
            if (const auto id = LstatIdentity(diskPath()))
                m_Grid.setCellText(row, lateKey(m_FidKey, u"fid"), FileIdentityText(*id));
        } else if (const QString archive = archiveId ? *archiveId : archiveIdentity(folder);
                   !archive.isEmpty()) {
            // A member is as its archive is: file actions look for this one.
            m_Grid.setCellText(row, lateKey(m_ArchiveFidKey, u"fidA"), archive);
        }
        if (m_Settings.ShowOwner && !member) {
            const QString owner = GetFileOwner(diskPath());
            m_Grid.setCellText(row, key(Cell_owner), owner);
            fileInfo |= 1;
            if (m_Settings.m_bUnicodeSupport)
                m_Grid.setCellText(row, key(Cell_RTFowner), GetRtfUnicodeEscapedString2(owner, true));
        }

        trap.at(60);
        const auto audioCells = [&](qint32 seconds, qint32 bitRate, qint32 samplingRate) {
            m_Grid.setCellInt(row, key(Cell_AudioDurationVal), seconds);
            m_Grid.setCellText(row, key(Cell_AudioDuration), ConvertToHHMMSS(seconds));
            m_Grid.setCellInt(row, key(Cell_AudioBitrate), bitRate);
            m_Grid.setCellInt(row, key(Cell_AudioSamplingrate), samplingRate);
        };
        // With this search method the record already holds the audio values, so the file is not
        // opened again, and the settings for audio columns are not asked.
        if (m_Settings.SearchMethod == 4) {
            audioCells(r.AudioDuration, r.AudioBitRate, r.AudioSamplingRate);
        } else if (m_Settings.ShowAudioProperties && !member && m_Media
            && m_Settings.ShowAudioPropertiesExt.contains(extensionList(r.Extension), Qt::CaseInsensitive)) {
            // Members are left out: the media library cannot read inside an archive.
            qint32 seconds = 0, bitRate = 0, samplingRate = 0;
            m_Media->GetMP3MediaInfo(diskPath(), seconds, bitRate, samplingRate);
            audioCells(seconds, bitRate, samplingRate);
        }

        trap.at(70);
        // A width of -1 means that the size was not determined. A member is then measured from its
        // unpacked temporary file, or not at all if there is none. An empty answer from the media
        // library means success; otherwise the cells and the bit stay unset.
        if (r.PicWidth != -1) {
            m_Grid.setCellInt(row, key(Cell_picW), r.PicWidth);
            m_Grid.setCellInt(row, key(Cell_picH), r.PicHeight);
            fileInfo |= 4;
        } else if (m_Settings.ShowPicWidthHeight && m_Media && (!member || !r.ArchiveTempFileNr.isEmpty())) {
            const QString picture
                = member ? m_Settings.m_ZipTempPath + r.ArchiveTempFileNr + fileName : diskPath();
            qint32 width = 0, height = 0;
            QString extension = r.Extension.toLower();
            if (m_Media->GetPictureDimensionAll(picture, width, height, extension).isEmpty()) {
                m_Grid.setCellInt(row, key(Cell_picW), width);
                m_Grid.setCellInt(row, key(Cell_picH), height);
                fileInfo |= 4;
            }
        }

        trap.at(80);
        if (!member) {
            bool linkCells = r.NumberOfLinks > 0;
            // For a queued row the flag alone decides, because its read has been done. For a
            // direct row the count is read here if it is unknown and wanted, and linkCells is
            // worked out again afterwards since the read may have filled it in.
            if (linksRead ? *linksRead : r.NumberOfLinks == 0 && m_Settings.ShowHardlinks) {
                if (!linksRead) {
                    QString error;
                    xGetHardlinkCount2(diskPath(), r, error);
                    if (!error.isEmpty() && m_Log)
                        m_Log->LogProtokoll(error, true, false, true);
                }
                // A failed read is no single link: the cells stay empty.
                fileInfo |= 2;
                linkCells = r.NumberOfLinks > 0;
            }
            if (linkCells) {
                fileInfo |= 2;
                // A file with 3 links shows 3 and the ID they share; a file with a single link
                // shows 0 and "-", which differs from the empty cells of a count that is not
                // known.
                if (r.NumberOfLinks > 1) {
                    m_Grid.setCellInt(row, key(Cell_hardlinks), r.NumberOfLinks);
                    m_Grid.setCellText(
                        row, key(Cell_hardlinkID), GetRecordHardlinkIDkey(r, m_Settings.QuellSerialsAllSame));
                    m_Grid.setTextColour(row, m_Settings.m_HardlinkTextColor);
                    if (m_Settings.SearchMethod != 5)
                        m_Grid.setPicture(row, 3);
                } else {
                    m_Grid.setCellInt(row, key(Cell_hardlinks), 0);
                    m_Grid.setCellText(row, key(Cell_hardlinkID), u"-");
                }
            }
        }

        trap.at(90);
        // Zero stands for no percentage, so such a row gets no cell rather than a 0.
        if (r.PercentMatch != 0)
            m_Grid.setCellInt(row, key(Cell_similar), r.PercentMatch);
        if (r.IsReferenceFile) {
            m_Grid.setTextColour(row, m_Settings.m_ReferenceFileTextColor);
            m_Grid.setCellInt(row, key(Cell_IsRefFile), 1);
        }
        if (fileInfo != 0)
            m_Grid.setCellInt(row, key(Cell_GetFileInfo), fileInfo);
    }
}

void ResultRows::queue(QueuedRow &&row)
{
    // The views hear nothing while the rows are written off this thread.
    if (!m_RedrawHeld) {
        // The former state is saved at the first queued row only. Saving it again for later rows
        // would store the false set here, and drain would leave the views switched off.
        m_OuterRedraw = m_Grid.redraw();
        m_Grid.setRedraw(false);
        m_RedrawHeld = true;
    }
    m_Queue->push(std::move(row));
}

} // namespace velmor
