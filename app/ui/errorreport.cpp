/*
 * Turns a caught error into a plain-text report, writes it to the log and then shows it to the
 * user. ReportErrorToUser, installed as the error reporter, drives this: BuildFullErrorReport
 * extends the text of BuildErrorReport with program state and debug values, and a presenter
 * displays the result. Machine facts come through a replaceable environment object, and window
 * contents through reader callbacks. One mutex guards these registrations; it is held just long
 * enough to read, copy or swap them, because readers and presenters may run long or report errors
 * themselves.
 */
#include "app/ui/errorreport.h"

#include "app/ui/frmfehler.h"
#include "app/base/logs.h"
#include "app/ui/translate.h"
#include "platform/compat/oledate.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbdateformat.h"
#include "platform/files/filequeries.h"
#include "platform/formats/formatting.h"
#include "platform/globals.h"
#include "platform/desktop/programargs.h"
#include "platform/desktop/sysinfo.h"
#include "platform/desktop/uptime.h"
#include "records/searchstate.h"
#include "ui/toolkit/graphics.h"

#include <QApplication>
#include <QDateTime>
#include <QMutex>
#include <QScreen>
#include <QThread>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kCrLf = u"\r\n"_s;

QString dateFormat()
{
    return g_LogDateFormat.isEmpty() ? u"General Date"_s : g_LogDateFormat;
}

QString formatDate(double oleDate)
{
    return VbFormatDate(oleDate, dateFormat());
}

QString boolText(bool b)
{
    return b ? u"True"_s : u"False"_s;
}

QString megabytes(quint64 bytes)
{
    return FormatSizeInUnit(2, static_cast<qint64>(bytes), true);
}

// The presenter used when no other is set. It can be called from any thread, but opens a window
// only on the application's own thread.
class DialogPresenter : public ErrorReportPresenter
{
public:
    void present(const QString &report) override
    {
        // The cast gives null when there is no application object or it is not a widget
        // application; the test below then stops before gui->thread().
        auto *gui = qobject_cast<QApplication *>(QCoreApplication::instance());
        if (!gui || QThread::currentThread() != gui->thread()) {
            // No window can be shown here: the log already has the report.
            std::fputs(report.toLocal8Bit().constData(), stderr);
            return;
        }
        // exec() runs its own event loop, so further errors can arrive while the dialog is open.
        // They are added to that dialog instead of stacking a second one on it.
        if (frmFehler *open = frmFehler::current()) {
            open->appendReport(report);
            return;
        }
        frmFehler dialog;
        dialog.setReport(report);
        dialog.exec();
    }
};

ErrorReportEnvironment g_defaultEnvironment;
DialogPresenter g_defaultPresenter;

// Not recursive: calling environment() or one of the setters while holding it would deadlock.
QMutex g_reporterLock;
// Null selects the default object above. Neither pointer is owned, so whoever sets one keeps the
// object alive while it is registered.
ErrorReportEnvironment *g_environment = nullptr;
ErrorReportPresenter *g_presenter = nullptr;
ErrorReportWindowReaders g_windowReaders;
const SearchRunControl *g_searchRun = nullptr;

// The reference is used after the lock is released, so an environment that has been replaced must
// still outlive reports already being built.
ErrorReportEnvironment &environment()
{
    QMutexLocker lock(&g_reporterLock);
    return g_environment ? *g_environment : g_defaultEnvironment;
}

} // namespace

double ErrorReportEnvironment::now() const
{
    return OleNow();
}

double ErrorReportEnvironment::fileCreationDate(const QString &path) const
{
    return xGetFileCreationDate(path);
}

ErrorReportEnvironment::OsVersion ErrorReportEnvironment::osVersion() const
{
    const WindowsVersionInfo info = GetWindowsVersionInfo();
    return { info.Name, info.Version, info.Build, info.PlatformId };
}

bool ErrorReportEnvironment::is64Bit() const
{
    return Is64BitWindows();
}

ErrorReportEnvironment::Memory ErrorReportEnvironment::memory() const
{
    Memory m;
    const MemoryStatusEx s = GetMemoryStatusEx();
    m.load = s.dwMemoryLoad;
    m.availPhys = s.ullAvailPhys;
    m.totalPhys = s.ullTotalPhys;
    m.availPageFile = s.ullAvailPageFile;
    m.totalPageFile = s.ullTotalPageFile;
    m.availVirtual = s.ullAvailVirtual;
    m.totalVirtual = s.ullTotalVirtual;
    return m;
}

qint64 ErrorReportEnvironment::processMemoryUsage() const
{
    return GetProcessMemoryUsage();
}

QString ErrorReportEnvironment::cpuNames() const
{
    return GetCPUstring2();
}

QString ErrorReportEnvironment::screenText() const
{
    const auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const QScreen *screen = gui ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return u"0x0x"_s + ColorDepthText(0);
    // Qt gives the size in device-independent pixels; the ratio turns it into physical ones. A
    // 1280x720 screen at ratio 1.5 is reported as 1920x1080.
    const QSize size = screen->size() * screen->devicePixelRatio();
    return QString::number(size.width()) + u"x"_s + QString::number(size.height()) + u"x"_s
        + GetColorDepthText();
}

QString ErrorReportEnvironment::commandLine() const
{
    return CommandW2();
}

QString ErrorReportEnvironment::appUpTime(double startOleDate, double nowOleDate) const
{
    return GetDateFromDiff(startOleDate, nowOleDate);
}

QString ErrorReportEnvironment::systemUpTime() const
{
    return GetSystemUpTime64();
}

QString ErrorReportEnvironment::userName() const
{
    return GetCurrentUserNameWIDE();
}

QString ErrorReportEnvironment::computerName() const
{
    return GetComputerNameWIDE();
}

bool ErrorReportEnvironment::adminRightsAvailable() const
{
    return AdminRightsAvailable();
}

ErrorReportEnvironment *SetErrorReportEnvironment(ErrorReportEnvironment *env)
{
    QMutexLocker lock(&g_reporterLock);
    // Returns the previous object so that the caller can put it back; passing null returns to the
    // default.
    return std::exchange(g_environment, env);
}

ErrorReportPresenter *SetErrorReportPresenter(ErrorReportPresenter *presenter)
{
    QMutexLocker lock(&g_reporterLock);
    return std::exchange(g_presenter, presenter);
}

void SetErrorReportWindowReaders(ErrorReportWindowReaders readers)
{
    QMutexLocker lock(&g_reporterLock);
    // Replaces the whole set, including readers installed singly through the two functions below.
    // A reader left empty makes the report omit its lines.
    g_windowReaders = std::move(readers);
}

void SetErrorReportSearchCriteriaReader(std::function<QList<qint32>()> reader)
{
    QMutexLocker lock(&g_reporterLock);
    g_windowReaders.searchCriteria = std::move(reader);
}

void SetErrorReportStatusBarReader(std::function<std::optional<QStringList>()> reader)
{
    QMutexLocker lock(&g_reporterLock);
    g_windowReaders.statusBarPanes = std::move(reader);
}

// The run is not owned. It has to be taken out with ClearErrorReportSearchRun before it is
// destroyed.
void SetErrorReportSearchRun(const SearchRunControl *run)
{
    QMutexLocker lock(&g_reporterLock);
    g_searchRun = run;
}

void ClearErrorReportSearchRun(const SearchRunControl *run)
{
    QMutexLocker lock(&g_reporterLock);
    // Clears only its own registration: if run B has been set since, a late call for run A leaves
    // B in place.
    if (g_searchRun == run)
        g_searchRun = nullptr;
}

QString DebugValueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Bool:
        return boolText(value.toBool());
    case QMetaType::Double:
    case QMetaType::Float:
        return tlArg(value.toDouble());
    case QMetaType::QDateTime:
        return formatDate(DateTimeToOleDate(value.toDateTime()));
    case QMetaType::QDate:
        return formatDate(DateTimeToOleDate(value.toDate().startOfDay()));
    case QMetaType::QStringList:
        return value.toStringList().join(u", "_s);
    // Integers and strings end up here; a type that QVariant cannot convert to a string gives an
    // empty text.
    default:
        return value.toString();
    }
}

QString BuildErrorReport(const QString &procedure, const QString &module, qint16 line, const ErrObject &error)
{
    const ErrorReportEnvironment &env = environment();
    const QString errorText = QString::number(error.Number) + u" - "_s + error.Description;
    const ErrorReportEnvironment::OsVersion os = env.osVersion();
    const ErrorReportEnvironment::Memory mem = env.memory();
    // Read once, so that the "Now" line and the uptime computed further down refer to the same
    // moment.
    const double now = env.now();

    QString r;
    // This error gets an explanation for the user ahead of the technical lines, which follow after
    // a blank line.
    if (error.Number == 429) {
        r += TL(2412,
                 u"Eine benötigte Systemkomponente (OCX/DLL) fehlt,%!ist veraltert oder ungültig. Bitte das "
                 u"Setup der Anwendung erneut installieren um den Fehler zu beheben."_s)
            + kCrLf + kCrLf;
    }
    QString app = g_AppTitle + u" "_s + QString::number(g_AppMajor) + u"."_s + QString::number(g_AppMinor)
        + u"."_s + QString::number(g_AppRevision);
    // Beta takes precedence: a release candidate number is shown only when the beta flag is not 1.
    // A number of 2 then appends " RC2".
    if (g_IsBeta == 1)
        app += u" [BETA]"_s;
    else if (g_RCNumber > 0)
        app += u" RC"_s + QString::number(g_RCNumber);

    r += u"Now: "_s + formatDate(now) + kCrLf;
    r += u"App: "_s + app + kCrLf;
    r += u"ExeInst: "_s + formatDate(env.fileCreationDate(g_AppFullPath)) + kCrLf;
    if (!g_IniFile.isEmpty())
        r += u"IniCreate: "_s + formatDate(env.fileCreationDate(g_IniFile)) + kCrLf;
    r += u"Modul: "_s + module + kCrLf;
    r += u"Func: "_s + procedure + kCrLf;
    r += u"Line: "_s + QString::number(line) + kCrLf;
    r += u"Err: "_s + errorText + kCrLf;
    r += u"Path: "_s + g_AppFullPath + kCrLf;
    r += u"AppUp: "_s + env.appUpTime(g_AppStartTime, now) + kCrLf;
    r += u"SysUp: "_s + env.systemUpTime() + kCrLf;
    r += u"OS: "_s + os.name + u" Version: "_s + os.version + u" Build: "_s + os.build + u" ID: "_s
        + os.platformId + kCrLf;
    if (xIsOS(18))
        r += u"64bit: "_s + boolText(env.is64Bit()) + kCrLf;
    r += u"IE: 0.0.0"_s + kCrLf; // there is no Internet Explorer
    r += u"PhysRAM: "_s + megabytes(mem.availPhys) + u" Free / "_s + megabytes(mem.totalPhys) + u" Total"_s
        + kCrLf;
    r += u"MemLoad: "_s + QString::number(mem.load) + u"%"_s + kCrLf;
    // A negative reading is raised to 0 before the cast, since a negative value has no unsigned
    // equivalent.
    r += u"RAM used: "_s + megabytes(static_cast<quint64>(qMax<qint64>(0, env.processMemoryUsage()))) + kCrLf;
    r += u"Pagefile: "_s + megabytes(mem.availPageFile) + u" Free / "_s + megabytes(mem.totalPageFile)
        + u" Total"_s + kCrLf;
    r += u"VirtMem: "_s + megabytes(mem.availVirtual) + u" Free / "_s + megabytes(mem.totalVirtual)
        + u" Total"_s + kCrLf;
    r += u"CPU: "_s + env.cpuNames() + kCrLf;
    r += u"Screen: "_s + env.screenText() + kCrLf;
    const QString command = env.commandLine();
    if (!command.isEmpty())
        r += u"Command: "_s + command + kCrLf;
    r += u"Portable: "_s + boolText(g_IsPortable) + kCrLf;
    r += u"User: "_s + env.userName() + kCrLf;
    r += u"Comp: "_s + env.computerName() + kCrLf;
    const QStringList forms = LoadedFormNames();
    r += u"FormCount: "_s + QString::number(forms.size()) + kCrLf;
    r += u"FormNames: "_s;
    // Each name is followed by a comma, the last one too: two forms give "frmMain,frmFehler,".
    // With none loaded the line ends after its label.
    for (const QString &name : forms)
        r += name + u","_s;
    return r;
}

QString BuildFullErrorReport(const ErrorReportRequest &request)
{
    const ErrorReportEnvironment &env = environment();
    ErrorReportWindowReaders readers;
    // These values appear in the "Stop" line when no search run is registered.
    qint32 runState = SearchRunning, stopReason = StopReasonNone;
    {
        QMutexLocker lock(&g_reporterLock);
        // Copied so that the readers are called without the lock. A reader that caused an error
        // report of its own would otherwise block on the mutex its thread already holds.
        readers = g_windowReaders;
        // The run is read under the lock, not through a copied pointer: ClearErrorReportSearchRun
        // waits for the same lock, so once it returns no report is still using the run.
        if (g_searchRun) {
            runState = g_searchRun->State.load();
            stopReason = g_searchRun->StopReason.load();
        }
    }
    QString r = BuildErrorReport(request.procedure, request.module, request.line, request.error) + kCrLf;
    r += u"Apptitle: "_s + g_AppCaption + kCrLf;
    r += u"Datapath: "_s + g_DataPath + kCrLf;
    r += u"Admin: "_s + boolText(env.adminRightsAvailable()) + kCrLf;
    r += u"Errcount: "_s + QString::number(g_ErrorCount) + kCrLf;
    r += u"Lang: "_s + QString::number(g_LanguageId) + kCrLf;
    r += u"Stop:"_s + QString::number(runState) + u","_s + QString::number(stopReason) + kCrLf;
    // The reader is asked only while its window is loaded, as there would be nothing to read from
    // otherwise.
    if (FormCount(u"frmMain"_s) > 0 && readers.searchCriteria) {
        QString states;
        for (qint32 v : readers.searchCriteria())
            states += QString::number(v);
        r += u"SM:"_s + states + kCrLf;
    }
    if (FormCount(u"frmDupSearch"_s) > 0 && readers.statusBarPanes) {
        // The reader can decline by returning no list, and the "Sb" lines are then left out. With
        // a list there are four lines, since value() fills missing panes with an empty text.
        if (const std::optional<QStringList> panes = readers.statusBarPanes()) {
            for (int i = 0; i < 4; ++i)
                r += u"Sb"_s + QString::number(i + 1) + u":"_s + panes->value(i) + kCrLf;
        }
    }
    // Numbered from 0 in the order of the request, unlike the status bar panes, which count from
    // 1.
    for (qsizetype i = 0; i < request.values.size(); ++i)
        r += u"Debug"_s + QString::number(i) + u": "_s + DebugValueText(request.values.at(i)) + kCrLf;
    return r;
}

void ReportErrorToUser(const ErrorReportRequest &request)
{
    {
        QMutexLocker lock(&g_reporterLock);
        // Raised before the report is built, so "Errcount" includes this error. The lock keeps the
        // count right when several threads report at once.
        ++g_ErrorCount;
    }
    const QString report = BuildFullErrorReport(request);
    // Logged before it is presented: the dialog blocks until the user closes it, and the stderr
    // path of DialogPresenter relies on the log entry being there.
    LogFehler(report, false, false);
    ErrorReportPresenter *presenter = nullptr;
    {
        QMutexLocker lock(&g_reporterLock);
        presenter = g_presenter ? g_presenter : &g_defaultPresenter;
    }
    // Called without the lock, so other threads can still report errors while a dialog is open
    // here.
    presenter->present(report);
}

void InstallErrorReporter()
{
    SetErrorReporter(&ReportErrorToUser);
}

} // namespace velmor
