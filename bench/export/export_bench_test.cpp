// The export benchmark finds its result as the search does and writes names
// as their bytes: files of one size but other contents are no group, and a
// name that is not UTF-8 keeps its bytes in the CSV (UTF-16: the stray byte
// as its lone surrogate). Counts print as whole numbers.
#include "tests/support/temptree.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray RunBench(const QStringList &args, int *exitCode)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(EXPORT_BENCH), args);
    p.waitForFinished(120000);
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

QByteArray Utf16(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

} // namespace

TEST(ExportBench, TheResultIsFoundBySizeAndContentAndNamesKeepTheirBytes)
{
    velmor::test::TempTree t;
    t.createFile("tree/first.dat", "aaaa");
    t.createFile("tree/n\xff"
                 "e.dat",
        "aaaa");
    t.createFile("tree/other.dat", "bbbb"); // the same size, other bytes
    t.createFile("tree/sub/lone.dat", "cc");
    const QString csv = t.path() + u"/out.csv"_s;
    int code = -1;
    const QByteArray out
        = RunBench({ t.path() + u"/tree"_s, u"--format"_s, u"csv"_s, u"--out"_s, csv }, &code);
    ASSERT_EQ(code, 0) << out.constData();
    EXPECT_TRUE(out.contains("files: 2\n")) << out.constData();
    EXPECT_TRUE(out.contains("groups: 1\n")) << out.constData();
    EXPECT_TRUE(out.contains("rows: 2\n")) << out.constData();

    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xff\xfe"));
    EXPECT_TRUE(bytes.contains(Utf16(u"\"first.dat\""_s)));
    // The byte 0xFF of the name as U+DCFF: FF DC in UTF-16 LE.
    EXPECT_TRUE(bytes.contains(Utf16(u"\"n"_s + QChar(0xDCFF) + u"e.dat\""_s)));
    EXPECT_FALSE(bytes.contains(Utf16(QString(QChar(0xFFFD)))));
    EXPECT_FALSE(bytes.contains(Utf16(u"other.dat"_s)));
}

TEST(ExportBench, SyntheticCountsAreWholeNumbers)
{
    velmor::test::TempTree t;
    int code = -1;
    const QByteArray out = RunBench(
        { u"--synthetic"_s, u"10"_s, u"--format"_s, u"txt"_s, u"--out"_s, t.path() + u"/o.txt"_s }, &code);
    ASSERT_EQ(code, 0) << out.constData();
    for (const char *line : { "files: 10\n", "rows: 10\n", "groups: " })
        EXPECT_TRUE(out.contains(line)) << line << "\n" << out.constData();
    EXPECT_FALSE(out.contains("files: 10.")) << out.constData();
    EXPECT_TRUE(out.contains("export_seconds: ")) << out.constData();
}
