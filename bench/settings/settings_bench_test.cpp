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
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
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
    ASSERT_EQ(RunBench({ U("--data"), data, U("--apply"), data + U("/apply.txt"), U("--save"), U("check") }, &err), 0)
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
    EXPECT_EQ(RunBench({ U("--data"), data, U("--apply"), data + U("/bad.txt"), U("--save"), U("x") }, &err), 1);
    EXPECT_TRUE(err.contains(U("noSuchControl")));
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
