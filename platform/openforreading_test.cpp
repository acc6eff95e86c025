#include "platform/openforreading.h"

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

using namespace velmor;
using velmor::test::TempTree;

TEST(OpenForReading, OnlyRegularFilesOpenAndNothingWaits)
{
    TempTree tree;
    const QByteArray file = tree.createFile("file.txt", "content");
    tree.createDir("folder");
    ASSERT_EQ(::mkfifo(tree.absolute("fifo").constData(), 0600), 0);
    ASSERT_EQ(::symlink("file.txt", tree.absolute("link").constData()), 0);
    ASSERT_EQ(::symlink("fifo", tree.absolute("link-to-fifo").constData()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray sockPath = tree.absolute("sock");
    ASSERT_LT(size_t(sockPath.size()), sizeof address.sun_path);
    std::strcpy(address.sun_path, sockPath.constData());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

    struct Case
    {
        QByteArray path;
        LinkRule links;
        const char *error; // empty: opens
    };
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
        QString why = QStringLiteral("stale");
        const int fd = OpenRegularFileForReading(c.path, c.links, why);
        EXPECT_EQ(why, QString::fromLatin1(c.error));
        if (*c.error) {
            EXPECT_EQ(fd, -1);
            EXPECT_NE(errno, 0);
            continue;
        }
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        char buffer[16] = {};
        EXPECT_EQ(::read(fd, buffer, sizeof buffer), 7);
        ::close(fd);
    }
    ::close(sock);
}
