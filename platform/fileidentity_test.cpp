/*
 * Checks the identity against real files in a temporary folder: the text round trip, a hard link,
 * an append, a missing path and a symbolic link. The steps build on each other, since later ones
 * compare with the identity taken right after the first write.
 */
#include "platform/fileidentity.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

TEST(FileId, TextRoundTripAndChanges)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/f"_s;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
    f.close();
    const auto id = LstatIdentity(path);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->size, 3);
    const auto back = ParseFileIdentity(FileIdentityText(*id));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->unchanged(*id));

    // A hard link is a second name for the same inode, so device and inode agree and the link
    // count rises to 2.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.path() + u"/g"_s).constData()), 0);
    const auto linked = LstatIdentity(dir.path() + u"/g"_s);
    ASSERT_TRUE(linked);
    EXPECT_TRUE(linked->sameFile(*id));
    EXPECT_EQ(linked->links, 2u);

    // Appending takes the size from 3 to 4, so the change shows even if the file clock has not
    // moved on.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("d");
    f.close();
    EXPECT_FALSE(LstatIdentity(path)->unchanged(*id));
    int error = 0;
    EXPECT_FALSE(LstatIdentity(dir.path() + u"/missing"_s, &error));
    EXPECT_EQ(error, ENOENT);
    ASSERT_EQ(::symlink("f", QFile::encodeName(dir.path() + u"/l"_s).constData()), 0);
    EXPECT_FALSE(LstatIdentity(dir.path() + u"/l"_s)); // links are not followed
    for (const char *bad : { "", "1:2:3", "1:2:x:4", "1:2:-3:4", "1:2:3:4:5" })
        EXPECT_FALSE(ParseFileIdentity(QString::fromLatin1(bad))) << bad;
}

} // namespace
} // namespace velmor
