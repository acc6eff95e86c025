// The search run's object: the run controls, the search log, the progress
// display and memory guard, and what the comparison and the archive
// scanners call back.
#include "search/run/searchrun.h"

#include "app/base/logs.h"
#include "platform/files/filename.h"
#include "platform/encoding/filebytes.h"
#include "platform/encoding/textencoding.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/oledate.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbformat.h"
#include "platform/compat/vbround.h"
#include "platform/globals.h"
#include "platform/desktop/sysinfo.h"
#include "platform/desktop/taskbarprogress.h"
#include "records/searchstate.h"
#include "records/wildcardfilters.h"
#include "search/compare/comparecounters.h"
#include "search/compare/duplicatesearch.h"
#include "search/compare/folderreadahead.h"
#include "search/run/searchfilters.h"
#include "search/run/searchprogresstext.h"
#include "search/run/searchwindow.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Module name the error traps below are given; LogProtokoll passes a different one.
const QString kModule = u"frmDupSearch"_s;

// Grouped from 1,000 on, plain digits below.
QString groupedFrom1000(qint64 n)
{
    return n > 999 ? GroupedNumber(n) : QString::number(n);
}

// jemalloc (where the program is linked with it) keeps freed pages for ten
// seconds before it gives them back. A search frees millions of strings
// that its threads hand each other, and those pages would stand on top of
// the search's own memory until it ends: give them back after a second
// (at once costs a search of 150,000 files a tenth of its time).
void ReturnFreedPagesSooner()
{
    using Mallctl = int (*)(const char *, void *, size_t *, void *, size_t);
    // Looked up by name at run time, once, so the program also links and runs with another
    // allocator; the pointer is then null and nothing is changed.
    static const auto mallctl = reinterpret_cast<Mallctl>(dlsym(RTLD_DEFAULT, "mallctl"));
    if (!mallctl)
        return;
    // The "arenas." names set the default for arenas made later. The value must be an ssize_t,
    // since mallctl refuses a size that does not match the setting.
    const std::pair<const char *, ssize_t> decays[] = { { "dirty_decay_ms", 1000 }, { "muzzy_decay_ms", 0 } };
    for (auto [what, ms] : decays)
        mallctl((std::string("arenas.") + what).c_str(), nullptr, nullptr, &ms, sizeof ms);
    // length goes in as the size of the buffer and comes back as the size written, so it has to be
    // set before the call.
    unsigned arenas = 0;
    size_t length = sizeof arenas;
    if (mallctl("arenas.narenas", &arenas, &length, nullptr, 0) != 0)
        return;
    // Arenas that already exist keep their own decay times whatever the new default is, so each is
    // set by its index.
    for (unsigned i = 0; i < arenas; ++i) {
        for (auto [what, ms] : decays) {
            const std::string name = "arena." + std::to_string(i) + '.' + what;
            mallctl(name.c_str(), nullptr, nullptr, &ms, sizeof ms); // arenas not made yet refuse
        }
    }
}

} // namespace

SearchRun::SearchRun(SearchWindow &window, const SearchOptions &options)
    : m_Window(window)
    , m_Options(options)
{
    // The globals hold fractions of a day, and a day has 86,400,000 ms: 0.00002 becomes about
    // 1,728 ms. Zero or less keeps the default from the class, 1,000 ms here and 1,500 ms for the
    // long interval.
    if (g_RefreshInterval > 0)
        m_RefreshInterval = std::chrono::milliseconds(qint64(g_RefreshInterval * 86400000.0));
    if (g_RefreshIntervalLong > 0)
        m_RefreshIntervalLong = std::chrono::milliseconds(qint64(g_RefreshIntervalLong * 86400000.0));
    // The default measure; setMemoryMeasure can replace it after construction.
    m_MemoryMeasure = [] { return GetProcessMemoryUsage(); };
    ReturnFreedPagesSooner();
}

// Takes the run apart in a fixed order. The scanner lets go of its archives before the temporary
// folder is removed as the last step, and the walk, which was built with a reference to m_Compare,
// is reset before it. The scanner is not owned: it must still exist here, or have been detached
// with setArchiveScanner(nullptr).
SearchRun::~SearchRun()
{
    m_Compare.dropDatabaseAhead();
    if (m_Scanner)
        m_Scanner->releaseArchives();
    m_Count.reset();
    m_Walk.reset();
    m_Compare.reset();
    m_Plan.removeArchiveTempFolder();
}

// Keeps a plain pointer and hands the scanner's temporary files to the comparison. Null detaches
// both together, so the comparison is not left with the files of a scanner that is gone.
void SearchRun::setArchiveScanner(ArchiveScanner *scanner)
{
    m_Scanner = scanner;
    m_Compare.setArchive(scanner ? scanner->tempFiles() : nullptr);
}

CompareCounters &SearchRun::compareCounters()
{
    return m_Compare.counters();
}

void SearchRun::Init_FilterOptionen()
{
    // The qualifier is needed: inside the class the plain name finds this method, which takes no
    // argument.
    velmor::Init_FilterOptionen(m_Options);
}

bool SearchRun::Search_CheckFileFilter(qint64 size, const QString &name, const QString &path, qint32 date1,
    qint32 date2, bool datesGiven, bool dosDateTime)
{
    return CheckFileFilter(FilterSettings(), m_Settings.m_IgnoreEmptyFiles, size, name, path, nullptr, date1,
        date2, datesGiven, dosDateTime);
}

// --- run controls ---------------------------------------------------------------------

void SearchRun::cmdStop_Click(int Index)
{
    ErrorTrap trap(u"cmdStop_Click"_s, kModule, { debugRef(Index) });
    trap.run([&] {
        // Apart from 3, which only toggles the window's options button, and the question behind 0,
        // the buttons just set the run state. The search acts on it when it next looks, for
        // instance in pausedOrStopped.
        switch (Index) {
        case 0:
            CancelSearch();
            break;
        case 1:
            // A second click resumes. It arrives through the processEvents call inside Pause,
            // whose loop ends once the state is no longer SearchPaused.
            if (runState() == SearchPaused) {
                runState() = SearchRunning;
                if (m_Settings.m_TaskbarProgress)
                    TaskbarProgress::SetProgressTaskbar(
                        m_Window.windowId(), m_ProgressPercent, 100, TaskbarProgress::Normal);
            } else {
                runState() = SearchPaused;
                if (m_Settings.m_TaskbarProgress)
                    TaskbarProgress::SetProgressTaskbar(
                        m_Window.windowId(), m_ProgressPercent, 100, TaskbarProgress::Paused);
            }
            break;
        case 2:
            runState() = SearchSkipComparison;
            break;
        case 3:
            m_Window.setOptionsPressed(!m_Window.optionsPressed());
            break;
        case 4:
            runState() = SearchStopArchive;
            break;
        case 5:
            // Stops without asking, and unlike CancelSearch leaves stopReason as it is.
            runState() = SearchStop;
            break;
        default:
            break;
        }
    });
}

void SearchRun::CancelSearch()
{
    qint32 answer = 0;
    ErrorTrap trap(u"CancelSearch"_s, kModule, { debugRef(answer) });
    trap.run([&] {
        answer = MsgBoxW(TL(4125, u"Soll die Suche abgebrochen werden?"_s), MB_YESNO | MB_ICONQUESTION);
        // Any other answer leaves the state alone, so a paused search stays paused.
        if (answer == IDYES) {
            runState() = SearchStop;
            stopReason() = StopReasonUser;
        }
    });
}

// Holds the search by running an event loop of its own inside the caller's step. It returns as
// soon as the state is anything but SearchPaused, so a stop or skip ends the pause just as
// resuming does.
void SearchRun::Pause()
{
    ErrorTrap trap(u"Pause"_s, kModule);
    trap.run([&] {
        m_Window.setStopCaption(1, TL(3692, u"Fortsetzen"_s), true);
        // Brings the queued rows into the grid first, so that the window shows the results found
        // up to the pause.
        drainRows();
        do {
            showCounts();
            m_Window.processEvents();
            ++m_PumpCalls;
            m_Window.waitEvents(400);
        } while (runState() == SearchPaused);
        m_Window.setStopCaption(1, TL(3693, u"Anhalten"_s), false);
        showCounts();
        m_Window.processEvents();
        ++m_PumpCalls;
        // The events were handled just now, so the next pumpAt waits a full interval again.
        m_LastPump = Clock::now();
    });
}

bool SearchRun::pausedOrStopped()
{
    // Blocks here for as long as the pause lasts. The state is read again afterwards, so a stop
    // pressed during the pause is reported by this same call.
    if (runState() == SearchPaused)
        Pause();
    return runState() == SearchStop;
}

// --- search log -------------------------------------------------------------------------

void SearchRun::LogProtokoll(
    const QString &LogText, bool Fehlermeldung, bool ShowErrorAtProgress, bool ShowAtLogWindow)
{
    Q_UNUSED(ShowErrorAtProgress)
    ErrorTrap trap(u"LogProtokoll"_s, u"basMain"_s, { debugRef(g_SearchLogFile), debugRef(LogText) });
    trap.run([&] {
        // Opened and closed per line, so the log is complete whenever the
        // program ends; a log that cannot be opened loses the line, pane too.
        const int fd = ::open(
            FileNameToBytes(g_SearchLogFile).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return;
        // Built once, so the file and the log pane get the same text.
        const QString line = LogLine(LogText, Fehlermeldung);
        const int error = WriteAllBytes(fd, StringToUtf16LEBytes(line));
        ::close(fd);
        // The pane shows the line only when writing it succeeded, and so shows nothing that the
        // file failed to take.
        if (error == 0 && ShowAtLogWindow)
            m_Window.appendLogLine(line);
    });
}

// --- the message pump -----------------------------------------------------------------------

void SearchRun::pumpAt(Clock::time_point now)
{
    // Callers in tight loops may call this for every file: with the default spacing of 50 ms, a
    // call 30 ms after the last pump returns at once. The caller passes the time in, so one clock
    // reading can serve several checks.
    if (now - m_LastPump < m_PumpInterval)
        return;
    // Set before the events are handled, so that a handler that gets back here within the interval
    // returns instead of pumping again.
    m_LastPump = now;
    ++m_PumpCalls;
    showCounts();
    drainRows();
    m_Window.processEvents();
}

void SearchRun::drainRows()
{
    // The window reads the grid while it handles events.
    if (DuplicateSearch *s = m_Compare.search())
        s->rows().drain();
}

void SearchRun::doEvents()
{
    // Unthrottled: the callers already refresh at most once a second.
    m_LastPump = Clock::now();
    ++m_PumpCalls;
    showCounts();
    drainRows();
    m_Window.processEvents();
}

bool SearchRun::hasPendingInput()
{
    // Does not look at the event queue: it only says whether the pump interval has passed since
    // events were last handled.
    return Clock::now() - m_LastPump >= m_PumpInterval;
}

void SearchRun::DoEventsIfInput()
{
    pump();
}

bool SearchRun::progressRefreshDue(bool longInterval) const
{
    return progressRefreshDueAt(Clock::now(), longInterval);
}

bool SearchRun::progressRefreshDueAt(Clock::time_point now, bool longInterval) const
{
    // Exactly the interval is not yet due, unlike in pumpAt: with 1,000 ms set, a refresh is due
    // only after more than 1,000 ms.
    return now - m_LastProgressRefresh > (longInterval ? m_RefreshIntervalLong : m_RefreshInterval);
}

// --- panels the comparison and the scanners write -----------------------------------------------

void SearchRun::setLabel(Label label, const QString &text)
{
    // Indexed by the value of Label, so the entries must keep the order of that enum; otherwise
    // texts land in the wrong field. Values outside the table are ignored.
    static const RunLabel map[] = { RunLabel::lblAktion, RunLabel::lblAktionDatei, RunLabel::lblAktionDatei2,
        RunLabel::lblAktionFilesize, RunLabel::lblAktionArchivFile, RunLabel::lblAktionProgress };
    const int i = int(label);
    if (i >= 0 && i < int(std::size(map)))
        setLabel(map[i], text);
}

void SearchRun::setCounter(Counter counter, const QString &text)
{
    // Follows the order of Counter in the same way. Its four entries match the four slots of
    // m_Counts, which showCounts passes through here.
    static const RunLabel map[]
        = { RunLabel::lblGruppen, RunLabel::lblDups, RunLabel::lblVergleiche, RunLabel::lblChecksumCreated };
    const int i = int(counter);
    if (i >= 0 && i < int(std::size(map)))
        setLabel(map[i], text);
}

// Only stores the number during a search; the text is made later by showCounts. Values 1, 2 and 3
// set between two pumps therefore cost one label update, showing 3.
void SearchRun::setCount(Counter counter, qint64 value)
{
    const size_t i = size_t(counter);
    if (i >= m_Counts.size())
        return;
    m_Counts[i] = value;
    m_CountShown[i] = false;
    m_CountsPending = true;
    // Outside a search nothing may pump again soon: shown at once.
    if (!m_Window.isBusy())
        showCounts();
}

void SearchRun::showCounts()
{
    if (!m_CountsPending)
        return;
    m_CountsPending = false;
    for (size_t i = 0; i < m_Counts.size(); ++i) {
        // The flags start as true, so a counter that was never set keeps the caption it has and is
        // not overwritten with 0.
        if (m_CountShown[i])
            continue;
        m_CountShown[i] = true;
        setCounter(Counter(i), GroupedNumber(m_Counts[i]));
    }
}

void SearchRun::setSkipEnabled(bool on)
{
    m_Window.setStopEnabled(2, on);
}

void SearchRun::setLabel(RunLabel label, const QString &text)
{
    // The copy is what the statistics line in the log is built from, so a caption set directly on
    // the window would be missing there. The label serves as an index and must be below
    // RunLabelCount.
    m_LastLabels[size_t(label)] = text;
    m_Window.setLabel(label, text);
}

void SearchRun::setStopEnabled(int index, bool enabled)
{
    m_Window.setStopEnabled(index, enabled);
}

void SearchRun::Search_CheckFile(const QString &folder, const QString &fileName, const QString &fullPath,
    qint64 size, double dateModified, double dateCreated, qint32 &attributes, quint8 archiveKind)
{
    // Files found inside archives enter the comparison here, through the stage that also checks
    // the files of the walk.
    m_Compare.checkMember(
        folder, fileName, fullPath, size, dateModified, dateCreated, attributes, archiveKind);
}

// --- progress display -------------------------------------------------------------------------

QString SearchRun::elapsedText()
{
    // Measured from the start of the search. Pause does not move that start, so time spent paused
    // counts as well.
    const qint64 ms
        = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_SearchStartClock).count();
    // Capped at the largest 32-bit value before the cast. The seconds are kept in a member because
    // the error traps report them and other windows read them.
    m_ElapsedSeconds = qint32(qMin<qint64>(ms / 1000, std::numeric_limits<qint32>::max()));
    return ElapsedTimeText(m_ElapsedSeconds);
}

void SearchRun::DrawProgressBar(qint32 percent)
{
    const qint32 p = qBound(0, percent, 100);
    // An empty tag means that nothing has been drawn yet. It needs its own test because an empty
    // string converts to 0, and the first 0 percent would be taken as already drawn.
    if (!m_ProgressBarTag.isEmpty() && m_ProgressBarTag.toInt() == p)
        return;
    m_ProgressBarTag = QString::number(p);
    m_Window.drawProgressBar(p);
}

void SearchRun::resetProgressBar()
{
    // Forgets the last value, so that the 0 is drawn even if the bar already stood there.
    m_ProgressBarTag.clear();
    DrawProgressBar(0);
}

// The full refresh: labels first, then the statistics line built from them, then the memory check,
// and the events last. Callers decide when it is due, since nothing in here limits how often it
// runs.
void SearchRun::Search_ShowProgress()
{
    ErrorTrap trap(u"Search_ShowProgress"_s, kModule,
        { debugRef(m_ElapsedSeconds), debugRef(m_Counters.SearchStart), debugRef(m_ProgressPercent),
            debugRef(m_ProgressPercentShown), debugRef(m_Counters.FilesTotal),
            debugRef(m_Counters.ArchivesTotal), debugRef(m_Counters.ArchivesScanned),
            debugRef(m_Settings.m_LogStatistics) });
    trap.run([&] {
        // Comes first so that the pending group and duplicate counts are in m_LastLabels before
        // the statistics line reads them.
        showCounts();
        const CompareCounters &cc = compareCounters();
        trap.at(10);
        const QString elapsed = elapsedText();
        setLabel(RunLabel::lblDauer, elapsed);
        trap.at(20);
        m_ProgressPercent = ProgressPercent(cc.FilesFound, m_Counters.FilesTotal);
        // Bar, caption and taskbar change only when the whole percent does. In a search of 150,000
        // files one percent is about 1,500 files, so most refreshes skip this.
        if (m_ProgressPercent != m_ProgressPercentShown) {
            DrawProgressBar(m_ProgressPercent);
            m_Window.setCaption(QString::number(m_ProgressPercent) + u"% - "_s + m_WindowTitle);
            m_ProgressPercentShown = m_ProgressPercent;
            if (m_Settings.m_TaskbarProgress)
                TaskbarProgress::SetProgressTaskbar(
                    m_Window.windowId(), m_ProgressPercent, 100, TaskbarProgress::Normal);
        }
        trap.at(30);
        const QString gesamt = GroupedNumber(cc.FilesFound) + u" / "_s + GroupedNumber(m_Counters.FilesTotal);
        setLabel(RunLabel::lblGesamt, gesamt);
        // Here and below, a figure that is still zero leaves its label untouched instead of
        // writing a 0.
        if (m_Counters.ArchivesTotal >= 1)
            setLabel(RunLabel::lblGesamtArchive,
                QString::number(m_Counters.ArchivesScanned) + u" / "_s
                    + QString::number(m_Counters.ArchivesTotal));
        if (cc.Comparisons > 0)
            setLabel(RunLabel::lblVergleiche, groupedFrom1000(cc.Comparisons));
        if (cc.ExcludedFiles >= 1)
            setLabel(RunLabel::lblFilterFiles, groupedFrom1000(cc.ExcludedFiles));
        if (m_Counters.FoldersExcluded >= 1)
            setLabel(RunLabel::lblFilterFolder, groupedFrom1000(m_Counters.FoldersExcluded));

        trap.at(40);
        const Clock::time_point now = Clock::now();
        // This setting is a fraction of a day too: 0.5 would be 43,200,000 ms, or twelve hours.
        const auto interval
            = std::chrono::milliseconds(qint64(m_Settings.m_LogStatisticsInterval * 86400000.0));
        if (m_Settings.m_LogStatistics == 1 && now - m_LastStatisticsLog >= interval) {
            StatisticsLineValues v;
            v.elapsed = elapsed;
            // Taken from the bar, so the log shows the percent as drawn, held between 0 and 100.
            v.percentTag = m_ProgressBarTag;
            v.files = gesamt;
            v.labels = m_LastLabels;
            v.ramBytes = m_MemoryMeasure ? m_MemoryMeasure() : 0;
            LogProtokoll(StatisticsLine(v), false, false, true);
            m_LastStatisticsLog = now;
        }

        trap.at(50);
        // Groups and duplicates together are taken as the rows. 100,000 groups and 650,000
        // duplicates make 750,000, which triggers a measurement with Unicode support but not
        // without it, where the threshold is 930,000.
        if (MemoryLimitReached(cc.Groups + cc.DupCount, m_Settings.m_bUnicodeSupport, m_MemoryMeasure)) {
            // Only requests the stop; the search ends when it next reads the state, and the reason
            // tells this apart from a stop by the user.
            runState() = SearchStop;
            stopReason() = StopReasonMemory;
        }
        // Read anew after the work above, so its duration does not count towards the next
        // interval, and set before doEvents, so that a handler asking progressRefreshDue finds
        // nothing due.
        m_LastProgressRefresh = Clock::now();
        doEvents();
    });
}

// The light refresh: only the elapsed time is renewed before the events are handled. It leaves
// m_LastProgressRefresh alone, so a caller that paces itself by it has to call
// markProgressRefreshed.
void SearchRun::Search_ShowProgress2()
{
    ErrorTrap trap(u"Search_ShowProgress2"_s, kModule, { debugRef(m_ElapsedSeconds) });
    trap.run([&] {
        setLabel(RunLabel::lblDauer, elapsedText());
        doEvents();
    });
}

} // namespace velmor
