/*
 * Runs one export end to end and buffers the lines of the text formats. RunExport opens a
 * temporary target, lets one writer fill it and renames it only if file rows were written and no
 * error was recorded. LineWriter keeps two buffers: the export's thread fills m_buf while
 * writeLoop writes m_writing, and m_pending, guarded by m_mutex, says which thread may touch
 * m_writing. A failed background write travels through m_writeError to the target in waitWritten.
 */
#include "dialogs/export/exportwriters.h"

#include "dialogs/export/exportwriters_shared.h"

#include <QtEndian>

#include <cstring>

namespace velmor {

using namespace Qt::StringLiterals;
using namespace exportwriters;

void AppendCsvField(QString &line, QStringView value)
{
    const qsizetype at = line.size();
    // Grows to the worst case, then trims to what was written: a"b gets 8 units and uses 6. The
    // resize may move the text, so value must not point into line.
    line.resize(at + CsvFieldRoom(value));
    char16_t *begin = reinterpret_cast<char16_t *>(line.data());
    line.resize(PutCsvField(begin + at, value) - begin);
}

QString CsvField(const QString &value)
{
    QString field;
    field.reserve(value.size() + 2);
    AppendCsvField(field, value);
    return field;
}

namespace exportwriters {

bool HasQuote(QStringView value)
{
    // Four units at a time: a unit equal to '"' is a zero lane after the xor.
    const char16_t *p = value.utf16();
    const qsizetype n = value.size();
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        w ^= 0x0022002200220022ull;
        // A borrow can mark a wrong lane only above a real zero lane, so the yes or no stays
        // right.
        if ((w - 0x0001000100010001ull) & ~w & 0x8000800080008000ull)
            return true;
    }
    for (; i < n; ++i)
        if (p[i] == u'"')
            return true;
    return false;
}
namespace {

// 0, or the errno of the failed write.
int WriteAll(int fd, LineWriter::Units &units)
{
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    for (qsizetype i = 0; i < units.size; ++i)
        units.data[size_t(i)] = qToLittleEndian(units.data[size_t(i)]);
#endif
    const char *p = reinterpret_cast<const char *>(units.data.get());
    size_t left = size_t(units.size) * sizeof(char16_t);
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write may take only part of the bytes; the next one goes on from there.
        p += n;
        left -= size_t(n);
    }
    return 0;
}

constexpr qsizetype BufferUnits = LineWriter::BufferBytes / qsizetype(sizeof(char16_t));

} // namespace

LineWriter::LineWriter(TempTarget &target)
    : m_target(target)
{
    grow(BufferUnits);
}

LineWriter::~LineWriter()
{
    if (m_thread.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
}

// Room for the line being built beyond a full buffer (a line longer than a buffer).
void LineWriter::grow(qsizetype n)
{
    // The first call gives 1048576 units, twice the hand-off mark, so ordinary lines end without
    // another move.
    const qsizetype capacity = std::max(m_buf.size + n, std::max(m_buf.capacity * 2, BufferUnits * 2));
    std::unique_ptr<char16_t[]> data(new char16_t[size_t(capacity)]);
    if (m_buf.size > 0)
        std::memcpy(data.get(), m_buf.data.get(), size_t(m_buf.size) * sizeof(char16_t));
    m_buf.data = std::move(data);
    m_buf.capacity = capacity;
}

void LineWriter::writeLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_pending || m_quit; });
        // Pending is tested before quit, so a buffer already handed over is still written.
        if (!m_pending)
            return;
        lock.unlock();
        const int code = WriteAll(m_target.fd(), m_writing);
        lock.lock();
        // Stored before m_pending is cleared, so whoever waits for the buffer also sees its error.
        if (code != 0)
            m_writeError.store(code, std::memory_order_relaxed);
        m_writing.size = 0;
        m_pending = false;
        m_cv.notify_all();
    }
}

// The target learns a failure on this thread only: it is not shared.
bool LineWriter::waitWritten()
{
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return !m_pending; });
    if (const int code = m_writeError.load(std::memory_order_relaxed))
        m_target.fail(code);
    return !failed();
}

bool LineWriter::handOff()
{
    // After this wait m_writing is empty, and the swap hands back an empty buffer.
    if (!waitWritten())
        return false;
    {
        const std::lock_guard lock(m_mutex);
        std::swap(m_buf, m_writing);
        m_pending = true;
    }
    // Started at the first full buffer; a shorter export is written by flush alone.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { writeLoop(); });
    if (m_buf.capacity < BufferUnits * 2)
        grow(BufferUnits * 2);
    m_cv.notify_all();
    return true;
}

bool LineWriter::flush()
{
    // Both threads write to one descriptor, so the earlier buffer must be out first to keep the
    // order.
    if (!waitWritten())
        return false;
    if (const int code = WriteAll(m_target.fd(), m_buf)) {
        m_target.fail(code);
        return false;
    }
    m_buf.size = 0;
    return true;
}

} // namespace exportwriters

QString ExportDelimiter(int choice, const QString &custom)
{
    switch (choice) {
    case 0:
        return u","_s;
    case 1:
        return u";"_s;
    case 2:
        return u"\t"_s;
    case 3:
        return u" "_s;
    default:
        return custom;
    }
}

ExportOutcome RunExport(ExportFormat format, const ExportSource &source, const ExportOptions &options,
    const QString &path, ExportProgress *progress)
{
    ExportOutcome outcome;
    if (!source.grid)
        return outcome;
    TempTarget target(path);
    if (!target.error().isEmpty()) {
        outcome.error = target.error();
        return outcome;
    }
    if (format == ExportFormat::Xlsx) {
        outcome.wrote = SaveXLS(source, options, target, progress, outcome);
    } else {
        LineWriter out(target);
        if (out.writeMark())
            outcome.wrote = format == ExportFormat::Txt ? SaveTXT(source, options, out, progress, outcome)
                                                        : SaveCSV(source, options, out, progress, outcome);
        // Must come before commit, which closes the descriptor; a failure is kept in the target.
        out.flush();
    }
    if (target.error().isEmpty() && outcome.wrote)
        target.commit();
    // Read after commit, since closing or renaming can fail too.
    outcome.error = target.error();
    if (!outcome.error.isEmpty())
        outcome.wrote = false;
    return outcome;
}

} // namespace velmor
