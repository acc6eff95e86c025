#pragma once

// The size-then-content search over one folder as the benchmarks run it: the
// walk hands every regular file (symbolic links not followed) to the per-file
// check through the batched hand-off, folders read ahead on listers of their
// own, MD5 checksums kept in a fresh database in a temporary folder. Names
// come from the listing, as their bytes.

#include "platform/files/filename.h"
#include "platform/files/finddata.h"
#include "records/contentchecksum.h"
#include "records/hashingstate.h"
#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumcache.h"
#include "search/checksumdb/checksumdatabase.h"
#include "search/compare/checkhandoff.h"
#include "search/compare/checksumcachestore.h"
#include "search/compare/comparesettings.h"
#include "search/compare/duplicatesearch.h"
#include "search/compare/folderreadahead.h"
#include "search/compare/searchlog.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmor::bench {

class StderrLog final : public SearchLog
{
public:
    void LogProtokoll(const QString &text, bool error, bool, bool) override
    {
        std::fprintf(stderr, "%s%s\n", error ? "ERROR: " : "", text.toUtf8().constData());
    }
};

struct Walker
{
    FolderReadAhead &lister;
    CheckHandOff &handOff;
    std::set<std::pair<dev_t, quint64>> onPath; // folders of the current path: no loops
    qint64 count = 0;

    void walk(const QString &folder, dev_t device, quint64 inode)
    {
        if (!onPath.insert({ device, inode }).second)
            return;
        const FolderListing listing = lister.take(folder);
        QList<const FindData *> folders;
        QStringList folderPaths;
        for (const FindData &fd : listing.entries) {
            if (fd.isSymbolicLink())
                continue;
            if (fd.isDirectory()) {
                folders << &fd;
                folderPaths << JoinPath(folder, fd.name);
            }
        }
        if (!listing.subfoldersQueued)
            lister.prefetch(folderPaths);
        for (const FindData &fd : listing.entries) {
            if (fd.isSymbolicLink() || fd.isDirectory() || !S_ISREG(fd.mode))
                continue;
            WalkFile file;
            file.folder = folder;
            file.fileName = fd.name;
            file.size = fd.size;
            file.dateModified = fd.lastWriteDate();
            file.dateCreated = fd.creationDate();
            file.attributes = qint32(fd.attributes);
            file.device = quint64(fd.device);
            file.inode = fd.inode;
            file.mtimeNs = fd.lastWriteTime.seconds * 1000000000 + fd.lastWriteTime.nanoseconds;
            file.ctimeNs = fd.changeTime.seconds * 1000000000 + fd.changeTime.nanoseconds;
            handOff.add(std::move(file));
            ++count;
        }
        if (!listing.listed)
            std::fprintf(
                stderr, "cannot list %s (errno %d)\n", FileNameToBytes(folder).constData(), listing.error);
        for (qsizetype i = 0; i < folders.size(); ++i)
            walk(folderPaths[i], folders[i]->device, folders[i]->inode);
        onPath.erase({ device, inode });
    }
};

// The criteria of that search: size, then content by MD5 checksums, one source.
inline void SizeAndContentSettings(CompareSettings &settings, const QString &root)
{
    settings.SearchMethod = 0;
    settings.m_Suche_Size = settings.m_Suche_Content = true;
    settings.m_GruppenID = 3;
    settings.ContentCompareMode = 1;
    settings.UseDatabase = true;
    settings.SourceFolders = { root == u"/"_s ? QString() : root };
}

// The folder's real path as the search takes it (its bytes decoded losslessly);
// empty when it does not resolve.
inline QString RealFolder(const char *path, QByteArray &real)
{
    char *resolved = ::realpath(path, nullptr);
    real = resolved ? QByteArray(resolved) : QByteArray();
    std::free(resolved);
    return real.isEmpty() ? QString() : FileNameFromBytes(real);
}

// The search with its checksum store for the life of the object: run() walks
// the folder into the grid (root row made here) with the default threads.
class SizeAndContentSearch
{
public:
    SizeAndContentSearch(TreeListModel &grid, const CompareSettings &settings)
        : m_settings(settings)
        , m_search(std::make_unique<DuplicateSearch>(grid, m_settings))
    { }
    ~SizeAndContentSearch()
    {
        // The search first: its helpers may still reach the store.
        m_search.reset();
        m_store.reset();
        m_cache.reset();
        if (m_database)
            ReleaseDBChecksum();
    }
    Q_DISABLE_COPY_MOVE(SizeAndContentSearch)

    DuplicateSearch &search() { return *m_search; }
    qint64 walked() const { return m_walked; }

    // False with error when the checksum store cannot start.
    bool run(const QByteArray &real, QString &error)
    {
        QDir().mkpath(m_data.path() + u"/db"_s);
        SetDBDataPath(m_data.path());
        if (!Create_Checksum_Database(error, false, true) || !Init_Database_Checksum(error))
            return false;
        m_database = true;
        if (!BeginSearchTransaction(error))
            return false;
        CurrentHashingState() = HashingState::ForChecksumAlgorithm(1, 1 << 20);
        if (!InitCryptoProvider(error))
            return false;
        ChecksumCacheSettings cacheSettings;
        cacheSettings.ChecksumType = 1;
        cacheSettings.HashLength = CurrentHashingState().HashLength;
        cacheSettings.SourceFolders = m_settings.SourceFolders;
        m_cache = std::make_unique<ChecksumCache>(*DBChecksum(), cacheSettings);
        m_store = std::make_unique<ChecksumCacheStore>(*m_cache);
        m_store->startSaveThread();
        m_search->setLog(&m_log);
        m_search->setChecksumStore(m_store.get());
        m_search->rows().Report_Create_Root_Node();
        m_search->enableChecksumPrefetch(
            int(std::min(16u, std::max(1u, std::thread::hardware_concurrency()))));
        struct stat st = {};
        ::stat(real.constData(), &st);
        FolderReadAhead lister(256, true, 2);
        CheckHandOff handOff(*m_search, {}, 16384, true);
        Walker walker { lister, handOff, {}, 0 };
        walker.walk(FileNameFromBytes(real), st.st_dev, st.st_ino);
        handOff.flush();
        m_store->finish();
        m_walked = walker.count;
        return CommitSearchTransaction(error);
    }

private:
    CompareSettings m_settings;
    QTemporaryDir m_data;
    StderrLog m_log;
    std::unique_ptr<ChecksumCache> m_cache;
    std::unique_ptr<ChecksumCacheStore> m_store;
    std::unique_ptr<DuplicateSearch> m_search;
    qint64 m_walked = 0;
    bool m_database = false;
};

} // namespace velmor::bench
