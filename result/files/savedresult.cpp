/*
 * Saves the result grid as three files of one name in the result folder and loads them back: a
 * body with one record per group, a header of keys and values, and a copy of the search log.
 * Report_Save settles the name, and writeAll fills three temporary files that take their final
 * names only when all are complete. Report_Laden checks the header and the framing of the whole
 * body before it touches the window, then decodes group by group and hands sources, criteria and
 * totals to the view. Record contents are checked only as they are decoded, so damage found there,
 * like a cancel, leaves an empty grid. Both directions hold a Busy object and poll the run state
 * between groups.
 */
#include "result/files/savedresult.h"

#include "platform/apierror.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbround.h"
#include "platform/files/fileprimitives.h"
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/files/openforreading.h"
#include "platform/files/pathhelpers.h"
#include "platform/files/volumes.h"
#include "records/searchstate.h"
#include "result/files/resultfileops.h"
#include "result/files/fileopshost.h"
#include "result/marking/marking.h"
#include "result/view/resultview.h"
#include "result/view/resultwindowhost.h"
#include "search/compare/resultcounters.h"
#include "search/compare/resultrows.h"
#include "ui/runtime/treelist/treelistrecords.h"
#include "ui/runtime/treelist/treelistview.h"
#include "platform/files/uniquefd.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// The one section of the header file; readHeader refuses a header in which it has no keys.
const QString kGeneral = u"General"_s;
const QString kEscHint = u"(Drücke ESC zum Abbrechen)"_s;
// Least time between two progress updates; waiting input is still served between them, after each
// group.
constexpr qint64 kSaveRefreshMs = 1500;
constexpr qint64 kLoadRefreshMs = 1000;
// Largest ContextCount that readHeader accepts, which bounds the loop over the numbered source
// keys.
constexpr int kMaxSources = 100000;
// A saved body is read one record at a time; these bound what one load may take.
constexpr qint64 kBodyLimit = qint64(4) << 30;
constexpr qint64 kRecordLimit = qint64(1) << 30; // one group: a million files of one size still fit
// Four bytes of tag, two of version, four of little-endian length: the length therefore starts at
// offset 6, and the payload at 10.
constexpr qint64 kRecordHeader = 10; // "VTLR", version, payload length

// One hook for the whole process, kept in a function static so it exists before its first use. It
// starts empty, and then faultAt reports no fault at any step.
SavedResults::SaveFault &saveFaultHook()
{
    static SavedResults::SaveFault fault;
    return fault;
}

bool faultAt(SavedResults::SaveStep step)
{
    const auto &fault = saveFaultHook();
    return fault && fault(step);
}

// A temporary file beside the targets: same file system, so the final
// rename is atomic. Removed by the destructor unless kept.
class TempFile
{
public:
    // The folder must end with a slash, because the name pattern is simply appended. mkstemp needs
    // the six X at the very end and replaces them in place, so afterwards the pattern holds the
    // real name.
    explicit TempFile(const QString &folder)
    {
        QByteArray pattern = FileNameToBytes(QString(folder + u"ALSXXXXXX"_s));
        m_Fd = ::mkstemp(pattern.data());
        // An empty path means there is no file to remove; ok() and the destructor both go by it,
        // not by the descriptor, which may long be closed.
        if (m_Fd >= 0)
            m_Path = pattern;
    }
    ~TempFile()
    {
        closeFd();
        if (!m_Path.isEmpty())
            ::unlink(m_Path.constData());
    }
    Q_DISABLE_COPY_MOVE(TempFile)

    bool ok() const { return !m_Path.isEmpty(); }
    int fd() const { return m_Fd; }
    QString path() const { return FileNameFromBytes(m_Path); }
    bool syncAndClose()
    {
        // Without the sync, a crash after the rename could leave the final name on data that never
        // reached the disk.
        const bool synced = m_Fd >= 0 && ::fsync(m_Fd) == 0;
        // closeFd() stands left of the && so that the descriptor is closed even when the sync
        // failed. A second call returns false, as there is no descriptor left to sync.
        return closeFd() && synced;
    }
    bool renameTo(const QString &target)
    {
        // On failure the path stays set, so the destructor still removes the temporary file.
        if (::rename(m_Path.constData(), FileNameToBytes(target).constData()) != 0)
            return false;
        // The file now belongs to the target name; with the path cleared the destructor leaves it
        // alone.
        m_Path.clear();
        return true;
    }

private:
    bool closeFd()
    {
        if (m_Fd < 0)
            return true;
        const bool ok = ::close(m_Fd) == 0;
        // Forgotten even when close reports an error: the number may soon belong to another open
        // file, and a second close would hit that one.
        m_Fd = -1;
        return ok;
    }
    int m_Fd = -1;
    QByteArray m_Path;
};

// write may take fewer bytes than offered, so the rest is offered again: of 10 bytes with 6 taken,
// the next round starts at offset 6 with 4 left. An empty buffer succeeds without a call.
bool writeAllBytes(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            // Interrupted by a signal before anything was written: the same bytes are tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Whole seconds as "hh:nn:ss", beyond 32,767 s as hours without padding.
QString durationText(qint64 s)
{
    // 3725 s gives 1, 2 and 5, shown as "01:02:05". The hour padding ends after 32767 s: that
    // value is "09:06:07", one second more is "9:06:08".
    const qint64 h = s / 3600, m = (s / 60) % 60, sec = s % 60;
    return u"%1:%2:%3"_s.arg(qlonglong(h), s <= 32767 ? 2 : 0, 10, QChar(u'0'))
        .arg(qlonglong(m), 2, 10, QChar(u'0'))
        .arg(qlonglong(sec), 2, 10, QChar(u'0'));
}

// A whole number as the language runtime reads it (CLng): blanks around, a
// decimal rounded half to even. Nothing for any other text.
std::optional<qint64> wholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // Tried first because it is exact over the whole 64-bit range; a double would lose the low
    // digits of large values. The second try takes texts such as "2.5", which becomes 2, or "3.5",
    // which becomes 4.
    const qint64 v = t.toLongLong(&ok);
    if (ok)
        return v;
    const double d = t.toDouble(&ok);
    // The bound lies below the largest qint64, about 9.22e18, so the rounded value fits.
    if (!ok || !std::isfinite(d) || std::fabs(d) > 9.0e18)
        return std::nullopt;
    return RoundHalfEvenToInt64(d);
}

// ListCount as the saver writes it: decimal digits and nothing else.
std::optional<qint64> recordCount(const QString &text)
{
    const QString t = text.trimmed();
    // Eighteen digits stay below the largest qint64, so the conversion at the end cannot overflow.
    // Signs, decimals and exponents, which wholeNumber would take, are refused by the digit test
    // below.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return t.toLongLong();
}

// The payload length of the record whose header is at pos, or -1 when no whole record of
// a sound length starts there.
qint64 recordLengthAt(int fd, qint64 pos, qint64 size)
{
    char head[kRecordHeader];
    if (size - pos < kRecordHeader)
        return -1;
    ssize_t got;
    // pread leaves the file position alone. The check in Report_Laden relies on this: the
    // RecordReader made afterwards reads from the current position and must start at byte 0.
    do {
        got = ::pread(fd, head, sizeof head, off_t(pos));
    } while (got < 0 && errno == EINTR);
    if (got != kRecordHeader || memcmp(head, "VTLR", 4) != 0)
        return -1;
    // Widened from 32 to 64 bits before it is used, so adding the header size below cannot wrap.
    const qint64 length = qFromLittleEndian<quint32>(head + 6);
    // The record must end inside the file: in a body of 100 bytes, a record at position 0 may have
    // a payload of at most 90. kRecordLimit counts header and payload together.
    if (length > size - pos - kRecordHeader || length + kRecordHeader > kRecordLimit)
        return -1;
    return length;
}

// The records of a body in order, read in steps of about 1 MiB and never beyond the size
// the body had when it was opened; a record longer than a step gets a buffer of its own
// length, which is bounded by kRecordLimit.
class RecordReader
{
public:
    RecordReader(int fd, qint64 size)
        : m_Fd(fd)
        , m_Left(size)
    { }

    // The next whole record, or false with error set.
    bool next(QByteArrayView &record, QString &error)
    {
        // Two steps: first the header alone, to learn the length, then the whole record. This also
        // fails at the end of the body, so the caller has to stop after the expected number of
        // records.
        if (!fill(kRecordHeader, error))
            return false;
        const char *head = m_Buffer.constData() + m_Pos;
        const qint64 length = qFromLittleEndian<quint32>(head + 6);
        // The sum is what remains behind this header, both unread in the file and already
        // buffered. Testing it before the second fill keeps a damaged length from causing a large
        // allocation.
        if (memcmp(head, "VTLR", 4) != 0 || length + kRecordHeader > kRecordLimit
            || length > m_Left + (m_End - m_Pos - kRecordHeader)) {
            error = TL(9224, u"Der Inhalt des Suchergebnisses ist beschädigt."_s);
            return false;
        }
        // This may move the bytes or reallocate the buffer, so head must not be used after it.
        if (!fill(kRecordHeader + length, error))
            return false;
        // A view into m_Buffer, not a copy: it holds only until the following next() or release(),
        // so the record has to be decoded before either.
        record = QByteArrayView(m_Buffer.constData() + m_Pos, kRecordHeader + length);
        m_Pos += kRecordHeader + length;
        return true;
    }
    void release() { m_Buffer = QByteArray(); }

private:
    static constexpr qint64 kStep = qint64(1) << 20;

    // At least want bytes from m_Pos in the buffer.
    bool fill(qint64 want, QString &error)
    {
        // Many small records are served from one read; the file is touched only when the buffered
        // rest is too short.
        if (m_End - m_Pos >= want)
            return true;
        const qint64 kept = m_End - m_Pos;
        // Neither the buffer nor the unread part of the body can supply enough, so the body ends
        // in the middle of a record.
        if (kept + m_Left < want) {
            error = TL(9224, u"Der Inhalt des Suchergebnisses ist beschädigt."_s);
            return false;
        }
        // The unread bytes go to the front; one record longer than a step gets room of its
        // own, given back after it.
        if (m_Pos > 0)
            memmove(m_Buffer.data(), m_Buffer.constData() + m_Pos, size_t(kept));
        m_Pos = 0;
        m_End = kept;
        // One step as a rule, more only for a record that is longer: a record of 3 MiB gets
        // exactly 3 MiB, and the fill after it goes back to 1 MiB.
        const qint64 room = qMax(want, kStep);
        // Shrinking cannot cut off unread bytes: fewer than want are kept here, and room is at
        // least want.
        if (m_Buffer.size() != room) {
            m_Buffer.resize(qsizetype(room));
            m_Buffer.squeeze();
        }
        // Limited by m_Left, so bytes added to the file after it was opened are not read.
        const qint64 toRead = qMin<qint64>(m_Buffer.size() - m_End, m_Left);
        for (qint64 done = 0; done < toRead;) {
            const ssize_t n = ::read(m_Fd, m_Buffer.data() + m_End, size_t(toRead - done));
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means the file ended before the size it had when opened: it was shortened
            // meanwhile and counts as damaged.
            if (n <= 0) {
                error = n < 0 ? ErrnoText(errno)
                              : TL(9224, u"Der Inhalt des Suchergebnisses ist beschädigt."_s);
                return false;
            }
            done += n;
            m_End += n;
            m_Left -= n;
        }
        return m_End >= want;
    }

    int m_Fd;
    qint64 m_Left; // bytes of the body not read yet
    QByteArray m_Buffer;
    qint64 m_Pos = 0, m_End = 0; // the unread bytes in m_Buffer
};

} // namespace

// What readHeader has read, held apart from the window until every value is accepted. A bad value
// late in the header therefore changes nothing that is on display.
struct SavedResults::Header
{
    int groupId = 0;
    SourceFolderContext sources;
    QString tag, description;
    int searchMethod = 0;
    QString criteria;
    qint64 listCount = 0;
};

// The busy state of a save or load; whatever ends it, the window is idle again.
class SavedResults::Busy
{
public:
    // Made only after the checks that can still refuse, so a refused name or file does not disturb
    // the window.
    Busy(SavedResults &s, const QString &waitText)
        : m_S(s)
    {
        m_S.m_Host.setWaitCursor(true);
        m_S.m_Host.DisableControls(false, true);
        m_S.m_Host.setPaneText(1, waitText + TL(3840, kEscHint));
    }
    ~Busy()
    {
        // An empty title and pane text replace the progress text of the run, whether it succeeded,
        // failed or was cancelled.
        QString empty;
        m_S.m_View.SetAppTitle(empty);
        m_S.m_Host.setPaneText(1, QString());
        m_S.m_Host.setTaskbarProgress(0);
        m_S.m_Host.EnableControls();
        // Only once idle again: the grid refuses to fit its columns while busy.
        if (fitColumns)
            m_S.m_View.Report_Resize_Columns(false, -1);
        m_S.m_Host.setWaitCursor(false);
    }
    Q_DISABLE_COPY_MOVE(Busy)
    // A load ends with the columns fitted to the rows it read, also after a cancel.
    bool fitColumns = false;

private:
    SavedResults &m_S;
};

// The references are kept, not copied, so the objects behind them must outlive this one. Marking
// alone is optional and is tested for null before each use.
SavedResults::SavedResults(TreeListModel &grid, ResultView &view, ResultWindowHost &host, FileOpsHost &files,
    ResultCounters &counters, Marking *marking)
    : m_Grid(grid)
    , m_View(view)
    , m_Host(host)
    , m_Files(files)
    , m_Counters(counters)
    , m_Marking(marking)
{ }

// Returns the hook that was set before, so a caller can put it back. writeAll asks it once per
// group for the body, and once each for header, log and rename.
SavedResults::SaveFault SavedResults::setSaveFault(SaveFault fault)
{
    return std::exchange(saveFaultHook(), std::move(fault));
}

// The result ends with a slash, and callers append file names to it directly.
QString SavedResults::resultFolder()
{
    QString folder = g_DataPath;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + u"data/"_s;
}

// Counts up from 0 and takes the first name without a body file: AutoSave000, AutoSave001 and,
// past 999, AutoSave1000. Only the body is looked for, and the name is not reserved.
QString SavedResults::AutoSaveName(const QString &folder)
{
    for (qint64 n = 0;; ++n) {
        const QString name = u"AutoSave"_s + u"%1"_s.arg(qlonglong(n), 3, 10, QChar(u'0'));
        struct stat st;
        if (::stat(FileNameToBytes(QString(folder + name + u".vsr4a"_s)).constData(), &st) != 0)
            return name;
    }
}

bool SavedResults::isValidResultName(const QString &name)
{
    return IsPlainFileName(name);
}

// Keeps the text as well as showing it. Both public operations clear m_LastError first, so false
// with an empty text means cancelled or nothing to do rather than an error.
void SavedResults::fail(const QString &text)
{
    m_LastError = text;
    m_Host.MsgBoxW(text, 48);
}

// --- saving -----------------------------------------------------------------------------

bool SavedResults::Report_Save(bool AskName, bool AutoName)
{
    m_LastError.clear();
    // A result worth saving has a root, a group and a file, hence three rows at least. With less
    // there is no message, just false.
    if (m_Grid.rowCount() < 3 || m_Counters.DupCount == 0)
        return false;

    const QString folder = resultFolder();
    const auto bodyExists = [&](const QString &name) {
        struct stat st;
        return ::stat(FileNameToBytes(QString(folder + name + u".vsr4a"_s)).constData(), &st) == 0;
    };
    QString candidate;
    // The generated name serves two ways: used at once when no question is wanted, otherwise
    // offered as the default in the input box.
    if (m_View.ReportFileName.isEmpty() && AutoName) {
        candidate = AutoSaveName(folder);
        m_View.ReportFileName = candidate + u".vsr4a"_s;
    }
    QString name;
    if (!AskName && !m_View.ReportFileName.isEmpty()) {
        // A result that already has a name is overwritten without a question; bodyExists is
        // consulted only for a name typed in.
        name = xGetFileNameWithoutExtension(m_View.ReportFileName);
    } else {
        for (;;) {
            const auto answer = m_Files.InputBoxWide(
                TL(5204, u"Dateiname für das Suchergebnis:"_s), QString(), candidate, true);
            if (!answer || answer->trimmed().isEmpty())
                return false;
            const QString given = answer->trimmed();
            // Remembered before the checks, so a refused name comes back in the box for correction
            // instead of being lost.
            candidate = given;
            if (!isValidResultName(given)) {
                m_Host.MsgBoxW(TL(9220, u"Der Name '%1' ist als Dateiname nicht erlaubt."_s, given), 48);
                continue;
            }
            // Any answer but 6 leads back to the input box, not out of the save.
            if (bodyExists(given)
                && m_Host.MsgBoxW(
                       TL(5205,
                           u"Ein Suchergebnis mit dem Dateinamen '%1' ist schon vorhanden! Überschreiben?"_s,
                           given),
                       36)
                    != 6)
                continue;
            name = given;
            m_View.ReportFileName = given + u".vsr4a"_s;
            break;
        }
    }
    // Catches a name that came from ReportFileName and so has not passed the check in the loop
    // above.
    if (!isValidResultName(name))
        return false;

    Busy busy(*this, TL(3736, u"Bitte warten, das Suchergebnis wird gespeichert..."_s));
    QString error;
    // The path goes in without its trailing slash. The error is not evaluated here: if the folder
    // is missing, the temporary files cannot be created and writeAll reports that.
    xCreatePath_W(folder.chopped(1), error);
    return writeAll(name);
}

bool SavedResults::writeAll(const QString &name)
{
    const QString folder = resultFolder();
    // Each early return below also destroys the three TempFile objects, which removes whatever has
    // not been renamed.
    const auto failed = [&](const QString &what) {
        fail(TL(9221, u"Das Suchergebnis '%1' konnte nicht gespeichert werden: %2"_s, name, what));
        return false;
    };
    TempFile body(folder), header(folder), log(folder);
    if (!body.ok() || !header.ok() || !log.ok())
        return failed(QString::fromLocal8Bit(strerror(errno)));
    m_Host.setTaskbarProgress(0);

    // Body: one record per group row, with progress and ESC between rows.
    QElapsedTimer clock;
    clock.start();
    qint64 lastRefresh = 0;
    const int rowCount = m_Grid.rowCount();
    // The groups are the children of the first top-level row. This number is also written as
    // ListCount, and a load demands exactly as many records.
    const int groups = m_Grid.topLevelCount() > 0 ? m_Grid.childCount(m_Grid.topLevelRow(0)) : 0;
    const TreeListRowId root = m_Grid.topLevelRow(0);
    QByteArray buffer;
    int index = 0;
    for (int g = 0; g < groups; ++g) {
        const TreeListRowId group = m_Grid.child(root, g);
        // An empty encoding counts as an error; skipping the group would leave fewer records than
        // ListCount says.
        buffer = TreeListRecords::encode(m_Grid, group);
        if (buffer.isEmpty() || !writeAllBytes(body.fd(), buffer.constData(), buffer.size())
            || faultAt(StepBody))
            return failed(TL(9222, u"Fehler beim Schreiben von '%1'"_s, name + u".vsr4a"_s));
        // Counts rows, not groups, so a large group moves the progress further. It is at least 1
        // from here on, which keeps the division below valid.
        index += 1 + m_Grid.childCount(group);
        if (clock.elapsed() > lastRefresh + kSaveRefreshMs) {
            const qint64 elapsed = clock.elapsed() / 1000;
            const int percent = int(RoundHalfEvenToInt64(double(index) * 100.0 / rowCount));
            // Time so far, scaled to all rows, less the time used: 10 s for 250 of 1000 rows gives
            // 40 - 10, shown as "00:00:30". Under one whole second there is no basis for an
            // estimate.
            const QString remaining = elapsed < 1
                ? u"?"_s
                : durationText(RoundHalfEvenToInt64(double(elapsed) / index * rowCount - double(elapsed)));
            m_Host.setProgress(percent);
            m_Host.setTaskbarProgress(percent);
            m_Host.setCaption(remaining + u" | "_s + QString::number(percent) + u"% | "_s
                + QString::number(index) + u"/"_s + QString::number(rowCount) + u" | "_s
                + durationText(elapsed));
            m_Host.DoEvents();
            lastRefresh = clock.elapsed();
        } else if (m_Host.inputWaiting()) {
            m_Host.DoEvents();
        }
        // Looked at after DoEvents, which lets a cancel arrive. The state is set back to
        // SearchRunning first, and no message is shown because the user asked for the end.
        if (m_Host.runControl().State.load() > 0) {
            m_Host.runControl().State.store(SearchRunning);
            return false; // the temporary files go; the old result stays
        }
    }
    if (!body.syncAndClose())
        return failed(TL(9222, u"Fehler beim Schreiben von '%1'"_s, name + u".vsr4a"_s));

    // Header: a fresh UTF-16 file, so no key of an earlier save survives.
    const auto headerFailed
        = [&] { return failed(TL(9222, u"Fehler beim Schreiben von '%1'"_s, name + u".ini4a"_s)); };
    // The two bytes are the UTF-16 little-endian byte order mark. The descriptor is closed here
    // because the keys below are written through the path.
    if (!writeAllBytes(header.fd(), "\xFF\xFE", 2) || !header.syncAndClose())
        return headerFailed();
    // A description taken over from a loaded result is written again unchanged; only an empty one
    // is fetched from the view, and then kept for later saves.
    if (m_SearchDescription.isEmpty())
        m_SearchDescription = m_View.GetSearchDescription(true);
    {
        const QString path = header.path();
        IniFile::WriteBatch batch;
        const auto put = [&](const QString &key, const QString &value) {
            ProfileWriteItemWide(kGeneral, key, value, path, false, false);
        };
        const auto num = [](qint64 v) { return QString::number(v); };
        put(u"DupCount"_s, num(m_Counters.DupCount));
        put(u"DupCountSelected"_s, num(m_Counters.DupCountSelected));
        put(u"GroupID"_s, num(m_View.m_GruppenID));
        // The count and paths come from the source-folder arrays themselves.
        const SourceFolderContext &src = m_Files.sourceFolders();
        put(u"ContextCount"_s, num(src.count()));
        for (int k = 1; k <= src.count(); ++k) {
            // Keys count from 1, the arrays from 0. Flags and serials may be shorter than the
            // paths, and missing ones are written as 0; a load looks up a serial of 0 from the
            // volume.
            const size_t i = size_t(k - 1);
            put(u"Context"_s + num(k), src.paths[i]);
            put(u"ContextA"_s + num(k), num(i < src.protectedFlags.size() ? src.protectedFlags[i] : 0));
            put(u"ContextS"_s + num(k), num(i < src.serials.size() ? src.serials[i] : 0));
        }
        put(u"ContextQserials"_s, src.QuellSerialsAllSame ? u"1"_s : u"0"_s);
        put(u"Tag"_s, m_Grid.tag().toString());
        put(u"SearchMethod"_s, num(m_View.SearchMethod));
        QString criteria;
        // One character per flag: with method 0, flags 1, 0, 3 become "101". With any other method
        // the text is all zeros.
        for (const int flag : m_View.SearchCriteria)
            criteria += (m_View.SearchMethod == 0 && flag != 0) ? u'1' : u'0';
        put(u"SearchCriteria"_s, criteria);
        put(u"FilesizeAll"_s, num(m_Counters.FilesizeAll));
        put(u"FilesizeSelected"_s, num(m_Counters.FilesizeSelected));
        put(u"ListCount"_s, num(groups));
        put(u"SearchCriteriaDesc"_s, m_SearchDescription);
        put(u"Unicode"_s, m_View.m_bUnicodeSupport ? u"1"_s : u"0"_s);
        // Has to stay the last key, since readHeader takes its presence as the sign of a complete
        // header. The value is compared in the read-back below and in readHeader too; all three
        // must change together.
        put(u"v"_s, u"405"_s);
        if (!batch.commit().isEmpty() || faultAt(StepHeader))
            return headerFailed();
    }
    // Reads the file back by path: the last key must have arrived before this header may replace
    // an old one.
    if (IniFile::readString(header.path(), kGeneral, u"v"_s, QString()) != u"405"_s)
        return headerFailed();

    // Log copy: this run's search log, byte for byte (empty when there is none).
    const QString runLog = m_Files.searchLogFile();
    struct stat st;
    // Closed before the copy, which writes through the path. With no run log, the empty file
    // itself becomes the saved log.
    bool logOk = log.syncAndClose();
    if (logOk && !runLog.isEmpty() && ::stat(FileNameToBytes(runLog).constData(), &st) == 0)
        logOk = xCopyFile_W(runLog, log.path(), false).isEmpty();
    if (!logOk || faultAt(StepLog))
        return failed(TL(9222, u"Fehler beim Schreiben von '%1'"_s, name + u".txt"_s));

    // All three are whole: replace the old files, the header last.
    if (faultAt(StepRename) || !body.renameTo(folder + name + u".vsr4a"_s)
        || !log.renameTo(folder + name + u".txt"_s) || !header.renameTo(folder + name + u".ini4a"_s))
        return failed(QString::fromLocal8Bit(strerror(errno)));
    // Reached only after all three renames succeeded.
    m_Files.setSavedOrLoaded();
    return true;
}

// --- loading ------------------------------------------------------------------------------

bool SavedResults::readHeader(const QString &path, Header &h, QString &error) const
{
    // A header that is missing, no regular file, too large, cut short or without its
    // section is refused here instead of reading as all defaults.
    struct stat st;
    if (::stat(FileNameToBytes(path).constData(), &st) != 0) {
        error = ErrnoText(errno);
        return false;
    }
    error = IniFile::readError(path);
    if (!error.isEmpty())
        return false;
    // Listed first because a read by key returns its default for a missing key, and a foreign file
    // would then pass as a header full of zeros.
    const QStringList keys = IniFile::keyNames(path, kGeneral);
    if (keys.isEmpty()) {
        error = TL(9281, u"Der Kopf des Suchergebnisses hat keinen Abschnitt '%1'."_s, kGeneral);
        return false;
    }
    // The saver writes v last: a header without it was cut short.
    for (const QString &key : { u"ListCount"_s, u"v"_s }) {
        if (!keys.contains(key, Qt::CaseInsensitive)) {
            error = TL(9282, u"Der Kopf des Suchergebnisses ist unvollständig: '%1' fehlt."_s, key);
            return false;
        }
    }
    // Compared as text, so another spelling of the same number is refused as well.
    if (ProfileGetItemWide(kGeneral, u"v"_s, u"0"_s, path) != u"405"_s) {
        error = u"File is not compatible"_s;
        return false;
    }
    const auto get = [&](const QString &key, const QString &def) {
        return ProfileGetItemWide(kGeneral, key, def, path);
    };
    // Reads a number and checks its range, bounds included; out is written only on success. The
    // message quotes the text as it stands in the file, not the rounded number.
    const auto whole = [&](const QString &key, const QString &def, qint64 lo, qint64 hi, qint64 &out) {
        const QString text = get(key, def);
        const auto v = wholeNumber(text);
        if (!v || *v < lo || *v > hi) {
            error = TL(9223, u"Ungültiger Wert im Kopf des Suchergebnisses: %1 = '%2'"_s, key, text);
            return false;
        }
        out = *v;
        return true;
    };
    // The two counts are checked and then dropped: recomputeTotals derives the real ones from the
    // rows that were loaded.
    qint64 v = 0;
    if (!whole(u"DupCount"_s, u"0"_s, 0, INT64_MAX, v)
        || !whole(u"DupCountSelected"_s, u"0"_s, 0, INT64_MAX, v))
        return false;
    if (!whole(u"GroupID"_s, u"0"_s, 0, 255, v))
        return false;
    h.groupId = int(v);
    qint64 count = 0;
    if (!whole(u"ContextCount"_s, u"0"_s, 0, kMaxSources, count))
        return false;
    for (qint64 k = 1; k <= count; ++k) {
        const QString n = QString::number(k);
        h.sources.paths.push_back(get(u"Context"_s + n, QString()));
        if (!whole(u"ContextA"_s + n, u"0"_s, 0, 255, v))
            return false;
        h.sources.protectedFlags.push_back(quint8(v));
        // The range covers signed and unsigned spellings of the same 32 bits: both -1 and
        // 4294967295 end up as -1.
        if (!whole(u"ContextS"_s + n, u"0"_s, INT32_MIN, UINT32_MAX, v))
            return false;
        h.sources.serials.push_back(qint32(quint32(v)));
    }
    // Takes "1", as writeAll writes it, and "True" in any case; everything else means no.
    const QString q = get(u"ContextQserials"_s, u"False"_s).trimmed();
    h.sources.QuellSerialsAllSame = q == u"1"_s || q.compare(u"True"_s, Qt::CaseInsensitive) == 0;
    h.tag = get(u"Tag"_s, QString());
    h.description = get(u"SearchCriteriaDesc"_s, QString());
    if (!whole(u"SearchMethod"_s, u"0"_s, 0, 255, v))
        return false;
    h.searchMethod = int(v);
    // Cut to seven characters, which bounds the index into SearchCriteria when Report_Laden copies
    // them.
    h.criteria = get(u"SearchCriteria"_s, QString()).left(7);
    // Read by the strict recordCount, unlike the other numbers: it steers the load loop and must
    // match the body exactly, so nothing is rounded here. Zero groups are refused too.
    const QString listCount = get(u"ListCount"_s, QString());
    const auto lc = recordCount(listCount);
    if (!lc || *lc < 1) {
        error = TL(
            9223, u"Ungültiger Wert im Kopf des Suchergebnisses: %1 = '%2'"_s, u"ListCount"_s, listCount);
        return false;
    }
    h.listCount = *lc;
    return true;
}

// A record is one group row with plain file rows below it; sizes are numbers
// of bytes. Anything else is damage.
bool SavedResults::validateRecord(TreeListRowId group, int, QString &error) const
{
    // The group is already in the grid when this runs; on failure the caller clears the whole
    // grid. 0xffff stands for a key the grid does not have, and then there is nothing to check.
    const TreeListModel::KeyId kSize = m_Grid.findKey(u"size"), kSizeG = m_Grid.findKey(u"sizeG");
    const auto sizeOk = [&](TreeListRowId row, TreeListModel::KeyId key) {
        if (key == 0xffff)
            return true;
        const QVariant c = m_Grid.cell(row, key);
        if (!c.isValid())
            return true;
        bool ok = false;
        const double d = c.toDouble(&ok);
        // Accepts a finite number from 0 up, also as text, or an empty text. Negative, infinite
        // and other non-numeric values fail.
        return (ok && std::isfinite(d) && d >= 0) || (!ok && c.toString().isEmpty());
    };
    bool sound = sizeOk(group, kSize) && sizeOk(group, kSizeG);
    // Stops at the first bad row. A file row with children of its own is refused, because the
    // other loops here go only two levels below the root.
    for (int k = 0, n = m_Grid.childCount(group); sound && k < n; ++k) {
        const TreeListRowId file = m_Grid.child(group, k);
        sound = m_Grid.childCount(file) == 0 && sizeOk(file, kSize);
    }
    if (!sound)
        error = TL(9224, u"Der Inhalt des Suchergebnisses ist beschädigt."_s);
    return sound;
}

// Needs the root and all groups in the grid. Three files of 100 bytes with two checked add 3 and
// 300 to the totals, 2 and 200 to the selected ones, and set the group's Sel to 2.
void SavedResults::recomputeTotals()
{
    ResultCounters c;
    const TreeListRowId root = m_Grid.topLevelRow(0);
    const TreeListModel::KeyId kSel = m_Grid.keyId(u"Sel");
    for (int g = 0; g < m_Grid.childCount(root); ++g) {
        const TreeListRowId group = m_Grid.child(root, g);
        qint64 sel = 0;
        for (TreeListRowId file = m_Grid.firstChild(group); file; file = m_Grid.nextSibling(file)) {
            const qint64 size = ResultRows::File_GetSize(m_Grid, file);
            ++c.DupCount;
            c.FilesizeAll += size;
            if (m_Grid.checkState(file) != 0) {
                ++sel;
                ++c.DupCountSelected;
                c.FilesizeSelected += size;
            }
        }
        // A group that already has a Sel value gets it corrected, down to 0 if need be; one
        // without a value and without checked files keeps its empty cell.
        if (sel > 0 || m_Grid.cell(group, kSel).isValid())
            m_Grid.setCellInt(group, kSel, sel);
    }
    // Replaced as a whole, so nothing of the previous result's counters remains.
    m_Counters = c;
}

bool SavedResults::Report_Laden()
{
    m_LastError.clear();
    const QString name = xGetFileNameWithoutExtension(m_View.ReportFileName);
    const QString folder = resultFolder();
    // The full name is tested for a slash as well as the shortened one, because the files are
    // looked for in the result folder and nowhere else.
    if (!isValidResultName(name) || m_View.ReportFileName.contains(u'/')) {
        fail(TL(3938, u"Das Suchergebnis kann nicht geladen werden:%!%!%1"_s, m_View.ReportFileName));
        return false;
    }
    // Everything is checked before the window changes: a result that fails loads nothing.
    const QString headerPath = folder + name + u".ini4a"_s;
    const QString bodyPath = folder + name + u".vsr4a"_s;
    // Returns false so that a check can report and leave in one statement.
    const auto refused = [&](const QString &path, const QString &why) {
        fail(TL(3938, u"Das Suchergebnis kann nicht geladen werden:%!%!%1"_s,
            u"File '"_s + path + u"': "_s + why));
        return false;
    };
    Header h;
    QString error;
    if (!readHeader(headerPath, h, error))
        return refused(headerPath, error);

    // The body stays open while it is read, one record at a time, never beyond its size
    // as it was when opened.
    UniqueFd body(OpenRegularFileForReading(bodyPath, LinkRule::Follow, error));
    struct stat st = {};
    if (body.get() < 0)
        return refused(bodyPath, error);
    // Asks the open descriptor, not the path: the size then belongs to the very file that is read,
    // even if the name is given to another one meanwhile.
    if (::fstat(body.get(), &st) != 0)
        return refused(bodyPath, ErrnoText(errno));
    const qint64 bodySize = st.st_size;
    if (bodySize > kBodyLimit)
        return refused(bodyPath, FileTooLargeText(bodySize, kBodyLimit));
    // The records must fill the body exactly, as many as the header names.
    const QString disagrees
        = TL(9283, u"Der Kopf des Suchergebnisses nennt %1 Gruppen, der Inhalt enthält eine andere Anzahl."_s,
            QString::number(h.listCount));
    // Each record takes at least 10 bytes, so 95 bytes hold no more than 9. An absurd count is
    // thus refused without reading the body.
    if (h.listCount > bodySize / kRecordHeader)
        return refused(bodyPath, disagrees);
    {
        qint64 records = 0, pos = 0;
        // Goes from header to header without reading payloads. It ends one record past the
        // expected number at the latest: with 2 named and 5 present it stops at 3, which is enough
        // to see the mismatch.
        while (pos < bodySize && records <= h.listCount) {
            const qint64 length = recordLengthAt(body.get(), pos, bodySize);
            if (length < 0)
                return refused(bodyPath, TL(9224, u"Der Inhalt des Suchergebnisses ist beschädigt."_s));
            pos += kRecordHeader + length;
            ++records;
        }
        if (records != h.listCount)
            return refused(bodyPath, disagrees);
    }

    Busy busy(*this, TL(3737, u"Bitte warten, das Suchergebnis wird geladen..."_s));
    busy.fitColumns = true;
    // Kept for the way back: a failed or cancelled load restores this id and then sets up the
    // columns again, in the same order as here.
    const int groupIdBefore = m_View.m_GruppenID;
    m_View.m_GruppenID = h.groupId;
    m_View.Init_Treeview_Columns();
    m_View.Report_Resize_Columns(false, -1);
    // From here on the previous rows are gone, and a later failure cannot bring them back.
    m_Grid.clear();
    const TreeListRowId root = m_Files.Report_Create_Root_Node();
    m_Grid.setCell(root, u"desc"_s, h.description);
    m_Grid.setExpanded(root, true);
    m_Files.setLoadPanelText(20, name);
    m_Files.setLoadPanelText(33, TL(5630, u"Lade Suchergebnis"_s));
    m_Files.showLoadPanel(true);
    m_Host.DoEvents();

    QElapsedTimer clock;
    clock.start();
    qint64 lastRefresh = 0;
    bool ok = true;
    RecordReader reader(body.get(), bodySize);
    // Counts from 1, so s is the number of groups finished when the progress is worked out.
    for (qint64 s = 1; s <= h.listCount; ++s) {
        // Framed again, not trusted from the check above: the file may have changed since.
        QByteArrayView record;
        // The decoder adds the group below root straight from the reader's buffer. 0 stands for
        // failure on either side, and error then holds the text from the reader or the decoder.
        const TreeListRowId group
            = reader.next(record, error) ? TreeListRecords::decode(m_Grid, root, record, &error) : 0;
        if (group == 0 || !validateRecord(group, h.sources.count(), error)) {
            ok = false;
            break;
        }
        if (clock.elapsed() > lastRefresh + kLoadRefreshMs) {
            const qint64 elapsed = clock.elapsed() / 1000;
            const int percent = int(RoundHalfEvenToInt64(double(s) * 100.0 / double(h.listCount)));
            m_Host.setProgress(percent);
            m_Host.setTaskbarProgress(percent);
            const QString text = QString::number(percent) + u"% ("_s + QString::number(s) + u" / "_s
                + QString::number(h.listCount) + u")"_s;
            m_Host.setCaption(text);
            m_Files.setLoadPanelText(21, text);
            m_Files.setLoadPanelText(29, durationText(elapsed));
            // Time per group so far times the groups still to come: 10 s for 50 of 200 gives 0.2 x
            // 150 = 30 s.
            m_Files.setLoadPanelText(31,
                elapsed < 1 ? u"?"_s
                            : durationText(
                                RoundHalfEvenToInt64(double(elapsed) / double(s) * double(h.listCount - s))));
            m_Host.DoEvents();
            lastRefresh = clock.elapsed();
        } else if (m_Host.inputWaiting()) {
            m_Host.DoEvents();
        }
        // A cancel leaves ok true; that is how the code below tells it from damage.
        if (m_Host.runControl().State.load() > 0)
            break;
    }
    // Gives the buffer back before the work on the rows begins; after a large group it may be far
    // bigger than one step.
    reader.release();
    for (const int item : { 33, 21, 29, 31 })
        m_Files.setLoadPanelText(item, u"-"_s);
    // Read once more after the loop, so a cancel that arrives during the last group still discards
    // the load.
    const bool cancelled = m_Host.runControl().State.load() > 0;
    if (cancelled)
        m_Host.runControl().State.store(SearchRunning);
    // Half a result is never shown: rows, group id, columns and undo data are all reset. Damage is
    // then reported, while a cancel ends silently.
    if (!ok || cancelled) {
        m_Grid.clear();
        m_View.m_GruppenID = groupIdBefore;
        m_View.Init_Treeview_Columns();
        m_Files.showLoadPanel(false);
        if (m_Marking)
            m_Marking->UNDO_reset();
        if (!ok)
            refused(bodyPath, error);
        return false;
    }

    // Everything checked: the window takes the result.
    for (int k = 0; k < h.sources.count(); ++k) {
        // 0 means that no serial was saved, so the volume is asked now. This comes before the
        // sources are handed over, which then get the filled-in values.
        if (h.sources.serials[size_t(k)] == 0)
            h.sources.serials[size_t(k)] = xGetVolumeSerialNumber(h.sources.paths[size_t(k)]);
    }
    m_Files.sourceFolders() = h.sources;
    for (int k = 0; k < h.sources.count(); ++k)
        m_Files.Init_CreateSourceFolderMenu(k, h.sources.paths[size_t(k)]);
    m_Grid.setTag(h.tag);
    m_SearchDescription = h.description;
    m_View.SearchMethod = h.searchMethod;
    for (int k = 0; k < h.criteria.size(); ++k) {
        const QChar c = h.criteria[k];
        // A character that is not a digit counts as a flag that is off.
        m_View.SearchCriteria[size_t(k)] = c.isDigit() ? c.digitValue() : 0;
    }
    // Needs the finished grid; the totals come from its rows, not from the header.
    recomputeTotals();

    // This run's log continues the saved one.
    const QString savedLog = folder + name + u".txt"_s;
    const QString runLog = m_Files.searchLogFile();
    // The outcome of the copy is not evaluated: a result whose log is missing still loads.
    if (!runLog.isEmpty())
        xCopyFile_W(savedLog, runLog, false);
    m_Files.setLoadedResultLog(savedLog);

    ResultRows::Init_Treeview_Checkboxes(m_Grid);
    m_Files.setLoadPanelText(33, TL(5631, u"Überprüfe und bearbeite Suchergebnis"_s));
    Report_Laden_Process_SearchResult();
    m_Files.setLoadPanelText(
        33, TL(5632, u"Überprüfe und bearbeite die Anzeige der Dateigröße im Suchergebnis"_s));
    m_View.Report_ChangeFileSize(0, true, true);
    m_Files.showLoadPanel(false);
    m_View.ShowDupCount();
    if (m_Marking)
        m_Marking->UNDO_reset();
    m_Files.setSavedOrLoaded();
    return true;
}

// Sets the colours of all rows afresh from the current settings, so a result looks the same
// whatever settings it was saved under. It relies on the checkbox states already being in the
// rows.
void SavedResults::Report_Laden_Process_SearchResult()
{
    const TreeListColour checkedBack = m_Files.checkedBackColour();
    const TreeListColour compressed = m_Files.compressedTextColour();
    const TreeListColour hardlink = m_Files.hardlinkTextColour();
    const TreeListModel::KeyId kThumb = m_Grid.findKey(u"thumbnailpath");
    const TreeListModel::KeyId kLinks = m_Grid.findKey(u"hardlinks");
    if (m_Grid.topLevelCount() == 0)
        return;
    // Walked by children: the rows in tree order without a search per row.
    const TreeListRowId root = m_Grid.topLevelRow(0);
    for (int g = 0, groups = m_Grid.childCount(root); g < groups; ++g) {
        const TreeListRowId group = m_Grid.child(root, g);
        m_Grid.setBackColour(group, TreeListColour(m_View.m_GroupBackColor));
        m_Grid.setTextColour(group, TreeListColour(m_View.m_GroupTextColor));
        for (TreeListRowId row = m_Grid.firstChild(group); row; row = m_Grid.nextSibling(row)) {
            // A stored thumbnail path is emptied on load; rows without one are not written to.
            if (kThumb != 0xffff && m_Grid.cell(row, kThumb).isValid())
                m_Grid.setCell(row, kThumb, QVariant());
            m_Grid.setBackColour(
                row, m_Grid.checkState(row) == 0 ? TreeListColour(m_View.WindowColour) : checkedBack);
            // A count of 1 is the file's only name; from 2 on, other names share its data.
            const bool linked = kLinks != 0xffff && m_Grid.cellNumber(row, kLinks) > 1;
            // The picture takes precedence: a row that has one and also several hard links gets
            // the compressed colour.
            m_Grid.setTextColour(row,
                m_Grid.picture(row) != 0 ? compressed
                    : linked             ? hardlink
                                         : TreeListColour(m_View.TextColour));
        }
    }
}

// --- printing -----------------------------------------------------------------------------

void SavedResults::Report_print()
{
    // A single row is at most the root, so there is nothing to print; without a view there is
    // nothing to print with.
    if (m_Grid.rowCount() < 2 || !m_View.view())
        return;
    QVariant device = qint16(-2);
    int first = 0, last = -1, options = 18;
    m_View.view()->PrintGrid(device, 100, 100, 100, 100, first, last, options, QString(), QString(), 100);
}

} // namespace velmor
