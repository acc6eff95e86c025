#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <initializer_list>
#include <type_traits>

namespace velmor {

// The error of a failed statement: number and description, as the reporter shows them.
struct ErrObject
{
    qint32 Number = 0;
    QString Description;
    QString Source;
};

// Thrown where the program raises a run-time error of its own.
class RuntimeError : public std::exception
{
public:
    RuntimeError(qint32 number, QString description, QString source = {});
    const ErrObject &err() const { return m_err; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    ErrObject m_err;
    QByteArray m_what;
};

// A debug value is read when the report is written, so it shows the live value.
using DebugValue = std::function<QVariant()>;
using DebugValues = QList<DebugValue>;

// A debug value read through a pointer to it: no allocation and no call
// until a report reads it, so a trap per file or per row costs nothing.
class DebugRef
{
public:
    DebugRef() = default;
    template<class T> static DebugRef of(const T &value)
    {
        DebugRef ref;
        ref.m_value = &value;
        ref.m_read = [](const void *p) { return QVariant::fromValue(*static_cast<const T *>(p)); };
        return ref;
    }
    QVariant operator()() const { return m_read(m_value); }

private:
    const void *m_value;
    QVariant (*m_read)(const void *);
};

// Also a DebugValue, for lists that mix it with readers of other kinds.
template<class T> DebugRef debugRef(const T &value)
{
    return DebugRef::of(value);
}

struct ErrorReportRequest
{
    QString procedure;
    QString module;
    qint16 line = 0;
    ErrObject error;
    QList<QVariant> values;
};

// The one place unexpected errors end up. Until the start-up installs the real
// reporter, reports go to stderr.
void ReportError(const QString &procedure, const QString &module, qint16 line, const ErrObject &error,
    const DebugValues &values = {});
// Hands a request made earlier (on another thread, say) to the reporter.
void ReportError(const ErrorReportRequest &request);
using ErrorReporter = std::function<void(const ErrorReportRequest &)>;
// Returns the reporter that was installed before.
ErrorReporter SetErrorReporter(ErrorReporter reporter);

// While one lives, the reports made on its thread are kept in it instead of
// reaching the reporter: work done ahead on a worker thread hands them to
// ReportError on the GUI thread when its result is used.
class CapturedErrorReports
{
public:
    CapturedErrorReports();
    ~CapturedErrorReports();
    CapturedErrorReports(const CapturedErrorReports &) = delete;
    CapturedErrorReports &operator=(const CapturedErrorReports &) = delete;
    QList<ErrorReportRequest> take() { return std::move(m_Reports); }

private:
    friend void ReportError(const ErrorReportRequest &request);
    QList<ErrorReportRequest> m_Reports;
    CapturedErrorReports *m_Outer;
};

// Maps any exception to the error object the reporter shows.
ErrObject errFromException(std::exception_ptr ex);

// The error trap of one procedure: name, module, current statement label and
// debug values. run() reports an exception at its boundary and gives the
// fallback; the procedure does not resume.
class ErrorTrap
{
public:
    ErrorTrap(QString procedure, QString module, DebugValues values = {});
    // Values that are all debugRef()s are kept in the trap itself.
    ErrorTrap(QString procedure, QString module, std::initializer_list<DebugRef> refs);

    void at(qint16 label) { m_line = label; }
    qint16 line() const { return m_line; }
    void addDebug(DebugValue value) { m_values.append(std::move(value)); }

    template<class F> auto run(F &&body, std::invoke_result_t<F> fallback = {}) -> std::invoke_result_t<F>
    requires(!std::is_void_v<std::invoke_result_t<F>>)
    {
        try {
            return body();
        } catch (...) {
            report(std::current_exception());
        }
        return fallback;
    }

    // For bodies that set the caller's result as they go: returns false after a report.
    template<class F> bool run(F &&body) requires std::is_void_v<std::invoke_result_t<F>>
    {
        try {
            body();
            return true;
        } catch (...) {
            report(std::current_exception());
        }
        return false;
    }

    void report(std::exception_ptr ex) const;
    // The report of an exception with the debug values read now, for a
    // caller that must not show it on this thread.
    ErrorReportRequest request(std::exception_ptr ex) const;

private:
    static constexpr int kInlineRefs = 12;
    QString m_procedure;
    QString m_module;
    DebugRef m_refs[kInlineRefs]; // the first m_refCount are set; read before m_values
    qint8 m_refCount = 0;
    qint16 m_line = 0;
    DebugValues m_values;
};

} // namespace velmor
