/*
 * Runs both extraction routes against real archives, with a fake host in place of the result and
 * preview windows. Zip and 7z files are made by the external 7z program, which must be on the
 * path, while the RAR files come from byte fixtures. The fake host records what the extraction
 * shows and counts prefixes, pumps and control locks, so the tests can tell a reused copy from a
 * new one and a clean stop from a leftover. It can also play the user's ESC at a chosen pump.
 */
#include "preview/memberextract.h"

#include "records/searchstate.h"
#include "tests/support/search/archives/rarfixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

class FakeExtractHost : public MemberExtractHost
{
public:
    QString m_ZipTempPath() const override { return temp.path() + u'/'; }
    // Gives "1_", "2_" and so on, so the counter also tells how many extractions got as far as
    // naming a target.
    QString Search_GetArchiveTempFileName() override { return QString::number(++counter) + u'_'; }
    bool m_ZipSizeFilter() const override { return sizeFilter; }
    qint64 m_ZipSizeFilterSize() const override { return sizeLimit; }
    void setZipTempFileName(const QString &name) override { zipTempFileName = name; }
    void setPanelText(int panel, const QString &text) override
    {
        // The extraction clears panel 1 on its way out; ignoring empty texts keeps the last
        // message for the checks.
        if (panel == 1 && !text.isEmpty())
            panelShown = text;
        if (panel == 2)
            percents.append(text);
    }
    // Null until a test creates the handler, so most tests extract without progress events.
    cKRarchiveEvents *extractEvents() override { return progress.get(); }
    void DoEvents() override
    {
        ++pumped;
        if (escAtPump == pumped)
            run.State = 3; // what the result window's ESC does while it is busy
    }
    // Disabling and enabling must pair up; a test finds 0 here when each lock was released.
    void DisableControls() override { ++busy; }
    void EnableControls() override { --busy; }
    SearchRunControl &runControl() override { return run; }

    QTemporaryDir temp;
    int counter = 0;
    bool sizeFilter = false;
    qint64 sizeLimit = 0;
    QString zipTempFileName, panelShown;
    QStringList percents;
    int busy = 0;
    SearchRunControl run;
    int pumped = 0;
    int escAtPump = -1;
    std::unique_ptr<PreviewExtractProgress> progress;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An archive packed from the given names and contents, living in its own temporary folder. The
// folder is declared before the path, which is built from it, and is deleted together with this
// object.
struct Archive
{
    QTemporaryDir dir;
    QString path = dir.filePath(u"a.zip"_s);
    explicit Archive(const QMap<QString, QByteArray> &files, const QString &name = u"a.zip"_s,
        const QStringList &options = {})
        : path(dir.filePath(name))
    {
        QTemporaryDir src;
        for (auto it = files.begin(); it != files.end(); ++it) {
            QDir(src.path()).mkpath(QFileInfo(src.filePath(it.key())).path());
            QFile f(src.filePath(it.key()));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
        QProcess p;
        // Packing from inside the source folder with relative names stores "docs/file.bin" rather
        // than a full disk path.
        p.setWorkingDirectory(src.path());
        // With no standard input the program cannot sit waiting for an answer.
        p.setStandardInputFile(QProcess::nullDevice());
        // -bd turns off the progress display, -spd stops wildcards in names from being expanded,
        // and "--" ends the switches so that a name starting with a dash stays a name.
        p.start(u"7z"_s,
            QStringList { u"a"_s, u"-bd"_s, u"-spd"_s } + options + QStringList { u"--"_s, path }
                + files.keys());
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    MemberRow row(const char *pathA, const char *name, qint64 size = 10) const
    {
        // The type 1 serves both zip and 7z archives here; the RAR rows below use 2.
        return { QString::fromUtf8(name), QString::fromUtf8(pathA), path, size, 1, QString() };
    }
};

} // namespace

TEST(MemberExtract, TempNamesStayInsideTheFolder)
{
    EXPECT_EQ(MemberTempName(u"7_"_s, u"file.bin"_s), u"7_file.bin"_s);
    // The dots may stay, because without slashes they no longer climb to a parent folder; the
    // newline and the DEL character become "_" as well.
    EXPECT_EQ(MemberTempName(u"7_"_s, u"../../x\ny\x7F"_s), u"7_.._.._x_y_"_s);
}

TEST(MemberExtract, ExtractsOnceByExactInnerPathAndReusesTheCopy)
{
    const Archive zip(
        { { u"a/same.txt"_s, "in folder" }, { u"docs/file.bin"_s, "member" }, { u"same.txt"_s, "at root" } });
    FakeExtractHost host;

    MemberRow row = zip.row("docs", "file.bin");
    QString error;
    const QString copy = File_CreateTempFileFrom7ZipByNode(host, row, true, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(copy, host.m_ZipTempPath() + u"1_file.bin"_s);
    EXPECT_EQ(readAll(copy), QByteArray("member"));
    EXPECT_EQ(row.tmppath, u"1_"_s);
    EXPECT_EQ(host.zipTempFileName, u"1_file.bin"_s);
    EXPECT_EQ(host.busy, 0);
    EXPECT_TRUE(host.panelShown.contains(u"file.bin"_s));
    // The member's folder is not recreated: "docs/file.bin" lands directly in the temporary
    // folder.
    EXPECT_EQ(QDir(host.temp.path()).entryList(QDir::Files), QStringList { u"1_file.bin"_s });

    EXPECT_EQ(File_CreateTempFileFrom7ZipByNode(host, row, true, error), copy);
    // An unchanged counter proves that the second call took the existing copy.
    EXPECT_EQ(host.counter, 1);
    // With the copy gone the stored prefix is useless, so the next call extracts again under "2_".
    QFile::remove(copy);
    EXPECT_EQ(
        File_CreateTempFileFrom7ZipByNode(host, row, true, error), host.m_ZipTempPath() + u"2_file.bin"_s);

    // The archive also holds "a/same.txt"; only a comparison of full inner paths finds the root's
    // content.
    MemberRow root = zip.row("", "same.txt");
    EXPECT_EQ(readAll(File_CreateTempFileFrom7ZipByNode(host, root, true, error)), QByteArray("at root"));
}

TEST(MemberExtract, SizeLimitMissingMemberAndCancel)
{
    const Archive zip({ { u"x.txt"_s, "x" } });
    FakeExtractHost host;
    host.sizeFilter = true;
    // The limit equals the row's size, which is enough to refuse it. No error is set and no prefix
    // is taken.
    host.sizeLimit = 10;
    MemberRow row = zip.row("", "x.txt", 10);
    QString error;
    EXPECT_TRUE(File_CreateTempFileFrom7ZipByNode(host, row, true, error).isEmpty());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(host.counter, 0);

    host.sizeFilter = false;
    MemberRow missing = zip.row("", "nothere.txt");
    EXPECT_TRUE(File_CreateTempFileFrom7ZipByNode(host, missing, true, error).isEmpty());
    EXPECT_TRUE(error.contains(u"nothere.txt"_s));
    EXPECT_TRUE(error.endsWith(u"unknown error"_s)) << error.toStdString();

    error.clear();
    // Set before the call and with no progress handler, so nothing interrupts the engine; the
    // check after extraction must delete the copy and reset the state.
    host.run.State = 3; // ESC during the extraction
    EXPECT_TRUE(File_CreateTempFileFrom7ZipByNode(host, row, true, error).isEmpty());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(host.run.State.load(), 0);
    EXPECT_TRUE(QDir(host.temp.path()).entryList(QDir::Files).isEmpty());
}

TEST(MemberExtract, RarMembersByExactPathAndTheirErrors)
{
    QTemporaryDir dir;
    const QString rar = dir.filePath(u"a.rar"_s);
    ASSERT_TRUE(test::WriteBytes(rar,
        test::Rar4Archive({ { "docs/file.bin", "in docs" }, { "file.bin", "at root" },
            { "locked.txt", "secret", false, true } })));
    FakeExtractHost host;
    QString error;

    // "docs/file.bin" comes first in the archive, so the reader has to skip it to reach the root
    // member.
    MemberRow root { u"file.bin"_s, QString(), rar, 7, 2, QString() };
    const QString copy = File_CreateTempFileFromRarByNode(host, root, true, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(copy, host.m_ZipTempPath() + u"1_file.bin"_s);
    EXPECT_EQ(readAll(copy), QByteArray("at root"));
    EXPECT_EQ(File_CreateTempFileFromRarByNode(host, root, true, error), copy);
    EXPECT_EQ(host.counter, 1);
    EXPECT_EQ(host.busy, 0);

    MemberRow docs { u"file.bin"_s, u"docs"_s, rar, 7, 2, QString() };
    EXPECT_EQ(readAll(File_CreateTempFileFromRarByNode(host, docs, true, error)), QByteArray("in docs"));

    MemberRow missing { u"none.txt"_s, QString(), rar, 1, 2, QString() };
    EXPECT_TRUE(File_CreateTempFileFromRarByNode(host, missing, true, error).isEmpty());
    // The function never clears the error itself; it is still empty here because the calls before
    // this one succeeded.
    EXPECT_TRUE(error.isEmpty());

    MemberRow locked { u"locked.txt"_s, QString(), rar, 6, 2, QString() };
    EXPECT_TRUE(File_CreateTempFileFromRarByNode(host, locked, true, error).isEmpty());
    // Either wording will do for a member that needs a password; the n2 mark shows that extracting
    // failed, not opening.
    EXPECT_TRUE(error.endsWith(u"Missing password (n2)"_s) || error.endsWith(u"Bad password (n2)"_s))
        << error.toStdString();
    EXPECT_TRUE(locked.tmppath.isEmpty());

    error.clear();
    const QString broken = dir.filePath(u"broken.rar"_s);
    ASSERT_TRUE(test::WriteBytes(broken, "not a rar"));
    // A file that cannot be opened as RAR is reported with the full inner path, folder included.
    MemberRow bad { u"x.txt"_s, u"in"_s, broken, 1, 2, QString() };
    EXPECT_TRUE(File_CreateTempFileFromRarByNode(host, bad, true, error).isEmpty());
    EXPECT_TRUE(error.contains(u"'in/x.txt'"_s)) << error.toStdString();
    EXPECT_TRUE(error.endsWith(u" (n1)"_s)) << error.toStdString();
}

TEST(MemberExtract, EscDuringALargeMemberStopsItAndLeavesNoCopy)
{
    // Slow to decode, so that the engine reports progress many times.
    QByteArray big(24 << 20, Qt::Uninitialized);
    // A fixed nonzero seed gives the same bytes on every run; from zero this xorshift would stay
    // at zero.
    quint32 x = 2463534242u;
    for (char &c : big) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        // Keeping only the low four bits leaves 16 possible values, so the data can be compressed
        // but is not trivial.
        c = char(x & 0x0F);
    }
    const Archive sevenZip({ { u"big.bin"_s, big } }, u"a.7z"_s, { u"-mx=1"_s });
    FakeExtractHost host;
    double now = 0;
    // Every progress event finds a second gone: each one shows its percent and pumps.
    host.progress = std::make_unique<PreviewExtractProgress>(host, [&] { return now += 2.0 / 86400; });
    // The second event's pump sets the state to 3, the third event sees it and cancels before
    // pumping, so the count stays at 2.
    host.escAtPump = 2;
    MemberRow row = sevenZip.row("", "big.bin", big.size());
    QString error;
    EXPECT_TRUE(File_CreateTempFileFrom7ZipByNode(host, row, true, error).isEmpty());
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(row.cancelled);
    EXPECT_TRUE(row.tmppath.isEmpty());
    EXPECT_EQ(host.run.State.load(), 0);
    EXPECT_EQ(host.busy, 0);
    EXPECT_EQ(host.pumped, 2); // the event after ESC cancels without pumping again
    ASSERT_FALSE(host.percents.isEmpty());
    const QString last = host.percents.last();
    ASSERT_TRUE(last.endsWith(u'%')) << last.toStdString();
    // A last percent below 100 shows that the engine stopped midway and was not merely discarded
    // after finishing.
    EXPECT_LT(last.chopped(1).toInt(), 100) << last.toStdString();
    EXPECT_TRUE(QDir(host.temp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // Without ESC the same member comes out whole, the percent shown up to the end.
    host.escAtPump = -1;
    host.progress->m_LastProgressTime = 0;
    // The cancelled run stored no prefix, so the same row goes through a full extraction now.
    const QString copy = File_CreateTempFileFrom7ZipByNode(host, row, true, error);
    EXPECT_FALSE(row.cancelled);
    EXPECT_EQ(QFileInfo(copy).size(), big.size());
    EXPECT_EQ(host.percents.last(), u"100%"_s);
}

TEST(MemberExtract, ProgressTextAtMostOnceASecondAndInputBetween)
{
    struct Host : FakeExtractHost
    {
        int inputPumps = 0;
        void DoEventsIfInput() override { ++inputPumps; }
    } host;
    // A clock at 1.0 lies a whole day after the handler's start value of 0, so the first event
    // shows its text; 42.9 of 100 is cut to 42.
    double now = 1.0;
    PreviewExtractProgress progress(host, [&] { return now; });
    bool cancel = false;
    progress.Progress(-1, 42.9, 100, cancel); // more than a second since the start
    // Half a second later is too soon for text or a full pump; only waiting input is let through.
    now += 0.5 / 86400;
    progress.Progress(-1, 60, 100, cancel);
    EXPECT_EQ(host.percents, QStringList { u"42%"_s });
    EXPECT_EQ(host.pumped, 1);
    EXPECT_EQ(host.inputPumps, 1);
    // Now 1.1 seconds have passed since the last shown percent, so the handler pumps again, though
    // a total of 0 adds no text.
    now += 0.6 / 86400;
    progress.Progress(-1, 5, 0, cancel); // no total: the text stays
    EXPECT_EQ(host.percents.size(), 1);
    EXPECT_EQ(host.pumped, 2);
    EXPECT_FALSE(cancel);
    host.run.State = 1; // paused counts too
    progress.Progress(-1, 70, 100, cancel);
    EXPECT_TRUE(cancel);
    // The cancelled event returned before reaching the clock, so nothing was pumped.
    EXPECT_EQ(host.pumped, 2);
}
