/*
 * Builds the descriptions that tie a stored setting to its section, key name, value form, control
 * and default text. Small helpers fill one SettingsKey each, and two large tables collect them for
 * the method page and for the other option pages. Each table is built once, on the first call of
 * its accessor, and the same list is handed out from then on. Separate name lists give the order
 * for loading, and FindSettingsKey turns such a name back into its table entry, so the names in
 * both places have to match exactly. The smaller filter and source keys stay outside the tables
 * and are built anew on each call.
 */
#include "main/setup/settingskeys.h"

#include <QStringList>

namespace velmor {

namespace {

// Section names. The helpers below use kDup unless a caller passes another one: the six database
// keys pass kDb, and seven of the colour keys pass kOpt.
constexpr const char *kDup = "DupVerz";
constexpr const char *kDb = "database";
constexpr const char *kOpt = "Optionen";

using F = KeyForm;

// The default is text, not a bool, as in every other helper here, so "1" and "0" are compared and
// stored as the strings they are in the tables.
SettingsKey Check(const char *key, const char *control, const char *def, const char *section = kDup)
{
    return { section, key, F::Check, control, def };
}
// notNumber is a second text beside the default, and the two may differ: SimilarAudioMatchPercent
// has the default "70" but "85" here, while SimilarAudioSeconds has "30" for both. Left out, it
// stays null, so code that reads it has to allow for null.
SettingsKey Text(const char *key, const char *control, const char *def, const char *notNumber = nullptr)
{
    SettingsKey k { kDup, key, F::Text, control, def };
    k.notNumber = notNumber;
    return k;
}
// def is the default as text and fallback is a separate number; they need not agree.
// FileNameCompareMethod, for example, has "0" and -1, while SimilarAudioAlgo has "2" and 2. Just
// three keys pass a clamp: SimilarAudioAlgo with Last, and the thumb size and checksum bits
// indexes with Zero.
SettingsKey Pos(
    const char *key, const char *control, const char *def, qint32 fallback, Clamp clamp = Clamp::None)
{
    SettingsKey k { kDup, key, F::Position, control, def };
    k.fallback = fallback;
    k.clamp = clamp;
    return k;
}
// Several keys share one list box, so the control name alone does not identify the value; entry is
// the zero-based row. AudioOnlySameFileType is row 1 of lbAudioFileProps, for example, and adding
// a row in the middle of a list would shift the later ones.
SettingsKey Tick(const char *key, const char *list, qint32 entry, const char *def)
{
    SettingsKey k { kDup, key, F::Tick, list, def };
    k.entry = entry;
    return k;
}
// Two keys can describe the same text box, one for each side. GroupBackColor and GroupTextColor
// both name txtColorMode(3), with side 0 and side 1, so a swapped side would exchange the two
// colours.
SettingsKey Colour(
    const char *key, const char *control, qint32 side, const char *def, const char *section = kDup)
{
    SettingsKey k { section, key, F::Colour, control, def };
    k.entry = side; // 0 back colour, 1 text colour
    return k;
}
// An entry without a control: the control name is null, so code that walks the tables must test it
// before looking a control up. The two names starting with @ also have a place in the load orders,
// while the two ending in Orig are in the save tables alone.
SettingsKey Marker(const char *name)
{
    return { kDup, name, F::Text, nullptr, "" };
}
// Takes the entry by value, sets the flag on that copy and returns it, so it can wrap any of the
// other helpers. Ten keys carry the flag: SearchMethod, the seven Suchkriterien, ContentCompare
// and ContentComparePercent.
SettingsKey Method(SettingsKey k)
{
    k.withMethod = true;
    return k;
}

QList<SettingsKey> BuildMethodKeys()
{
    // Forms that have no helper, here Framed, Starred and Code, are written out in braces. A key
    // added to this table also needs its name in MethodLoadOrder; otherwise it is written but has
    // no place in the load, and the test that compares the tables with the load orders fails.
    QList<SettingsKey> k {
        Text("AudioExt", "txtAudioExt",
            "aac,ac3,aiff,ape,au,dts,flac,m4a,mp2,mp3,ogg,wav,wma,asf,avi,ogv,m2ts,m4v,mkv,mov,mp4,mpg,webm,"
            "wmv"),
        Text("AudioSeconds", "txtAudioSecondsDiff", "0"),
        Tick("AudioOnlySameFileName", "lbAudioFileProps", 0, "0"),
        Tick("AudioOnlySameFileType", "lbAudioFileProps", 1, "0"),
        Check("IgnoreMP3Tags", "chkIgnoreMP3Tags", "0"),
        Check("DontCompareHardlinks", "chkDontCompareHardlinks", "0"),
        Check("IgnoreFlacMetadata", "chkIgnoreFlacMetadata", "0"),
        Check("IgnoreExif", "chkIgnoreExif", "0"),
        Check("IgnoreChars", "chkIgnoreChars", "0"),
        { kDup, "IgnoreCharsText", F::Framed, "txtIgnoreChars", "" },
        Check("IgnoreText", "chkIgnoreText", "0"),
        { kDup, "IgnoreTextText", F::Framed, "txtIgnoreText", "" },
        Check("CompareFileEndFirst", "chkCompareFileEndFirst", "1"),
        Check("IgnoreTime", "chkZeitstempelIgnorieren", "0"),
        Check("IgnoreSeconds", "chkIgnoreSeconds", "0"),
        Text("PartialFilenameComparePercent", "txtPartialFilenameCompare", "90"),
        Pos("PartialFilenameCompareMethod", "cboPartialFilenameCompareMethod", "0", 0),
        { kDup, "PartialFilenameCompareMethodDelimiterChars", F::Starred,
            "txtPartialFileNameCompareMethodDelimiterChars", " ,_.;-" },
        Pos("FileNameCompareMethod", "cboFileNameCompareMethod", "0", -1),
        Text("FileNameCompareOnlyFirstCharsCount", "txtFileNameCompareOnlyFirstChars", "5"),
        Pos("SimilarAudioAlgo", "cboSimilarAudioAlgo", "2", 2, Clamp::Last),
        Text("SimilarAudioMatchPercent", "txtSimilarAudioMatch", "70", "85"),
        Text("SimilarAudioSeconds", "txtSimilarAudioSeconds", "30", "30"),
        Check("SimilarAudioOnlySameFileType", "chkSimAudioSameExt", "0"),
        Pos("SimiliarImagesCompareSource", "cboSimilarPicturesSource", "0", -1),
        Text("SimiliarImagesCompareSourceWH", "txtSimilarPicSourceSize", "16"),
        Marker("@SimilarImageExtensions"),
        { kDup, "SimiliarImagesAlgo", F::Code, "cboSimiliarImagesAlgo", "2" },
        Tick("SimiliarImagesOnlySameFileName", "lbSimilarPicProperties", 0, "0"),
        Tick("SimiliarImagesOnlySameFileType", "lbSimilarPicProperties", 1, "1"),
        Tick("SimiliarImagesOnlySameDimension", "lbSimilarPicProperties", 2, "0"),
        Tick("SimiliarImagesOnlySameFormat", "lbSimilarPicProperties", 3, "1"),
        Tick("SimiliarImagesOnlySameRatio", "lbSimilarPicProperties", 4, "1"),
        Check("SimiliarImagesRotateFlip", "chkSearchForRotatedAndFlippedPics", "0"),
    };
    // The names are spelled out as literals because the helpers take plain char pointers. A
    // literal lives as long as the program, whereas the bytes of a name put together inside the
    // loop would be gone after its turn.
    static const char *flip[] = { "SimiliarImagesRotateFlip0", "SimiliarImagesRotateFlip1",
        "SimiliarImagesRotateFlip2", "SimiliarImagesRotateFlip3", "SimiliarImagesRotateFlip4",
        "SimiliarImagesRotateFlip5", "SimiliarImagesRotateFlip6" };
    // The loop index serves both as the position in the name array and as the list row, so
    // SimiliarImagesRotateFlip2 belongs to row 2 of lbFlipRotate. The bound 7 has to change
    // together with the array.
    for (qint32 i = 0; i < 7; ++i)
        k << Tick(flip[i], "lbFlipRotate", i, "0");
    k << Text("SimilarPicsMatchPercent", "txtSimilarPicsMatchPercent", "91")
      << Pos("SimilarPicsThumbSizeIndex", "cboSimilarImagesCompareSize", "1", 1, Clamp::Zero)
      << Pos("SimilarPicsChecksumBitsIndex", "cboSimilarImagesChecksumBits", "0", 0, Clamp::Zero)
      << Pos("SimilarPicsChecksumOptionIndex", "cboSimilarImagesChecksumOption", "0", -1)
      << Text("CompareBuffer0", "txtCompareBuffer(0)", "16384")
      << Text("CompareBuffer1", "txtCompareBuffer(1)", "32768")
      << Text("CompareBuffer2", "txtCompareBuffer(2)", "16384")
      << Text("CompareBuffer3", "txtCompareBuffer(3)", "32768")
      << Method(Pos("SearchMethod", "cboCompareMethod", "0", 0));
    // Key and control names run in two parallel arrays, as the control has its index in brackets
    // and is spelled with a capital K. Index 3 pairs Suchkriterien3 with chkSuchKriterien(3); an
    // entry moved in one array alone would tie a key to the wrong check box.
    static const char *crit[] = { "Suchkriterien0", "Suchkriterien1", "Suchkriterien2", "Suchkriterien3",
        "Suchkriterien4", "Suchkriterien5", "Suchkriterien6" };
    static const char *critBox[] = { "chkSuchKriterien(0)", "chkSuchKriterien(1)", "chkSuchKriterien(2)",
        "chkSuchKriterien(3)", "chkSuchKriterien(4)", "chkSuchKriterien(5)", "chkSuchKriterien(6)" };
    for (qint32 i = 0; i < 7; ++i)
        k << Method(Check(crit[i], critBox[i], "0"));
    k << Method(Pos("ContentCompare", "cboContentCompare", "2", 2))
      << Method(Text("ContentComparePercent", "txtContentComparePercent", "100"));
    return k;
}

QList<SettingsKey> BuildGeneralKeys()
{
    // No helper covers the Option form, so entry is set by hand on a local before the list is
    // made. SourceModeKey and FilterModeKey do the same with their own numbers.
    SettingsKey colorMode { kDup, "ColorMode", F::Option, "optColorMode", "0" };
    colorMode.entry = 3;
    // As with the method table, each new name also belongs in GeneralLoadOrder. Names with umlauts
    // must keep their exact spelling and the file its UTF-8 encoding, because names are matched as
    // text. The third size filter, with control index 2, is described here as ZipSizeFilterTyp and
    // ZipSizeFilterSize, while indexes 0 and 1 come from SizeFilterKeys.
    QList<SettingsKey> k {
        Check("ProfileKeineQuellordner", "chkProfileKeineQuellordner", "1"),
        Pos("ToolbarTheme", "cboTheme", "14", 14),
        Pos("ToolbarThemeFontSize", "cboToolbarFontSize", "1", 1),
        colorMode,
        Colour("ColorModeFont", "txtColorMode(0)", 1, "0"),
        Colour("ColorModeBG", "txtColorMode(0)", 0, "16777215"),
        Colour("SelectedFilesBackgroundColor", "txtColorMode(1)", 0, "16777215", kOpt),
        Colour("UserSelectedFilesBackgroundColor", "txtColorMode(2)", 0, "16777215", kOpt),
        Colour("GroupBackColor", "txtColorMode(3)", 0, "16316644", kOpt),
        Colour("GroupTextColor", "txtColorMode(3)", 1, "0", kOpt),
        Colour("ArchiveFileTextColor", "txtColorMode(4)", 1, "13579779", kOpt),
        Colour("ReferenceFileTextColor", "txtColorMode(5)", 1, "4297405", kOpt),
        Colour("HardlinkTextColor", "txtColorMode(6)", 1, "10053222", kOpt),
        Check("Kontextmenu", "chkExplorerKontext", "0"),
        Check("CheckNewVersion", "chkPrgStartVersionPruefen", "0"),
        Check("CheckNewBetaVersion", "chkCheckForBetaVersion", "0"),
        Check("UnicodeSupport", "chkUnicodeSupport", "0"),
        Text("DateFormat3", "cboDate", "dd/MM/yyyy hh:nn:ss"),
        Check("ExternalPrgOpenFolder", "chkExternalPrgOpenFolder", "0"),
        Text("ExternalPrgOpenFolderText", "txtExternalPrgOpenFolder", "xdg-open \"%2\""),
        Text("ExternalPrgOpenFilesText", "txtExternalAppForOpenFiles", ""),
        Check("ExternalPrgOpenFiles", "chkExternalPrgOpenFiles", "0"),
        Check("LogFilesWithNoDups", "chkLogFilesWithNoDups", "0"),
        Check("LogStatistic", "chkLogStatistic", "0"),
        Text("LogStatisticMinutes", "txtLogStatisticMinutes", "5"),
        Check("CancelSearchMaxDup", "chkCancelSearchMaxDupCount", "0"),
        Text("CancelSearchMaxDupCount", "txtMaxDupCount", "999"),
        Check("LogDel", "chkOptProtokollEinträgeLöschen", "1"),
        Text("LogDelDays", "txtTageProtokollLöschen", "10"),
        Text("ProgCompare", "txtPrgVergleich", ""),
        Check("UseProgCompareWord", "chkCompareWithWord", "1"),
        Text("ProgCompareWord", "txtPrgVergleichWord", "doc,docx,rtf,txt"),
        Check("usedb", "chkUseDB", "0", kDb),
        Check("usedbcontent", "chkUseDBfilecontent", "1", kDb),
        Check("usedbpic", "chkUseDBpictures", "1", kDb),
        Check("usedbaudio", "chkUseDBAudio", "1", kDb),
        Check("checksize", "chkDBcheckFileSize", "1", kDb),
        Check("checkdate", "chkDBcheckDate", "1", kDb),
        Check("ExpandAllGroups", "chkAlleGruppenAufklappen", "0"),
        Check("RemoveGroupsDupsNotInsideAllSources", "chkRemoveGroupsDupsNotInsideAllSources", "0"),
        Check("ShowOwner", "chkShowOwner", "0"),
        Check("ShowPicWidthHeight", "chkShowPicWidthHeight", "0"),
        Check("ShowAudioProperties", "chkShowAudioProperties", "0"),
        Text("ShowAudioPropertiesExt", "txtShowAudioProperties", "m4a,mp3,wav"),
        Check("ShowHardlinks", "chkShowHardlinks", "0"),
        Check("ShowOnlyFilesWithoutDups", "chkShowOnlyFilesWithoutDups", "0"),
        Check("PlaySoundAfterSearch", "chkPlaySoundAfterSearch", "0"),
        Text("SoundFileAfterSearch", "txtSoundFile", ""),
        Marker("SoundFileAfterSearchOrig"),
        Check("FilterVerwendenBest", "chkFilterverwendung", "0"),
        Check("NullByte", "chkIgnore0byteFiles", "0"),
        Check("Prio", "chkPrio", "0"),
        Check("ScanArchives", "chkScanArchives", "0"),
        Marker("@ScanArchive"),
        Text("TempFolder", "txtTempFolder", ""),
        Marker("TempFolderOrig"),
        Check("DeleteTempFilesAfterCreateChecksum", "chkZipDeleteTempFilesAfterCreateChecksum", "0"),
        Check("LogPasswordProtectedFiles", "chkZipLogPasswordProtectedFiles", "0"),
        Check("ZipSizeFilter", "chkZipSizeFilter", "1"),
        Pos("ZipSizeFilterTyp", "cboFilterGrößeTyp(2)", "2", 2),
        Text("ZipSizeFilterSize", "txtFilterGröße(2)", "20"),
    };
    return k;
}

// The callers pass one long text made of adjacent literals, which the compiler joins without
// adding anything. Each piece but the last must therefore end in a space: "Suchkriterien5"
// followed directly by "Suchkriterien6" would become one name that FindSettingsKey does not know.
// A doubled space does no harm, since empty parts are skipped.
QStringList Words(const char *text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

// The list is constant and lives until the program ends, so references to it and pointers to its
// entries, such as those from FindSettingsKey, stay valid after the first call.
const QList<SettingsKey> &MethodKeys()
{
    static const QList<SettingsKey> keys = BuildMethodKeys();
    return keys;
}

const QList<SettingsKey> &GeneralKeys()
{
    static const QList<SettingsKey> keys = BuildGeneralKeys();
    return keys;
}

const QStringList &MethodLoadOrder()
{
    // The ten keys wrapped in Method come first here, although they stand at the end of the table.
    // The image percentage, size and checksum keys also come before the list ticks, the reverse of
    // the table. The order is thus a list of its own and cannot be replaced by a walk through
    // MethodKeys.
    static const QStringList order = Words(
        "SearchMethod Suchkriterien0 Suchkriterien1 Suchkriterien2 Suchkriterien3 Suchkriterien4 "
        "Suchkriterien5 "
        "Suchkriterien6 ContentCompare ContentComparePercent AudioExt AudioSeconds AudioOnlySameFileName "
        "AudioOnlySameFileType DontCompareHardlinks IgnoreMP3Tags IgnoreFlacMetadata IgnoreExif IgnoreChars "
        "IgnoreCharsText IgnoreText IgnoreTextText CompareFileEndFirst IgnoreTime IgnoreSeconds "
        "PartialFilenameComparePercent PartialFilenameCompareMethod "
        "PartialFilenameCompareMethodDelimiterChars "
        "FileNameCompareMethod FileNameCompareOnlyFirstCharsCount SimilarAudioAlgo SimilarAudioMatchPercent "
        "SimilarAudioSeconds SimilarAudioOnlySameFileType SimiliarImagesCompareSource "
        "SimiliarImagesCompareSourceWH "
        "@SimilarImageExtensions SimiliarImagesAlgo SimilarPicsMatchPercent SimilarPicsThumbSizeIndex "
        "SimilarPicsChecksumBitsIndex SimilarPicsChecksumOptionIndex SimiliarImagesOnlySameFileName "
        "SimiliarImagesOnlySameFileType SimiliarImagesOnlySameDimension SimiliarImagesOnlySameFormat "
        "SimiliarImagesOnlySameRatio SimiliarImagesRotateFlip SimiliarImagesRotateFlip0 "
        "SimiliarImagesRotateFlip1 "
        "SimiliarImagesRotateFlip2 SimiliarImagesRotateFlip3 SimiliarImagesRotateFlip4 "
        "SimiliarImagesRotateFlip5 "
        "SimiliarImagesRotateFlip6 CompareBuffer0 CompareBuffer1 CompareBuffer2 CompareBuffer3");
    return order;
}

const QStringList &GeneralLoadOrder()
{
    // This order differs from the table too: ColorModeBG and ColorModeFont come before ColorMode,
    // which the table puts first, and NullByte moves to the very end. SoundFileAfterSearchOrig and
    // TempFolderOrig are left out on purpose of the count in the test, which adds two for them.
    static const QStringList order = Words(
        "ProfileKeineQuellordner ToolbarTheme ToolbarThemeFontSize ColorModeBG ColorModeFont ColorMode "
        "SelectedFilesBackgroundColor UserSelectedFilesBackgroundColor GroupBackColor GroupTextColor "
        "ArchiveFileTextColor ReferenceFileTextColor HardlinkTextColor DateFormat3 LogFilesWithNoDups "
        "LogStatistic "
        "LogStatisticMinutes CancelSearchMaxDup CancelSearchMaxDupCount LogDel LogDelDays Kontextmenu "
        "CheckNewVersion "
        "CheckNewBetaVersion UnicodeSupport ExternalPrgOpenFolder ExternalPrgOpenFolderText "
        "ExternalPrgOpenFilesText "
        "ExternalPrgOpenFiles ProgCompare UseProgCompareWord ProgCompareWord usedb usedbcontent usedbpic "
        "usedbaudio "
        "checksize checkdate Prio ExpandAllGroups RemoveGroupsDupsNotInsideAllSources ShowOwner "
        "ShowPicWidthHeight "
        "ShowAudioProperties ShowAudioPropertiesExt ShowHardlinks ShowOnlyFilesWithoutDups "
        "PlaySoundAfterSearch "
        "SoundFileAfterSearch FilterVerwendenBest ScanArchives @ScanArchive TempFolder "
        "LogPasswordProtectedFiles DeleteTempFilesAfterCreateChecksum ZipSizeFilter ZipSizeFilterTyp "
        "ZipSizeFilterSize NullByte");
    return order;
}

namespace {

// The small filter sections, in the order the load applies them; the save
// writes [FilterFileDate] before [FilterGrösse] too.
QList<SettingsKey> SizeFilterKeys()
{
    auto pos = [](const char *key, const char *control, const char *def, qint32 fallback) {
        SettingsKey k { "FilterGrösse", key, KeyForm::Position, control, def };
        k.fallback = fallback;
        return k;
    };
    // Two filters share one section: the second one adds a 2 to each key name and uses control
    // index 1 instead of 0, so Typ2 goes with cboFilterGrößeTyp(1). Section and key are spelled
    // with ss and the controls with ß; both spellings have to stay as they are to match.
    return {
        { "FilterGrösse", "Aktiv", KeyForm::Check, "chkOptFilterGröße", "0" },
        pos("Art", "cboFilterGröße(0)", "0", 0),
        pos("Typ", "cboFilterGrößeTyp(0)", "0", 0),
        { "FilterGrösse", "Grösse", KeyForm::Text, "txtFilterGröße(0)", "0" },
        { "FilterGrösse", "Aktiv2", KeyForm::Check, "chkOptFilterGröße2", "0" },
        pos("Art2", "cboFilterGröße(1)", "1", 1),
        pos("Typ2", "cboFilterGrößeTyp(1)", "0", 0),
        { "FilterGrösse", "Grösse2", KeyForm::Text, "txtFilterGröße(1)", "0" },
    };
}

} // namespace

QList<SettingsKey> DateAndSizeKeys()
{
    // The date entries are put first and the size entries appended, which gives eleven keys in
    // all. FilterType is written in braces without a fallback, so it keeps whatever SettingsKey
    // itself starts with.
    QList<SettingsKey> keys {
        { "FilterFileDate", "Active", KeyForm::Check, "chkFilterDate", "0" },
        { "FilterFileDate", "FilterType", KeyForm::Position, "cboFilterDateType", "0" },
        // The picked day as a whole OLE day number; none stored is today.
        { "FilterFileDate", "Date", KeyForm::Text, "dtpFileDate", "" },
    };
    keys.append(SizeFilterKeys());
    return keys;
}

QList<SettingsKey> FileFilterKeys()
{
    // The key name Aktiv occurs in several sections, so just section and key together identify one
    // of these entries. A search by key name alone, as FindSettingsKey does it, could not tell
    // them apart.
    return {
        { "Dateifilter", "Verwenden", KeyForm::Check, "chkDateifilterVerwenden", "0" },
        { "DateiFilterPlatzhalter", "Aktiv", KeyForm::Check, "chkOptFilterPlatzhalterVerwenden(1)", "0" },
        { "DateiFilterGrossKlein", "Aktiv", KeyForm::Check, "chkOptFilterGrossKleinBeachten(1)", "0" },
    };
}

QList<SettingsKey> FolderFilterKeys()
{
    // The shared pattern and case controls have index 0 for folders and index 1 for files, so the
    // two lists must not swap them. Unlike the file filter, the folder filter is on by default,
    // and it has a fourth key for subfolders.
    return {
        { "Ordnerfilter", "Verwenden", KeyForm::Check, "chkOrdnerfilter", "1" },
        { "OrdnerFilterPlatzhalter", "Aktiv", KeyForm::Check, "chkOptFilterPlatzhalterVerwenden(0)", "0" },
        { "OrdnerFilterGrossKlein", "Aktiv", KeyForm::Check, "chkOptFilterGrossKleinBeachten(0)", "0" },
        { "OrdnerFilterUnterordner", "Aktiv", KeyForm::Check, "chkOptFilterOrdnerUnterordnerNichtFiltern",
            "0" },
    };
}

SettingsKey SourceModeKey()
{
    SettingsKey mode { "DupVerz", "SourceFolderCompareMode", KeyForm::Option, "optSourceFolderCompareMethod",
        "0" };
    mode.entry = 4;
    return mode;
}

SettingsKey JunctionKey()
{
    return { "DupVerz", "NTFSordner", KeyForm::Check, "chkNTFSAbzweigungspunkte", "1" };
}

// Both lists store their choice under the key Filtertyp, so section and control must change
// together: true gives DupFilterOrdner with optOrdnerInkEx, false gives DupFilter with
// optDateiInkEx.
SettingsKey FilterModeKey(bool folderList)
{
    SettingsKey k { folderList ? "DupFilterOrdner" : "DupFilter", "Filtertyp", KeyForm::Option,
        folderList ? "optOrdnerInkEx" : "optDateiInkEx", "0" };
    k.entry = 2;
    return k;
}

// Goes through the method table and then the general one and returns the first entry with that
// key, without looking at the section, so a key name may occur just once across both tables. The
// comparison is exact, including case. An unknown name gives null, and so do the names of the
// filter keys outside the tables. The pointer leads into a static list, so the caller must not
// delete it.
const SettingsKey *FindSettingsKey(const QString &key)
{
    for (const QList<SettingsKey> *list : { &MethodKeys(), &GeneralKeys() })
        for (const SettingsKey &k : *list)
            if (QString::fromUtf8(k.key) == key)
                return &k;
    return nullptr;
}

} // namespace velmor
