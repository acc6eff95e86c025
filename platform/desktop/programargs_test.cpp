/*
 * Checks that an argument list set with SetProgramArguments comes back from CommandW2 unchanged
 * once it is split and unquoted, and that the path functions agree about the running test program.
 * The list is shared by the whole process, so a test that replaces it first creates an ArgsGuard,
 * which puts the old list back.
 */
#include "platform/desktop/programargs.h"

#include "platform/files/filename.h"
#include "platform/files/pathhelpers.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Restores the arguments the test program started with.
struct ArgsGuard
{
    QStringList saved = ProgramArguments();
    ~ArgsGuard()
    {
        std::vector<QByteArray> bytes;
        for (const QString &a : saved)
            bytes.push_back(FileNameToBytes(a));
        // These pointers refer to the data held in bytes, which is complete before the first one
        // is taken and outlives the call below.
        std::vector<const char *> argv;
        for (const QByteArray &b : bytes)
            argv.push_back(b.constData());
        SetProgramArguments(int(argv.size()), argv.data());
    }
};

QString unquote(const QString &s)
{
    // The size check keeps a lone quote, which both starts and ends with one, from being cut.
    return s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"') ? s.mid(1, s.size() - 2) : s;
}

} // namespace

TEST(ProgramArgs, NoArgumentsGiveEmptyCommand)
{
    ArgsGuard guard;
    const char *argv[] = { "/opt/velmor/velmor" };
    SetProgramArguments(1, argv);
    EXPECT_EQ(CommandW2(), QString());
}

TEST(ProgramArgs, CommandReadsBackArgumentByArgument)
{
    ArgsGuard guard;
    // A blank inside a name, a byte that is not UTF-8, an empty argument.
    const char *argv[] = { "velmor", "-RESTART", "/tmp/my folder", "/tmp/caf\xff.txt", "", "x" };
    SetProgramArguments(6, argv);
    const QString line = CommandW2();
    EXPECT_TRUE(line.startsWith(u"-RESTART \"/tmp/my folder\" "_s)) << line.toStdString();

    QStringList back;
    SplitCommandLineText(line, back);
    ASSERT_EQ(back.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(unquote(back.at(i)), ProgramArguments().at(i + 1)) << i;
    EXPECT_EQ(FileNameToBytes(unquote(back.at(2))), QByteArray("/tmp/caf\xff.txt"));
}

TEST(ProgramArgs, ExecutablePathParts)
{
    const QString full = GetAppFullPathUnicode();
    ASSERT_FALSE(full.isEmpty());
    EXPECT_EQ(GetAppPathUnicode() + u'/' + xGetFileName(full), full);
    EXPECT_FALSE(GetAppPathUnicode().endsWith(u'/'));
    EXPECT_EQ(GetAppExeNameUnicode(), u"platform_test"_s);
}
