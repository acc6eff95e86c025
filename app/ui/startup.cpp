#include "app/ui/startup.h"

#include "app/ui/errorreport.h"
#include "app/base/globals.h"
#include "app/base/instancelock.h"
#include "app/base/logs.h"
#include "app/base/snippets.h"
#include "archive/krhelpers.h"
#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/vbval.h"
#include "platform/files/filename.h"
#include "platform/files/filequeries.h"
#include "platform/files/fileprimitives.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/desktop/knownfolders.h"
#include "platform/files/pathhelpers.h"
#include "platform/desktop/programargs.h"
#include "platform/desktop/sysinfo.h"
#include "search/checksumdb/checksumdatabase.h"
#include "platform/encoding/unicodefile.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

StartupMessageBox &messageBox()
{
    static StartupMessageBox box
        = [](const QString &text) { MsgBoxW(text, MB_ICONEXCLAMATION, u"Velmor"_s); };
    return box;
}

MainWindowShower &mainWindowShower()
{
    static MainWindowShower shower;
    return shower;
}

// The outside tools: each is taken from "dep" first, then from its system place.
QString systemPlace(const QString &name)
{
    if (name == QLatin1String("7z"))
        return u"/usr/bin/7z"_s;
    if (name == QLatin1String("7z.so"))
        return u"/usr/lib/p7zip/7z.so"_s;
    if (name == QLatin1String("fpcalc"))
        return u"/usr/bin/fpcalc"_s;
    return {};
}

// The running program by its bytes, so that a folder name that is not UTF-8 still finds "dep".
QString runningExecutable()
{
    const QString path = GetAppFullPathUnicode();
    return path.isEmpty() ? QCoreApplication::applicationFilePath() : path;
}

// Creates a folder that is missing; false after the message naming it.
bool createFolder(const QString &folder, const QString &message)
{
    if (xExistFolder_W(folder))
        return true;
    QString errorText;
    if (xCreatePath_W(folder, errorText) != 0)
        return true;
    messageBox()(message + folder + u"': "_s + errorText);
    return false;
}

// The installed edition: the file "installed" beside the program names the
// folder it was installed to. It keeps its data in the per-user data folder
// and never writes beside itself; a copy of its folder elsewhere is a copy.
bool isInstalledCopy(const QString &programFolder)
{
    QFile mark(JoinPath(programFolder, u"installed"_s));
    if (!mark.open(QIODevice::ReadOnly))
        return false;
    const QByteArray named = mark.readLine().trimmed();
    char namedReal[PATH_MAX];
    char programReal[PATH_MAX];
    return !named.isEmpty() && ::realpath(named.constData(), namedReal)
        && ::realpath(FileNameToBytes(programFolder).constData(), programReal)
        && std::strcmp(namedReal, programReal) == 0;
}

// The per-user data folder, "" when there is no application-data folder.
QString userDataFolder()
{
    const QString appData = xGetSystemFolderPathSH(CSIDL_APPDATA);
    return appData.isEmpty() ? QString() : JoinPath(appData, u"Velmor"_s);
}

void createEmptyUnicodeFileIfMissing(const QString &path)
{
    if (!xExistFile_W(path))
        CreateNewFileWithUnicodeHeader(path);
}

// The creation of the checksum database's file on a thread of its own. The
// thread is made early and waits: a thread started while another one loads
// a library (the start loads plugins aside) waits for that loading.
class ChecksumDatabaseAside
{
public:
    ChecksumDatabaseAside() = default;
    ChecksumDatabaseAside(const ChecksumDatabaseAside &) = delete;
    ChecksumDatabaseAside &operator=(const ChecksumDatabaseAside &) = delete;
    ~ChecksumDatabaseAside() { finish(); }

    void prepare()
    {
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    void start()
    {
        finish();
        prepare();
        {
            const std::lock_guard lock(m_mutex);
            m_order = Order::Create;
        }
        m_wake.notify_one();
    }
    // Waits for the creation (a thread given none ends) and hands its
    // error reports to the reporter.
    void finish()
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            if (m_order == Order::None)
                m_order = Order::End;
        }
        m_wake.notify_one();
        m_thread.join();
        m_order = Order::None;
        const QList<ErrorReportRequest> reports = std::exchange(m_reports, {});
        for (const ErrorReportRequest &report : reports)
            ReportError(report);
    }

private:
    enum class Order { None, Create, End };

    void run()
    {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_order != Order::None; });
            if (m_order != Order::Create)
                return;
        }
        CapturedErrorReports captured;
        QString error;
        Create_Checksum_Database(error, false, true);
        m_reports = captured.take();
    }

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    Order m_order = Order::None;
    QList<ErrorReportRequest> m_reports; // the thread's, read after it is joined
};

ChecksumDatabaseAside &checksumDatabaseAside()
{
    static ChecksumDatabaseAside aside;
    return aside;
}

std::unique_ptr<IniFile::HeldCommits> &startSettingsHold()
{
    static std::unique_ptr<IniFile::HeldCommits> hold;
    return hold;
}

bool runMain(const QString &executable, const QStringList &arguments)
{
    // Every way out of the start waits for the database's file (or ends the
    // thread made for it).
    struct DatabaseMade
    {
        ~DatabaseMade() { FinishChecksumDatabaseAside(); }
    } databaseMade;
    SetStartGlobals();
    InstallErrorReporter();
    // A restarted program waits until the instance that started it has gone.
    if (CommandLineAsksRestart(arguments)) {
        qint32 timeoutMs = 6000;
        WaitForMutexRelease(InstanceLockFile(g_AppTitle + QLatin1Char('4')), timeoutMs, 500);
    }
    InitMain(executable);
    // The instance locks are being taken meanwhile; every way out waits for them.
    struct LocksTaken
    {
        ~LocksTaken() { FinishCreateMutexAside(); }
    } locksTaken;
    g_IsWindows8OrLater = IsWindows8OrLater();
    // There is no compiled help; the name stays for the help pages.
    g_HelpFile = JoinPath(g_AppPath, u"Velmor.chm"_s);
    if (!xExistFolder_W(JoinPath(g_AppPath, u"dep"_s))) {
        messageBox()(u"Folder 'dep' is missing!"_s);
        return false;
    }
    for (const QString &name : ComponentCheckList()) {
        if (FindComponent(name).isEmpty()) {
            messageBox()(u"File '/dep/"_s + name + u"' not found!"_s);
            return false;
        }
    }
    const bool installed = isInstalledCopy(g_AppPath);
    g_IsPortable
        = !installed && xGetFileNameWithoutExtension(g_AppFullPath) == QLatin1String("VelmorPortable");
    if (!xIsOS(18)) {
        messageBox()(u"OS not supported"_s);
        return false;
    }
    g_DataPath = g_AppPath;
    g_IniFile = JoinPath(g_DataPath, u"config4.ini"_s);
    g_LogPath = g_UpdatePath = g_TempPath = g_DataPath;
    if (!g_IsPortable) {
        const QString folder = userDataFolder();
        if (!folder.isEmpty()) {
            g_DataPath = folder;
            if (!createFolder(g_DataPath, u"Can't create app data folder '"_s))
                return false;
            // The archive component's error log as well: the program's folder is not the user's.
            krzip::SetErrorLogFolder(g_DataPath);
        } else if (installed) {
            messageBox()(u"Can't create app data folder '': "_s + ErrnoText(ENOENT));
            return false;
        }
    }
    // An existing file without the mark keeps its content, converted to UTF-16 LE.
    g_IniFile = JoinPath(g_DataPath, u"config4.ini"_s);
    SetDefaultIniFile(g_IniFile);
    if (xExistFile_W(g_IniFile)) {
        if (!DoesFileHaveUnicodeHeader(g_IniFile, false))
            SaveUnicodeHeaderToFile(g_IniFile);
    } else {
        CreateNewFileWithUnicodeHeader(g_IniFile);
    }
    // The settings the start writes (a first start writes many defaults) go
    // to disk in one safe replace once the main window is up, not one each.
    IniFile::WriteBatch startSettings;
    startSettingsHold() = std::make_unique<IniFile::HeldCommits>(g_IniFile);
    struct StartSettingsHeld
    {
        ~StartSettingsHeld() { startSettingsHold().reset(); }
    } startSettingsHeld;
    g_LogPath = JoinPath(g_DataPath, u"log"_s);
    if (!createFolder(g_LogPath, u"Can't create log folder '"_s))
        return false;
    const double useLangTxt = Val(ProfileGetItemWide(u"Allgemein"_s, u"UseLangTxt"_s, u"0"_s, g_IniFile));
    if (const LanguageInit &init = CurrentLanguageInit())
        init(u"VelmorManual.chm"_s, useLangTxt == 1 ? u"lang.txt"_s : QString(), -1);
    // The snippets need the loaded language.
    Init_Textbausteine();
    g_ProfileFile = g_IniFile;
    const struct
    {
        const char16_t *name;
        const char16_t *message;
        QString *global;
    } folders[] = {
        { u"data", u"Can't create data folder '", nullptr },
        { u"update", u"Can't create update folder '", &g_UpdatePath },
        { u"temp", u"Can't create temp folder '", &g_TempPath },
        { u"profile", u"Can't create profile folder '", nullptr },
        { u"export", u"Can't create export folder '", nullptr },
        { u"db", u"Can't create DB folder '", nullptr },
    };
    for (const auto &f : folders) {
        const QString folder = JoinPath(g_DataPath, QString::fromUtf16(f.name));
        if (!createFolder(folder, QString::fromUtf16(f.message)))
            return false;
        if (f.global)
            *f.global = folder;
    }
    // The start goes on without the database; opening it later reports why.
    SetDBDataPath(g_DataPath);
    StartChecksumDatabaseAside();
    createEmptyUnicodeFileIfMissing(ProgramLogFile());
    const qint64 started = QDateTime::currentSecsSinceEpoch();
    g_SearchLogName = xGetTempFileNameFromTickCount(u"txt"_s);
    g_SearchLogFile = MakeLongPathW(JoinPath(g_TempPath, g_SearchLogName));
    // Locked before it exists, so that no other program starting now takes it for a crashed run's.
    HoldSearchLog(g_SearchLogFile);
    createEmptyUnicodeFileIfMissing(g_SearchLogFile);
    RemoveStaleSearchLogs(g_TempPath, started);
    FinishCreateMutexAside();
    ShowMainWindow();
    return true;
}

} // namespace

bool Main()
{
    // The kept argv keeps names that are not UTF-8; Qt's list is the fallback
    // for a caller that never handed it over.
    const QStringList args
        = ProgramArguments().isEmpty() ? QCoreApplication::arguments() : ProgramArguments();
    return Main(runningExecutable(), args.mid(1));
}

bool Main(const QString &executable, const QStringList &arguments)
{
    ErrorTrap trap(u"Main"_s, u"modMain"_s);
    return trap.run([&] { return runMain(executable, arguments); }, false);
}

void InitMain(const QString &executable)
{
    ErrorTrap trap(u"InitMain"_s, u"modMainInit"_s);
    trap.run([&] {
        g_ErrorCount = 0;
        g_SystemDrive = xGetEnvironmentVariableWide(u"systemdrive"_s);
        g_AppFullPath = executable;
        g_AppPath = xGetPath(executable);
        SetVersionGlobals();
        // Until the data folder is chosen, reports are logged beside the program;
        // the installed edition logs them in its per-user data folder.
        const QString userFolder = isInstalledCopy(g_AppPath) ? userDataFolder() : QString();
        g_DataPath = g_UpdatePath = g_LogPath = userFolder.isEmpty() ? g_AppPath : userFolder;
        InstallLogWriters();
        SetDBProgramLog([](const QString &line) { LogProtokollMain(line); });
        g_IsNT4OrLater = xIsOS(3);
        InitLocaleFormats();
        // Held by the time the main window is shown (runMain waits for them).
        StartCreateMutexAside(g_AppTitle + QLatin1Char('4'), g_AppMutex);
    });
}

bool CommandLineAsksRestart(const QStringList &arguments)
{
    return arguments.join(QLatin1Char(' ')).contains(QLatin1String("-RESTART"));
}

QStringList ComponentCheckList()
{
    return { u"libkrFrame.so"_s, u"libkrScrollContainer.so"_s, u"libkrSplitter2.so"_s, u"libkrZIP.so"_s,
        u"7z"_s, u"7z.so"_s, u"fpcalc"_s };
}

QString FindComponent(const QString &name)
{
    const QString inDep = JoinPath(JoinPath(g_AppPath, u"dep"_s), name);
    if (xExistFile_W(inDep))
        return inDep;
    const QString system = systemPlace(name);
    if (!system.isEmpty() && xExistFile_W(system))
        return system;
    return {};
}

StartupMessageBox SetStartupMessageBox(StartupMessageBox box)
{
    std::swap(messageBox(), box);
    return box;
}

MainWindowShower SetMainWindowShower(MainWindowShower shower)
{
    std::swap(mainWindowShower(), shower);
    return shower;
}

void ShowMainWindow()
{
    if (mainWindowShower())
        mainWindowShower()();
}

std::unique_ptr<IniFile::HeldCommits> TakeStartSettingsHold()
{
    return std::move(startSettingsHold());
}

void PrepareChecksumDatabaseAside()
{
    checksumDatabaseAside().prepare();
}

void StartChecksumDatabaseAside()
{
    checksumDatabaseAside().start();
}

void FinishChecksumDatabaseAside()
{
    checksumDatabaseAside().finish();
}

} // namespace velmor
