/*
 * Runs the file functions on real files in a temporary tree and compares the resulting bytes.
 * Paths are built as raw bytes and turned into QString by FileNameFromBytes, so that names which
 * are not UTF-8 can be tested as well. Expected content is put together from the mark and
 * StringToUtf16LEBytes. Besides the bytes, the tests look at what must not change: missing files,
 * permissions and symbolic links.
 */
#include "platform/encoding/unicodefile.h"

#include "platform/compat/cp1252.h"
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

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
// read the test goes on with whatever is in the buffer.
QByteArray readAll(const QByteArray &path)
{
    QByteArray out;
    EXPECT_EQ(ReadFileBytes(FileNameFromBytes(path), out), 0) << path.constData();
    return out;
}

const QByteArray kMark("\xFF\xFE", 2);

} // namespace

TEST(UnicodeFile, CreateEmptyFileLeavesOnlyTheMark)
{
    test::TempTree tree;
    const QByteArray existing = tree.createFile("old.ini", "lots of old content");
    CreateEmptyFileWithUnicodeHeader(FileNameFromBytes(existing));
    EXPECT_EQ(readAll(existing), kMark);

    // A name that is not valid UTF-8 reaches the right file.
    const QByteArray odd = tree.absolute("neu-\xe4.ini");
    CreateEmptyFileWithUnicodeHeader(FileNameFromBytes(odd));
    EXPECT_EQ(readAll(odd), kMark);
    ::unlink(odd.constData()); // QTemporaryDir cannot remove names that are not UTF-8

    // A missing folder: nothing happens, nothing is thrown.
    CreateEmptyFileWithUnicodeHeader(FileNameFromBytes(tree.absolute("no/such/file.ini")));
    // The parent folder must not have been created on the way either.
    EXPECT_NE(::access(tree.absolute("no").constData(), F_OK), 0);
}

TEST(UnicodeFile, SaveHeaderKeepsTheContent)
{
    test::TempTree tree;
    // The euro sign tells Windows-1252 from Latin-1: it is the byte 0x80 in the "ansi" case and
    // must come out as U+20AC.
    const QString text = QString::fromUtf16(u"[AB]\r\nk=\x00E4\x20AC");
    // Four of the cases start from different encodings of the same text and must end in exactly
    // these bytes.
    const QByteArray expected = kMark + StringToUtf16LEBytes(text);
    struct Case
    {
        QByteArray name;
        QByteArray content;
        QByteArray after;
    } cases[] = {
        { "empty", QByteArray(), kMark },
        { "utf16le", kMark + StringToUtf16LEBytes(text), expected },
        { "utf8", text.toUtf8(), expected },
        { "utf8mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), expected },
        { "ansi", StringToCp1252(text), expected },
        { "one", QByteArray("x"), kMark + QByteArray("x\0", 2) },
        // UTF-16 LE without a mark keeps every byte, an odd one at the end too.
        { "bare", StringToUtf16LEBytes(text) + 'Z', kMark + StringToUtf16LEBytes(text) + 'Z' },
    };
    for (const Case &c : cases) {
        const QByteArray path = tree.createFile(c.name, c.content);
        SaveUnicodeHeaderToFile(FileNameFromBytes(path));
        // Compared as hex so that a failure shows readable bytes instead of zeros and control
        // characters.
        EXPECT_EQ(readAll(path).toHex(), c.after.toHex()) << c.name.constData();
    }
    // A missing file is not created.
    SaveUnicodeHeaderToFile(FileNameFromBytes(tree.absolute("missing")));
    EXPECT_NE(::access(tree.absolute("missing").constData(), F_OK), 0);
}

TEST(UnicodeFile, HeaderTest)
{
    test::TempTree tree;
    // The first line break sits at byte 16, an even offset, which is what the guess looks for.
    const QByteArray bare = StringToUtf16LEBytes(u"line one\r\nline two\r\n");
    // strict is the answer when only the mark counts, lenient the one when unmarked UTF-16 LE is
    // accepted too. They differ just for the bare text.
    struct Case
    {
        QByteArray content;
        bool strict;
        bool lenient;
    } cases[] = {
        { QByteArray(), false, false },
        { QByteArray("\xFF"), false, false },
        { kMark, true, true },
        { kMark + bare, true, true },
        { bare, false, true },
        { QByteArray("plain text\r\n"), false, false },
    };
    int i = 0;
    for (const Case &c : cases) {
        // The counter gives each case a file of its own.
        const QByteArray path = tree.createFile("f" + QByteArray::number(i++), c.content);
        EXPECT_EQ(DoesFileHaveUnicodeHeader(FileNameFromBytes(path), false), c.strict) << path.constData();
        EXPECT_EQ(DoesFileHaveUnicodeHeader(FileNameFromBytes(path), true), c.lenient) << path.constData();
    }
    EXPECT_FALSE(DoesFileHaveUnicodeHeader(FileNameFromBytes(tree.absolute("missing")), true));
    EXPECT_FALSE(DoesFileHaveUnicodeHeader(tree.path(), true)); // a folder
}

TEST(UnicodeFile, SaveTextReplacesAndReportsFailures)
{
    test::TempTree tree;
    const QByteArray path = tree.createFile("report.txt", "old");
    ::chmod(path.constData(), 0640);
    // Ends in a lone surrogate, which must reach the file as 80 DC and not as a replacement
    // character.
    const QString text = QString::fromUtf16(u"Fehler \x00E4\r\n\xDC80");
    EXPECT_EQ(SaveUnicodeTextToFile(FileNameFromBytes(path), text), QString());
    EXPECT_EQ(readAll(path), kMark + StringToUtf16LEBytes(text));
    struct stat st;
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // permissions survive the replacement

    // Written through a symbolic link, the link stays and its target changes.
    const QByteArray link = tree.absolute("link.txt");
    // Replacing by renaming onto the link's own name would turn the link into a regular file and
    // leave the target with its old content.
    ASSERT_EQ(::symlink(path.constData(), link.constData()), 0);
    EXPECT_EQ(SaveUnicodeTextToFile(FileNameFromBytes(link), u"neu"_s), QString());
    struct stat lst;
    // lstat describes the link itself, where stat would follow it to the target.
    ASSERT_EQ(::lstat(link.constData(), &lst), 0);
    EXPECT_TRUE(S_ISLNK(lst.st_mode));
    EXPECT_EQ(readAll(path), kMark + StringToUtf16LEBytes(u"neu"));

    // A name near the length limit still gets its temporary neighbour.
    const QByteArray longName = tree.absolute(QByteArray(250, 'n'));
    // A dot, the 250 bytes, another dot and six random letters would make 258 bytes, above the 255
    // that common Linux file systems allow, so the temporary name cannot simply be built from the
    // full name.
    EXPECT_EQ(SaveUnicodeTextToFile(FileNameFromBytes(longName), text), QString());
    EXPECT_EQ(readAll(longName), kMark + StringToUtf16LEBytes(text));

    const QString missing = SaveUnicodeTextToFile(FileNameFromBytes(tree.absolute("no/such.txt")), text);
    // The text starts with the error number; 2 is ENOENT, here for the missing folder.
    EXPECT_TRUE(missing.startsWith(u"#2 - "_s)) << missing.toStdString();

    // No temporary file is left behind.
    EXPECT_EQ(::access(tree.absolute(".report.txt.XXXXXX").constData(), F_OK), -1);
}

TEST(UnicodeFile, FullDiskIsReported)
{
    // On Linux every write to this device fails as if the disk were full, so the error can be
    // tested without filling one.
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    // WriteAllBytes returns the error number itself, with 0 for success, so the cause can be
    // compared directly.
    EXPECT_EQ(WriteAllBytes(fd, QByteArray(100, 'x')), ENOSPC);
    ::close(fd);
}
