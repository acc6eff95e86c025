// The search's view of a SetupState: what the pages' controls would show for
// the state's values, without the controls.
#include "search/run/searchsetupvalues.h"
#include "search/run/setupoptions.h"
#include "main/setup/setupstate.h"

namespace velmor {

namespace {

class Reader
{
public:
    explicit Reader(const SetupState &s)
        : m_s(s)
    { }

    qint32 Int(const QString &name) const
    {
        qint32 v = 0;
        ParseStoredInt(m_s.Value(name), v);
        return v;
    }
    SetupCheck Check(const QString &name) const { return { Int(name), m_s.IsEnabled(name) }; }
    SetupText Text(const QString &name) const { return { m_s.Value(name), m_s.IsEnabled(name) }; }
    // A drop-down list: its entries as the pages fill it, the stored position.
    SetupList List(const QString &name, SetupList entries) const
    {
        entries.ListIndex = m_s.Has(name) ? Int(name) : entries.ListIndex;
        entries.Enabled = m_s.IsEnabled(name);
        return entries;
    }
    // A drop-down list stored by its entry's item data.
    SetupList Coded(const QString &name, SetupList entries) const
    {
        const qint32 code = Int(name);
        for (qint32 i = 0; i < entries.Items.size(); ++i)
            if (entries.Items[i].ItemData == code)
                entries.ListIndex = i;
        entries.Enabled = m_s.IsEnabled(name);
        return entries;
    }
    // A tick list stored by position.
    SetupList Ticks(const QString &name, SetupList entries) const
    {
        for (qint32 i = 0; i < entries.Items.size(); ++i) {
            const QString entry = SetupState::EntryName(name, QString::number(i));
            if (m_s.Has(entry))
                entries.Items[i].Selected = StoredTruth(m_s.Value(entry));
        }
        entries.ListIndex = -1;
        entries.Enabled = m_s.IsEnabled(name);
        return entries;
    }
    // A tick list stored by text (byText) or by item data.
    SetupList TicksByEntry(const QString &name, SetupList entries, bool byText) const
    {
        for (SetupListItem &item : entries.Items) {
            const QString entry
                = SetupState::EntryName(name, byText ? item.Text : QString::number(item.ItemData));
            if (m_s.Has(entry))
                item.Selected = StoredTruth(m_s.Value(entry));
        }
        entries.ListIndex = -1;
        entries.Enabled = m_s.IsEnabled(name);
        return entries;
    }

private:
    const SetupState &m_s;
};

SetupList Entries(const QStringList &texts)
{
    SetupList l;
    for (const QString &t : texts)
        l.Items.append({ t, 0, false });
    return l;
}

QString I(const char *name, qint32 i)
{
    return QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(i);
}

} // namespace

void FillSearchSetupValues(const SetupState &state, SearchSetupValues &v)
{
    const Reader r(state);
    const SearchSetupValues d = DefaultSearchSetupValues();
    auto name = [](const char *n) { return QString::fromUtf8(n); };

    v.lvwSource.clear();
    for (const SetupSourceRow &row : state.sources)
        v.lvwSource.append({ row.ticked, row.path, row.subfolders ? QStringLiteral("1") : QStringLiteral("0"),
            row.protection ? 6 : 5 });
    v.optSourceFolderCompareMethod = r.Int(name("optSourceFolderCompareMethod"));
    v.cboCompareMethod = r.List(name("cboCompareMethod"), d.cboCompareMethod);
    for (qint32 i = 0; i < 7; ++i)
        v.chkSuchKriterien[i] = r.Check(I("chkSuchKriterien", i));
    v.cboContentCompare = r.List(name("cboContentCompare"), d.cboContentCompare);
    v.txtContentComparePercent = r.Text(name("txtContentComparePercent"));
    v.chkIgnoreMP3Tags = r.Check(name("chkIgnoreMP3Tags"));
    v.chkIgnoreFlacMetadata = r.Check(name("chkIgnoreFlacMetadata"));
    v.chkIgnoreExif = r.Check(name("chkIgnoreExif"));
    v.chkCompareFileEndFirst = r.Check(name("chkCompareFileEndFirst"));
    for (qint32 i = 0; i < 4; ++i)
        v.txtCompareBuffer[i] = r.Text(I("txtCompareBuffer", i));
    v.chkDontCompareHardlinks = r.Check(name("chkDontCompareHardlinks"));
    v.chkZeitstempelIgnorieren = r.Check(name("chkZeitstempelIgnorieren"));
    v.chkIgnoreSeconds = r.Check(name("chkIgnoreSeconds"));
    v.cboFileNameCompareMethod = r.List(name("cboFileNameCompareMethod"), d.cboFileNameCompareMethod);
    v.txtFileNameCompareOnlyFirstChars = r.Text(name("txtFileNameCompareOnlyFirstChars"));
    v.chkIgnoreChars = r.Check(name("chkIgnoreChars"));
    v.chkIgnoreText = r.Check(name("chkIgnoreText"));
    v.txtIgnoreChars = r.Text(name("txtIgnoreChars"));
    v.txtIgnoreChars.Text = UnframeColons(v.txtIgnoreChars.Text);
    v.txtIgnoreText = r.Text(name("txtIgnoreText"));
    v.txtIgnoreText.Text = UnframeColons(v.txtIgnoreText.Text);
    v.cboPartialFilenameCompareMethod
        = r.List(name("cboPartialFilenameCompareMethod"), d.cboPartialFilenameCompareMethod);
    v.txtPartialFilenameCompare = r.Text(name("txtPartialFilenameCompare"));
    v.txtPartialFileNameCompareMethodDelimiterChars
        = r.Text(name("txtPartialFileNameCompareMethodDelimiterChars"));
    v.txtPartialFileNameCompareMethodDelimiterChars.Text
        = UnstarDelimiters(v.txtPartialFileNameCompareMethodDelimiterChars.Text);
    v.cboSimilarAudioAlgo = r.List(name("cboSimilarAudioAlgo"), d.cboSimilarAudioAlgo);
    v.txtSimilarAudioSeconds = r.Text(name("txtSimilarAudioSeconds"));
    v.txtSimilarAudioMatch = r.Text(name("txtSimilarAudioMatch"));
    v.chkSimAudioSameExt = r.Check(name("chkSimAudioSameExt"));
    v.txtAudioSecondsDiff = r.Text(name("txtAudioSecondsDiff"));
    v.txtAudioExt = r.Text(name("txtAudioExt"));
    v.lbAudioFileProps = r.Ticks(name("lbAudioFileProps"), d.lbAudioFileProps);

    v.cboSimiliarImagesAlgo = r.Coded(name("cboSimiliarImagesAlgo"), d.cboSimiliarImagesAlgo);
    // The compare sizes and checksum bits as the chosen algorithm fills them.
    const qint32 algorithm = v.cboSimiliarImagesAlgo.ItemData();
    v.cboSimilarImagesCompareSize
        = r.List(name("cboSimilarImagesCompareSize"), Entries(CompareSizesFor(algorithm).entries));
    v.cboSimilarImagesChecksumBits = r.List(name("cboSimilarImagesChecksumBits"),
        Entries(ChecksumBitsFor(algorithm, v.cboSimilarImagesCompareSize.ListIndex).entries));
    v.cboSimilarPicturesSource = r.List(name("cboSimilarPicturesSource"), d.cboSimilarPicturesSource);
    v.txtSimilarPicSourceSize = r.Text(name("txtSimilarPicSourceSize"));
    v.txtSimilarPicsMatchPercent = r.Text(name("txtSimilarPicsMatchPercent"));
    v.cboSimilarImagesChecksumOption
        = r.List(name("cboSimilarImagesChecksumOption"), d.cboSimilarImagesChecksumOption);
    v.lbSimilarImageExtensions
        = r.TicksByEntry(name("lbSimilarImageExtensions"), d.lbSimilarImageExtensions, true);
    v.lbSimilarPicProperties = r.Ticks(name("lbSimilarPicProperties"), d.lbSimilarPicProperties);
    v.lbFlipRotate = r.Ticks(name("lbFlipRotate"), d.lbFlipRotate);
    v.chkSearchForRotatedAndFlippedPics = r.Check(name("chkSearchForRotatedAndFlippedPics"));

    v.chkUseDB = r.Check(name("chkUseDB"));
    v.chkUseDBfilecontent = r.Check(name("chkUseDBfilecontent"));
    v.chkUseDBpictures = r.Check(name("chkUseDBpictures"));
    v.chkUseDBAudio = r.Check(name("chkUseDBAudio"));
    v.chkDBCheckFileSize = r.Check(name("chkDBcheckFileSize"));
    v.chkDBCheckDate = r.Check(name("chkDBcheckDate"));
    v.cboDate = r.Text(name("cboDate"));
    v.chkScanArchives = r.Check(name("chkScanArchives"));
    v.lbArchive = r.TicksByEntry(name("lbArchive"), d.lbArchive, false);
    v.chkZipDeleteTempFilesAfterCreateChecksum = r.Check(name("chkZipDeleteTempFilesAfterCreateChecksum"));
    v.chkZipLogPasswordProtectedFiles = r.Check(name("chkZipLogPasswordProtectedFiles"));
    v.chkZipSizeFilter = r.Check(name("chkZipSizeFilter"));
    v.chkNTFSAbzweigungspunkte = r.Check(name("chkNTFSAbzweigungspunkte"));
    v.chkCancelSearchMaxDupCount = r.Check(name("chkCancelSearchMaxDupCount"));
    v.txtMaxDupCount = r.Text(name("txtMaxDupCount"));
    v.chkLogStatistic = r.Check(name("chkLogStatistic"));
    v.txtLogStatisticMinutes = r.Text(name("txtLogStatisticMinutes"));
    v.chkShowOnlyFilesWithoutDups = r.Check(name("chkShowOnlyFilesWithoutDups"));
    v.chkUnicodeSupport = r.Check(name("chkUnicodeSupport"));
    v.chkShowOwner = r.Check(name("chkShowOwner"));
    v.chkShowPicWidthHeight = r.Check(name("chkShowPicWidthHeight"));
    v.chkShowHardlinks = r.Check(name("chkShowHardlinks"));
    v.chkShowAudioProperties = r.Check(name("chkShowAudioProperties"));
    v.txtShowAudioProperties = r.Text(name("txtShowAudioProperties"));
    for (qint32 i = 0; i < 7; ++i) {
        const QString box = I("txtColorMode", i);
        const QString back = SetupState::EntryName(box, QStringLiteral("0"));
        const QString fore = SetupState::EntryName(box, QStringLiteral("1"));
        if (state.Has(back) && state.Has(fore))
            v.txtColorMode[i] = { r.Int(back), r.Int(fore) };
    }
    v.chkExternalPrgOpenFolder = r.Check(name("chkExternalPrgOpenFolder"));
    v.chkExternalPrgOpenFiles = r.Check(name("chkExternalPrgOpenFiles"));
    v.txtExternalPrgOpenFolder = r.Text(name("txtExternalPrgOpenFolder"));
    v.txtExternalAppForOpenFiles = r.Text(name("txtExternalAppForOpenFiles"));
    v.chkPlaySoundAfterSearch = r.Check(name("chkPlaySoundAfterSearch"));
    v.txtSoundFile = r.Text(name("txtSoundFile"));
    v.txtTempFolder = r.Text(name("txtTempFolder"));
    v.chkPrio = r.Check(name("chkPrio"));
    v.chkLogFilesWithNoDups = r.Check(name("chkLogFilesWithNoDups"));
    v.chkRemoveGroupsDupsNotInsideAllSources = r.Check(name("chkRemoveGroupsDupsNotInsideAllSources"));
    v.chkAlleGruppenAufklappen = r.Check(name("chkAlleGruppenAufklappen"));
    v.chkFilterverwendung = r.Check(name("chkFilterverwendung"));
    v.chkDateifilterVerwenden = r.Check(name("chkDateifilterVerwenden"));
    v.chkOrdnerfilter = r.Check(name("chkOrdnerfilter"));
    v.lvwFiF.clear();
    for (const FilterListRow &row : state.fileFilters)
        v.lvwFiF.append({ row.ticked, row.text });
    v.lvwFoF.clear();
    for (const FilterListRow &row : state.folderFilters)
        v.lvwFoF.append({ row.ticked, row.text });
    // The include choice is button 0 of each pair; a file holds only the choice.
    auto includeOn = [&](const char *pair) {
        const QString button = I(pair, 0);
        return state.Has(button) ? state.Value(button) == u"1" : state.Value(name(pair)) == u"0";
    };
    v.optDateiInkEx0 = includeOn("optDateiInkEx");
    v.optOrdnerInkEx0 = includeOn("optOrdnerInkEx");
    for (qint32 i = 0; i < 2; ++i) {
        v.chkOptFilterPlatzhalterVerwenden[i] = r.Check(I("chkOptFilterPlatzhalterVerwenden", i));
        v.chkOptFilterGrossKleinBeachten[i] = r.Check(I("chkOptFilterGrossKleinBeachten", i));
        v.cboFilterGröße[i] = r.List(I("cboFilterGröße", i), d.cboFilterGröße[i]);
    }
    v.chkOptFilterOrdnerUnterordnerNichtFiltern = r.Check(name("chkOptFilterOrdnerUnterordnerNichtFiltern"));
    v.chkOptFilterGröße = r.Check(name("chkOptFilterGröße"));
    v.chkOptFilterGröße2 = r.Check(name("chkOptFilterGröße2"));
    v.chkIgnore0byteFiles = r.Check(name("chkIgnore0byteFiles"));
    v.chkFilterDate = r.Check(name("chkFilterDate"));
    v.cboFilterDateType = r.List(name("cboFilterDateType"), d.cboFilterDateType);
    v.dtpFileDate = double(r.Int(name("dtpFileDate")));
    for (qint32 i = 0; i < 3; ++i) {
        v.txtFilterGröße[i] = r.Text(I("txtFilterGröße", i));
        v.cboFilterGrößeTyp[i] = r.List(I("cboFilterGrößeTyp", i), d.cboFilterGrößeTyp[i]);
    }
}

} // namespace velmor
