#include "search/archives/unrar/unrar.h"

#include "tests/support/search/archives/rarfixtures.h"
#include "search/archives/unrar/libarchivecalls.h"
#include "search/archives/unrar/rartext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace velmor;
using velmor::test::RarMember;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Closer
{
    void operator()(RarArchive *h) const { RARCloseArchive(h); }
};
using Handle = std::unique_ptr<RarArchive, Closer>;

// What the callback was told, and how it answers.
struct Calls
{
    QList<QPair<unsigned, qintptr>> messages; // message, P2
    QStringList volumes;
    int cancelAtData = -1; // answer -1 to that UCM_PROCESSDATA (counted from 0)
    int dataCalls = 0;
    int askAnswer = -1;
};

int callback(unsigned msg, qintptr user, qintptr p1, qintptr p2)
{
    auto *c = reinterpret_cast<Calls *>(user);
    c->messages.append({ msg, p2 });
    switch (msg) {
    case UCM_CHANGEVOLUMEW:
        c->volumes << RarWidePtrToString(p1);
        return p2 == RAR_VOL_ASK ? c->askAnswer : 1;
    case UCM_PROCESSDATA:
        return c->dataCalls++ == c->cancelAtData ? -1 : 1;
    default:
        return -1;
    }
}

Handle openRar(const QString &path, unsigned mode, Calls *calls, unsigned *result, unsigned *flags = nullptr)
{
    RAROpenArchiveDataEx d;
    d.ArcNameW = path;
    d.OpenMode = mode;
    if (calls) {
        d.Callback = &callback;
        d.UserData = reinterpret_cast<qintptr>(calls);
    }
    Handle h(RAROpenArchiveEx(&d));
    *result = d.OpenResult;
    if (flags)
        *flags = d.Flags;
    return h;
}

class UnrarTest : public ::testing::Test
{
protected:
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_Dir.filePath(name);
        EXPECT_TRUE(velmor::test::WriteBytes(path, bytes));
        return path;
    }
    QString out(const QString &name) const { return m_Dir.filePath(u"out/"_s + name); }
    void SetUp() override { QDir(m_Dir.path()).mkdir(u"out"_s); }

    QTemporaryDir m_Dir;
};

const QByteArray kText = QByteArrayLiteral("The quick brown fox jumps over the lazy dog.\n");

QList<RarMember> sampleMembers()
{
    RarMember folder { "docs", {}, true };
    RarMember a { "docs/a.txt", kText };
    RarMember b { "b.bin", QByteArray(3000, 'x') + kText };
    return { folder, a, b };
}

} // namespace

TEST_F(UnrarTest, ListsAndExtractsStoredRar4AndRar5)
{
    for (const auto &[name, bytes] : { std::pair { u"four.rar"_s, test::Rar4Archive(sampleMembers()) },
             std::pair { u"five.rar"_s, test::Rar5Archive(sampleMembers()) },
             std::pair { u"huff.rar"_s, test::Rar5Archive(sampleMembers(), true) } }) {
        SCOPED_TRACE(name.toStdString());
        unsigned result = 99;
        Handle h = openRar(file(name, bytes), RAR_OM_EXTRACT, nullptr, &result);
        ASSERT_TRUE(h) << result;
        RARHeaderDataEx hd;
        ASSERT_EQ(RARReadHeaderEx(h.get(), &hd), 0);
        EXPECT_EQ(hd.FileNameW, u"docs"_s);
        EXPECT_TRUE(hd.FileAttr & 0x10);
        EXPECT_EQ(RARProcessFileW(h.get(), RAR_SKIP, {}, {}), 0);

        ASSERT_EQ(RARReadHeaderEx(h.get(), &hd), 0);
        EXPECT_EQ(hd.FileNameW, u"docs/a.txt"_s);
        EXPECT_EQ(hd.UnpSize, unsigned(kText.size()));
        EXPECT_EQ(hd.UnpSizeHigh, 0u);
        EXPECT_EQ(hd.FileAttr & 0x10, 0u);
        EXPECT_EQ(hd.Flags & RHDF_ENCRYPTED, 0u);
        EXPECT_EQ(hd.FileTime >> 25, 46u) << "year 2026 as a DOS date";
        EXPECT_EQ(RARProcessFileW(h.get(), RAR_EXTRACT, {}, out(name + u"_a")), 0);
        EXPECT_EQ(readAll(out(name + u"_a")), kText);

        ASSERT_EQ(RARReadHeaderEx(h.get(), &hd), 0);
        EXPECT_EQ(hd.FileNameW, u"b.bin"_s);
        EXPECT_EQ(RARProcessFileW(h.get(), RAR_EXTRACT, {}, out(name + u"_b")), 0);
        EXPECT_EQ(readAll(out(name + u"_b")), QByteArray(3000, 'x') + kText);
        EXPECT_EQ(RARReadHeaderEx(h.get(), &hd), ERAR_END_ARCHIVE);
    }
}

TEST_F(UnrarTest, VolumeSetIsReadAsOneArchiveAndAMissingVolumeIsAskedFor)
{
    const QByteArray big = QByteArray(5000, 'v') + kText;
    const QList<RarMember> members { { "one.txt", kText }, { "split.bin", big }, { "three.txt", "3" } };
    const QList<QByteArray> set = test::Rar4VolumeSet(members, 1);
    const QString first = file(u"set.part1.rar"_s, set[0]);
    const QString second = file(u"set.part2.rar"_s, set[1]);
    EXPECT_EQ(RarVolumeNames(first), (QStringList { first, second }));

    Calls calls;
    unsigned result = 99, flags = 0;
    Handle h = openRar(first, RAR_OM_EXTRACT, &calls, &result, &flags);
    ASSERT_TRUE(h) << result;
    EXPECT_TRUE(flags & ROADF_VOLUME);
    EXPECT_TRUE(flags & ROADF_FIRSTVOLUME);
    RARHeaderDataEx hd;
    QStringList names;
    while (RARReadHeaderEx(h.get(), &hd) == 0) {
        names << hd.FileNameW;
        EXPECT_EQ(hd.Flags & (RHDF_SPLITBEFORE | RHDF_SPLITAFTER), 0u);
        if (hd.FileNameW == u"split.bin") {
            ASSERT_EQ(RARProcessFileW(h.get(), RAR_EXTRACT, {}, out(u"split"_s)), 0);
        } else {
            ASSERT_EQ(RARProcessFileW(h.get(), RAR_SKIP, {}, {}), 0);
        }
    }
    EXPECT_EQ(names, (QStringList { u"one.txt"_qs, u"split.bin"_qs, u"three.txt"_qs }));
    EXPECT_EQ(readAll(out(u"split"_s)), big);
    EXPECT_EQ(calls.volumes, QStringList { second });
    h.reset();

    // A first volume that ends with a whole member: the second volume's members follow.
    const QList<QByteArray> whole = test::Rar4VolumeSet(members, 2, false);
    const QString wholeFirst = file(u"whole.part1.rar"_s, whole[0]);
    file(u"whole.part2.rar"_s, whole[1]);
    h = openRar(wholeFirst, RAR_OM_LIST, nullptr, &result);
    ASSERT_TRUE(h);
    names.clear();
    while (RARReadHeaderEx(h.get(), &hd) == 0) {
        names << hd.FileNameW;
        ASSERT_EQ(RARProcessFileW(h.get(), RAR_SKIP, {}, {}), 0);
    }
    EXPECT_EQ(names, (QStringList { u"one.txt"_qs, u"split.bin"_qs, u"three.txt"_qs }));
    h.reset();

    // Without its second volume: asked for with RAR_VOL_ASK, refused, ERAR_EOPEN.
    QFile::remove(second);
    for (bool withCallback : { true, false }) {
        SCOPED_TRACE(withCallback);
        Calls ask;
        h = openRar(first, RAR_OM_EXTRACT, withCallback ? &ask : nullptr, &result);
        ASSERT_TRUE(h);
        ASSERT_EQ(RARReadHeaderEx(h.get(), &hd), 0);
        ASSERT_EQ(RARProcessFileW(h.get(), RAR_SKIP, {}, {}), 0);
        ASSERT_EQ(RARReadHeaderEx(h.get(), &hd), 0);
        const QString target = out(u"partial%1"_s.arg(withCallback));
        EXPECT_EQ(RARProcessFileW(h.get(), RAR_EXTRACT, {}, target), ERAR_EOPEN);
        EXPECT_FALSE(QFileInfo::exists(target)) << "a failed extraction leaves nothing";
        EXPECT_NE(RARReadHeaderEx(h.get(), &hd), 0);
        if (withCallback) {
            ASSERT_EQ(ask.volumes, QStringList { second });
            EXPECT_EQ(ask.messages.back(), (QPair<unsigned, qintptr> { UCM_CHANGEVOLUMEW, RAR_VOL_ASK }));
        }
    }
}

TEST_F(UnrarTest, EncryptionIsRefused)
{
    // An encrypted member: never written from its raw bytes.
    RarMember secret { "secret.txt", kText };
    secret.encrypted = true;
    Calls calls;
    unsigned result = 99, flags = 0;
    Handle h = openRar(file(u"enc.rar"_s, test::Rar4Archive({ secret, { "open.txt", "x" } })), RAR_OM_EXTRACT,
        &calls, &result);
    ASSERT_TRUE(h);
    RARHeaderDataEx hd;
    ASSERT_EQ(RARReadHeaderEx(h.get(), &hd), 0);
    EXPECT_TRUE(hd.Flags & RHDF_ENCRYPTED);
    EXPECT_EQ(RARProcessFileW(h.get(), RAR_EXTRACT, {}, out(u"secret"_s)), ERAR_MISSING_PASSWORD);
    EXPECT_FALSE(QFileInfo::exists(out(u"secret"_s)));
    ASSERT_FALSE(calls.messages.isEmpty());
    EXPECT_EQ(calls.messages.front().first, unsigned(UCM_NEEDPASSWORDW));
    ASSERT_EQ(RARReadHeaderEx(h.get(), &hd), 0);
    EXPECT_EQ(hd.FileNameW, u"open.txt"_s);
    h.reset();

    // Encrypted headers (main-header flag 0x80): opened, refused at the first header.
    h = openRar(file(u"hdr.rar"_s, test::Rar4Archive({ { "a", "b" } }, 0x0080)), RAR_OM_LIST, nullptr,
        &result, &flags);
    ASSERT_TRUE(h);
    EXPECT_TRUE(flags & ROADF_ENCHEADERS);
    EXPECT_EQ(RARReadHeaderEx(h.get(), &hd), ERAR_MISSING_PASSWORD);
}

TEST_F(UnrarTest, BrokenAndForeignFilesGiveTheirCodes)
{
    QByteArray badFile = test::Rar4Archive({ { "a.txt", kText } });
    badFile[7 + 13 + 3] = char(badFile[7 + 13 + 3] ^ 0x01); // a flag bit of the file header
    QByteArray badMain = test::Rar4Archive({ { "a.txt", kText } });
    badMain[7 + 4] = char(badMain[7 + 4] ^ 0x40);

    unsigned result = 99;
    RARHeaderDataEx hd;
    Handle h = openRar(file(u"badfile.rar"_s, badFile), RAR_OM_LIST, nullptr, &result);
    ASSERT_TRUE(h);
    EXPECT_EQ(RARReadHeaderEx(h.get(), &hd), ERAR_BAD_DATA);

    EXPECT_FALSE(openRar(file(u"badmain.rar"_s, badMain), RAR_OM_LIST, nullptr, &result));
    EXPECT_EQ(result, unsigned(ERAR_BAD_DATA));
    EXPECT_FALSE(openRar(file(u"text.rar"_s, "not an archive at all"), RAR_OM_LIST, nullptr, &result));
    EXPECT_EQ(result, unsigned(ERAR_BAD_ARCHIVE));
    EXPECT_FALSE(openRar(m_Dir.filePath(u"none.rar"_s), RAR_OM_LIST, nullptr, &result));
    EXPECT_EQ(result, unsigned(ERAR_EOPEN));
}

TEST_F(UnrarTest, ExtractionNeverReplacesAndACancelRemovesTheCopy)
{
    const QByteArray big(300 * 1024, 'q');
    const QString rar = file(u"big.rar"_s, test::Rar4Archive({ { "big.bin", big }, { "c.txt", "c" } }));
    unsigned result = 99;
    RARHeaderDataEx hd;

    // An existing file, or a link, at the target stays as it is.
    const QString existing = out(u"existing"_s);
    test::WriteBytes(existing, "keep");
    const QString link = out(u"link"_s);
    ASSERT_EQ(::symlink("/tmp/velmor-unrar-target-should-not-exist", QFile::encodeName(link).constData()), 0);
    for (const QString &target : { existing, link }) {
        Handle h = openRar(rar, RAR_OM_EXTRACT, nullptr, &result);
        ASSERT_EQ(RARReadHeaderEx(h.get(), &hd), 0);
        EXPECT_EQ(RARProcessFileW(h.get(), RAR_EXTRACT, {}, target), ERAR_ECREATE);
        ASSERT_EQ(RARReadHeaderEx(h.get(), &hd), 0) << "the archive moved on to the next member";
        EXPECT_EQ(hd.FileNameW, u"c.txt"_s);
    }
    EXPECT_EQ(readAll(existing), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo::exists(u"/tmp/velmor-unrar-target-should-not-exist"_s));

    // The callback stops the extraction at its second report of data.
    Calls calls;
    calls.cancelAtData = 1;
    Handle h = openRar(rar, RAR_OM_EXTRACT, &calls, &result);
    ASSERT_EQ(RARReadHeaderEx(h.get(), &hd), 0);
    EXPECT_EQ(RARProcessFileW(h.get(), RAR_EXTRACT, {}, out(u"cancelled"_s)), ERAR_UNKNOWN);
    EXPECT_FALSE(QFileInfo::exists(out(u"cancelled"_s)));
    EXPECT_EQ(calls.dataCalls, 2);
    ASSERT_EQ(RARReadHeaderEx(h.get(), &hd), 0);
    EXPECT_EQ(hd.FileNameW, u"c.txt"_s);
}

TEST(RarText, EveryCodeHasItsText)
{
    const QList<std::tuple<int, const char *, const char *>> table {
        { 10, "Unknown error 10", "End archive" },
        { 11, "Not enough memory", "No memory" },
        { 12, "Archive header broken", "CRC error" },
        { 13, "No RAR archive", "Bad volume" },
        { 14, "Unknown error 14", "Unknown archive format" },
        { 15, "Cannot open archive", "Volume open error" },
        { 16, "Unknown error 16", "File create error" },
        { 17, "Unknown error 17", "File close error" },
        { 18, "Unknown error 18", "Read error" },
        { 19, "Unknown error 19", "Write error" },
        { 20, "Unknown error 20", "Buffer too small" },
        { 21, "Unknown error 21", "Unknown error" },
        { 22, "Unknown error 22", "Missing password" },
        { 23, "Unknown error 23", "Unknown error 23" },
        { 24, "Unknown error 24", "Bad password" },
        { 0, "Unknown error 0", "Unknown error 0" },
        { 99, "Unknown error 99", "Unknown error 99" },
        { 100, "The archive library libarchive.so.13 cannot be loaded", "Unknown error 100" },
    };
    for (const auto &[code, open, process] : table) {
        EXPECT_EQ(RarOpenErrorText(code), QString::fromLatin1(open)) << code;
        EXPECT_EQ(RarProcessErrorText(code), QString::fromLatin1(process)) << code;
    }
    const char16_t wide[] = u"vol.part2.rar";
    EXPECT_EQ(RarWidePtrToString(reinterpret_cast<qintptr>(wide)), u"vol.part2.rar"_s);
    EXPECT_EQ(RarAnsiPtrToString(reinterpret_cast<qintptr>("a\xff")), u"a"_s + QChar(0xdcff));
    EXPECT_TRUE(RarWidePtrToString(0).isEmpty());
}

TEST_F(UnrarTest, AHeaderIsReadAgainAtItsOffsetWithoutTheHeadersBeforeIt)
{
    QList<RarMember> members;
    for (int i = 0; i < 12; ++i)
        members.append(
            { QByteArray("m") + QByteArray::number(i) + ".bin", QByteArray(100 + 37 * i, char('a' + i)) });
    members.insert(3, RarMember { "folder", {}, true });
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool jumps;
    };
    const Case cases[] = {
        { "four.rar", test::Rar4Archive(members), true },
        { "five.rar", test::Rar5Archive(members), true },
        { "huff.rar", test::Rar5Archive(members, true), true },
        { "solid.rar", test::Rar4Archive(members, 0x0008), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        unsigned result = 99;
        Handle h = openRar(file(QString::fromLatin1(c.name), c.bytes), RAR_OM_EXTRACT, nullptr, &result);
        ASSERT_TRUE(h) << result;
        EXPECT_EQ(RarIsSolid(h.get()), !c.jumps);
        QList<QPair<QString, qint64>> offsets;
        RARHeaderDataEx hd;
        while (RARReadHeaderEx(h.get(), &hd) == 0) {
            offsets.append({ hd.FileNameW, RarHeaderOffset(h.get()) });
            ASSERT_EQ(RARProcessFileW(h.get(), RAR_SKIP, {}, {}), 0);
        }
        ASSERT_EQ(offsets.size(), members.size());
        EXPECT_EQ(RarHeaderOffset(h.get()), -1) << "no header read";
        if (!c.jumps) {
            for (const auto &o : offsets)
                EXPECT_EQ(o.second, -1);
            EXPECT_NE(RarSeekHeader(h.get(), 0), 0);
            continue;
        }
        // Backwards, and from a reader that itself started at an offset.
        const RarReadCounts before = RarReadCountsSoFar();
        for (qsizetype i = offsets.size() - 1; i >= 0; --i) {
            ASSERT_EQ(RarSeekHeader(h.get(), offsets[i].second), 0);
            ASSERT_EQ(RARReadHeaderEx(h.get(), &hd), 0);
            EXPECT_EQ(hd.FileNameW, offsets[i].first);
            EXPECT_EQ(RarHeaderOffset(h.get()), offsets[i].second);
            const RarMember &m = members[int(i)];
            if (m.folder) {
                EXPECT_EQ(RARProcessFileW(h.get(), RAR_SKIP, {}, {}), 0);
                continue;
            }
            const QString target = out(QString::fromLatin1(c.name) + u'_' + QString::number(i));
            ASSERT_EQ(RARProcessFileW(h.get(), RAR_EXTRACT, {}, target), 0);
            EXPECT_EQ(readAll(target), m.data);
            // The header after it, read on from there, knows its own offset.
            if (i + 1 < offsets.size()) {
                ASSERT_EQ(RARReadHeaderEx(h.get(), &hd), 0);
                EXPECT_EQ(hd.FileNameW, offsets[i + 1].first);
                EXPECT_EQ(RarHeaderOffset(h.get()), offsets[i + 1].second);
            }
        }
        const RarReadCounts after = RarReadCountsSoFar();
        EXPECT_LE(after.headers - before.headers, 2 * offsets.size()) << "one header per seek, and the next";
        EXPECT_EQ(after.readers - before.readers, offsets.size());
    }
}

// Without libarchive a RAR fails to open with a code and text of its own;
// a file that cannot be read still gives its own code first.
TEST_F(UnrarTest, WithoutLibarchiveARarDoesNotOpen)
{
    const QString path = file(u"four.rar"_s, test::Rar4Archive(sampleMembers()));
    SetLibArchiveMissing(true);
    unsigned result = 99;
    EXPECT_FALSE(openRar(path, RAR_OM_LIST, nullptr, &result));
    EXPECT_EQ(result, unsigned(ERAR_NO_LIBRARY));
    EXPECT_EQ(RarOpenErrorText(int(result)), u"The archive library libarchive.so.13 cannot be loaded"_s);
    EXPECT_FALSE(openRar(m_Dir.filePath(u"none.rar"_s), RAR_OM_LIST, nullptr, &result));
    EXPECT_EQ(result, unsigned(ERAR_EOPEN));
    SetLibArchiveMissing(false);
    Handle h = openRar(path, RAR_OM_LIST, nullptr, &result);
    ASSERT_TRUE(h) << result;
    RARHeaderDataEx hd;
    EXPECT_EQ(RARReadHeaderEx(h.get(), &hd), 0);
}
