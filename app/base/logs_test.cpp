/*
 * Drives the logs against a temporary tree and reads the files back as raw UTF-16 LE, so stamps,
 * line ends and the absent byte-order mark are all checked on disk. The fixture points the log
 * globals at that tree before each test, and the tests compare whole files with patterns, because
 * the time in a line is not known beforehand. The search log clean-up is checked with made-up file
 * times and real locks, since age, name and lock together decide what goes. The last tests need no
 * tree: they check the name form and the program log's fallback folder.
 */
#include "app/base/logs.h"
#include "platform/files/filename.h"
#include "platform/files/filequeries.h"
#include "platform/files/fileprimitives.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "tests/support/temptree.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Gives "<missing>" for a file that cannot be opened, a text that no expected pattern matches, and
// then leaves hasMark as the caller set it. A mark is reported and cut off, so the text compares
// the same with or without one.
QString readUtf16(const QString &path, bool *hasMark = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return u"<missing>"_s;
    QByteArray bytes = f.readAll();
    if (hasMark)
        *hasMark = bytes.startsWith("\xFF\xFE");
    if (bytes.startsWith("\xFF\xFE"))
        bytes.remove(0, 2);
    // Two bytes make one code unit, so 10 bytes give 5 units; an odd last byte would be dropped.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

// The time stamp of "General Date": a date, a blank and a time.
const QString kStamp = u"[0-9][^\\r\\n]*?[0-9](?: ?[AP]M)? - "_s;

// The log paths are process-wide globals, so each test gets them set afresh here and may change
// them without putting them back for the next LogsTest.
class LogsTest : public ::testing::Test
{
protected:
    LogsTest()
    {
        g_LogPath = m_tree.path() + u"/log"_s;
        g_SearchLogFile = m_tree.path() + u"/temp/search.txt"_s;
        g_LogDateFormat = u"General Date"_s;
        m_tree.createDir("log");
        m_tree.createDir("temp");
    }

    test::TempTree m_tree;
};

// The pattern must cover the whole text, so a surplus line or a missing line end fails the match
// as well. The lazy part of kStamp excludes CR and LF, which keeps a stamp from swallowing a line.
bool matches(const QString &text, const QString &pattern)
{
    return QRegularExpression(
        QRegularExpression::anchoredPattern(pattern), QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
}

} // namespace

TEST_F(LogsTest, LogLinesOfEachLog)
{
    LogProtokollMain(u"one\r\ntwo"_s);
    LogProtokoll(u"failed"_s, true);
    LogProtokoll(u"plain"_s);
    // Starts as true so that the check below passes only if readUtf16 really opened the file and
    // found no mark.
    bool mark = true;
    // Created by the first append, without a mark; a text with a line break stays one entry.
    EXPECT_TRUE(matches(readUtf16(ProgramLogFile(), &mark), kStamp + u"one\r\ntwo\r\n"_s))
        << qPrintable(readUtf16(ProgramLogFile()));
    EXPECT_FALSE(mark);
    EXPECT_TRUE(
        matches(readUtf16(g_SearchLogFile), kStamp + u"ERROR: failed\r\n"_s + kStamp + u"plain\r\n"_s))
        << qPrintable(readUtf16(g_SearchLogFile));
}

TEST_F(LogsTest, ErrorAndDebugLogForms)
{
    // The flags are blankLine, then timeStamp: the first entry has neither, the second gets a
    // stamp and a second CR LF.
    LogFehler(u"bare"_s, false, false);
    LogFehler(u"dated"_s, true, true);
    EXPECT_TRUE(matches(readUtf16(ErrorLogFile()), u"bare\r\n"_s + kStamp + u"dated\r\n\r\n"_s))
        << qPrintable(readUtf16(ErrorLogFile()));

    WriteDebugLog(u"none"_s);
    // The message ends in a blank and the value list brings its own, hence the two blanks before
    // the bracket. The bool is expected as "True", not in the lower-case form of QVariant.
    WriteDebugLog(u"RegSave\\RegSetValueEx: "_s, { u"a"_s, 2, true });
    EXPECT_TRUE(matches(readUtf16(DebugLogFile()),
        kStamp + u"none\r\n"_s + kStamp + u"RegSave\\\\RegSetValueEx:  \\(a, 2, True\\)\r\n"_s))
        << qPrintable(readUtf16(DebugLogFile()));
}

TEST_F(LogsTest, SearchLogLinesReachTheLogWindowOnlyWhenAsked)
{
    QStringList shown;
    // The window function refers to the local list, so the previous one has to be back in place
    // before the list goes out of scope.
    const SearchLogWindow previous = SetSearchLogWindow([&](const QString &line) { shown.append(line); });
    // Sets only showAtProgress, which must not bring the line into the window.
    LogProtokoll(u"quiet"_s, false, true, false);
    LogProtokoll(u"loud"_s, true, false, true);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(matches(shown.first(), kStamp + u"ERROR: loud\r\n"_s));
    SetSearchLogWindow(previous);
}

TEST_F(LogsTest, UnwritableLogsLoseTheLineQuietly)
{
    // Opening a file for appending can create the file but not its folder, so every log fails
    // here; the last check makes sure that no log made the folder itself.
    g_LogPath = m_tree.path() + u"/missing"_s;
    g_SearchLogFile = m_tree.path() + u"/missing/search.txt"_s;
    LogProtokollMain(u"x"_s);
    LogProtokoll(u"x"_s, false, false, true);
    LogFehler(u"x"_s, false, false);
    WriteDebugLog(u"x"_s);
    EXPECT_FALSE(xExistFolder_W(g_LogPath));
}

TEST_F(LogsTest, WriteToLogReportsAFailedWrite)
{
    const QString path = m_tree.path() + u"/action.txt"_s;
    const int fd = ::open(FileNameToBytes(path).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(fd, 0);
    // A known text shows that a successful write does not even clear errorText.
    QString error = u"unchanged"_s;
    Write_To_Log(fd, u"moved"_s, true, error);
    EXPECT_EQ(error, u"unchanged"_s);
    ::close(fd);
    EXPECT_TRUE(matches(readUtf16(path), kStamp + u"ERROR: moved\r\n"_s));

    // readUtf16 has closed its own file by now, so the descriptor number is free again and the
    // write fails instead of landing in another file.
    Write_To_Log(fd, u"again"_s, false, error); // closed descriptor
    EXPECT_TRUE(error.startsWith(u"Write_To_Log: #"_s)) << qPrintable(error);
}

TEST_F(LogsTest, LowerLayersWriteThroughTheInstalledLogs)
{
    InstallLogWriters();
    // A settings write into a folder that does not exist fails and is logged.
    ProfileWriteItemWide(u"S"_s, u"K"_s, u"V"_s, m_tree.path() + u"/nowhere/x.ini"_s, true);
    // Only the file name is looked for, because the rest of the message belongs to the settings
    // writer.
    EXPECT_TRUE(readUtf16(DebugLogFile()).contains(u"x.ini"_s)) << qPrintable(readUtf16(DebugLogFile()));
    WriteFileErrorLog(u"file note"_s);
    EXPECT_TRUE(matches(readUtf16(ErrorLogFile()), kStamp + u"file note\r\n"_s));
}

TEST_F(LogsTest, SearchLogsOfEndedRunsGoAndHeldOnesStay)
{
    // A fixed start time makes the ages exact whatever the clock says; the files below are dated
    // relative to it.
    const qint64 started = 2'000'000'000;
    // Creates a file and sets its access and modification time to mtime. It has to set them after
    // the content is written, as writing would move the modification time to now.
    const auto make = [&](const char *name, qint64 mtime) {
        const QByteArray path = m_tree.createFile(QByteArray("temp/") + name, "\xFF\xFE");
        const struct timespec times[2] = { { mtime, 0 }, { mtime, 0 } };
        ::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW);
        return path;
    };
    const QString temp = m_tree.path() + u"/temp"_s;
    const auto exists = [&](const char *name) {
        return ::access(m_tree.absolute(QByteArray("temp/") + name).constData(), F_OK) == 0;
    };

    make("123456A1.txt", started - 3600); // a crashed run's, no lock
    make("223456B2.txt", started - 60); // an ended run's, its lock left behind
    make("223456B2.txt.lock", started - 60);
    make("323456C3.txt", started - 60); // another program still running holds it
    make("323456C3.txt.lock", started - 60);
    make("423456D4.txt", started + 5); // written since this start
    make("notes.txt", started - 3600); // not a search log
    make("12345A1.log", started - 3600);
    make("923456Z9.txt.lock", started - 60); // a lock whose log is gone
    // The link has a valid log name and its target is an hour older than the start, so a check
    // that followed links would take it for a stale log.
    ASSERT_EQ(::symlink(m_tree.absolute("temp/notes.txt").constData(),
                  m_tree.absolute("temp/523456E5.txt").constData()),
        0);
    // This run's own log.
    const QString own = temp + u"/623456F6.txt"_s;
    // The lock is taken before the log exists, the order HoldSearchLog asks for.
    ASSERT_TRUE(HoldSearchLog(own));
    // Dated before the start on purpose: by name and age this log would go, so only the held lock
    // keeps it.
    make("623456F6.txt", started - 60);

    // A flock belongs to the open file description, so this separate open conflicts with the
    // clean-up's attempt just as another process would.
    const int other = ::open(m_tree.absolute("temp/323456C3.txt.lock").constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    // The two are 123456A1 and 223456B2. The lock file without a log, 923456Z9, is removed too but
    // does not count, since the result counts logs.
    EXPECT_EQ(RemoveStaleSearchLogs(temp, started), 2);
    EXPECT_FALSE(exists("123456A1.txt"));
    EXPECT_FALSE(exists("223456B2.txt"));
    EXPECT_FALSE(exists("223456B2.txt.lock"));
    EXPECT_FALSE(exists("923456Z9.txt.lock"));
    EXPECT_TRUE(exists("323456C3.txt"));
    EXPECT_TRUE(exists("323456C3.txt.lock"));
    EXPECT_TRUE(exists("423456D4.txt"));
    EXPECT_TRUE(exists("notes.txt"));
    EXPECT_TRUE(exists("12345A1.log"));
    // access follows links, so this holds only if both the link and its target are still there.
    EXPECT_TRUE(exists("523456E5.txt"));
    EXPECT_TRUE(exists("623456F6.txt"));
    EXPECT_TRUE(exists("623456F6.txt.lock"));
    ::close(other);

    // Once that program has ended its log goes too.
    EXPECT_EQ(RemoveStaleSearchLogs(temp, started), 1);
    // Closing the descriptor released the lock, so this log is the one counted by the second run,
    // while this run's own lock is still held.
    EXPECT_FALSE(exists("323456C3.txt"));
    EXPECT_TRUE(exists("623456F6.txt"));
}

TEST(SearchLogNames, OnlyTheTickCountForm)
{
    // Ties the check to the real name maker: if its form changes, the clean-up would no longer
    // recognise the logs.
    EXPECT_TRUE(IsSearchLogName(xGetTempFileNameFromTickCount(u"txt"_s)));
    // The second number is the largest unsigned 32-bit value, the longest a 32-bit tick count can
    // get.
    for (const char *name : { "1A1.txt", "4294967295Z9.txt" })
        EXPECT_TRUE(IsSearchLogName(QString::fromLatin1(name))) << name;
    // In turn: no number, a small letter, the digit 0, a lock file, a capital extension and a
    // character in front of the number.
    for (const char *name : { "A1.txt", "12a1.txt", "12A0.txt", "12A1.txt.lock", "12A1.TXT", "x12A1.txt" })
        EXPECT_FALSE(IsSearchLogName(QString::fromLatin1(name))) << name;
}

// Without a log folder (a bench, a tool) the program log never lands in the working folder.
TEST(ProgramLog, WithoutALogFolderItGoesToTheTemporaryFolder)
{
    const QString saved = g_LogPath;
    g_LogPath.clear();
    EXPECT_EQ(ProgramLogFile(), QDir::tempPath() + u"/Velmor4.txt"_s);
    g_LogPath = saved;
}
