/*
 * Runs the archive scanners on real files in a temporary folder and checks what reaches the host,
 * which copies are left and what is logged. FakeHost stands in for the search: it records the
 * members it is given and can call back into the scanners from within that call, as an extraction
 * during a scan needs. Its event pump is counted, so a test can set a stop or skip at an exact
 * point. Archives are written byte by byte, come from the RAR fixtures or are made by the 7z
 * program, which has to be installed. The last tests drive MemberAhead directly, without a scan.
 */
#include "search/archives/archivescanners.h"

#include "records/searchstate.h"
#include "search/archives/archivekinds.h"
#include "search/archives/memberahead.h"
#include "search/archives/memberarchive.h"
#include "tests/support/search/archives/rarfixtures.h"
#include "search/archives/unrar/libarchivecalls.h"
#include "search/archives/unrar/unrar.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"
#include "search/run/searchcounters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <zlib.h>

using namespace Qt::StringLiterals;

using namespace velmor;
using velmor::test::RarMember;

namespace {

// One call of Search_CheckFile as it arrived; the partner search looks through these by size.
struct CheckedFile
{
    QString archive, name, folder;
    qint64 size = 0;
    quint8 kind = 0;
};

// The run as a scanner sees it, recording what the scanner does.
class FakeHost final : public ArchiveScanHost
{
public:
    const CompareSettings &settings() const override { return s; }
    SearchCounters &searchCounters() override { return sc; }
    CompareCounters &compareCounters() override { return cc; }
    void setLabel(RunLabel, const QString &) override { }
    void setStopEnabled(int, bool) override { }
    void resetProgressRefresh() override { }
    bool progressRefreshDue(bool) const override { return false; }
    void markProgressRefreshed() override { }
    void Search_ShowProgress() override { }
    // Pumps are counted from 1, and the hook gets the number of the current one. It runs inside
    // the scanner's loop or callback, so a state it sets is seen at the scanner's next look.
    void DoEventsIfInput() override
    {
        ++pumps;
        if (onPump)
            onPump(pumps);
    }
    void Pause() override { }
    SearchRunControl &runControl() override { return run; }
    // True keeps the member out. With no filter set the answer is false and the member is
    // admitted; the path is recorded either way.
    bool Search_CheckFileFilter(
        qint64 size, const QString &name, const QString &path, qint32, qint32, bool, bool) override
    {
        filterPaths << path;
        return filter && filter(size, name);
    }
    // The parameter names differ from what the scanners pass: folder carries the archive's path
    // and fullPath the folder inside the archive. The record below puts them under their proper
    // names.
    void Search_CheckFile(const QString &folder, const QString &fileName, const QString &fullPath,
        qint64 size, double, double, qint32 &, quint8 kind) override
    {
        // The member met first with this size: its copy is asked for as a partner's.
        if (partners && scanners) {
            // Runs before the current member is recorded, so it cannot become its own partner. The
            // search ends at the first member of equal size, even if its copy fails.
            for (const CheckedFile &c : checked) {
                if (c.size != size)
                    continue;
                QString prefix;
                // Asked for with current false and no place, so the copy must come from somewhere
                // other than the member the scan stands on.
                if (scanners->Search_CheckandCreateTempFileFromArchive(
                        c.archive, c.folder, c.name, size, prefix, false, -1))
                    partnerCopies << prefix + c.name;
                break;
            }
        }
        checked.append({ folder, fileName, fullPath, size, kind });
        // The member is recorded before it is unpacked. Hooks that wait for a certain number of
        // checked members can therefore strike during the extraction of the last one.
        if (extractEach && scanners) {
            QString prefix;
            if (scanners->Search_CheckandCreateTempFileFromArchive(
                    folder, fullPath, fileName, size, prefix, true, -1))
                extracted << prefix + fileName;
        }
    }
    void LogProtokoll(const QString &text, bool error) override
    {
        log << (error ? u"ERROR: "_qs : QString()) + text;
    }

    CompareSettings s;
    SearchCounters sc;
    CompareCounters cc;
    SearchRunControl run;
    QList<CheckedFile> checked;
    QStringList log, extracted, filterPaths;
    // Unpacks each member during its check, through the scan that is standing on it.
    bool extractEach = false;
    // Unpacks the first earlier member of the same size, as a comparison of two equal sizes would
    // want.
    bool partners = false;
    QStringList partnerCopies;
    ArchiveScanners *scanners = nullptr;
    int pumps = 0;
    std::function<void(int)> onPump;
    std::function<bool(qint64, const QString &)> filter;
};

quint32 crcOf(const QByteArray &b)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(b.constData()), uInt(b.size())));
}

// Lowest byte first: 0x04034b50 written in 4 bytes gives 50 4b 03 04, the "PK" that opens a zip
// entry. The shift binds tighter than the mask, so each byte is cut out after shifting.
void le(QByteArray &b, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b += char(v >> (8 * i) & 0xff);
}

// A stored zip written byte by byte, names as given.
QByteArray storedZip(const QList<QPair<QByteArray, QByteArray>> &members)
{
    QByteArray out, central;
    for (const auto &[name, data] : members) {
        // Taken before anything of this member is written, because the central directory has to
        // point at the start of its local header.
        const quint32 offset = quint32(out.size());
        // These 26 bytes are the same in the local header and in the central directory, so they
        // are built once. The data is stored, which is why the same size is written twice.
        QByteArray common;
        le(common, 20, 2), le(common, 0, 2), le(common, 0, 2), le(common, 0, 2), le(common, 0x5a21, 2);
        le(common, crcOf(data), 4), le(common, quint32(data.size()), 4), le(common, quint32(data.size()), 4);
        le(common, quint32(name.size()), 2), le(common, 0, 2);
        le(out, 0x04034b50, 4);
        out += common + name + data;
        le(central, 0x02014b50, 4);
        le(central, 20, 2);
        central += common;
        // The central entry goes on with fields the local header lacks, the offset last, and the
        // name follows.
        le(central, 0, 2), le(central, 0, 2), le(central, 0, 2), le(central, 0, 4), le(central, offset, 4);
        central += name;
    }
    const quint32 cdOffset = quint32(out.size());
    out += central;
    le(out, 0x06054b50, 4), le(out, 0, 2), le(out, 0, 2);
    // The end record holds the number of entries twice, for this disk and for the whole archive;
    // with a single disk they are equal.
    le(out, quint32(members.size()), 2), le(out, quint32(members.size()), 2);
    le(out, quint32(central.size()), 4), le(out, cdOffset, 4), le(out, 0, 2);
    return out;
}

// A ustar archive written byte by byte.
QByteArray ustar(const QList<QPair<QByteArray, QByteArray>> &members)
{
    QByteArray out;
    for (const auto &[name, data] : members) {
        QByteArray h(512, '\0');
        // Overwrites bytes in place, so the header stays at 512 bytes as long as each field keeps
        // within its end.
        const auto put = [&h](int pos, const QByteArray &bytes) { h.replace(pos, bytes.size(), bytes); };
        put(0, name);
        put(100, "0000644");
        put(108, "0000000");
        put(116, "0000000");
        // Sizes are octal text of 11 digits: 15 bytes become "00000000017".
        put(124, QByteArray::number(data.size(), 8).rightJustified(11, '0'));
        put(136, "15000000000");
        // The checksum is taken over the header with its own field filled with blanks, so these
        // must be in place before the sum and are replaced after it.
        put(148, "        ");
        put(156, "0");
        // The length of 6 is given so that the closing zero byte is part of the mark.
        put(257, QByteArray("ustar\0", 6));
        put(263, "00");
        unsigned sum = 0;
        for (char c : h)
            sum += quint8(c);
        put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
        // Data is filled up to a full block: 15 bytes get 497 zeros. The outer remainder keeps a
        // size of exactly 512 from getting a whole empty block.
        out += h + data + QByteArray((512 - data.size() % 512) % 512, '\0');
    }
    // Two blocks of zeros end a tar archive.
    return out + QByteArray(1024, '\0');
}

class ArchiveScannersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.run.State = SearchRunning;
        host.run.StopReason = StopReasonNone;
        // The temporary folder lies three levels down on purpose. A name like "../../x" that broke
        // out of it would land in deep, still below the test's folder, where a walk over the files
        // finds it.
        ASSERT_TRUE(QDir(m_Dir.path()).mkpath(u"deep/er/temp"_s));
        host.s.m_ZipTempPath = m_Dir.filePath(u"deep/er/temp"_s) + u'/';
        host.s.m_Suche_Content = true;
        // Far above what these tests produce, so the limit of duplicates does not end a scan
        // early.
        host.s.m_MaxDuplicates = 1000;
        host.scanners = &scanners;
    }
    // A test may end with the state on stop. It is set back before the scanners are destroyed,
    // which happens after this.
    void TearDown() override { host.run.State = SearchRunning; }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_Dir.filePath(name);
        EXPECT_TRUE(test::WriteBytes(path, bytes));
        return path;
    }
    // An archive made by 7z from files named in the source folder.
    QString sevenZip(
        const QString &archive, const QMap<QString, QByteArray> &files, const QStringList &options = {})
    {
        // The source files go with this object at the end of the function; only the archive in the
        // test's folder stays.
        QTemporaryDir src;
        for (auto it = files.begin(); it != files.end(); ++it) {
            QDir(src.path()).mkpath(QFileInfo(it.key()).path());
            test::WriteBytes(src.filePath(it.key()), it.value());
        }
        const QString path = m_Dir.filePath(archive);
        QProcess p;
        p.setWorkingDirectory(src.path());
        // With no input to read, a question from 7z cannot hold the test until its timeout.
        p.setStandardInputFile(QProcess::nullDevice());
        // The switch -spd turns off wildcards and "--" ends the switches, so each file name is
        // taken literally.
        p.start(u"7z"_s,
            QStringList { u"a"_s, u"-bd"_s } + options + QStringList { u"-spd"_s, u"--"_s, path }
                + files.keys());
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return path;
    }
    QStringList tempFiles() const { return QDir(host.s.m_ZipTempPath).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_Dir;
    // Declared before the scanners, which are given a reference to it: it is built first and
    // destroyed last.
    FakeHost host;
    ArchiveScanners scanners { host };
};

// The two contents differ in length, 15 and 23 bytes, so a member can be told by its size as well.
const QByteArray kA = QByteArrayLiteral("alpha contents\n");
const QByteArray kB = QByteArrayLiteral("bravo contents, longer\n");

} // namespace

TEST(ArchiveKinds, ExtensionAndInnerKindGiveTheMemberKind)
{
    // Extension, inner kind and expected number. A file ending in 001 takes its kind from the
    // inner one, and rar is not accepted there, so that pair gives 0 like an unknown extension.
    // Upper case makes no difference.
    const QList<std::tuple<const char *, const char *, int>> cases {
        { "zip", "", 1 },
        { "rar", "", 2 },
        { "7z", "", 4 },
        { "iso", "", 5 },
        { "cab", "", 6 },
        { "tar", "", 7 },
        { "gz", "", 8 },
        { "epub", "", 9 },
        { "cbr", "", 10 },
        { "nrg", "", 11 },
        { "lzh", "", 12 },
        { "lha", "", 13 },
        { "arj", "", 14 },
        { "cbz", "", 15 },
        { "cb7", "", 16 },
        { "cbt", "", 17 },
        { "001", "7z", 4 },
        { "001", "zip", 1 },
        { "001", "tar", 7 },
        { "001", "rar", 0 },
        { "001", "", 0 },
        { "ZIP", "", 1 },
        { "txt", "", 0 },
    };
    for (const auto &[ext, inner, kind] : cases)
        EXPECT_EQ(ArchiveKindFromExtension(QString::fromLatin1(ext), QString::fromLatin1(inner)), kind)
            << ext << inner;

    QString why;
    // None of these leaves a usable last part, so no name may come back and the reason must be
    // filled in.
    for (const char *bad : { "", ".", "..", "dir/..", "dir/" }) {
        EXPECT_TRUE(ArchiveMemberTempName(QString::fromLatin1(bad), u"1_"_s, why).isEmpty()) << bad;
        EXPECT_FALSE(why.isEmpty());
    }
    // A zero byte inside a name is refused. In the next case 254 characters and the 3 of the
    // prefix make 257, more than the 255 a file name usually may have.
    EXPECT_TRUE(ArchiveMemberTempName(u"a"_s + QChar(0) + u"b", u"1_"_s, why).isEmpty());
    EXPECT_TRUE(ArchiveMemberTempName(QString(254, u'n'), u"12_"_s, why).isEmpty());
    // Only the last part is used: the way up is dropped and the prefix set before the x.
    EXPECT_EQ(ArchiveMemberTempName(u"../../x"_s, u"3_"_s, why), u"3_x"_s);
}

TEST_F(ArchiveScannersTest, MembersReachTheCheckAndTakeNumberedNames)
{
    // Two members have the same name in different folders. Without the number in front, the second
    // copy would meet the first in the one temporary folder.
    const QString zip = sevenZip(
        u"two.zip"_s, { { u"docs/a.txt"_qs, kA }, { u"old/a.txt"_qs, kB }, { u"top.txt"_qs, kA } });
    host.extractEach = true;
    scanners.Search_Scan7ZIP(zip, u"zip"_s, {});
    ASSERT_EQ(host.checked.size(), 3);
    EXPECT_EQ(host.checked[0].name, u"a.txt"_s);
    EXPECT_EQ(host.checked[0].folder, u"docs"_s);
    EXPECT_EQ(host.checked[0].archive, zip);
    EXPECT_EQ(host.checked[0].kind, 1);
    EXPECT_EQ(host.checked[2].folder, QString());
    EXPECT_EQ(host.extracted, (QStringList { u"1_a.txt"_qs, u"2_a.txt"_qs, u"3_top.txt"_qs }));
    QFile a(host.s.m_ZipTempPath + u"1_a.txt"), b(host.s.m_ZipTempPath + u"2_a.txt");
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), kA);
    EXPECT_EQ(b.readAll(), kB);
    EXPECT_EQ(host.sc.FilesExtracted, 3);
    EXPECT_GE(host.cc.FilesFound, 3) << "folder entries count as found";
    EXPECT_EQ(host.sc.ArchiveMembersTotal, host.sc.ArchiveMembersFound);

    // A partner from another archive than the scanned one: a fresh object.
    QString prefix;
    // The scan is over, so the copy cannot come through its handle. The numbering goes on from the
    // three copies made before, hence the prefix 4_.
    ASSERT_TRUE(scanners.Search_CheckandCreateTempFileFromArchive(
        zip, u"old"_qs, u"a.txt"_qs, kB.size(), prefix, false, -1));
    EXPECT_EQ(prefix, u"4_"_s);

    // Deleting a copy only when the search asks for it, only inside the folder.
    const QString copy = host.s.m_ZipTempPath + u"1_a.txt";
    EXPECT_FALSE(scanners.Search_Delete_Archive_Temp_File(copy));
    EXPECT_TRUE(QFile::exists(copy));
    host.s.DeleteTempFilesAfterCreateChecksum = true;
    EXPECT_TRUE(scanners.Search_Delete_Archive_Temp_File(copy));
    EXPECT_FALSE(QFile::exists(copy));
    // The setting is on by now, so what saves the archive from deletion is that it lies outside
    // the temporary folder.
    EXPECT_FALSE(scanners.Search_Delete_Archive_Temp_File(zip));
    EXPECT_TRUE(QFile::exists(zip));
}

TEST_F(ArchiveScannersTest, HostileMemberNamesStayInsideTheTemporaryFolder)
{
    // Two ways up, an absolute path and a last part of "..". The first three all come down to the
    // name x; the fourth has no name a file could take.
    const QList<QPair<QByteArray, QByteArray>> members { { "../../x", kA }, { "/abs/x", kB },
        { "a/../../x", kA + kB }, { "ok/..", "dots" } };
    host.extractEach = true;
    scanners.Search_Scan7ZIP(write(u"evil.zip"_s, storedZip(members)), u"zip"_s, {});
    scanners.Search_Scan7ZIP(write(u"evil.tar"_s, ustar(members)), u"tar"_s, {});
    // At least one x per format is asked for, not an exact number, so a reader that leaves out
    // some of these members does not fail the test.
    for (const QString &ext : { u"zip"_qs, u"tar"_qs })
        EXPECT_GE(std::count_if(host.checked.begin(), host.checked.end(),
                      [&](const CheckedFile &f) { return f.archive.endsWith(ext) && f.name == u"x"; }),
            1)
            << ext.toStdString();
    for (const QString &name : host.extracted)
        EXPECT_TRUE(QRegularExpression(u"^[0-9]+_x$"_s).match(name).hasMatch()) << name.toStdString();
    // Without this, the loop above would also pass if nothing had been unpacked at all.
    EXPECT_FALSE(host.extracted.isEmpty());
    // Nothing named x anywhere but inside the temporary folder.
    QDirIterator it(m_Dir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    // The walk starts at the test's own folder and not at the temporary one, so a copy that got
    // out by a few levels is found. The two archives are the only files allowed outside.
    while (it.hasNext()) {
        const QString f = it.next();
        if (!f.endsWith(u".zip") && !f.endsWith(u".tar")) {
            EXPECT_TRUE(f.startsWith(host.s.m_ZipTempPath)) << f.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(u"/abs/x"_s));
    EXPECT_TRUE(tempFiles().filter(u".."_s).isEmpty());
}

TEST_F(ArchiveScannersTest, AdmissionExcludesAndCounts)
{
    const QString zip = sevenZip(u"mix.zip"_s,
        { { u"big.bin"_qs, QByteArray(5000, 'b') }, { u"pic.jpg"_qs, kA }, { u"empty.jpg"_qs, {} },
            { u"doc.txt"_qs, kB } });
    // Sorts the names, as the order in the archive is not the point here, and empties the record
    // so that the next scan starts afresh.
    const auto names = [&] {
        QStringList n;
        for (const auto &f : host.checked)
            n << f.name;
        n.sort();
        host.checked.clear();
        return n;
    };
    host.s.m_ZipSizeFilter = true;
    // The limit equals the size of big.bin, so the test also fixes that a member exactly at the
    // limit is left out.
    host.s.m_ZipSizeFilterSize = 5000;
    scanners.Search_Scan7ZIP(zip, u"zip"_s, {});
    EXPECT_EQ(names(), (QStringList { u"doc.txt"_qs, u"empty.jpg"_qs, u"pic.jpg"_qs }));
    EXPECT_EQ(host.cc.ExcludedFiles, 1);
    EXPECT_EQ(host.cc.ExcludedBytes, 5000);

    host.s.m_ZipSizeFilter = false;
    // A search for similar pictures takes only the listed extensions, and empty.jpg shows that a
    // picture without contents is left out too.
    host.s.m_Suche_SimPic = true;
    host.s.m_PictureExtensions = u"/jpg/png/"_s;
    scanners.Search_Scan7ZIP(zip, u"zip"_s, {});
    EXPECT_EQ(names(), QStringList { u"pic.jpg"_qs });

    host.s.m_Suche_SimPic = false;
    // The filter names what to keep out, so doc.txt is the one missing below.
    host.filter = [](qint64, const QString &name) { return name == u"doc.txt"; };
    scanners.Search_Scan7ZIP(zip, u"zip"_s, {});
    EXPECT_EQ(names(), (QStringList { u"big.bin"_qs, u"empty.jpg"_qs, u"pic.jpg"_qs }));

    // A non-archive with an archive's extension: one line, no counters.
    const qint64 total = host.sc.FilesTotal;
    // The total is compared with its value before this scan, since the three scans above have
    // already raised it.
    scanners.Search_Scan7ZIP(write(u"fake.7z"_s, "not an archive"), u"7z"_s, {});
    EXPECT_EQ(host.sc.FilesTotal, total);
    ASSERT_FALSE(host.log.isEmpty());
    EXPECT_TRUE(host.log.back().contains(u"fake.7z")) << host.log.back().toStdString();
    EXPECT_FALSE(host.log.back().startsWith(u"ERROR"));
}

TEST_F(ArchiveScannersTest, PasswordsEncryptedListsAndVolumes)
{
    host.s.m_LogPasswordProtected = true;
    // Only the contents are encrypted. The list can be read, so the member is met, counted as
    // excluded and named in the log.
    const QString locked = sevenZip(u"locked.7z"_s, { { u"s.txt"_qs, kA } }, { u"-psecret"_qs });
    scanners.Search_Scan7ZIP(locked, u"7z"_s, {});
    EXPECT_TRUE(host.checked.isEmpty());
    EXPECT_EQ(host.cc.ExcludedFiles, 1);
    ASSERT_EQ(host.log.size(), 1);
    EXPECT_TRUE(host.log[0].contains(u"s.txt") && host.log[0].contains(locked)) << host.log[0].toStdString();

    host.log.clear();
    // Here -mhe=on encrypts the list as well, so no member name is known and the log can speak
    // only of the archive.
    const QString hidden
        = sevenZip(u"hidden.7z"_s, { { u"s.txt"_qs, kA } }, { u"-psecret"_qs, u"-mhe=on"_qs });
    scanners.Search_Scan7ZIP(hidden, u"7z"_s, {});
    EXPECT_TRUE(host.checked.isEmpty());
    EXPECT_EQ(host.log.size(), 1) << "the list does not open: one line";

    // A 7z volume set through its first volume.
    sevenZip(u"vol.7z"_s, { { u"v.bin"_qs, QByteArray(40000, 'v') + kA } }, { u"-v10k"_qs, u"-mx0"_qs });
    host.extractEach = true;
    scanners.Search_Scan7ZIP(m_Dir.filePath(u"vol.7z.001"_s), u"001"_s, u"7z"_s);
    ASSERT_EQ(host.checked.size(), 1);
    EXPECT_EQ(host.checked[0].kind, 4);
    EXPECT_EQ(host.extracted.size(), 1);
}

TEST_F(ArchiveScannersTest, RarScanHandsMembersAndExtractsThroughItsHandle)
{
    RarMember secret { "sec.txt", kB };
    secret.encrypted = true;
    // A folder, a plain member, an encrypted one and a member at the top: each takes another way
    // through the scan.
    const QString rar = write(u"a.rar"_s,
        test::Rar4Archive({ { "docs", {}, true }, { "docs/a.txt", kA }, secret, { "top.bin", kB } }));
    host.extractEach = true;
    host.s.m_LogPasswordProtected = true;
    scanners.Search_ScanRAR(rar);
    ASSERT_EQ(host.checked.size(), 2);
    EXPECT_EQ(host.checked[0].name, u"a.txt"_s);
    EXPECT_EQ(host.checked[0].folder, u"docs"_s);
    EXPECT_EQ(host.checked[0].kind, 2);
    EXPECT_EQ(host.checked[1].folder, QString());
    EXPECT_EQ(host.extracted, (QStringList { u"1_a.txt"_qs, u"2_top.bin"_qs }));
    // The encrypted member does not reach the filter. The one at the top arrives with an empty
    // path, the other with its full path and not just the folder.
    EXPECT_EQ(host.filterPaths, (QStringList { u"docs/a.txt"_qs, QString() }));
    ASSERT_EQ(host.log.size(), 1);
    EXPECT_TRUE(host.log[0].contains(u"sec.txt")) << host.log[0].toStdString();
    EXPECT_EQ(host.cc.ExcludedFiles, 1);
    // The folder does not count as a member, but the encrypted one does, although it was not
    // handed on.
    EXPECT_EQ(host.sc.ArchiveMembersTotal, 3);

    // A member of a RAR archive the scan does not hold: the archive opened anew.
    QString prefix;
    // The scan has closed its handle by now, so this copy comes through another one, and the
    // numbering goes on at 3.
    ASSERT_TRUE(scanners.Search_CheckandCreateTempFileFromArchive(
        rar, u"docs"_qs, u"a.txt"_qs, kA.size(), prefix, false, -1));
    EXPECT_EQ(prefix, u"3_"_s);

    // Encrypted headers: one plain line, nothing else.
    host.log.clear();
    host.checked.clear();
    scanners.Search_ScanRAR(write(u"h.rar"_s, test::Rar4Archive({ { "x", "y" } }, 0x0080)));
    EXPECT_TRUE(host.checked.isEmpty());
    ASSERT_EQ(host.log.size(), 1);
    EXPECT_FALSE(host.log[0].startsWith(u"ERROR"));

    // A bad header CRC and a non-archive: one error line each, and the search goes on.
    QByteArray bad = test::Rar4Archive({ { "a.txt", kA } });
    // This byte lies in the first member's header. One flipped bit makes the header disagree with
    // its stored checksum.
    bad[7 + 13 + 3] = char(bad[7 + 13 + 3] ^ 1);
    for (const auto &[name, bytes] :
        { std::pair { u"bad.rar"_qs, bad }, std::pair { u"text.rar"_qs, QByteArray("plain") } }) {
        // Cleared for each file, so one line is expected per file and not for both together.
        host.log.clear();
        scanners.Search_ScanRAR(write(name, bytes));
        ASSERT_EQ(host.log.size(), 1) << name.toStdString();
        EXPECT_TRUE(host.log[0].startsWith(u"ERROR: ")) << host.log[0].toStdString();
        EXPECT_EQ(host.run.State, SearchRunning);
    }
}

// Without libarchive a RAR is logged as an archive that does not open, with
// the reason, and the search goes on; a cbr lists nothing, as an unreadable one.
TEST_F(ArchiveScannersTest, WithoutLibarchiveArchivesFailToOpenAndTheSearchGoesOn)
{
    const QString rar = write(u"a.rar"_s, test::Rar4Archive({ { "a.txt", kA } }));
    const QString cbr = write(u"c.cbr"_s, test::Rar4Archive({ { "p.jpg", kB } }));
    // The switch holds for the whole process. It is set back before the first check, as a failed
    // ASSERT leaves the test at once and would pass the missing library on to later tests.
    SetLibArchiveMissing(true);
    scanners.Search_ScanRAR(rar);
    // Kind 10 is the number of cbr in the table of kinds above.
    auto comic = CreateMemberArchive(10);
    const bool opened = comic->OpenArchive(cbr);
    SetLibArchiveMissing(false);
    EXPECT_TRUE(host.checked.isEmpty());
    ASSERT_EQ(host.log.size(), 1);
    EXPECT_TRUE(host.log[0].startsWith(u"ERROR: ")) << host.log[0].toStdString();
    EXPECT_TRUE(host.log[0].contains(rar)) << host.log[0].toStdString();
    EXPECT_TRUE(host.log[0].contains(u"The archive library libarchive.so.13 cannot be loaded"))
        << host.log[0].toStdString();
    EXPECT_EQ(host.run.State, SearchRunning);
    EXPECT_FALSE(opened);
    EXPECT_EQ(comic->FileCount(), 0);
    EXPECT_EQ(comic->LastError(), u"The archive library libarchive.so.13 cannot be loaded"_s);

    // The same archive opens once the library is back, so the failure was not remembered.
    scanners.Search_ScanRAR(rar);
    ASSERT_EQ(host.checked.size(), 1);
    EXPECT_EQ(host.checked[0].name, u"a.txt"_s);
}

TEST_F(ArchiveScannersTest, RarVolumeSetAndMissingVolume)
{
    const QByteArray big = QByteArray(6000, 's') + kA;
    const QList<QByteArray> set
        = test::Rar4VolumeSet({ { "one.txt", kA }, { "split.bin", big }, { "three.txt", kB } }, 1);
    const QString first = write(u"set.part1.rar"_s, set[0]);
    const QString second = write(u"set.part2.rar"_s, set[1]);
    host.extractEach = true;
    scanners.Search_ScanRAR(first);
    ASSERT_EQ(host.checked.size(), 3);
    EXPECT_EQ(host.extracted.size(), 3);
    QFile copy(host.s.m_ZipTempPath + u"2_split.bin");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The contents span both volumes, so an equal copy shows that the change of volume during the
    // extraction worked.
    EXPECT_EQ(copy.readAll(), big);
    EXPECT_TRUE(host.log.isEmpty()) << host.log.join(u'\n').toStdString();

    // The first volume is scanned again with its continuation gone. The failure comes back at
    // later calls, yet exactly one line may be logged.
    QFile::remove(second);
    host.checked.clear();
    scanners.Search_ScanRAR(first);
    ASSERT_EQ(host.log.size(), 1) << host.log.join(u'\n').toStdString();
    for (const QString &line : host.log)
        EXPECT_TRUE(line.startsWith(u"ERROR: ")) << line.toStdString();
    EXPECT_EQ(host.run.State, SearchRunning);
}

TEST_F(ArchiveScannersTest, SkipStopArchiveAndStopAtTheNthPump)
{
    // The members are large because the skip and stop below strike at the second pump of one
    // extraction, so unpacking must let input through more than once.
    QMap<QString, QByteArray> files;
    for (int i = 0; i < 6; ++i)
        files.insert(u"m%1.bin"_s.arg(i), QByteArray(1200 * 1024, char('a' + i)));
    const QString zip = sevenZip(u"six.zip"_s, files, { u"-mx0"_qs });
    QList<RarMember> rarMembers;
    for (int i = 0; i < 6; ++i)
        rarMembers.append({ QByteArray("r") + QByteArray::number(i), QByteArray(200 * 1024, char('a' + i)) });
    const QString rar = write(u"six.rar"_s, test::Rar4Archive(rarMembers));

    for (const QString &archive : { zip, rar }) {
        SCOPED_TRACE(archive.toStdString());
        // Each part starts with a clean record and the running state, since the part before may
        // have left a stop behind.
        const auto scan = [&] {
            host.checked.clear();
            host.log.clear();
            host.pumps = 0;
            host.run.State = SearchRunning;
            if (archive == rar)
                scanners.Search_ScanRAR(archive);
            else
                scanners.Search_Scan7ZIP(archive, u"zip"_s, {});
        };
        // Stop this archive (5) at the third member: set back to 0, the rest not checked.
        host.extractEach = false;
        // The RAR count pass lets input through once per header first.
        const int counted = archive == rar ? 6 : 0;
        // For the RAR this is pump 6 + 3 = 9, the third of the scan itself. Two members have been
        // checked by then.
        host.onPump = [this, counted](int n) {
            if (n == counted + 3)
                host.run.State = SearchStopArchive;
        };
        scan();
        EXPECT_EQ(host.checked.size(), 2);
        EXPECT_EQ(host.run.State, SearchRunning);
        // Stop (3): the scan ends and the state stays.
        host.onPump = [this, counted](int n) {
            if (n == counted + 2)
                host.run.State = SearchStop;
        };
        scan();
        EXPECT_EQ(host.checked.size(), 1);
        EXPECT_EQ(host.run.State, SearchStop);
        // Skip (4) during an extraction: logged, the copy removed, state 0, the next member goes on.
        host.extractEach = true;
        int pumpAtExtraction = -1;
        // The second member is recorded just before it is unpacked, so the first pump that sees
        // two records lies in its extraction. The skip comes one pump later, in the middle of the
        // data.
        host.onPump = [&](int n) {
            if (pumpAtExtraction < 0 && host.checked.size() == 2)
                pumpAtExtraction = n;
            if (pumpAtExtraction >= 0 && n == pumpAtExtraction + 1)
                host.run.State = SearchSkipComparison;
        };
        const QStringList before = tempFiles();
        scan();
        EXPECT_EQ(host.checked.size(), 6);
        EXPECT_EQ(host.run.State, SearchRunning);
        // All six are checked and only the second has no copy.
        EXPECT_EQ(host.extracted.size(), 5) << host.log.join(u'\n').toStdString();
        ASSERT_EQ(host.log.size(), 1);
        EXPECT_TRUE(host.log[0].startsWith(u"INFO: ")) << host.log[0].toStdString();
        EXPECT_EQ(tempFiles().size(), before.size() + 5) << "the skipped copy is gone";
        host.extracted.clear();
        // Stop (3) during an extraction: nothing logged, no copy, the scan ends.
        pumpAtExtraction = -1;
        host.onPump = [&](int n) {
            if (pumpAtExtraction < 0 && host.checked.size() == 2)
                pumpAtExtraction = n;
            if (pumpAtExtraction >= 0 && n == pumpAtExtraction + 1)
                host.run.State = SearchStop;
        };
        const QStringList beforeStop = tempFiles();
        scan();
        EXPECT_EQ(host.checked.size(), 2);
        // The one copy left is that of the first member; the second was cut off.
        EXPECT_EQ(host.extracted.size(), 1);
        EXPECT_TRUE(host.log.isEmpty()) << host.log.join(u'\n').toStdString();
        EXPECT_EQ(tempFiles().size(), beforeStop.size() + 1);
        EXPECT_EQ(host.run.State, SearchStop);
        host.extracted.clear();
        // The hook refers to a variable of this loop pass and must not outlive it.
        host.onPump = {};
    }
}

TEST_F(ArchiveScannersTest, PartnersInARarAreFoundWithoutReadingItFromItsStartAgain)
{
    // The second half repeats the first in reverse order: each of its members
    // asks for a partner further back than the one before.
    const auto members = [](int n) {
        QList<RarMember> out;
        const int half = n / 2;
        for (int i = 0; i < n; ++i) {
            // With n = 40, members 0 to 19 take k from 0 to 19 and members 20 to 39 run back from
            // 19 to 0. The size is 300 + k, so each size occurs exactly twice and the partner is
            // unambiguous.
            const int k = i < half ? i : n - 1 - i;
            const QByteArray data(300 + k, char('a' + k % 26));
            out.append({ QByteArray("m") + QByteArray::number(i) + ".bin", data });
        }
        return out;
    };
    struct Case
    {
        const char *name;
        std::function<QByteArray(const QList<RarMember> &)> make;
    };
    const Case cases[] = {
        { "stored4.rar", [](const QList<RarMember> &m) { return test::Rar4Archive(m); } },
        { "huff5.rar", [](const QList<RarMember> &m) { return test::Rar5Archive(m, true); } },
        { "solid4.rar", [](const QList<RarMember> &m) { return test::Rar4Archive(m, 0x0008); } },
    };
    for (const Case &c : cases) {
        // Two lengths show how the effort grows. Reading from the start for each partner would
        // grow with the square of n and break the limits below at 400.
        for (const int n : { 40, 400 }) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(n));
            const QList<RarMember> list = members(n);
            const QString rar = write(QString::number(n) + QLatin1String(c.name), c.make(list));
            host.checked.clear();
            host.partnerCopies.clear();
            host.log.clear();
            host.partners = true;
            // The counters run on over the whole process, so only the difference across the scan
            // counts.
            const RarReadCounts before = RarReadCountsSoFar();
            scanners.Search_ScanRAR(rar);
            const RarReadCounts after = RarReadCountsSoFar();
            ASSERT_EQ(host.checked.size(), n);
            ASSERT_EQ(host.partnerCopies.size(), n / 2) << host.log.join(u'\n').toStdString();
            EXPECT_TRUE(host.log.isEmpty()) << host.log.join(u'\n').toStdString();
            for (int j = 0; j < n / 2; ++j) {
                QFile copy(host.s.m_ZipTempPath + host.partnerCopies[j]);
                ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
                // Copy j was asked for by member n/2 + j, whose partner is n/2 - 1 - j. With n =
                // 40 the first copy, asked for by member 20, is that of member 19.
                EXPECT_EQ(copy.readAll(), list[n / 2 - 1 - j].data) << j;
            }
            // The count, the scan, and at most one more reading of each member.
            EXPECT_LE(after.headers - before.headers, 3 * n);
            EXPECT_LE(after.decoded - before.decoded, 3 * n);
            EXPECT_LE(after.readers - before.readers, n + 3);
            scanners.releaseArchives();
        }
    }
    host.partners = false;
}

TEST_F(ArchiveScannersTest, AheadCopiesFollowTheListingAndAreHandedOutOnce)
{
    // 200 members of distinct sizes; the order names two members as a changed
    // archive would (another path, another size).
    QMap<QString, QByteArray> files;
    std::vector<MemberAhead::Item> order;
    for (int i = 0; i < 200; ++i) {
        // Counting from 1000 gives all names the same length, so sorted by name they stand in the
        // order of i.
        const QString name = u"m"_qs + QString::number(1000 + i) + u".bin"_qs;
        files.insert(name, QByteArray(100 + i, char('a' + i % 26)));
    }
    const QString zip = sevenZip(u"many.zip"_s, files, { u"-mx0"_qs });
    const auto listing = CreateMemberArchive(ArchiveKindFromExtension(u"zip"_qs));
    ASSERT_TRUE(listing->OpenArchive(zip));
    ASSERT_EQ(listing->FileCount(), 200);
    QStringList names;
    for (int i = 0; i < 200; ++i) {
        // The order is read from the archive itself, so the indexes are right whichever way 7z
        // arranged the files.
        names << listing->FileInfo(i).toList().value(0).toString();
        order.push_back({ i, names[i], qint64(files.value(names[i]).size()), {} });
    }
    // Two entries are made wrong on purpose: one disagrees with the listing in its path, the other
    // in its size.
    order[5].path = u"elsewhere.bin"_qs;
    order[6].size = 1;
    const QString folder = host.s.m_ZipTempPath + u".ahead/"_qs;
    ASSERT_TRUE(QDir().mkdir(folder));
    // The function passed in creates the archive object MemberAhead reads with; the one opened
    // above serves only for the list.
    MemberAhead ahead(
        zip, [] { return CreateMemberArchive(ArchiveKindFromExtension(u"zip"_qs)); }, folder, order);
    const auto goOn = [] { return true; };

    // The rows depend on one another: what is within reach follows from the members asked for
    // before, so their order must be kept.
    const struct
    {
        int index;
        bool copy;
    } cases[] = {
        { 199, false }, // far ahead of the thread: the caller takes it out itself
        { 0, true },
        { 0, false }, // handed out already
        { 5, false }, // the listing names another member there
        { 6, false }, // nor one of that size
        { 999, false }, // not in the order
        { 60, true }, // ahead, within reach of the thread
        { 124, true },
        { 100, true }, // behind the last one asked for, within reach
        { 199, false },
    };
    for (const auto &c : cases) {
        // An empty path means that no copy is to be had and the caller has to unpack the member
        // itself.
        const QString copy = ahead.take(c.index, goOn);
        ASSERT_EQ(!copy.isEmpty(), c.copy) << c.index;
        if (!c.copy)
            continue;
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.index;
        EXPECT_EQ(f.readAll(), files.value(names[c.index])) << c.index;
        ahead.discard(copy);
    }
    // The work must be finished before failed deletions are asked for and the folder is listed.
    ahead.finish();
    EXPECT_TRUE(ahead.failedDeletes().isEmpty());
    // Copies far behind the last one asked for are gone; what is left is
    // within reach of it.
    const QStringList left = QDir(folder).entryList(QDir::Files);
    // The items have no name of their own here, so the copies are named by index and can be read
    // as numbers.
    for (const QString &f : left)
        EXPECT_GE(f.toInt(), 125 - MemberAhead::kWindow) << f.toStdString();
    for (const char *gone : { "100", "124", "199" })
        EXPECT_FALSE(left.contains(QLatin1String(gone))) << gone;
}

// Copies made under the names the check reads them by share the temporary
// folder: a name another file has is left alone, and the copies never taken
// go at the end.
TEST_F(ArchiveScannersTest, NamedAheadCopiesLeaveOtherFilesAloneAndTakeTheRestAway)
{
    QMap<QString, QByteArray> files;
    for (int i = 0; i < 30; ++i)
        files.insert(
            u"d/n"_qs + QString::number(100 + i) + u".bin"_qs, QByteArray(50 + i, char('A' + i % 26)));
    const QString zip = sevenZip(u"named.zip"_s, files, { u"-mx0"_qs });
    const auto listing = CreateMemberArchive(ArchiveKindFromExtension(u"zip"_qs));
    ASSERT_TRUE(listing->OpenArchive(zip));
    ASSERT_EQ(listing->FileCount(), 30);
    const QString folder = host.s.m_ZipTempPath;
    std::vector<MemberAhead::Item> order;
    QStringList paths;
    for (int i = 0; i < 30; ++i) {
        const QString path = listing->FileInfo(i).toList().value(0).toString();
        paths << path;
        // The name is made of 1a, the index, an underscore and the last part of the path: index 3
        // with d/n103.bin gives 1a3_n103.bin.
        order.push_back({ i, path, qint64(files.value(path).size()),
            u"1a"_qs + QString::number(i) + u'_' + path.mid(path.lastIndexOf(u'/') + 1) });
    }
    // A file of the search's own under the name of member 3.
    const QString other = folder + order[3].name;
    // Written before MemberAhead starts, so the name is taken by the time member 3 is reached.
    ASSERT_TRUE(test::WriteBytes(other, "mine"));
    {
        // The block ends the object's life before the folder is looked at, so what it clears away
        // at its end is included.
        MemberAhead ahead(
            zip, [] { return CreateMemberArchive(ArchiveKindFromExtension(u"zip"_qs)); }, folder, order);
        const auto goOn = [] { return true; };
        for (int i : { 0, 10 }) {
            const QString copy = ahead.take(i, goOn);
            ASSERT_EQ(copy, folder + order[size_t(i)].name);
            QFile f(copy);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), files.value(paths[i]));
        }
        // With its name taken, member 3 has no copy to hand out, and the caller is told so by an
        // empty path.
        EXPECT_TRUE(ahead.take(3, goOn).isEmpty());
        ahead.finish();
    }
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The other file must be there with its old contents, neither overwritten nor deleted.
    EXPECT_EQ(f.readAll(), QByteArray("mine"));
    QStringList left = QDir(folder).entryList(QDir::Files);
    left.sort();
    // The two copies taken were not discarded and stay. The third is the file that was there
    // before; the remaining copies must be gone.
    QStringList expected { order[0].name, order[10].name, order[3].name };
    expected.sort();
    EXPECT_EQ(left, expected);
}
