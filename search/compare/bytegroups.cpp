#include "search/compare/bytegroups.h"

#include "platform/files/filename.h"
#include "records/blockreader.h"
#include "records/cstringcollection2.h"
#include "records/searchstate.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"
#include "search/compare/contentcomparer.h"
#include "platform/files/uniquefd.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace velmor {

namespace {

// Blocks grow fourfold from the first up to this size: a long equal start is
// passed in a few reads, a difference near the start costs one small read.
constexpr qint64 kLargestLevel = 8 << 20;

} // namespace

// Many small files are read here once each: as few calls as the check
// allows. Non-blocking (a FIFO in a file's place is refused at once), no
// link followed, a regular file of the size the walk saw; anything else is
// left to the byte comparison, which reports it. The files of one folder
// come one after the other: they are opened from the folder's descriptor,
// which spares the lookup of the folder's path for each.
UniqueFd ByteGroups::openAt(const QString &path, qint64 size)
{
    const QByteArray native = FileNameToBytes(path);
    const qsizetype slash = native.lastIndexOf('/');
    int dir = AT_FDCWD;
    const char *name = native.constData();
    if (slash > 0) {
        const QByteArrayView folder(native.constData(), slash);
        if (!m_Folder.valid() || folder != QByteArrayView(m_FolderPath)) {
            m_FolderPath = folder.toByteArray();
            m_Folder.reset(::open(m_FolderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        }
        if (m_Folder.valid()) {
            dir = m_Folder.get();
            name = native.constData() + slash + 1;
        }
    }
    UniqueFd fd(::openat(dir, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    struct stat st = {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || qint64(st.st_size) != size)
        return UniqueFd();
    if (size > kLargestLevel)
        ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

namespace { } // namespace

ByteGroups::ByteGroups(const CompareSettings &settings, CStringCollection2 &collection,
    ContentComparer &content, CompareCounters &counters)
    : m_Settings(settings)
    , m_Collection(collection)
    , m_Content(content)
    , m_Counters(counters)
{ }

bool ByteGroups::applies(const CompareSettings &s)
{
    return s.SearchMethod == 0 && s.m_Suche_Content && s.ContentCompareMode == 0
        && s.ContentComparePercent >= 100
        && (s.SourceFolderCompareMode == 0 || s.SourceFolderCompareMode == 1) && !s.ShowOnlyFilesWithoutDups;
}

bool ByteGroups::levelRange(qint32 depth, qint64 length, qint64 &offset, qint64 &size) const
{
    offset = 0;
    size = std::min<qint64>(m_Settings.CompareBuffer[0] > 0 ? m_Settings.CompareBuffer[0] : 16384, length);
    for (qint32 i = 0; i < depth && offset < length; ++i) {
        offset += size;
        size = std::min({ size * 4, kLargestLevel, length - offset });
    }
    return offset < length && size > 0;
}

bool ByteGroups::digestOf(int fd, qint64 start, qint64 offset, qint64 size, quint64 &digest)
{
    if (qint64(m_Buffer.size()) < size)
        m_Buffer.resize(size_t(size));
    QString why;
    if (!BlockReader::readFully(fd, m_Buffer.data(), size, start + offset, why))
        return false;
    digest = quint64(qHashBits(m_Buffer.data(), size_t(size), 0x9e3779b97f4a7c15ULL));
    return true;
}

bool ByteGroups::digestOfStored(const Key &k, qint32 nr, qint64 offset, qint64 size, quint64 &digest)
{
    const FileInfoRecord &q = m_Collection.Record(m_Collection.PositionOfNode(k.nodes[size_t(nr - 1)]));
    if (q.HaveErrorMessage || q.ArchiveType != 0)
        return false;
    const UniqueFd fd = openAt(m_Content.diskPathOf(q), q.SIZE);
    return fd.valid() && digestOf(fd.get(), q.CutFromFileStart, offset, size, digest);
}

void ByteGroups::writeBack(const FileInfoRecord &record)
{
    const qint32 pos = m_Collection.PositionOfRecordId(record.RecordId);
    if (pos > 0)
        m_Collection.SetRecord(pos, record);
}

ByteGroups::Outcome ByteGroups::store(
    Key &k, const QString &key, FileInfoRecord &rec, qint32 node, qint32 &runningNr)
{
    const qint32 nr = qint32(k.nodes.size()) + 1;
    FileInfoRecord taken;
    const qint32 stored = m_Collection.AddRecord(key + QString::number(nr), std::move(rec), taken);
    if (stored == 0) {
        // The running number was taken outside this index: the walk knows better.
        k.walk = true;
        return Outcome::Walk;
    }
    k.nodes.push_back(stored);
    k.tree[size_t(node)].members.push_back(nr);
    runningNr = nr;
    return Outcome::Stored;
}

ByteGroups::Outcome ByteGroups::match(
    const QString &key, FileInfoRecord &rec, QString &diskPath, FileInfoRecord &partner, qint32 &runningNr)
{
    const bool plainRange = rec.ArchiveType == 0 && rec.SizeKey > 0;
    auto found = m_Keys.find(key);
    if (found == m_Keys.end()) {
        // Most keys meet one file: it is stored and nothing is kept here.
        FileInfoRecord first;
        if (plainRange) {
            if (m_Collection.AddRecord(key + u'1', std::move(rec), first) != 0) {
                runningNr = 1;
                return Outcome::Stored;
            }
        }
        found = m_Keys.insert(key, Key());
        if (!plainRange) {
            found->walk = true;
            return Outcome::Walk;
        }
        found->nodes.push_back(first.NodeNr);
        found->tree.emplace_back();
        found->tree[0].members.push_back(1);
    }
    Key &k = *found;
    if (k.walk)
        return Outcome::Walk;
    if (!plainRange) {
        k.walk = true;
        return Outcome::Walk;
    }
    const qint32 storedCount = qint32(k.nodes.size());

    const qint64 length = rec.SizeKey;
    UniqueFd own;
    qint32 node = 0;
    for (;;) {
        qint64 offset = 0, size = 0;
        const bool more = levelRange(k.tree[size_t(node)].depth, length, offset, size);
        if (!k.tree[size_t(node)].split && (!more || k.tree[size_t(node)].members.size() < 2)) {
            // The candidates left: compared byte for byte, in running order.
            const std::vector<qint32> candidates = k.tree[size_t(node)].members;
            qint64 counted = 0;
            for (qint32 nr : candidates) {
                FileInfoRecord q = m_Collection.GetRecord(k.nodes[size_t(nr - 1)]);
                if (q.HaveErrorMessage) {
                    k.walk = true;
                    continue;
                }
                const qint64 before = m_Counters.Comparisons;
                const bool equal = m_Content.Search_CompareContent(rec, q, diskPath);
                const qint64 countedBefore = counted;
                counted += m_Counters.Comparisons - before;
                writeBack(q);
                if (q.HaveErrorMessage || rec.HaveErrorMessage)
                    k.walk = true; // what failed is reported; the walk goes on from here
                if (m_Content.runControl().State.load() == SearchStop)
                    return Outcome::Stopped;
                if (rec.HaveErrorMessage && !equal) {
                    // Walking, it met every stored file before this one, and no other after it.
                    const Outcome o = store(k, key, rec, node, runningNr);
                    m_Counters.Comparisons += std::max<qint64>(0, qint64(nr - 1) - countedBefore);
                    return o;
                }
                if (equal) {
                    // Walking, every stored file before it was compared and differed.
                    m_Counters.Comparisons += std::max<qint64>(0, qint64(nr - 1) - countedBefore);
                    partner = std::move(q);
                    runningNr = nr;
                    return Outcome::Matched;
                }
            }
            const Outcome o = store(k, key, rec, node, runningNr);
            m_Counters.Comparisons += std::max<qint64>(0, qint64(storedCount) - counted);
            return o;
        }
        if (!k.tree[size_t(node)].split) {
            // Two stored files meet here: told apart by their next block.
            const qint32 depth = k.tree[size_t(node)].depth;
            const std::vector<qint32> members = k.tree[size_t(node)].members;
            const size_t treeSize = k.tree.size();
            QHash<quint64, qint32> children;
            for (qint32 nr : members) {
                quint64 d = 0;
                if (!digestOfStored(k, nr, offset, size, d)) {
                    k.tree.resize(treeSize);
                    k.walk = true;
                    return Outcome::Walk;
                }
                auto it = children.find(d);
                if (it == children.end()) {
                    it = children.insert(d, qint32(k.tree.size()));
                    k.tree.emplace_back();
                    k.tree.back().depth = depth + 1;
                }
                k.tree[size_t(*it)].members.push_back(nr);
            }
            Node &n = k.tree[size_t(node)];
            n.children = std::move(children);
            n.split = true;
            n.members = {};
        }
        if (!own.valid()) {
            own = openAt(diskPath, rec.SIZE);
            if (!own.valid()) {
                k.walk = true;
                return Outcome::Walk;
            }
        }
        quint64 d = 0;
        if (!digestOf(own.get(), rec.CutFromFileStart, offset, size, d)) {
            k.walk = true;
            return Outcome::Walk;
        }
        const qint32 child = k.tree[size_t(node)].children.value(d, 0);
        if (child == 0) {
            const qint32 fresh = qint32(k.tree.size());
            k.tree.emplace_back();
            k.tree.back().depth = k.tree[size_t(node)].depth + 1;
            const Outcome o = store(k, key, rec, fresh, runningNr);
            if (o != Outcome::Stored) {
                k.tree.pop_back();
                return o;
            }
            k.tree[size_t(node)].children.insert(d, fresh);
            // Unlike every stored file: walking, each was compared.
            m_Counters.Comparisons += storedCount;
            return o;
        }
        node = child;
    }
}

} // namespace velmor
