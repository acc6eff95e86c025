#pragma once

#include "platform/compat/errortrap.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmor {

struct SearchRunControl;

// The facts of the machine and the process that an error report prints.
// The default reads the running system; tests replace it.
class ErrorReportEnvironment
{
public:
    virtual ~ErrorReportEnvironment() = default;

    struct OsVersion
    {
        QString name, version, build, platformId;
    };
    struct Memory
    {
        quint32 load = 0;
        quint64 availPhys = 0, totalPhys = 0;
        quint64 availPageFile = 0, totalPageFile = 0;
        quint64 availVirtual = 0, totalVirtual = 0;
    };

    virtual double now() const; // OLE date
    virtual double fileCreationDate(const QString &path) const; // OLE date
    virtual OsVersion osVersion() const;
    virtual bool is64Bit() const;
    virtual Memory memory() const;
    virtual qint64 processMemoryUsage() const;
    virtual QString cpuNames() const; // every processor's name followed by a tab
    virtual QString screenText() const; // "1920x1080xTrueColor (4294967296)"
    virtual QString commandLine() const;
    virtual QString appUpTime(double startOleDate, double nowOleDate) const;
    virtual QString systemUpTime() const;
    virtual QString userName() const;
    virtual QString computerName() const;
    virtual bool adminRightsAvailable() const;
};

// Where the report is shown. The default shows the error dialog modally; a
// report that arrives while it is open is added to the open dialog.
class ErrorReportPresenter
{
public:
    virtual ~ErrorReportPresenter() = default;
    virtual void present(const QString &report) = 0;
};

// Both return what was installed before; nullptr restores the default.
ErrorReportEnvironment *SetErrorReportEnvironment(ErrorReportEnvironment *environment);
ErrorReportPresenter *SetErrorReportPresenter(ErrorReportPresenter *presenter);

// What the report reads of windows of later subsystems, filled by them when
// they load: the main window's search-criterion check states (0, 1, 2 from
// index 0) and the result window's first four status-bar pane texts.
struct ErrorReportWindowReaders
{
    std::function<QList<qint32>()> searchCriteria;
    std::function<std::optional<QStringList>()> statusBarPanes;
};
void SetErrorReportWindowReaders(ErrorReportWindowReaders readers);
// Each window installs its own reader, leaving the other one in place.
void SetErrorReportSearchCriteriaReader(std::function<QList<qint32>()> reader);
void SetErrorReportStatusBarReader(std::function<std::optional<QStringList>()> reader);
// The run state whose state and stop reason the report's "Stop:" line shows:
// the result window's search, set while the window lives; none shows 0,0.
void SetErrorReportSearchRun(const SearchRunControl *run);
// Takes the run away when it is still the one shown (a window that goes
// leaves a later window's run in place).
void ClearErrorReportSearchRun(const SearchRunControl *run);

// The report from the hint (for error 429) to the "FormNames: " line, without
// a final line break.
QString BuildErrorReport(
    const QString &procedure, const QString &module, qint16 line, const ErrObject &error);
// The whole report: BuildErrorReport and the program-state and debug lines,
// every line ending in CR LF. Counts nothing.
QString BuildFullErrorReport(const ErrorReportRequest &request);
// A debug value's text form in the report: True/False, decimal numbers, dates
// in the log's date format, texts as they are.
QString DebugValueText(const QVariant &value);

// The reporter: counts the error, appends the report to the error log
// (LogFehler) and shows it.
void ReportErrorToUser(const ErrorReportRequest &request);
// Makes ReportError go to ReportErrorToUser. The program calls it once,
// before the start-up runs.
void InstallErrorReporter();

} // namespace velmor
