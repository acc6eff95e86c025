#pragma once

#include "platform/files/finddata.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velmor {

// One folder as the lister read it: every entry (files, folders, links, the
// rest) with its statx record, in the order the file system gives them.
struct FolderListing
{
    QList<FindData> entries;
    bool listed = false; // false: the folder could not be opened (error holds errno)
    int error = 0;
    // Its subfolders are queued already (a lister that descends read it): the
    // walk need not prefetch them.
    bool subfoldersQueued = false;
    // A reader of its own (setReader) says here which subfolders a
    // descending lister queues, and who the folder is (to descend once).
    QStringList subfolders;
    dev_t device = 0;
    quint64 inode = 0;
    // The mount the folder was read through (0: not known), as FolderMountId.
    quint64 mountId = 0;
    // What that reader worked out for its caller.
    std::shared_ptr<const void> extra;
    // By entry, when a folder filter is set: the folder entries it excludes.
    std::vector<char> filtered;
    // By entry, with setEntryPaths: the entry's path ("/name" in the root).
    QStringList paths;
};

// The id of the mount a folder path reaches (a link followed), 0 when it
// cannot be told: one folder seen through a bind mount and through its
// source has one device and inode but two mounts.
quint64 FolderMountId(const QString &folder);
// The same for an open folder.
quint64 FolderMountId(int folderFd);

// Folders listed by reading them, by the search's count and its listers
// (a folder handed over as kept names is not read again).
std::atomic<qint64> &FolderReads();

// The names of folders a count of the tree read already (each name followed
// by a NUL, in listing order), or why a folder could not be read, kept for
// the walk's lister so that each folder is read once. Thread-safe.
class KeptNames
{
public:
    void keep(const QString &folder, QByteArray names, int error = 0);
    // Moves the folder's names out; false when none were kept.
    bool take(const QString &folder, QByteArray &names, int &error);
    void clear();
    bool contains(const QString &folder) const;
    qsizetype size() const;

private:
    struct Kept
    {
        QByteArray names;
        int error = 0;
    };
    mutable std::mutex m_Lock;
    QHash<QString, Kept> m_Folders;
};

// Reads folders on threads of its own ahead of the walk, so that directory
// reads and statx calls overlap the per-file check. The walk stays in charge
// of the order and of which folders to enter:
//
//     FolderReadAhead lister;
//     FolderListing top = lister.take(root);
//     // for each folder the walk will enter, in the order it will enter them:
//     lister.prefetch(subfolders);      // before descending into the first one
//     FolderListing sub = lister.take(subfolders[0]);
//
// prefetch puts the folders in front of what was queued before, keeping their
// order, which is the order of a depth-first walk. take returns at once when
// the listing is ready, lists the folder on the calling thread when the lister
// has not started it (or was never asked), and waits only while the lister is
// reading that very folder. A folder prefetched but never taken costs only
// memory until the lister is destroyed; the lister holds at most maxReady
// finished listings (and about 65,536 entries) and pauses until the walk
// takes some.
//
// With descend, the lister also queues the subfolders of every folder it
// reads (in front, in listing order: the order a depth-first walk that
// enters them in listing order takes), so it stays ahead of a walk that
// enters most folders; a folder the walk skips then costs one listing. A
// subfolder that is large by its own size is listed before the others, so
// that its listing is ready when the walk gets there.
class FolderReadAhead
{
public:
    // threads: listers working on the next folders in the walk's order (a
    // run of folders with a file or two each lists slower than the check
    // takes their files).
    // maxReadyEntries: the entries of finished listings not yet taken, at
    // most (large folders ahead of the walk cost memory, not time).
    explicit FolderReadAhead(
        int maxReady = 64, bool descend = false, int threads = 1, qsizetype maxReadyEntries = 65536);
    ~FolderReadAhead();
    FolderReadAhead(const FolderReadAhead &) = delete;
    FolderReadAhead &operator=(const FolderReadAhead &) = delete;

    void prefetch(const QStringList &folders);
    FolderListing take(const QString &folder);
    // Drops every queued folder and ends the thread; take still works (it
    // lists on the caller's thread).
    void stop();
    // Folders found here are made from their kept names, not read again;
    // a folder without kept names is not read ahead (the count did not
    // read it, so the walk is unlikely to enter it), only when taken.
    // Set before the first prefetch or take.
    void setKeptNames(KeptNames *kept) { m_Kept = kept; }
    // Folders are read by reader instead (on the listers' threads, so it
    // must be thread-safe); descending then queues the listing's
    // subfolders, each folder's once by its identity. Set before the first
    // prefetch or take.
    using Reader = std::function<FolderListing(const QString &folder)>;
    void setReader(Reader reader) { m_Reader = std::move(reader); }
    // Tells of every folder entry whether the walk's folder filter excludes
    // it, on the listers' threads (thread-safe). Set before the first
    // prefetch or take.
    using FolderFilter = std::function<bool(const QString &folder, const QString &name)>;
    void setFolderFilter(FolderFilter filter) { m_Filter = std::move(filter); }
    // Makes every entry's path on the listers' threads (the walk's thread
    // would join them one by one). Set before the first prefetch or take.
    void setEntryPaths(bool on) { m_EntryPaths = on; }

private:
    struct Job
    {
        QString folder;
        bool started = false;
        bool done = false;
        bool counted = false;
        bool large = false; // listed out of turn, before the folders ahead of it
        FolderListing listing;
        // Its place in m_Queue while queued; while being listed, the marker
        // its subfolders go in front of.
        std::list<std::shared_ptr<Job>>::iterator place;
    };
    void work();
    FolderListing list(const QString &folder) const;

    KeptNames *m_Kept = nullptr;
    Reader m_Reader;
    FolderFilter m_Filter;
    bool m_EntryPaths = false;
    const qsizetype m_MaxReadyEntries;
    // Folders (device, inode) and the mount they were read through that a
    // reader's listing was descended from.
    QSet<QPair<QPair<quint64, quint64>, quint64>> m_Descended;
    const int m_MaxReady;
    const bool m_Descend;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::condition_variable m_Finished;
    // Not yet started, in the walk's order, next first; a null entry marks
    // where the subfolders of a folder being listed will go.
    std::list<std::shared_ptr<Job>> m_Queue;
    QHash<QString, std::shared_ptr<Job>> m_Jobs; // every job not yet taken
    std::deque<std::weak_ptr<Job>> m_Large; // large folders queued, to list first
    int m_Ready = 0; // finished and not yet taken
    qsizetype m_ReadyEntries = 0; // their entries
    bool m_Stop = false;
    int m_Idle = 0; // listers waiting for work
    int m_Taking = 0; // takers waiting for a listing
    std::vector<std::thread> m_Threads;
};

} // namespace velmor
