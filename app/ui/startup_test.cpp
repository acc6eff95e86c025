#include "app/ui/errorreport.h"
#include "app/base/instancelock.h"
#include "app/base/logs.h"
#include "app/base/snippets.h"
#include "app/ui/translate.h"
#include "app/ui/startup.h"
#include "platform/filename.h"
#include "platform/globals.h"
#include "platform/inifile.h"
#include "search/checksumdb/checksumdatabase.h"
#include "tests/support/temptree.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

#include <sys/stat.h>

using namespace velmor;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

const QByteArray kMark("\xFF\xFE", 2);

// Sets an environment variable for the life of the object.
class EnvGuard
{
public:
    EnvGuard(const char *name, const QString &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, FileNameToBytes(value));
    }
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Keeps the error reports a start makes instead of showing them.
class RecordingPresenter : public ErrorReportPresenter
{
public:
    void present(const QString &report) override { reports.append(report); }
    QStringList reports;
};

// A program folder with the dep folder the start checks, and a private home,
// data and runtime folder; the start's message boxes, language loader and
// main window are recorded.
class StartupTest : public ::testing::Test
{
protected:
    StartupTest()
        : m_home("HOME", m_tree.path() + QStringLiteral("/home"))
        , m_dataHome("XDG_DATA_HOME", m_tree.path() + QStringLiteral("/share"))
        , m_runtime("XDG_RUNTIME_DIR", m_tree.path() + QStringLiteral("/run"))
    {
        QStandardPaths::setTestModeEnabled(false);
        QDir().mkpath(m_tree.path() + QStringLiteral("/home"));
        QDir().mkpath(m_tree.path() + QStringLiteral("/run"));
        ::chmod(FileNameToBytes(QString(m_tree.path() + QStringLiteral("/run"))).constData(), 0700);
        m_previousPresenter = SetErrorReportPresenter(&m_reports);
        m_previousBox = SetStartupMessageBox([this](const QString &text) { messages.append(text); });
        m_previousShower = SetMainWindowShower([this] { ++shown; });
        m_previousLanguage = SetLanguageInit([this](const QString &help, const QString &test, qint16 store) {
            languageCalls.append(help + QLatin1Char('|') + test + QLatin1Char('|') + QString::number(store));
        });
    }
    ~StartupTest() override
    {
        xReleaseAppMutex();
        ReleaseDBChecksum();
        EXPECT_TRUE(m_reports.reports.isEmpty()) << qPrintable(m_reports.reports.join(QLatin1Char('\n')));
        SetErrorReportPresenter(m_previousPresenter);
        SetStartupMessageBox(m_previousBox);
        SetMainWindowShower(m_previousShower);
        SetLanguageInit(m_previousLanguage);
        QStandardPaths::setTestModeEnabled(true);
    }

    // The program folder with every component in dep, less the ones named.
    QString makeProgram(const QString &exeName, const QStringList &leaveOut = {})
    {
        const QString folder = m_tree.path() + QStringLiteral("/prog");
        QDir().mkpath(folder + QStringLiteral("/dep"));
        QFile exe(folder + QLatin1Char('/') + exeName);
        EXPECT_TRUE(exe.open(QIODevice::WriteOnly));
        const QString built = qEnvironmentVariable("VELMOR_BIN_DIR") + QStringLiteral("/dep/");
        for (const char *lib :
            { "libkrFrame.so", "libkrScrollContainer.so", "libkrSplitter2.so", "libkrZIP.so" }) {
            const QString name = QLatin1String(lib);
            if (leaveOut.contains(name))
                continue;
            EXPECT_TRUE(QFileInfo::exists(built + name)) << qPrintable(built + name);
            QFile::link(built + name, folder + QStringLiteral("/dep/") + name);
        }
        return folder + QLatin1Char('/') + exeName;
    }

    QString dataFolder() const { return m_tree.path() + QStringLiteral("/share/Velmor"); }

    test::TempTree m_tree;
    EnvGuard m_home;
    EnvGuard m_dataHome;
    EnvGuard m_runtime;
    QStringList messages;
    QStringList languageCalls;
    int shown = 0;

private:
    RecordingPresenter m_reports;
    ErrorReportPresenter *m_previousPresenter = nullptr;
    StartupMessageBox m_previousBox;
    MainWindowShower m_previousShower;
    LanguageInit m_previousLanguage;
};

} // namespace

TEST_F(StartupTest, PreparesDataFolderSettingsLogsAndDatabase)
{
    const QString exe = makeProgram(QStringLiteral("velmor"));
    ASSERT_TRUE(Main(exe, {}));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(QLatin1Char('\n')));
    EXPECT_EQ(shown, 1);

    const QString data = dataFolder();
    EXPECT_EQ(g_DataPath, data);
    for (const char *sub : { "log", "data", "update", "temp", "profile", "export", "db" })
        EXPECT_TRUE(QFileInfo(data + QLatin1Char('/') + QLatin1String(sub)).isDir()) << sub;
    EXPECT_EQ(g_IniFile, data + QStringLiteral("/config4.ini"));
    EXPECT_EQ(g_ProfileFile, g_IniFile);
    EXPECT_EQ(g_LogPath, data + QStringLiteral("/log"));
    EXPECT_EQ(g_UpdatePath, data + QStringLiteral("/update"));
    EXPECT_EQ(g_TempPath, data + QStringLiteral("/temp"));
    EXPECT_EQ(g_HelpFile, m_tree.path() + QStringLiteral("/prog/Velmor.chm"));
    EXPECT_FALSE(g_IsPortable);

    EXPECT_EQ(readAll(g_IniFile), kMark);
    EXPECT_EQ(readAll(data + QStringLiteral("/log/Velmor4.txt")), kMark);
    EXPECT_TRUE(g_SearchLogName.endsWith(QStringLiteral(".txt")));
    EXPECT_EQ(g_SearchLogFile, data + QStringLiteral("/temp/") + g_SearchLogName);
    EXPECT_EQ(readAll(g_SearchLogFile), kMark);
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/db/checksum.adb")).size() > 0);
    EXPECT_EQ(DBDataPath(), data);

    EXPECT_EQ(languageCalls, QStringList { QStringLiteral("VelmorManual.chm||-1") });
    EXPECT_EQ(g_AppTitle, QStringLiteral("Velmor"));
    EXPECT_EQ(g_AppMajor, VELMOR_VERSION_MAJOR);
    EXPECT_EQ(g_LogDateFormat, QStringLiteral("General Date"));

    // The instance locks: held, and readable by this user only.
    ASSERT_TRUE(g_AppMutex.hLocal && g_AppMutex.hGlobal);
    for (const QString &name : { QStringLiteral("Velmor4.lock"), QStringLiteral("gVelmor4.lock") }) {
        struct stat st
        {
        };
        ASSERT_EQ(
            ::stat(FileNameToBytes(QString(m_tree.path() + QStringLiteral("/run/") + name)).constData(), &st),
            0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << qPrintable(name);
    }

    // Logs written after the start land in the new log folder without a second mark.
    LogProtokollMain(QStringLiteral("started"));
    const QByteArray programLog = readAll(ProgramLogFile());
    EXPECT_TRUE(programLog.startsWith(kMark));
    EXPECT_EQ(programLog.indexOf(kMark, 2), -1);
    EXPECT_TRUE(programLog.endsWith(QByteArray("s\0t\0a\0r\0t\0e\0d\0\r\0\n\0", 18)));
}

TEST_F(StartupTest, TheStartsSettingsReachTheDiskInOneReplaceAfterTheMainWindow)
{
    const QString exe = makeProgram(QStringLiteral("velmor"));
    QByteArray onDiskWhileShown;
    QString readWhileShown;
    SetMainWindowShower([&] {
        ++shown;
        ProfileWriteItemWide(
            QStringLiteral("Start"), QStringLiteral("ShowWizard"), QStringLiteral("0"), g_IniFile);
        ProfileWriteItemWide(
            QStringLiteral("DupVerz"), QStringLiteral("UnicodeSupport"), QStringLiteral("1"), g_IniFile);
        readWhileShown
            = ProfileGetItemWide(QStringLiteral("Start"), QStringLiteral("ShowWizard"), QString(), g_IniFile);
        onDiskWhileShown = readAll(g_IniFile);
    });
    ASSERT_TRUE(Main(exe, {}));
    EXPECT_EQ(shown, 1);
    // Reads see the held values at once; the file gets them when the start is done.
    EXPECT_EQ(readWhileShown, QStringLiteral("0"));
    EXPECT_EQ(onDiskWhileShown, kMark);
    const auto text = [](const QByteArray &bytes) {
        return QString::fromUtf16(
            reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    };
    const QString ini = text(readAll(g_IniFile));
    EXPECT_TRUE(ini.contains(QStringLiteral("ShowWizard=\"0\""))) << qPrintable(ini);
    EXPECT_TRUE(ini.contains(QStringLiteral("UnicodeSupport=\"1\""))) << qPrintable(ini);
    // A write after the start goes to disk at once again.
    ProfileWriteItemWide(
        QStringLiteral("Start"), QStringLiteral("ShowWizard"), QStringLiteral("1"), g_IniFile);
    EXPECT_TRUE(text(readAll(g_IniFile)).contains(QStringLiteral("ShowWizard=\"1\"")));
}

TEST_F(StartupTest, SnippetsFollowTheLoadedLanguage)
{
    // A loader that loads one English text: the snippets are taken after it.
    InstallTextLookup();
    SetLanguageInit([](const QString &, const QString &, qint16) {
        g_LanguageId = 9;
        g_TextTable.Clear();
        g_TextTable.Add(QStringLiteral("(Press ESC to cancel)"), QStringLiteral("T3840"));
    });
    ASSERT_TRUE(Main(makeProgram(QStringLiteral("velmor")), {}));
    EXPECT_EQ(g_TextEscHint, QStringLiteral("(Press ESC to cancel)"));
    EXPECT_EQ(g_TextUnpacking, QStringLiteral("Entpacke Datei..."));
    g_TextTable.Clear();
}

TEST_F(StartupTest, SecondStartKeepsFilesAndFindsLocksHeld)
{
    const QString exe = makeProgram(QStringLiteral("velmor"));
    ASSERT_TRUE(Main(exe, {}));
    const QString firstSearchLog = g_SearchLogFile;
    LogProtokollMain(QStringLiteral("first run"));
    const QByteArray programLog = readAll(ProgramLogFile());

    // Both starts run in this process, where the second takes over the one hold
    // on a search log: the first log is kept as a running program's is, by being
    // written to after the second start began (a later second than the first start).
    const timespec later[2] = { { 0, UTIME_OMIT }, { ::time(nullptr) + 60, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, FileNameToBytes(firstSearchLog).constData(), later, 0), 0);

    // The locks of the first instance stay held; the second start goes on without them.
    AppMutexHandles first = std::move(g_AppMutex);
    ASSERT_TRUE(Main(exe, {}));
    EXPECT_FALSE(g_AppMutex.hLocal);
    EXPECT_FALSE(g_AppMutex.hGlobal);
    EXPECT_EQ(readAll(ProgramLogFile()), programLog);
    EXPECT_TRUE(QFileInfo::exists(firstSearchLog));
    EXPECT_NE(g_SearchLogFile, firstSearchLog);
    EXPECT_EQ(shown, 2);
}

TEST_F(StartupTest, MissingComponentsEndTheStart)
{
    {
        const QString exe = m_tree.path() + QStringLiteral("/bare/velmor");
        QDir().mkpath(m_tree.path() + QStringLiteral("/bare"));
        EXPECT_FALSE(Main(exe, {}));
        EXPECT_EQ(messages, QStringList { QStringLiteral("Folder 'dep' is missing!") });
    }
    messages.clear();
    const QString exe = makeProgram(
        QStringLiteral("velmor"), { QStringLiteral("libkrSplitter2.so"), QStringLiteral("libkrZIP.so") });
    EXPECT_FALSE(Main(exe, {}));
    EXPECT_EQ(messages, QStringList { QStringLiteral("File '/dep/libkrSplitter2.so' not found!") });
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
}

TEST_F(StartupTest, PortableOnlyForTheExactName)
{
    const QString exe = makeProgram(QStringLiteral("VelmorPortable"));
    ASSERT_TRUE(Main(exe, {}));
    const QString program = m_tree.path() + QStringLiteral("/prog");
    EXPECT_TRUE(g_IsPortable);
    EXPECT_EQ(g_DataPath, program);
    EXPECT_EQ(readAll(program + QStringLiteral("/config4.ini")), kMark);
    EXPECT_TRUE(QFileInfo(program + QStringLiteral("/db/checksum.adb")).exists());
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));

    xReleaseAppMutex();
    ASSERT_TRUE(Main(makeProgram(QStringLiteral("velmorportable")), {}));
    EXPECT_FALSE(g_IsPortable);
    EXPECT_EQ(g_DataPath, dataFolder());
}

// The installed edition: "installed" beside the program names its folder.
TEST_F(StartupTest, AnInstalledCopyKeepsItsDataInTheUserFolder)
{
    const QString exe = makeProgram(QStringLiteral("VelmorPortable"));
    const QString program = m_tree.path() + QStringLiteral("/prog");
    QFile mark(program + QStringLiteral("/installed"));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.write(FileNameToBytes(program) + "\n");
    mark.close();
    const QStringList before
        = QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    ASSERT_TRUE(Main(exe, {}));
    EXPECT_FALSE(g_IsPortable); // installed, whatever its name
    EXPECT_EQ(g_DataPath, dataFolder());
    EXPECT_EQ(g_LogPath, dataFolder() + QStringLiteral("/log"));
    EXPECT_EQ(readAll(dataFolder() + QStringLiteral("/config4.ini")), kMark);
    EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);

    // The same folder copied elsewhere names another folder: a portable copy again.
    xReleaseAppMutex();
    const QString copy = m_tree.path() + QStringLiteral("/copy");
    ASSERT_TRUE(QDir().rename(program, copy));
    ASSERT_TRUE(Main(copy + QStringLiteral("/VelmorPortable"), {}));
    EXPECT_TRUE(g_IsPortable);
    EXPECT_EQ(g_DataPath, copy);
}

TEST_F(StartupTest, ExistingSettingsFileKeepsItsContent)
{
    struct Case
    {
        QByteArray before;
        QByteArray after;
    };
    const QByteArray utf16 = QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0", 12);
    const Case cases[] = {
        { utf16, utf16 }, // marked: untouched
        { QByteArray(), kMark }, // empty: gets the mark
        { QByteArray("[Allgemein]\r\nUseLangTxt=1\r\n"),
            kMark
                + QByteArray(
                    "[\0A\0l\0l\0g\0e\0m\0e\0i\0n\0]\0\r\0\n\0U\0s\0e\0L\0a\0n\0g\0T\0x\0t\0=\0001\0\r\0\n\0",
                    54) },
    };
    const QString exe = makeProgram(QStringLiteral("velmor"));
    for (const Case &c : cases) {
        QDir().mkpath(dataFolder());
        QFile f(dataFolder() + QStringLiteral("/config4.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.before);
        f.close();
        xReleaseAppMutex();
        ASSERT_TRUE(Main(exe, {}));
        EXPECT_EQ(readAll(g_IniFile).toHex(' '), c.after.toHex(' ')) << c.before.toHex(' ').constData();
    }
    // The last settings file asked for the translator's test file.
    EXPECT_EQ(languageCalls.last(), QStringLiteral("VelmorManual.chm|lang.txt|-1"));
}

TEST_F(StartupTest, DataFolderThatCannotBeCreatedEndsTheStart)
{
    const QString exe = makeProgram(QStringLiteral("velmor"));
    // A file where the data home's folder belongs.
    QFile blocker(m_tree.path() + QStringLiteral("/share"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(Main(exe, {}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(
        QStringLiteral("Can't create app data folder '") + dataFolder() + QStringLiteral("': #")))
        << qPrintable(messages.first());
    EXPECT_EQ(shown, 0);
}

TEST(StartupRestart, OnlyTheExactSwitchAsksToWait)
{
    EXPECT_TRUE(CommandLineAsksRestart({ QStringLiteral("-RESTART") }));
    EXPECT_TRUE(
        CommandLineAsksRestart({ QStringLiteral("-s1"), QStringLiteral("/x"), QStringLiteral("-RESTART") }));
    EXPECT_TRUE(CommandLineAsksRestart({ QStringLiteral("x-RESTARTy") }));
    EXPECT_FALSE(CommandLineAsksRestart({ QStringLiteral("-restart") }));
    EXPECT_FALSE(CommandLineAsksRestart({}));
}

TEST(StartupComponents, ToolsAreTakenFromDepOrTheirSystemPlace)
{
    test::TempTree tree;
    tree.createFile("dep/fpcalc");
    g_AppPath = tree.path();
    EXPECT_EQ(FindComponent(QStringLiteral("fpcalc")), tree.path() + QStringLiteral("/dep/fpcalc"));
    EXPECT_EQ(FindComponent(QStringLiteral("7z.so")), QStringLiteral("/usr/lib/p7zip/7z.so"));
    EXPECT_EQ(FindComponent(QStringLiteral("libkrZIP.so")), QString());
    // A program folder whose name is not UTF-8 still finds its dep folder.
    tree.createFile("pr\xffg/dep/libkrZIP.so");
    g_AppPath = FileNameFromBytes(tree.absolute("pr\xffg"));
    EXPECT_EQ(
        FindComponent(QStringLiteral("libkrZIP.so")), JoinPath(g_AppPath, QStringLiteral("dep/libkrZIP.so")));
    EXPECT_EQ(ComponentCheckList().size(), 7);
}

// The files a first start makes hold the mark alone, with the permissions
// a new file gets.
TEST_F(StartupTest, NewFilesHoldTheMarkWithTheUsualPermissions)
{
    const QString exe = makeProgram(QStringLiteral("velmor"));
    const mode_t mask = ::umask(027);
    ASSERT_TRUE(Main(exe, {}));
    ::umask(mask);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(QLatin1Char('\n')));
    for (const QString &path : { g_IniFile, ProgramLogFile(), g_SearchLogFile }) {
        struct stat st = {};
        ASSERT_EQ(::lstat(FileNameToBytes(path).constData(), &st), 0) << qPrintable(path);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << qPrintable(path);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << qPrintable(path);
        EXPECT_EQ(readAll(path), kMark) << qPrintable(path);
    }
}
