/*
 * Tests loads and saves of the settings through real pages, mostly by writing a small ini file,
 * loading it and then looking at the controls or at the file a save produces. The Fixture supplies
 * a temporary folder, the pages and a SettingsFile on top of them. Some tests change process-wide
 * settings such as the default ini file or the portable flag and set them back at the end, because
 * later tests run in the same process. Expected texts in the golden profile are compared byte for
 * byte, so the order of keys counts as much as their values.
 */
#include "main/settings/settingsfile.h"

#include "main/setup/pages/previewpage.h"
#include "main/setup/setuppages.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "preview/extensionlists.h"
#include "tests/support/temptree.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/dtpicker.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/textboxw.h"

#include <QDate>
#include <QFile>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Builds the bytes of a UTF-16 LE file with a byte order mark and CRLF line ends: "A\n" becomes FF
// FE 41 00 0D 00 0A 00. The text must use plain \n, as an existing \r\n would get a second \r.
QByteArray Utf16File(const QString &text)
{
    QString crlf = text;
    crlf.replace(u"\n"_s, u"\r\n"_s);
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : crlf) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns nothing because ASSERT_TRUE needs a void function. A failed open ends this helper and is
// recorded as a failure, but the calling test runs on.
void WriteRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The member order matters: settings keeps a reference to pages, so pages has to be built before
// it and destroyed after it.
struct Fixture
{
    Fixture()
    {
        // Fixed paths make the texts a save writes predictable. They are set before Init_Controls
        // and are not put back afterwards; each new Fixture sets them again.
        g_AppPath = u"/opt/velmor"_s;
        g_TempPath = u"/var/tmp/velmor-test/temp"_s;
        pages.Init_Controls();
    }
    QString file(const char *name) const { return tree.path() + u'/' + QString::fromUtf8(name); }

    test::TempTree tree;
    SetupPages pages;
    SettingsFile settings { pages };
};

// [SimilarImageExtensions] and the ScanArchive keys follow the lists the
// pages are built with; everything else comes from the key tables. The two
// size boxes show "10": after a load the numeric checks replace a size of 0.
QString GoldenProfile(SetupPages &p, const QString &tempPath)
{
    // Collects one line per extension with the tick the list shows at the time of the call.
    QString ext;
    for (qint32 i = 0; i < p.method().lbSimilarImageExtensions->ListCount(); ++i)
        ext += u"%1=\"%2\"\n"_s.arg(p.method().lbSimilarImageExtensions->List(i),
            p.method().lbSimilarImageExtensions->Selected(i) ? u"1"_s : u"0"_s);
    QString arc;
    for (qint32 i = 0; i < p.archives().lbArchive->ListCount(); ++i)
        arc += u"ScanArchive%1=\"0\"\n"_s.arg(p.archives().lbArchive->ItemData(i));
    // The same day count as TodayOle in the code under test, since a profile without a stored date
    // gets today's.
    const QString today = QString::number(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    // The arg() call belongs to the TempFolder text alone and fills both of its %1. The big
    // literals are not passed through arg(), so the "%2" of the xdg-open line stays as it stands.
    // Its inner quotes are written without any escaping. A new key has to be inserted here at the
    // place where the key tables write it. There is no Ordnerlist and no preview section, because
    // empty lists leave none.
    return QString::fromUtf8(R"([DupVerz]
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
        + u"TempFolder=\"%1\"\nTempFolderOrig=\"%1\"\n"_s.arg(tempPath)
        + QString::fromUtf8(R"(DeleteTempFilesAfterCreateChecksum="0"
LogPasswordProtectedFiles="0"
ZipSizeFilter="1"
ZipSizeFilterTyp="2"
ZipSizeFilterSize="20"
NTFSordner="1"
SourceFolderCompareMode="0"
[SimilarImageExtensions]
)") + ext
        + QString::fromUtf8(R"([Optionen]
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
Date=")")
        + today + QString::fromUtf8(R"("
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

// The fraction of an OLE date is the time of day, so 45000.75 is six in the evening of day 45000.
// The negative case pins the direction: -1.25 is cut to -1, not rounded down to -2.
TEST(SettingsFile, PickedDayIsTheWholePart)
{
    EXPECT_EQ(OleDayOf(45000.75), 45000);
    EXPECT_EQ(OleDayOf(45000.0), 45000);
    EXPECT_EQ(OleDayOf(-1.25), -1);
}

// Loading an empty file gives each key its default, and the save must then produce the golden text
// exactly. A changed default, a renamed key or a different order of writing fails here.
TEST(SettingsFile, GoldenProfileFromAnEmptyFile)
{
    Fixture f;
    WriteRaw(f.file("empty.ini"), QByteArray());
    f.settings.EinstellungenLaden(f.file("empty.ini"), false, true, false);
    EXPECT_EQ(f.settings.EinstellungenSpeichern(f.file("p.pro4")), QString());
    const QByteArray saved = ReadAll(f.file("p.pro4"));
    const QByteArray golden = Utf16File(GoldenProfile(f.pages, g_TempPath));
    if (saved != golden) {
        // Dumps the saved text in readable form, without the two bytes of the mark, because the
        // byte comparison below is hard to read. The size is halved to count UTF-16 units.
        const QString s = QString::fromUtf16(
            reinterpret_cast<const char16_t *>(saved.constData() + 2), (saved.size() - 2) / 2);
        ADD_FAILURE() << s.toStdString();
    }
    EXPECT_EQ(saved, golden);
}

namespace {

// Takes UTF-8 text with plain \n and stores it in the file format of Utf16File.
void WriteIni(const QString &path, const char *text)
{
    WriteRaw(path, Utf16File(QString::fromUtf8(text)));
}

// Reads the log that a test has sent to dir through g_LogPath. Without a log file the result is an
// empty text.
QString ProgramLog(const QString &dir)
{
    // The program log is UTF-16 LE, with or without a mark.
    QByteArray b = ReadAll(dir + u"/Velmor4.txt"_s);
    if (b.startsWith("\xFF\xFE"))
        b.remove(0, 2);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(b.constData()), b.size() / 2);
}

} // namespace

// The file holds an algorithm's code (the row's ItemData), while the control works with the
// position in the list. The two need not be equal, so the test follows both directions.
TEST(SettingsFile, PictureAlgorithmCodeBecomesItsPosition)
{
    Fixture f;
    ComboBoxW *algo = f.pages.method().cboSimiliarImagesAlgo;
    // The cases below count on this list: with more rows, 10 could become a listed code and would
    // no longer test the fallback.
    ASSERT_EQ(algo->ListCount(), 10);
    // Finds the row that carries a code, or -1 if no row does.
    auto positionOf = [&](qint64 code) {
        for (qint32 i = 0; i < algo->ListCount(); ++i)
            if (algo->ItemData(i) == code)
                return i;
        return -1;
    };
    const struct
    {
        const char *stored;
        qint32 position;
    } cases[] = {
        { "9", positionOf(9) },
        { "4", positionOf(4) },
        { "0", positionOf(0) },
        { "10", 2 },
        { "-1", 2 },
    };
    // The same controls serve all cases, so each load also has to replace the position set by the
    // one before.
    for (const auto &c : cases) {
        WriteIni(
            f.file("c.ini"), (std::string("[DupVerz]\nSimiliarImagesAlgo=\"") + c.stored + "\"\n").c_str());
        f.settings.EinstellungenLaden(f.file("c.ini"), true, true, false);
        EXPECT_EQ(algo->ListIndex(), c.position) << c.stored;
        // The save writes the code back, not the position.
        ASSERT_EQ(f.settings.EinstellungenSpeichern(f.file("c2.ini")), QString());
        // For a stored "10" the file now holds the code of row 2, so an unlisted code does not
        // return to the file.
        EXPECT_EQ(ProfileGetItemWide(u"DupVerz"_s, u"SimiliarImagesAlgo"_s, QString(), f.file("c2.ini")),
            QString::number(algo->ItemData(c.position)));
    }
}

// The two ignore texts are stored between colons and the delimiters behind a leading star. ":x:"
// therefore loads as "x" and "**" as "*". A lone ":" is too short to be a frame and is taken as
// the text itself.
TEST(SettingsFile, FramedTextsAndDelimiters)
{
    Fixture f;
    WriteIni(f.file("t.ini"),
        "[DupVerz]\nIgnoreCharsText=\":x:\"\nIgnoreTextText=\":\"\n"
        "PartialFilenameCompareMethodDelimiterChars=\"**\"\n");
    f.settings.EinstellungenLaden(f.file("t.ini"), true, true, false);
    EXPECT_EQ(f.pages.method().txtIgnoreChars->Text(), u"x"_s);
    EXPECT_EQ(f.pages.method().txtIgnoreText->Text(), u":"_s);
    EXPECT_EQ(f.pages.method().txtPartialFileNameCompareMethodDelimiterChars->Text(), u"*"_s);

    // The empty counterparts: "::" and "*" hold nothing but their frame, so the boxes come out
    // empty and not with a stray colon or star.
    WriteIni(f.file("t.ini"),
        "[DupVerz]\nIgnoreCharsText=\"::\"\nPartialFilenameCompareMethodDelimiterChars=\"*\"\n");
    f.settings.EinstellungenLaden(f.file("t.ini"), true, true, false);
    EXPECT_EQ(f.pages.method().txtIgnoreChars->Text(), QString());
    EXPECT_EQ(f.pages.method().txtPartialFileNameCompareMethodDelimiterChars->Text(), QString());
}

// A load that includes the method ticks the first criterion when no criterion is exactly 1. In the
// first file criterion 2 is 1, so the stored 0 of the first one stands.
TEST(SettingsFile, CriterionRuleOnlyWithTheMethod)
{
    Fixture f;
    WriteIni(f.file("k.ini"), "[DupVerz]\nSuchkriterien0=\"0\"\nSuchkriterien2=\"1\"\n");
    f.settings.EinstellungenLaden(f.file("k.ini"), true, true, false);
    EXPECT_EQ(f.pages.method().chkSuchKriterien[0]->Value(), 0);
    EXPECT_EQ(f.pages.method().chkSuchKriterien[2]->Value(), 1);

    // WriteIni replaces the file, so the 1 of criterion 2 is gone and the only stored criterion
    // has state 2.
    WriteIni(f.file("k.ini"), "[DupVerz]\nSuchkriterien1=\"2\"\n");
    f.settings.EinstellungenLaden(f.file("k.ini"), true, true, false);
    EXPECT_EQ(f.pages.method().chkSuchKriterien[0]->Value(), 1); // none is exactly 1: the name is ticked
    EXPECT_EQ(f.pages.method().chkSuchKriterien[1]->Value(), 2);

    // Without the method the criteria stay as they are.
    WriteIni(f.file("k.ini"), "[DupVerz]\nSuchkriterien0=\"0\"\nSuchkriterien4=\"1\"\n");
    // With loadMethod false the stored "0" and "1" must both be ignored. The expected 1 and 0 are
    // what the load before left in the controls.
    f.settings.EinstellungenLaden(f.file("k.ini"), true, false, false);
    EXPECT_EQ(f.pages.method().chkSuchKriterien[0]->Value(), 1);
    EXPECT_EQ(f.pages.method().chkSuchKriterien[4]->Value(), 0);
}

// Loads a format of the user's own twice. If each load appended it to the list, the count would
// grow past 9 with the second one, so a single load would not be enough here.
TEST(SettingsFile, DateFormatListAfterTwoLoads)
{
    Fixture f;
    WriteIni(f.file("d.ini"), "[DupVerz]\nDateFormat3=\"yyyy mm\"\n");
    f.settings.EinstellungenLaden(f.file("d.ini"), true, true, false);
    f.settings.EinstellungenLaden(f.file("d.ini"), true, true, false);
    EXPECT_EQ(f.pages.general().cboDate->ListCount(), 9);
    EXPECT_EQ(f.pages.general().cboDate->Text(), u"yyyy mm"_s);
}

// Mixes unreadable values of several forms with good ones, to show that each bad value is dealt
// with on its own and the keys behind it still arrive.
TEST(SettingsFile, BadValuesTakeTheirDefaultAndTheLoadGoesOn)
{
    Fixture f;
    // Has to be set before the load, as the log lines checked below are written while the file is
    // read.
    g_LogPath = f.tree.path();
    // "word", "x" and "soon" are no numbers; IgnoreExif and SourceFolderCompareMode are numbers
    // out of range. The line without an equals sign sits before the last two sections, so it would
    // show if it broke the reading of what follows.
    WriteIni(f.file("bad.ini"),
        "[DupVerz]\nSearchMethod=\"word\"\nSuchkriterien2=\"1\"\n"
        "SimilarAudioAlgo=\"x\"\nIgnoreExif=\"7\"\nSimilarAudioMatchPercent=\"abc\"\n"
        "SourceFolderCompareMode=\"7\"\nCompareBuffer0=\"0\"\n"
        "garbage line without equals\n[FilterFileDate]\nDate=\"soon\"\n"
        "[DupFilter]\nF0=\"*.tmp\"\nC0=\"1\"\n");
    f.settings.EinstellungenLaden(f.file("bad.ini"), true, true, false);
    EXPECT_EQ(f.pages.method().cboCompareMethod->ListIndex(), 0);
    EXPECT_EQ(f.pages.method().chkSuchKriterien[2]->Value(), 1); // keys after the bad one still load
    EXPECT_EQ(f.pages.method().cboSimilarAudioAlgo->ListIndex(), 2);
    // This differs from the 70 that a file without the key gives (see GoldenProfile): unreadable
    // text and a missing key end in different values.
    EXPECT_EQ(f.pages.method().txtSimilarAudioMatch->Text(), u"85"_s);
    EXPECT_TRUE(f.pages.sources().optSourceFolderCompareMethod[0]->Value());
    EXPECT_EQ(f.pages.method().txtCompareBuffer[0]->Text(), u"16384"_s); // the numeric check ran
    EXPECT_EQ(qint32(f.pages.filters().dtpFileDate->Value()),
        qint32(QDate(1899, 12, 30).daysTo(QDate::currentDate())));
    // These rows are the last thing in the file, so finding one shows that the load went through
    // to the end. Row() counts from 1.
    ASSERT_EQ(f.pages.filters().FileFilterRows().Count(), 1);
    EXPECT_TRUE(f.pages.filters().FileFilterRows().Row(1).ticked);
    const QString log = ProgramLog(f.tree.path());
    for (const char *named : { "[DupVerz] SearchMethod", "[DupVerz] SimilarAudioAlgo",
             "[DupVerz] SourceFolderCompareMode", "[FilterFileDate] Date" })
        EXPECT_TRUE(log.contains(QString::fromUtf8(named))) << named << "\n" << log.toStdString();
    // Exactly one line: the read reports the value, and applying it to the pages must not report
    // it again.
    EXPECT_EQ(log.count(u"[DupVerz] SearchMethod"_s), 1);
    // A check state outside 0 to 2 is unreadable too, also for a key kept for an absent control.
    EXPECT_TRUE(log.contains(u"[DupVerz] IgnoreExif"_s));
    // The save shows which value the state kept: the default "0" has replaced the 7 for good.
    ASSERT_EQ(f.settings.EinstellungenSpeichern(f.file("bad2.ini")), QString());
    EXPECT_EQ(ProfileGetItemWide(u"DupVerz"_s, u"IgnoreExif"_s, QString(), f.file("bad2.ini")), u"0"_s);
}

// A damaged file must still load to a usable state: what can be read is taken and the rest gets
// its defaults.
TEST(SettingsFile, DamagedFilesLoadWhatTheyCan)
{
    Fixture f;
    g_LogPath = f.tree.path();
    QByteArray good
        = Utf16File(u"[DupVerz]\nIgnoreChars=\"1\"\nIgnoreText=\"1\"\nCompareFileEndFirst=\"0\"\n"_s);
    const struct
    {
        const char *name;
        // Given with an explicit length where zero bytes occur, since a plain C string would end
        // at the first one.
        QByteArray bytes;
    } cases[] = {
        { "mark only", QByteArray("\xFF\xFE", 2) },
        { "empty", QByteArray() },
        { "binary", QByteArray("\x00\x01\x02\xFF\x80\x00\x7F garbage \x00\x00", 16) },
        { "truncated", good.left(good.size() - 31) },
    };
    // All cases run on the same pages. The truncated file has to stay last, because the two checks
    // after the loop look at what it left in the controls. Cutting 31 bytes takes 15 and a half
    // characters off its last line: 9 whole characters and half of the next remain of the
    // CompareFileEndFirst line, and the two lines before it are complete.
    for (const auto &c : cases) {
        WriteRaw(f.file("damaged.ini"), c.bytes);
        f.settings.EinstellungenLaden(f.file("damaged.ini"), false, true, false);
        // Criterion 0 is ticked by default, and none of these files says otherwise.
        EXPECT_EQ(f.pages.method().chkSuchKriterien[0]->Value(), 1) << c.name;
        EXPECT_EQ(f.pages.filters().FolderFilterRows().Count(), 0) << c.name;
    }
    EXPECT_EQ(f.pages.method().chkIgnoreChars->Value(), 1); // the truncated file's whole keys loaded
    EXPECT_EQ(f.pages.method().chkIgnoreText->Value(), 1);
}

// Covers the numbered lists: where they end, what a missing part of a row means, and how
// duplicates and invalid patterns are treated.
TEST(SettingsFile, SourceRowsAndFilterRows)
{
    Fixture f;
    // Folder d exists as well, so its absence from the list below can only come from the gap in
    // the numbering.
    f.tree.createDir("a");
    f.tree.createDir("b");
    f.tree.createDir("d");
    const QString t = f.tree.path();
    // V2 is missing on purpose. A0="5" tests that any number but 0 is a tick, and Filtertyp="x"
    // that any text but "0" selects the exclusive mode. F0 and F1 differ in case alone, "[a" has
    // an unclosed bracket, and the folder filter has no C0.
    const QString ini
        = u"[Ordnerlist]\nV0=\"%1/a\"\nA0=\"5\"\nV1=\"%1/b\"\nA1=\"0\"\nU1=\"0\"\nP1=\"1\"\nT1=\"desc\"\n"
          "V3=\"%1/d\"\n[DupFilter]\nFiltertyp=\"x\"\nF0=\"*.TMP\"\nC0=\"1\"\nF1=\"*.tmp\"\nC1=\"0\"\n"
          "F2=\"[a\"\nC2=\"1\"\n[DupFilterOrdner]\nF0=\"cache\"\n"_s.arg(t);
    WriteRaw(f.file("l.ini"), Utf16File(ini));
    QStringList shown;
    // The callback is used because the load below passes true for the splash progress.
    f.settings.SetSplashPath([&](const QString &path) { shown.append(path); });
    f.settings.EinstellungenLaden(f.file("l.ini"), false, true, true);
    // Paths are shown in the order of the rows, and the one behind the gap is not shown at all.
    EXPECT_EQ(shown, (QStringList { t + u"/a"_s, t + u"/b"_s }));
    const SourceList &s = f.pages.sources().Sources();
    ASSERT_EQ(s.Count(), 2); // V3 after the gap is ignored
    EXPECT_TRUE(s.Row(1).ticked);
    EXPECT_TRUE(s.Row(1).subfolders); // missing U: sub-folders included
    EXPECT_FALSE(s.Row(2).ticked);
    EXPECT_FALSE(s.Row(2).subfolders);
    EXPECT_TRUE(s.Row(2).protection);
    EXPECT_EQ(s.Row(2).description, u"desc"_s);
    const SetupFilterList &files = f.pages.filters().FileFilterRows();
    ASSERT_EQ(files.Count(), 2); // the case duplicate is one row
    EXPECT_TRUE(files.Row(1).ticked);
    EXPECT_EQ(files.Row(2).text, u"[a"_s);
    EXPECT_FALSE(files.Row(2).ticked); // an invalid pattern loads unticked
    // Option 1 is the exclusive choice that the stored "x" stands for.
    EXPECT_TRUE(f.pages.filters().optDateiInkEx[1]->Value());
    ASSERT_EQ(f.pages.filters().FolderFilterRows().Count(), 1);
    // A filter row without a stored tick loads unticked, unlike the rows of the preview lists.
    EXPECT_FALSE(f.pages.filters().FolderFilterRows().Row(1).ticked);

    // The save writes rows without gaps; keepSources leaves the list alone.
    EXPECT_EQ(f.settings.EinstellungenSpeichern(f.file("l2.ini")), QString());
    // Pins the order of the parts within a row (V, A, U, T, P) and the numbering from 0 without a
    // gap.
    EXPECT_EQ(IniFile::keyNames(f.file("l2.ini"), u"Ordnerlist"_s),
        QStringList(
            { u"V0"_s, u"A0"_s, u"U0"_s, u"T0"_s, u"P0"_s, u"V1"_s, u"A1"_s, u"U1"_s, u"T1"_s, u"P1"_s }));
    // The file lists the same two folders. If the load added them in spite of keepSources, the
    // count would be 4.
    f.settings.EinstellungenLaden(f.file("l2.ini"), true, true, false);
    EXPECT_EQ(f.pages.sources().Sources().Count(), 2);
}

// Loads with keepSources, so "/old" never gets into the list, and saves over the same file. The
// old section must then be gone, although no new row replaces it.
TEST(SettingsFile, EmptyListsLeaveNoSection)
{
    Fixture f;
    WriteIni(f.file("e.ini"), "[Ordnerlist]\nV0=\"/old\"\n[Dateiansicht]\nD0=\"txt\"\n");
    f.settings.EinstellungenLaden(f.file("e.ini"), true, true, false);
    EXPECT_EQ(f.settings.EinstellungenSpeichern(f.file("e.ini")), QString());
    const QStringList sections = IniFile::sectionNames(f.file("e.ini"));
    EXPECT_FALSE(sections.contains(u"Ordnerlist"_s));
    // The preview list is not on these pages: its rows are carried through.
    EXPECT_EQ(ProfileGetItemWide(u"Dateiansicht"_s, u"C0"_s, QString(), f.file("e.ini")), u"-1"_s);
}

// Here a real preview page takes part, so the rows travel from the file through the state into its
// lists and back.
TEST(SettingsFile, PreviewListsGoThroughTheStore)
{
    Fixture f;
    PreviewExtensionLists lists;
    PreviewPageHost host;
    // The page on picOptionen(5) loads and stores the lists through its base.
    auto *page = new PreviewPage(lists, host, f.pages.pageWidget(SetupPageId::Preview));
    // The page has to be added before the load, which goes through the pages the container knows
    // at that moment.
    f.pages.addPage(page);
    // Stored ticks come back as stored: mp3 stays ticked in both lists.
    WriteIni(f.file("p.ini"),
        "[WMPendungen]\nD0=\"mp3\"\nC0=\"-1\"\n[VLCendungen]\nD0=\"mp3\"\nC0=\"-1\"\nD1=\"Ogg\"\nC1=\"0\"\n"
        "[Dateiansicht]\nD0=\"txt\"\n");
    f.settings.EinstellungenLaden(f.file("p.ini"), true, true, false);
    // The page shows what the load put into the store.
    EXPECT_EQ(page->listBox(PreviewList::VLC)->count(), 2);
    EXPECT_TRUE(lists.box(PreviewList::WMP).ticked(0));
    ASSERT_EQ(lists.box(PreviewList::VLC).count(), 2);
    EXPECT_TRUE(lists.box(PreviewList::VLC).ticked(0));
    EXPECT_EQ(lists.box(PreviewList::VLC).itemText(1), u"Ogg"_s);
    EXPECT_TRUE(lists.box(PreviewList::Text).ticked(0)); // a missing tick reads as ticked
    EXPECT_EQ(lists.box(PreviewList::Pictures).count(), 0);

    // The save writes the store's rows with -1/0 ticks; an empty list leaves no section.
    lists.box(PreviewList::VLC).setTicked(0, false);
    EXPECT_EQ(f.settings.EinstellungenSpeichern(f.file("q.ini")), QString());
    // "?" as the default makes a missing key differ from one stored with an empty value.
    const auto read = [&](const char *section, const char *key) {
        return ProfileGetItemWide(
            QString::fromUtf8(section), QString::fromUtf8(key), u"?"_s, f.file("q.ini"));
    };
    // The spelling "Ogg" comes back as it was stored, not in lower case.
    EXPECT_EQ(read("VLCendungen", "D1"), u"Ogg"_s);
    // The tick was taken away in the list after the load, so this "0" proves that the save asks
    // the page and does not repeat the values it read.
    EXPECT_EQ(read("VLCendungen", "C0"), u"0"_s);
    EXPECT_EQ(read("WMPendungen", "C0"), u"-1"_s);
    EXPECT_FALSE(IniFile::sectionNames(f.file("q.ini")).contains(u"PICendungen"_s));
}

// Sets controls of different kinds, saves them and loads the file into a second set of pages. What
// those show must match, and saving them again must give the same file.
TEST(SettingsFile, SaveThenLoadGivesBackTheControls)
{
    Fixture f;
    SetupPages &p = f.pages;
    WriteRaw(f.file("start.ini"), QByteArray());
    f.settings.EinstellungenLaden(f.file("start.ini"), false, true, false); // as at start-up
    // These values differ from what an empty file gives, so a control that was not saved or not
    // loaded shows its default and fails below.
    p.method().cboCompareMethod->setListIndex(1);
    p.method().chkSuchKriterien[3]->setValue(1);
    p.method().chkIgnoreChars->setValue(1);
    // An emptied text is stored as its bare frame. Written as a plain empty value, it could not be
    // told from a missing key that takes the default.
    p.method().txtIgnoreChars->setText(QString());
    p.method().txtPartialFileNameCompareMethodDelimiterChars->setText(QString());
    p.method().cboSimiliarImagesAlgo->setListIndex(3);
    p.method().lbFlipRotate->setSelected(4, true);
    p.archives().lbArchive->setSelected(2, true);
    p.sources().optSourceFolderCompareMethod[2]->setValue(true);
    p.filters().cboFilterDateType->setListIndex(3);
    p.filters().dtpFileDate->setValue(45000.75); // an afternoon stays its own day
    // The save turns the empty box into 0 and changes the control as well, which is checked right
    // after it.
    p.filters().txtFilterGröße[0]->setText(QString());
    QString text = u"*.bak"_s;
    p.filters().Filter_Add_File_to_List(text, true);
    ASSERT_EQ(f.settings.EinstellungenSpeichern(f.file("r.pro4")), QString());
    EXPECT_EQ(p.filters().txtFilterGröße[0]->Text(), u"0"_s); // an emptied size box is saved as 0
    EXPECT_EQ(ProfileGetItemWide(u"FilterFileDate"_s, u"Date"_s, QString(), f.file("r.pro4")), u"45000"_s);
    // A size of 0 fails the numeric check after a load; keep the comparison to valid sizes.
    p.filters().txtFilterGröße[0]->setText(u"5"_s);
    ASSERT_EQ(f.settings.EinstellungenSpeichern(f.file("r1.pro4")), QString());

    // A second fixture has pages of its own, so nothing set on the first ones can make the checks
    // below pass. The file is still taken from the first one's folder.
    Fixture g;
    g.settings.EinstellungenLaden(f.file("r1.pro4"), false, true, false);
    SetupPages &q = g.pages;
    EXPECT_EQ(q.method().cboCompareMethod->ListIndex(), 1);
    EXPECT_EQ(q.method().chkSuchKriterien[3]->Value(), 1);
    EXPECT_EQ(q.method().chkIgnoreChars->Value(), 1);
    EXPECT_EQ(q.method().txtIgnoreChars->Text(), QString());
    EXPECT_EQ(q.method().txtPartialFileNameCompareMethodDelimiterChars->Text(), QString());
    EXPECT_EQ(q.method().cboSimiliarImagesAlgo->ListIndex(), 3);
    EXPECT_TRUE(q.method().lbFlipRotate->Selected(4));
    EXPECT_TRUE(q.archives().lbArchive->Selected(2));
    // The neighbour of the ticked entry stays unticked, so the ticks are stored under the right
    // codes and not shifted by one.
    EXPECT_FALSE(q.archives().lbArchive->Selected(1));
    EXPECT_TRUE(q.sources().optSourceFolderCompareMethod[2]->Value());
    EXPECT_EQ(q.filters().cboFilterDateType->ListIndex(), 3);
    // The picker was set to 45000.75; the file holds the day alone, so the time of day is gone
    // after the load.
    EXPECT_EQ(q.filters().dtpFileDate->Value(), 45000.0);
    EXPECT_EQ(q.filters().txtFilterGröße[0]->Text(), u"5"_s);
    ASSERT_EQ(q.filters().FileFilterRows().Count(), 1);
    EXPECT_TRUE(q.filters().FileFilterRows().Row(1).ticked);
    // A second save of the loaded pages writes the same bytes.
    ASSERT_EQ(g.settings.EinstellungenSpeichern(f.file("r2.pro4")), QString());
    const QByteArray first = ReadAll(f.file("r1.pro4")), second = ReadAll(f.file("r2.pro4"));
    EXPECT_EQ(first, second);
    // Lists the lines that differ, up to the end of the shorter file. Surplus lines show up only
    // in the byte comparison above.
    if (first != second) {
        const QStringList a
            = QString::fromUtf16(reinterpret_cast<const char16_t *>(first.constData()), first.size() / 2)
                  .split(u'\n');
        const QStringList b
            = QString::fromUtf16(reinterpret_cast<const char16_t *>(second.constData()), second.size() / 2)
                  .split(u'\n');
        for (qint32 i = 0; i < qMin(a.size(), b.size()); ++i)
            if (a[i] != b[i])
                ADD_FAILURE() << a[i].toStdString() << " | " << b[i].toStdString();
    }
}

// Saves over the file it has loaded. Sections and keys that belong to other parts of the program
// must stay, except in DupVerz, which a save empties and writes anew.
TEST(SettingsFile, OtherSectionsSurviveASave)
{
    Fixture f;
    // [Optionen] holds both kinds of key: GroupBackColor is one of the keys loaded and saved here,
    // ColumnWidth is not.
    WriteIni(f.file("o.ini"),
        "[Profile]\nComment=\"mine\"\n[Aktionen]\nX=\"1\"\n[Optionen]\nColumnWidth=\"77\"\n"
        "GroupBackColor=\"255\"\n[DupVerz]\nOldKey=\"1\"\n");
    f.settings.EinstellungenLaden(f.file("o.ini"), true, true, false);
    ASSERT_EQ(f.settings.EinstellungenSpeichern(f.file("o.ini")), QString());
    const QString o = f.file("o.ini");
    EXPECT_EQ(ProfileGetItemWide(u"Profile"_s, u"Comment"_s, QString(), o), u"mine"_s);
    EXPECT_EQ(ProfileGetItemWide(u"Aktionen"_s, u"X"_s, QString(), o), u"1"_s);
    EXPECT_EQ(ProfileGetItemWide(u"Optionen"_s, u"ColumnWidth"_s, QString(), o), u"77"_s);
    EXPECT_EQ(ProfileGetItemWide(u"Optionen"_s, u"GroupBackColor"_s, QString(), o), u"255"_s);
    // The default "gone" comes back because the key no longer exists.
    EXPECT_EQ(ProfileGetItemWide(u"DupVerz"_s, u"OldKey"_s, u"gone"_s, o), u"gone"_s);
}

// A profile and the settings file are two targets of one save. With the bar visible, ShowWizard
// goes to the settings file although nothing was stored there before.
TEST(SettingsFile, ShowWizardGoesToTheSettingsFileOnly)
{
    Fixture f;
    const QString ini = f.file("config4.ini");
    WriteIni(ini, "[Start]\nFirstBib=\"1\"\n");
    // The default ini file is process-wide. Left set, it would receive the [Start] key of the
    // saves in later tests, so it is emptied again at the end.
    SetDefaultIniFile(ini);
    f.settings.SetShowWizard([] { return true; });
    ASSERT_EQ(f.settings.EinstellungenSpeichern(f.file("w.pro4")), QString());
    EXPECT_EQ(ProfileGetItemWide(u"Start"_s, u"ShowWizard"_s, QString(), ini), u"1"_s);
    EXPECT_FALSE(IniFile::sectionNames(f.file("w.pro4")).contains(u"Start"_s));
    SetDefaultIniFile(QString());
}

// Without the main window's bar a save still writes the key, keeping the
// stored choice; the profile never gets it.
TEST(SettingsFile, ShowWizardIsWrittenWithoutTheBar)
{
    struct Case
    {
        const char *stored, *expected;
    };
    const Case cases[] = {
        { "[Start]\nFirstBib=\"1\"\n", "1" }, { "[Start]\nShowWizard=\"1\"\n", "1" },
        { "[Start]\nShowWizard=\"0\"\n", "0" },
        { "[Start]\nShowWizard=\"-1\"\n", "0" }, // only "1" shows the bar
    };
    // No SetShowWizard call is made, so the save has to fall back on the stored text. A fresh
    // fixture per case keeps the files of one case away from the next.
    for (const Case &c : cases) {
        Fixture f;
        const QString ini = f.file("config4.ini");
        WriteIni(ini, c.stored);
        SetDefaultIniFile(ini);
        ASSERT_EQ(f.settings.EinstellungenSpeichern(f.file("w.pro4")), QString());
        EXPECT_EQ(
            ProfileGetItemWide(u"Start"_s, u"ShowWizard"_s, QString(), ini), QString::fromUtf8(c.expected))
            << c.stored;
        // The other key of [Start] must come through: the save writes one key there and does not
        // replace the section.
        EXPECT_EQ(ProfileGetItemWide(u"Start"_s, u"FirstBib"_s, u"none"_s, ini),
            QString::fromUtf8(c.stored).contains(u"FirstBib"_s) ? u"1"_s : u"none"_s);
        EXPECT_FALSE(IniFile::sectionNames(f.file("w.pro4")).contains(u"Start"_s));
        SetDefaultIniFile(QString());
    }
}

// The folders of the path do not exist, so the profile cannot be written. The failure has to come
// back as text, since the save has no other way to report it.
TEST(SettingsFile, AWriteErrorIsReturned)
{
    Fixture f;
    const QString missing = f.file("no/such/folder/p.pro4");
    EXPECT_FALSE(f.settings.EinstellungenSpeichern(missing).isEmpty());
}

// First the two path functions on plain text, where no file needs to exist, then the same moves
// through a load and a save.
TEST(SettingsFile, PortableMovesFollowTheProgram)
{
    struct Case
    {
        const char *loaded, *orig, *expected;
    };
    const Case sounds[] = {
        { "/old/velmor/sound/ding.wav", "/old/velmor/sound/", "/new/velmor/sound/ding.wav" },
        { "/home/me/ding.wav", "/old/velmor/sound/", "/home/me/ding.wav" }, // chosen elsewhere
        { "/old/velmor/Sound/ding.wav", "/old/velmor/sound/", "/old/velmor/Sound/ding.wav" }, // case counts
        { "/new/velmor/sound/ding.wav", "/new/velmor/sound/", "/new/velmor/sound/ding.wav" }, // not moved
        { "/old/velmor/sound/ding.wav", "", "/old/velmor/sound/ding.wav" },
    };
    for (const Case &c : sounds)
        EXPECT_EQ(
            RelocatedSoundFile(QString::fromUtf8(c.loaded), QString::fromUtf8(c.orig), u"/new/velmor"_s),
            QString::fromUtf8(c.expected))
            << c.loaded;
    // The temp folder has no file part, so the whole path is compared. "/scratch" was chosen by
    // the user and stays, and so does a path that differs in case.
    EXPECT_EQ(RelocatedTempFolder(u"/old/data/temp"_s, u"/old/data/temp"_s, u"/new/data/temp"_s),
        u"/new/data/temp"_s);
    EXPECT_EQ(RelocatedTempFolder(u"/scratch"_s, u"/old/data/temp"_s, u"/new/data/temp"_s), u"/scratch"_s);
    EXPECT_EQ(RelocatedTempFolder(u"/old/data/Temp"_s, u"/old/data/temp"_s, u"/new/data/temp"_s),
        u"/old/data/Temp"_s);

    // Through a load and a save, in the portable edition only.
    Fixture f;
    // Written key by key as an older place of the program would have left it: both paths lie in
    // the folders recorded beside them.
    const QString ini = f.file("config4.ini");
    ProfileWriteItemWide(u"DupVerz"_s, u"SoundFileAfterSearch"_s, u"/old/velmor/sound/ding.wav"_s, ini);
    ProfileWriteItemWide(u"DupVerz"_s, u"SoundFileAfterSearchOrig"_s, u"/old/velmor/sound/"_s, ini);
    ProfileWriteItemWide(u"DupVerz"_s, u"TempFolder"_s, u"/old/data/temp"_s, ini);
    ProfileWriteItemWide(u"DupVerz"_s, u"TempFolderOrig"_s, u"/old/data/temp"_s, ini);
    // Both rounds read the same ini and save to files of their own, so the installed round cannot
    // alter what the portable one loads.
    for (const bool portable : { false, true }) {
        g_IsPortable = portable;
        // New pages for each round, because the flag has to be set before they are built and no
        // value may carry over.
        SetupPages pages;
        pages.Init_Controls();
        SettingsFile settings(pages);
        settings.EinstellungenLaden(ini, true, true, false);
        const QString out = f.file(portable ? "portable.ini" : "installed.ini");
        ASSERT_EQ(settings.EinstellungenSpeichern(out), QString());
        // "/opt/velmor" is the g_AppPath set by the Fixture. The installed edition keeps the old
        // path although a recorded folder is there.
        EXPECT_EQ(ProfileGetItemWide(u"DupVerz"_s, u"SoundFileAfterSearch"_s, QString(), out),
            portable ? u"/opt/velmor/sound/ding.wav"_s : u"/old/velmor/sound/ding.wav"_s);
        EXPECT_EQ(ProfileGetItemWide(u"DupVerz"_s, u"TempFolder"_s, QString(), out),
            portable ? g_TempPath : u"/old/data/temp"_s);
    }
    // The flag is process-wide; later tests expect the installed edition.
    g_IsPortable = false;
}

// A page added as CONTRIBUTING's recipe says, on a page widget of the
// container: the loads and saves reach it through its base, in their order,
// and its list command shows its page first wherever it runs from.
TEST(SettingsFile, APageAddedToTheContainerLoadsStoresAndRunsItsCommands)
{
    // Notes each call in one list, so the test can check the order of the calls and not merely
    // that they happened.
    class ExtraPage final : public SetupPage
    {
    public:
        using SetupPage::SetupPage;
        void beginLoad(const Load &how) override
        {
            // The added " keep" shows that the load flags reach the page.
            calls << u"begin"_s + (how.keepSources ? u" keep"_s : QString());
        }
        void keyLoaded(const QString &key, const Load &) override
        {
            // Two keys are enough to place the key calls between begin and load; noting them all
            // would tie the test to the whole key table.
            if (key == u"SearchMethod"_s || key == u"ProfileKeineQuellordner"_s)
                calls << key;
        }
        using SetupPage::load;
        // Without the using line above, this override would hide any other load of the base class.
        void load(const SetupState &state, const Load &) override
        {
            calls << u"load "_s + QString::number(state.sources.size());
        }
        void store(SetupState &state) const override
        {
            // A key outside the key tables: the state takes it all the same, which lets the test
            // see that store was called.
            state.SetValue(u"ExtraPage"_s, u"stored"_s);
            ++stores;
        }
        void addCommands(MainCommandTable &table) override
        {
            // Notes the page shown while the command runs, which proves that the page was brought
            // up before the action and not after it.
            addOnPage(table, MainCommand::LogCopy, SetupPageId::Spare, u"ExtraPage"_s,
                [this](CommandBarControl *) { calls << u"run "_s + QString::number(shownPage()); });
        }
        QStringList calls;
        mutable qint32 stores = 0;
    };
    Fixture f;
    auto *page
        = new ExtraPage(f.pages.pageWidget(SetupPageId::Spare), f.pages.pageWidget(SetupPageId::Spare));
    f.pages.addPage(page);
    ASSERT_TRUE(f.pages.pages().contains(page));

    f.tree.createDir("a");
    WriteRaw(f.file("p.ini"), Utf16File(u"[Ordnerlist]\nV0=\"%1/a\"\n"_s.arg(f.tree.path())));
    f.settings.EinstellungenLaden(f.file("p.ini"), false, true, false);
    f.settings.EinstellungenLaden(f.file("p.ini"), true, true, false);
    // The second load passes keepSources, so the one source is still in the state from the first,
    // and load reports 1 both times.
    EXPECT_EQ(page->calls,
        (QStringList { u"begin"_s, u"SearchMethod"_s, u"ProfileKeineQuellordner"_s, u"load 1"_s,
            u"begin keep"_s, u"SearchMethod"_s, u"ProfileKeineQuellordner"_s, u"load 1"_s }));
    // StoreState calls store once. The count of 1 in the next check also shows that neither load
    // stored the page.
    EXPECT_EQ(f.settings.StoreState().Value(u"ExtraPage"_s), u"stored"_s);
    EXPECT_EQ(page->stores, 1);

    // The window's table learns the command's page from the page itself.
    const MainCommandTable &table = f.pages.commands();
    EXPECT_EQ(table.pageOf(MainCommand::LogCopy), SetupPageId::Spare);
    page->calls.clear();
    // Starts from another page, so the command has to change pages to pass.
    f.pages.ShowProperty(PageNumber(SetupPageId::Sources));
    EXPECT_TRUE(table.run(MainCommand::LogCopy, nullptr));
    // 12 is the number shownPage gives once the Spare page is up.
    EXPECT_EQ(page->calls, QStringList { u"run 12"_s });
    EXPECT_EQ(f.pages.OptionsNr(), PageNumber(SetupPageId::Spare));
}
