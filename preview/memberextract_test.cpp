#include "preview/memberextract.h"

#include "tests/support/search/archives/rarfixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

using namespace velmor;

namespace {

class FakeExtractHost : public MemberExtractHost
{
public:
    QString m_ZipTempPath() const override { return temp.path() + u'/'; }
    QString Search_GetArchiveTempFileName() override { return QString::number(++counter) + u'_'; }
    bool m_ZipSizeFilter() const override { return sizeFilter; }
    qint64 m_ZipSizeFilterSize() const override { return sizeLimit; }
    void setZipTempFileName(const QString &name) override { zipTempFileName = name; }
    void setPanelText(int panel, const QString &text) override
    {
        if (panel == 1 && !text.isEmpty())
            panelShown = text;
    }
    void DisableControls() override { ++busy; }
    void EnableControls() override { --busy; }
    int SearchState() const override { return state; }
    void setSearchState(int s) override { state = s; }

    QTemporaryDir temp;
    int counter = 0;
    bool sizeFilter = false;
    qint64 sizeLimit = 0;
    QString zipTempFileName, panelShown;
    int busy = 0;
    int state = 0;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Archive
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("a.zip"));
    explicit Archive(const QMap<QString, QByteArray> &files)
    {
        QTemporaryDir src;
        for (auto it = files.begin(); it != files.end(); ++it) {
            QDir(src.path()).mkpath(QFileInfo(src.filePath(it.key())).path());
            QFile f(src.filePath(it.key()));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
        QProcess p;
        p.setWorkingDirectory(src.path());
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(QStringLiteral("7z"),
            QStringList { QStringLiteral("a"), QStringLiteral("-bd"), QStringLiteral("-spd"),
                QStringLiteral("--"), path }
                + files.keys());
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    MemberRow row(const char *pathA, const char *name, qint64 size = 10) const
    {
        return { QString::fromUtf8(name), QString::fromUtf8(pathA), path, size, 1, QString() };
    }
};

} // namespace

TEST(MemberExtract, TempNamesStayInsideTheFolder)
{
    EXPECT_EQ(MemberTempName(QStringLiteral("7_"), QStringLiteral("file.bin")), QStringLiteral("7_file.bin"));
    EXPECT_EQ(MemberTempName(QStringLiteral("7_"), QStringLiteral("../../x\ny\x7F")),
        QStringLiteral("7_.._.._x_y_"));
}

TEST(MemberExtract, ExtractsOnceByExactInnerPathAndReusesTheCopy)
{
    const Archive zip({ { QStringLiteral("a/same.txt"), "in folder" },
        { QStringLiteral("docs/file.bin"), "member" }, { QStringLiteral("same.txt"), "at root" } });
    FakeExtractHost host;

    MemberRow row = zip.row("docs", "file.bin");
    QString error;
    const QString copy = File_CreateTempFileFrom7ZipByNode(host, row, true, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(copy, host.m_ZipTempPath() + QStringLiteral("1_file.bin"));
    EXPECT_EQ(readAll(copy), QByteArray("member"));
    EXPECT_EQ(row.tmppath, QStringLiteral("1_"));
    EXPECT_EQ(host.zipTempFileName, QStringLiteral("1_file.bin"));
    EXPECT_EQ(host.busy, 0);
    EXPECT_TRUE(host.panelShown.contains(QStringLiteral("file.bin")));
    EXPECT_EQ(QDir(host.temp.path()).entryList(QDir::Files), QStringList { QStringLiteral("1_file.bin") });

    EXPECT_EQ(File_CreateTempFileFrom7ZipByNode(host, row, true, error), copy);
    EXPECT_EQ(host.counter, 1);
    QFile::remove(copy);
    EXPECT_EQ(File_CreateTempFileFrom7ZipByNode(host, row, true, error),
        host.m_ZipTempPath() + QStringLiteral("2_file.bin"));

    MemberRow root = zip.row("", "same.txt");
    EXPECT_EQ(readAll(File_CreateTempFileFrom7ZipByNode(host, root, true, error)), QByteArray("at root"));
}

TEST(MemberExtract, SizeLimitMissingMemberAndCancel)
{
    const Archive zip({ { QStringLiteral("x.txt"), "x" } });
    FakeExtractHost host;
    host.sizeFilter = true;
    host.sizeLimit = 10;
    MemberRow row = zip.row("", "x.txt", 10);
    QString error;
    EXPECT_TRUE(File_CreateTempFileFrom7ZipByNode(host, row, true, error).isEmpty());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(host.counter, 0);

    host.sizeFilter = false;
    MemberRow missing = zip.row("", "nothere.txt");
    EXPECT_TRUE(File_CreateTempFileFrom7ZipByNode(host, missing, true, error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("nothere.txt")));
    EXPECT_TRUE(error.endsWith(QStringLiteral("unknown error"))) << error.toStdString();

    error.clear();
    host.state = 3; // ESC during the extraction
    EXPECT_TRUE(File_CreateTempFileFrom7ZipByNode(host, row, true, error).isEmpty());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(host.state, 0);
    EXPECT_TRUE(QDir(host.temp.path()).entryList(QDir::Files).isEmpty());
}

TEST(MemberExtract, RarMembersByExactPathAndTheirErrors)
{
    QTemporaryDir dir;
    const QString rar = dir.filePath(QStringLiteral("a.rar"));
    ASSERT_TRUE(test::WriteBytes(rar,
        test::Rar4Archive({ { "docs/file.bin", "in docs" }, { "file.bin", "at root" },
            { "locked.txt", "secret", false, true } })));
    FakeExtractHost host;
    QString error;

    MemberRow root { QStringLiteral("file.bin"), QString(), rar, 7, 2, QString() };
    const QString copy = File_CreateTempFileFromRarByNode(host, root, true, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(copy, host.m_ZipTempPath() + QStringLiteral("1_file.bin"));
    EXPECT_EQ(readAll(copy), QByteArray("at root"));
    EXPECT_EQ(File_CreateTempFileFromRarByNode(host, root, true, error), copy);
    EXPECT_EQ(host.counter, 1);
    EXPECT_EQ(host.busy, 0);

    MemberRow docs { QStringLiteral("file.bin"), QStringLiteral("docs"), rar, 7, 2, QString() };
    EXPECT_EQ(readAll(File_CreateTempFileFromRarByNode(host, docs, true, error)), QByteArray("in docs"));

    MemberRow missing { QStringLiteral("none.txt"), QString(), rar, 1, 2, QString() };
    EXPECT_TRUE(File_CreateTempFileFromRarByNode(host, missing, true, error).isEmpty());
    EXPECT_TRUE(error.isEmpty());

    MemberRow locked { QStringLiteral("locked.txt"), QString(), rar, 6, 2, QString() };
    EXPECT_TRUE(File_CreateTempFileFromRarByNode(host, locked, true, error).isEmpty());
    EXPECT_TRUE(error.endsWith(QStringLiteral("Missing password (n2)"))
        || error.endsWith(QStringLiteral("Bad password (n2)")))
        << error.toStdString();
    EXPECT_TRUE(locked.tmppath.isEmpty());

    error.clear();
    const QString broken = dir.filePath(QStringLiteral("broken.rar"));
    ASSERT_TRUE(test::WriteBytes(broken, "not a rar"));
    MemberRow bad { QStringLiteral("x.txt"), QStringLiteral("in"), broken, 1, 2, QString() };
    EXPECT_TRUE(File_CreateTempFileFromRarByNode(host, bad, true, error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("'in/x.txt'"))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral(" (n1)"))) << error.toStdString();
}
