#include "tests/support/temptree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString U(const char *text)
{
    return QString::fromUtf8(text);
}

int RunBench(const QStringList &args, QString *err = nullptr)
{
    QProcess p;
    p.start(U(SETTINGS_BENCH), args);
    p.waitForFinished(120000);
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QStringList Lines(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                       : QStringList();
}

} // namespace

// Lines applied through the controls come back from a saved profile in the same form.
TEST(SettingsBench, AppliedLinesComeBackFromTheProfile)
{
    velmor::test::TempTree t;
    const QString data = t.path();
    QDir().mkpath(data + U("/src"));
    QFile in(data + U("/apply.txt"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(QStringLiteral("chkSuchKriterien(1)\t1\n"
                            "txtCompareBuffer(0)\t0\n"
                            "cboDate\tyyyy-mm-dd hh:nn:ss\n"
                            "lvwSource\tadd:%1/src|1|0|1|mine\n"
                            "lvwFiF\tadd:*.tmp|1\n"
                            "lbArchive\tzip=1\n"
                            "lbArchive\t#2=1\n"
                            "chkProfileKeineQuellordner\t0\n"
                            "dtpFileDate\t2026-03-04T00:00:00\n")
                 .arg(data)
                 .toUtf8());
    in.close();
    QString err;
    ASSERT_EQ(
        RunBench({ U("--data"), data, U("--apply"), data + U("/apply.txt"), U("--save"), U("check") }, &err),
        0)
        << err.toStdString();
    const QString profile = data + U("/profile/check.pro4");
    ASSERT_TRUE(QFile::exists(profile));
    ASSERT_EQ(RunBench({ U("--data"), data, U("--load"), profile, U("--dump"), data + U("/dump.txt") }), 0);
    const QStringList dump = Lines(data + U("/dump.txt"));
    for (const QString &expected : {
             U("chkSuchKriterien(1)\t1"),
             U("txtCompareBuffer(0)\t16384"), // a 0 buffer never reaches a search
             U("cboDate\tyyyy-mm-dd hh:nn:ss"),
             QStringLiteral("lvwSource\trow:%1/src|1|0|1|mine").arg(data),
             U("lvwFiF\trow:*.tmp|1"),
             U("chkProfileKeineQuellordner\t0"),
             U("dtpFileDate\t2026-03-04T00:00:00"),
         })
        EXPECT_TRUE(dump.contains(expected)) << expected.toStdString();
    EXPECT_EQ(dump.filter(QRegularExpression(U("^lbArchive\t\\d+:zip=1$"))).size(), 1);
    EXPECT_EQ(dump.filter(QRegularExpression(U("^lbArchive\t2:.*=1$"))).size(), 1);

    // A name the pages do not have is reported and fails the run.
    QFile bad(data + U("/bad.txt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("noSuchControl\t1\n");
    bad.close();
    EXPECT_EQ(
        RunBench({ U("--data"), data, U("--apply"), data + U("/bad.txt"), U("--save"), U("x") }, &err), 1);
    EXPECT_TRUE(err.contains(U("noSuchControl")));
}

// The preview lists go through the list store the main window uses: rows come
// back as they were put, an addition takes the tick from the other lists, and
// a save writes ShowWizard into the data folder's settings file.
TEST(SettingsBench, PreviewListsComeBackAndShowWizardIsWritten)
{
    velmor::test::TempTree t;
    const QString data = t.path();
    QFile in(data + U("/apply.txt"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write("lstBrowserAnsicht\trow:png|1\n"
             "lstBrowserAnsicht\trow:txt|1\n"
             "lstPics\trow:png|0\n"
             "lstTextansicht\tadd:txt|1\n"
             "lstTextansicht\tadd:Abc\n"
             "lstWMP\tadd:xyz|0\n"
             "lstVLC\trow:mkv|1\n");
    in.close();
    QString err;
    ASSERT_EQ(
        RunBench({ U("--data"), data, U("--apply"), data + U("/apply.txt"), U("--save"), U("lists") }, &err),
        0)
        << err.toStdString();

    QFile ini(data + U("/config4.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray bytes = ini.readAll();
    const QString text
        = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    EXPECT_TRUE(text.contains(U("ShowWizard=\"1\""))) << bytes.size();

    const QString profile = data + U("/profile/lists.pro4");
    ASSERT_EQ(RunBench({ U("--data"), data, U("--load"), profile, U("--dump"), data + U("/dump.txt") }), 0);
    const QStringList dump = Lines(data + U("/dump.txt"));
    for (const char *expected : {
             "lstBrowserAnsicht\trow:png|1",
             "lstBrowserAnsicht\trow:txt|0",
             "lstPics\trow:png|0",
             "lstTextansicht\trow:Abc|1",
             "lstTextansicht\trow:txt|1",
             "lstWMP\trow:xyz|0",
             "lstVLC\trow:mkv|1",
         })
        EXPECT_TRUE(dump.contains(U(expected))) << expected;
    EXPECT_EQ(dump.filter(QRegularExpression(U("^lst"))).size(), 7)
        << dump.filter(QRegularExpression(U("^lst"))).join(U("\n")).toStdString();

    // The picture list takes rows only, as on the preview page.
    QFile bad(data + U("/bad.txt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("lstPics\tadd:abc|1\nlstVLC\tmkv\n");
    bad.close();
    EXPECT_EQ(
        RunBench({ U("--data"), data, U("--apply"), data + U("/bad.txt"), U("--save"), U("y") }, &err), 1);
    EXPECT_TRUE(err.contains(U("line 1: lstPics"))) << err.toStdString();
    EXPECT_TRUE(err.contains(U("line 2: lstVLC"))) << err.toStdString();
}

TEST(SettingsBench, PrintsItsFigures)
{
    QProcess p;
    p.start(U(SETTINGS_BENCH), { U("--rows"), U("50") });
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *figure : { "rows: 50", "save_ms: ", "load_ms: ", "file_parses: 1" })
        EXPECT_TRUE(out.contains(U(figure))) << figure;
}
