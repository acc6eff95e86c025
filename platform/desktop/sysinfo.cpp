/*
 * Answers questions about the system, the user, memory, processors and locale from /proc,
 * configuration files and system calls. The reading is kept apart from the evaluation: functions
 * such as VersionInfoFrom, MemoryStatusFrom and CpuNamesFrom work on text passed to them, and thin
 * callers supply the real files. A file that cannot be read counts as empty text, so failures show
 * up as zeros, empty strings or a fallback. InitLocaleFormats stores its results in globals, and
 * WaitForMutexRelease is the one function here that waits.
 */
#include "platform/desktop/sysinfo.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/eventpump.h"
#include "platform/files/filename.h"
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

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

QByteArray readProcFile(const char *path)
{
    QFile f(QString::fromLatin1(path));
    // /proc files report size 0: read until the end.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "Key:   123 kB" lines of /proc: the number in bytes when the unit is kB.
QHash<QByteArray, quint64> procFigures(const QByteArray &text)
{
    // Lines whose first word is not a number, such as a process name, are left out. Callers look
    // figures up with value(), so a missing key reads as 0. "VmRSS: 123 kB" is stored as 123 *
    // 1024 = 125952.
    QHash<QByteArray, quint64> figures;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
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
    // Zeroed first, so the fields are empty strings should uname fail.
    utsname u {};
    ::uname(&u);
    return u;
}

} // namespace

QHash<QString, QString> ParseOsRelease(const QByteArray &text)
{
    QHash<QString, QString> values;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        // Skips comments, lines without "=" and lines with nothing before it. Should a key occur
        // twice, the later line wins.
        if (line.isEmpty() || line.startsWith('#') || eq <= 0)
            continue;
        QByteArray value = line.mid(eq + 1);
        // Two characters at least, so that a lone quote is not taken for both the opening and the
        // closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
            && value.back() == value.front()) {
            const char quote = value.front();
            value = value.mid(1, value.size() - 2);
            // Backslash escapes are resolved in double quotes only: "a\$b" becomes a$b, while the
            // same text in single quotes keeps its backslash.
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

WindowsVersionInfo VersionInfoFrom(
    const QByteArray &osRelease, const QString &kernelName, const QString &kernelRelease)
{
    const QHash<QString, QString> os = ParseOsRelease(osRelease);
    WindowsVersionInfo v;
    // PRETTY_NAME is preferred; without it NAME and VERSION are joined, and trimmed() removes the
    // blank left by a missing VERSION. With no os-release text at all the kernel's name stands in.
    QString pretty = os.value(u"PRETTY_NAME"_s);
    if (pretty.isEmpty())
        pretty
            = QString(os.value(u"NAME"_s, kernelName) + QLatin1Char(' ') + os.value(u"VERSION"_s)).trimmed();
    const QString id = os.value(u"ID"_s, kernelName.toLower());
    const QString versionId = os.value(u"VERSION_ID"_s);
    v.Name = pretty + u" (Kernel "_s + kernelRelease + QLatin1Char(')');
    // With ID=foo, VERSION_ID=12 and kernel 6.1.0-18-amd64 this gives "foo 12 K6.1.0-18-amd64".
    v.ShortName = QString(id + QLatin1Char(' ') + versionId).trimmed() + u" K"_s + kernelRelease;
    // "6.1.0-18-amd64": major 6, minor 1, patch level 0
    const QStringList numbers = kernelRelease.section(QLatin1Char('-'), 0, 0).split(QLatin1Char('.'));
    // value() gives an empty string past the end and toInt() makes that 0, so a release such as
    // "6.8-rc1" yields 6, 8 and build 0.
    v.Major = numbers.value(0).toInt();
    v.Minor = numbers.value(1).toInt();
    v.Version = QString::number(v.Major) + QLatin1Char('.') + QString::number(v.Minor);
    v.Build = QString::number(numbers.value(2).toInt());
    v.PlatformId = kernelName;
    v.IsServer = os.value(u"VARIANT_ID"_s).contains(QLatin1String("server"));
    v.ProductType = v.IsServer ? 3 : 1;
    return v;
}

WindowsVersionInfo GetWindowsVersionInfo()
{
    QByteArray osRelease = readProcFile("/etc/os-release");
    // The copy under /etc takes precedence; the one under /usr/lib is read when the first is
    // missing, unreadable or empty.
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
bool IsWindowsXPor2003(const PlatformVersion &v)
{
    // Wider than IsWindowsXP in the minor number: 5.2 with a high enough build passes here and
    // fails there.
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
    // Versions 6.2 and 6.3 pass, 6.1 does not; on the other branch the major number has to be 10
    // or more.
    return v.major >= 10 || (v.major == 6 && v.minor >= 2);
}
bool IsWindows11(const PlatformVersion &v)
{
    // Major and minor alone do not decide: 10.0 with build 21999 gives false, with 22000 true.
    return v.major == 10 && v.minor == 0 && v.build >= 22000;
}

bool xIsOS(qint32 osValue)
{
    return osValue == 3 || osValue == 18;
}

bool Is64BitWindows()
{
    const utsname u = unameOf();
    // A pointer of 8 bytes settles it. A 32-bit program has to ask the kernel, where machine names
    // such as "x86_64" and "aarch64" contain "64".
    return sizeof(void *) == 8 || QByteArray(u.machine).contains("64");
}

bool IsProcessElevated(qint64 pid)
{
    // Process 0 stands for the calling process.
    if (pid == 0)
        return ::geteuid() == 0;
    QFile f(u"/proc/%1/status"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("Uid:"))
            return line.mid(4).simplified().split(' ').value(1) == "0"; // real, effective, saved, fs
    return false;
}

bool IsUserInAdminGroup()
{
    // A size of 0 asks for the number of groups without storing them. The extra element below
    // keeps the buffer non-empty even for a user with none.
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(n > 0 ? n : 0) + 1);
    const int got = ::getgroups(n, groups.data());
    groups.resize(size_t(got > 0 ? got : 0));
    // getgroups may leave out the effective group, so it is added; a duplicate merely gets checked
    // twice.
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
    ErrorTrap trap(u"AdminRightsAvailable"_s, u"z_System"_s);
    // Both conditions must hold: the process runs as root and also belongs to an administrative
    // group.
    return trap.run([] { return ::geteuid() == 0 && IsUserInAdminGroup(); }, false);
}

QString GetCurrentUserNameWIDE()
{
    std::vector<char> buffer(16384);
    passwd pw {};
    passwd *result = nullptr;
    // getpwuid_r returns 0 with a null result when the user has no entry, hence both checks. The
    // name points into buffer and is converted before that goes away. The effective user is meant,
    // which can differ from the one who logged in.
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result)
        return FileNameFromBytes(result->pw_name);
    return qEnvironmentVariable("USER");
}

QString GetComputerNameWIDE()
{
    char name[256] = {};
    // One byte less than the buffer is offered, so the name stays terminated even if it is cut.
    // Below, "pc.example.org" becomes "pc".
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromUtf8(name).section(QLatin1Char('.'), 0, 0);
}

qint64 ResidentBytesFromStatus(const QByteArray &procSelfStatus)
{
    return qint64(procFigures(procSelfStatus).value("VmRSS"));
}

qint64 GetProcessMemoryUsage()
{
    return ResidentBytesFromStatus(readProcFile("/proc/self/status"));
}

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
    // Keeps the unsigned subtraction for the load from wrapping when the estimate exceeds the
    // total.
    s.ullAvailPhys = std::min(s.ullAvailPhys, s.ullTotalPhys);
    s.ullTotalPageFile = s.ullTotalPhys + mem.value("SwapTotal");
    s.ullAvailPageFile = s.ullAvailPhys + mem.value("SwapFree");
    // A total of 0, as from an unreadable file, would divide by zero; the load is then left as it
    // was initialised. With 8000 MB in total and 2000 MB available it is 6000 * 100 / 8000 = 75.
    if (s.ullTotalPhys)
        s.dwMemoryLoad = quint32((s.ullTotalPhys - s.ullAvailPhys) * 100u / s.ullTotalPhys);
    s.ullTotalVirtual = totalVirtual;
    const quint64 used = procFigures(procSelfStatus).value("VmSize");
    // Usage at or above the total gives 0 and not a huge wrapped number.
    s.ullAvailVirtual = used < totalVirtual ? totalVirtual - used : 0;
    return s;
}

MemoryStatusEx GetMemoryStatusEx()
{
    // The assumed address space is 128 TiB for a 64-bit program and 3 GiB for a 32-bit one; a
    // lower soft limit on it takes precedence.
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

QString CpuNamesFrom(const QByteArray &procCpuinfo)
{
    // One name per processor package, as the system lists packages.
    QMap<int, QString> packages;
    QString first;
    QString name;
    int package = -1;
    // Closes one processor block. Blocks of the same package repeat its name, so the first is
    // kept; first remembers a name for systems that list no package numbers.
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
        if (line.trimmed().isEmpty()) {
            flush();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed();
        const QString value = QString::fromUtf8(line.mid(colon + 1).trimmed());
        // "Model" is a substitute and does not replace a "model name" already seen in the same
        // block.
        if (key == "model name" || (key == "Model" && name.isEmpty()))
            name = value;
        else if (key == "physical id")
            package = value.toInt();
    }
    // The text may end without a blank line, which would otherwise lose the last block.
    flush();
    QString text;
    // Two packages A and B with eight logical processors each give "A\tB\t", in order of package
    // number; names without any package number give just the first one and a tab.
    if (packages.isEmpty() && !first.isEmpty())
        return first + QLatin1Char('\t');
    for (const QString &n : std::as_const(packages))
        text += n + QLatin1Char('\t');
    return text;
}

QString GetCPUstring2()
{
    QString names = CpuNamesFrom(readProcFile("/proc/cpuinfo"));
    if (names.isEmpty())
        names = QString::fromUtf8(unameOf().machine) + QLatin1Char('\t');
    return names;
}

QString xGetEnvironmentVariableWide(const QString &name)
{
    // An environment name cannot contain "=". An unset variable and one set to nothing both come
    // back as an empty string.
    if (name.isEmpty() || name.contains(QLatin1Char('=')))
        return {};
    return FileNameFromBytes(qgetenv(FileNameToBytes(name).constData()));
}

QString ReplaceSystemvariablen(const QString &text)
{
    QString result = text;
    qsizetype start = 0;
    ErrorTrap trap(
        u"ReplaceSystemvariablen"_s, u"z_System"_s, { debugRef(text), debugRef(result), debugRef(start) });
    trap.run([&] {
        for (;;) {
            // Positions are taken from text, which stays unchanged, so replacements of a different
            // length in result do not shift the search. "%HOME%/a" becomes "/home/u/a" when HOME
            // is /home/u. A "%" without a partner ends the search.
            const qsizetype open = text.indexOf(QLatin1Char('%'), start);
            if (open < 0)
                return;
            const qsizetype close = text.indexOf(QLatin1Char('%'), open + 1);
            if (close < 0)
                return;
            start = close + 1;
            const QString reference = text.mid(open, close - open + 1);
            const QString value = xGetEnvironmentVariableWide(text.mid(open + 1, close - open - 1));
            // A reference without a value stays in the text as written, and so does "%%", whose
            // name is empty.
            if (!value.isEmpty())
                result.replace(reference, value);
        }
    });
    return result;
}

qint32 LocaleIdOfName(const QString &localeName)
{
    static const QHash<QString, qint32> ids = {
        { u"de_DE"_s, 0x0407 },
        { u"de_AT"_s, 0x0C07 },
        { u"de_CH"_s, 0x0807 },
        { u"de_LU"_s, 0x1007 },
        { u"en_US"_s, 0x0409 },
        { u"en_GB"_s, 0x0809 },
        { u"en_AU"_s, 0x0C09 },
        { u"en_CA"_s, 0x1009 },
        { u"en_IE"_s, 0x1809 },
        { u"fr_FR"_s, 0x040C },
        { u"fr_BE"_s, 0x080C },
        { u"fr_CA"_s, 0x0C0C },
        { u"fr_CH"_s, 0x100C },
        { u"it_IT"_s, 0x0410 },
        { u"es_ES"_s, 0x0C0A },
        { u"es_MX"_s, 0x080A },
        { u"nl_NL"_s, 0x0413 },
        { u"nl_BE"_s, 0x0813 },
        { u"pt_BR"_s, 0x0416 },
        { u"pt_PT"_s, 0x0816 },
        { u"pl_PL"_s, 0x0415 },
        { u"ru_RU"_s, 0x0419 },
        { u"uk_UA"_s, 0x0422 },
        { u"cs_CZ"_s, 0x0405 },
        { u"sk_SK"_s, 0x041B },
        { u"da_DK"_s, 0x0406 },
        { u"fi_FI"_s, 0x040B },
        { u"sv_SE"_s, 0x041D },
        { u"nb_NO"_s, 0x0414 },
        { u"hu_HU"_s, 0x040E },
        { u"tr_TR"_s, 0x041F },
        { u"el_GR"_s, 0x0408 },
        { u"ja_JP"_s, 0x0411 },
        { u"ko_KR"_s, 0x0412 },
        { u"zh_CN"_s, 0x0804 },
        { u"zh_TW"_s, 0x0404 },
        { u"ro_RO"_s, 0x0418 },
        { u"hr_HR"_s, 0x041A },
        { u"sl_SI"_s, 0x0424 },
        { u"bg_BG"_s, 0x0402 },
    };
    // "de_DE.UTF-8@euro" -> "de_DE"; the C locale is US English.
    const QString name = localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return 0x0409;
    // The lookup needs the full language and country: "de" alone is not in the table and gives
    // 0x1000.
    return ids.value(name, 0x1000);
}

QString SystemLocaleNameFrom(const QByteArray &localeConfig)
{
    // Locale files use the same KEY=value form as os-release, so LANG="de_DE.UTF-8" loses its
    // quotes here and its encoding later in LocaleIdOfName.
    return ParseOsRelease(localeConfig).value(u"LANG"_s);
}

void InitLocaleFormats()
{
    const qint32 user = LocaleIdOfName(QLocale::system().name());
    QByteArray config = readProcFile("/etc/default/locale");
    if (config.isEmpty())
        config = readProcFile("/etc/locale.conf");
    const QString systemName = SystemLocaleNameFrom(config);
    // A system-wide setting decides over the user's locale; without a LANG entry the user's is
    // used.
    const qint32 system = systemName.isEmpty() ? user : LocaleIdOfName(systemName);
    g_LocaleID = system != user ? system : user;
    g_LogDateFormat = u"General Date"_s;
}

bool WaitForMutexRelease(const QString &lockFilePath, qint32 &timeoutMs, qint32 pollMs)
{
    QElapsedTimer clock;
    clock.start();
    // Whole seconds, halves to even: 2500 ms give 2, 3500 ms give 4.
    qint32 seconds = timeoutMs / 1000;
    const qint32 rest = timeoutMs % 1000;
    if (rest > 500 || (rest == 500 && (seconds % 2) != 0))
        ++seconds;
    // The caller's variable is overwritten and holds whole seconds from here on, so it has to be
    // set again before another call.
    timeoutMs = seconds;
    for (;;) {
        QLockFile lock(lockFilePath);
        // Taking the lock is just the test for its being free; it is given back at once, so the
        // caller does not hold it on return. Even a time-out of 0 gets this one attempt.
        if (lock.tryLock(0)) {
            lock.unlock();
            return true;
        }
        if (lock.error() != QLockFile::LockFailedError)
            return true; // no lock to wait for (the folder is gone or cannot be read)
        EventPump::doEventsNow(QEventLoop::AllEvents, pollMs);
        // Sleeps at least 1 ms, so a pollMs of 0 or less does not turn the loop into a busy wait.
        QThread::msleep(quint64(std::max(pollMs, 1)));
        // The division drops the fraction: with seconds = 2 the loop gives up at the first check
        // from 3000 ms on.
        if (clock.elapsed() / 1000 > seconds)
            return false;
    }
}

} // namespace velmor
