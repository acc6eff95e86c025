#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace velmor {

// The running system, as the error report prints it: the distribution's name
// (/etc/os-release) and the kernel (uname).
struct WindowsVersionInfo
{
    QString Name; // "Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-18-amd64)"
    QString ShortName; // "debian 12 K6.1.0-18-amd64"
    QString Version; // kernel major.minor: "6.1"
    QString Build; // kernel patch level
    QString PlatformId; // the kernel's name: "Linux"
    bool IsServer = false;
    qint32 Major = 0;
    qint32 Minor = 0;
    quint8 ProductType = 1;
    quint16 SuiteMask = 0;
};

// Parses os-release text: KEY=value lines, values optionally quoted with \ escapes.
QHash<QString, QString> ParseOsRelease(const QByteArray &text);
WindowsVersionInfo VersionInfoFrom(
    const QByteArray &osRelease, const QString &kernelName, const QString &kernelRelease);
WindowsVersionInfo GetWindowsVersionInfo();

// The version the version tests judge. Linux stands in for a current system, so
// every test of an old Windows answers false and every "or later" test true.
struct PlatformVersion
{
    qint32 major = 10;
    qint32 minor = 0;
    qint32 build = 22000;
    qint32 platformId = 2;
};
PlatformVersion ReportedPlatformVersion();
bool IsWindowsNT4(const PlatformVersion &v = ReportedPlatformVersion());
bool IsWindows2000(const PlatformVersion &v = ReportedPlatformVersion());
bool IsWindowsXP(const PlatformVersion &v = ReportedPlatformVersion());
bool IsWindowsXPor2003(const PlatformVersion &v = ReportedPlatformVersion());
bool IsWindowsVistaOrLater(const PlatformVersion &v = ReportedPlatformVersion());
bool IsWindows7OrLater(const PlatformVersion &v = ReportedPlatformVersion());
bool IsWindows8OrLater(const PlatformVersion &v = ReportedPlatformVersion());
bool IsWindows11(const PlatformVersion &v = ReportedPlatformVersion());
// OS_NT4ORGREATER (3) and OS_XPORGREATER (18) hold here; other values answer false.
bool xIsOS(qint32 osValue);

// True on a 64-bit system, which is what callers choose 64-bit helper programs by.
bool Is64BitWindows();
// Elevated: the effective user of the process (0 = this one) is root.
bool IsProcessElevated(qint64 pid = 0);
// The user belongs to root's group or to an administrators' group (sudo, wheel, admin).
bool IsUserInAdminGroup();
bool AdminRightsAvailable();
QString GetCurrentUserNameWIDE();
QString GetComputerNameWIDE();

// Resident memory of the own process in bytes (VmRSS of /proc/self/status), 0 on failure.
qint64 GetProcessMemoryUsage();
qint64 ResidentBytesFromStatus(const QByteArray &procSelfStatus);

// Memory figures in the published MEMORYSTATUSEX layout, all 64-bit.
struct MemoryStatusEx
{
    quint32 dwLength = 64;
    quint32 dwMemoryLoad = 0; // percent of physical memory in use
    quint64 ullTotalPhys = 0;
    quint64 ullAvailPhys = 0;
    quint64 ullTotalPageFile = 0; // memory and swap
    quint64 ullAvailPageFile = 0;
    quint64 ullTotalVirtual = 0; // address space of the process
    quint64 ullAvailVirtual = 0;
    quint64 ullAvailExtendedVirtual = 0;
};
MemoryStatusEx MemoryStatusFrom(
    const QByteArray &procMeminfo, const QByteArray &procSelfStatus, quint64 totalVirtual);
MemoryStatusEx GetMemoryStatusEx();

struct IEVersionInfo
{
    qint32 Major = 0;
    qint32 Minor = 0;
    qint32 Build = 0;
};
// There is no Internet Explorer: all 0.
IEVersionInfo GetIEVersion();

// Every processor package's name followed by a tab.
QString GetCPUstring2();
QString CpuNamesFrom(const QByteArray &procCpuinfo);

// Expands each %NAME% whose variable is set and not empty; percent signs pair left to right.
QString ReplaceSystemvariablen(const QString &text);
QString xGetEnvironmentVariableWide(const QString &name);

// The Windows locale id of a locale name such as "de_DE" or "en_US.UTF-8";
// 0x1000 (unspecified custom locale) for names without one.
qint32 LocaleIdOfName(const QString &localeName);
// The system's default locale name from /etc/default/locale or /etc/locale.conf text ("" when none).
QString SystemLocaleNameFrom(const QByteArray &localeConfig);
// Sets g_LocaleID (the system default when it differs from the user's) and
// g_LogDateFormat ("General Date").
void InitLocaleFormats();

// Waits until the lock file of another instance is free (its owner has gone):
// true then, false after the time-out. The time-out is written back in whole
// seconds (halves to even). Events are let through between polls.
bool WaitForMutexRelease(const QString &lockFilePath, qint32 &timeoutMs, qint32 pollMs);

} // namespace velmor
