/*
 * Checks the text of the error report against fixed facts, and the way from a raised error to the
 * log file and the presenter. The fixture swaps in an environment with known values and a
 * presenter that only records, then installs the reporter, so that ReportError and a failing
 * ErrorTrap both end in a recorded text. Tests that call the build functions directly skip the
 * counting, logging and showing. The report takes much of its content from program globals, which
 * the fixture therefore sets before each test and puts back afterwards. The last test returns to
 * the default environment and checks only what holds on a running Linux machine.
 */
#include "app/ui/errorreport.h"

#include "app/ui/translate.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "records/searchstate.h"
#include "tests/support/temptree.h"
#include "platform/encoding/textencoding.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Answers with constants, so that the report lines can be compared as whole texts. Only the
// command line can be changed by a test.
class FixedEnvironment : public ErrorReportEnvironment
{
public:
    double now() const override { return 46010.5; } // 19 Dec 2025 12:00
    // In OLE dates the fraction is the time of day: this is 9 Dec 2025 06:00, ten and a quarter
    // days before now().
    double fileCreationDate(const QString &) const override { return 46000.25; }
    OsVersion osVersion() const override
    {
        return { u"Debian GNU/Linux 12 (bookworm)"_s, u"6.1"_s, u"0"_s, u"Linux"_s };
    }
    bool is64Bit() const override { return true; }
    // The page-file and virtual sizes keep their default 0; the tests compare the load exactly and
    // the physical memory line only by its label and wording.
    Memory memory() const override
    {
        Memory m;
        m.load = 42;
        m.availPhys = 1024 * 1024;
        m.totalPhys = 4 * 1024 * 1024;
        return m;
    }
    qint64 processMemoryUsage() const override { return 2 * 1024 * 1024; }
    // The tab after the last name belongs to the format and must still be there in the finished
    // "CPU: " line.
    QString cpuNames() const override { return u"CPU A\tCPU B\t"_s; }
    QString screenText() const override { return u"1920x1080xTrueColor (4294967296)"_s; }
    QString commandLine() const override { return command; }
    QString appUpTime(double, double) const override { return u"0:01:00"_s; }
    QString systemUpTime() const override { return u"1:00:00"_s; }
    QString userName() const override { return u"ann"_s; }
    QString computerName() const override { return u"box"_s; }
    bool adminRightsAvailable() const override { return false; }

    // Empty unless a test sets it; with an empty command line the report has no "Command: " line.
    QString command;
};

// Takes the place of the modal dialog, which would block the test run until somebody closed it.
// The list keeps the reports in order of arrival.
class RecordingPresenter : public ErrorReportPresenter
{
public:
    void present(const QString &report) override { shown.append(report); }
    QStringList shown;
};

// Owns the replacements that the reporter is pointed at. They die with the fixture, so TearDown
// has to unhook them first.
class ErrorReporting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetErrorReportEnvironment(&m_env);
        SetErrorReportPresenter(&m_presenter);
        // Without readers the report leaves out the "SM:" and "Sb" lines; the test that wants them
        // installs its own.
        SetErrorReportWindowReaders({});
        InstallErrorReporter();
        // ReportErrorToUser raises this counter and the report prints it, so "Errcount: 1" holds
        // only when each test starts from zero.
        g_ErrorCount = 0;
        g_AppTitle = u"Velmor"_s;
        g_AppCaption = u"Velmor 4.5"_s;
        g_AppMajor = 4;
        g_AppMinor = 5;
        g_AppRevision = 0;
        g_AppFullPath = u"/opt/velmor/velmor"_s;
        g_DataPath = u"/home/ann/.local/share/Velmor"_s;
        // The error log is written into the temporary tree, where each test starts without an
        // earlier error.txt.
        g_LogPath = m_tree.path();
        // An empty settings path keeps the "IniCreate: " line out of the report.
        g_IniFile.clear();
        g_LanguageId = 9;
        // Two different numbers that are not zero, so that "Stop:3,5" shows both the source and
        // the order of the two values.
        m_run.State = 3;
        m_run.StopReason = 5;
        SetErrorReportSearchRun(&m_run);
    }
    void TearDown() override
    {
        // Takes the reporter out before the environment and presenter it would use are put back to
        // their defaults.
        SetErrorReporter({});
        SetErrorReportEnvironment(nullptr);
        SetErrorReportPresenter(nullptr);
        SetErrorReportWindowReaders({});
        SetTextLookup({});
        g_TextTable.Clear();
        g_AppTitle.clear();
        g_AppCaption.clear();
        g_AppMajor = g_AppMinor = g_AppRevision = 0;
        g_AppFullPath.clear();
        g_DataPath.clear();
        g_LogPath.clear();
        g_LanguageId = 0;
        g_ErrorCount = 0;
        SetErrorReportSearchRun(nullptr);
    }
    // A text that ends in CR LF gives one more, empty, element: "a\r\n" becomes "a" and "".
    static QStringList lines(const QString &report) { return report.split(u"\r\n"_s); }

    test::TempTree m_tree;
    FixedEnvironment m_env;
    RecordingPresenter m_presenter;
    SearchRunControl m_run;
};

} // namespace

// The stop line reads the run it was given; a window that goes takes only its
// own run away, and without a run the line shows an idle search.
TEST_F(ErrorReporting, TheStopLineReadsTheGivenRun)
{
    // Builds the whole report afresh on each call, so each check sees the run that is set at that
    // moment. An empty result means the report had no stop line.
    const auto stopLine = [] {
        for (const QString &line : lines(BuildFullErrorReport({ u"P"_s, u"M"_s, 1, {}, {} })))
            if (line.startsWith(u"Stop:"_s))
                return line;
        return QString();
    };
    // Only the state is set here; the stop reason keeps its default, which is why the line reads
    // "1,0" with this run.
    SearchRunControl later;
    later.State = SearchPaused;
    EXPECT_EQ(stopLine(), u"Stop:3,5"_s);
    SetErrorReportSearchRun(&later);
    // m_run is no longer the run shown, so this call must change nothing. Clearing "later"
    // afterwards does take effect and leaves "0,0".
    ClearErrorReportSearchRun(&m_run);
    EXPECT_EQ(stopLine(), u"Stop:1,0"_s);
    ClearErrorReportSearchRun(&later);
    EXPECT_EQ(stopLine(), u"Stop:0,0"_s);
}

// Pins the order of the lines from "Now: " to "Stop:" for a report with no optional parts. Later
// lines are checked by index, so a line added or moved in the report shifts the numbers used here.
TEST_F(ErrorReporting, ReportWithoutDebugValuesEndsWithTheStopLine)
{
    ReportError(u"TranslateAllObjects"_s, u"z_Translate"_s, 30, { 91, u"Object variable not set"_s, {} });
    ASSERT_EQ(m_presenter.shown.size(), 1);
    const QStringList l = lines(m_presenter.shown.first());
    // The date in the first line depends on the locale, so it is taken from a second report built
    // under the same fixed clock. mid(5) cuts off that report's own "Now: " label, which has five
    // characters. Error number 0 adds no hint in front, so the first line is the date line.
    const QStringList expectedHead = {
        u"Now: "_s + lines(BuildErrorReport({}, {}, 0, {})).first().mid(5),
        u"App: Velmor 4.5.0"_s,
        l.at(2), // ExeInst: a locale date
        u"Modul: z_Translate"_s,
        u"Func: TranslateAllObjects"_s,
        u"Line: 30"_s,
        u"Err: 91 - Object variable not set"_s,
        u"Path: /opt/velmor/velmor"_s,
        u"AppUp: 0:01:00"_s,
        u"SysUp: 1:00:00"_s,
        u"OS: Debian GNU/Linux 12 (bookworm) Version: 6.1 Build: 0 ID: Linux"_s,
        u"64bit: True"_s,
        u"IE: 0.0.0"_s,
    };
    ASSERT_GE(l.size(), expectedHead.size());
    EXPECT_EQ(l.mid(0, expectedHead.size()), expectedHead);
    EXPECT_TRUE(l.at(2).startsWith(u"ExeInst: "_s));
    // The sizes are formatted numbers, so only the label and the fixed words around them are
    // compared.
    EXPECT_TRUE(l.at(13).startsWith(u"PhysRAM: "_s));
    EXPECT_TRUE(l.at(13).endsWith(u" Total"_s));
    EXPECT_TRUE(l.at(13).contains(u" Free / "_s));
    EXPECT_EQ(l.at(14), u"MemLoad: 42%"_s);
    EXPECT_TRUE(l.at(15).startsWith(u"RAM used: "_s));
    EXPECT_EQ(l.at(18), u"CPU: CPU A\tCPU B\t"_s);
    EXPECT_EQ(l.at(19), u"Screen: 1920x1080xTrueColor (4294967296)"_s);
    // The empty last element stands for the CR LF after the stop line; it also proves that nothing
    // follows that line.
    const QStringList tail = { u"Portable: False"_s, u"User: ann"_s, u"Comp: box"_s, u"FormCount: 0"_s,
        u"FormNames: "_s, u"Apptitle: Velmor 4.5"_s, u"Datapath: /home/ann/.local/share/Velmor"_s,
        u"Admin: False"_s, u"Errcount: 1"_s, u"Lang: 9"_s, u"Stop:3,5"_s, QString() };
    EXPECT_EQ(l.mid(20), tail) << "no IniCreate, Command, SM or Sb lines here";
}

// Turns on the optional parts together: beta mark, settings file, command line, loaded forms,
// window readers and debug values. The whole end of the report is compared, which fixes the order
// SM, Sb, Debug.
TEST_F(ErrorReporting, OptionalLinesAndDebugValues)
{
    g_IniFile = u"/home/ann/.local/share/Velmor/config4.ini"_s;
    g_IsBeta = 1;
    m_env.command = u"-RESTART"_s;
    // The report lists loaded forms by object name, in the order they were registered and with a
    // comma after each, the last one included.
    QWidget main, result, other;
    main.setObjectName(u"frmMain"_s);
    result.setObjectName(u"frmDupSearch"_s);
    other.setObjectName(u"frmFehler"_s);
    RegisterLoadedForm(&main);
    RegisterLoadedForm(&result);
    RegisterLoadedForm(&other);
    // The seven check states are joined without separators, index 0 first: 1,0,1,0,0,0,2 becomes
    // "SM:1010002". The four pane texts become the lines Sb1 to Sb4.
    SetErrorReportWindowReaders({ [] {
                                     return QList<qint32> { 1, 0, 1, 0, 0, 0, 2 };
                                 },
        [] {
            return std::optional<QStringList>({ u"a"_s, u"b"_s, u"c"_s, u"d"_s });
        } });

    qint32 live = 1;
    // The debug values are handed over as something to be read later. "live" is 1 here and 7 when
    // the error is thrown, and the report must show "Debug0: 7", the value at the time of the
    // error.
    ErrorTrap trap(u"Proc"_s, u"frmMain"_s,
        { debugRef(live), [] { return QVariant(true); }, [] { return QVariant(u"text"_s); },
            [] { return QVariant(2.5); } });
    live = 7;
    // The trap catches the error and reports it, so no exception leaves this line and the report
    // is already recorded after it.
    trap.run([] { throw RuntimeError(5, u"Invalid procedure call"_s); });
    // Reset before the first ASSERT, which leaves the test at once when it fails; TearDown does
    // not touch this flag.
    g_IsBeta = 0;

    ASSERT_EQ(m_presenter.shown.size(), 1);
    const QString r = m_presenter.shown.first();
    EXPECT_TRUE(r.contains(u"\r\nApp: Velmor 4.5.0 [BETA]\r\n"_s));
    EXPECT_TRUE(r.contains(u"\r\nIniCreate: "_s));
    EXPECT_TRUE(r.contains(u"\r\nCommand: -RESTART\r\n"_s));
    EXPECT_TRUE(r.contains(u"\r\nFormCount: 3\r\nFormNames: frmMain,frmDupSearch,frmFehler,\r\n"_s));
    EXPECT_TRUE(r.endsWith(u"Stop:3,5\r\nSM:1010002\r\nSb1:a\r\nSb2:b\r\nSb3:c\r\nSb4:d\r\n"
                           u"Debug0: 7\r\nDebug1: True\r\nDebug2: text\r\nDebug3: 2.5\r\n"_s))
        << r.right(200).toStdString();
}

// For error 429 the text T2412 and an empty line come before "Now: ". The "%!" in a stored text
// turns into a line break. The neighbouring number 428 shows that the hint belongs to 429 alone.
TEST_F(ErrorReporting, Error429StartsWithTheTranslatedHint)
{
    g_TextTable.Add(u"Component missing,%!reinstall."_s, u"T2412"_s);
    InstallTextLookup();
    const QString r
        = BuildErrorReport(u"P"_s, u"M"_s, 0, { 429, u"ActiveX component can't create object"_s, {} });
    EXPECT_TRUE(r.startsWith(u"Component missing,\r\nreinstall.\r\n\r\nNow: "_s)) << r.left(60).toStdString();
    EXPECT_FALSE(r.endsWith(u"\r\n"_s));
    EXPECT_FALSE(BuildErrorReport(u"P"_s, u"M"_s, 0, { 428, u"x"_s, {} }).contains(u"Component"_s));
}

// Each report already ends in CR LF, so the one more that the log adds shows up as an empty line
// between entries. The file is read as UTF-16LE from its first byte.
TEST_F(ErrorReporting, ErrorLogHoldsEachReportFollowedByAnEmptyLine)
{
    ReportError(u"A"_s, u"M"_s, 10, { 1, u"first"_s, {} });
    ReportError(u"B"_s, u"M"_s, 20, { 2, u"second"_s, {} });
    EXPECT_EQ(g_ErrorCount, 2);
    ASSERT_EQ(m_presenter.shown.size(), 2);
    EXPECT_TRUE(m_presenter.shown.at(1).contains(u"\r\nErrcount: 2\r\n"_s));

    QFile log(m_tree.path() + u"/error.txt"_s);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    EXPECT_FALSE(bytes.startsWith("\xFF\xFE")) << "appends write no byte-order mark";
    EXPECT_EQ(Utf16LEBytesToString(bytes),
        m_presenter.shown.at(0) + u"\r\n"_s + m_presenter.shown.at(1) + u"\r\n"_s);
}

// The integer does not fit into 32 bits, so a narrowing conversion would show. 0.1 must come out
// in its short form without binary rounding digits, and an invalid value gives an empty text.
TEST_F(ErrorReporting, DebugValueTextForms)
{
    EXPECT_EQ(DebugValueText(QVariant()), QString());
    EXPECT_EQ(DebugValueText(false), u"False"_s);
    EXPECT_EQ(DebugValueText(qint64(-12345678901)), u"-12345678901"_s);
    EXPECT_EQ(DebugValueText(0.1), u"0.1"_s);
    EXPECT_EQ(DebugValueText(QStringList { u"a"_s, u"b"_s }), u"a, b"_s);
}

// The real values differ from machine to machine, so the checks ask only for a known label, ending
// or a value that is not empty.
TEST_F(ErrorReporting, DefaultFactsComeFromTheRunningSystem)
{
    SetErrorReportEnvironment(nullptr);
    const QString r = BuildErrorReport(u"P"_s, u"M"_s, 0, { 1, u"x"_s, {} });
    const QStringList l = r.split(u"\r\n"_s);
    // Returns what follows the label, or an empty text when no line has it, so the isEmpty checks
    // also fail when a line is missing.
    const auto line = [&](const QString &label) {
        for (const QString &s : l) {
            if (s.startsWith(label))
                return s.mid(label.size());
        }
        return QString();
    };
    EXPECT_TRUE(line(u"OS: "_s).contains(u" ID: Linux"_s)) << r.toStdString();
    EXPECT_FALSE(line(u"CPU: "_s).isEmpty());
    EXPECT_TRUE(line(u"PhysRAM: "_s).endsWith(u" Total"_s));
    EXPECT_NE(line(u"PhysRAM: "_s).left(1), u"0"_s) << "the machine has memory";
    EXPECT_FALSE(line(u"User: "_s).isEmpty());
    EXPECT_FALSE(line(u"SysUp: "_s).isEmpty());
}
