/*
 * Puts a regular file, links, a pipe, a socket, a folder and devices in front of the open and read
 * functions, and checks the exact error text for each. The first test looks at opening and the
 * state of the descriptor, the second at whole-file reads with a size limit. Output arguments that
 * start as "stale" show that old contents are cleared.
 */
#include "platform/files/openforreading.h"

#include "tests/support/inchild.h"
#include "tests/support/temptree.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;
using velmor::test::TempTree;

TEST(OpenForReading, OnlyRegularFilesOpenAndNothingWaits)
{
    TempTree tree;
    const QByteArray file = tree.createFile("file.txt", "content");
    tree.createDir("folder");
    ASSERT_EQ(::mkfifo(tree.absolute("fifo").constData(), 0600), 0);
    // Link targets are relative to the folder of the link, so both links stay inside the tree.
    ASSERT_EQ(::symlink("file.txt", tree.absolute("link").constData()), 0);
    ASSERT_EQ(::symlink("fifo", tree.absolute("link-to-fifo").constData()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray sockPath = tree.absolute("sock");
    // sun_path is a small fixed array; the length must be strictly below its size to leave room
    // for the NUL that strcpy adds.
    ASSERT_LT(size_t(sockPath.size()), sizeof address.sun_path);
    std::strcpy(address.sun_path, sockPath.constData());
    // Binding is what creates the socket file at this path.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

    struct Case
    {
        QByteArray path;
        LinkRule links;
        const char *error; // empty: opens
    };
    // The same link opens with Follow and is turned down with Refuse. A followed link to a pipe is
    // reported as a pipe, because the error names what was found at its end.
    const std::vector<Case> cases = {
        { file, LinkRule::Refuse, "" },
        { tree.absolute("link"), LinkRule::Follow, "" },
        { tree.absolute("link"), LinkRule::Refuse, "Not a regular file: a symbolic link" },
        { tree.absolute("fifo"), LinkRule::Refuse, "Not a regular file: a named pipe" },
        { tree.absolute("link-to-fifo"), LinkRule::Follow, "Not a regular file: a named pipe" },
        { tree.absolute("folder"), LinkRule::Refuse, "Not a regular file: a folder" },
        { tree.absolute("sock"), LinkRule::Refuse, "Not a regular file: a socket" },
        { "/dev/null", LinkRule::Follow, "Not a regular file: a character device" },
        { tree.absolute("missing"), LinkRule::Refuse, "#2 - No such file or directory" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.constData());
        QString why = u"stale"_s;
        const int fd = OpenRegularFileForReading(c.path, c.links, why);
        EXPECT_EQ(why, QString::fromLatin1(c.error));
        if (*c.error) {
            EXPECT_EQ(fd, -1);
            EXPECT_NE(errno, 0);
            continue;
        }
        ASSERT_GE(fd, 0);
        // Non-blocking mode is needed only for the open itself; the caller must get a descriptor
        // with ordinary blocking reads that is closed on exec.
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        char buffer[16] = {};
        // "content" is 7 bytes long, so one read returns the whole file.
        EXPECT_EQ(::read(fd, buffer, sizeof buffer), 7);
        ::close(fd);
    }
    ::close(sock);
}

// Whole-file reads take regular files of bounded size only; none of them may block or run
// on: each case runs in a child that is ended after a few seconds.
TEST(OpenForReading, WholeFileReadsAreBoundedAndNeverBlock)
{
    TempTree tree;
    const QByteArray small = tree.createFile("small.txt", "0123456789");
    const QByteArray large = tree.createFile("large.txt", QByteArray(4096, 'x'));
    ASSERT_EQ(::mkfifo(tree.absolute("fifo").constData(), 0600), 0);
    // /dev/zero never reaches an end, so it has to be refused by its type and not by the amount
    // read.
    ASSERT_EQ(::symlink("/dev/zero", tree.absolute("zero").constData()), 0);
    ASSERT_EQ(::symlink("fifo", tree.absolute("to-fifo").constData()), 0);
    tree.createDir("folder");

    struct Case
    {
        QByteArray path;
        qint64 limit;
        int error;
        const char *text;
        qsizetype size;
    };
    // Both files are tried at the edge of the limit: 10 bytes pass with a limit of 10 and fail
    // with 9, and 4096 bytes fail with 4095. Each failing case expects 0 bytes, so the old
    // contents must be gone as well.
    const std::vector<Case> cases = {
        { small, 10, 0, "", 10 },
        { small, 9, EFBIG, "File too large: 10 bytes (at most 9)", 0 },
        { large, 1 << 20, 0, "", 4096 },
        { large, 4095, EFBIG, "File too large: 4096 bytes (at most 4095)", 0 },
        { tree.absolute("fifo"), 1 << 20, ENXIO, "Not a regular file: a named pipe", 0 },
        { tree.absolute("to-fifo"), 1 << 20, ENXIO, "Not a regular file: a named pipe", 0 },
        { tree.absolute("zero"), 1 << 20, ENXIO, "Not a regular file: a character device", 0 },
        { tree.absolute("folder"), 1 << 20, EISDIR, "Not a regular file: a folder", 0 },
        { tree.absolute("missing"), 1 << 20, ENOENT, "#2 - No such file or directory", 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.constData());
        const test::ChildOutcome outcome = test::RunInChild(
            [&] {
                QByteArray bytes("stale");
                QString why;
                // The value returned from the child tells which check failed: 1 for the error
                // number, 2 for the text, 3 for the size.
                const int error = ReadRegularFile(c.path, LinkRule::Follow, c.limit, bytes, why);
                if (error != c.error)
                    return 1;
                if (why != QString::fromLatin1(c.text))
                    return 2;
                return bytes.size() == c.size ? 0 : 3;
            },
            10);
        EXPECT_EQ(outcome.code, 0);
    }

    // On an open descriptor too, a file larger than the limit is refused before it is read.
    const QByteArray growing = tree.createFile("growing.txt", "abc");
    const int fd = ::open(growing.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The file grows from 3 bytes to 3 MiB after it was opened. ReadOpenFile asks for the size
    // when it is called, so it sees the new length and refuses it against the limit of 2 MiB.
    ASSERT_EQ(::truncate(growing.constData(), 3 << 20), 0);
    QByteArray bytes;
    QString why;
    EXPECT_EQ(ReadOpenFile(fd, 2 << 20, bytes, why), EFBIG);
    EXPECT_TRUE(bytes.isEmpty());
    ::close(fd);
}
