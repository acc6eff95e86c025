// The search's options from a SetupState: what the pages' controls hold
// for the state's values, read without the controls.
#include "main/setup/setupstate.h"
#include "platform/compat/vbdateformat.h"
#include "search/run/searchoptions.h"
#include "search/run/setupoptions.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Reads a SetupState by control name and turns the stored texts into the types the search options
// want. It holds a reference, so the state has to outlive it; SearchOptionsOf makes one for the
// length of a single call.
class Reader
{
public:
    explicit Reader(const SetupState &s)
        : m_s(s)
    { }

    qint32 Int(const QString &name) const
    {
        // Begins at 0, so a text from which ParseStoredInt sets no number counts as 0, which On
        // and Ticked take as off.
        qint32 v = 0;
        ParseStoredInt(m_s.Value(name), v);
        return v;
    }
    // Any number but 0 counts, while Ticked wants exactly 1: a stored 2 is on here and not ticked
    // there. The two cannot be swapped in the list of options below.
    bool On(const QString &name) const { return Int(name) != 0; }
    // Ticked as the search asks it: the value 1 exactly.
    bool Ticked(const QString &name) const { return Int(name) == 1; }
    QString Text(const QString &name) const { return m_s.Value(name); }
    bool Enabled(const QString &name) const { return m_s.IsEnabled(name); }
    // A drop-down list's stored position; the preselection when none is stored.
    qint32 Position(const QString &name, qint32 preselected) const
    {
        // The preselection is for a missing name only. A stored number is taken as it stands, even
        // -1 or one beyond the end of the list.
        return m_s.Has(name) ? Int(name) : preselected;
    }
    // One entry of a tick list: stored under its position, text or item data.
    bool Tick(const QString &name, const QString &entry, bool fallback) const
    {
        // The fallback applies when the entry has no key of its own; a stored entry decides for
        // itself, also when it is off.
        const QString key = SetupState::EntryName(name, entry);
        return m_s.Has(key) ? StoredTruth(m_s.Value(key)) : fallback;
    }
    // Reads the entries 0 to N-1 of a tick list whose entries are stored by position. An entry
    // that is not stored is off. N has to agree with the size of the option's array.
    template<size_t N> std::array<bool, N> Ticks(const QString &name) const
    {
        std::array<bool, N> ticks {};
        for (size_t i = 0; i < N; ++i)
            ticks[i] = Tick(name, QString::number(i), false);
        return ticks;
    }

private:
    const SetupState &m_s;
};

// Builds the name of one element of a control array: txtCompareBuffer and 2 give
// txtCompareBuffer(2). The bytes are read as UTF-8 because names such as cboFilterGröße have
// letters outside ASCII.
QString I(const char *name, qint32 i)
{
    return u"%1(%2)"_s.arg(QString::fromUtf8(name)).arg(i);
}

} // namespace

// Fills a SearchOptions from the stored values. It starts from the defaults of SearchOptions and
// hands those to Position as the preselection, so a list without a stored position keeps its
// default. Plain texts and tick boxes are overwritten in any case. The picture algorithm has to be
// settled before the compare size and the bits, whose lists depend on it.
SearchOptions SearchOptionsOf(const SetupState &state)
{
    const Reader r(state);
    SearchOptions o;
    auto name = [](const char *n) { return QString::fromUtf8(n); };

    for (const SetupSourceRow &row : state.sources)
        o.sources.append({ row.ticked, row.path, row.subfolders, row.protection });
    o.sourceFolderMode = r.Int(name("optSourceFolderCompareMethod"));
    o.compareMethod = r.Position(name("cboCompareMethod"), o.compareMethod);
    for (qint32 i = 0; i < 7; ++i)
        o.criteria[size_t(i)] = r.On(I("chkSuchKriterien", i));
    o.contentCompare = r.Position(name("cboContentCompare"), o.contentCompare);
    o.contentComparePercent = r.Text(name("txtContentComparePercent"));
    // The text is stored even when its box is disabled, so the enabled state goes along to tell
    // whether the number counts.
    o.contentComparePercentInUse = r.Enabled(name("txtContentComparePercent"));
    o.ignoreMp3Tags = r.On(name("chkIgnoreMP3Tags"));
    o.ignoreFlacMetadata = r.On(name("chkIgnoreFlacMetadata"));
    o.ignoreExif = r.On(name("chkIgnoreExif"));
    o.compareFileEndFirst = r.Ticked(name("chkCompareFileEndFirst"));
    for (qint32 i = 0; i < 4; ++i) {
        bool ok = false;
        // An empty or unreadable box becomes "no value", which stays distinct from a 0 that was
        // really typed. Blanks around the number are allowed: " 32768 " gives 32768.
        const qint32 n = r.Text(I("txtCompareBuffer", i)).trimmed().toInt(&ok);
        o.compareBuffer[size_t(i)] = ok ? std::optional<qint32>(n) : std::nullopt;
    }
    o.dontCompareHardlinks = r.On(name("chkDontCompareHardlinks"));
    o.ignoreTime = r.On(name("chkZeitstempelIgnorieren"));
    o.ignoreSeconds = r.On(name("chkIgnoreSeconds"));
    o.fileNameMethod = r.Position(name("cboFileNameCompareMethod"), o.fileNameMethod);
    o.fileNameFirstChars = r.Text(name("txtFileNameCompareOnlyFirstChars"));
    o.fileNameFirstCharsInUse = r.Enabled(name("txtFileNameCompareOnlyFirstChars"));
    o.ignoreChars = r.On(name("chkIgnoreChars"));
    o.ignoreCharsText = UnframeColons(r.Text(name("txtIgnoreChars")));
    o.ignoreText = r.On(name("chkIgnoreText"));
    o.ignoreTextText = UnframeColons(r.Text(name("txtIgnoreText")));
    o.partialNameMethod = r.Position(name("cboPartialFilenameCompareMethod"), o.partialNameMethod);
    o.partialNameMatch = r.Text(name("txtPartialFilenameCompare"));
    o.partialNameDelimiters = UnstarDelimiters(r.Text(name("txtPartialFileNameCompareMethodDelimiterChars")));
    o.partialNameDelimitersInUse = r.Enabled(name("txtPartialFileNameCompareMethodDelimiterChars"));
    o.audioAlgorithm = r.Position(name("cboSimilarAudioAlgo"), o.audioAlgorithm);
    o.audioSeconds = r.Text(name("txtSimilarAudioSeconds"));
    o.audioMatch = r.Text(name("txtSimilarAudioMatch"));
    o.audioSameExtension = r.On(name("chkSimAudioSameExt"));
    o.trackLengthSeconds = r.Text(name("txtAudioSecondsDiff"));
    o.trackLengthExtensions = r.Text(name("txtAudioExt"));
    o.trackLengthSame = r.Ticks<2>(name("lbAudioFileProps"));

    // The algorithm is stored by its code; an unknown code leaves the preselection.
    const qint32 code = r.Int(name("cboSimiliarImagesAlgo"));
    for (const OptionEntry &e : SimilarImagesAlgoList().entries) {
        if (e.itemData == code)
            o.pictureAlgorithm = code;
    }
    // The compare sizes and checksum bits as the chosen algorithm fills them.
    const qint32 sizeIndex = r.Position(name("cboSimilarImagesCompareSize"), -1);
    o.pictureCompareSize = CompareSizesFor(o.pictureAlgorithm).entries.value(sizeIndex);
    // The bits depend on the algorithm and on the compare size as well, so the size's position is
    // passed on. The stored position means something only within the list made for that pair.
    o.pictureChecksumBits = ChecksumBitsFor(o.pictureAlgorithm, sizeIndex)
                                .entries.value(r.Position(name("cboSimilarImagesChecksumBits"), -1));
    o.pictureSource = r.Position(name("cboSimilarPicturesSource"), o.pictureSource);
    o.pictureSourceSize = r.Text(name("txtSimilarPicSourceSize"));
    o.pictureMatch = r.Text(name("txtSimilarPicsMatchPercent"));
    o.pictureChecksumOption = r.Position(name("cboSimilarImagesChecksumOption"), o.pictureChecksumOption);
    QStringList extensions = PictureExtensions();
    // Puts the extensions in order without regard to letter case, so the resulting list is sorted
    // by name however PictureExtensions arranges them.
    std::stable_sort(extensions.begin(), extensions.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // The defaults already hold extensions; without emptying the list, the ticked ones would be
    // appended to them.
    o.pictureExtensions.clear();
    for (const QString &e : extensions) {
        // The ticks are stored under the extension itself, not its position. An extension the
        // state does not know yet gets its first tick.
        if (r.Tick(name("lbSimilarImageExtensions"), e, PictureExtensionFirstTick(e)))
            o.pictureExtensions << e;
    }
    o.pictureSame = r.Ticks<5>(name("lbSimilarPicProperties"));
    o.flipRotate = r.Ticks<7>(name("lbFlipRotate"));
    o.searchRotatedFlipped = r.On(name("chkSearchForRotatedAndFlippedPics"));

    o.useDatabase = r.Ticked(name("chkUseDB"));
    o.databaseForContent = r.Ticked(name("chkUseDBfilecontent"));
    o.databaseForPictures = r.Ticked(name("chkUseDBpictures"));
    o.databaseForAudio = r.Ticked(name("chkUseDBAudio"));
    o.databaseCheckFileSize = r.On(name("chkDBcheckFileSize"));
    o.databaseCheckDate = r.On(name("chkDBcheckDate"));
    o.dateFormat = r.Text(name("cboDate"));
    o.scanArchives = r.Ticked(name("chkScanArchives"));
    for (const OptionEntry &e : ArchiveKindList().entries) {
        // The kind's code serves both as the key of the stored tick and as the index into
        // archiveKinds, so it is checked before it is used. The tick for code 2 lands in
        // archiveKinds[2], wherever the list shows that kind.
        if (e.itemData >= 1 && e.itemData <= 16)
            o.archiveKinds[size_t(e.itemData)]
                = r.Tick(name("lbArchive"), QString::number(e.itemData), false);
    }
    o.deleteArchiveTempFiles = r.On(name("chkZipDeleteTempFilesAfterCreateChecksum"));
    o.logPasswordProtected = r.On(name("chkZipLogPasswordProtectedFiles"));
    o.archiveSizeFilter = r.On(name("chkZipSizeFilter"));
    o.skipJunctions = r.On(name("chkNTFSAbzweigungspunkte"));
    o.stopAtMaxDuplicates = r.Ticked(name("chkCancelSearchMaxDupCount"));
    // Text that is not a number gives 0 here; unlike the compare buffers, this option does not
    // keep the two cases apart.
    o.maxDuplicates = r.Text(name("txtMaxDupCount")).trimmed().toInt();
    o.logStatistics = r.On(name("chkLogStatistic"));
    o.logStatisticsMinutes = r.Text(name("txtLogStatisticMinutes")).trimmed().toInt();
    o.showOnlyFilesWithoutDups = r.On(name("chkShowOnlyFilesWithoutDups"));
    o.unicodeSupport = r.On(name("chkUnicodeSupport"));
    o.showOwner = r.On(name("chkShowOwner"));
    o.showPicWidthHeight = r.On(name("chkShowPicWidthHeight"));
    o.showHardlinks = r.On(name("chkShowHardlinks"));
    o.showAudioProperties = r.On(name("chkShowAudioProperties"));
    o.showAudioPropertiesExtensions = r.Text(name("txtShowAudioProperties"));
    for (qint32 i = 0; i < 7; ++i) {
        const QString box = I("txtColorMode", i);
        const QString back = SetupState::EntryName(box, u"0"_s);
        const QString fore = SetupState::EntryName(box, u"1"_s);
        // Entry 0 is the back colour and entry 1 the fore colour. They are taken as a pair: if
        // either is missing, the box keeps both defaults, so a stored colour is never mixed with a
        // default one.
        if (state.Has(back) && state.Has(fore))
            o.colorBoxes[size_t(i)] = { r.Int(back), r.Int(fore) };
    }
    o.openFolderExternal = r.On(name("chkExternalPrgOpenFolder"));
    o.openFilesExternal = r.On(name("chkExternalPrgOpenFiles"));
    o.externalFolderProgram = r.Text(name("txtExternalPrgOpenFolder"));
    o.externalFileProgram = r.Text(name("txtExternalAppForOpenFiles"));
    o.playSoundAfterSearch = r.Ticked(name("chkPlaySoundAfterSearch"));
    o.soundFile = r.Text(name("txtSoundFile"));
    o.tempFolder = r.Text(name("txtTempFolder"));
    o.lowPriority = r.Ticked(name("chkPrio"));
    o.logFilesWithoutDups = r.Ticked(name("chkLogFilesWithNoDups"));
    o.removeGroupsNotInAllSources = r.Ticked(name("chkRemoveGroupsDupsNotInsideAllSources"));
    o.expandAllGroups = r.Ticked(name("chkAlleGruppenAufklappen"));
    o.askToUseFilters = r.Ticked(name("chkFilterverwendung"));
    o.fileFilterOn = r.On(name("chkDateifilterVerwenden"));
    o.folderFilterOn = r.On(name("chkOrdnerfilter"));
    for (const FilterListRow &row : state.fileFilters)
        o.fileFilters.append({ row.ticked, row.text });
    for (const FilterListRow &row : state.folderFilters)
        o.folderFilters.append({ row.ticked, row.text });
    // The include choice is button 0 of each pair; a file holds only the choice.
    auto includeOn = [&](const char *pair) {
        // A state with the buttons themselves has optDateiInkEx(0), where "1" means include.
        // Otherwise the choice is stored under the bare name as the number of the button, where
        // "0" means include, so the two forms are compared with opposite digits.
        const QString button = I(pair, 0);
        return state.Has(button) ? state.Value(button) == u"1" : state.Value(name(pair)) == u"0";
    };
    o.fileFilterInclusive = includeOn("optDateiInkEx");
    o.folderFilterInclusive = includeOn("optOrdnerInkEx");
    for (qint32 i = 0; i < 2; ++i) {
        o.filterWildcardsAsText[size_t(i)] = r.On(I("chkOptFilterPlatzhalterVerwenden", i));
        o.filterCaseSensitive[size_t(i)] = r.On(I("chkOptFilterGrossKleinBeachten", i));
    }
    o.folderFilterSubfoldersUnfiltered = r.On(name("chkOptFilterOrdnerUnterordnerNichtFiltern"));
    o.sizeFilterOn = r.On(name("chkOptFilterGröße"));
    o.sizeFilter2On = r.On(name("chkOptFilterGröße2"));
    o.ignoreEmptyFiles = r.On(name("chkIgnore0byteFiles"));
    o.dateFilterOn = r.On(name("chkFilterDate"));
    o.dateFilterType = r.Position(name("cboFilterDateType"), o.dateFilterType);
    // Read as a whole number, so the filter date carries a day and no time of day.
    o.dateFilterDate = double(r.Int(name("dtpFileDate")));
    // The search log names the day as the language runtime writes a date.
    o.dateFilterDateText = VbFormatDate(o.dateFilterDate, u"General Date"_s);
    for (qint32 i = 0; i < 2; ++i) {
        SearchOptions::SizeLimit &l = o.sizeFilters[size_t(i)];
        // The defaults in l are still readable here, because the new value is built completely
        // before it is assigned.
        l = { r.Position(I("cboFilterGröße", i), l.compare), r.Text(I("txtFilterGröße", i)),
            r.Position(I("cboFilterGrößeTyp", i), l.unit) };
    }
    // The archive limit shares the control names of the two size filters under index 2. No
    // comparison is read for it, so that member is set to 0; its unit falls back to the default
    // like the others.
    o.archiveSizeLimit = { 0, r.Text(I("txtFilterGröße", 2)),
        r.Position(I("cboFilterGrößeTyp", 2), o.archiveSizeLimit.unit) };
    return o;
}

} // namespace velmor
