// The count and the walk of the source folders, the file filter and the
// archive dispatch.
#include "search/run/searchrun.h"

#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbformat.h"
#include "platform/filename.h"
#include "platform/finddata.h"
#include "platform/pathhelpers.h"
#include "records/searchstate.h"
#include "records/wildcardfilters.h"
#include "search/compare/comparecounters.h"
#include "search/compare/checkhandoff.h"
#include "search/compare/duplicatesearch.h"
#include "search/compare/folderreadahead.h"
#include "search/run/searchfilters.h"
#include "search/run/searchprogresstext.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmor {

namespace {

const QString kModule = QStringLiteral("frmDupSearch");
const QString kAudioExtensions = QStringLiteral("/mp3/flac/m4a/wma/wav/ogg/aac/mp2/m4r/ape/mka/aif/aiff/");

QString grouped(qint64 n)
{
    return VbFormatNumber(double(n), QStringLiteral("###,###,##0"));
}

// The lower-case extension of a name: the text after its last dot.
QString lowerExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool folderFiltered(const QString &name, const QString &path)
{
    const FilterList &folders = FolderFilters();
    if (folders.Collected <= 0)
        return false;
    const bool match = Check_Filter_Ordner(name, path) != 0;
    return folders.Inclusive == 0 ? match : !match;
}

// An entry's path in a folder the walk names; the root is the empty folder,
// whose entries are "/name" (not a name relative to the current folder).
QString entryPath(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? u'/' + name : JoinPath(folder, name);
}

} // namespace

bool WalkFolderFiltered(const QString &listed, const QString &name)
{
    return folderFiltered(name, entryPath(listed == u"/" ? QString() : listed, name));
}

namespace {

// The identity of the folder a path names, following a link.
bool folderIdentity(const QString &path, dev_t &device, quint64 &inode)
{
    struct stat st = {};
    if (::stat(FileNameToBytes(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    device = st.st_dev;
    inode = quint64(st.st_ino);
    return true;
}

} // namespace

bool SearchRun::isTempFolder(dev_t device, quint64 inode) const
{
    return m_HaveTempFolderId && device == m_TempFolderId.device && inode == m_TempFolderId.inode;
}

bool SearchRun::enterFolder(const QString &folder, const FolderId &id, QSet<FolderId> &entered)
{
    Q_UNUSED(folder)
    // A folder reached a second time (a link to a folder already walked,
    // a bind mount, a loop) is not entered again: each file is met once.
    if (entered.contains(id))
        return false;
    entered.insert(id);
    return true;
}

// --- the file filter ---------------------------------------------------------------------

bool SearchRun::Search_CheckFileFilter(qint64 size, const QString &name, const QString &path, qint32 date1,
    qint32 date2, bool datesGiven, bool dosDateTime)
{
    return CheckFileFilter(FilterSettings(), m_Settings.m_IgnoreEmptyFiles, size, name, path, nullptr, date1,
        date2, datesGiven, dosDateTime);
}

bool SearchRun::Search_CheckFileFilter(
    qint64 size, const QString &name, const QString &path, const FindData &fd)
{
    return CheckFileFilter(
        FilterSettings(), m_Settings.m_IgnoreEmptyFiles, size, name, path, &fd, 0, 0, false, false);
}

// --- the count -------------------------------------------------------------------------------

namespace {

// What the count read of one folder found: its names for the walk, its files
// and archives (the subfolders to count travel in the listing).
struct CountedFolder
{
    QByteArray names; // every name, each followed by a NUL, in listing order
    qint64 files = 0;
    qint64 archives = 0;
    bool identified = false; // its identity was read (else it is passed over)
};

} // namespace

// Reads one folder for the count: on a lister's thread, so it uses only the
// rules it was given and the folder filter, which stays put while a search runs.
FolderListing CountFolder(const QString &listed, const CountRules &rules)
{
    FolderListing out;
    auto counted = std::make_shared<CountedFolder>();
    out.extra = counted;
    const QByteArray path = FileNameToBytes(listed);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        out.error = errno;
        return out;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        out.listed = true;
        return out;
    }
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        out.error = errno;
        ::close(fd);
        return out;
    }
    out.listed = true;
    counted->identified = true;
    out.device = st.st_dev;
    out.inode = quint64(st.st_ino);
    // The folder's path as the walk joins it: the root is the empty folder.
    const QString folder = listed == u"/" ? QString() : listed;
    while (const dirent *e = ::readdir(dir)) {
        const char *raw = e->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
            continue;
        const qsizetype length = qsizetype(std::strlen(raw));
        if (rules.keepNames)
            counted->names.append(raw, length + 1);
        // The entry's type without a stat where the listing tells it;
        // only links and unknown types cost a call.
        unsigned char type = e->d_type;
        bool isLink = false;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat es = {};
            if (::fstatat(fd, raw, &es, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            isLink = S_ISLNK(es.st_mode);
            if (isLink) {
                if (::fstatat(fd, raw, &es, 0) != 0)
                    continue;
                // A link to a file is passed over; to a folder it is a junction.
                if (!S_ISDIR(es.st_mode))
                    continue;
            }
            type = S_ISDIR(es.st_mode) ? DT_DIR : S_ISREG(es.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            if (!rules.includeSubfolders || (isLink && rules.skipJunctions))
                continue;
            const QString name = FileNameFromBytes(QByteArrayView(raw, length));
            const QString full = entryPath(folder, name);
            if (folderFiltered(name, full))
                continue;
            out.subfolders.append(full);
            continue;
        }
        if (type != DT_REG)
            continue; // FIFOs, devices and sockets never reach the check
        ++counted->files;
        if (rules.scanArchives) {
            const char *dot = std::strrchr(raw, '.');
            if (!dot || dot[1] == 0)
                continue;
            const QString name = FileNameFromBytes(QByteArrayView(raw, length));
            const QString ext = lowerExtension(name);
            if (!ext.isEmpty()
                && ArchiveDispatch(name, ext, rules.archiveKinds).scanner != ArchiveChoice::None)
                ++counted->archives;
        }
    }
    ::closedir(dir);
    return out;
}

void SearchRun::Search_GetSourceFolderFileCount(const QString &folder)
{
    ErrorTrap trap(QStringLiteral("Search_GetSourceFolderFileCount"), kModule,
        { debugRef(folder), debugRef(CurrentIncludeSubfolders), debugRef(m_Counters.FilesTotal) });
    trap.run([&] {
        trap.at(10);
        const QString listed = folder.isEmpty() ? QStringLiteral("/") : folder;
        // Read ahead on the count's listers, or here.
        const FolderListing listing
            = m_CountLister ? m_CountLister->take(listed) : CountFolder(listed, countRules());
        const auto *counted = static_cast<const CountedFolder *>(listing.extra.get());
        if (!listing.listed) {
            noteUnreadableFolder(listed, listing.error);
            if (m_KeptNames)
                m_KeptNames->keep(listed, {}, listing.error);
            return;
        }
        if (!counted || !counted->identified
            || !enterFolder(folder, { listing.device, listing.inode }, m_CountedFolders))
            return;
        FolderReads().fetch_add(1, std::memory_order_relaxed);
        // A folder read here (not ahead) has its subfolders read ahead now,
        // while the refresh below paints the window.
        if (m_CountLister && !listing.subfoldersQueued && !listing.subfolders.isEmpty())
            m_CountLister->prefetch(listing.subfolders);
        trap.at(20);
        if (progressRefreshDueCount()) {
            setLabel(RunLabel::lblDauer, elapsedText());
            setLabel(RunLabel::lblGesamt, grouped(m_Counters.FilesTotal));
            setLabel(RunLabel::lblGesamtArchive, grouped(m_Counters.ArchivesTotal));
            setLabel(RunLabel::lblAktuellerOrdner, folder + QStringLiteral("/..."));
            doEvents();
            m_LastCountRefresh = Clock::now();
        } else {
            pump();
        }
        if (pausedOrStopped())
            return;
        m_Counters.FilesTotal += counted->files;
        m_Counters.ArchivesTotal += counted->archives;
        // Every name, for the walk: it makes the folder's records from them
        // instead of reading the folder a second time.
        if (m_KeptNames)
            m_KeptNames->keep(listed, counted->names);
        trap.at(30);
        for (const QString &sub : std::as_const(listing.subfolders)) {
            if (SearchState == SearchStop)
                return;
            Search_GetSourceFolderFileCount(sub);
        }
    });
}

CountRules SearchRun::countRules() const
{
    return countRulesFor(CurrentIncludeSubfolders);
}

CountRules SearchRun::countRulesFor(quint8 includeSubfolders) const
{
    CountRules rules;
    rules.includeSubfolders = includeSubfolders == 1;
    rules.skipJunctions = m_Settings.m_SkipJunctions;
    rules.scanArchives = m_Settings.m_ScanArchives && !m_Settings.m_Suche_Hardlink;
    rules.archiveKinds = m_Settings.m_ArchiveKinds;
    rules.keepNames = m_KeptNames != nullptr;
    return rules;
}

// Said once per folder, by the count or else the walk: a refused folder
// must not look like an empty one.
void SearchRun::noteUnreadableFolder(const QString &folder, int error)
{
    if (m_UnreadableFolders.contains(folder))
        return;
    m_UnreadableFolders.insert(folder);
    ++m_Counters.FoldersUnreadable;
    LogProtokoll(TL(9750, QStringLiteral("Der Ordner '%1' konnte nicht gelesen werden: %2"),
                     LogPathText(folder), ErrnoText(error)),
        true, false, true);
}

void SearchRun::noteUnenterableFolder(const QString &folder)
{
    if (::faccessat(AT_FDCWD, FileNameToBytes(folder).constData(), X_OK, AT_EACCESS) == 0 || errno != EACCES)
        return;
    const QString parent = folder == u"/" ? QString() : folder;
    int error = 0;
    ListDirectoryKinds(
        folder,
        [&](const QString &name, EntryKind kind) {
            const QString full = entryPath(parent, name);
            if (kind == EntryKind::Folder) {
                if (CurrentIncludeSubfolders == 1)
                    noteUnreadableFolder(full, EACCES);
            } else if (kind == EntryKind::File) {
                ++m_Counters.FilesUnreadable;
                LogProtokoll(
                    TL(3753, QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden. Fehler: %2"),
                        LogPathText(full), ErrnoText(EACCES)),
                    true, false, true);
            }
            return true;
        },
        error);
}

bool SearchRun::progressRefreshDueCount() const
{
    return Clock::now() - m_LastCountRefresh > m_RefreshIntervalLong;
}

// --- the walk ------------------------------------------------------------------------------------

// Folders are read ahead on a thread of the comparison core; without a
// lister (no search running) the folder is read here.
FolderListing SearchRun::listFolder(const QString &folder)
{
    if (m_Lister)
        return m_Lister->take(folder);
    FolderListing listing;
    listing.listed = ListDirectory(
        folder,
        [&](const FindData &fd) {
            listing.entries.append(fd);
            return true;
        },
        listing.error);
    return listing;
}

void SearchRun::prefetchFolders(const QStringList &folders)
{
    if (m_Lister && !folders.isEmpty())
        m_Lister->prefetch(folders);
}

// Files reach the check through the batched hand-off, in walk order, once
// their content has been read ahead on the worker threads.
void SearchRun::handOff(
    const QString &folder, const QString &name, const QString &fullPath, const FindData &fd)
{
    WalkFile file;
    file.folder = folder;
    file.fileName = name;
    file.fullPath = fullPath;
    file.size = fd.size;
    file.dateModified = fd.lastWriteDate();
    file.dateCreated = fd.creationDate();
    file.attributes = qint32(fd.attributes);
    file.sourceNr = CurrentSourceNr;
    file.device = quint64(fd.device);
    file.inode = fd.inode;
    file.mtimeNs = fd.lastWriteTime.seconds * 1000000000 + fd.lastWriteTime.nanoseconds;
    file.ctimeNs = fd.changeTime.seconds * 1000000000 + fd.changeTime.nanoseconds;
    if (m_HandOff)
        m_HandOff->add(std::move(file));
    else
        checkHandedFile(file);
}

void SearchRun::checkHandedFile(WalkFile &f)
{
    m_Search->m_CurrentSourceNr = f.sourceNr;
    m_Search->Search_CheckFile(f);
    if (m_Search->counters().DupCount >= m_Settings.m_MaxDuplicates) {
        SearchState = SearchStop;
        SearchStopReason = StopReasonMaxDuplicates;
    }
}

void SearchRun::flushHandOff()
{
    if (m_HandOff)
        m_HandOff->flush();
}

void SearchRun::Search_GetFiles(const QString &folder)
{
    dev_t device = 0;
    quint64 inode = 0;
    if (!folderIdentity(folder.isEmpty() ? QStringLiteral("/") : folder, device, inode))
        return;
    walkFolder(folder, { device, inode });
}

void SearchRun::walkFolder(const QString &folder, const FolderId &id)
{
    QString name, fullPath;
    qint64 size = 0;
    ErrorTrap trap(QStringLiteral("Search_GetFiles"), kModule,
        { debugRef(folder), debugRef(name), debugRef(fullPath), debugRef(size),
            debugRef(m_Counters.FoldersSearched), debugRef(m_Counters.FilesTotal) });
    trap.run([&] {
        trap.at(10);
        if (SearchState == SearchStop)
            return;
        if (!enterFolder(folder, id, m_EnteredFolders))
            return;
        const QString listed = folder.isEmpty() ? QStringLiteral("/") : folder;
        FolderListing listing = listFolder(listed);
        if (!listing.listed) {
            noteUnreadableFolder(listed, listing.error);
            return;
        }
        ++m_Counters.FoldersSearched;
        CompareCounters &cc = m_Search->counters();
        const QList<FindData> &entries = listing.entries;
        if (entries.isEmpty())
            noteUnenterableFolder(listed);

        // First pass: the verdicts on every entry, so that the lister reads
        // the subfolders ahead in the order the walk will enter them.
        trap.at(20);
        enum Kind { Skip, File, Folder, ExcludedFolder, TempFolder };
        struct Verdict
        {
            Kind kind = Skip;
            bool excluded = false;
            bool gated = false;
            FolderId sub { 0, 0 };
            QString full; // the entry's path, made once
        };
        std::vector<Verdict> verdicts(size_t(entries.size()));
        QStringList ahead;
        const bool pathsGiven = listing.paths.size() == entries.size();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const FindData &fd = entries[i];
            Verdict &v = verdicts[size_t(i)];
            v.full = pathsGiven ? std::move(listing.paths[i]) : entryPath(folder, fd.name);
            const QString &full = v.full;
            if (fd.isDirectory()) {
                if (CurrentIncludeSubfolders != 1 || (fd.isSymbolicLink() && m_Settings.m_SkipJunctions))
                    continue;
                const bool filtered = size_t(entries.size()) == listing.filtered.size()
                    ? listing.filtered[size_t(i)] != 0
                    : folderFiltered(fd.name, full);
                if (filtered) {
                    v.kind = ExcludedFolder;
                    continue;
                }
                v.sub = { fd.device, fd.inode };
                if (fd.isSymbolicLink() && !folderIdentity(full, v.sub.device, v.sub.inode))
                    continue;
                if (isTempFolder(v.sub.device, v.sub.inode)) {
                    v.kind = TempFolder;
                    continue;
                }
                v.kind = Folder;
                if (!m_EnteredFolders.contains(v.sub))
                    ahead << full;
                continue;
            }
            // Only regular files: a link's size is its target's name length,
            // and a FIFO blocks the first read.
            if (fd.isSymbolicLink() || !S_ISREG(fd.mode))
                continue;
            v.kind = File;
            v.excluded = Search_CheckFileFilter(fd.size, fd.name, full, fd);
            if (!v.excluded && (m_Settings.m_Suche_SimPic || m_Settings.m_Suche_SimAudio)) {
                const QString ext = QLatin1Char('/') + lowerExtension(fd.name) + QLatin1Char('/');
                const QString &list
                    = m_Settings.m_Suche_SimPic ? m_Settings.m_PictureExtensions : kAudioExtensions;
                v.gated = ext == u"//" || !list.contains(ext, Qt::CaseInsensitive);
            }
        }
        prefetchFolders(ahead);

        trap.at(30);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const FindData &fd = entries[i];
            Verdict &v = verdicts[size_t(i)];
            if (v.kind == Skip)
                continue;
            name = fd.name;
            fullPath = std::move(v.full);
            // One reading of the clock per entry for both intervals.
            const Clock::time_point now = Clock::now();
            if (progressRefreshDueAt(now)) {
                setLabel(RunLabel::lblAktuellerOrdner, folder);
                Search_ShowProgress();
            } else {
                pumpAt(now);
            }
            if (pausedOrStopped())
                return;

            switch (v.kind) {
            case ExcludedFolder:
                ++m_Counters.FoldersExcluded;
                continue;
            case TempFolder:
                m_TempFolderInSource = false;
                continue;
            case Folder:
                walkFolder(fullPath, v.sub);
                if (SearchState == SearchStop)
                    return;
                continue;
            default:
                break;
            }

            ++cc.FilesFound;
            size = fd.size;
            if (v.excluded || v.gated) {
                ++cc.ExcludedFiles;
                cc.ExcludedBytes += size;
            } else {
                handOff(folder, name, fullPath, fd);
                if (SearchState == SearchStop)
                    return;
            }
            if ((!v.excluded || v.gated) && m_Settings.m_ScanArchives && !m_Settings.m_Suche_Hardlink) {
                archiveDispatch(fullPath, name, lowerExtension(name));
                if (SearchState == SearchStop)
                    return;
            }
        }
    });
}

void SearchRun::archiveDispatch(const QString &fullPath, const QString &name, const QString &extension)
{
    if (extension.isEmpty())
        return;
    const ArchiveChoice choice = ArchiveDispatch(name, extension, m_Settings.m_ArchiveKinds);
    if (choice.scanner == ArchiveChoice::None)
        return;
    ++m_Counters.ArchivesScanned;
    setLabel(RunLabel::lblArchive, grouped(m_Counters.ArchivesScanned));
    if (!m_Scanner)
        return;
    if (choice.scanner == ArchiveChoice::Rar)
        m_Scanner->Search_ScanRAR(fullPath);
    else
        m_Scanner->Search_Scan7ZIP(fullPath, extension, choice.innerKind);
}

} // namespace velmor
