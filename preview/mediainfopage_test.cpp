#include "preview/mediainfopage.h"

#include "media/mediainfo.h"
#include "platform/globals.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>

using namespace velmor;

namespace {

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
    const QString report
        = QStringLiteral("General\r\nComplete name : /d/<b>&.mp3\r\n"
                         "Title : <script>alert(1)</script>\r\n\r\nAudio\r\nFormat : MPEG Audio\r\n");
    const QString page = MediaInfoReportToHtml(report, {});
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<b>&")));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h3>Audio</h3><table style='border:0;")));
    EXPECT_TRUE(page.contains(QStringLiteral("<td>MPEG Audio</td>")));
    EXPECT_FALSE(page.contains(QStringLiteral("background: #")));

    const QString dark = MediaInfoReportToHtml(report, { true, 0x1E1E1E, 0xFFFFFF });
    EXPECT_TRUE(dark.contains(QStringLiteral("body { background: #1E1E1E; color: #FFFFFF; }")));
}

TEST(MediaInfoPage, RealFileAndTheErrorPage)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    QFile f(wav);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(silentWav(8000));
    f.close();
    const QString page = BuildMediaInfoPage(wav, {});
    EXPECT_TRUE(page.contains(QStringLiteral("<h3>Audio</h3>"))) << page.toStdString();

    const QString missing = dir.filePath(QStringLiteral("<gone>.wav"));
    const QString error = BuildMediaInfoPage(missing, {});
    EXPECT_TRUE(error.contains(QStringLiteral("MediaInfo Error: #2 - "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("&lt;gone&gt;.wav")));
    EXPECT_FALSE(error.contains(QStringLiteral("<gone>")));
}

// A German program's page names the fields in German from the shipped table;
// back in English the library's own names return.
TEST(MediaInfoPage, TheFieldNamesFollowTheProgramsLanguage)
{
    EXPECT_EQ(MediaInfoLanguageFile(7), QStringLiteral("mediainfo/de.csv"));
    EXPECT_EQ(MediaInfoLanguageFile(9), QString());
    EXPECT_EQ(MediaInfoLanguageFile(34), QStringLiteral("mediainfo/uk.csv"));
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    QFile f(wav);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(silentWav(8000));
    f.close();
    const QString appPath = std::exchange(g_AppPath, QStringLiteral(VELMOR_SOURCE_DIR "/resources"));
    const qint32 languageId = std::exchange(g_LanguageId, 7);
    const auto restore = qScopeGuard([&] {
        g_AppPath = appPath;
        g_LanguageId = languageId;
        MediaInfoFile().UseProgramLanguage();
    });
    const auto cell = [](const char *name) -> QString {
        return QStringLiteral("white-space:nowrap;'>") + QString::fromUtf8(name) + QStringLiteral("</td>");
    };
    const QString german = BuildMediaInfoPage(wav, {});
    EXPECT_TRUE(german.contains(QStringLiteral("<h3>Allgemein</h3>"))) << german.toStdString();
    for (const char *name :
        { "Vollständiger Name", "Dateigröße", "Dauer", "Abtastrate", "Kanäle", "Bittiefe" })
        EXPECT_TRUE(german.contains(cell(name))) << name;
    EXPECT_FALSE(german.contains(cell("Duration")));

    g_LanguageId = 9;
    const QString english = BuildMediaInfoPage(wav, {});
    EXPECT_TRUE(english.contains(QStringLiteral("<h3>General</h3>"))) << english.toStdString();
    EXPECT_TRUE(english.contains(cell("Duration")));
    EXPECT_FALSE(english.contains(cell("Dauer")));

    // A language whose table is missing keeps the library's names.
    g_LanguageId = 12;
    EXPECT_TRUE(BuildMediaInfoPage(wav, {}).contains(cell("Sampling rate")));
}
