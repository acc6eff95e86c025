// The count of the source folders: their files and archives, each folder
// once, with the names the walk takes on.
#include "search/run/countstage.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "records/searchstate.h"
#include "search/compare/folderreadahead.h"
#include "search/run/searchfilters.h"
#include "search/run/logcategory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kModule = u"frmDupSearch"_s;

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
    struct statx st = {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &st) != 0) {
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
    out.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    out.inode = quint64(st.stx_ino);
    out.mountId = (st.stx_mask & STATX_MNT_ID) ? quint64(st.stx_mnt_id) : 0;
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
            const QString full = EntryPath(folder, name);
            if (FolderFiltered(name, full))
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
            const QString ext = LowerExtension(name);
            if (!ext.isEmpty()
                && ArchiveDispatch(name, ext, rules.archiveKinds).scanner != ArchiveChoice::None)
                ++counted->archives;
        }
    }
    ::closedir(dir);
    return out;
}

void CountStage::Search_GetSourceFolderFileCount(const QString &folder)
{
    ErrorTrap trap(u"Search_GetSourceFolderFileCount"_s, kModule,
        { debugRef(folder), debugRef(m_State.CurrentIncludeSubfolders), debugRef(m_Counters.FilesTotal) });
    trap.run([&] {
        trap.at(10);
        const QString listed = folder.isEmpty() ? u"/"_s : folder;
        // Read ahead on the count's listers, or here.
        const FolderListing listing = m_Lister
            ? m_Lister->take(listed)
            : CountFolder(listed, countRulesFor(m_State.CurrentIncludeSubfolders));
        const auto *counted = static_cast<const CountedFolder *>(listing.extra.get());
        if (!listing.listed) {
            noteUnreadableFolder(listed, listing.error);
            if (m_Kept)
                m_Kept->keep(listed, {}, listing.error);
            return;
        }
        if (!counted || !counted->identified)
            return;
        const FolderVisits::Visit visit
            = m_CountedFolders.enter({ listing.device, listing.inode }, listing.mountId);
        if (visit == FolderVisits::Again)
            return;
        // Through another mount only its subfolders may be new: its files were counted.
        const bool filesToo = visit == FolderVisits::First;
        FolderReads().fetch_add(1, std::memory_order_relaxed);
        // A folder read here (not ahead) has its subfolders read ahead now,
        // while the refresh below paints the window.
        if (m_Lister && !listing.subfoldersQueued && !listing.subfolders.isEmpty())
            m_Lister->prefetch(listing.subfolders);
        trap.at(20);
        if (refreshDue()) {
            setLabel(RunLabel::lblDauer, m_Host.elapsedText());
            setLabel(RunLabel::lblGesamt, GroupedNumber(m_Counters.FilesTotal));
            setLabel(RunLabel::lblGesamtArchive, GroupedNumber(m_Counters.ArchivesTotal));
            setLabel(RunLabel::lblAktuellerOrdner, folder + u"/..."_s);
            doEvents();
            m_LastRefresh = Clock::now();
        } else {
            pump();
        }
        if (pausedOrStopped())
            return;
        if (filesToo) {
            m_Counters.FilesTotal += counted->files;
            m_Counters.ArchivesTotal += counted->archives;
        }
        // Every name, for the walk: it makes the folder's records from them
        // instead of reading the folder a second time.
        if (m_Kept)
            m_Kept->keep(listed, counted->names);
        trap.at(30);
        for (const QString &sub : std::as_const(listing.subfolders)) {
            if (m_State.runState() == SearchStop)
                return;
            Search_GetSourceFolderFileCount(sub);
        }
    });
}

CountRules CountStage::countRulesFor(quint8 includeSubfolders) const
{
    CountRules rules;
    rules.includeSubfolders = includeSubfolders == 1;
    rules.skipJunctions = m_Settings.m_SkipJunctions;
    rules.scanArchives = m_Settings.m_ScanArchives && !m_Settings.m_Suche_Hardlink;
    rules.archiveKinds = m_Settings.m_ArchiveKinds;
    rules.keepNames = m_Kept != nullptr;
    return rules;
}

CountStage::CountStage(SearchRunState &state, SearchStageHost &host)
    : SearchStage(state, host)
{ }

CountStage::~CountStage() = default;

void CountStage::reset()
{
    m_Lister.reset();
}

bool CountStage::refreshDue() const
{
    return Clock::now() - m_LastRefresh > m_Host.refreshIntervalLong();
}

void CountStage::run(KeptNames *kept)
{
    m_Kept = kept;
    m_CountedFolders.clear();
    LogProtokoll(TL(3683, u"Die Anzahl der Dateien wird ermittelt..."_s), false, false, true);
    m_State.QuellSerialsAllSame = true;
    m_Settings.QuellSerialsAllSame = true;
    const Clock::time_point countStart = Clock::now();
    const QList<SourceFolderEntry> &sources = m_State.Sources;
    for (qint32 i = 0; i < m_State.SourceCount; ++i) {
        m_SourceIndex = i;
        if (i > 0 && m_State.QuellSerialsAllSame
            && sources[i].SourceVolumeSerial != sources[i - 1].SourceVolumeSerial)
            m_State.QuellSerialsAllSame = false;
        m_State.CurrentIncludeSubfolders = sources[i].IncludeSubfolders;
        m_State.CurrentSourceNr = i + 1;
        setLabel(RunLabel::lblSourceNr,
            TL(5177, u"%1 von %2"_s, i + 1, m_State.SourceCount) + u" - "_s + sources[i].SourcePath);
        startLister(i);
        Search_GetSourceFolderFileCount(sources[i].SourcePath == u"/" ? QString() : sources[i].SourcePath);
        m_Lister.reset();
    }
    m_Settings.QuellSerialsAllSame = m_State.QuellSerialsAllSame;
    m_Milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - countStart).count();
    qCInfo(lcSearch, "%lld files and %lld archives counted in %lld folders (%lld unreadable)",
        static_cast<long long>(m_Counters.FilesTotal), static_cast<long long>(m_Counters.ArchivesTotal),
        static_cast<long long>(m_CountedFolders.folders()),
        static_cast<long long>(m_Counters.FoldersUnreadable));
}

// The count's folders are read ahead on a few threads, in the order the
// count enters them (the source's own folder is read at once, here).
void CountStage::startLister(qint32 source)
{
    m_Lister.reset();
    if (m_Listers <= 0 || source < 0 || source >= m_State.SourceCount)
        return;
    m_Lister = std::make_unique<FolderReadAhead>(1024, true, m_Listers);
    m_Lister->setReader([rules = countRulesFor(m_State.Sources[source].IncludeSubfolders)](
                            const QString &folder) { return CountFolder(folder, rules); });
}

} // namespace velmor
