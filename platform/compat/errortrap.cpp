/*
 * Turns exceptions into error reports and delivers them. An ErrorTrap maps the caught exception,
 * reads its debug values and passes the request to ReportError, which either keeps it in the
 * current thread's innermost capture or runs the modal prelude and calls the installed reporter.
 * The reporter is shared between threads under a mutex; the capture pointer is per thread and
 * needs no lock.
 */
#include "platform/compat/errortrap.h"

#include "platform/compat/logcategory.h"
#include "platform/compat/modalprelude.h"

#include <QMutex>

#include <new>
#include <system_error>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

QMutex g_reporterLock;

void reportToStderr(const ErrorReportRequest &r)
{
    // The description is filled in last, so a "%1" inside it is not taken for a placeholder by a
    // later arg().
    QString text = u"Error %1 in %2.%3 (line %4): %5"_s.arg(r.error.Number)
                       .arg(r.module, r.procedure)
                       .arg(r.line)
                       .arg(r.error.Description);
    for (const QVariant &v : r.values)
        text += u"\n  "_s + v.toString();
    qCWarning(lcErrors).noquote() << text;
}

// Callers hold g_reporterLock while they use the reference.
ErrorReporter &reporter()
{
    static ErrorReporter current = reportToStderr;
    return current;
}

} // namespace

// m_err is declared before m_what and so is set first; m_what must read the text from there, as
// the parameter has already been moved from.
RuntimeError::RuntimeError(qint32 number, QString description, QString source)
    : m_err { number, std::move(description), std::move(source) }
    , m_what(m_err.Description.toUtf8())
{ }

ErrorReporter SetErrorReporter(ErrorReporter next)
{
    QMutexLocker lock(&g_reporterLock);
    ErrorReporter previous = std::move(reporter());
    // The slot is never left empty, so ReportError calls its copy without a check.
    reporter() = next ? std::move(next) : ErrorReporter(reportToStderr);
    return previous;
}

namespace {

template<class Reader> void appendValue(QList<QVariant> &values, const Reader &read)
{
    // A value that throws while being read becomes an empty QVariant: the report still goes out
    // and the later values keep their places.
    try {
        values.append(read());
    } catch (...) {
        values.append(QVariant());
    }
}

ErrorReportRequest MakeRequest(const QString &procedure, const QString &module, qint16 line,
    const ErrObject &error, const DebugRef *refs, qsizetype refCount, const DebugValues &values)
{
    ErrorReportRequest request { procedure, module, line, error, {} };
    request.values.reserve(refCount + values.size());
    for (qsizetype i = 0; i < refCount; ++i)
        appendValue(request.values, refs[i]);
    for (const DebugValue &value : values)
        appendValue(request.values, [&] { return value ? value() : QVariant(); });
    return request;
}

} // namespace

void ReportError(const QString &procedure, const QString &module, qint16 line, const ErrObject &error,
    const DebugValues &values)
{
    ReportError(MakeRequest(procedure, module, line, error, nullptr, 0, values));
}

namespace {
thread_local CapturedErrorReports *t_Captured = nullptr;
} // namespace

// Captures on one thread form a stack through m_Outer, so they must be destroyed in reverse order
// and on the thread that made them.
CapturedErrorReports::CapturedErrorReports()
    : m_Outer(t_Captured)
{
    t_Captured = this;
}

CapturedErrorReports::~CapturedErrorReports()
{
    t_Captured = m_Outer;
}

void ReportError(const ErrorReportRequest &request)
{
    if (t_Captured) {
        t_Captured->m_Reports.append(request);
        return;
    }
    RunModalPrelude();
    ErrorReporter current;
    {
        QMutexLocker lock(&g_reporterLock);
        // Copied under the lock but called after it is released, so a reporter may itself call
        // SetErrorReporter or ReportError without a deadlock.
        current = reporter();
    }
    current(request);
}

ErrObject errFromException(std::exception_ptr ex)
{
    // Handlers are tried from top to bottom, so std::exception has to follow the types derived
    // from it. ex must not be null.
    try {
        std::rethrow_exception(ex);
    } catch (const RuntimeError &e) {
        return e.err();
    } catch (const std::bad_alloc &) {
        return { 7, u"Out of memory"_s, {} };
    } catch (const std::out_of_range &e) {
        return { 9, u"Subscript out of range: "_s + QString::fromUtf8(e.what()), {} };
    } catch (const std::system_error &e) {
        return { e.code().value(), QString::fromLocal8Bit(e.what()), {} };
    } catch (const std::exception &e) {
        return { 5, QString::fromUtf8(e.what()), {} };
    } catch (...) {
        return { 51, u"Internal error"_s, {} };
    }
}

ErrorTrap::ErrorTrap(QString procedure, QString module, DebugValues values)
    : m_procedure(std::move(procedure))
    , m_module(std::move(module))
    , m_values(std::move(values))
{ }

ErrorTrap::ErrorTrap(QString procedure, QString module, std::initializer_list<DebugRef> refs)
    : m_procedure(std::move(procedure))
    , m_module(std::move(module))
{
    // Thirteen references exceed the 12 places, and then all of them go to m_values, not just the
    // last. Either way the order given is kept, and values from addDebug() follow.
    if (refs.size() <= size_t(kInlineRefs)) {
        for (const DebugRef &ref : refs)
            m_refs[m_refCount++] = ref;
    } else {
        m_values.reserve(qsizetype(refs.size()));
        for (const DebugRef &ref : refs)
            m_values.append(ref);
    }
}

void ErrorTrap::report(std::exception_ptr ex) const
{
    ReportError(request(ex));
}

ErrorReportRequest ErrorTrap::request(std::exception_ptr ex) const
{
    // The references are read here, so the variables behind them must still be alive.
    return MakeRequest(m_procedure, m_module, m_line, errFromException(ex), m_refs, m_refCount, m_values);
}

} // namespace velmor
