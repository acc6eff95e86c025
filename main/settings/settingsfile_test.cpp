#include "main/settings/settingsfile.h"

#include "main/setup/setuppages.h"
#include "platform/globals.h"
#include "platform/inifile.h"
#include "tests/support/temptree.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/dtpicker.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/textboxw.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

using namespace velmor;

namespace {

QString U(const char *text)
{
    return QString::fromUtf8(text);
}

QByteArray Utf16File(const QString &text)
{
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : crlf) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct Fixture
{
    Fixture()
    {
        g_AppPath = QStringLiteral("/opt/velmor");
        g_TempPath = tree.path() + QStringLiteral("/temp");
        pages.Init_Controls();
    }
    QString file(const char *name) const { return tree.path() + u'/' + U(name); }

    test::TempTree tree;
    SetupPages pages;
    SettingsFile settings { pages };
};

// [SimilarImageExtensions] and the ScanArchive keys follow the lists the
// pages are built with; everything else comes from the key tables. The two
// size boxes show "10": after a load the numeric checks replace a size of 0.
QString GoldenProfile(SetupPages &p, const QString &tempPath)
{
    QString ext;
    for (qint32 i = 0; i < p.lbSimilarImageExtensions->ListCount(); ++i)
        ext += QStringLiteral("%1=\"%2\"\n").arg(p.lbSimilarImageExtensions->List(i), p.lbSimilarImageExtensions->Selected(i) ? U("1") : U("0"));
    QString arc;
    for (qint32 i = 0; i < p.lbArchive->ListCount(); ++i)
        arc += QStringLiteral("ScanArchive%1=\"0\"\n").arg(p.lbArchive->ItemData(i));
    const QString today = QString::number(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    return U(R"([DupVerz]
AudioExt="aac,ac3,aiff,ape,au,dts,flac,m4a,mp2,mp3,ogg,wav,wma,asf,avi,ogv,m2ts,m4v,mkv,mov,mp4,mpg,webm,wmv"
AudioSeconds="0"
AudioOnlySameFileName="0"
AudioOnlySameFileType="0"
IgnoreMP3Tags="0"
DontCompareHardlinks="0"
IgnoreFlacMetadata="0"
IgnoreExif="0"
IgnoreChars="0"
IgnoreCharsText="::"
IgnoreText="0"
IgnoreTextText="::"
CompareFileEndFirst="1"
IgnoreTime="0"
IgnoreSeconds="0"
PartialFilenameComparePercent="90"
PartialFilenameCompareMethod="0"
PartialFilenameCompareMethodDelimiterChars="* ,_.;-"
FileNameCompareMethod="0"
FileNameCompareOnlyFirstCharsCount="5"
SimilarAudioAlgo="2"
SimilarAudioMatchPercent="70"
SimilarAudioSeconds="30"
SimilarAudioOnlySameFileType="0"
SimiliarImagesCompareSource="0"
SimiliarImagesCompareSourceWH="16"
SimiliarImagesAlgo="2"
SimiliarImagesOnlySameFileName="0"
SimiliarImagesOnlySameFileType="1"
SimiliarImagesOnlySameDimension="0"
SimiliarImagesOnlySameFormat="1"
SimiliarImagesOnlySameRatio="1"
SimiliarImagesRotateFlip="0"
SimiliarImagesRotateFlip0="0"
SimiliarImagesRotateFlip1="0"
SimiliarImagesRotateFlip2="0"
SimiliarImagesRotateFlip3="0"
SimiliarImagesRotateFlip4="0"
SimiliarImagesRotateFlip5="0"
SimiliarImagesRotateFlip6="0"
SimilarPicsMatchPercent="91"
SimilarPicsThumbSizeIndex="1"
SimilarPicsChecksumBitsIndex="0"
SimilarPicsChecksumOptionIndex="0"
CompareBuffer0="16384"
CompareBuffer1="32768"
CompareBuffer2="16384"
CompareBuffer3="32768"
SearchMethod="0"
Suchkriterien0="1"
Suchkriterien1="0"
Suchkriterien2="0"
Suchkriterien3="0"
Suchkriterien4="0"
Suchkriterien5="0"
Suchkriterien6="0"
ContentCompare="2"
ContentComparePercent="100"
ProfileKeineQuellordner="1"
ToolbarTheme="14"
ToolbarThemeFontSize="1"
ColorMode="0"
ColorModeFont="0"
ColorModeBG="16777215"
Kontextmenu="0"
CheckNewVersion="0"
CheckNewBetaVersion="0"
UnicodeSupport="0"
DateFormat3="dd/MM/yyyy hh:nn:ss"
ExternalPrgOpenFolder="0"
ExternalPrgOpenFolderText="xdg-open "%2""
ExternalPrgOpenFilesText=""
ExternalPrgOpenFiles="0"
LogFilesWithNoDups="0"
LogStatistic="0"
LogStatisticMinutes="5"
CancelSearchMaxDup="0"
CancelSearchMaxDupCount="999"
LogDel="1"
LogDelDays="10"
ProgCompare=""
UseProgCompareWord="1"
ProgCompareWord="doc,docx,rtf,txt"
ExpandAllGroups="0"
RemoveGroupsDupsNotInsideAllSources="0"
ShowOwner="0"
ShowPicWidthHeight="0"
ShowAudioProperties="0"
ShowAudioPropertiesExt="m4a,mp3,wav"
ShowHardlinks="0"
ShowOnlyFilesWithoutDups="0"
PlaySoundAfterSearch="0"
SoundFileAfterSearch="/opt/velmor/sound/4.mp3"
SoundFileAfterSearchOrig="/opt/velmor/sound/"
FilterVerwendenBest="0"
NullByte="0"
Prio="0"
ScanArchives="0"
)") + arc
        + QStringLiteral("TempFolder=\"%1\"\nTempFolderOrig=\"%1\"\n").arg(tempPath) + U(R"(DeleteTempFilesAfterCreateChecksum="0"
LogPasswordProtectedFiles="0"
ZipSizeFilter="1"
ZipSizeFilterTyp="2"
ZipSizeFilterSize="20"
NTFSordner="1"
SourceFolderCompareMode="0"
[SimilarImageExtensions]
)") + ext
        + U(R"([Optionen]
SelectedFilesBackgroundColor="16777215"
UserSelectedFilesBackgroundColor="16777215"
GroupBackColor="16316644"
GroupTextColor="0"
ArchiveFileTextColor="13579779"
ReferenceFileTextColor="4297405"
HardlinkTextColor="10053222"
[database]
usedb="0"
usedbcontent="1"
usedbpic="1"
usedbaudio="1"
checksize="1"
checkdate="1"
[Dateifilter]
Verwenden="0"
[DupFilter]
Filtertyp="0"
[DateiFilterPlatzhalter]
Aktiv="0"
[DateiFilterGrossKlein]
Aktiv="0"
[FilterFileDate]
Active="0"
FilterType="0"
Date=")") + today + U(R"("
[FilterGrösse]
Aktiv="0"
Art="0"
Typ="0"
Grösse="10"
Aktiv2="0"
Art2="1"
Typ2="0"
Grösse2="10"
[Ordnerfilter]
Verwenden="1"
[DupFilterOrdner]
Filtertyp="0"
[OrdnerFilterPlatzhalter]
Aktiv="0"
[OrdnerFilterGrossKlein]
Aktiv="0"
[OrdnerFilterUnterordner]
Aktiv="0"
)");
}

} // namespace

TEST(SettingsFile, PickedDayIsTheWholePart)
{
    EXPECT_EQ(OleDayOf(45000.75), 45000);
    EXPECT_EQ(OleDayOf(45000.0), 45000);
    EXPECT_EQ(OleDayOf(-1.25), -1);
}

TEST(SettingsFile, GoldenProfileFromAnEmptyFile)
{
    Fixture f;
    WriteRaw(f.file("empty.ini"), QByteArray());
    f.settings.EinstellungenLaden(f.file("empty.ini"), false, true, false);
    EXPECT_EQ(f.settings.EinstellungenSpeichern(f.file("p.pro4")), QString());
    const QByteArray saved = ReadAll(f.file("p.pro4"));
    const QByteArray golden = Utf16File(GoldenProfile(f.pages, f.tree.path() + QStringLiteral("/temp")));
    if (saved != golden) {
        const QString s = QString::fromUtf16(reinterpret_cast<const char16_t *>(saved.constData() + 2), (saved.size() - 2) / 2);
        ADD_FAILURE() << s.toStdString();
    }
    EXPECT_EQ(saved, golden);
}
