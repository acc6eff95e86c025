/*
 * Checks when ReplaceFileContent leaves a file alone and when it puts a new one in its place. The
 * inode number tells the two apart: a rename brings in the inode of the temporary file, while an
 * untouched file keeps its own.
 */
#include "platform/encoding/filebytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// A missing file gives an empty optional, which compares unequal to any inode, so creating a file
// counts as a change.
std::optional<ino_t> inodeOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st.st_ino;
}

} // namespace

// Bytes the file holds already leave it alone (no new file, no flush); any
// other content replaces it.
TEST(ReplaceFileContent, SameBytesKeepTheFileOtherBytesReplaceIt)
{
    const struct
    {
        const char *name;
        // nullopt means that no file exists beforehand; an empty array means a file of zero bytes.
        std::optional<QByteArray> before;
        QByteArray after;
        bool kept;
    } cases[] = {
        { "same bytes", QByteArray("\xFF\xFE[a]\r\n", 7), QByteArray("\xFF\xFE[a]\r\n", 7), true },
        { "same size, other bytes", QByteArray("\xFF\xFE[a]\r\n", 7), QByteArray("\xFF\xFE[b]\r\n", 7),
            false },
        { "longer", QByteArray("abc"), QByteArray("abcd"), false },
        { "shorter", QByteArray("abcd"), QByteArray("abc"), false },
        { "emptied", QByteArray("abc"), QByteArray(), false },
        { "empty and empty", QByteArray(), QByteArray(), true },
        { "missing", std::nullopt, QByteArray("new"), false },
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"config4.ini"_s);
        if (c.before) {
            // The inner scope closes the file, and so writes out its buffer, before the inode is
            // taken and the function compares the content.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << c.name;
            f.write(*c.before);
        }
        const std::optional<ino_t> inode = inodeOf(path);
        EXPECT_EQ(ReplaceFileContent(path, c.after), QString()) << c.name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(f.readAll(), c.after) << c.name;
        // The temporary file exists beside the old one before the rename, so the two cannot share
        // an inode number.
        EXPECT_EQ(inodeOf(path) == inode, c.kept) << c.name;
    }
}
