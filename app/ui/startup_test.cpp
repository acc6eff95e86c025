/*
 * Runs the real start, Main, inside a temporary folder tree and checks the folders, files,
 * globals, locks and messages it leaves behind. The fixture points the home, data and runtime
 * variables into that tree and replaces the start's message box, language loader, main window and
 * error presenter with recorders, which its destructor takes out again. The helper that builds a
 * program folder supplies the path handed to Main. Much of what is checked is process-wide state,
 * so a test that starts the program twice has to deal with the locks of the first start in
 * between. Two plain tests call the argument and component lookups without a start.
 */
#include "app/ui/errorreport.h"
#include "app/base/instancelock.h"
#include "app/base/logs.h"
#include "app/base/snippets.h"
#include "app/ui/translate.h"
#include "app/ui/startup.h"
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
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

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

QByteArray readAll(const QString &path)
{
    // A file that can't be opened gives a text of its own, so a comparison can tell it from a file
    // that exists but is empty.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The UTF-16 LE byte order mark. A new settings file, program log or search log holds just these
// two bytes.
const QByteArray kMark("\xFF\xFE", 2);

// Sets an environment variable for the life of the object.
class EnvGuard
{
public:
    // The old state is read in the initialisers, before the body overwrites the variable. The name
    // is kept as a pointer, so it must outlive the object; the fixture passes literals.
    EnvGuard(const char *name, const QString &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, FileNameToBytes(value));
    }
    ~EnvGuard()
    {
        // A variable that was not set has to be removed again: setting it to the empty m_old would
        // leave it set but empty, which is a different state for its readers.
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
    // Nothing is shown, but the fixture's destructor expects this list to be empty, so a report
    // made during a test fails it.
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
        : m_home("HOME", m_tree.path() + u"/home"_s)
        , m_dataHome("XDG_DATA_HOME", m_tree.path() + u"/share"_s)
        , m_runtime("XDG_RUNTIME_DIR", m_tree.path() + u"/run"_s)
    {
        // In test mode QStandardPaths ignores XDG_DATA_HOME and uses its own test folders, so the
        // mode is off while the fixture lives.
        QStandardPaths::setTestModeEnabled(false);
        // The "share" folder is not made here: the start has to create it together with the
        // "Velmor" folder below it.
        QDir().mkpath(m_tree.path() + u"/home"_s);
        // The XDG rules want the runtime folder accessible to its owner alone, hence the mode set
        // after it is made.
        QDir().mkpath(m_tree.path() + u"/run"_s);
        ::chmod(FileNameToBytes(QString(m_tree.path() + u"/run"_s)).constData(), 0700);
        // Each setter returns what was installed before, which the destructor puts back. The new
        // hooks refer to this fixture, so they must not stay installed after it.
        m_previousPresenter = SetErrorReportPresenter(&m_reports);
        m_previousBox = SetStartupMessageBox([this](const QString &text) { messages.append(text); });
        m_previousShower = SetMainWindowShower([this] { ++shown; });
        // One call becomes one line, help file, test file and number: a start without a test file
        // gives "VelmorManual.chm||-1".
        m_previousLanguage = SetLanguageInit([this](const QString &help, const QString &test, qint16 store) {
            languageCalls.append(help + QLatin1Char('|') + test + QLatin1Char('|') + QString::number(store));
        });
    }
    ~StartupTest() override
    {
        // Locks and database are let go while the tree and the environment still exist, and before
        // the reports are checked, so that a report made by the release counts too.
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
        // The folder is the same for each call, so a second call with another name adds a second
        // executable beside the first; links that are already there stay, as the result of link is
        // not looked at.
        const QString folder = m_tree.path() + u"/prog"_s;
        QDir().mkpath(folder + u"/dep"_s);
        // An empty file is enough: it is never run, Main just works from its path.
        QFile exe(folder + QLatin1Char('/') + exeName);
        EXPECT_TRUE(exe.open(QIODevice::WriteOnly));
        // VELMOR_BIN_DIR must name a build folder whose "dep" holds the four libraries. 7z, 7z.so
        // and fpcalc are not linked, so FindComponent has to find them in their system places on
        // the machine running the tests.
        const QString built = qEnvironmentVariable("VELMOR_BIN_DIR") + u"/dep/"_s;
        for (const char *lib :
            { "libkrFrame.so", "libkrScrollContainer.so", "libkrSplitter2.so", "libkrZIP.so" }) {
            const QString name = QLatin1String(lib);
            if (leaveOut.contains(name))
                continue;
            EXPECT_TRUE(QFileInfo::exists(built + name)) << qPrintable(built + name);
            QFile::link(built + name, folder + u"/dep/"_s + name);
        }
        return folder + QLatin1Char('/') + exeName;
    }

    QString dataFolder() const { return m_tree.path() + u"/share/Velmor"_s; }

    // Declared before the guards because their values are built from its path. Destruction runs
    // the other way: the variables are restored first, then the tree goes.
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
    const QString exe = makeProgram(u"velmor"_s);
    ASSERT_TRUE(Main(exe, {}));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(QLatin1Char('\n')));
    EXPECT_EQ(shown, 1);

    const QString data = dataFolder();
    // The name is not the portable one and there is no "installed" file, so the data goes to the
    // per-user folder.
    EXPECT_EQ(g_DataPath, data);
    for (const char *sub : { "log", "data", "update", "temp", "profile", "export", "db" })
        EXPECT_TRUE(QFileInfo(data + QLatin1Char('/') + QLatin1String(sub)).isDir()) << sub;
    EXPECT_EQ(g_IniFile, data + u"/config4.ini"_s);
    EXPECT_EQ(g_ProfileFile, g_IniFile);
    EXPECT_EQ(g_LogPath, data + u"/log"_s);
    EXPECT_EQ(g_UpdatePath, data + u"/update"_s);
    EXPECT_EQ(g_TempPath, data + u"/temp"_s);
    EXPECT_EQ(g_HelpFile, m_tree.path() + u"/prog/Velmor.chm"_s);
    EXPECT_FALSE(g_IsPortable);

    EXPECT_EQ(readAll(g_IniFile), kMark);
    EXPECT_EQ(readAll(data + u"/log/Velmor4.txt"_s), kMark);
    EXPECT_TRUE(g_SearchLogName.endsWith(u".txt"_s));
    EXPECT_EQ(g_SearchLogFile, data + u"/temp/"_s + g_SearchLogName);
    EXPECT_EQ(readAll(g_SearchLogFile), kMark);
    // The file is made on another thread, but it can be checked here without waiting: runMain
    // joins that thread on its way out.
    EXPECT_TRUE(QFileInfo(data + u"/db/checksum.adb"_s).size() > 0);
    EXPECT_EQ(DBDataPath(), data);

    // The middle part is empty because a new settings file has no UseLangTxt, which then reads as
    // "0".
    EXPECT_EQ(languageCalls, QStringList { u"VelmorManual.chm||-1"_s });
    EXPECT_EQ(g_AppTitle, u"Velmor"_s);
    EXPECT_EQ(g_AppMajor, VELMOR_VERSION_MAJOR);
    EXPECT_EQ(g_LogDateFormat, u"General Date"_s);

    // The instance locks: held, and readable by this user only.
    ASSERT_TRUE(g_AppMutex.hLocal && g_AppMutex.hGlobal);
    // The lock name is the title with a "4" added, "Velmor4", and the second file has a "g" in
    // front.
    for (const QString &name : { u"Velmor4.lock"_s, u"gVelmor4.lock"_s }) {
        struct stat st
        {
        };
        ASSERT_EQ(::stat(FileNameToBytes(QString(m_tree.path() + u"/run/"_s + name)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << qPrintable(name);
    }

    // Logs written after the start land in the new log folder without a second mark.
    LogProtokollMain(u"started"_s);
    const QByteArray programLog = readAll(ProgramLogFile());
    EXPECT_TRUE(programLog.startsWith(kMark));
    // The search begins behind the first mark, at byte 2, so a hit would be a second one.
    EXPECT_EQ(programLog.indexOf(kMark, 2), -1);
    // Seven letters, CR and LF at two bytes each make 18. The length must be given, since the text
    // is full of null bytes.
    EXPECT_TRUE(programLog.endsWith(QByteArray("s\0t\0a\0r\0t\0e\0d\0\r\0\n\0", 18)));
}

TEST_F(StartupTest, TheStartsSettingsReachTheDiskInOneReplaceAfterTheMainWindow)
{
    const QString exe = makeProgram(u"velmor"_s);
    QByteArray onDiskWhileShown;
    QString readWhileShown;
    // This replaces the fixture's shower, so it has to count the call itself.
    SetMainWindowShower([&] {
        ++shown;
        ProfileWriteItemWide(u"Start"_s, u"ShowWizard"_s, u"0"_s, g_IniFile);
        ProfileWriteItemWide(u"DupVerz"_s, u"UnicodeSupport"_s, u"1"_s, g_IniFile);
        readWhileShown = ProfileGetItemWide(u"Start"_s, u"ShowWizard"_s, QString(), g_IniFile);
        // Read straight from the disk, past the settings functions, which would also see the held
        // values.
        onDiskWhileShown = readAll(g_IniFile);
    });
    ASSERT_TRUE(Main(exe, {}));
    EXPECT_EQ(shown, 1);
    // Reads see the held values at once; the file gets them when the start is done.
    EXPECT_EQ(readWhileShown, u"0"_s);
    EXPECT_EQ(onDiskWhileShown, kMark);
    // Skips the two mark bytes and halves the rest into UTF-16 units; a file with the mark alone
    // gives an empty text.
    const auto text = [](const QByteArray &bytes) {
        return QString::fromUtf16(
            reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    };
    const QString ini = text(readAll(g_IniFile));
    EXPECT_TRUE(ini.contains(u"ShowWizard=\"0\""_s)) << qPrintable(ini);
    EXPECT_TRUE(ini.contains(u"UnicodeSupport=\"1\""_s)) << qPrintable(ini);
    // A write after the start goes to disk at once again.
    ProfileWriteItemWide(u"Start"_s, u"ShowWizard"_s, u"1"_s, g_IniFile);
    EXPECT_TRUE(text(readAll(g_IniFile)).contains(u"ShowWizard=\"1\""_s));
}

TEST_F(StartupTest, AMainWindowThatTakesTheStartsHoldWritesTheSettingsWhenItEndsIt)
{
    const QString exe = makeProgram(u"velmor"_s);
    // Lives outside the shower, so the hold outlasts Main as it does with a window that loads it.
    std::unique_ptr<IniFile::HeldCommits> hold;
    bool databaseMadeForTheWindow = false;
    SetMainWindowShower([&] {
        ++shown;
        // Taking moves the hold out of the start's keeping. What runMain drops at its end is then
        // a null pointer, and the file stays as it is.
        hold = TakeStartSettingsHold();
        ProfileWriteItemWide(u"Start"_s, u"ShowWizard"_s, u"0"_s, g_IniFile);
        // The window's load waits for the database's file before it opens it.
        FinishChecksumDatabaseAside();
        // The thread is already joined here, so the call at the start's end finds nothing to wait
        // for.
        databaseMadeForTheWindow = QFileInfo(DBDataPath() + u"/db/checksum.adb"_s).size() > 0;
    });
    ASSERT_TRUE(Main(exe, {}));
    ASSERT_TRUE(hold);
    EXPECT_TRUE(databaseMadeForTheWindow);
    EXPECT_FALSE(TakeStartSettingsHold());
    // The start is over and the window's first activation still to come: nothing on disk yet.
    EXPECT_EQ(readAll(g_IniFile), kMark);
    // Main has returned, yet this write is held as well, because the hold is still alive.
    ProfileWriteItemWide(u"DupVerz"_s, u"UnicodeSupport"_s, u"1"_s, g_IniFile);
    EXPECT_EQ(readAll(g_IniFile), kMark);
    EXPECT_EQ(ProfileGetItemWide(u"Start"_s, u"ShowWizard"_s, QString(), g_IniFile), u"0"_s);
    hold.reset();
    const QByteArray bytes = readAll(g_IniFile);
    const QString ini = QString::fromUtf16(
        reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(ini.contains(u"ShowWizard=\"0\""_s)) << qPrintable(ini);
    EXPECT_TRUE(ini.contains(u"UnicodeSupport=\"1\""_s)) << qPrintable(ini);
}

TEST_F(StartupTest, SnippetsFollowTheLoadedLanguage)
{
    // A loader that loads one English text: the snippets are taken after it.
    InstallTextLookup();
    SetLanguageInit([](const QString &, const QString &, qint16) {
        g_LanguageId = 9;
        g_TextTable.Clear();
        g_TextTable.Add(u"(Press ESC to cancel)"_s, u"T3840"_s);
    });
    ASSERT_TRUE(Main(makeProgram(u"velmor"_s), {}));
    EXPECT_EQ(g_TextEscHint, u"(Press ESC to cancel)"_s);
    // The loader gave a text for T3840 alone, so this snippet keeps its German wording.
    EXPECT_EQ(g_TextUnpacking, u"Entpacke Datei..."_s);
    // The table is global; an entry left in it would reach later tests.
    g_TextTable.Clear();
}

TEST_F(StartupTest, SecondStartKeepsFilesAndFindsLocksHeld)
{
    const QString exe = makeProgram(u"velmor"_s);
    ASSERT_TRUE(Main(exe, {}));
    const QString firstSearchLog = g_SearchLogFile;
    LogProtokollMain(u"first run"_s);
    const QByteArray programLog = readAll(ProgramLogFile());

    // Both starts run in this process, where the second takes over the one hold
    // on a search log: the first log is kept as a running program's is, by being
    // written to after the second start began (a later second than the first start).
    const timespec later[2] = { { 0, UTIME_OMIT }, { ::time(nullptr) + 60, 0 } };
    // The access time is left alone and the write time set 60 seconds ahead, which is later than
    // the second start's begin handed to RemoveStaleSearchLogs.
    ASSERT_EQ(::utimensat(AT_FDCWD, FileNameToBytes(firstSearchLog).constData(), later, 0), 0);

    // The locks of the first instance stay held; the second start goes on without them.
    AppMutexHandles first = std::move(g_AppMutex);
    // The handles moved to "first" keep the locks taken while g_AppMutex is free for the second
    // start. That start gets neither lock and still returns true, since runMain does not look at
    // the outcome.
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
        const QString exe = m_tree.path() + u"/bare/velmor"_s;
        QDir().mkpath(m_tree.path() + u"/bare"_s);
        EXPECT_FALSE(Main(exe, {}));
        EXPECT_EQ(messages, QStringList { u"Folder 'dep' is missing!"_s });
    }
    messages.clear();
    // Two libraries are missing but one message is expected: the check follows the list's order
    // and ends at the first gap, libkrSplitter2.so.
    const QString exe = makeProgram(u"velmor"_s, { u"libkrSplitter2.so"_s, u"libkrZIP.so"_s });
    EXPECT_FALSE(Main(exe, {}));
    EXPECT_EQ(messages, QStringList { u"File '/dep/libkrSplitter2.so' not found!"_s });
    EXPECT_EQ(shown, 0);
    // The components are checked before the data folder is created, so a failed start leaves none.
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
}

TEST_F(StartupTest, PortableOnlyForTheExactName)
{
    const QString exe = makeProgram(u"VelmorPortable"_s);
    ASSERT_TRUE(Main(exe, {}));
    const QString program = m_tree.path() + u"/prog"_s;
    EXPECT_TRUE(g_IsPortable);
    EXPECT_EQ(g_DataPath, program);
    EXPECT_EQ(readAll(program + u"/config4.ini"_s), kMark);
    EXPECT_TRUE(QFileInfo(program + u"/db/checksum.adb"_s).exists());
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));

    // Without this the next start in the same process would meet the locks of the one before.
    xReleaseAppMutex();
    // The name is compared case-sensitively, so the lower-case one is an ordinary program.
    ASSERT_TRUE(Main(makeProgram(u"velmorportable"_s), {}));
    EXPECT_FALSE(g_IsPortable);
    EXPECT_EQ(g_DataPath, dataFolder());
}

// The installed edition: "installed" beside the program names its folder.
TEST_F(StartupTest, AnInstalledCopyKeepsItsDataInTheUserFolder)
{
    const QString exe = makeProgram(u"VelmorPortable"_s);
    const QString program = m_tree.path() + u"/prog"_s;
    QFile mark(program + u"/installed"_s);
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    // The line end is trimmed when the mark is read, and both paths are resolved before they are
    // compared.
    mark.write(FileNameToBytes(program) + "\n");
    mark.close();
    const QStringList before
        = QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    ASSERT_TRUE(Main(exe, {}));
    EXPECT_FALSE(g_IsPortable); // installed, whatever its name
    EXPECT_EQ(g_DataPath, dataFolder());
    EXPECT_EQ(g_LogPath, dataFolder() + u"/log"_s);
    EXPECT_EQ(readAll(dataFolder() + u"/config4.ini"_s), kMark);
    // Compares the names directly in the program folder, hidden ones included, so a settings file,
    // log or folder made there would show.
    EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);

    // The same folder copied elsewhere names another folder: a portable copy again.
    xReleaseAppMutex();
    const QString copy = m_tree.path() + u"/copy"_s;
    // The mark moves along but still names the old path, which no longer exists. It can't be
    // resolved, so the folder counts as not installed and the executable's name decides.
    ASSERT_TRUE(QDir().rename(program, copy));
    ASSERT_TRUE(Main(copy + u"/VelmorPortable"_s, {}));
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
    // Two mark bytes and five characters of two bytes make the 12.
    const QByteArray utf16 = QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0", 12);
    // The converted text has 27 characters, 13 in the first line and 14 in the second with their
    // line ends, so 54 bytes follow the mark. In "\0001" the octal escape ends after three digits,
    // leaving a null byte and the digit 1.
    const Case cases[] = {
        { utf16, utf16 }, // marked: untouched
        { QByteArray(), kMark }, // empty: gets the mark
        { QByteArray("[Allgemein]\r\nUseLangTxt=1\r\n"),
            kMark
                + QByteArray(
                    "[\0A\0l\0l\0g\0e\0m\0e\0i\0n\0]\0\r\0\n\0U\0s\0e\0L\0a\0n\0g\0T\0x\0t\0=\0001\0\r\0\n\0",
                    54) },
    };
    const QString exe = makeProgram(u"velmor"_s);
    for (const Case &c : cases) {
        QDir().mkpath(dataFolder());
        QFile f(dataFolder() + u"/config4.ini"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.before);
        f.close();
        xReleaseAppMutex();
        ASSERT_TRUE(Main(exe, {}));
        // Compared as hex, so that a failure shows the null and mark bytes.
        EXPECT_EQ(readAll(g_IniFile).toHex(' '), c.after.toHex(' ')) << c.before.toHex(' ').constData();
    }
    // The last settings file asked for the translator's test file.
    EXPECT_EQ(languageCalls.last(), u"VelmorManual.chm|lang.txt|-1"_s);
}

TEST_F(StartupTest, DataFolderThatCannotBeCreatedEndsTheStart)
{
    const QString exe = makeProgram(u"velmor"_s);
    // A file where the data home's folder belongs.
    QFile blocker(m_tree.path() + u"/share"_s);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(Main(exe, {}));
    ASSERT_EQ(messages.size(), 1);
    // The message is the fixed text, the folder, and the system's error text, which begins with
    // "#".
    EXPECT_TRUE(messages.first().startsWith(u"Can't create app data folder '"_s + dataFolder() + u"': #"_s))
        << qPrintable(messages.first());
    EXPECT_EQ(shown, 0);
}

TEST(StartupRestart, OnlyTheExactSwitchAsksToWait)
{
    EXPECT_TRUE(CommandLineAsksRestart({ u"-RESTART"_s }));
    EXPECT_TRUE(CommandLineAsksRestart({ u"-s1"_s, u"/x"_s, u"-RESTART"_s }));
    // The arguments are joined with blanks and searched as one text, so the switch is found inside
    // a longer word too.
    EXPECT_TRUE(CommandLineAsksRestart({ u"x-RESTARTy"_s }));
    EXPECT_FALSE(CommandLineAsksRestart({ u"-restart"_s }));
    EXPECT_FALSE(CommandLineAsksRestart({}));
}

TEST(StartupComponents, ToolsAreTakenFromDepOrTheirSystemPlace)
{
    test::TempTree tree;
    tree.createFile("dep/fpcalc");
    // There is no start here to set the program folder, and FindComponent reads it from this
    // global.
    g_AppPath = tree.path();
    EXPECT_EQ(FindComponent(u"fpcalc"_s), tree.path() + u"/dep/fpcalc"_s);
    // This tree's "dep" has no 7z.so, so the library must be installed at this place on the
    // machine.
    EXPECT_EQ(FindComponent(u"7z.so"_s), u"/usr/lib/p7zip/7z.so"_s);
    // The program's own libraries have no system place, so one missing from "dep" gives an empty
    // path.
    EXPECT_EQ(FindComponent(u"libkrZIP.so"_s), QString());
    // A program folder whose name is not UTF-8 still finds its dep folder.
    tree.createFile("pr\xffg/dep/libkrZIP.so");
    // The byte FF never occurs in UTF-8, so the name has to survive the way from bytes to QString
    // and back.
    g_AppPath = FileNameFromBytes(tree.absolute("pr\xffg"));
    EXPECT_EQ(FindComponent(u"libkrZIP.so"_s), JoinPath(g_AppPath, u"dep/libkrZIP.so"_s));
    EXPECT_EQ(ComponentCheckList().size(), 7);
}

// The files a first start makes hold the mark alone, with the permissions
// a new file gets.
TEST_F(StartupTest, NewFilesHoldTheMarkWithTheUsualPermissions)
{
    const QString exe = makeProgram(u"velmor"_s);
    // A new file's usual 0666 less 027 gives the 0640 expected below. The mask belongs to the
    // whole process, so it is put back after the start.
    const mode_t mask = ::umask(027);
    ASSERT_TRUE(Main(exe, {}));
    ::umask(mask);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(QLatin1Char('\n')));
    for (const QString &path : { g_IniFile, ProgramLogFile(), g_SearchLogFile }) {
        struct stat st = {};
        // lstat does not follow a link, so the check for a regular file is about the path itself.
        ASSERT_EQ(::lstat(FileNameToBytes(path).constData(), &st), 0) << qPrintable(path);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << qPrintable(path);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << qPrintable(path);
        EXPECT_EQ(readAll(path), kMark) << qPrintable(path);
    }
}
