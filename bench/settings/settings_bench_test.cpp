/*
 * Runs the settings bench as a separate process and judges it by exit code, printed text and the
 * files it leaves. The two round-trip tests write a script of tab-separated control lines, apply
 * and save it as a named profile in one run, then load that profile in a second run and dump it as
 * text. As the two runs share no memory, what the dump shows has passed through the data folder.
 * The steps depend on that order, since the later run reads what the earlier one wrote there. Both
 * tests end with a script that must be refused.
 */
#include "tests/support/temptree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Blocks for up to two minutes. A crash comes back as -1, which keeps it apart from the bench's
// own codes 0 and 1.
int RunBench(const QStringList &args, QString *err = nullptr)
{
    QProcess p;
    p.start(QString::fromUtf8(SETTINGS_BENCH), args);
    p.waitForFinished(120000);
    // The text is replaced, not appended, so after a second run err holds that run's messages
    // alone.
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A file that cannot be opened gives an empty list, which then fails the caller's contains checks.
// Skipping empty parts drops the piece after the last newline.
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
    // The lvwSource row below names this folder, so it is made before the bench runs.
    QDir().mkpath(data + u"/src"_s);
    QFile in(data + u"/apply.txt"_s);
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    // A control name, a tab and a value per line; arg puts the data folder in place of %1. The two
    // lbArchive lines address an entry by name (zip) and by index (#2).
    in.write(u"chkSuchKriterien(1)\t1\n"
             "txtCompareBuffer(0)\t0\n"
             "cboDate\tyyyy-mm-dd hh:nn:ss\n"
             "lvwSource\tadd:%1/src|1|0|1|mine\n"
             "lvwFiF\tadd:*.tmp|1\n"
             "lbArchive\tzip=1\n"
             "lbArchive\t#2=1\n"
             "chkProfileKeineQuellordner\t0\n"
             "dtpFileDate\t2026-03-04T00:00:00\n"_s.arg(data)
                 .toUtf8());
    // Closing flushes the buffer; without it the child process could read a short script.
    in.close();
    QString err;
    ASSERT_EQ(
        RunBench({ u"--data"_s, data, u"--apply"_s, data + u"/apply.txt"_s, u"--save"_s, u"check"_s }, &err),
        0)
        << err.toStdString();
    const QString profile = data + u"/profile/check.pro4"_s;
    ASSERT_TRUE(QFile::exists(profile));
    ASSERT_EQ(RunBench({ u"--data"_s, data, u"--load"_s, profile, u"--dump"_s, data + u"/dump.txt"_s }), 0);
    const QStringList dump = Lines(data + u"/dump.txt"_s);
    // Rows put in with add: are dumped with row:, so these lines differ from the script in that
    // prefix.
    for (const QString &expected : {
             u"chkSuchKriterien(1)\t1"_s,
             u"txtCompareBuffer(0)\t16384"_s, // a 0 buffer never reaches a search
             u"cboDate\tyyyy-mm-dd hh:nn:ss"_s,
             u"lvwSource\trow:%1/src|1|0|1|mine"_s.arg(data),
             u"lvwFiF\trow:*.tmp|1"_s,
             u"chkProfileKeineQuellordner\t0"_s,
             u"dtpFileDate\t2026-03-04T00:00:00"_s,
         })
        EXPECT_TRUE(dump.contains(expected)) << expected.toStdString();
    // The dump writes an archive entry as index:name=state. The index of zip is left open here,
    // and the name of entry 2 in the next check.
    EXPECT_EQ(dump.filter(QRegularExpression(u"^lbArchive\t\\d+:zip=1$"_s)).size(), 1);
    EXPECT_EQ(dump.filter(QRegularExpression(u"^lbArchive\t2:.*=1$"_s)).size(), 1);

    // A name the pages do not have is reported and fails the run.
    QFile bad(data + u"/bad.txt"_s);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("noSuchControl\t1\n");
    bad.close();
    EXPECT_EQ(
        RunBench({ u"--data"_s, data, u"--apply"_s, data + u"/bad.txt"_s, u"--save"_s, u"x"_s }, &err), 1);
    EXPECT_TRUE(err.contains(u"noSuchControl"_s));
}

// The preview lists go through the list store the main window uses: rows come
// back as they were put, an addition takes the tick from the other lists, and
// a save writes ShowWizard into the data folder's settings file.
TEST(SettingsBench, PreviewListsComeBackAndShowWizardIsWritten)
{
    velmor::test::TempTree t;
    const QString data = t.path();
    QFile in(data + u"/apply.txt"_s);
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    // Order matters: txt is ticked in lstBrowserAnsicht first and then added to lstTextansicht, so
    // it must come back as txt|0 in the former. Abc has no tick field and is expected back ticked.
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
        RunBench({ u"--data"_s, data, u"--apply"_s, data + u"/apply.txt"_s, u"--save"_s, u"lists"_s }, &err),
        0)
        << err.toStdString();

    QFile ini(data + u"/config4.ini"_s);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray bytes = ini.readAll();
    // The settings file is read as UTF-16, so the length in code units is half the byte count.
    const QString text
        = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    EXPECT_TRUE(text.contains(u"ShowWizard=\"1\""_s)) << bytes.size();

    const QString profile = data + u"/profile/lists.pro4"_s;
    ASSERT_EQ(RunBench({ u"--data"_s, data, u"--load"_s, profile, u"--dump"_s, data + u"/dump.txt"_s }), 0);
    const QStringList dump = Lines(data + u"/dump.txt"_s);
    for (const char *expected : {
             "lstBrowserAnsicht\trow:png|1",
             "lstBrowserAnsicht\trow:txt|0",
             "lstPics\trow:png|0",
             "lstTextansicht\trow:Abc|1",
             "lstTextansicht\trow:txt|1",
             "lstWMP\trow:xyz|0",
             "lstVLC\trow:mkv|1",
         })
        EXPECT_TRUE(dump.contains(QString::fromUtf8(expected))) << expected;
    // Seven rows went in, so an eighth would be a duplicate or a row the script did not ask for.
    EXPECT_EQ(dump.filter(QRegularExpression(u"^lst"_s)).size(), 7)
        << dump.filter(QRegularExpression(u"^lst"_s)).join(u"\n"_s).toStdString();

    // The picture list takes rows only, as on the preview page.
    QFile bad(data + u"/bad.txt"_s);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The second line lacks the row: or add: prefix. Both lines must be reported, so the first
    // error may not end the reading.
    bad.write("lstPics\tadd:abc|1\nlstVLC\tmkv\n");
    bad.close();
    EXPECT_EQ(
        RunBench({ u"--data"_s, data, u"--apply"_s, data + u"/bad.txt"_s, u"--save"_s, u"y"_s }, &err), 1);
    EXPECT_TRUE(err.contains(u"line 1: lstPics"_s)) << err.toStdString();
    EXPECT_TRUE(err.contains(u"line 2: lstVLC"_s)) << err.toStdString();
}

TEST(SettingsBench, PrintsItsFigures)
{
    // RunBench hands back standard error, but the figures are on standard output, hence a process
    // of its own.
    QProcess p;
    p.start(QString::fromUtf8(SETTINGS_BENCH), { u"--rows"_s, u"50"_s });
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // The times differ from run to run, so just their labels are looked for.
    for (const char *figure : { "rows: 50", "save_ms: ", "load_ms: ", "file_parses: 1" })
        EXPECT_TRUE(out.contains(QString::fromUtf8(figure))) << figure;
}
