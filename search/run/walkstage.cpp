// The walk over the source folders: the folder and file filters, each
// folder once, the archive dispatch, and the hand-off of what the filters
// admitted.
#include "search/run/walkstage.h"

#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/finddata.h"
#include "platform/formats/formatting.h"
#include "platform/globals.h"
#include "platform/files/pathhelpers.h"
#include "records/searchstate.h"
#include "search/compare/checkhandoff.h"
#include "search/compare/comparecounters.h"
#include "search/compare/folderreadahead.h"
#include "search/run/archivescanner.h"
#include "search/run/logcategory.h"
#include "search/run/searchfilters.h"
#include "search/run/searchprogresstext.h"
#include "search/run/searchwindow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kModule = u"frmDupSearch"_s;
const QString kAudioExtensions = u"/mp3/flac/m4a/wma/wav/ogg/aac/mp2/m4r/ape/mka/aif/aiff/"_s;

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

bool WalkFolderFiltered(const QString &listed, const QString &name)
{
    return FolderFiltered(name, EntryPath(listed == u"/" ? QString() : listed, name));
}

WalkStage::WalkStage(SearchRunState &state, SearchStageHost &host, WalkSink &sink)
    : SearchStage(state, host)
    , m_Sink(sink)
{ }

WalkStage::~WalkStage() = default;

void WalkStage::reset()
{
    m_Lister.reset();
}

bool WalkStage::isTempFolder(dev_t device, quint64 inode) const
{
    return m_State.m_HaveTempFolderId && device == m_State.m_TempFolderId.device
        && inode == m_State.m_TempFolderId.inode;
}

bool WalkStage::Search_CheckFileFilter(
    qint64 size, const QString &name, const QString &path, const FindData &fd)
{
    return CheckFileFilter(
        FilterSettings(), m_Settings.m_IgnoreEmptyFiles, size, name, path, &fd, 0, 0, false, false);
}

void WalkStage::noteUnenterableFolder(const QString &folder)
{
    if (::faccessat(AT_FDCWD, FileNameToBytes(folder).constData(), X_OK, AT_EACCESS) == 0 || errno != EACCES)
        return;
    const QString parent = folder == u"/" ? QString() : folder;
    int error = 0;
    ListDirectoryKinds(
        folder,
        [&](const QString &name, EntryKind kind) {
            const QString full = EntryPath(parent, name);
            if (kind == EntryKind::Folder) {
                if (m_State.CurrentIncludeSubfolders == 1)
                    noteUnreadableFolder(full, EACCES);
            } else if (kind == EntryKind::File) {
                ++m_Counters.FilesUnreadable;
                LogProtokoll(TL(3753, u"Die Datei '%1' konnte nicht geöffnet werden. Fehler: %2"_s,
                                 LogPathText(full), ErrnoText(EACCES)),
                    true, false, true);
            }
            return true;
        },
        error);
}

void WalkStage::startLister(KeptNames *kept)
{
    // Listings held ahead are a few megabytes: the search's memory, not its time.
    m_Lister = std::make_unique<FolderReadAhead>(256, true, 3, 16384);
    m_Lister->setKeptNames(kept);
    m_Lister->setFolderFilter(WalkFolderFiltered);
    m_Lister->setEntryPaths(true);
    // Only sources the walk will list: with no file counted it lists none.
    if (m_Counters.FilesTotal == 0)
        return;
    // A source that holds the search log, at any depth, is listed as the walk
    // reaches it: the read-ahead descends, and the log must be listed after
    // the lines written before, so that its size there stays what it was.
    const QString logFolder = CanonicalFolder(xGetPath(g_SearchLogFile));
    const auto holdsLog = [&logFolder](const QString &source) {
        if (logFolder.isEmpty())
            return false;
        if (source == u"/")
            return true;
        return logFolder == source || (logFolder.startsWith(source) && logFolder.at(source.size()) == u'/');
    };
    QStringList roots;
    for (const SourceFolderEntry &e : std::as_const(m_State.Sources)) {
        if (!holdsLog(e.SourcePath))
            roots << e.SourcePath;
    }
    m_Lister->prefetch(roots);
}

void WalkStage::run(qint64 foldersCounted)
{
    m_EnteredFolders.clear();
    m_Overlays.prepare(m_State.Sources);
    m_FoldedFolders.prepare();
    const CompareCounters &cc = m_Sink.counters();
    qint64 filesExcludedBefore = 0;
    qint64 foldersExcludedBefore = 0;
    // Without a counted file nothing is walked, but the folders the count opened were searched.
    if (m_Counters.FilesTotal == 0)
        m_Counters.FoldersSearched = foldersCounted;
    for (qint32 i = 0; i < m_State.SourceCount; ++i) {
        const SourceFolderEntry &e = m_State.Sources[i];
        m_State.CurrentSourceNr = i;
        m_Sink.setSource(i);
        setLabel(RunLabel::lblSourceNr,
            TL(5177, u"%1 von %2"_s, i + 1, m_State.SourceCount) + u" - "_s + e.SourcePath);
        m_Sink.counters().ExcludedBytes = 0;
        LogProtokoll(TL(3685, u"Durchsuche: %1"_s, LogPathText(e.SourcePath)), false, false, true);
        m_State.CurrentIncludeSubfolders = e.IncludeSubfolders;
        m_State.m_TempFolderInSource = false;
        if (m_Settings.m_ScanArchives) {
            const QString prefix = e.SourcePath == u"/" ? u"/"_s : e.SourcePath + u'/';
            m_State.m_TempFolderInSource = m_Settings.m_ZipTempPath.startsWith(prefix);
        }
        if (m_Counters.FilesTotal > 0) {
            Search_GetFiles(e.SourcePath == u"/" ? QString() : e.SourcePath);
            m_Sink.flush();
        }
        m_Host.window().Init_CreateSourceFolderMenu(i, e.SourcePath);
        if (cc.ExcludedFiles - filesExcludedBefore > 0)
            LogProtokoll(TL(5133, u"Dateien ausgeschlossen: %1 (%2)"_s,
                             FormatSizeInUnit(SizeUnitBytes, cc.ExcludedFiles - filesExcludedBefore, false),
                             FormatSizeInUnit(SizeUnitAuto, cc.ExcludedBytes, true)),
                false, false, true);
        if (m_Counters.FoldersExcluded - foldersExcludedBefore > 0)
            LogProtokoll(TL(5134, u"Ordner ausgeschlossen: %1"_s,
                             GroupedNumber(m_Counters.FoldersExcluded - foldersExcludedBefore)),
                false, false, true);
        foldersExcludedBefore = m_Counters.FoldersExcluded;
        filesExcludedBefore = cc.ExcludedFiles;
        if (m_State.runState() == SearchStop)
            break;
    }
    qCInfo(lcSearch, "%lld files in %lld folders walked, %lld left out by the filters, %lld folders left out",
        static_cast<long long>(cc.FilesFound), static_cast<long long>(m_Counters.FoldersSearched),
        static_cast<long long>(cc.ExcludedFiles), static_cast<long long>(m_Counters.FoldersExcluded));
}

// Folders are read ahead on a thread of the comparison core; without a
// lister (no search running) the folder is read here.
FolderListing WalkStage::listFolder(const QString &folder)
{
    if (m_Lister)
        return m_Lister->take(folder);
    FolderListing listing;
    listing.mountId = FolderMountId(folder);
    listing.listed = ListDirectory(
        folder,
        [&](const FindData &fd) {
            listing.entries.append(fd);
            return true;
        },
        listing.error);
    return listing;
}

void WalkStage::prefetchFolders(const QStringList &folders)
{
    if (m_Lister && !folders.isEmpty())
        m_Lister->prefetch(folders);
}

void WalkStage::handOff(
    const QString &folder, const QString &name, const QString &fullPath, const FindData &fd)
{
    WalkFile file;
    file.folder = folder;
    file.fileName = name;
    file.fullPath = fullPath;
    file.size = fd.size;
    file.dateModified = fd.lastWriteDate();
    file.dateCreated = fd.creationDate();
    file.modifiedAt = fd.lastWriteTime.seconds;
    file.createdAt = fd.creationTime.seconds;
    file.attributes = qint32(fd.attributes);
    file.sourceNr = m_State.CurrentSourceNr;
    file.device = quint64(fd.device);
    file.inode = fd.inode;
    file.mtimeNs = fd.lastWriteTime.seconds * 1000000000 + fd.lastWriteTime.nanoseconds;
    file.ctimeNs = fd.changeTime.seconds * 1000000000 + fd.changeTime.nanoseconds;
    m_Sink.take(std::move(file));
}

void WalkStage::Search_GetFiles(const QString &folder)
{
    dev_t device = 0;
    quint64 inode = 0;
    if (!folderIdentity(folder.isEmpty() ? u"/"_s : folder, device, inode))
        return;
    walkFolder(folder, { device, inode });
}

void WalkStage::walkFolder(const QString &folder, const FolderId &id)
{
    QString name, fullPath;
    qint64 size = 0;
    ErrorTrap trap(u"Search_GetFiles"_s, kModule,
        { debugRef(folder), debugRef(name), debugRef(fullPath), debugRef(size),
            debugRef(m_Counters.FoldersSearched), debugRef(m_Counters.FilesTotal) });
    trap.run([&] {
        trap.at(10);
        if (m_State.runState() == SearchStop)
            return;
        const QString listed = folder.isEmpty() ? u"/"_s : folder;
        // A folder reached a second time through the same mount (a link to a
        // folder already walked, a loop) is passed over without reading it.
        quint64 mountId = 0;
        if (m_EnteredFolders.seen(id)) {
            mountId = FolderMountId(listed);
            if (m_EnteredFolders.seenThrough(id, mountId))
                return;
        }
        // Another spelling of a folder entered, where names ignore case.
        if (m_FoldedFolders.ignoresCase(id.device) && !m_FoldedFolders.enter(listed, id.device))
            return;
        FolderListing listing = listFolder(listed);
        if (!m_EnteredFolders.seen(id))
            mountId = listing.mountId;
        // Through another mount each file is met once still: only the
        // subfolders are looked at, which that mount may show uncovered.
        const bool filesToo = m_EnteredFolders.enter(id, mountId) == FolderVisits::First;
        if (!listing.listed) {
            if (filesToo)
                noteUnreadableFolder(listed, listing.error);
            return;
        }
        if (filesToo)
            ++m_Counters.FoldersSearched;
        CompareCounters &cc = m_Sink.counters();
        // The listing is this walk's own (moved out of the read-ahead).
        QList<FindData> &entries = listing.entries;
        if (entries.isEmpty() && filesToo)
            noteUnenterableFolder(listed);
        const bool onOverlay = filesToo && m_Overlays.onOverlay(id.device);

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
            const FindData &fd = std::as_const(entries)[i];
            Verdict &v = verdicts[size_t(i)];
            v.full = pathsGiven ? std::move(listing.paths[i]) : EntryPath(folder, fd.name);
            const QString &full = v.full;
            if (fd.isDirectory()) {
                if (m_State.CurrentIncludeSubfolders != 1
                    || (fd.isSymbolicLink() && m_Settings.m_SkipJunctions))
                    continue;
                const bool filtered = size_t(entries.size()) == listing.filtered.size()
                    ? listing.filtered[size_t(i)] != 0
                    : FolderFiltered(fd.name, full);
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
                if (!m_EnteredFolders.seen(v.sub))
                    ahead << full;
                continue;
            }
            if (!filesToo)
                continue;
            // Only regular files: a link's size is its target's name length,
            // and a FIFO blocks the first read.
            if (fd.isSymbolicLink() || !S_ISREG(fd.mode))
                continue;
            // A layer's file that an overlay shows is met in the source that holds the layer.
            if (onOverlay
                && m_Overlays.metInASource(listed, id.device, fd.name, fd.inode, fd.size,
                    fd.lastWriteTime.seconds * 1000000000 + fd.lastWriteTime.nanoseconds))
                continue;
            v.kind = File;
            v.excluded = Search_CheckFileFilter(fd.size, fd.name, full, fd);
            if (!v.excluded && (m_Settings.m_Suche_SimPic || m_Settings.m_Suche_SimAudio)) {
                const QString ext = QLatin1Char('/') + LowerExtension(fd.name) + QLatin1Char('/');
                const QString &list
                    = m_Settings.m_Suche_SimPic ? m_Settings.m_PictureExtensions : kAudioExtensions;
                v.gated = ext == u"//" || !list.contains(ext, Qt::CaseInsensitive);
            }
        }
        prefetchFolders(ahead);

        trap.at(30);
        FindData *const data = entries.data();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            FindData &fd = data[i];
            Verdict &v = verdicts[size_t(i)];
            if (v.kind == Skip)
                continue;
            // Moved, not copied: the name was made on the lister's thread,
            // and a copy's count would be written across cores.
            name = std::move(fd.name);
            fullPath = std::move(v.full);
            // One reading of the clock per entry for both intervals.
            const Clock::time_point now = Clock::now();
            if (m_Host.progressRefreshDueAt(now)) {
                setLabel(RunLabel::lblAktuellerOrdner, folder);
                m_Host.Search_ShowProgress();
            } else {
                m_Host.pumpAt(now);
            }
            if (pausedOrStopped())
                return;

            switch (v.kind) {
            case ExcludedFolder:
                if (filesToo)
                    ++m_Counters.FoldersExcluded;
                continue;
            case TempFolder:
                m_State.m_TempFolderInSource = false;
                continue;
            case Folder:
                walkFolder(fullPath, v.sub);
                if (m_State.runState() == SearchStop)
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
                if (m_State.runState() == SearchStop)
                    return;
            }
            if ((!v.excluded || v.gated) && m_Settings.m_ScanArchives && !m_Settings.m_Suche_Hardlink) {
                archiveDispatch(fullPath, name, LowerExtension(name));
                if (m_State.runState() == SearchStop)
                    return;
            }
        }
    });
}

void WalkStage::archiveDispatch(const QString &fullPath, const QString &name, const QString &extension)
{
    if (extension.isEmpty())
        return;
    const ArchiveChoice choice = ArchiveDispatch(name, extension, m_Settings.m_ArchiveKinds);
    if (choice.scanner == ArchiveChoice::None)
        return;
    ++m_Counters.ArchivesScanned;
    setLabel(RunLabel::lblArchive, GroupedNumber(m_Counters.ArchivesScanned));
    if (!m_State.m_Scanner)
        return;
    if (choice.scanner == ArchiveChoice::Rar)
        m_State.m_Scanner->Search_ScanRAR(fullPath);
    else
        m_State.m_Scanner->Search_Scan7ZIP(fullPath, extension, choice.innerKind);
}

} // namespace velmor
