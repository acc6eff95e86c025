#include "platform/files/textfile.h"

#include "platform/files/filename.h"
#include "tests/support/temptree.h"
#include "platform/encoding/filebytes.h"
#include "platform/encoding/textencoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

QByteArray readAll(const QByteArray &path)
{
    QByteArray out;
    EXPECT_EQ(ReadFileBytes(FileNameFromBytes(path), out), 0) << path.constData();
    return out;
}

QByteArray le(const QString &text)
{
    return StringToUtf16LEBytes(text);
}

QByteArray swapped(QByteArray bytes)
{
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

const QByteArray kMark("\xFF\xFE", 2);

// A log line as the log writers produce it: date, time, " - ", text, CR LF.
QString logLine(int daysAgo, const QString &text)
{
    const QDateTime when(QDate::currentDate().addDays(-daysAgo), QTime(12, 30, 5));
    return when.toString(u"dd.MM.yyyy HH:mm:ss"_s) + u" - "_s + text + u"\r\n"_s;
}

} // namespace

TEST(TextFile, ReadsEveryCommonEncoding)
{
    test::TempTree tree;
    const QString text = QString::fromUtf16(u"Zeile \x00E4\x00F6\x00FC \x20AC\r\nzwei\r\n");
    struct Case
    {
        QByteArray name;
        QByteArray content;
        QString expected;
    } cases[] = {
        { "utf16le-mark", kMark + le(text), text },
        { "utf16be-mark", QByteArray("\xFE\xFF") + swapped(le(text)), text },
        { "utf8-mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), text },
        { "utf8", text.toUtf8(), text },
        { "utf16le", le(text), text },
        { "utf16be", swapped(le(text)), text },
        // Without a mark: a break at an offset that is no multiple of 4, and a short file.
        { "utf16le-section", le(u"[A]\r\nk=v\r\n"_s), u"[A]\r\nk=v\r\n"_s },
        { "utf16be-section", swapped(le(u"[A]\r\nk=v\r\n"_s)), u"[A]\r\nk=v\r\n"_s },
        { "utf16le-short", le(u"k=v"_s), u"k=v"_s },
        { "latin1", QByteArray("K\xE4se"), QString::fromUtf16(u"K\x00E4se") },
        { "mark-only", kMark, QString() },
        { "utf8-mark-only", QByteArray("\xEF\xBB\xBF"), QString() },
        { "no-final-break", QByteArray("a\r\nb"), u"a\r\nb"_s },
        { "garbage", QByteArray("\x00\xFF\x80\x01\xC3", 5), QString::fromLatin1("\x00\xFF\x80\x01\xC3", 5) },
    };
    for (const Case &c : cases) {
        const QByteArray path = tree.createFile(c.name, c.content);
        QString content = u"before"_s;
        EXPECT_TRUE(XGetFileContentW(FileNameFromBytes(path), content)) << c.name.constData();
        EXPECT_EQ(content, c.expected) << c.name.constData();
    }

    // An empty file leaves the caller's text alone.
    QString content = u"as it was"_s;
    EXPECT_TRUE(XGetFileContentW(FileNameFromBytes(tree.createFile("empty")), content));
    EXPECT_EQ(content, u"as it was"_s);

    // A megabyte-long line without a break.
    const QByteArray longLine(3 * 1024 * 1024, 'x');
    EXPECT_TRUE(XGetFileContentW(FileNameFromBytes(tree.createFile("long", longLine)), content));
    EXPECT_EQ(content.size(), longLine.size());
}

TEST(TextFile, ReadFailuresNameTheFileAndReason)
{
    test::TempTree tree;
    const QString missing = FileNameFromBytes(tree.absolute("fehlt.txt"));
    QString content;
    EXPECT_FALSE(XGetFileContentW(missing, content));
    EXPECT_EQ(content,
        u"Die Datei '"_s + missing + u"' konnte nicht geöffnet werden. (#2 - No such file or directory)"_s);
    EXPECT_FALSE(XGetFileContentWandConvertFromUTF8(missing, content));
    EXPECT_TRUE(content.contains(u"#2 - "_s));
    // A folder cannot be read as a file.
    EXPECT_FALSE(XGetFileContentW(tree.path(), content));
    EXPECT_TRUE(content.contains(u"Not a regular file: a folder"_s)) << content.toStdString();
    // A named pipe without a writer does not hang the reader, and is no file to read.
    const QByteArray fifo = tree.absolute("pipe");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    EXPECT_FALSE(XGetFileContentW(FileNameFromBytes(fifo), content));
    EXPECT_TRUE(content.contains(u"Not a regular file: a named pipe"_s)) << content.toStdString();
}

TEST(TextFile, Utf8ReaderKeepsTheMark)
{
    test::TempTree tree;
    QString content;
    const QByteArray path = tree.createFile("mi.csv",
        QByteArray("\xEF\xBB\xBF"
                   "Gr\xC3\xB6\xC3\x9F"
                   "e;\xE2\x82\xAC"));
    EXPECT_TRUE(XGetFileContentWandConvertFromUTF8(FileNameFromBytes(path), content));
    EXPECT_EQ(content,
        QString(QChar(0xFEFF))
            + QString::fromUtf16(u"Gr\x00F6\x00DF"
                                 "e;\x20AC"));
    EXPECT_TRUE(XGetFileContentWandConvertFromUTF8(FileNameFromBytes(tree.createFile("e")), content));
    EXPECT_EQ(content, QString());
}

TEST(TextFile, SaveTextWritesUnitsOrAnsiAndReportsFailures)
{
    test::TempTree tree;
    const QByteArray path = tree.createFile("menu.ini", "old content that is longer");
    const QString text = QString::fromUtf16(u"[Men\x00FC]\r\n\x20AC=1\r\n\x4E2D");
    EXPECT_EQ(xSaveTextToFile(FileNameFromBytes(path), text, false), QString());
    EXPECT_EQ(readAll(path), le(text));
    EXPECT_EQ(xSaveTextToFile(FileNameFromBytes(path), text, true), QString());
    EXPECT_EQ(readAll(path), QByteArray("[Men\xFC]\r\n\x80=1\r\n?"));

    const QString failed = xSaveTextToFile(FileNameFromBytes(tree.absolute("no/dir/x.txt")), text, false);
    EXPECT_TRUE(failed.startsWith(u"#2 - "_s)) << failed.toStdString();
    // A read-only file is not replaced behind its back.
    if (::geteuid() != 0) {
        ::chmod(path.constData(), 0444);
        EXPECT_TRUE(xSaveTextToFile(FileNameFromBytes(path), u"x"_s, false).startsWith(u"#13 - "_s));
        ::chmod(path.constData(), 0644);
    }
}

TEST(TextFile, CutLogfileDropsOnlyTheOldLeadingEntries)
{
    test::TempTree tree;
    struct Case
    {
        const char *name;
        QStringList lines;
        int days;
        int keptFrom; // index of the first kept line; -1: file unchanged
    } cases[] = {
        { "old-then-new",
            { logLine(40, u"a"_s), logLine(35, u"b"_s), logLine(10, u"c"_s), logLine(1, u"d"_s) }, 30, 2 },
        { "undated-first", { u"Kopfzeile\r\n"_s, logLine(40, u"a"_s), logLine(1, u"b"_s) }, 30, -1 },
        { "all-old", { logLine(40, u"a"_s), logLine(50, u"b"_s) }, 30, -1 },
        { "continuation", { logLine(40, u"a"_s), u"  weiter\r\n"_s, logLine(40, u"b"_s) }, 30, 1 },
        { "today-with-zero", { logLine(0, u"a"_s), logLine(-1, u"b"_s) }, 0, 1 },
        { "nothing-old", { logLine(3, u"a"_s), logLine(2, u"b"_s) }, 30, -1 },
    };
    for (const Case &c : cases) {
        const QByteArray original = kMark + le(c.lines.join(QString()));
        const QByteArray path = tree.createFile(c.name, original);
        EXPECT_EQ(Cut_Logfile(FileNameFromBytes(path), c.days), QString()) << c.name;
        const QByteArray expected
            = c.keptFrom < 0 ? original : kMark + le(c.lines.mid(c.keptFrom).join(QString()));
        EXPECT_EQ(readAll(path), expected) << c.name;
        EXPECT_NE(::access(QByteArray(path + ".tmp").constData(), F_OK), 0) << c.name;
    }
    EXPECT_EQ(Cut_Logfile(FileNameFromBytes(tree.absolute("missing.txt")), 30), QString());

    // A log bigger than one block, with a line longer than a block: the scan
    // ends at the first block without a line break and keeps that entry.
    QStringList lines;
    for (int i = 0; i < 500; ++i)
        lines << logLine(60, u"alt %1"_s.arg(i));
    lines << logLine(45, QString(20000, u'y'));
    lines << logLine(5, u"neu"_s) << logLine(4, u"neuer"_s);
    const QByteArray path = tree.createFile("big", kMark + le(lines.join(QString())));
    ::chmod(path.constData(), 0600);
    EXPECT_EQ(Cut_Logfile(FileNameFromBytes(path), 30), QString());
    EXPECT_EQ(readAll(path), kMark + le(lines.mid(500).join(QString())));
    struct stat st;
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(TextFile, LogLineDates)
{
    EXPECT_EQ(LogLineDate(u"19.12.2026 14:33:51"), QDate(2026, 12, 19));
    EXPECT_EQ(LogLineDate(u"2026-12-19 14:33:51"), QDate(2026, 12, 19));
    EXPECT_EQ(LogLineDate(u"1.2.2026"), QDate(2026, 2, 1));
    EXPECT_FALSE(LogLineDate(u"Kopf").isValid());
    EXPECT_FALSE(LogLineDate(u"19.12.2026 Text").isValid());
    EXPECT_FALSE(LogLineDate(u"32.12.2026 10:00:00").isValid());
}

TEST(TextFile, ZeroFillOverwritesEveryByte)
{
    test::TempTree tree;
    for (qint64 size : { qint64(0), qint64(1), qint64(8192), qint64(8193), qint64(20000) }) {
        const QByteArray path = tree.createFile("z" + QByteArray::number(size), QByteArray(size, 'A'));
        QString error;
        EXPECT_TRUE(xReplaceFileContentWithZeros(FileNameFromBytes(path), error, false)) << size;
        EXPECT_EQ(error, QString());
        EXPECT_EQ(readAll(path), QByteArray(size, '\0')) << size;
        EXPECT_TRUE(xReplaceFileContentWithZeros(FileNameFromBytes(path), error, true)) << size;
        EXPECT_EQ(readAll(path).size(), 0);
    }
    QString error;
    EXPECT_FALSE(xReplaceFileContentWithZeros(FileNameFromBytes(tree.absolute("missing")), error, true));
    EXPECT_TRUE(error.contains(u"#2 - "_s));

    // A symbolic link is refused, and the file it points to keeps its content.
    const QByteArray target = tree.createFile("keep", "precious");
    const QByteArray link = tree.absolute("link");
    ASSERT_EQ(::symlink(target.constData(), link.constData()), 0);
    EXPECT_FALSE(xReplaceFileContentWithZeros(FileNameFromBytes(link), error, true));
    EXPECT_EQ(readAll(target), QByteArray("precious"));
}

TEST(TextFile, FilePositionHalves)
{
    test::TempTree tree;
    const QByteArray path = tree.createFile("pos", "0123456789");
    const int fd = ::open(path.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    qint32 low = 0;
    qint32 high = 0;
    EXPECT_EQ(xSetFilePointerPos(fd, Q_INT64_C(10737418240), 0, low, high, QString()), qint32(0x80000000u));
    EXPECT_EQ(low, qint32(0x80000000u)); // 2^31, negative as a signed value
    EXPECT_EQ(high, 2);
    EXPECT_EQ(xSetFilePointerPos(fd, 4, 0, low, high, QString()), 4);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(xSetFilePointerPos(fd, -2, 2, low, high, QString()), 8);
    EXPECT_EQ(low, -2);
    EXPECT_EQ(xSetFilePointerPos(fd, -100, 0, low, high, QString()), -1);
    ::close(fd);
}
