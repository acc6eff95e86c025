// The plan of a search: its settings from the set-up pages, its sources,
// its parameters in the search log and its step list.
#include "search/run/planstage.h"

#include "app/base/colorscheme.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/fileprimitives.h"
#include "platform/files/pathhelpers.h"
#include "platform/files/filequeries.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "platform/desktop/sysinfo.h"
#include "records/hashingstate.h"
#include "search/checksumdb/checksumdatabase.h"
#include "search/compare/comparecounters.h"
#include "search/compare/duplicatesearch.h"
#include "media/fingerprints.h"
#include "search/compare/similarpictures.h"
#include "platform/compat/msgboxhook.h"
#include "platform/files/volumes.h"
#include "search/checksumdb/checksumdatabase.h"
#include "search/run/searchfilters.h"
#include "search/run/searchparameterlog.h"
#include "search/run/searchprogresstext.h"
#include "search/run/searchoptions.h"
#include "search/run/searchwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kModule = u"frmDupSearch"_s;

// Blank, non-numeric or out-of-range text gives 0, and callers build on that: " 85 " is 85, but
// "85%" is 0.
qint32 number(const QString &text)
{
    return text.trimmed().toInt();
}

// "mp3, wav" -> "/mp3/wav/"; "" stays "".
QString extensionList(const QString &text)
{
    QString t = text.trimmed();
    t.remove(u' ');
    if (t.isEmpty())
        return t;
    // With a slash on both sides of each entry, a lookup of "/mp3/" cannot match inside a longer
    // extension.
    t.replace(u',', u'/');
    return u'/' + t + u'/';
}

// Each character once, at its first place; exact comparison.
QString uniqueChars(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (!out.contains(c))
            out += c;
    }
    return out;
}

} // namespace

// One list for the whole process, handed out by reference. collectSourceFolders rebuilds it with
// one flag for each entry of m_State.Sources, so both share the same index.
QList<quint8> &ProtectedSourceFlags()
{
    static QList<quint8> flags;
    return flags;
}

PlanStage::PlanStage(SearchRunState &state, const SearchOptions &options, SearchStageHost &host)
    : SearchStage(state, host)
    , m_Options(options)
{ }

// Rebuilds m_Settings from m_Options and resets the per-search values in m_State and m_Counters.
// The order of the steps matters, because later ones read flags that earlier ones have set.
void PlanStage::Init_Variablen()
{
    ErrorTrap trap(u"Init_Variablen"_s, kModule);
    CompareSettings &s = m_Settings;
    // Starting from defaults matters because the steps below often set a field only in one branch.
    // A search flag from the previous search would otherwise stay on beside the new one.
    s = CompareSettings {};
    trap.run([&] {
        // 1. run flags, archive names, search counters
        trap.at(10);
        m_Host.window().setBusy(false);
        g_ArchiveExtraction.VolumeName.clear();

        // 2. after-search frame
        trap.at(20);
        m_Host.window().fillActionAfterSearch({ u"-"_s, TL(5388, u"PC in den StandBy-Modus versetzen"_s),
            TL(5389, u"PC in den Ruhezustand versetzen"_s) });
        if (m_Options.playSoundAfterSearch && xExistFileByAttributes(m_Options.soundFile))
            m_Host.window().setPlaySoundChecked(true);

        // 3. taskbar and the preview's picture lists
        trap.at(30);
        s.m_TaskbarProgress = true;
        s.sValidGDIpicExt = u"/bmp/dib/rle/jpg/jpeg/jpe/jfif/gif/emf/wmf/tif/tiff/png/ico/"_s;
        s.sValidFreeImagePicExt = u"/3fr/arw/cr2/crw/cut/dcr/dng/erf/hdp/iff/j2c/j2k/jp2/jpx/"
                                  "kdc/mdc/mef/mos/mrw/nef/orf/pbm/pcx/pef/"
                                  "pgm/ppm/psd/raf/ras/raw/rw2/srw/tga/wbmp/webp/x3f/"_s;

        // 4. picture extensions
        trap.at(40);
        // Builds a lower-case list with a slash around each entry: "jpg" and "PNG" become
        // "/jpg/png/". With no extensions the text stays empty rather than becoming a lone slash.
        for (const QString &extension : m_Options.pictureExtensions)
            s.m_PictureExtensions += u'/' + extension;
        if (!s.m_PictureExtensions.isEmpty())
            s.m_PictureExtensions += u'/';
        s.m_PictureExtensions = s.m_PictureExtensions.toLower();

        // 6. bit values
        for (int i = 0; i < 32; ++i)
            s.m_BitValues[size_t(i)] = quint32(1) << i;

        // 7. filters
        ClearFilterSettings();

        // 8. size display, date format, Unicode, source-folder mode
        trap.at(80);
        s.m_FormatSizeType = 0;
        s.m_DateFormat
            = m_Options.dateFormat.trimmed().isEmpty() ? u"dd/mm/yyyy hh:nn:ss"_s : m_Options.dateFormat;
        s.m_bUnicodeSupport = m_Options.unicodeSupport;
        s.SourceFolderCompareMode = qBound(0, m_Options.sourceFolderMode, 3);

        // 9. name similarity
        trap.at(90);
        // A negative index becomes 0, the first method; the other qMax calls on options in this
        // class do the same.
        s.PartialFilenameCompareMethod = qMax(0, m_Options.partialNameMethod);
        s.PartialFilenameCompareMethodDelimiterChars = m_Options.partialNameDelimiters;
        s.m_SimilarNames = m_Options.compareMethod == 1;
        // The percent text becomes a fraction: "85" gives 0.85, and text that is no number gives
        // 0.
        s.PartialFilenameComparePercent = m_Options.partialNameMatch.trimmed().toDouble() / 100.0;

        // 10. statistics, duplicate limit, resets, external programs, walk options
        trap.at(100);
        s.m_LogStatistics = m_Options.logStatistics ? 1 : 0;
        // Minutes become days: 1440 minutes give 1440 * 60 * 0.000011574, which is about 1, and 5
        // minutes give about 0.00347.
        s.m_LogStatisticsInterval = m_Options.logStatisticsMinutes * 60 * 0.000011574;
        // With the stop option off, the limit is not absent but set to 2000000.
        s.m_MaxDuplicates = m_Options.stopAtMaxDuplicates ? m_Options.maxDuplicates : 2000000;
        m_State.ReportFileName.clear();
        m_State.m_sLastVorschauDatei.clear();
        m_Counters = SearchCounters {};
        s.m_OpenFolderExternal = m_Options.openFolderExternal;
        s.m_ExternalFolderProgram = m_Options.externalFolderProgram.trimmed();
        s.m_ExternalFileProgram = m_Options.externalFileProgram.trimmed();
        s.m_OpenFilesSeparately = m_Options.openFilesExternal;
        s.m_DisableWow64Redirection = m_Options.disableWow64Redirection;
        s.m_IgnoreEmptyFiles = m_Options.ignoreEmptyFiles;
        s.m_SkipJunctions = m_Options.skipJunctions;
        s.ShowOnlyFilesWithoutDups = m_Options.showOnlyFilesWithoutDups;

        // 11. method and criteria
        trap.at(110);
        // Must come before the steps below: it sets the search flags, SearchMethod and
        // m_GruppenID, which the archive, display and column steps read.
        initMethodAndCriteria();
        trap.at(240);
        initSourcesAndArchives();
        trap.at(250);
        s.DontCompareHardlinks = m_Options.dontCompareHardlinks;
        trap.at(260);
        initDisplay();
        trap.at(270);
        for (size_t i = 0; i < 4; ++i) {
            // An unset buffer option leaves the default that CompareSettings brought along.
            if (m_Options.compareBuffer[i])
                s.CompareBuffer[i] = *m_Options.compareBuffer[i];
        }
        trap.at(280);
        const bool dateCriterion = s.m_Suche_DateMod || s.m_Suche_DateCreate;
        // A value that defines the group is the same for all its files, so its file column is
        // hidden and the group shows it instead. The column returns when an ignore option lets the
        // values differ. A search by size and content has m_GruppenID 3, so the file size is
        // hidden and the group size shown; with IgnoreExif on, both are shown.
        s.m_bShowFileSize = s.m_GruppenID != 3 || s.IgnoreMP3Tags || s.IgnoreExif;
        s.m_bShowFileDateModified = s.m_GruppenID != 4 || s.IgnoreTime || s.IgnoreSeconds;
        s.m_bShowFileDateCreated = s.m_GruppenID != 5 || s.IgnoreTime || s.IgnoreSeconds;
        s.m_bShowFileAttributes = !s.m_Suche_FileAttr;
        s.m_bShowGroupSize = s.m_Suche_Size || s.m_GruppenID == 3;
        // The group shows a date or the attributes only when they are a criterion but not the
        // group kind itself. Name plus modification date gives kind 0, so the group date is shown;
        // the date alone gives kind 4, and it is not.
        s.m_bShowGroupDateModified = s.m_Suche_DateMod && s.m_GruppenID != 4;
        s.m_bShowGroupDateCreated = s.m_Suche_DateCreate && s.m_GruppenID != 5;
        s.m_bShowGroupAttributes = s.m_Suche_FileAttr && s.m_GruppenID != 6;
        Q_UNUSED(dateCriterion)
        s.m_ColumnExtraWidth = 32;
        // This value and ShowInfoSymbols come straight from the profile, not from m_Options, with
        // "0" and "1" as their defaults.
        s.m_SelectionMode = ProfileGetItemWide(u"Optionen"_s, u"SelectionMode"_s, u"0"_s).toInt();
        ColorBoxes boxes;
        for (size_t i = 0; i < boxes.size(); ++i)
            boxes[i] = { quint32(m_Options.colorBoxes[i].back), quint32(m_Options.colorBoxes[i].fore) };
        const RowColors rows = RowColorsOf(boxes);
        s.m_CheckedBackColor = qint32(rows.selectedBack);
        s.m_UserCheckedBackColor = qint32(rows.userSelectedBack);
        s.ArchiveFileTextColor = qint32(rows.archiveText);
        s.m_ReferenceFileTextColor = qint32(rows.referenceText);
        s.m_HardlinkTextColor = qint32(rows.hardlinkText);
        s.m_GroupBackColor = qint32(rows.groupBack);
        s.m_GroupTextColor = qint32(rows.groupText);
        s.m_ShowInfoSymbols = ProfileGetItemWide(u"Optionen"_s, u"ShowInfoSymbols"_s, u"1"_s).toInt() != 0;
    });
}

// Turns the chosen method into search flags, one group kind and the options that belong to the
// method. Method 0 combines up to seven criteria, methods 1 to 5 set a single flag each. The group
// kind goes to the first claimant: after name and extension, each step sets m_GruppenID only while
// it is still -1. Size plus modification date therefore gives 3, not 4.
void PlanStage::initMethodAndCriteria()
{
    CompareSettings &s = m_Settings;
    HashingState &hash = CurrentHashingState();
    s.SearchMethod = qMax(0, m_Options.compareMethod);
    s.m_CriteriaChecked = {};
    if (s.SearchMethod == 0) {
        // The order of these pointers must match the indexes of m_Options.criteria, from 0 for the
        // name to 6 for the attributes.
        bool *flags[7] = { &s.m_Suche_FileName, &s.m_Suche_FileExt, &s.m_Suche_Size, &s.m_Suche_Content,
            &s.m_Suche_DateMod, &s.m_Suche_DateCreate, &s.m_Suche_FileAttr };
        for (int i = 0; i < 7; ++i) {
            s.m_CriteriaChecked[size_t(i)] = m_Options.criteria[size_t(i)] ? 1 : 0;
            *flags[i] = m_Options.criteria[size_t(i)];
        }
    } else {
        switch (s.SearchMethod) {
        case 1:
            s.m_Suche_FileName = true;
            break;
        case 2:
            s.m_Suche_SimPic = true;
            break;
        case 3:
            s.m_Suche_SimAudio = true;
            break;
        case 4:
            s.m_Suche_AudioLength = true;
            break;
        case 5:
            s.m_Suche_Hardlink = true;
            break;
        // An unknown method sets no flag, so m_GruppenID stays -1.
        default:
            break;
        }
    }
    // 12. content mode
    s.ContentCompareMode = qMax(0, m_Options.contentCompare);
    // 13. group kind: name, extension, size
    s.m_GruppenID = -1;
    // Name with extension gives 1, name alone 0, extension alone 2.
    if (s.m_Suche_FileName)
        s.m_GruppenID = s.m_Suche_FileExt ? 1 : 0;
    else if (s.m_Suche_FileExt)
        s.m_GruppenID = 2;
    if (s.m_GruppenID == -1 && s.m_Suche_Size)
        s.m_GruppenID = 3;
    // 14. database
    s.UseDatabase = false;
    s.m_DBCheckDate = m_Options.databaseCheckDate;
    s.m_DBCheckFileSize = m_Options.databaseCheckFileSize;
    // 15. content
    if (s.m_Suche_Content) {
        // Content without name, extension or size groups by size, just as if the size had been
        // ticked.
        if (s.m_GruppenID == -1)
            s.m_GruppenID = 3;
        if (m_Options.databaseForContent && m_Options.useDatabase)
            openDatabase();
        // The checksum modes keep 100 percent; only mode 0 replaces it with the percentage from
        // the options.
        s.ContentComparePercent = 100;
        s.ChecksumType = s.ContentCompareMode;
        // Without a positive read step, mode 0 keeps the block size already in the hashing state.
        const qint32 readStep = m_Options.compareBuffer[2].value_or(0);
        if (s.ContentCompareMode == 0) {
            s.ContentComparePercent = qint32(quint8(number(m_Options.contentComparePercent)));
            hash.ReadBlockSize = readStep > 0 ? readStep : hash.ReadBlockSize;
        } else {
            // hash is a reference, so this replaces the whole current hashing state and not just
            // its block size.
            hash = HashingState::ForChecksumAlgorithm(s.ContentCompareMode, readStep);
        }
    }
    // 16. the other group kinds
    const std::pair<bool, qint32> kinds[] = { { s.m_Suche_DateMod, 4 }, { s.m_Suche_DateCreate, 5 },
        { s.m_Suche_FileAttr, 6 }, { s.m_Suche_Hardlink, 7 } };
    // The order of the pairs is the priority: with both dates ticked and no earlier kind, the
    // modification date wins with 4.
    for (const auto &[flag, kind] : kinds) {
        if (flag && s.m_GruppenID == -1)
            s.m_GruppenID = kind;
    }
    // 17. track length
    if (s.m_Suche_AudioLength) {
        // Overrides the ignoreEmptyFiles option; similar audio and similar pictures do the same
        // below.
        s.m_IgnoreEmptyFiles = true;
        if (s.m_GruppenID == -1)
            s.m_GruppenID = 10;
    }
    // 18. similar audio
    if (s.m_Suche_SimAudio) {
        s.m_IgnoreEmptyFiles = true;
        if (m_Options.databaseForAudio && m_Options.useDatabase)
            openDatabase();
        if (s.m_GruppenID == -1)
            s.m_GruppenID = 9;
        // The algorithm number is the text of the chosen list entry, not its position in the list.
        s.m_AudioAlgorithm = OptionText(SimilarAudioAlgoList(), m_Options.audioAlgorithm).toInt();
        s.m_AudioSeconds = number(m_Options.audioSeconds);
        s.m_AudioMatchPercent = number(m_Options.audioMatch);
        s.m_AudioSameExtension = m_Options.audioSameExtension ? 1 : 0;
        hash.HashLength = 0;
        // fpcalc is the command-line fingerprinter of Chromaprint, given here by its bare name
        // without a path.
        s.m_AudioFingerprintProgram = u"fpcalc"_s;
    }
    // 19. similar pictures
    if (s.m_Suche_SimPic) {
        s.m_IgnoreEmptyFiles = true;
        if (s.m_GruppenID == -1)
            s.m_GruppenID = 8;
        s.m_PictureHashAlgorithm = m_Options.pictureAlgorithm;
        s.m_PictureSource = qMax(0, m_Options.pictureSource);
        s.m_PictureSourceSize = number(m_Options.pictureSourceSize);
        s.m_PictureMatchPercent = number(m_Options.pictureMatch);
        // Pictures need source 0 for the database, on top of the general switch and the switch of
        // their own method.
        if (m_Options.databaseForPictures && m_Options.useDatabase && s.m_PictureSource == 0)
            openDatabase();
        // Despite its name, compareSize is the position of the chosen size in the algorithm's
        // list, or -1 when the list lacks it. The list of checksum bits depends on both algorithm
        // and size, so it can only be searched afterwards.
        const qint32 compareSize
            = qint32(CompareSizesFor(s.m_PictureHashAlgorithm).entries.indexOf(m_Options.pictureCompareSize));
        const qint32 bitsIndex = qint32(ChecksumBitsFor(s.m_PictureHashAlgorithm, compareSize)
                                            .entries.indexOf(m_Options.pictureChecksumBits));
        ApplyPictureHashSetup(
            DerivePictureHashSetup(s.m_PictureHashAlgorithm, compareSize, bitsIndex, s.m_PictureSourceSize),
            s, hash);
        // Only bHash takes this option; for other algorithms the field keeps what it holds after
        // ApplyPictureHashSetup.
        if (s.m_PictureHashAlgorithm == PictureHash_bHash)
            s.m_PictureHashOption = qMax(0, m_Options.pictureChecksumOption);
        s.m_PictureSameName = (m_Options.pictureSame[0] ? 1 : 0);
        s.m_PictureSameExtension = (m_Options.pictureSame[1] ? 1 : 0);
        s.m_PictureSameSize = (m_Options.pictureSame[2] ? 1 : 0);
        s.m_PictureSameOrientation = (m_Options.pictureSame[3] ? 1 : 0);
        s.m_PictureSameAspectRatio = (m_Options.pictureSame[4] ? 1 : 0);
        s.m_SearchRotatedFlipped = m_Options.searchRotatedFlipped ? 1 : 0;
        bool any = false;
        // The variants are shifted by one: option 0 goes to slot 1 and option 6 to slot 7, while
        // slot 0 is not written here.
        for (int i = 0; i < 7; ++i) {
            s.m_FlipRotateVariants[size_t(i + 1)] = (m_Options.flipRotate[size_t(i)] ? 1 : 0);
            any = any || s.m_FlipRotateVariants[size_t(i + 1)] != 0;
        }
        // With no variant ticked there is nothing to rotate or flip. Clearing the flag also lets
        // initSourcesAndArchives delete extracted pictures as soon as their checksum exists.
        if (!any)
            s.m_SearchRotatedFlipped = 0;
    }
    // 20. names
    if ((s.SearchMethod == 0 || s.SearchMethod == 1) && s.m_Suche_FileName) {
        s.FileNameCompareMethod = qMax(0, m_Options.fileNameMethod);
        s.FileNameCompareOnlyFirstCharsCount = number(m_Options.fileNameFirstChars);
        // Zero characters, also the result of blank or unreadable text, leave nothing to compare,
        // so the method falls back to 0.
        if (s.FileNameCompareOnlyFirstCharsCount == 0)
            s.FileNameCompareMethod = 0;
        s.IgnoreText = m_Options.ignoreText;
        // Splitting an empty string would give a list with one empty entry, so empty text switches
        // the option off even when it is ticked. "copy/old" gives two entries.
        if (!m_Options.ignoreTextText.isEmpty())
            s.IgnoreTextText = m_Options.ignoreTextText.split(u'/');
        else
            s.IgnoreText = false;
        s.IgnoreChars = m_Options.ignoreChars;
        if (!m_Options.ignoreCharsText.isEmpty())
            s.IgnoreCharsText = uniqueChars(m_Options.ignoreCharsText);
        else
            s.IgnoreChars = false;
    }
    // 21. track length
    if (s.SearchMethod == 4) {
        s.AudioSeconds = number(m_Options.trackLengthSeconds);
        s.AudioExt = extensionList(m_Options.trackLengthExtensions).toLower();
        s.AudioOnlySameFileName = m_Options.trackLengthSame[0];
        s.AudioOnlySameFileType = m_Options.trackLengthSame[1];
    }
    // 22. content options
    if (s.m_Suche_Content) {
        s.IgnoreMP3Tags = m_Options.ignoreMp3Tags;
        s.IgnoreFlacMetadata = m_Options.ignoreFlacMetadata;
        s.IgnoreExif = m_Options.ignoreExif;
        // 0 stands both for the option being off and for an unset buffer size.
        s.CompareFileEndBlock = m_Options.compareFileEndFirst ? m_Options.compareBuffer[3].value_or(0) : 0;
    }
    // 23. dates
    if (s.m_Suche_DateMod || s.m_Suche_DateCreate) {
        s.IgnoreTime = m_Options.ignoreTime;
        s.IgnoreSeconds = m_Options.ignoreSeconds;
    }
}

// Opens the checksum database for the methods that want it. On failure the error goes to the log
// and UseDatabase keeps the false set in initMethodAndCriteria, so the search goes on without a
// database. The callers here rely on that flag, not on the result.
bool PlanStage::openDatabase()
{
    QString error;
    if (Init_Database_Checksum(error)) {
        m_Settings.UseDatabase = true;
        return true;
    }
    LogProtokoll(error, true, false, true);
    return false;
}

// Decides whether archives are searched and how long their extracted files are kept. It reads the
// content and picture flags, so initMethodAndCriteria must have run.
void PlanStage::initSourcesAndArchives()
{
    CompareSettings &s = m_Settings;
    s.m_ScanArchives = false;
    s.m_ArchiveKinds = {};
    bool anyKind = false;
    // The kinds are numbered from 1 to 16; slot 0 keeps its default.
    for (size_t kind = 1; kind <= 16; ++kind) {
        s.m_ArchiveKinds[kind] = m_Options.archiveKinds[kind];
        anyKind = anyKind || m_Options.archiveKinds[kind];
    }
    // The folder is made whether or not archives will be scanned.
    makeArchiveTempFolder();
    if (m_Options.scanArchives && anyKind) {
        s.m_ScanArchives = true;
        // Extracted files may go early only when their checksum is all that later steps need.
        // Comparing content directly (mode 0) or searching rotated pictures needs the files
        // themselves again.
        const bool checksums = (s.m_Suche_Content && s.ContentCompareMode >= 1)
            || (s.m_Suche_SimPic && s.m_SearchRotatedFlipped == 0);
        s.DeleteTempFilesAfterCreateChecksum = checksums && m_Options.deleteArchiveTempFiles;
        s.m_LogPasswordProtected = m_Options.logPasswordProtected;
        s.m_ZipSizeFilter = m_Options.archiveSizeFilter;
        const qint64 n = ArchiveSizeLimitText(m_Options).trimmed().toLongLong();
        const int unit = qBound(0, m_Options.archiveSizeLimit.unit, 4);
        // Each unit step multiplies by 1024: 5 with unit 2 gives 5 << 20 = 5242880 bytes, and unit
        // 0 means plain bytes.
        s.m_ZipSizeFilterSize = n << (10 * unit);
    }
}

void PlanStage::initDisplay()
{
    CompareSettings &s = m_Settings;
    s.ShowOwner = m_Options.showOwner;
    s.ShowPicWidthHeight = m_Options.showPicWidthHeight;
    // Method 5 searches for hard links, so they are shown even when the option is off.
    s.ShowHardlinks = m_Options.showHardlinks || s.SearchMethod == 5;
    s.ShowAudioProperties = m_Options.showAudioProperties;
    s.ShowAudioPropertiesExt = extensionList(m_Options.showAudioPropertiesExtensions).toLower();
    // Without any extension there is no file to show audio properties for, so the option is
    // switched off.
    if (s.ShowAudioPropertiesExt.isEmpty())
        s.ShowAudioProperties = false;
}

// Gives the canonical path of a source row, or an empty string when the row is blank, cannot be
// resolved or is no existing folder. Both source lists go through it, so they agree on which rows
// count.
QString PlanStage::sourceFolderOf(const QString &rowText)
{
    const QString path = RemoveBackslash(rowText);
    const QString real = path.isEmpty() ? QString() : CanonicalFolder(path);
    return !real.isEmpty() && xExistFolder_W(real) ? real : QString();
}

QStringList PlanStage::checkedSourceFolders() const
{
    QStringList folders;
    for (const SearchOptions::Source &row : std::as_const(m_Options.sources)) {
        if (!row.ticked)
            continue;
        const QString real = sourceFolderOf(row.path);
        // The root is stored as an empty string, so that folder + "/" + name gives "/name" and not
        // "//name". An empty entry therefore means the root, not a missing folder.
        if (!real.isEmpty())
            folders.append(real == u"/" ? QString() : real);
    }
    return folders;
}

// Rebuilds the source entries, their protected flags and the folder list together, one item each
// per usable row, so that an index means the same source in all three. A missing folder is logged
// and shown in the status pane but does not stop the search; the result is false only when no
// source is left.
bool PlanStage::collectSourceFolders()
{
    QString missing;
    m_State.Sources.clear();
    m_State.SourceCount = 0;
    ProtectedSourceFlags().clear();
    m_Settings.SourceFolders.clear();
    for (const SearchOptions::Source &row : std::as_const(m_Options.sources)) {
        if (!row.ticked)
            continue;
        const QString real = sourceFolderOf(row.path);
        if (!real.isEmpty()) {
            SourceFolderEntry e;
            e.SourcePath = real;
            e.SourcePathLength = qint32(real.size());
            e.IncludeSubfolders = row.includeSubfolders ? 1 : 0;
            e.SourceVolumeSerial = xGetVolumeSerialNumber(real);
            // Several volumes without a serial number would all share 0, so such a source gets its
            // own index instead: the third entry gets 2. This works because SourceCount is raised
            // only after the entry is stored.
            if (e.SourceVolumeSerial == 0)
                e.SourceVolumeSerial = m_State.SourceCount;
            m_State.Sources.append(e);
            ProtectedSourceFlags().append(row.isProtected ? 1 : 0);
            m_Settings.SourceFolders.append(real == u"/" ? QString() : real);
            ++m_State.SourceCount;
        } else {
            const QString message = TL(3681, u"Der Quellordner '%1' konnte nicht gefunden werden!"_s,
                LogPathText(RemoveBackslash(row.path)));
            if (!missing.isEmpty())
                missing += u"\r\n"_s;
            missing += message;
            LogProtokoll(message, true, false, true);
            m_Host.window().setStatusPane(1, message);
        }
    }
    if (m_State.SourceCount == 0) {
        MsgBoxW(missing, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// Lists the steps this search will go through and numbers them. It reads m_ScanArchives and
// ShowOnlyFilesWithoutDups, so Init_Variablen must have run before.
void PlanStage::buildStepList()
{
    const bool noDups = m_Settings.ShowOnlyFilesWithoutDups;
    const bool logNoDups = m_Options.logFilesWithoutDups;
    const bool remove = m_Options.removeGroupsNotInAllSources;
    const bool expand = m_Options.expandAllGroups;
    QStringList steps;
    steps << TL(5178, u"Dateianzahl von allen Quellordnern wird ermittelt"_s);
    if (noDups)
        steps << TL(5179, u"Vergleiche Dateien"_s);
    else
        steps << TL(5180, u"Vergleiche Dateien und erstelle Suchergebnis"_s);
    if (noDups)
        steps << TL(5181, u"Erstelle Suchergebnis mit Dateien ohne Duplikate"_s);
    steps << TL(5182, u"Formatiere Dateigröße"_s) << TL(5183, u"Sortiere Gruppen"_s);
    if (logNoDups)
        steps << TL(5184, u"Protokolliere Dateien ohne Duplikate"_s);
    if (m_Settings.m_ScanArchives)
        steps << TL(5322, u"Lösche temporäre Dateien aus Archiven von Dateien ohne Duplikate"_s);
    steps << TL(5347, u"Lösche Liste mit Dateien ohne Duplikate"_s);
    if (remove)
        steps << TL(5354,
            u"Entferne alle Gruppen bei welchen die Duplikate nicht in allen Quellordnern "
            "vorhanden sind"_s);
    if (expand)
        steps << TL(5355, u"Alle Gruppen im Suchergebnis werden aufgeklappt"_s);
    steps << TL(5356, u"Die Breite von allen Spalten wird optimiert"_s);
    m_State.StepTexts.clear();
    // The total is known only once the list is complete, hence the second pass. With every
    // optional step off there are six, and the first text starts with "1 von 6 - ".
    const qsizetype count = steps.size();
    for (qsizetype k = 0; k < count; ++k)
        m_State.StepTexts << TL(5177, u"%1 von %2"_s, k + 1, count) + u" - "_s + steps[k];
    // StepNr counts from 1 while StepTexts is indexed from 0, so step 1 shows entry 0.
    m_State.StepNr = 1;
    setLabel(RunLabel::lblStep, m_State.StepTexts.value(0));
}

// Writes a separator, the program caption and the search parameters to the log. The parameters
// include m_State.Sources, so collectSourceFolders has to run first.
void PlanStage::writeParameterLog()
{
    LogProtokoll(QString(50, u'-'), false, false, false);
    LogProtokoll(g_AppCaption, false, false, false);
    const bool open = DBChecksumOpen();
    // Checked before the lines are built, so the log does not name a database that is not open,
    // and the search does not count on one either.
    if (m_Settings.UseDatabase && !open)
        m_Settings.UseDatabase = false;
    for (const QString &line : SearchParameterLines(
             m_Options, m_Settings, m_State.Sources, m_Host.window().GetSearchDescription(false), open))
        LogProtokoll(line, false, false, true);
}

void PlanStage::makeArchiveTempFolder()
{
    removeArchiveTempFolder();
    // A private folder of our own (0700), never a fixed shared one that is
    // emptied first: another user could have planted links there.
    QString parent = ReplaceSystemvariablen(m_Options.tempFolder.trimmed());
    QString error;
    QString folder;
    if (!parent.isEmpty()) {
        // The result is not needed here: if the parent cannot be made, MakeTempFolder leaves
        // folder empty and the fallback below takes over.
        QDir().mkpath(parent);
        folder = MakeTempFolder(parent, u"VL"_s, error);
    }
    // Reached when no temp folder is configured or none could be made in it. XDG_RUNTIME_DIR is
    // preferred, then the system's temp folder.
    if (folder.isEmpty()) {
        QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            runtime = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        folder = MakeTempFolder(runtime, u"VL"_s, error);
    }
    // Without a folder both path and identity are cleared, which makes removeArchiveTempFolder do
    // nothing.
    if (folder.isEmpty()) {
        LogProtokoll(error, true, false, true);
        m_Settings.m_ZipTempPath.clear();
        m_State.m_HaveTempFolderId = false;
        return;
    }
    m_Settings.m_ZipTempPath = folder.endsWith(u'/') ? folder : folder + u'/';
    struct stat st = {};
    // Notes device and inode of the new folder, by which removeArchiveTempFolder recognises it
    // later. If lstat fails the flag stays false and the folder is never deleted by that method.
    m_State.m_HaveTempFolderId = ::lstat(FileNameToBytes(folder).constData(), &st) == 0;
    m_State.m_TempFolderId = { st.st_dev, quint64(st.st_ino) };
}

// Deletes the temp folder with its contents, but only while the path still leads to the directory
// noted at its creation.
void PlanStage::removeArchiveTempFolder()
{
    if (m_Settings.m_ZipTempPath.isEmpty() || !m_State.m_HaveTempFolderId)
        return;
    // Only the folder we made: not when something else took its place.
    const QString folder = RemoveBackslash(m_Settings.m_ZipTempPath);
    struct stat st = {};
    // lstat does not follow a symbolic link, so a link put at this path fails the directory test.
    // Another directory of the same name fails on its inode or device.
    if (::lstat(FileNameToBytes(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_dev == m_State.m_TempFolderId.device && quint64(st.st_ino) == m_State.m_TempFolderId.inode) {
        QString error;
        xDeleteFolderR_W(folder, error, true);
    }
    // Cleared even when nothing was deleted, so a second call returns at once; m_ZipTempPath
    // itself keeps its text.
    m_State.m_HaveTempFolderId = false;
}

} // namespace velmor
