/*
 * Appends a short UTF-16 report to a log file when a fatal signal arrives, then lets the signal
 * end the process. InstallExceptionFilter does the work that may allocate, such as converting the
 * path, and leaves the result in static storage; the handler then uses only that storage, its
 * stack and calls allowed in a signal handler. RemoveExceptionFilter puts back the actions saved
 * at installation.
 */
#include "platform/desktop/crashhandler.h"

#include "platform/files/filename.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace velmor {

namespace {

// The position of a signal here is also its index in g_previous.
constexpr int kSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT };
constexpr int kSignalCount = int(sizeof kSignals / sizeof kSignals[0]);

// True while g_previous holds the actions to restore.
std::atomic<bool> g_installed { false };
struct sigaction g_previous[kSignalCount];
char g_logPath[4096];
// Room to report a stack overflow: the handler cannot run on the exhausted stack.
alignas(16) char g_altStack[64 * 1024];

// A fixed buffer that formats without allocating.
struct Report
{
    // Text beyond 2048 characters is dropped without notice; size never passes the end and there
    // is no closing zero.
    char text[2048];
    size_t size = 0;

    void add(const char *s)
    {
        while (*s && size < sizeof text)
            text[size++] = *s++;
    }
    void addNumber(long long value, int minDigits = 1)
    {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        // Negating in unsigned arithmetic also works for the smallest long long, whose positive
        // counterpart does not fit the signed type.
        unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(value)
                                        : static_cast<unsigned long long>(value);
        // Digits come out last first and are copied in reverse below. The loop runs at least once,
        // so 0 gives "0".
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v && n < 24);
        while (n < minDigits && n < 24)
            digits[n++] = '0';
        if (negative)
            add("-");
        while (n > 0 && size < sizeof text)
            text[size++] = digits[--n];
    }
};

// Civil date of a day count since 1970-01-01 (UTC).
void civilFromDays(long long z, long long &y, unsigned &m, unsigned &d)
{
    // Works in years that begin in March, which puts the leap day last. Day 0 becomes 719468: era
    // 4, yoe 369, doy 306 and mp 10 give January 1 of 1969 in that count, and the last step makes
    // it 1970.
    z += 719468;
    // Division truncates toward zero, so negative days are shifted first to round down.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the previous March-based year.
    y += m <= 2;
}

// Adding a zero byte to each character gives little-endian UTF-16 only for ASCII, so reports must
// contain nothing else.
void writeUtf16(int fd, const Report &r)
{
    char out[sizeof r.text * 2];
    for (size_t i = 0; i < r.size; ++i) {
        out[2 * i] = r.text[i];
        out[2 * i + 1] = 0;
    }
    size_t done = 0;
    while (done < r.size * 2) {
        // write may take fewer bytes than asked, so the rest is offered again; an error ends the
        // attempt.
        const ssize_t n = ::write(fd, out + done, r.size * 2 - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
}

// Keep this free of allocation, locks and stdio: the signal may have interrupted any of them
// halfway. The raised signal stays blocked until the handler returns, and then the default action
// applies.
void onFatalSignal(int sig, siginfo_t *info, void *)
{
    const int savedErrno = errno;
    Report r;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    long long y;
    unsigned mo, d;
    // gmtime is not allowed in a signal handler, so date and time are worked out from the seconds.
    civilFromDays(now.tv_sec / 86400, y, mo, d);
    const long long secs = now.tv_sec % 86400;
    r.add("\r\n");
    r.addNumber(y, 4), r.add("-"), r.addNumber(mo, 2), r.add("-"), r.addNumber(d, 2), r.add(" ");
    r.addNumber(secs / 3600, 2), r.add(":"), r.addNumber(secs / 60 % 60, 2), r.add(":"),
        r.addNumber(secs % 60, 2);
    r.add(" UTC - Error ");
    r.addNumber(kUnhandledExceptionNumber);
    r.add(" (Exception Handler)\r\nAn unhandled error (");
    r.add(ExceptionNameOfSignal(sig, info ? info->si_code : 0));
    r.add(") \r\noccurred at: ");
    r.addNumber(info ? static_cast<long long>(reinterpret_cast<intptr_t>(info->si_addr)) : 0);
    r.add(". NOT ok to continue.\r\nSignal: ");
    r.addNumber(sig);
    r.add(", process ");
    r.addNumber(::getpid());
    r.add("\r\n");

    // If the log cannot be opened the report is lost, but the signal is still raised.
    const int fd = ::open(g_logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        struct stat st;
        // The byte order mark belongs only at the start, so it is written just when the file is
        // empty.
        if (::fstat(fd, &st) == 0 && st.st_size == 0) {
            const char bom[2] = { char(0xFF), char(0xFE) };
            (void)!::write(fd, bom, 2);
        }
        writeUtf16(fd, r);
        ::close(fd);
    }
    // The handler was installed with SA_RESETHAND: the signal now ends the program
    // the ordinary way (with its exit status and core dump).
    errno = savedErrno;
    ::raise(sig);
}

} // namespace

// The code matters only for SIGILL and SIGFPE. SIGABRT has no name of its own and ends in the
// default.
const char *ExceptionNameOfSignal(int signal, int code)
{
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
        return "EXCEPTION_ACCESS_VIOLATION";
    case SIGTRAP:
        return "EXCEPTION_BREAKPOINT";
    case SIGILL:
        return code == ILL_PRVOPC || code == ILL_PRVREG ? "EXCEPTION_PRIV_INSTRUCTION"
                                                        : "EXCEPTION_ILLEGAL_INSTRUCTION";
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV:
            return "EXCEPTION_INT_DIVIDE_BY_ZERO";
        case FPE_INTOVF:
            return "EXCEPTION_INT_OVERFLOW";
        case FPE_FLTDIV:
            return "EXCEPTION_FLT_DIVIDE_BY_ZERO";
        case FPE_FLTOVF:
            return "EXCEPTION_FLT_OVERFLOW";
        case FPE_FLTINV:
            return "EXCEPTION_FLT_INVALID_OPERATION";
        case FPE_FLTSUB:
            return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
        default:
            return "Unknown exception type";
        }
    default:
        return "Unknown exception type";
    }
}

bool InstallExceptionFilter(const QString &errorLogPath)
{
    // A second call keeps the first log path. Going on would save our own handler in g_previous,
    // and removal would then restore it.
    if (g_installed.load())
        return true;
    const QByteArray path = FileNameToBytes(errorLogPath);
    // A path longer than the buffer is cut to leave room for the closing zero.
    const size_t n = std::min(size_t(path.size()), sizeof g_logPath - 1);
    std::memcpy(g_logPath, path.constData(), n);
    g_logPath[n] = 0;

    stack_t alt {};
    // sigaltstack acts on the calling thread only, not on the whole process.
    alt.ss_sp = g_altStack;
    alt.ss_size = sizeof g_altStack;
    ::sigaltstack(&alt, nullptr);

    struct sigaction action
    {
    };
    action.sa_sigaction = onFatalSignal;
    // SA_SIGINFO supplies the code and address for the report, SA_ONSTACK selects the alternate
    // stack, and SA_RESETHAND restores the default action on entry, so the second raise does not
    // come back here.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    g_installed.store(true);
    return true;
}

void RemoveExceptionFilter()
{
    // exchange lets just one caller restore the saved actions; a later call takes this branch.
    if (!g_installed.exchange(false)) {
        // Nothing of ours in force: the default handling applies.
        struct sigaction dfl
        {
        };
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        for (int sig : kSignals) {
            struct sigaction current
            {
            };
            ::sigaction(sig, nullptr, &current);
            // Only signals still pointing at our handler are reset, so handlers set by others
            // stay. The flag is tested first because sa_sigaction is meaningful only with
            // SA_SIGINFO.
            if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == onFatalSignal)
                ::sigaction(sig, &dfl, nullptr);
        }
        return;
    }
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
}

bool IsExceptionFilterInstalled()
{
    return g_installed.load();
}

} // namespace velmor
