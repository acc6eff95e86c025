/*
 * Collects facts about the running Linux system from /proc, /etc and libc and hands them out in
 * structures shaped like those of the Windows API. Functions that take raw file text do the
 * parsing and open nothing themselves; thin readers fetch the text and pass it on, so a parser can
 * be run on any sample. A file that cannot be read arrives as empty text, which the parsers turn
 * into zeros or fallback names. The version predicates judge only the PlatformVersion passed to
 * them. InitLocaleFormats stores its result in the globals g_LocaleID and g_LogDateFormat instead
 * of returning it.
 */
#include "platform/sysinfo.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/eventpump.h"
#include "platform/filename.h"
#include "platform/globals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QLockFile>
#include <QMap>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <vector>

namespace velmor {

namespace {

// An unreadable file and an empty one both come back as an empty array, so callers test isEmpty()
// to decide on a fallback.
QByteArray readProcFile(const char *path)
{
    QFile f(QString::fromLatin1(path));
    // /proc files report size 0: read until the end.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "Key:   123 kB" lines of /proc: the number in bytes when the unit is kB.
QHash<QByteArray, quint64> procFigures(const QByteArray &text)
{
    // Lines whose value does not start with a number are left out. "VmRSS:   1234 kB" becomes
    // VmRSS = 1234 * 1024 = 1263616, a figure without a unit stays as it is, and a repeated key
    // keeps its last value.
    QHash<QByteArray, quint64> figures;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        // simplified() turns runs of tabs and spaces into one space, so part 0 is the number and
        // part 1 the unit. value() gives an empty array when there is no such part.
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        quint64 value = parts.value(0).toULongLong(&ok);
        if (!ok)
            continue;
        if (parts.value(1) == "kB")
            value *= 1024u;
        figures.insert(line.left(colon).trimmed(), value);
    }
    return figures;
}

utsname unameOf()
{
    // Zeroed first, so that a failing uname() leaves empty strings instead of stack garbage.
    utsname u {};
    ::uname(&u);
    return u;
}

} // namespace

// Reads KEY=value lines, skipping blank lines and "#" comments; a repeated key keeps its last
// value. The same format serves the locale files, see SystemLocaleNameFrom.
QHash<QString, QString> ParseOsRelease(const QByteArray &text)
{
    QHash<QString, QString> values;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        if (line.isEmpty() || line.startsWith('#') || eq <= 0)
            continue;
        QByteArray value = line.mid(eq + 1);
        // The length check keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
            && value.back() == value.front()) {
            const char quote = value.front();
            value = value.mid(1, value.size() - 2);
            // Backslash escapes count only inside double quotes: "a \"b\"" gives a "b", while
            // single-quoted text is taken literally. A backslash at the very end has nothing to
            // escape and stays.
            if (quote == '"') {
                QByteArray plain;
                for (qsizetype i = 0; i < value.size(); ++i) {
                    if (value[i] == '\\' && i + 1 < value.size())
                        ++i;
                    plain.append(value[i]);
                }
                value = plain;
            }
        }
        values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(value));
    }
    return values;
}

// Builds the version record from text alone. With ID=debian, VERSION_ID=12 and release
// 6.1.0-18-amd64, ShortName is "debian 12 K6.1.0-18-amd64". With an empty osRelease the kernel
// name stands in for the distribution, so Name begins "Linux (Kernel ".
WindowsVersionInfo VersionInfoFrom(
    const QByteArray &osRelease, const QString &kernelName, const QString &kernelRelease)
{
    const QHash<QString, QString> os = ParseOsRelease(osRelease);
    WindowsVersionInfo v;
    QString pretty = os.value(QStringLiteral("PRETTY_NAME"));
    if (pretty.isEmpty())
        pretty = QString(os.value(QStringLiteral("NAME"), kernelName) + QLatin1Char(' ')
            + os.value(QStringLiteral("VERSION")))
                     .trimmed();
    const QString id = os.value(QStringLiteral("ID"), kernelName.toLower());
    const QString versionId = os.value(QStringLiteral("VERSION_ID"));
    v.Name = pretty + QStringLiteral(" (Kernel ") + kernelRelease + QLatin1Char(')');
    // trimmed() removes the blank that is left behind when the distribution states no VERSION_ID.
    v.ShortName = QString(id + QLatin1Char(' ') + versionId).trimmed() + QStringLiteral(" K") + kernelRelease;
    // "6.1.0-18-amd64": major 6, minor 1, patch level 0
    const QStringList numbers = kernelRelease.section(QLatin1Char('-'), 0, 0).split(QLatin1Char('.'));
    // value() yields an empty string for a number that is not there, and toInt() makes 0 of it:
    // release "6.9-rc1" gives major 6, minor 9 and Build "0".
    v.Major = numbers.value(0).toInt();
    v.Minor = numbers.value(1).toInt();
    v.Version = QString::number(v.Major) + QLatin1Char('.') + QString::number(v.Minor);
    v.Build = QString::number(numbers.value(2).toInt());
    v.PlatformId = kernelName;
    v.IsServer = os.value(QStringLiteral("VARIANT_ID")).contains(QLatin1String("server"));
    v.ProductType = v.IsServer ? 3 : 1;
    return v;
}

WindowsVersionInfo GetWindowsVersionInfo()
{
    // The copy in /etc goes first because it is the one an administrator may override; /usr/lib
    // holds the distribution's own.
    QByteArray osRelease = readProcFile("/etc/os-release");
    if (osRelease.isEmpty())
        osRelease = readProcFile("/usr/lib/os-release");
    const utsname u = unameOf();
    return VersionInfoFrom(osRelease, QString::fromUtf8(u.sysname), QString::fromUtf8(u.release));
}

PlatformVersion ReportedPlatformVersion()
{
    return {};
}

bool IsWindowsNT4(const PlatformVersion &v)
{
    return v.platformId == 2 && v.major == 4 && v.minor == 0 && v.build >= 1381;
}
bool IsWindows2000(const PlatformVersion &v)
{
    return v.platformId == 2 && v.major == 5 && v.minor == 0;
}
bool IsWindowsXP(const PlatformVersion &v)
{
    return v.platformId == 2 && v.major == 5 && v.minor == 1 && v.build >= 2600;
}
// Minor 1 and above takes in both 5.1 (XP) and 5.2 (Server 2003).
bool IsWindowsXPor2003(const PlatformVersion &v)
{
    return v.platformId == 2 && v.major == 5 && v.minor >= 1 && v.build >= 2600;
}
bool IsWindowsVistaOrLater(const PlatformVersion &v)
{
    return v.major >= 6;
}
bool IsWindows7OrLater(const PlatformVersion &v)
{
    return v.major > 6 || (v.major == 6 && v.minor >= 1);
}
bool IsWindows8OrLater(const PlatformVersion &v)
{
    return v.major >= 10 || (v.major == 6 && v.minor >= 2);
}
// Windows 11 still carries version 10.0, so only the build number, from 22000 on, tells it from
// Windows 10.
bool IsWindows11(const PlatformVersion &v)
{
    return v.major == 10 && v.minor == 0 && v.build >= 22000;
}

bool xIsOS(qint32 osValue)
{
    return osValue == 3 || osValue == 18;
}

// A 64-bit process settles the question by itself. A 32-bit one asks the kernel, whose machine
// name holds "64" on a 64-bit system, as in x86_64 or aarch64.
bool Is64BitWindows()
{
    const utsname u = unameOf();
    return sizeof(void *) == 8 || QByteArray(u.machine).contains("64");
}

// Pid 0 stands for the calling process. A process that has ended, or whose status cannot be read,
// counts as not elevated.
bool IsProcessElevated(qint64 pid)
{
    if (pid == 0)
        return ::geteuid() == 0;
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("Uid:"))
            return line.mid(4).simplified().split(' ').value(1) == "0"; // real, effective, saved, fs
    // Reached only when the status text has no Uid line. For a set-uid program started by user
    // 1000 that line reads "1000 0 0 0", and field 1, the effective id, makes the answer true.
    return false;
}

// True for group id 0 or for membership in a group named sudo, wheel or admin, whichever is met
// first.
bool IsUserInAdminGroup()
{
    // With size 0, getgroups() only reports how many supplementary groups there are.
    const int n = ::getgroups(0, nullptr);
    // The extra element keeps data() usable when there are no groups; the resize below then cuts
    // the list to what was really filled, or to nothing after an error.
    std::vector<gid_t> groups(size_t(n > 0 ? n : 0) + 1);
    const int got = ::getgroups(n, groups.data());
    groups.resize(size_t(got > 0 ? got : 0));
    // POSIX leaves open whether getgroups() includes the effective group, so it is added by hand;
    // a duplicate does no harm here.
    groups.push_back(::getegid());
    for (gid_t g : groups) {
        if (g == 0)
            return true;
        if (const group *gr = ::getgrgid(g)) {
            const QByteArray name = gr->gr_name;
            if (name == "sudo" || name == "wheel" || name == "admin")
                return true;
        }
    }
    return false;
}

bool AdminRightsAvailable()
{
    ErrorTrap trap(QStringLiteral("AdminRightsAvailable"), QStringLiteral("z_System"));
    return trap.run([] { return ::geteuid() == 0 && IsUserInAdminGroup(); }, false);
}

// Looks up the effective user, not the login user, and falls back to the USER variable when the
// account has no passwd entry or the lookup fails.
QString GetCurrentUserNameWIDE()
{
    std::vector<char> buffer(16384);
    passwd pw {};
    passwd *result = nullptr;
    // getpwuid_r() also returns 0 when no entry matches and then leaves result null, hence both
    // tests. The name points into buffer, so it has to be converted before this function returns.
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result)
        return FileNameFromBytes(result->pw_name);
    return qEnvironmentVariable("USER");
}

QString GetComputerNameWIDE()
{
    char name[256] = {};
    // One byte less than the array is offered: a name cut to fit may come without its terminator,
    // and the zeroed last byte supplies it.
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    // Only the host part is kept: "box.lan" gives "box".
    return QString::fromUtf8(name).section(QLatin1Char('.'), 0, 0);
}

qint64 ResidentBytesFromStatus(const QByteArray &procSelfStatus)
{
    // Text without a VmRSS line gives 0.
    return qint64(procFigures(procSelfStatus).value("VmRSS"));
}

qint64 GetProcessMemoryUsage()
{
    return ResidentBytesFromStatus(readProcFile("/proc/self/status"));
}

// Derives the memory record from the two /proc texts. With MemTotal 8000 kB and MemAvailable 2000
// kB the load is (8000 - 2000) * 100 / 8000 = 75 percent.
MemoryStatusEx MemoryStatusFrom(
    const QByteArray &procMeminfo, const QByteArray &procSelfStatus, quint64 totalVirtual)
{
    const QHash<QByteArray, quint64> mem = procFigures(procMeminfo);
    MemoryStatusEx s;
    s.ullTotalPhys = mem.value("MemTotal");
    // Kernels before 3.14 have no MemAvailable.
    s.ullAvailPhys = mem.contains("MemAvailable")
        ? mem.value("MemAvailable")
        : mem.value("MemFree") + mem.value("Cached") + mem.value("Buffers");
    // The figures are unsigned. Without this cap, an available amount above the total would make
    // the subtraction in the load figure wrap to a huge number.
    s.ullAvailPhys = std::min(s.ullAvailPhys, s.ullTotalPhys);
    // The page file totals count physical memory plus swap, not swap alone.
    s.ullTotalPageFile = s.ullTotalPhys + mem.value("SwapTotal");
    s.ullAvailPageFile = s.ullAvailPhys + mem.value("SwapFree");
    // Empty or unreadable meminfo leaves the total at 0, and the guard avoids dividing by it.
    if (s.ullTotalPhys)
        s.dwMemoryLoad = quint32((s.ullTotalPhys - s.ullAvailPhys) * 100u / s.ullTotalPhys);
    s.ullTotalVirtual = totalVirtual;
    const quint64 used = procFigures(procSelfStatus).value("VmSize");
    // Also unsigned: a process using more than totalVirtual reports 0 left instead of wrapping.
    s.ullAvailVirtual = used < totalVirtual ? totalVirtual - used : 0;
    return s;
}

MemoryStatusEx GetMemoryStatusEx()
{
    // The user address space taken as the ceiling: 128 TiB for a 64-bit process, 3 GiB for a
    // 32-bit one. A soft RLIMIT_AS can only lower it.
    quint64 total = sizeof(void *) == 8 ? (quint64(1) << 47) : (quint64(3) << 30);
    rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        total = std::min<quint64>(total, limit.rlim_cur);
    return MemoryStatusFrom(readProcFile("/proc/meminfo"), readProcFile("/proc/self/status"), total);
}

IEVersionInfo GetIEVersion()
{
    return {};
}

// Returns names that each end in a tab, or an empty string if none was found. /proc/cpuinfo has
// one block per logical processor, so two packages with eight processors each list sixteen blocks
// but give two names.
QString CpuNamesFrom(const QByteArray &procCpuinfo)
{
    // One name per processor package, as the system lists packages.
    QMap<int, QString> packages;
    QString first;
    QString name;
    int package = -1;
    // Closes one block: the first name seen for a package wins, and name and package are reset so
    // that nothing leaks into the next block.
    auto flush = [&] {
        if (!name.isEmpty()) {
            if (first.isEmpty())
                first = name;
            if (package >= 0 && !packages.contains(package))
                packages.insert(package, name);
        }
        name.clear();
        package = -1;
    };
    for (const QByteArray &line : procCpuinfo.split('\n')) {
        // A blank line ends a block.
        if (line.trimmed().isEmpty()) {
            flush();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed();
        const QString value = QString::fromUtf8(line.mid(colon + 1).trimmed());
        // "model name" always takes over, while "Model" fills in only when the block has no name
        // yet.
        if (key == "model name" || (key == "Model" && name.isEmpty()))
            name = value;
        else if (key == "physical id")
            package = value.toInt();
    }
    // The last block may end without a blank line, so it is closed here.
    flush();
    QString text;
    // No block paired a name with a physical id. The blocks then cannot be told apart by package,
    // so one name stands for all of them.
    if (packages.isEmpty() && !first.isEmpty())
        return first + QLatin1Char('\t');
    for (const QString &n : std::as_const(packages))
        text += n + QLatin1Char('\t');
    return text;
}

// Where cpuinfo gives no name, the machine name from uname takes its place, with the same trailing
// tab, so callers can split both forms alike.
QString GetCPUstring2()
{
    QString names = CpuNamesFrom(readProcFile("/proc/cpuinfo"));
    if (names.isEmpty())
        names = QString::fromUtf8(unameOf().machine) + QLatin1Char('\t');
    return names;
}

// An environment name can be neither empty nor contain "=", so such a request gives an empty
// string without a lookup. An unset variable gives an empty string too.
QString xGetEnvironmentVariableWide(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('=')))
        return {};
    return FileNameFromBytes(qgetenv(FileNameToBytes(name).constData()));
}

// Replaces %NAME% references by their environment values. Unset or empty variables leave the
// reference standing, and a single "%" without a partner ends the search.
QString ReplaceSystemvariablen(const QString &text)
{
    QString result = text;
    qsizetype start = 0;
    ErrorTrap trap(QStringLiteral("ReplaceSystemvariablen"), QStringLiteral("z_System"),
        { debugRef(text), debugRef(result), debugRef(start) });
    trap.run([&] {
        for (;;) {
            // The search runs over the unchanged text while the edits go to result, so positions
            // stay valid whatever the length of the inserted values.
            const qsizetype open = text.indexOf(QLatin1Char('%'), start);
            if (open < 0)
                return;
            const qsizetype close = text.indexOf(QLatin1Char('%'), open + 1);
            if (close < 0)
                return;
            // Continues behind the closing sign, so that it is not taken as the opening one of the
            // next reference. In "%A%b%C%" the pairs are %A% and %C%.
            start = close + 1;
            const QString reference = text.mid(open, close - open + 1);
            const QString value = xGetEnvironmentVariableWide(text.mid(open + 1, close - open - 1));
            if (!value.isEmpty())
                result.replace(reference, value);
        }
    });
    return result;
}

// Maps a POSIX locale name to a Windows language id. The match is exact and needs the territory:
// "de_AT" is found, while plain "de" gets the value for unknown names, 0x1000.
qint32 LocaleIdOfName(const QString &localeName)
{
    static const QHash<QString, qint32> ids = {
        { QStringLiteral("de_DE"), 0x0407 },
        { QStringLiteral("de_AT"), 0x0C07 },
        { QStringLiteral("de_CH"), 0x0807 },
        { QStringLiteral("de_LU"), 0x1007 },
        { QStringLiteral("en_US"), 0x0409 },
        { QStringLiteral("en_GB"), 0x0809 },
        { QStringLiteral("en_AU"), 0x0C09 },
        { QStringLiteral("en_CA"), 0x1009 },
        { QStringLiteral("en_IE"), 0x1809 },
        { QStringLiteral("fr_FR"), 0x040C },
        { QStringLiteral("fr_BE"), 0x080C },
        { QStringLiteral("fr_CA"), 0x0C0C },
        { QStringLiteral("fr_CH"), 0x100C },
        { QStringLiteral("it_IT"), 0x0410 },
        { QStringLiteral("es_ES"), 0x0C0A },
        { QStringLiteral("es_MX"), 0x080A },
        { QStringLiteral("nl_NL"), 0x0413 },
        { QStringLiteral("nl_BE"), 0x0813 },
        { QStringLiteral("pt_BR"), 0x0416 },
        { QStringLiteral("pt_PT"), 0x0816 },
        { QStringLiteral("pl_PL"), 0x0415 },
        { QStringLiteral("ru_RU"), 0x0419 },
        { QStringLiteral("uk_UA"), 0x0422 },
        { QStringLiteral("cs_CZ"), 0x0405 },
        { QStringLiteral("sk_SK"), 0x041B },
        { QStringLiteral("da_DK"), 0x0406 },
        { QStringLiteral("fi_FI"), 0x040B },
        { QStringLiteral("sv_SE"), 0x041D },
        { QStringLiteral("nb_NO"), 0x0414 },
        { QStringLiteral("hu_HU"), 0x040E },
        { QStringLiteral("tr_TR"), 0x041F },
        { QStringLiteral("el_GR"), 0x0408 },
        { QStringLiteral("ja_JP"), 0x0411 },
        { QStringLiteral("ko_KR"), 0x0412 },
        { QStringLiteral("zh_CN"), 0x0804 },
        { QStringLiteral("zh_TW"), 0x0404 },
        { QStringLiteral("ro_RO"), 0x0418 },
        { QStringLiteral("hr_HR"), 0x041A },
        { QStringLiteral("sl_SI"), 0x0424 },
        { QStringLiteral("bg_BG"), 0x0402 },
    };
    // "de_DE.UTF-8@euro" -> "de_DE"; the C locale is US English.
    const QString name = localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return 0x0409;
    return ids.value(name, 0x1000);
}

// The locale files use the same KEY=value form as os-release; without a LANG line the result is
// empty.
QString SystemLocaleNameFrom(const QByteArray &localeConfig)
{
    return ParseOsRelease(localeConfig).value(QStringLiteral("LANG"));
}

// A LANG in the system's locale file decides; without one the user's locale stands in. The second
// file is read only if the first is missing or empty, not if it merely lacks LANG.
void InitLocaleFormats()
{
    const qint32 user = LocaleIdOfName(QLocale::system().name());
    QByteArray config = readProcFile("/etc/default/locale");
    if (config.isEmpty())
        config = readProcFile("/etc/locale.conf");
    const QString systemName = SystemLocaleNameFrom(config);
    const qint32 system = systemName.isEmpty() ? user : LocaleIdOfName(systemName);
    g_LocaleID = system != user ? system : user;
    g_LogDateFormat = QStringLiteral("General Date");
}

// Polls until the lock file can be taken, then gives it up at once: true means it was free at that
// moment, and the caller does not hold it. False means the time ran out.
bool WaitForMutexRelease(const QString &lockFilePath, qint32 &timeoutMs, qint32 pollMs)
{
    QElapsedTimer clock;
    clock.start();
    // Whole seconds, halves to even: 2500 ms give 2, 3500 ms give 4.
    qint32 seconds = timeoutMs / 1000;
    const qint32 rest = timeoutMs % 1000;
    if (rest > 500 || (rest == 500 && (seconds % 2) != 0))
        ++seconds;
    // The caller's variable comes back holding whole seconds, not milliseconds, so it must be set
    // afresh before another call.
    timeoutMs = seconds;
    for (;;) {
        // A new QLockFile on each round, with a timeout of 0, so that the attempt itself does not
        // block and the event pump below gets its turn.
        QLockFile lock(lockFilePath);
        if (lock.tryLock(0)) {
            lock.unlock();
            return true;
        }
        if (lock.error() != QLockFile::LockFailedError)
            return true; // no lock to wait for (the folder is gone or cannot be read)
        EventPump::doEventsNow(QEventLoop::AllEvents, pollMs);
        // At least 1 ms: a pollMs of 0 would spin, and a negative one would turn into a huge
        // unsigned sleep.
        QThread::msleep(quint64(std::max(pollMs, 1)));
        // Compares completed seconds, so with a limit of 2 the wait ends at the first check made
        // after 3000 ms or later.
        if (clock.elapsed() / 1000 > seconds)
            return false;
    }
}

} // namespace velmor
