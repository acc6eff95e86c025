#include "platform/files/fileidentity.h"
#include "tests/support/fileclock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// The cell text is a stored format: the same digits as QString::number gives,
// at the ends of every field's range, with and without the change time.
TEST(FileIdentity, TextIsTheNumbersJoinedByColons)
{
    constexpr qint64 kMin = std::numeric_limits<qint64>::min(), kMax = std::numeric_limits<qint64>::max();
    constexpr quint64 kUMax = std::numeric_limits<quint64>::max();
    struct Case
    {
        quint64 device, inode;
        qint64 size, mtime, ctime;
    };
    const Case cases[] = {
        { 0, 0, 0, 0, 0 },
        { 65024, 10981174, 11915, 1798395886770557855, 1798395886770557856 },
        { kUMax, kUMax, kMax, kMin, kMin },
        { 1, 9, 10, -1, -10 },
        { kUMax - 1, 1000000000, kMax - 1, kMin + 1, kMax },
    };
    for (const Case &c : cases) {
        for (const bool hasCtime : { true, false }) {
            FileIdentity id;
            id.device = c.device;
            id.inode = c.inode;
            id.size = c.size;
            id.mtimeNs = c.mtime;
            id.ctimeNs = c.ctime;
            id.hasCtime = hasCtime;
            QString want = QString::number(c.device) + u':' + QString::number(c.inode) + u':'
                + QString::number(c.size) + u':' + QString::number(c.mtime);
            if (hasCtime)
                want += u':' + QString::number(c.ctime);
            EXPECT_EQ(FileIdentityText(id), want);
        }
    }
}

TEST(FileIdentity, TextRoundTripAndChanges)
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

    ASSERT_EQ(
        ::link(QFile::encodeName(path).constData(), QFile::encodeName(dir.path() + u"/g"_s).constData()), 0);
    const auto linked = LstatIdentity(dir.path() + u"/g"_s);
    ASSERT_TRUE(linked);
    EXPECT_TRUE(linked->sameFile(*id));
    EXPECT_EQ(linked->links, 2u);

    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("d");
    f.close();
    EXPECT_FALSE(LstatIdentity(path)->unchanged(*id));
    int error = 0;
    EXPECT_FALSE(LstatIdentity(dir.path() + u"/missing"_s, &error));
    EXPECT_EQ(error, ENOENT);
    ASSERT_EQ(::symlink("f", QFile::encodeName(dir.path() + u"/l"_s).constData()), 0);
    EXPECT_FALSE(LstatIdentity(dir.path() + u"/l"_s)); // links are not followed
    for (const char *bad : { "", "1:2:3", "1:2:x:4", "1:2:-3:4", "1:2:3:4:5:6", "-1:2:3:4", "1::3:4",
             "1:2:3:-", "18446744073709551616:2:3:4", "1:2:3:9223372036854775808" })
        EXPECT_FALSE(ParseFileIdentity(QString::fromLatin1(bad))) << bad;
    // The extremes read back as written: dates before 1970, the widest numbers.
    for (const FileIdentity &edge :
        { FileIdentity { 18446744073709551615u, 1, 0, -1, -9223372036854775807 - 1, true, 1 },
            FileIdentity {
                0, 18446744073709551615u, 9223372036854775807, 9223372036854775807, 0, false, 1 } }) {
        const auto back = ParseFileIdentity(FileIdentityText(edge));
        ASSERT_TRUE(back) << FileIdentityText(edge).toStdString();
        EXPECT_EQ(FileIdentityText(*back), FileIdentityText(edge));
        EXPECT_EQ(back->hasCtime, edge.hasCtime);
    }
    // Read as numbers, as the grid keeps the cell: the same identity, the same refusals.
    const uint64_t four[] = { 1, 2, 3, 4 }, five[] = { 1, 2, 3, 4, 5 }, past[] = { 1, 2, 3, 1ull << 63 };
    EXPECT_EQ(FileIdentityText(*FileIdentityFromNumbers(four, 4)), u"1:2:3:4"_s);
    EXPECT_EQ(FileIdentityText(*FileIdentityFromNumbers(five, 5)), u"1:2:3:4:5"_s);
    EXPECT_FALSE(FileIdentityFromNumbers(five, 3));
    EXPECT_FALSE(FileIdentityFromNumbers(past, 4));
}

// Rewrites a file's bytes (same size) and puts its dates back, as a tag
// editor or "touch -r" does.
bool RewriteKeepingDates(const QString &path, const QByteArray &bytes)
{
    struct stat before;
    if (::lstat(QFile::encodeName(path).constData(), &before) != 0)
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    f.write(bytes);
    f.close();
    const struct timespec times[2] = { before.st_atim, before.st_mtim };
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Runs body in a child, as the unprivileged user nobody when asked (the files
// handed over to it first); the child's exit code, 77 when it cannot drop.
int InChild(bool unprivileged, const QStringList &handOver, const std::function<bool()> &body)
{
    constexpr uid_t kNobody = 65534;
    if (unprivileged && ::geteuid() == 0) {
        for (const QString &p : handOver) {
            if (::chown(QFile::encodeName(p).constData(), kNobody, kNobody) != 0)
                return 77;
        }
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (unprivileged && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(77);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST(FileIdentity, ARestoredDateDoesNotHideAChange)
{
    for (const bool unprivileged : { false, true }) {
        SCOPED_TRACE(unprivileged ? "unprivileged" : "as started");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
        const QString path = dir.path() + u"/song.mp3"_s;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("original tag + audio");
        f.close();
        // The search saw the file a while ago.
        struct timespec old[2] = { { 1'600'000'000, 0 }, { 1'600'000'000, 123 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), old, 0), 0);
        // The user's file is his before the search sees it.
        if (unprivileged && InChild(true, { path }, [] { return true; }) == 77)
            GTEST_SKIP() << "cannot drop privileges here";
        test::WaitForFileClockTick();
        const auto seen = LstatIdentity(path);
        ASSERT_TRUE(seen);
        test::WaitForFileClockTick();
        const int rc
            = InChild(unprivileged, {}, [&] { return RewriteKeepingDates(path, "REWRITTEN tag+audio!"); });
        if (rc == 77)
            GTEST_SKIP() << "cannot drop privileges here";
        ASSERT_EQ(rc, 0);
        const auto now = LstatIdentity(path);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->size, seen->size);
        EXPECT_EQ(now->mtimeNs, seen->mtimeNs); // the date is back ...
        EXPECT_FALSE(now->unchanged(*seen)); // ... the change time tells
        const auto cell = ParseFileIdentity(FileIdentityText(*seen));
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->complete());
        EXPECT_FALSE(now->unchanged(*cell));
    }
}

TEST(FileIdentity, CellsWithAndWithoutTheChangeTime)
{
    struct Case
    {
        const char *text;
        bool parses, complete;
        qint64 ctime;
    };
    const Case cases[] = {
        { "1:2:3:4:5", true, true, 5 },
        { "1:2:3:4", true, false, 0 }, // written before the change time was kept
        { "1:2:3:4:", false, false, 0 },
        { "1:2:3:4:x", false, false, 0 },
        { "1:2:3:4:5:6", false, false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto id = ParseFileIdentity(QString::fromLatin1(c.text));
        ASSERT_EQ(bool(id), c.parses);
        if (!id)
            continue;
        EXPECT_EQ(id->complete(), c.complete);
        EXPECT_EQ(id->ctimeNs, c.ctime);
        EXPECT_EQ(ParseFileIdentity(FileIdentityText(*id))->complete(), c.complete); // written back as read
    }
    // An older cell agrees with a file whatever its change time: only a byte compare can vouch.
    FileIdentity disk { 1, 2, 3, 4, 99, true, 1 };
    EXPECT_TRUE(ParseFileIdentity(u"1:2:3:4"_s)->unchanged(disk));
    EXPECT_FALSE(ParseFileIdentity(u"1:2:3:4:5"_s)->unchanged(disk));
}

} // namespace
} // namespace velmor
