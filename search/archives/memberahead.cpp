#include "search/archives/memberahead.h"

#include "platform/files/filename.h"
#include "platform/files/fileprimitives.h"
#include "records/searchstate.h"
#include "search/archives/memberarchive.h"

#include <QVariantList>

#include <algorithm>
#include <chrono>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velmor {

namespace {
// Members per run of the engine: one hand-off to its worker for several.
constexpr int kBatch = 16;
} // namespace

MemberAhead::MemberAhead(const QString &archivePath, std::function<std::unique_ptr<MemberArchive>()> open,
    const QString &folder, std::vector<Item> order, const SearchRunControl *search)
    : m_ArchivePath(archivePath)
    , m_Run(search)
    , m_Open(std::move(open))
    , m_Folder(folder)
    , m_Order(std::move(order))
    , m_Made(m_Order.size(), 0)
    , m_Taken(m_Order.size(), 0)
{
    for (int p = 0; p < int(m_Order.size()); ++p)
        m_Position.insert(m_Order[size_t(p)].index, p);
    m_Thread = std::thread([this] { run(); });
    m_DiscardThread = std::thread([this] { runDiscards(); });
}

MemberAhead::~MemberAhead()
{
    finish();
}

void MemberAhead::finish()
{
    {
        std::lock_guard lock(m_Lock);
        m_Stop = true;
    }
    m_Changed.notify_all();
    if (m_Thread.joinable()) {
        m_Thread.join();
        // Named copies share their folder: the ones never handed out go.
        for (int p = 0; p < int(m_Order.size()); ++p) {
            if (!m_Order[size_t(p)].name.isEmpty() && m_Made[size_t(p)] && !m_Taken[size_t(p)]) {
                m_Taken[size_t(p)] = 1;
                ::unlink(FileNameToBytes(copyPath(p)).constData());
            }
        }
    }
    {
        std::lock_guard lock(m_DiscardLock);
        m_DiscardStop = true;
    }
    m_DiscardChanged.notify_all();
    if (m_DiscardThread.joinable())
        m_DiscardThread.join();
}

void MemberAhead::discard(const QString &path)
{
    {
        std::lock_guard lock(m_DiscardLock);
        m_Discards.append(path);
    }
    m_DiscardChanged.notify_one();
}

QList<QPair<QString, QString>> MemberAhead::failedDeletes()
{
    std::lock_guard lock(m_DiscardLock);
    return std::exchange(m_DiscardFailures, {});
}

void MemberAhead::runDiscards()
{
    std::unique_lock lock(m_DiscardLock);
    for (;;) {
        m_DiscardChanged.wait(lock, [this] { return m_DiscardStop || !m_Discards.isEmpty(); });
        if (m_Discards.isEmpty())
            return; // stopped, and every deletion asked for is done
        const QStringList paths = std::exchange(m_Discards, {});
        lock.unlock();
        QList<QPair<QString, QString>> failed;
        for (const QString &path : paths) {
            QString errorText;
            if (xDeleteFile_W(path, true, errorText) == 0)
                failed.append({ path, errorText });
        }
        lock.lock();
        m_DiscardFailures += failed;
    }
}

QString MemberAhead::copyPath(int position) const
{
    const QString &name = m_Order[size_t(position)].name;
    return m_Folder + (name.isEmpty() ? QString::number(position) : name);
}

QString MemberAhead::take(int index, const std::function<bool()> &poll)
{
    const auto found = m_Position.constFind(index);
    if (found == m_Position.constEnd())
        return {};
    const int p = *found;
    std::unique_lock lock(m_Lock);
    if (m_Taken[size_t(p)])
        return {};
    if (p >= m_Done + kWindow) {
        // Far ahead of the thread (asked for sooner than expected, or the
        // thread lags): the caller takes it out at once, the thread passes it by.
        m_Taken[size_t(p)] = 1;
        if (p == m_Asked) {
            m_Asked = p + 1;
            m_Changed.notify_all();
        }
        return {};
    }
    if (p + 1 > m_Asked) {
        m_Asked = p + 1;
        m_Changed.notify_all();
    }
    while (m_Done <= p && !m_Ended) {
        m_Changed.wait_for(lock, std::chrono::milliseconds(50));
        if (m_Done <= p && !m_Ended) {
            lock.unlock();
            const bool goOn = poll();
            lock.lock();
            if (!goOn)
                return {};
        }
    }
    if (!m_Made[size_t(p)] || m_Taken[size_t(p)])
        return {};
    m_Taken[size_t(p)] = 1;
    return copyPath(p);
}

void MemberAhead::run()
{
    const int n = int(m_Order.size());
    // The listing must still be the scan's: a member is known by its index.
    std::vector<char> same(size_t(n), 0);
    std::unique_ptr<MemberArchive> archive;
    bool broken = false; // the engine threw: nothing more is taken out here
    try {
        archive = m_Open();
        if (archive && archive->OpenArchive(m_ArchivePath)) {
            for (int p = 0; p < n; ++p) {
                const Item &item = m_Order[size_t(p)];
                const QVariantList info = archive->FileInfo(item.index).toList();
                same[size_t(p)] = info.size() >= 9 && info[0].toString() == item.path
                    && qint64(info[2].toDouble()) == item.size;
            }
        }
    } catch (...) {
        broken = true;
    }
    std::unique_lock lock(m_Lock);
    while (!broken && !m_Stop && m_Done < n && !(m_Run && m_Run->State.load() == SearchStop)) {
        if (m_Done >= m_Asked + kWindow) {
            m_Changed.wait(lock);
            continue;
        }
        // Copies well behind the last one asked for were not wanted after all.
        for (int &p = m_Swept; p < std::min(m_Asked - kWindow, m_Done); ++p) {
            if (m_Made[size_t(p)] && !m_Taken[size_t(p)]) {
                m_Taken[size_t(p)] = 1;
                ::unlink(FileNameToBytes(copyPath(p)).constData());
            }
        }
        // Lagging far behind the check: what lies between it asks for itself.
        if (m_Done < m_Asked - kWindow)
            m_Done = m_Asked - kWindow;
        const int first = m_Done;
        const int end = std::min({ n, m_Asked + kWindow, first + kBatch });
        const std::vector<char> taken(m_Taken.begin() + first, m_Taken.begin() + end);
        lock.unlock();
        // One run over members in listing order; a lower index ends the batch.
        QList<QPair<int, QString>> items;
        std::vector<char> wanted(size_t(end - first), 0);
        int last = first;
        for (int lastIndex = -1; last < end && m_Order[size_t(last)].index > lastIndex; ++last) {
            lastIndex = m_Order[size_t(last)].index;
            if (!same[size_t(last)] || taken[size_t(last - first)])
                continue;
            // A name some other file has already is left alone.
            struct stat st;
            if (!m_Order[size_t(last)].name.isEmpty()
                && ::lstat(FileNameToBytes(copyPath(last)).constData(), &st) == 0)
                continue;
            wanted[size_t(last - first)] = 1;
            items.append({ lastIndex, copyPath(last) });
        }
        try {
            if (!items.isEmpty())
                archive->ExtractItemsTo(items);
        } catch (...) {
            broken = true;
        }
        std::vector<char> made(size_t(last - first), 0);
        for (int p = first; p < last; ++p) {
            struct stat st;
            made[size_t(p - first)] = !broken && wanted[size_t(p - first)]
                && ::lstat(FileNameToBytes(copyPath(p)).constData(), &st) == 0 && S_ISREG(st.st_mode)
                && st.st_size == m_Order[size_t(p)].size;
            // A named copy that failed is in a shared folder: no part of it stays.
            if (!made[size_t(p - first)] && wanted[size_t(p - first)] && !m_Order[size_t(p)].name.isEmpty())
                ::unlink(FileNameToBytes(copyPath(p)).constData());
        }
        lock.lock();
        for (int p = first; p < last; ++p)
            m_Made[size_t(p)] = made[size_t(p - first)];
        m_Done = last;
        m_Changed.notify_all();
    }
    m_Ended = true;
    m_Changed.notify_all();
}

} // namespace velmor
