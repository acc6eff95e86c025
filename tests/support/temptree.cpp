/*
 * Builds files and folders with POSIX calls below a QTemporaryDir, so that names pass as raw
 * bytes, and takes the tree down by its byte names too.
 */
#include "tests/support/temptree.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace velmor::test {

TempTree::TempTree()
{
    EXPECT_TRUE(m_dir.isValid());
}

namespace {

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    ::chmod(path, 0700); // a test may have made a folder read-only
    ::remove(path);
    // Any other value would end the walk and leave the rest in place.
    return 0;
}

} // namespace

TempTree::~TempTree()
{
    // FTW_DEPTH brings a folder after its contents, since remove needs it empty; FTW_PHYS keeps
    // the walk from following symbolic links.
    if (m_dir.isValid())
        ::nftw(pathBytes().constData(), removeEntry, 32, FTW_DEPTH | FTW_PHYS);
}

QByteArray TempTree::absolute(const QByteArray &relative) const
{
    return pathBytes() + '/' + relative;
}

// Empty parts are skipped, and a folder that exists already is no error, so calls may share
// parents.
QByteArray TempTree::createDir(const QByteArray &relative)
{
    QByteArray full = pathBytes();
    for (const QByteArray &part : relative.split('/')) {
        if (part.isEmpty())
            continue;
        full += '/' + part;
        ::mkdir(full.constData(), 0755);
    }
    return full;
}

QByteArray TempTree::createFile(
    const QByteArray &relative, const QByteArray &content, const QDateTime &modified)
{
    const int slash = relative.lastIndexOf('/');
    if (slash > 0)
        createDir(relative.left(slash));
    const QByteArray full = absolute(relative);
    const int fd = ::open(full.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0) << full.constData();
    if (fd < 0)
        return full;
    qsizetype done = 0;
    // One write may take fewer bytes than asked for.
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    EXPECT_EQ(done, content.size());
    if (modified.isValid()) {
        struct timeval tv[2];
        const qint64 ms = modified.toMSecsSinceEpoch();
        // 1500 ms becomes 1 s and 500000 µs, for access and modification time alike.
        tv[0].tv_sec = tv[1].tv_sec = ms / 1000;
        tv[0].tv_usec = tv[1].tv_usec = (ms % 1000) * 1000;
        ::utimes(full.constData(), tv);
    }
    return full;
}

} // namespace velmor::test
