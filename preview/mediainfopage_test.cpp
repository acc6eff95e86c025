/*
 * Checks the media-information page from both ends: the pure step from report text to HTML, and
 * the whole path from a file on disk to the finished page. The first test feeds a made-up report
 * and needs no media file. The others write a small WAV into a temporary folder and read it back
 * through the library. The language test changes the program's globals, so it must restore them
 * before other tests run.
 */
#include "preview/mediainfopage.h"

#include "media/mediainfo.h"
#include "platform/globals.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Builds a mono 16-bit PCM file at 8000 Hz, so 8000 samples last one second and take 16000 data
// bytes.
QByteArray silentWav(int samples)
{
    QByteArray data(samples * 2, '\0');
    QByteArray wav("RIFF");
    auto le32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    auto le16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    // The RIFF size leaves out its own 8-byte header: 36 bytes of format and chunk headers plus
    // the data, 16036 for 8000 samples.
    le32(36 + data.size());
    wav += "WAVEfmt ";
    le32(16);
    le16(1);
    le16(1);
    le32(8000);
    le32(16000);
    le16(2);
    le16(16);
    wav += "data";
    le32(data.size());
    return wav + data;
}

} // namespace

TEST(MediaInfoPage, ReportBecomesAnEscapedTableWithoutBorders)
{
    const QString report = u"General\r\nComplete name : /d/<b>&.mp3\r\n"
                           "Title : <script>alert(1)</script>\r\n\r\nAudio\r\nFormat : MPEG Audio\r\n"_s;
    const QString page = MediaInfoReportToHtml(report, {});
    EXPECT_FALSE(page.contains(u"<script>"_s));
    EXPECT_FALSE(page.contains(u"<b>&"_s));
    EXPECT_TRUE(page.contains(u"&lt;script&gt;alert(1)&lt;/script&gt;"_s));
    EXPECT_TRUE(page.contains(u"<h3>Audio</h3><table style='border:0;"_s));
    EXPECT_TRUE(page.contains(u"<td>MPEG Audio</td>"_s));
    // Default colours must put no background on the page; only the explicit set below does.
    EXPECT_FALSE(page.contains(u"background: #"_s));

    const QString dark = MediaInfoReportToHtml(report, { true, 0x1E1E1E, 0xFFFFFF });
    EXPECT_TRUE(dark.contains(u"body { background: #1E1E1E; color: #FFFFFF; }"_s));
}

TEST(MediaInfoPage, RealFileAndTheErrorPage)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(u"tone.wav"_s);
    QFile f(wav);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(silentWav(8000));
    // Closing flushes the buffered bytes, so the library sees the whole file when it opens it by
    // path.
    f.close();
    const QString page = BuildMediaInfoPage(wav, {});
    EXPECT_TRUE(page.contains(u"<h3>Audio</h3>"_s)) << page.toStdString();

    const QString missing = dir.filePath(u"<gone>.wav"_s);
    const QString error = BuildMediaInfoPage(missing, {});
    EXPECT_TRUE(error.contains(u"MediaInfo Error: #2 - "_s)) << error.toStdString();
    // The missing file's name carries markup on purpose: the error page shows the path and must
    // escape it as the report does.
    EXPECT_TRUE(error.contains(u"&lt;gone&gt;.wav"_s));
    EXPECT_FALSE(error.contains(u"<gone>"_s));
}

// A German program's page names the fields in German from the shipped table;
// back in English the library's own names return.
TEST(MediaInfoPage, TheFieldNamesFollowTheProgramsLanguage)
{
    EXPECT_EQ(MediaInfoLanguageFile(7), u"mediainfo/de.csv"_s);
    EXPECT_EQ(MediaInfoLanguageFile(9), QString());
    EXPECT_EQ(MediaInfoLanguageFile(34), u"mediainfo/uk.csv"_s);
    QTemporaryDir dir;
    const QString wav = dir.filePath(u"tone.wav"_s);
    QFile f(wav);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(silentWav(8000));
    f.close();
    const QString appPath = std::exchange(g_AppPath, QStringLiteral(VELMOR_SOURCE_DIR "/resources"));
    const qint32 languageId = std::exchange(g_LanguageId, 7);
    // Runs on every exit from the test. Putting the globals back is not enough, as the library's
    // field names must be switched back too.
    const auto restore = qScopeGuard([&] {
        g_AppPath = appPath;
        g_LanguageId = languageId;
        MediaInfoFile().UseProgramLanguage();
    });
    // Matches from the end of the cell's style to its closing tag, so only a cell holding exactly
    // this name counts.
    const auto cell = [](const char *name) -> QString {
        return u"white-space:nowrap;'>"_s + QString::fromUtf8(name) + u"</td>"_s;
    };
    const QString german = BuildMediaInfoPage(wav, {});
    EXPECT_TRUE(german.contains(u"<h3>Allgemein</h3>"_s)) << german.toStdString();
    for (const char *name :
        { "Vollständiger Name", "Dateigröße", "Dauer", "Abtastrate", "Kanäle", "Bittiefe" })
        EXPECT_TRUE(german.contains(cell(name))) << name;
    EXPECT_FALSE(german.contains(cell("Duration")));

    // Only the global changes here, so the page builder has to pick up the language anew on each
    // call.
    g_LanguageId = 9;
    const QString english = BuildMediaInfoPage(wav, {});
    EXPECT_TRUE(english.contains(u"<h3>General</h3>"_s)) << english.toStdString();
    EXPECT_TRUE(english.contains(cell("Duration")));
    EXPECT_FALSE(english.contains(cell("Dauer")));

    // A language whose table is missing keeps the library's names.
    g_LanguageId = 12;
    EXPECT_TRUE(BuildMediaInfoPage(wav, {}).contains(cell("Sampling rate")));
}
