/*
 * Moves option values between an ini file, a SetupState and the set-up pages. A load has two
 * halves: SetupStateFile::Read fills the state from the file without touching a widget, then
 * SettingsFile::ApplyState hands the state to the pages, first key by key and then page by page
 * for lists and rows. A save runs the other way: StoreAll pulls the pages into the state and
 * WriteKeys writes it out in a fixed order. SettingsFile owns the state, and SetupStateFile works
 * on it through a reference. Both halves of a load must skip the same keys, or a page would be
 * given a value that was not read.
 */
#include "main/settings/settingsfile.h"

#include "ui/runtime/controls/controlnames.h"

#include "app/base/logs.h"
#include "main/setup/settingskeys.h"
#include "main/setup/setuppages.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "preview/extensionlists.h"

#include <QDate>

#include <string_view>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// The preview lists in the order the file holds them.
constexpr PreviewList kPreviewLists[] = {
    PreviewList::Text,
    PreviewList::Browser,
    PreviewList::WMP,
    PreviewList::VLC,
    PreviewList::Pictures,
};

QString PreviewListSection(PreviewList list)
{
    return QString::fromUtf8(previewListSpec(list).settingsSection);
}

QString Flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

// Counts days from 30 December 1899, the zero day of OLE dates, so 1 January 1900 gives 2. It is
// the default day on both the read and the write side.
qint32 TodayOle()
{
    return qint32(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

} // namespace

// Compares everything up to and including the last slash with orig, so orig has to end in a slash.
// With orig "/old/sound/" and appPath "/new", "/old/sound/ding.wav" becomes "/new/sound/ding.wav",
// while "/old/sound/x/ding.wav" stays, its folder part being "/old/sound/x/". An empty orig means
// no folder was recorded and leaves the path alone.
QString RelocatedSoundFile(const QString &loaded, const QString &orig, const QString &appPath)
{
    const QString sound = appPath + u"/sound/"_s;
    const qsizetype slash = loaded.lastIndexOf(u'/');
    if (slash < 0 || orig.isEmpty())
        return loaded;
    // Only a file of the program's own sound folder follows a moved program.
    if (loaded.left(slash + 1) == orig && orig != sound)
        return sound + loaded.mid(slash + 1);
    return loaded;
}

// The whole path has to equal orig: with orig "/old/temp", a loaded "/old/temp/sub" stays as it
// is. An empty orig changes nothing.
QString RelocatedTempFolder(const QString &loaded, const QString &orig, const QString &tempPath)
{
    return !orig.isEmpty() && loaded == orig && orig != tempPath ? tempPath : loaded;
}

// --- the file and the state ------------------------------------------------------------

void SetupStateFile::BadValue(const QString &section, const QString &key, const QString &value)
{
    LogProtokollMain(
        u"Settings file %1: [%2] %3 holds the unreadable value \"%4\"; the default is used."_s.arg(
            m_file, section, key, value));
}

// Gives the stored text, or the table's default when the file lacks the key. m_file must be set
// first, which Read(file, ...) does before its loops.
QString SetupStateFile::Read(const SettingsKey &k) const
{
    return ProfileGetItemWide(
        QString::fromUtf8(k.section), QString::fromUtf8(k.key), QString::fromUtf8(k.defaultValue), m_file);
}

// On unreadable text it logs the key, puts the parsed def into value and returns false. The parse
// of def is not checked, so def has to be a readable number.
bool SetupStateFile::ReadInt(const QString &section, const QString &key, const QString &def, qint32 &value)
{
    const QString text = ProfileGetItemWide(section, key, def, m_file);
    if (ParseStoredInt(text, value))
        return true;
    BadValue(section, key, text);
    ParseStoredInt(def, value);
    return false;
}

// Reads one key into the state in a form the pages and a later save can take. Numbers outside the
// range of their form are logged and replaced by the key's default, so one bad key does not stop
// the keys after it.
void SetupStateFile::ReadKey(const SettingsKey &k, bool loadMethod)
{
    if (k.withMethod && !loadMethod)
        return;
    // Keys without a control are markers. ReadMarker expands two of them into many entries and
    // ignores other names, so the Orig folders are fetched only further down, where a path is
    // compared with them.
    if (!k.control) {
        ReadMarker(QString::fromUtf8(k.key));
        return;
    }
    const QString section = QString::fromUtf8(k.section);
    const QString key = QString::fromUtf8(k.key);
    // In the portable edition the state keeps whatever it held for this key. ApplyKey makes the
    // same test, so the control stays untouched too.
    if (key == u"Kontextmenu"_s && g_IsPortable)
        return;
    const QString name = SetupState::NameOf(k);
    QString value = Read(k);
    if (k.form == KeyForm::Option) {
        qint32 index = 0;
        // k.entry is the number of choices here, so the bound is exclusive: with an entry of 3, a
        // stored "2" is kept while "3" and "-1" take the default.
        if (!ParseStoredInt(value, index) || index < 0 || index >= k.entry) {
            BadValue(section, key, value);
            ParseStoredInt(QString::fromUtf8(k.defaultValue), index);
        }
        m_state.SetValue(name, QString::number(index));
        return;
    }
    // Two paths that load empty are the program's own folders.
    if (key == u"SoundFileAfterSearch"_s && value.isEmpty())
        value = g_AppPath + u"/sound/4.mp3"_s;
    if (key == u"TempFolder"_s && value.isEmpty())
        value = g_TempPath;
    // Runs after the empty path was filled in. A path filled in from g_AppPath already lies in the
    // current folder and comes through unchanged.
    if (g_IsPortable && key == u"SoundFileAfterSearch"_s)
        value = RelocatedSoundFile(
            value, ProfileGetItemWide(section, u"SoundFileAfterSearchOrig"_s, QString(), m_file), g_AppPath);
    if (g_IsPortable && key == u"TempFolder"_s)
        value = RelocatedTempFolder(
            value, ProfileGetItemWide(section, u"TempFolderOrig"_s, QString(), m_file), g_TempPath);
    qint32 number = 0;
    const bool numeric = ParseStoredInt(value, number);
    switch (k.form) {
    case KeyForm::Colour:
        // A colour has to fit in 24 bits: 16777215 (0xFFFFFF) is accepted, 16777216 and negative
        // numbers take the default.
        if (!numeric || number < 0 || number > 0xFFFFFF) {
            BadValue(section, key, value);
            ParseStoredInt(QString::fromUtf8(k.defaultValue), number);
        }
        m_state.SetValue(name, QString::number(number));
        break;
    case KeyForm::Check:
    case KeyForm::Position:
    case KeyForm::Code:
        // Check boxes know the states 0, 1 and 2. Position and Code accept any number at this
        // point, because the list that would decide whether it is valid belongs to a control.
        if (!numeric || (k.form == KeyForm::Check && (number < 0 || number > 2))) {
            BadValue(section, key, value);
            ParseStoredInt(QString::fromUtf8(k.defaultValue), number);
        }
        m_state.SetValue(name, QString::number(number));
        break;
    default:
        // Texts and ticks as read: the pages unframe a text and read a tick.
        m_state.SetValue(name, value);
        break;
    }
}

void SetupStateFile::ReadMarker(const QString &marker)
{
    if (marker == u"@SimilarImageExtensions"_s) {
        const QString list = u"lbSimilarImageExtensions"_s;
        // "-2" is passed as the default to tell a missing key from a stored tick. Removing the
        // entry in that case drops a value left in the state by an earlier load.
        for (const QString &e : SetupState::DefaultEntries(list)) {
            const QString v = ProfileGetItemWide(u"SimilarImageExtensions"_s, e, u"-2"_s, m_file);
            // An extension the file does not name keeps its tick.
            if (v != u"-2"_s)
                m_state.SetValue(SetupState::EntryName(list, e), v);
            else
                m_state.Remove(SetupState::EntryName(list, e));
        }
    } else if (marker == u"@ScanArchive"_s) {
        const QString list = u"lbArchive"_s;
        // Unlike the image extensions, an archive code missing from the file is set to "0", so an
        // earlier tick does not outlast the load.
        for (const QString &code : SetupState::DefaultEntries(list))
            m_state.SetValue(SetupState::EntryName(list, code),
                ProfileGetItemWide(u"DupVerz"_s, u"ScanArchive"_s + code, u"0"_s, m_file));
    }
}

// Fills the state in the order method keys, general keys, date and size, sources, filters, preview
// lists. Names in the load orders that have no table entry are passed over. From the date keys on,
// loadMethod no longer matters and the keys are read in any case.
void SetupStateFile::Read(const QString &file, bool keepSources, bool loadMethod)
{
    m_file = file;
    for (const QString &name : MethodLoadOrder())
        if (const SettingsKey *k = FindSettingsKey(name))
            ReadKey(*k, loadMethod);
    for (const QString &name : GeneralLoadOrder())
        if (const SettingsKey *k = FindSettingsKey(name))
            ReadKey(*k, loadMethod);

    for (const SettingsKey &k : DateAndSizeKeys()) {
        // The date bypasses ReadKey because its default is today's day number, worked out at run
        // time and not taken from the key table.
        if (k.control == std::string_view("dtpFileDate")) {
            qint32 day = 0;
            ReadInt(u"FilterFileDate"_s, u"Date"_s, QString::number(TodayOle()), day);
            m_state.SetValue(SetupState::NameOf(k), QString::number(day));
        } else {
            ReadKey(k, true);
        }
    }

    if (!keepSources) {
        const QString section = u"Ordnerlist"_s;
        m_state.sources.clear();
        // Rows are numbered from 0 and the first missing or empty V ends the list: with V0, V1 and
        // V3 stored, two rows are read.
        for (qint32 n = 0;; ++n) {
            const QString path = ProfileGetItemWide(section, u"V%1"_s.arg(n), QString(), m_file);
            if (path.isEmpty())
                break;
            qint32 a = 0, u = 1, p = 0;
            ReadInt(section, u"A%1"_s.arg(n), u"0"_s, a);
            ReadInt(section, u"U%1"_s.arg(n), u"1"_s, u);
            ReadInt(section, u"P%1"_s.arg(n), u"0"_s, p);
            const QString description = ProfileGetItemWide(section, u"T%1"_s.arg(n), QString(), m_file);
            // Any number but 0 counts as set, so A0="5" gives a ticked row. Sub-folders are
            // included when U is missing, as its default is 1.
            m_state.sources.append({ path, a != 0, u != 0, description, p != 0 });
        }
    }
    ReadKey(JunctionKey(), true);
    ReadKey(SourceModeKey(), true);

    // Reads the rows and the mode of one filter list. The section name comes from the mode key, so
    // rows and mode share one section. A row without a C value loads unticked.
    auto readRows = [&](bool folderList, QList<FilterListRow> &rows) {
        const QString rs = QString::fromUtf8(FilterModeKey(folderList).section);
        rows.clear();
        for (qint32 n = 0;; ++n) {
            const QString text = ProfileGetItemWide(rs, u"F%1"_s.arg(n), QString(), m_file);
            if (text.isEmpty())
                break;
            rows.append({ text, StoredTruth(ProfileGetItemWide(rs, u"C%1"_s.arg(n), u"0"_s, m_file)) });
        }
        // Any value but "0" is the exclusive choice.
        const QString v = ProfileGetItemWide(rs, u"Filtertyp"_s, u"0"_s, m_file);
        m_state.SetValue(SetupState::NameOf(FilterModeKey(folderList)), v == u"0"_s ? u"0"_s : u"1"_s);
    };
    for (const SettingsKey &k : FileFilterKeys())
        ReadKey(k, true);
    readRows(false, m_state.fileFilters);
    for (const SettingsKey &k : FolderFilterKeys())
        ReadKey(k, true);
    readRows(true, m_state.folderFilters);

    // Stored ticks come back as they were: no list hands an extension over here.
    for (const PreviewList list : kPreviewLists) {
        const QString section = PreviewListSection(list);
        SetupState::Rows rows;
        for (qint32 n = 0;; ++n) {
            const QString d = ProfileGetItemWide(section, u"D%1"_s.arg(n), QString(), m_file);
            if (d.isEmpty())
                break;
            // A missing tick counts as ticked here, the opposite of the filter rows above. The
            // tick is normalised to the texts "-1" and "0", which the save writes out as they are.
            const QString c = ProfileGetItemWide(section, u"C%1"_s.arg(n), u"-1"_s, m_file);
            rows.append({ d, StoredTruth(c) ? u"-1"_s : u"0"_s });
        }
        // Inserted even when no row was found, so an empty section clears the rows of an earlier
        // load.
        m_state.previewLists.insert(section, rows);
    }
}

// Keeps the first error text and carries on: a failed write does not stop the ones after it, and a
// later error does not replace the first.
void SetupStateFile::Write(const QString &section, const QString &key, const QString &value)
{
    const QString error = ProfileWriteItemWide(section, key, value, m_file);
    if (m_firstError.isEmpty())
        m_firstError = error;
}

void SetupStateFile::WriteKey(const SettingsKey &k)
{
    if (!k.control) {
        WriteMarker(QString::fromUtf8(k.key));
        return;
    }
    Write(QString::fromUtf8(k.section), QString::fromUtf8(k.key),
        m_state.Value(SetupState::NameOf(k), QString::fromUtf8(k.defaultValue)));
}

void SetupStateFile::WriteMarker(const QString &marker)
{
    const QString dup = u"DupVerz"_s;
    // A state without entries for the list falls back to the default ones, so the section is
    // written complete even if nothing was loaded or stored before.
    auto entries = [&](const QString &list) {
        const QStringList e = m_state.Entries(list);
        return e.isEmpty() ? SetupState::DefaultEntries(list) : e;
    };
    if (marker == u"@SimilarImageExtensions"_s) {
        const QString list = u"lbSimilarImageExtensions"_s;
        for (const QString &e : entries(list))
            Write(u"SimilarImageExtensions"_s, e,
                m_state.Value(SetupState::EntryName(list, e), Flag(SetupState::DefaultTick(list, e))));
    } else if (marker == u"@ScanArchive"_s) {
        const QString list = u"lbArchive"_s;
        for (const QString &code : entries(list))
            Write(dup, u"ScanArchive"_s + code, m_state.Value(SetupState::EntryName(list, code), u"0"_s));
    } else if (marker == u"SoundFileAfterSearchOrig"_s) {
        // The trailing slash is needed: RelocatedSoundFile compares this text with a folder part
        // that includes its slash. Writing the current folder on each save lets the next portable
        // load see whether the program has moved since.
        Write(dup, marker, g_AppPath + u"/sound/"_s);
    } else if (marker == u"TempFolderOrig"_s) {
        Write(dup, marker, g_TempPath);
    }
}

// Deletes the section before writing its rows. If five rows were stored and two are left, F2 to F4
// would otherwise stay behind and be read back as rows.
void SetupStateFile::WriteFilter(const SettingsKey &use, bool folderList, const QList<FilterListRow> &rows)
{
    WriteKey(use);
    const QString rs = QString::fromUtf8(FilterModeKey(folderList).section);
    ProfileDeleteSectionWide(rs, m_file);
    Write(rs, u"Filtertyp"_s, m_state.Value(SetupState::NameOf(FilterModeKey(folderList)), u"0"_s));
    for (qint32 n = 0; n < rows.size(); ++n) {
        Write(rs, u"F%1"_s.arg(n), rows[n].text);
        Write(rs, u"C%1"_s.arg(n), Flag(rows[n].ticked));
    }
}

// Runs inside a batch that the caller opens and commits. DupVerz is emptied before its first key
// is written, which removes keys the tables no longer name. Sections such as [Optionen] are not
// emptied, so foreign keys in them stay.
QString SetupStateFile::WriteKeys(const QString &file)
{
    m_file = file;
    m_firstError.clear();
    ProfileDeleteSectionWide(u"DupVerz"_s, m_file);
    for (const SettingsKey &k : MethodKeys())
        WriteKey(k);
    for (const SettingsKey &k : GeneralKeys())
        WriteKey(k);

    const QString ordnerlist = u"Ordnerlist"_s;
    ProfileDeleteSectionWide(ordnerlist, m_file);
    for (qint32 n = 0; n < m_state.sources.size(); ++n) {
        const SetupSourceRow &r = m_state.sources[n];
        Write(ordnerlist, u"V%1"_s.arg(n), r.path);
        Write(ordnerlist, u"A%1"_s.arg(n), Flag(r.ticked));
        Write(ordnerlist, u"U%1"_s.arg(n), Flag(r.subfolders));
        Write(ordnerlist, u"T%1"_s.arg(n), r.description);
        Write(ordnerlist, u"P%1"_s.arg(n), Flag(r.protection));
    }
    WriteKey(JunctionKey());
    WriteKey(SourceModeKey());

    // [FilterFileDate] goes before [FilterGrösse], between the two filter lists.
    const QList<SettingsKey> files = FileFilterKeys();
    // The first key of the list switches the filter on and precedes the rows; the rest follow
    // them. This relies on FileFilterKeys() not being empty and on the order of its entries.
    WriteFilter(files[0], false, m_state.fileFilters);
    for (qsizetype i = 1; i < files.size(); ++i)
        WriteKey(files[i]);
    for (const SettingsKey &k : DateAndSizeKeys()) {
        if (k.control == std::string_view("dtpFileDate"))
            Write(QString::fromUtf8(k.section), QString::fromUtf8(k.key),
                m_state.Value(SetupState::NameOf(k), QString::number(TodayOle())));
        else
            WriteKey(k);
    }
    const QList<SettingsKey> folders = FolderFilterKeys();
    WriteFilter(folders[0], true, m_state.folderFilters);
    for (qsizetype i = 1; i < folders.size(); ++i)
        WriteKey(folders[i]);

    for (const PreviewList list : kPreviewLists) {
        const QString section = PreviewListSection(list);
        ProfileDeleteSectionWide(section, m_file);
        const SetupState::Rows rows = m_state.previewLists.value(section);
        for (qint32 n = 0; n < rows.size(); ++n) {
            Write(section, u"D%1"_s.arg(n), rows[n].first);
            Write(section, u"C%1"_s.arg(n), rows[n].second);
        }
    }
    return m_firstError;
}

// Commits even after a failed write, so the keys that did go through are still saved. The earlier
// write error wins over the one from the commit.
QString SetupStateFile::Write(const QString &file)
{
    IniFile::WriteBatch batch;
    const QString first = WriteKeys(file);
    const QString error = batch.commit();
    return first.isEmpty() ? error : first;
}

// --- the pages and the file -------------------------------------------------------------

SettingsFile::SettingsFile(SetupPages &pages)
    : m_pages(pages)
{ }

void SettingsFile::StoreAll()
{
    m_pages.StoreState(m_state);
}

// Stores the one control into a copy of the state, so asking for a value leaves m_state as it was.
// Unknown keys and markers give an empty text.
QString SettingsFile::Value(const QString &key) const
{
    const SettingsKey *k = FindSettingsKey(key);
    if (!k || !k->control)
        return QString();
    SetupState state = m_state;
    m_pages.StoreKey(state, *k);
    return state.Value(SetupState::NameOf(*k), QString::fromUtf8(k->defaultValue));
}

// Only state 1 keeps the sources; 0 and 2 let the load replace them.
bool SettingsFile::KeepSourcesOnProfileLoad() const
{
    qint32 state = 1;
    ParseStoredInt(Value(u"ProfileKeineQuellordner"_s), state);
    return state == 1;
}

// One batch spans the profile and the settings file, which is why it calls WriteKeys and not
// Write, whose batch would cover the profile alone. StoreAll has to come first, or the save would
// write the state from before the user's last changes.
QString SettingsFile::EinstellungenSpeichern(const QString &settingsFile)
{
    IniFile::WriteBatch batch;
    StoreAll();
    QString firstError = SetupStateFile(m_state).WriteKeys(settingsFile);
    if (const QString ini = DefaultIniFile(); !ini.isEmpty()) {
        // ShowWizard belongs to the settings file, never to a profile. Without
        // the main window's bar the stored choice stands: "1" (or none) shows
        // the bar at the next start, anything else hides it.
        const QString start = u"Start"_s, key = u"ShowWizard"_s;
        const bool visible
            = m_showWizard ? m_showWizard() : ProfileGetItemWide(start, key, u"1"_s, ini) == u"1"_s;
        const QString error = ProfileWriteItemWide(start, key, Flag(visible), ini);
        if (firstError.isEmpty())
            firstError = error;
    }
    const QString error = batch.commit();
    return firstError.isEmpty() ? error : firstError;
}

// The pages hear about the key even if ApplyKey passed it over; a page that cares has to look at
// how.loadMethod.
void SettingsFile::Apply(const SettingsKey &k, const SetupPage::Load &how)
{
    ApplyKey(k, how.loadMethod);
    const QString key = QString::fromUtf8(k.key);
    for (SetupPage *page : m_pages.pages())
        page->keyLoaded(key, how);
}

void SettingsFile::ApplyKey(const SettingsKey &k, bool loadMethod)
{
    // A key the read passed over keeps its control as it is.
    if (k.withMethod && !loadMethod)
        return;
    // The entry ticks of the markers are their pages' own load.
    if (!k.control)
        return;
    if (k.key == std::string_view("Kontextmenu") && g_IsPortable)
        return;
    m_pages.LoadKey(m_state, k);
}

void SettingsFile::EinstellungenLaden(
    const QString &settingsFile, bool keepSources, bool loadMethod, bool showSplashProgress)
{
    SetupStateFile(m_state).Read(settingsFile, keepSources, loadMethod);
    ApplyState(keepSources, loadMethod, showSplashProgress);
}

// The state is replaced whole whatever the flags say; they then only limit what reaches the pages.
void SettingsFile::LoadState(
    const SetupState &state, bool keepSources, bool loadMethod, bool showSplashProgress)
{
    m_state = state;
    ApplyState(keepSources, loadMethod, showSplashProgress);
}

const SetupState &SettingsFile::StoreState()
{
    StoreAll();
    return m_state;
}

// beginLoad comes before the first key and load after the last, so a page can prepare itself and
// later build its lists with the single controls already set.
void SettingsFile::ApplyState(bool keepSources, bool loadMethod, bool showSplashProgress)
{
    SetupPage::Load how;
    how.keepSources = keepSources;
    how.loadMethod = loadMethod;
    if (showSplashProgress)
        how.progress = m_splashPath;
    // The keys outside the method's own load whatever loadMethod says.
    SetupPage::Load all = how;
    all.loadMethod = true;
    const QList<SetupPage *> &pages = m_pages.pages();
    for (SetupPage *page : pages)
        page->beginLoad(how);
    // The keys by control name in the file's order: a key's handlers run as
    // on a user's change and may read the keys before it.
    for (const QString &name : MethodLoadOrder())
        if (const SettingsKey *k = FindSettingsKey(name))
            Apply(*k, how);
    for (const QString &name : GeneralLoadOrder()) {
        if (const SettingsKey *k = FindSettingsKey(name))
            Apply(*k, how);
        // Called inside the loop, so keys later in the order are not yet applied when it runs. It
        // hangs on this one name: without HardlinkTextColor in GeneralLoadOrder it would not be
        // called.
        if (name == u"HardlinkTextColor"_s && m_themeHook)
            m_themeHook();
    }
    for (const SettingsKey &k : DateAndSizeKeys())
        Apply(k, all);
    Apply(JunctionKey(), all);
    Apply(SourceModeKey(), all);
    for (const SettingsKey &k : FileFilterKeys())
        Apply(k, all);
    Apply(FilterModeKey(false), all);
    for (const SettingsKey &k : FolderFilterKeys())
        Apply(k, all);
    Apply(FilterModeKey(true), all);
    // Then what each page loads itself: lists, rows and ticks.
    for (SetupPage *page : pages)
        page->load(m_state, how);
    // A hand-edited number never reaches a search.
    m_pages.ValidateAllNumericBoxes();
}

} // namespace velmor
