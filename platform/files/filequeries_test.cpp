/*
 * Checks the file queries against real files, folders and links made in a temporary tree. Names
 * are built as bytes, some of them not valid UTF-8, and pass through q to become the strings the
 * queries take. Where a log line is expected or ruled out, an ErrorLogRecorder takes the place of
 * the current error log and hands it back at the end of its scope.
 */
#include "platform/files/filequeries.h"
#include "platform/files/filename.h"
#include "platform/files/volumeserial.h"

#include "tests/support/temptree.h"

#include <QDateTime>
#include <QStringList>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;
using velmor::test::TempTree;

namespace {

QString q(const QByteArray &bytes)
{
    return FileNameFromBytes(bytes);
}

// Collects the error-log lines of one test.
class ErrorLogRecorder
{
public:
    // The handler captures this, so a recorder must stay where it was built: a copy would leave
    // new lines going to the first object and would restore the log twice.
    ErrorLogRecorder()
        : m_previous(SetFileErrorLog([this](const QString &line) { lines.append(line); }))
    { }
    ~ErrorLogRecorder() { SetFileErrorLog(m_previous); }
    QStringList lines;

private:
    // Declared after lines, so that the list exists before the initialiser installs a handler that
    // appends to it.
    FileErrorLog m_previous;
};

} // namespace

TEST(FileQueries, ExistenceTests)
{
    TempTree tree;
    const QString file = q(tree.createFile("dir/a.txt", "x"));
    const QString dir = q(tree.absolute("dir"));
    // The byte 0xe4 before a space is not valid UTF-8, so this file is found only if the decoded
    // name turns back into the same bytes.
    const QString odd = q(tree.createFile("dir/odd \xe4 \"name\"", "x"));
    tree.createDir("empty");
    tree.createDir("holder/inner");
    const QString none = tree.path() + u"/none"_s;

    // The queries differ on the same path. The file test takes a mask and ignores case, so *.TXT
    // finds a.txt, while the attribute and folder tests answer false for a mask. A folder passes
    // the attribute test but not the file test.
    const struct
    {
        QString path;
        bool file, byAttributes, folder;
    } cases[] = {
        { file, true, true, true }, // a file of that name passes the folder test too
        { odd, true, true, true },
        { dir, true, false, true },
        { dir + QLatin1Char('/'), true, false, true },
        { dir + u"/*.TXT"_s, true, false, false },
        { dir + u"/?.txt"_s, true, false, false },
        { dir + u"/*.doc"_s, false, false, false },
        { none, false, false, false },
        { QString(), false, false, false },
        { u"/"_s, true, false, true },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(xExistFile_W(c.path), c.file) << c.path.toStdString();
        EXPECT_EQ(xExistFile(c.path), c.file) << c.path.toStdString();
        EXPECT_EQ(xExistFileByAttributes(c.path), c.byAttributes) << c.path.toStdString();
        EXPECT_EQ(xExistFolder_W(c.path), c.folder) << c.path.toStdString();
        EXPECT_EQ(xExistFolder(c.path), c.folder) << c.path.toStdString();
    }

    // A loop of links cannot be checked: it counts as there, so pruning keeps it.
    const QString loopA = tree.path() + u"/loopA"_s;
    const QString loopB = tree.path() + u"/loopB"_s;
    ASSERT_EQ(::symlink(FileNameToBytes(loopB).constData(), FileNameToBytes(loopA).constData()), 0);
    ASSERT_EQ(::symlink(FileNameToBytes(loopA).constData(), FileNameToBytes(loopB).constData()), 0);
    // Resolving loopA leads to loopB and back until the system gives up with ELOOP, which is a
    // different answer from "no such file".
    EXPECT_TRUE(xExistFileByAttributes(loopA + u"/x"_s));

    EXPECT_TRUE(xDirEmpty_W(q(tree.absolute("empty"))));
    EXPECT_FALSE(xDirEmpty_W(q(tree.absolute("holder")))); // holds an empty folder
    EXPECT_FALSE(xDirEmpty_W(dir));
    // A missing folder counts as empty, so a true result does not show that the folder exists.
    EXPECT_TRUE(xDirEmpty_W(none));

    EXPECT_TRUE(xExistDrive(u"/"_s));
    EXPECT_FALSE(xExistDrive(none));
}

TEST(FileQueries, SizesFromPathHandleAndHalves)
{
    TempTree tree;
    const QString path = q(tree.createFile("s\xff.bin", QByteArray(12345, 'z')));
    EXPECT_EQ(xGetFileSizeByPath_W(path), 12345);
    EXPECT_EQ(xGetFileSizeByPath_W(tree.path() + u"/s*"_s), 12345);

    ErrorLogRecorder log;
    // A missing file gives 0 and no log line, the same result as an empty file.
    EXPECT_EQ(xGetFileSizeByPath_W(tree.path() + u"/none"_s), 0);
    EXPECT_TRUE(log.lines.isEmpty());

    const int fd = ::open(FileNameToBytes(path).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    QString error;
    EXPECT_EQ(xGetFileSizeByHandle(fd, path, error), 12345);
    EXPECT_TRUE(error.isEmpty());
    ::close(fd);
    // The descriptor is closed by now, so the system answers EBADF, which is errno 9 on Linux and
    // shows up as #9 in the text. Nothing may open a file in between, or the number could be valid
    // again.
    EXPECT_EQ(xGetFileSizeByHandle(fd, path, error), 0);
    EXPECT_TRUE(error.startsWith(u"#9 - "_s)) << error.toStdString();
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.at(0).contains(path));

    FindData data;
    data.size = 4294967295LL;
    EXPECT_EQ(xGetFileSizeByWFD_W(data), 4294967295LL);

    // The low half counts as unsigned: low -1 is 4294967295, and with high 1 the size is
    // 4294967296 + 4294967295 = 8589934591. A negative high half adds nothing, so 5 and -3 give 5.
    const struct
    {
        qint32 low, high;
        qint64 size;
    } halves[] = {
        { -1, 0, 4294967295LL }, // all ones is a size, not a failure
        { 0, 1, 4294967296LL },
        { -1, 1, 8589934591LL },
        { 5, -3, 5 },
        { INT32_MIN, 0, 2147483648LL },
    };
    for (const auto &h : halves)
        EXPECT_EQ(xGetFileSizeByValues(h.low, h.high, u"x"_s), h.size) << h.low << " " << h.high;
}

TEST(FileQueries, DatesAndTheFallbackDate)
{
    TempTree tree;
    const QDateTime modified(QDate(2019, 8, 7), QTime(6, 5, 4));
    const QString path = q(tree.createFile("d\n.txt", "x", modified));
    FindData data;
    int error = 0;
    ASSERT_TRUE(FindDataOfPath(path, data, error));

    ErrorLogRecorder log;
    // Day 43684 counted from 1899-12-30 is 2019-08-07, and 06:05:04 is 21904 of the day's 86400
    // seconds. Both sides are local time, so the time zone of the machine does not matter.
    EXPECT_NEAR(xGetFileModifiedDateWFD(data, path), 43684.0 + (6 * 3600 + 5 * 60 + 4) / 86400.0, 1e-9);
    EXPECT_DOUBLE_EQ(xGetFileCreationDateWFD(data, path), xGetFileCreationDate(path));
    // Day 40000 fell in July 2009, so this bound only shows that a real date came back for a
    // folder named with a trailing slash.
    EXPECT_GT(xGetFileCreationDate(tree.path() + QLatin1Char('/')), 40000.0);
    EXPECT_DOUBLE_EQ(xGetFileCreationDate(tree.path() + u"/none"_s), 0.0);
    EXPECT_TRUE(log.lines.isEmpty());

    // Year 12000 lies past 9999, the last year the date conversion accepts, so the fallback date
    // comes back and one line is logged. The line break in the file name must reach that line
    // unchanged.
    data.lastWriteTime.seconds = QDateTime(QDate(12000, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
    EXPECT_DOUBLE_EQ(xGetFileModifiedDateWFD(data, path), kFallbackFileDate);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.at(0).startsWith(
        u"Die Datei '"_s + path + u"' besitzt ein ungültiges Datum. Err5: Y12000M1D1H0M0S0"_s))
        << log.lines.at(0).toStdString();
}

TEST(FileQueries, HardlinkCountAndIdentity)
{
    TempTree tree;
    const QByteArray single = tree.createFile("single", "1");
    const QByteArray triple = tree.createFile("triple", "3");
    ::link(triple.constData(), tree.absolute("triple2").constData());
    ::link(triple.constData(), tree.absolute("triple3").constData());

    // The fields start at 7 so that a field the query wrote can be told from one it left alone.
    struct Record
    {
        qint32 VolumeSerialNumber = 7, FileIndexHigh = 7, FileIndexLow = 7, NumberOfLinks = 7;
        QString other = u"kept"_s;
    } record;
    QString error;
    EXPECT_EQ(xGetHardlinkCount2(q(single), record, error), 1);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(record.NumberOfLinks, 1);
    // For a file with a single link the identity fields are set to 0 instead of being filled in.
    EXPECT_EQ(record.VolumeSerialNumber, 0);
    EXPECT_EQ(record.FileIndexHigh, 0);
    EXPECT_EQ(record.FileIndexLow, 0);

    struct stat st = {};
    ASSERT_EQ(::stat(triple.constData(), &st), 0);
    EXPECT_EQ(xGetHardlinkCount2(q(triple), record, error), 3);
    EXPECT_EQ(record.NumberOfLinks, 3);
    // The record's fields are signed and 32 bits wide, so both sides are compared as quint32, and
    // for the inode only the low half counts.
    EXPECT_EQ(quint32(record.VolumeSerialNumber), VolumeSerialOfDevice(st.st_dev));
    EXPECT_EQ(quint32(record.FileIndexLow), quint32(st.st_ino));
    Record other;
    EXPECT_EQ(xGetHardlinkCount2(q(tree.absolute("triple3")), other, error), 3);
    EXPECT_EQ(other.FileIndexLow, record.FileIndexLow);
    EXPECT_EQ(other.VolumeSerialNumber, record.VolumeSerialNumber);

    const Record before = record;
    const QString missing = tree.path() + u"/none"_s;
    // A failed open returns 0, and the record keeps the link count of the call before.
    EXPECT_EQ(xGetHardlinkCount2(missing, record, error), 0);
    EXPECT_EQ(error,
        u"Die Datei '"_s + missing
            + u"' konnte nicht geöffnet werden. (xGetHardlinkCount2\\CreateFileWide: #2 - No "
              "such file or directory)"_s);
    EXPECT_EQ(record.NumberOfLinks, before.NumberOfLinks);
    EXPECT_EQ(record.other, u"kept"_s);
}

TEST(FileQueries, AttributesOwnerAndVersion)
{
    TempTree tree;
    const QByteArray file = tree.createFile("f", "x");
    ::chmod(file.constData(), 0444);
    // Mode 0444 lacks the owner's write bit, which is reported as read-only; the exact match also
    // rules out other bits.
    EXPECT_EQ(xGetFileAttributesWide(q(file)), quint32(FileAttributeReadOnly));
    EXPECT_EQ(xGetFileAttributesWide(tree.path()), quint32(FileAttributeDirectory));
    EXPECT_EQ(xGetFileAttributesWide(tree.path() + u"/none"_s), 0u);

    const struct passwd *me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(GetFileOwner(q(file)), QString::fromLocal8Bit(me->pw_name));
    EXPECT_EQ(GetFileOwner(tree.path() + u"/none"_s), QString());

    qint32 major = 1, minor = 2, revision = 3;
    // A file without version data leaves the three numbers as the caller set them.
    xGetFileVersion(q(file), major, minor, revision);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(revision, 3);
}

// With no log set, a file error reaches the terminal under the platform's
// category, where QT_LOGGING_RULES can find it.
TEST(FileQueries, AnErrorWithNoLogGoesToThePlatformCategory)
{
    // Static because the message handler is a plain function pointer, so its lambda cannot capture
    // a local list. Cleared first in case the test runs more than once in one process.
    static QStringList seen;
    seen.clear();
    const FileErrorLog previous = SetFileErrorLog({});
    const QtMessageHandler handler
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
              if (type == QtWarningMsg)
                  seen << QString::fromLatin1(context.category) + u": "_s + text;
          });
    WriteFileErrorLog(u"ERROR: cannot read /x"_s);
    qInstallMessageHandler(handler);
    SetFileErrorLog(previous);
    EXPECT_EQ(seen, QStringList { u"velmor.platform: ERROR: cannot read /x"_s });
}
