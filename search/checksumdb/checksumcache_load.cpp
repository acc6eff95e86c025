// The checksum cache's load of the stored rows below the source folders: at once, or in steps
// between the walk's folders.

#include "search/checksumdb/checksumcache.h"

#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumcache_statements.h"

#include "platform/compat/errortrap.h"
#include "platform/files/filename.h"

#include <QScopeGuard>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmor {

using namespace checksumcachesql;

namespace {

const QString kModule = u"frmDupSearch"_s;

} // namespace

void ChecksumCache::loadSources()
{
    if (m_disabled)
        return;
    ErrorTrap trap(u"DB_Get_Hash"_s, kModule, {});
    try {
        // The tables are read once, in order: a small page cache recycles
        // its pages instead of taking (and faulting in) one more for every
        // page read. The connection's own size is back for the saves after.
        qint64 cacheSize = 0;
        {
            cRecordset size = m_db.selectCommand("PRAGMA cache_size").execute();
            if (!size.atEnd())
                cacheSize = size.int64Value(0);
        }
        const bool shrink = cacheSize < -kLoadCacheKb || cacheSize > kLoadCacheKb / 4;
        if (shrink)
            m_db.execute(u"PRAGMA cache_size=-%1;"_s.arg(kLoadCacheKb));
        const auto restore = qScopeGuard([&] {
            if (shrink)
                m_db.execute(u"PRAGMA cache_size=%1;"_s.arg(cacheSize));
        });
        for (int n = 0; n < m_settings.SourceFolders.size(); ++n)
            sourceLoaded(n);
    } catch (...) {
        if (!m_deferred)
            m_deferred = trap.request(std::current_exception());
        m_disabled = true;
    }
}

void ChecksumCache::sizeSources()
{
    if (m_sourceLoaded.size() >= size_t(m_settings.SourceFolders.size()))
        return;
    m_sourceLoaded.resize(size_t(m_settings.SourceFolders.size()), 0);
    m_sourcePrefix.resize(size_t(m_settings.SourceFolders.size()));
    for (qsizetype n = 0; n < m_settings.SourceFolders.size(); ++n)
        m_sourcePrefix[size_t(n)] = FileNameToBytes(m_settings.SourceFolders.at(n)) + '/';
    m_storedChanges = m_db.totalChanges();
}

bool ChecksumCache::sourceLoaded(int sourceNr)
{
    if (sourceNr < 0 || sourceNr >= m_settings.SourceFolders.size())
        return false;
    sizeSources();
    if (m_db.totalChanges() != m_storedChanges) {
        // Written beside this cache: the loaded rows may be old.
        endSteps(2);
        std::fill(m_sourceLoaded.begin(), m_sourceLoaded.end(), quint8(2));
        m_storedFiles = {};
        m_storedSlots = {};
        m_storedBytes = {};
        m_storedChanges = m_db.totalChanges();
    }
    if (m_sourceLoaded[size_t(sourceNr)] == 0) {
        m_sourceLoaded[size_t(sourceNr)] = 2; // a failure is reported once, and the table asked from then on
        loadSource(sourceNr);
        m_sourceLoaded[size_t(sourceNr)] = 1;
    }
    const quint8 state = m_sourceLoaded[size_t(sourceNr)];
    return state == 1 || state == 3;
}

bool ChecksumCache::inSources(QByteArrayView file) const
{
    for (const QByteArray &prefix : m_sourcePrefix) {
        if (file.startsWith(prefix))
            return true;
    }
    return false;
}

void ChecksumCache::takeRow(
    StoredFile &f, qint64 rowType, QByteArrayView value, qint64 size, double date, QByteArrayView identity)
{
    // The first row of each type counts, as in a look-up of one file.
    StoredRow &row = rowType == hashType(Kind::Content, 0) ? f.checksum : f.first;
    if (row.length >= 0)
        return;
    row.size = size;
    row.date = date;
    row.identity = identityHash(identity);
    row.at = qsizetype(m_storedBytes.size());
    row.length = qint32(value.size());
    m_storedBytes.insert(m_storedBytes.end(), value.begin(), value.end());
}

bool ChecksumCache::beginLoadInSteps()
{
    if (m_disabled)
        return false;
    ErrorTrap trap(u"DB_Get_Hash"_s, kModule, {});
    try {
        if (m_settings.SourceFolders.isEmpty())
            return false;
        sizeSources();
        if (m_db.totalChanges() != m_storedChanges
            || std::any_of(m_sourceLoaded.begin(), m_sourceLoaded.end(), [](quint8 s) { return s != 0; })) {
            loadSources();
            return false;
        }
        qint64 last = 0;
        {
            cRecordset rows = m_db.selectCommand(kLastFile).execute();
            if (!rows.atEnd())
                last = rows.int64Value(0);
        }
        const qint64 samples = std::min<qint64>(kStepSamples, last);
        qint64 inside = 0;
        for (qint64 k = 0; k < samples; ++k) {
            cSelectCommand &one = m_db.selectCommand(kFileOfId);
            one.setInt64(1, samples == 1 ? 1 : 1 + (last - 1) * k / (samples - 1));
            cRecordset rows = one.execute();
            if (!rows.atEnd() && inSources(rows.bytesView(0)))
                ++inside;
        }
        if (samples == 0 || inside * 2 < samples) {
            loadSources();
            return false;
        }
        // Read once, in order, as loadSources reads: a small page cache.
        qint64 cacheSize = 0;
        {
            cRecordset size = m_db.selectCommand("PRAGMA cache_size").execute();
            if (!size.atEnd())
                cacheSize = size.int64Value(0);
        }
        if (cacheSize < -kLoadCacheKb || cacheSize > kLoadCacheKb / 4) {
            m_db.execute(u"PRAGMA cache_size=-%1;"_s.arg(kLoadCacheKb));
            m_stepCacheSize = cacheSize;
        }
        const size_t room = std::clamp<qint64>(m_db.fileSize(), 1 << 20, kLoadRoomBytes);
        m_storedBytes.reserve(room);
        m_storedFiles.reserve(size_t(std::min<qint64>(last, qint64(room / kLeastFileRowBytes))));
        std::fill(m_sourceLoaded.begin(), m_sourceLoaded.end(), quint8(3));
        m_inSteps = true;
        m_stepNext = 1;
        m_stepLast = last;
        return true;
    } catch (...) {
        if (!m_deferred)
            m_deferred = trap.request(std::current_exception());
        m_disabled = true;
        endSteps(2);
        return false;
    }
}

bool ChecksumCache::loadNextStep()
{
    if (!m_inSteps)
        return false;
    if (m_disabled || m_db.totalChanges() != m_storedChanges) {
        // The look-ups see the write (or the failure) and answer as without a load.
        endSteps(2);
        return false;
    }
    ErrorTrap trap(u"DB_Get_Hash"_s, kModule, {});
    try {
        const qint64 low = m_stepNext;
        const qint64 high = std::min(m_stepLast, low + LoadStepIds - 1);
        // The file of each id of the step, + 1 (0: none below the sources).
        std::vector<quint32> byId(size_t(high - low + 1), 0);
        {
            cSelectCommand &files = m_db.selectCommand(kFilesOfIds);
            files.setInt64(1, low);
            files.setInt64(2, high + 1);
            for (cRecordset rows = files.execute(); !rows.atEnd(); rows.moveNext()) {
                const QByteArrayView file = rows.bytesView(1);
                if (!inSources(file))
                    continue;
                const qint64 id = rows.int64Value(0);
                // A path met twice keeps the bytes of its first row.
                const StoredFile &f = storedOf(file, qHash(file));
                byId[size_t(id - low)] = quint32(&f - m_storedFiles.data()) + 1;
            }
        }
        takeRowsOfIds(low, high, byId.data());
        m_stepNext = high + 1;
        if (m_stepNext > m_stepLast)
            endSteps(1);
    } catch (...) {
        if (!m_deferred)
            m_deferred = trap.request(std::current_exception());
        m_disabled = true;
        endSteps(2);
    }
    return m_inSteps;
}

void ChecksumCache::endSteps(quint8 state)
{
    if (!m_inSteps)
        return;
    m_inSteps = false;
    for (quint8 &s : m_sourceLoaded) {
        if (s == 3)
            s = state;
    }
    restoreCacheSize();
}

void ChecksumCache::loadSource(int sourceNr)
{
    const QByteArray from = FileNameToBytes(m_settings.SourceFolders.value(sourceNr)) + '/';
    QByteArray to = from;
    to.back() = '0'; // the character after "/"
    m_sourcePrefix[size_t(sourceNr)] = from;
    const qint32 type = hashType(Kind::Content, 0), firstType = hashType(Kind::Content, FirstBlockType);
    std::vector<ListedFile> listed;
    // Every path and value the loads read is also in the database file, so
    // its size bounds what they keep: room for that much at once is only
    // address space until used, while growing would copy everything read so
    // far and touch fresh pages each time.
    const size_t room = std::clamp<qint64>(m_db.fileSize(), 1 << 20, kLoadRoomBytes);
    listed.reserve(room / kLeastFileRowBytes);
    m_storedBytes.reserve(std::max<size_t>(m_storedBytes.capacity(), room));
    qint64 low = 0, high = 0;
    {
        cSelectCommand &files = m_db.selectCommand(kFilesBelow);
        files.setTextBytes(1, from);
        files.setTextBytes(2, to);
        for (cRecordset rows = files.execute(); !rows.atEnd(); rows.moveNext()) {
            const QByteArrayView file = rows.bytesView(1);
            if (!file.startsWith(from))
                continue; // a neighbour in letter case only
            const qint64 id = rows.int64Value(0);
            listed.push_back(
                { id, qsizetype(m_storedBytes.size()), quint32(qHash(file)), qint32(file.size()) });
            m_storedBytes.insert(m_storedBytes.end(), file.begin(), file.end());
            low = listed.size() == 1 ? id : std::min(low, id);
            high = std::max(high, id);
        }
    }
    if (listed.empty())
        return;
    // The rows come in the order of the path index; the files are made in
    // the order of their ids, the order the content rows read below mostly
    // come in, so that those meet their files one after another in memory
    // rather than at random.
    // Ids of one tree are mostly one run; where they are spread among many
    // other rows, one joined query reads only the tree's.
    const quint64 span = quint64(high - low) + 1;
    const bool joined = span > 4 * quint64(listed.size()) + 4096;
    std::vector<quint32> order(listed.size()); // the listed rows by id
    std::vector<quint32> byId; // the file of each id, + 1
    if (joined) {
        std::iota(order.begin(), order.end(), quint32(0));
        std::sort(order.begin(), order.end(),
            [&listed](quint32 a, quint32 b) { return listed[a].id < listed[b].id; });
    } else {
        // Ids are unique and within the span: their places there sort them.
        byId.assign(span, 0);
        for (size_t n = 0; n < listed.size(); ++n)
            byId[size_t(listed[n].id - low)] = quint32(n) + 1;
        size_t next = 0;
        for (const quint32 row : byId) {
            if (row != 0)
                order[next++] = row - 1;
        }
    }
    addListed(listed, order, joined ? nullptr : byId.data(), low);
    // The values of the rows below, two a file at most.
    const size_t valueLength = m_settings.HashLength > 0 ? size_t(m_settings.HashLength) : 64;
    m_storedBytes.reserve(m_storedBytes.size() + 2 * listed.size() * valueLength);
    if (joined) {
        cSelectCommand &query = m_db.selectCommand(kLoadPlainBelow);
        query.setTextBytes(1, from);
        query.setTextBytes(2, to);
        query.setInt32(3, type);
        query.setInt32(4, firstType);
        for (cRecordset rows = query.execute(); !rows.atEnd(); rows.moveNext()) {
            const QByteArrayView file = rows.bytesView(0);
            if (!file.startsWith(from))
                continue;
            if (StoredFile *f = findStored(file, qHash(file)))
                takeRow(*f, rows.int64Value(4), rows.bytesView(1), rows.int64Value(2), rows.doubleValue(3),
                    rows.bytesView(5));
        }
        return;
    }
    qint64 lastRow = 0;
    {
        cRecordset last = m_db.selectCommand(kLastContentRow).execute();
        if (!last.atEnd())
            lastRow = last.int64Value(0);
    }
    // Two content rows a file at most are wanted (a checksum, a first block).
    if (lastRow > 0 && quint64(lastRow) <= 4 * quint64(listed.size()) + 4096) {
        cSelectCommand &scan = m_db.selectCommand(kContentRowsInOrder);
        scan.setInt64(1, lastRow);
        for (cRecordset rows = scan.execute(); !rows.atEnd(); rows.moveNext()) {
            const qint64 fileId = rows.int64Value(0);
            const qint64 rowType = rows.int64Value(4);
            if (fileId < low || fileId > high || (rowType != type && rowType != firstType))
                continue;
            const quint32 index = byId[size_t(fileId - low)];
            if (index != 0)
                takeRow(m_storedFiles[index - 1], rowType, rows.bytesView(1), rows.int64Value(2),
                    rows.doubleValue(3), rows.bytesView(5));
        }
        return;
    }
    takeRowsOfIds(low, high, byId.data());
}

void ChecksumCache::takeRowsOfIds(qint64 low, qint64 high, const quint32 *byId)
{
    cSelectCommand &query = m_db.selectCommand(kRowsOfIds);
    query.setInt64(1, low);
    query.setInt64(2, high);
    query.setInt32(3, hashType(Kind::Content, 0));
    query.setInt32(4, hashType(Kind::Content, FirstBlockType));
    for (cRecordset rows = query.execute(); !rows.atEnd(); rows.moveNext()) {
        const quint32 index = byId[size_t(rows.int64Value(0) - low)];
        if (index != 0)
            takeRow(m_storedFiles[index - 1], rows.int64Value(4), rows.bytesView(1), rows.int64Value(2),
                rows.doubleValue(3), rows.bytesView(5));
    }
}

} // namespace velmor
