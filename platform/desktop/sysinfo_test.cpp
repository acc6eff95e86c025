/*
 * Checks the system facts in two ways. Functions that take their input as text or as a version get
 * fixed samples and exact expected results, while those that read the running machine get only
 * checks that hold on any host, such as a non-empty name or a figure above zero. Some tests touch
 * state shared by the whole process: environment variables, which are unset again, and the locale
 * globals, which keep what InitLocaleFormats put there.
 */
#include "platform/desktop/sysinfo.h"

#include "platform/globals.h"
#include "tests/support/temptree.h"

#include <QCoreApplication>
#include <QLockFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(SysInfo, VersionFromOsReleaseAndKernel)
{
    const QByteArray osRelease = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                 "NAME=\"Debian GNU/Linux\"\n"
                                 "VERSION_ID=\"12\"\n"
                                 "# comment\n"
                                 "ID=debian\n"
                                 "HOME_URL=\"https://www.debian.org/\\\"x\\\"\"\n";
    // The sample holds backslash-quote pairs inside a quoted value, so the parser must drop each
    // backslash, keep the inner quotes and not end the value at the first of them.
    EXPECT_EQ(ParseOsRelease(osRelease).value(u"HOME_URL"_s), u"https://www.debian.org/\"x\""_s);
    const WindowsVersionInfo v = VersionInfoFrom(osRelease, u"Linux"_s, u"6.1.0-18-amd64"_s);
    EXPECT_EQ(v.Name, u"Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-18-amd64)"_s);
    EXPECT_EQ(v.ShortName, u"debian 12 K6.1.0-18-amd64"_s);
    EXPECT_EQ(v.Version, u"6.1"_s);
    // The patch level is the third number alone: 6.1.0-18-amd64 gives 0, without the -18 suffix,
    // and 5.15.7 below gives 7.
    EXPECT_EQ(v.Build, u"0"_s);
    EXPECT_EQ(v.PlatformId, u"Linux"_s);
    EXPECT_EQ(v.Major, 6);
    EXPECT_FALSE(v.IsServer);

    // Empty os-release text is valid input: the name falls back to Linux and the kernel part is
    // still appended.
    const WindowsVersionInfo bare = VersionInfoFrom({}, u"Linux"_s, u"5.15.7"_s);
    EXPECT_EQ(bare.Name, u"Linux (Kernel 5.15.7)"_s);
    EXPECT_EQ(bare.Build, u"7"_s);
    EXPECT_FALSE(GetWindowsVersionInfo().PlatformId.isEmpty());
}

TEST(SysInfo, VersionTestsByTable)
{
    // Rows sit on the boundaries: 5.1 and 5.2 separate XP from XP-or-2003, 6.1 and 6.2 separate 7
    // from 8, and builds 19045 and 22000 of 10.0 separate 10 from 11. The 7.0 row expects true for
    // 7 but false for 8, so a plain "at least 6.2" comparison would fail this table.
    const struct
    {
        PlatformVersion v;
        bool nt4, w2000, xp, xp2003, vista, w7, w8, w11;
    } cases[] = {
        { { 4, 0, 1381, 2 }, true, false, false, false, false, false, false, false },
        { { 5, 0, 2195, 2 }, false, true, false, false, false, false, false, false },
        { { 5, 1, 2600, 2 }, false, false, true, true, false, false, false, false },
        { { 5, 2, 3790, 2 }, false, false, false, true, false, false, false, false },
        { { 6, 1, 7601, 2 }, false, false, false, false, true, true, false, false },
        { { 6, 2, 9200, 2 }, false, false, false, false, true, true, true, false },
        { { 7, 0, 1, 2 }, false, false, false, false, true, true, false, false },
        { { 10, 0, 19045, 2 }, false, false, false, false, true, true, true, false },
        { { 10, 0, 22000, 2 }, false, false, false, false, true, true, true, true },
    };
    for (const auto &c : cases) {
        // The version goes into each failure message, because all rows share the same expectation
        // lines.
        const std::string at
            = std::to_string(c.v.major) + "." + std::to_string(c.v.minor) + "." + std::to_string(c.v.build);
        EXPECT_EQ(IsWindowsNT4(c.v), c.nt4) << at;
        EXPECT_EQ(IsWindows2000(c.v), c.w2000) << at;
        EXPECT_EQ(IsWindowsXP(c.v), c.xp) << at;
        EXPECT_EQ(IsWindowsXPor2003(c.v), c.xp2003) << at;
        EXPECT_EQ(IsWindowsVistaOrLater(c.v), c.vista) << at;
        EXPECT_EQ(IsWindows7OrLater(c.v), c.w7) << at;
        EXPECT_EQ(IsWindows8OrLater(c.v), c.w8) << at;
        EXPECT_EQ(IsWindows11(c.v), c.w11) << at;
    }
    // This system counts as a current one.
    EXPECT_TRUE(IsWindows11());
    EXPECT_FALSE(IsWindowsXPor2003());
}

TEST(SysInfo, MemoryAndProcessorFiguresAre64Bit)
{
    // The kB figures count 1024 bytes, so 67108864 kB is 64 GiB, too large for 32 bits. MemFree is
    // far from MemAvailable to show which one counts as available.
    const QByteArray meminfo = "MemTotal:       67108864 kB\nMemFree:  1000 kB\nMemAvailable:   16777216 kB\n"
                               "SwapTotal:       8388608 kB\nSwapFree:        4194304 kB\n";
    const QByteArray status = "Name:\tvelmor\nVmSize:\t  2097152 kB\nVmRSS:\t   5242880 kB\n";
    const MemoryStatusEx m = MemoryStatusFrom(meminfo, status, quint64(1) << 47);
    EXPECT_EQ(m.dwLength, 64u);
    EXPECT_EQ(m.ullTotalPhys, quint64(64) << 30);
    EXPECT_EQ(m.ullAvailPhys, quint64(16) << 30);
    // 64 GiB less 16 GiB available leaves 48 in use, which is 75 percent. The page file figures
    // add swap: 64 + 8 = 72 and 16 + 4 = 20.
    EXPECT_EQ(m.dwMemoryLoad, 75u);
    EXPECT_EQ(m.ullTotalPageFile, quint64(72) << 30);
    EXPECT_EQ(m.ullAvailPageFile, quint64(20) << 30);
    // Available address space is the given total less VmSize, here 2 GiB.
    EXPECT_EQ(m.ullAvailVirtual, (quint64(1) << 47) - (quint64(2) << 30));
    EXPECT_EQ(ResidentBytesFromStatus(status), qint64(5) << 30);
    EXPECT_GT(GetProcessMemoryUsage(), 0);
    EXPECT_GT(GetMemoryStatusEx().ullTotalPhys, 0u);

    // Processors 0 and 1 share physical id 0, so CPU A appears once. The next sample has no
    // physical id at all, and its two processors count as one package.
    const QByteArray twoSockets = "processor\t: 0\nmodel name\t: CPU A\nphysical id\t: 0\n\n"
                                  "processor\t: 1\nmodel name\t: CPU A\nphysical id\t: 0\n\n"
                                  "processor\t: 2\nmodel name\t: CPU B\nphysical id\t: 1\n\n";
    EXPECT_EQ(CpuNamesFrom(twoSockets), u"CPU A\tCPU B\t"_s);
    EXPECT_EQ(
        CpuNamesFrom("processor : 0\nmodel name : Only\n\nprocessor : 1\nmodel name : Only\n"), u"Only\t"_s);
    EXPECT_TRUE(GetCPUstring2().endsWith(QLatin1Char('\t')));
}

TEST(SysInfo, EnvironmentReferences)
{
    qputenv("VELMOR_T1", "one");
    qputenv("VELMOR_T3", "three");
    qunsetenv("VELMOR_UNSET");
    // In the fifth row the first two percent signs enclose VELMOR_T1 and the last two VELMOR_T3,
    // which leaves VELMOR_T2 between them as plain text. References that can't be expanded stay as
    // written, percent signs included.
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        { "100%", "100%" },
        { "%%", "%%" },
        { "%VELMOR_T1%/x", "one/x" },
        { "%VELMOR_T1%-%VELMOR_T1%", "one-one" },
        { "%VELMOR_T1%VELMOR_T2%VELMOR_T3%", "oneVELMOR_T2three" },
        { "%VELMOR_UNSET%/y", "%VELMOR_UNSET%/y" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReplaceSystemvariablen(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(xGetEnvironmentVariableWide(u"VELMOR_UNSET"_s), QString());
    qunsetenv("VELMOR_T1");
    qunsetenv("VELMOR_T3");
}

TEST(SysInfo, WaitForLockFileOfAnotherInstance)
{
    test::TempTree tree;
    const QString path = tree.path() + u"/instance.lock"_s;
    // The time-out is both input and output, so it must be set again before each call. 2500 ms is
    // 2.5 s and becomes 2, while 3500 ms is 3.5 s and becomes 4; rounding halves up would give 3
    // for the first.
    qint32 timeout = 2500;
    EXPECT_TRUE(WaitForMutexRelease(path, timeout, 10));
    EXPECT_EQ(timeout, 2);
    timeout = 3500;
    WaitForMutexRelease(path, timeout, 10);
    EXPECT_EQ(timeout, 4);

    // A lock held by a live process (this one) makes the wait give up after the time-out.
    QLockFile held(path);
    ASSERT_TRUE(held.tryLock(0));
    timeout = 0;
    EXPECT_FALSE(WaitForMutexRelease(path, timeout, 50));
}

TEST(SysInfo, UserFacts)
{
    // Reads as an implication: available admin rights require membership in an admin group, while
    // membership without the rights also passes.
    EXPECT_TRUE(IsUserInAdminGroup() || !AdminRightsAvailable());
    EXPECT_FALSE(GetCurrentUserNameWIDE().isEmpty());
    EXPECT_FALSE(GetComputerNameWIDE().contains(QLatin1Char('.')));
    // Process id 0 stands for the caller, so naming the own id must give the same answer.
    EXPECT_EQ(IsProcessElevated(0), IsProcessElevated(QCoreApplication::applicationPid()));
}

TEST(SysInfo, LocaleIds)
{
    // The low ten bits hold the language and the bits above them the region: de_DE is 1 * 0x400 +
    // 7, de_AT is 3 * 0x400 + 7. Encoding and @ modifier don't count.
    EXPECT_EQ(LocaleIdOfName(u"de_DE.UTF-8"_s), 0x0407);
    EXPECT_EQ(LocaleIdOfName(u"de_AT@euro"_s), 0x0C07);
    EXPECT_EQ(LocaleIdOfName(u"C"_s), 0x0409);
    EXPECT_EQ(LocaleIdOfName(u"xx_YY"_s), 0x1000);
    // The comment line is skipped and the quotes go, but the encoding stays in the name.
    EXPECT_EQ(SystemLocaleNameFrom("# set by the installer\nLANG=\"fr_FR.UTF-8\"\n"), u"fr_FR.UTF-8"_s);
    InitLocaleFormats();
    EXPECT_NE(g_LocaleID, 0);
    EXPECT_EQ(g_LogDateFormat, u"General Date"_s);
}
