#include "dialogs/export/exportwriters.h"

#include "dialogs/export/exportwriters_shared.h"

#include <cstring>

namespace velmor {

using namespace Qt::StringLiterals;
using namespace exportwriters;

void AppendCsvField(QString &line, QStringView value)
{
    // One resize per field: appending character by character cost more than the rest of the row.
    const qsizetype first = value.indexOf(QChar(u'"'));
    const qsizetype quotes = first < 0 ? 0 : value.mid(first).count(QChar(u'"'));
    const qsizetype at = line.size();
    line.resize(at + value.size() + quotes + 2);
    char16_t *p = reinterpret_cast<char16_t *>(line.data()) + at;
    *p++ = u'"';
    if (quotes == 0 && !value.isEmpty()) {
        std::memcpy(p, value.utf16(), size_t(value.size()) * sizeof(char16_t));
        p += value.size();
    } else if (quotes != 0) {
        for (const QChar ch : value) {
            *p++ = ch.unicode();
            if (ch == u'"')
                *p++ = u'"';
        }
    }
    *p = u'"';
}

QString CsvField(const QString &value)
{
    QString field;
    field.reserve(value.size() + 2);
    AppendCsvField(field, value);
    return field;
}

namespace exportwriters {

namespace {

// 0, or the errno of the failed write.
int WriteAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        left -= n;
    }
    return 0;
}

} // namespace

LineWriter::LineWriter(TempTarget &target)
    : m_target(target)
{
    m_buf.reserve(BufferBytes * 2);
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

void LineWriter::writeLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_pending || m_quit; });
        if (!m_pending)
            return;
        lock.unlock();
        const int code = WriteAll(m_target.fd(), m_writing);
        lock.lock();
        if (code != 0)
            m_writeError.store(code, std::memory_order_relaxed);
        m_writing.resize(0);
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
    if (!waitWritten())
        return false;
    {
        const std::lock_guard lock(m_mutex);
        std::swap(m_buf, m_writing);
        m_pending = true;
    }
    if (!m_thread.joinable()) {
        m_buf.reserve(BufferBytes * 2);
        m_thread = std::thread([this] { writeLoop(); });
    }
    m_cv.notify_all();
    return true;
}

bool LineWriter::flush()
{
    if (!waitWritten())
        return false;
    if (const int code = WriteAll(m_target.fd(), m_buf)) {
        m_target.fail(code);
        return false;
    }
    m_buf.resize(0);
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
        out.flush();
    }
    if (target.error().isEmpty() && outcome.wrote)
        target.commit();
    outcome.error = target.error();
    if (!outcome.error.isEmpty())
        outcome.wrote = false;
    return outcome;
}

} // namespace velmor
