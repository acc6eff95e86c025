/*
 * Stores content, picture and audio hashes of files in an SQLite database and hands them back
 * while a file's identity is unchanged. A get makes the file's key and identity, asks rows loaded
 * in memory where it can, then the tables, and checks the row before taking its value. A save
 * updates the row it finds or inserts one, then notes its own writes: the shortcuts that skip
 * queries hold only while the connection's change count has moved through this cache alone. The
 * first failure disables the cache, and later gets and saves then find and store nothing.
 */
#include "search/checksumdb/checksumcache.h"

#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/checksumcache_statements.h"
#include "search/compare/smallindex.h"

#include "platform/compat/errortrap.h"
#include "platform/files/fileidentity.h"
#include "platform/files/filesystemtrust.h"
#include "platform/files/filename.h"
#include "records/sharedmemberpaths.h"

#include <QScopeGuard>
#include <QtEndian>

#include <algorithm>
#include <ctime>
#include <numeric>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmor {

using namespace checksumcachesql;

namespace {

const QString kModule = u"frmDupSearch"_s;

const KindSql &sqlOf(int kind)
{
    // The order must follow the numbering of Kind, whose value is the index; it has to be 0 to 2.
    static const KindSql *const all[] = { &kContentSql, &kPictureSql, &kAudioSql };
    return *all[kind];
}

// Four little-endian bytes per value, so the blob reads the same on every machine: {1, -1} becomes
// 01 00 00 00 FF FF FF FF. audioFromBytes is the reverse.
QByteArray audioToBytes(const QList<qint32> &values)
{
    QByteArray bytes(values.size() * 4, Qt::Uninitialized);
    char *out = bytes.data();
    for (qint32 v : values) {
        qToLittleEndian(v, out);
        out += 4;
    }
    return bytes;
}

void bindIdentity(SqliteStatement &statement, int index, const QByteArray &identity)
{
    // A row with NULL here can never answer a look-up, as its empty bytes differ from the 40 bytes
    // of a known identity. The value is stored but not used until a later save gives it an
    // identity.
    if (identity.isEmpty())
        statement.setNull(index);
    else
        statement.setBlob(index, identity);
}

qint64 realTimeNs()
{
    // The wall clock, since the result is compared with the change times of files.
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

QList<qint32> audioFromBytes(const QByteArray &bytes)
{
    // The division would drop a rest of one to three bytes; usable() has refused such blobs before
    // they come here.
    QList<qint32> values(bytes.size() / 4);
    const char *in = bytes.constData();
    for (qint32 &v : values) {
        v = qFromLittleEndian<qint32>(in);
        in += 4;
    }
    return values;
}

} // namespace

// The settled limit is taken once, at construction, and from m_settings because settings has been
// moved from. With SettledNs at 2 seconds and a start at second 100, a change time of 97 is
// settled and one of 98 or later is not.
ChecksumCache::ChecksumCache(cConnection &db, ChecksumCacheSettings settings)
    : m_db(db)
    , m_settings(std::move(settings))
    , m_settledBefore(realTimeNs() - m_settings.SettledNs)
{ }

// Gives the bytes that stand for one state of a file: device, inode, size, modification and change
// time. The result stays unknown when the member's path is shared, the file cannot be examined or
// its file system does not keep change times; a get then finds nothing and a save stores NULL.
ChecksumCache::Identity ChecksumCache::identityOf(
    const QString &path, const FileInfoRecord &rec, FileInfoRecord *fill) const
{
    FileIdentity id;
    // The file that holds the bytes: a member's is its archive.
    const QString holder
        = rec.ArchiveType != 0 ? m_settings.SourceFolders.value(rec.SourceNr) + rec.Path : path;
    // A member that shares its path with another has no key of its own here.
    if (rec.ArchiveType != 0
        && MemberPathShared(holder, rec.PathInsideZip, GetRecordFileNameWithExtension(rec)))
        return {};
    // A nonzero WalkInode means the record already carries these values, so no stat is made.
    if (rec.WalkInode != 0) {
        id.device = rec.WalkDevice;
        id.inode = rec.WalkInode;
        id.size = rec.SIZE;
        id.mtimeNs = rec.WalkMtimeNs;
        id.ctimeNs = rec.WalkCtimeNs;
    } else {
        const std::optional<FileIdentity> now = LstatIdentity(holder);
        if (!now)
            return {};
        id = *now;
        // Written back so that a save with the same record uses the file as the look-up saw it,
        // not as it is after reading. A member's record stays at WalkInode 0: lookupIdentity and
        // save take that as the sign to use m_memberIdentity.
        if (fill && rec.ArchiveType == 0) {
            fill->WalkDevice = id.device;
            fill->WalkInode = id.inode;
            fill->WalkMtimeNs = id.mtimeNs;
            fill->WalkCtimeNs = id.ctimeNs;
        }
    }
    // Where a write may leave the change time as it was, the identity vouches
    // for nothing: no value is kept or used for such a file.
    if (!keepsChangeTime(holder, id.device))
        return {};
    // Stored as 8 bytes each, little-endian: no text to make or read per file.
    Identity out;
    // Five parts of 8 bytes, 40 in all. Stored rows are compared byte for byte with this, so
    // another order or width would make the rows already in a database useless.
    const quint64 parts[]
        = { id.device, id.inode, quint64(id.size), quint64(id.mtimeNs), quint64(id.ctimeNs) };
    static_assert(sizeof(parts) == sizeof(out.bytes));
    for (size_t i = 0; i < std::size(parts); ++i)
        qToLittleEndian(parts[i], out.bytes.data() + 8 * i);
    out.known = true;
    out.ctimeNs = id.ctimeNs;
    return out;
}

// One answer per device, reused for every file on it. The lock is not held during the file system
// check, so a slow check does not block look-ups of other devices; two threads may both check a
// new device, and the later insert wins.
bool ChecksumCache::keepsChangeTime(const QString &holder, quint64 device) const
{
    {
        std::lock_guard lock(m_trustLock);
        if (const auto it = m_trustByDevice.constFind(device); it != m_trustByDevice.cend())
            return *it;
    }
    const bool keeps = FileSystemKeepsChangeTime(holder, device);
    std::lock_guard lock(m_trustLock);
    m_trustByDevice.insert(device, keeps);
    return keeps;
}

QByteArray ChecksumCache::storedIdentity(const QString &path, const FileInfoRecord &rec) const
{
    const Identity id = identityOf(path, rec);
    // A file changed too close to the start, or after it, gets an empty identity, which
    // bindIdentity stores as NULL.
    if (!id.known || id.ctimeNs >= m_settledBefore)
        return {};
    return id.view().toByteArray();
}

ChecksumCache::Identity ChecksumCache::lookupIdentity(
    const QString &path, FileInfoRecord &rec, const FileKey &key)
{
    Identity id = identityOf(path, rec, &rec);
    if (key.member && rec.WalkInode == 0 && id.known) {
        // Kept for the save after the member is read: a stat then could see
        // an archive changed since the read.
        if (m_memberIdentity.size() >= kMemberIdentities)
            m_memberIdentity.clear();
        // The NUL between the parts keeps different pairs apart, since a path cannot contain one.
        m_memberIdentity.insert(key.archive + '\0' + key.file, id);
    }
    return id;
}

size_t ChecksumCache::identityHash(QByteArrayView stored)
{
    // 0 means "no identity" to storedValue, so a stored value of the wrong length can never match.
    if (stored.size() != qsizetype(sizeof(Identity::bytes)))
        return 0;
    // Each step is one-to-one in its word: identities that differ in one
    // part never share a hash.
    quint64 h = 0x9E3779B97F4A7C15ull;
    for (qsizetype at = 0; at < stored.size(); at += 8) {
        h = (h ^ qFromLittleEndian<quint64>(stored.data() + at)) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
    }
    // A real identity whose hash comes out as 0 is moved to 1, to stay apart from that mark.
    return h == 0 ? 1 : size_t(h);
}

QList<const char *> ChecksumCache::lookupStatements()
{
    QList<const char *> all { kFindPlain, kFindMember, kGetWithFirst, kGetPlainWithFirst, kLoadPlainBelow,
        kFilesBelow, kRowsOfIds, kLastContentRow, kContentRowsInOrder, kFileOfId, kLastFile, kFilesOfIds };
    for (const KindSql *k : { &kContentSql, &kPictureSql, &kAudioSql })
        all << k->get << k->find << k->update;
    return all;
}

// A plain file by its full path; a member by its path inside the archive and
// the archive's full path.
ChecksumCache::FileKey ChecksumCache::fileKey(const QString &path, const FileInfoRecord &rec) const
{
    // A save often follows a look-up that missed the same path; the key made then is used again,
    // without converting the name a second time. The path of a missed member is not kept, so this
    // serves plain files only.
    if (rec.ArchiveType == 0 && m_lastMiss.valid && !m_lastMiss.key.member && m_lastMiss.path == path)
        return m_lastMiss.key;
    FileKey key;
    key.member = rec.ArchiveType != 0;
    if (key.member) {
        key.file = FileNameToBytes(QString(rec.PathInsideZip + u'/' + GetRecordFileNameWithExtension(rec)));
        key.archive = FileNameToBytes(QString(m_settings.SourceFolders.value(rec.SourceNr) + rec.Path));
    } else {
        key.file = FileNameToBytes(path);
    }
    return key;
}

// The statement must be of the key's kind: the plain texts have one key parameter, the member
// texts have the archive as a second.
void ChecksumCache::bindFileKey(SqliteStatement &statement, const FileKey &key) const
{
    statement.setTextBytes(1, key.file);
    if (key.member)
        statement.setTextBytes(2, key.archive);
}

// Parameters 2 (and 3) of a hash-row lookup: the type, or seconds and algorithm.
void ChecksumCache::bindHashKey(SqliteStatement &statement, Kind kind, int slot) const
{
    if (kind == Kind::Audio) {
        statement.setInt32(2, m_settings.SimilarAudioSeconds);
        statement.setInt32(3, m_settings.SimilarAudioAlgo);
    } else {
        statement.setInt32(2, hashType(kind, slot));
    }
}

// The type tells apart the rows one file may have in a table. With ChecksumType 2, slot 0 gives
// type 2 and picture slot 3 gives type 5.
qint32 ChecksumCache::hashType(Kind kind, int slot) const
{
    // Content: slot 0 the checksum, FirstBlockType the first-block digest.
    return m_settings.ChecksumType + (kind == Kind::Audio ? 0 : slot);
}

// The hash for the insert filter and the own-file table. The loaded rows use qHash of the path
// bytes alone, so the two hashes must not be exchanged.
size_t ChecksumCache::hashOf(const FileKey &key)
{
    return qHashMulti(0, key.member, key.file, key.archive);
}

// Has to follow the cache's own writes. A write not noted here looks like someone else's, and
// knownMissing then gives up its shortcut for good.
void ChecksumCache::noteOwnWrites()
{
    m_ownChanges = m_db.totalChanges();
    m_storedChanges = m_ownChanges;
}

void ChecksumCache::writeChangedPages()
{
    // A failure here is one of the file, met again (and reported once) by
    // the next write or the commit.
    if (!m_disabled && m_db.inTransaction())
        m_db.writeChangedPages();
}

bool ChecksumCache::knownMissing(size_t keyHash)
{
    // Asked once. If the files table is empty now, every row that comes later through this cache
    // passes the filter, and a key the filter lacks needs no query.
    if (!m_askedEmpty) {
        m_askedEmpty = true;
        cRecordset rows = m_db.selectCommand("SELECT id FROM files LIMIT 1").execute();
        m_ownRowsOnly = rows.atEnd();
        m_ownChanges = m_db.totalChanges();
    }
    // The count moved without noteOwnWrites: something else wrote on this connection, so the
    // filter no longer covers the table. It is dropped with the own-file slots, and look-ups go to
    // the table from here on.
    if (m_ownRowsOnly && m_db.totalChanges() != m_ownChanges) {
        m_ownRowsOnly = false;
        m_inserted = {};
        m_ownFiles = {};
        m_ownCount = 0;
    }
    return m_ownRowsOnly && !mayBeInserted(keyHash);
}

namespace {
// 2^18 words (2 MB): at a million keys about one in sixty still asks the table.
constexpr int kInsertedWordsLog = 18;

} // namespace

// The top bits choose the word, the low twelve bits two bits inside it, so a test reads a single
// word. If the two six-bit numbers are 5 and 9, the mask is 0x220; if they are equal, it has one
// bit.
std::pair<size_t, quint64> ChecksumCache::filterBitsOf(size_t hash, int wordsLog)
{
    const quint64 h = quint64(hash) * 0x9E3779B97F4A7C15ull;
    return { size_t(h >> (64 - wordsLog)), (quint64(1) << (h & 63)) | (quint64(1) << ((h >> 6) & 63)) };
}

void ChecksumCache::noteInserted(size_t hash)
{
    // The filter takes its memory at the first insert, so a cache that adds nothing does not pay
    // for it.
    if (m_inserted.empty())
        m_inserted.assign(size_t(1) << kInsertedWordsLog, 0);
    const auto [word, mask] = filterBitsOf(hash, kInsertedWordsLog);
    m_inserted[word] |= mask;
}

// Remembers which id a path got and which row types it has, as 8 bytes of tag and packed index.
// The id moves up two bits to make room for the type bits: id 5 gives 20 plus the bits.
void ChecksumCache::noteOwnFile(size_t hash, qint64 id, quint64 typeBit)
{
    // An id of 2^30 or more would not fit the 32-bit index, and id 0 would look like an empty
    // slot. A file left out here is simply looked up in the table.
    if (!m_ownRowsOnly || id <= 0 || id >= (qint64(1) << 30))
        return;
    // At least half the slots stay empty, which is what ends the probing loops. Sizes are powers
    // of two, as the mask needs: 1024 slots take 512 files, and the next one doubles them.
    if ((m_ownCount + 1) * 2 > m_ownFiles.size())
        RehashSlots(m_ownFiles, std::max<size_t>(1024, m_ownFiles.size() * 2));
    const size_t mask = m_ownFiles.size() - 1;
    const quint32 tag = quint32(quint64(hash) >> 32);
    const quint32 index = quint32(id) << 2;
    for (size_t i = tag & mask;; i = (i + 1) & mask) {
        OwnSlot &slot = m_ownFiles[i];
        if (slot.index == 0) {
            slot = { tag, index | quint32(typeBit) };
            ++m_ownCount;
            return;
        }
        // The same file again, now with its other type: only the bit is added and the count stays.
        if (slot.hash == tag && (slot.index & ~3u) == index) {
            slot.index |= quint32(typeBit);
            return;
        }
    }
}

// Returns the id of a file this cache inserted, or 0 when it cannot tell; 0 does not mean that the
// file is missing. The bits in types say which of its rows exist.
qint64 ChecksumCache::ownFile(const FileKey &key, size_t hash, quint64 &types)
{
    types = 0;
    if (key.member || !m_ownRowsOnly || m_ownFiles.empty())
        return 0;
    const size_t mask = m_ownFiles.size() - 1;
    const quint32 tag = quint32(quint64(hash) >> 32);
    for (size_t i = tag & mask;; i = (i + 1) & mask) {
        const OwnSlot slot = m_ownFiles[i];
        if (slot.index == 0)
            return 0;
        if (slot.hash != tag)
            continue;
        // The same path as kFindPlain would find: byte for byte, no archive.
        const qint64 id = qint64(slot.index >> 2);
        // The tag is only 32 bits of the hash, so the path stored under the id is read and
        // compared. If it is another file's, probing goes on.
        cSelectCommand &row = m_db.selectCommand(kFileOfId);
        row.setInt64(1, id);
        cRecordset rows = row.execute();
        if (!rows.atEnd() && rows.bytesView(0) == QByteArrayView(key.file)) {
            types = slot.index & 3;
            return id;
        }
    }
}

// False is certain; true may come from other keys that set the same bits, and then the table is
// asked.
bool ChecksumCache::mayBeInserted(size_t hash) const
{
    if (m_inserted.empty())
        return false;
    const auto [word, mask] = filterBitsOf(hash, kInsertedWordsLog);
    return (m_inserted[word] & mask) == mask;
}

ChecksumCache::Found ChecksumCache::findFile(const QString &path, const FileKey &key)
{
    const qint64 changes = m_db.totalChanges();
    // A remembered miss counts only while nothing was written since, as a write could have added
    // the file. It spares a save the query its look-up has just made.
    bool missing = m_lastMiss.valid && m_lastMiss.changes == changes && m_lastMiss.key == key;
    m_lastMiss.valid = false;
    if (knownMissing(hashOf(key)))
        missing = true;
    if (!missing) {
        cSelectCommand &query = m_db.selectCommand(key.member ? kFindMember : kFindPlain);
        bindFileKey(query, key);
        cRecordset rows = query.execute();
        if (!rows.atEnd())
            return { true, rows.int64Value(0) };
    }
    // Noted with the change count from before the query, for the save that may come next.
    m_lastMiss = { true, key.member ? QString() : path, key, changes };
    return {};
}

namespace {

// Multi-row inserts of new files, one statement per table for up to
// SaveRunRows rows; entry n - 1 inserts n rows. Each row gets the id one
// insert at a time would give it (the largest id plus one, row after row).
std::vector<std::string> rowsInserts(const char *head, const char *row)
{
    // For three files the text ends in "VALUES (?),(?),(?)". The hash rows take six parameters
    // each, so SaveRunRows times six must stay within SQLite's limit for one statement.
    std::vector<std::string> texts;
    std::string text = head;
    for (size_t n = 1; n <= ChecksumCache::SaveRunRows; ++n) {
        text += n == 1 ? " VALUES " : ",";
        text += row;
        texts.push_back(text);
    }
    return texts;
}

} // namespace

// Needs 1 to SaveRunRows plain files, all different and all known to be missing, as DB_Save_Hashes
// collects them. It never looks for an existing row.
void ChecksumCache::insertNew(const std::vector<Pending> &run)
{
    // OR FAIL: a row that failed leaves the rows before it, as one insert per
    // row would; so the statement needs no journal of its own (SQLite keeps
    // one for a multi-row statement that may abort, a copy of every page it
    // touches).
    static const std::vector<std::string> filesSql = rowsInserts("INSERT OR FAIL INTO files (file)", "(?)");
    static const std::vector<std::string> hashSql
        = rowsInserts("INSERT OR FAIL INTO hashc (fileid,fsize,fdate,ctype,checksum,fid)", "(?,?,?,?,?,?)");
    const size_t n = run.size();
    // The remembered miss may be one of these files, which are about to exist.
    m_lastMiss.valid = false;
    cCommand &files = m_db.command(filesSql[n - 1].c_str());
    for (size_t j = 0; j < n; ++j)
        files.setTextBytes(int(j) + 1, run[j].key.file);
    files.execute();
    // The ids of the run are consecutive and SQLite reports the last: with last id 12 and three
    // rows the first is 10. The hash rows below rely on this to find their files.
    const qint64 firstId = m_db.lastInsertRowId() - qint64(n) + 1;
    cCommand &hashes = m_db.command(hashSql[n - 1].c_str());
    const qint32 type = hashType(Kind::Content, 0), firstType = hashType(Kind::Content, FirstBlockType);
    qint64 checksums = 0;
    for (size_t j = 0; j < n; ++j) {
        const ContentSave &save = *run[j].save;
        // Row j uses parameters at + 1 to at + 6, so the second row has 7 to 12.
        const int at = int(j) * 6;
        hashes.setInt64(at + 1, firstId + qint64(j));
        hashes.setInt64(at + 2, save.sizeKey);
        hashes.setDouble(at + 3, save.dateModified);
        hashes.setInt32(at + 4, save.firstBlock ? firstType : type);
        hashes.setBlob(at + 5, save.checksum);
        bindIdentity(hashes, at + 6, save.identity);
        checksums += save.firstBlock ? 0 : 1;
    }
    hashes.execute();
    // The notes come after both inserts, so a failure leaves no file noted that lacks its hash
    // row.
    for (size_t j = 0; j < n; ++j) {
        const Pending &p = run[j];
        noteInserted(p.hash);
        noteChanged(p.key);
        noteOwnFile(p.hash, firstId + qint64(j), p.save->firstBlock ? OwnFirst : OwnChecksum);
    }
    noteOwnWrites();
    m_counters.Saved += checksums;
}

qint64 ChecksumCache::insertFile(const FileKey &key)
{
    m_lastMiss.valid = false;
    cCommand &insert = m_db.command(key.member ? kInsertMember : kInsertPlain);
    bindFileKey(insert, key);
    insert.execute();
    // Without this the filter would go on calling the file missing, and a later save would insert
    // it twice. The change count is left to save(), which notes it after the hash row is in.
    if (m_ownRowsOnly)
        noteInserted(hashOf(key));
    return m_db.lastInsertRowId();
}

// Guards against blobs of the wrong shape. With HashLength 16 a 20-byte value is refused; a
// HashLength of 0 or less accepts whatever is not empty.
bool ChecksumCache::usable(Kind kind, const QByteArray &stored) const
{
    if (stored.isEmpty())
        return false;
    if (kind == Kind::Audio)
        return stored.size() % 4 == 0;
    return m_settings.HashLength <= 0 || stored.size() == m_settings.HashLength;
}

// True only when a row was found, passed the checks and its value was put into rec. When false,
// m_answeredLater tells the case where loaded rows are still incomplete from a plain miss.
bool ChecksumCache::get(
    Kind kind, const QString &procedure, const QString &path, FileInfoRecord &rec, int slot, bool deferReport)
{
    m_answeredLater = false;
    if (m_disabled)
        return false;
    bool found = false;
    ErrorTrap trap(procedure, kModule,
        { debugRef(path), debugRef(m_settings.checkdate), debugRef(m_settings.checksize) });
    const auto body = [&] {
        trap.at(10);
        const FileKey key = fileKey(path, rec);
        // A file that cannot say who it is has no stored value to trust.
        const Identity identity = lookupIdentity(path, rec, key);
        if (!identity.known)
            return;
        if (kind == Kind::Content && !key.member) {
            const StoredFile *stored = nullptr;
            const Stored answer = storedRows(rec.SourceNr, key.file, stored);
            m_answeredLater = answer == Stored::Later;
            // None is final, because the rows of this source are all in memory. Only AskTable goes
            // on to the queries below.
            if (answer == Stored::None || answer == Stored::Later)
                return;
            if (answer == Stored::Rows) {
                QByteArray value;
                if (storedValue(stored->checksum, rec, identityHash(identity.view()), value)) {
                    rec.setHashSlot(0, value);
                    found = true;
                }
                // A loaded row that does not fit ends the look-up as well, since the table would
                // give the same row.
                return;
            }
        }
        const Found file = findFile(path, key);
        if (!file.known)
            return;

        trap.at(20);
        const KindSql &sql = sqlOf(int(kind));
        cSelectCommand &query = m_db.selectCommand(sql.get);
        query.setInt64(1, file.id);
        bindHashKey(query, kind, slot);
        cRecordset rows = query.execute();
        if (rows.atEnd())
            return;

        trap.at(30);
        if (m_settings.checkdate && rows.doubleValue(2) != rec.DateLastModified)
            return;
        // Content rows are saved with SizeKey, the other kinds with SIZE; save() makes the same
        // choice, and the two must stay alike.
        const qint64 size = kind == Kind::Content ? rec.SizeKey : rec.SIZE;
        if (m_settings.checksize && rows.int64Value(1) != size)
            return;
        if (rows.bytesView(3) != identity.view())
            return;
        const QByteArray stored = rows.blobValue(0);
        if (!usable(kind, stored))
            return;

        trap.at(40);
        // For content the slot only selects the row type; the value itself goes to slot 0 of the
        // record.
        if (kind == Kind::Audio)
            rec.HashAudioArray = audioFromBytes(stored);
        else
            rec.setHashSlot(kind == Kind::Content ? 0 : slot, stored);
        found = true;
    };
    if (deferReport) {
        try {
            body();
        } catch (...) {
            // The first failure is kept for takeDeferredReport; a later one does not replace it.
            if (!m_deferred)
                m_deferred = trap.request(std::current_exception());
            m_disabled = true;
            return false;
        }
        return found;
    }
    const bool ok = trap.run(body);
    if (!ok)
        m_disabled = true;
    return ok && found;
}

// Finds the file row and its hash row, then updates or inserts. A given identity is used as it is,
// even when empty; with null it comes from the member's look-up or from storedIdentity.
void ChecksumCache::save(Kind kind, const QString &procedure, const QString &path, const FileInfoRecord &rec,
    int slot, const QByteArray *identity)
{
    if (m_disabled)
        return;
    restoreCacheSize();
    QByteArray own;
    if (!identity && rec.ArchiveType != 0 && rec.WalkInode == 0) {
        // The archive as its look-up saw it, before the member was read.
        const FileKey key = fileKey(path, rec);
        const auto seen = m_memberIdentity.constFind(key.archive + '\0' + key.file);
        if (seen != m_memberIdentity.cend()) {
            // A member whose archive is not settled leaves own empty. The pointer is set below all
            // the same, so that the archive is not examined again and the row gets NULL.
            if (seen->ctimeNs < m_settledBefore)
                own = seen->view().toByteArray();
            // Each kept identity serves one save; the next one needs a fresh look-up.
            m_memberIdentity.erase(seen);
            identity = &own;
        }
    }
    if (!identity)
        own = storedIdentity(path, rec);
    const QByteArray &fid = identity ? *identity : own;
    Found file;
    qint64 hashId = 0;
    ErrorTrap trap(procedure, kModule, { debugRef(path), debugRef(file.id), debugRef(hashId) });
    if (kind == Kind::Picture)
        trap.addDebug([slot] { return QVariant(slot); });
    if (kind == Kind::Audio)
        trap.addDebug(debugRef(m_settings.SimilarAudioSeconds));
    const auto body = [&] {
        const KindSql &sql = sqlOf(int(kind));
        const qint64 size = kind == Kind::Content ? rec.SizeKey : rec.SIZE;
        const QByteArray checksum = kind == Kind::Audio ? audioToBytes(rec.HashAudioArray)
                                                        : rec.hashSlot(kind == Kind::Content ? 0 : slot);
        trap.at(10);
        const FileKey key = fileKey(path, rec);
        // Done before the write, so loaded rows stop answering for this file even if the write
        // fails.
        noteChanged(key);
        const size_t keyHash = hashOf(key);
        // Zero switches the own-file answers off: they cover only plain files and the two content
        // types.
        const quint64 typeBit = kind != Kind::Content || key.member ? 0
            : slot == 0                                             ? OwnChecksum
            : slot == FirstBlockType                                ? OwnFirst
                                                                    : 0;
        // knownMissing first (as findFile would): it ends the own-rows
        // answer after a write of anyone else.
        const bool missing = typeBit != 0 && knownMissing(keyHash);
        // Taken before the inserts below move the change count. Only if all rows were the cache's
        // own until now may the new file go into the own-file table.
        const bool ownRowsBefore = typeBit != 0 && m_ownRowsOnly && m_db.totalChanges() == m_ownChanges;
        quint64 ownTypes = 0;
        const qint64 own = m_ownAnswers && typeBit != 0 && !missing ? ownFile(key, keyHash, ownTypes) : 0;
        if (own > 0) {
            m_lastMiss.valid = false;
            file = { true, own };
        } else {
            file = findFile(path, key);
        }
        // The file is known but has no row of this type, so the search for one is skipped and the
        // insert follows. With the bit set, the last branch looks the row up by the id.
        if (own > 0 && (ownTypes & typeBit) == 0) {
            // No row of this type: the cache wrote every row of the table.
        } else if (!file.known) {
            trap.at(20);
            file.id = insertFile(key);
        } else {
            trap.at(30);
            // The first known file takes the table's way, so its queries
            // have run on the connection as without the own answers (the
            // end's "PRAGMA optimize" analyses the tables queries used).
            m_ownAnswers = true;
            cSelectCommand &query = m_db.selectCommand(sql.find);
            query.setInt64(1, file.id);
            bindHashKey(query, kind, slot);
            cRecordset rows = query.execute();
            if (!rows.atEnd()) {
                hashId = rows.int64Value(0);
                // Ends the select before the update writes to the table it was reading.
                rows = cRecordset();
                trap.at(40);
                cCommand &update = m_db.command(sql.update);
                update.setBlob(1, checksum);
                update.setInt64(2, size);
                update.setDouble(3, rec.DateLastModified);
                bindIdentity(update, 4, fid);
                update.setInt64(5, hashId);
                update.execute();
                // An update that touches no row counts as failed, not as an error. First-block
                // digests stay out of the counters here and below.
                const bool changed = m_db.rowsChanged() > 0;
                noteOwnWrites();
                if (!(kind == Kind::Content && slot == FirstBlockType))
                    ++(changed ? m_counters.Updated : m_counters.Failed);
                return;
            }
        }

        trap.at(50);
        // The first three parameters are alike for all kinds. Audio then has two for its key,
        // seconds and algorithm, where the others have one type, so checksum and identity move up
        // by one.
        cCommand &insert = m_db.command(sql.insert);
        insert.setInt64(1, file.id);
        insert.setInt64(2, size);
        insert.setDouble(3, rec.DateLastModified);
        if (kind == Kind::Audio) {
            insert.setInt32(4, m_settings.SimilarAudioSeconds);
            insert.setInt32(5, m_settings.SimilarAudioAlgo);
            insert.setBlob(6, checksum);
            bindIdentity(insert, 7, fid);
        } else {
            insert.setInt32(4, hashType(kind, slot));
            insert.setBlob(5, checksum);
            bindIdentity(insert, 6, fid);
        }
        insert.execute();
        // Covers the file row too, if insertFile added one above.
        noteOwnWrites();
        if (ownRowsBefore)
            noteOwnFile(keyHash, file.id, typeBit);
        if (!(kind == Kind::Content && slot == FirstBlockType))
            ++m_counters.Saved;
    };
    if (!m_deferSaveReports) {
        if (!trap.run(body))
            m_disabled = true;
        return;
    }
    try {
        body();
    } catch (...) {
        m_deferred = trap.request(std::current_exception());
        m_disabled = true;
    }
}

// Says who can answer for a plain file. The pointer in out is set only for Rows and points into
// m_storedFiles, so it must not be kept past the next storedOf or addListed, which may move the
// entries.
ChecksumCache::Stored ChecksumCache::storedRows(int sourceNr, const QByteArray &file, const StoredFile *&out)
{
    if (!sourceLoaded(sourceNr) || !file.startsWith(m_sourcePrefix[size_t(sourceNr)]))
        return Stored::AskTable;
    const StoredFile *f = findStored(file, qHash(QByteArrayView(file)));
    // During a load in steps a missing path may still come; after a full load it is not in the
    // table.
    if (!f)
        return m_inSteps ? Stored::Later : Stored::None;
    if (f->askTable)
        return Stored::AskTable;
    out = f;
    return Stored::Rows;
}

void ChecksumCache::restoreCacheSize()
{
    if (m_stepCacheSize == 0)
        return;
    // Set to 0 in the same step, so the size goes back once per load and later saves pay only for
    // the test.
    const qint64 size = std::exchange(m_stepCacheSize, 0);
    try {
        m_db.execute(u"PRAGMA cache_size=%1;"_s.arg(size));
    } catch (...) {
        // The connection's size only: the next statement meets any failure.
    }
}

// The slot that holds the file (index its place in m_storedFiles plus one),
// or the empty slot where it would go (index 0). The table is never full.
inline size_t ChecksumCache::probeStored(QByteArrayView file, size_t hash, quint32 &index) const
{
    // The table must exist and its size be a power of two; callers see to that. With 1024 slots,
    // hash 1030 starts at slot 6 and moves on from there, wrapping at the end.
    const size_t mask = m_storedSlots.size() - 1;
    const quint32 tag = quint32(hash);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const StoredSlot slot = m_storedSlots[i];
        index = slot.index;
        if (slot.index == 0)
            return i;
        if (slot.hash != tag)
            continue;
        // An equal tag is only a hint, so length and bytes are compared before the slot counts as
        // found.
        const StoredFile &f = m_storedFiles[slot.index - 1];
        if (f.pathLength == file.size()
            && std::equal(file.begin(), file.end(), m_storedBytes.begin() + f.pathAt))
            return i;
    }
}

ChecksumCache::StoredFile *ChecksumCache::findStored(QByteArrayView file, size_t hash)
{
    if (m_storedSlots.empty())
        return nullptr;
    quint32 index = 0;
    probeStored(file, hash, index);
    return index == 0 ? nullptr : &m_storedFiles[index - 1];
}

ChecksumCache::StoredFile &ChecksumCache::storedOf(QByteArrayView file, size_t hash)
{
    // Growing comes before the probe, because it moves the slots and would make the found place
    // wrong.
    if ((m_storedFiles.size() + 1) * 2 > m_storedSlots.size())
        growStoredSlots();
    quint32 index = 0;
    const size_t i = probeStored(file, hash, index);
    if (index != 0)
        return m_storedFiles[index - 1];
    StoredFile f;
    // An offset, not a pointer, as the byte store moves when it grows. For the same reason the
    // path passed in must not lie inside that store.
    f.pathAt = qsizetype(m_storedBytes.size());
    f.pathLength = qint32(file.size());
    m_storedBytes.insert(m_storedBytes.end(), file.begin(), file.end());
    m_storedFiles.push_back(f);
    // The size after the push is the entry's place plus one, which keeps 0 free for empty slots.
    m_storedSlots[i] = { quint32(hash), quint32(m_storedFiles.size()) };
    return m_storedFiles.back();
}

// Enters a batch of paths whose bytes are already in m_storedBytes. When byId is given, it
// receives the index of each row's file at id minus low: with low 100, id 103 goes to byId[3], so
// the array must reach from low to the largest id.
void ChecksumCache::addListed(
    const std::vector<ListedFile> &listed, const std::vector<quint32> &order, quint32 *byId, qint64 low)
{
    m_storedFiles.reserve(m_storedFiles.size() + listed.size());
    size_t size = std::max<size_t>(1024, m_storedSlots.size());
    // Room for the whole batch is made once, so no rehash can happen inside the loop: 600 new
    // files in an empty table need more than 1024 slots and get 2048.
    while ((m_storedFiles.size() + listed.size()) * 2 > size)
        size *= 2;
    if (size > m_storedSlots.size())
        RehashSlots(m_storedSlots, size);
    const size_t mask = m_storedSlots.size() - 1;
    // The slots of the files a few rows on are asked for ahead: the table is
    // larger than the caches, and a slot a row waits for costs more than
    // the rest of it.
    constexpr size_t kAhead = 8;
    for (size_t n = 0; n < order.size(); ++n) {
        if (n + kAhead < order.size())
            __builtin_prefetch(&m_storedSlots[listed[order[n + kAhead]].hash & mask]);
        const ListedFile &l = listed[order[n]];
        const QByteArrayView file(m_storedBytes.data() + l.pathAt, l.pathLength);
        quint32 index = 0;
        const size_t i = probeStored(file, l.hash, index);
        if (index == 0) {
            // A path met twice keeps the bytes of its first row.
            StoredFile f;
            f.pathAt = l.pathAt;
            f.pathLength = l.pathLength;
            m_storedFiles.push_back(f);
            index = quint32(m_storedFiles.size());
            m_storedSlots[i] = { quint32(l.hash), index };
        }
        if (byId)
            byId[size_t(l.id - low)] = index;
    }
}

void ChecksumCache::growStoredSlots()
{
    RehashSlots(m_storedSlots, std::max<size_t>(1024, m_storedSlots.size() * 2));
}

// Makes an entry even for a path that was not loaded. Without it storedRows would answer None for
// a file this cache has just added.
void ChecksumCache::noteChanged(const FileKey &key)
{
    if (key.member || m_sourceLoaded.empty())
        return; // nothing loaded yet: a load reads the table as it is then
    const size_t hash = qHash(QByteArrayView(key.file));
    storedOf(key.file, hash).askTable = true;
}

// Judges a loaded row as get() judges one from the table, except that identities are compared by
// hash. Value may be overwritten even when the answer is false, so callers use it only on true.
bool ChecksumCache::storedValue(
    const StoredRow &row, const FileInfoRecord &rec, size_t identity, QByteArray &value) const
{
    if (row.length < 0 || row.identity == 0 || row.identity != identity)
        return false;
    if (m_settings.checkdate && row.date != rec.DateLastModified)
        return false;
    if (m_settings.checksize && row.size != rec.SizeKey)
        return false;
    value = QByteArray(m_storedBytes.data() + row.at, row.length);
    return usable(Kind::Content, value);
}

// True means the table was read and is empty. A disabled cache and a failed query both give false,
// so the caller goes on with normal look-ups.
bool ChecksumCache::holdsNoFiles()
{
    if (m_disabled)
        return false;
    try {
        cRecordset rows = m_db.selectCommand("SELECT id FROM files LIMIT 1").execute();
        return rows.atEnd();
    } catch (...) {
        // The lookups that follow meet the failure and report it.
        return false;
    }
}

std::optional<ErrorReportRequest> ChecksumCache::takeDeferredReport()
{
    // Handing the report out also clears it, so each failure is reported once.
    return std::exchange(m_deferred, std::nullopt);
}

bool ChecksumCache::DB_Get_Hash(const QString &path, FileInfoRecord &rec)
{
    return get(Kind::Content, u"DB_Get_Hash"_s, path, rec, 0);
}

bool ChecksumCache::DB_Get_Hash_Deferred(const QString &path, FileInfoRecord &rec)
{
    return get(Kind::Content, u"DB_Get_Hash"_s, path, rec, 0, true);
}

void ChecksumCache::DB_Save_Hash(const QString &path, const FileInfoRecord &rec)
{
    save(Kind::Content, u"DB_Save_Hash"_s, path, rec, 0);
}

bool ChecksumCache::DB_Get_Hash_With_First(
    const QString &path, FileInfoRecord &rec, QByteArray &first, bool deferReport)
{
    // Cleared before anything else, so a caller never takes the digest of an earlier file for this
    // one.
    first.clear();
    m_answeredLater = false;
    if (m_disabled)
        return false;
    bool found = false;
    ErrorTrap trap(u"DB_Get_Hash"_s, kModule,
        { debugRef(path), debugRef(m_settings.checkdate), debugRef(m_settings.checksize) });
    const auto body = [&] {
        trap.at(10);
        const qint32 type = hashType(Kind::Content, 0), firstType = hashType(Kind::Content, FirstBlockType);
        const FileKey key = fileKey(path, rec);
        const Identity identity = lookupIdentity(path, rec, key);
        if (!identity.known)
            return;
        cSelectCommand *statement = nullptr;
        if (!key.member) {
            // One statement where two would be: a second search asks this of every file it compares.
            m_lastMiss.valid = false;
            if (knownMissing(hashOf(key)))
                return;
            const StoredFile *stored = nullptr;
            const Stored answer = storedRows(rec.SourceNr, key.file, stored);
            m_answeredLater = answer == Stored::Later;
            if (answer == Stored::None || answer == Stored::Later)
                return;
            if (answer == Stored::Rows) {
                QByteArray value;
                const size_t id = identityHash(identity.view());
                if (storedValue(stored->checksum, rec, id, value)) {
                    rec.setHashSlot(0, value);
                    found = true;
                }
                // The two values are judged apart: first may be filled although the function
                // returns false, when only the first-block row fits.
                if (storedValue(stored->first, rec, id, value))
                    first = value;
                return;
            }
            statement = &m_db.selectCommand(kGetPlainWithFirst);
            // Parameter 1 is the path here and the file id for a member; parameters 2 and 3 are
            // the two types in both statements.
            statement->setTextBytes(1, key.file);
        } else {
            const Found file = findFile(path, key);
            if (!file.known)
                return;
            statement = &m_db.selectCommand(kGetWithFirst);
            statement->setInt64(1, file.id);
        }
        trap.at(20);
        cSelectCommand &query = *statement;
        query.setInt32(2, type);
        query.setInt32(3, firstType);
        bool seen = false, seenFirst = false;
        for (cRecordset rows = query.execute(); !rows.atEnd(); rows.moveNext()) {
            trap.at(30);
            // The first row of each type counts, as a look-up of one type takes its first.
            const qint64 rowType = rows.int64Value(3);
            bool &taken = rowType == type ? seen : seenFirst;
            if (taken)
                continue;
            // Marked before the checks, so a first row that does not fit is not made good by a
            // second of its type. A single look-up would not see that second row either.
            taken = true;
            if (m_settings.checkdate && rows.doubleValue(2) != rec.DateLastModified)
                continue;
            if (m_settings.checksize && rows.int64Value(1) != rec.SizeKey)
                continue;
            if (rows.bytesView(4) != identity.view())
                continue;
            const QByteArray stored = rows.blobValue(0);
            if (!usable(Kind::Content, stored))
                continue;
            if (rowType == type) {
                rec.setHashSlot(0, stored);
                found = true;
            } else {
                first = stored;
            }
        }
    };
    if (deferReport) {
        try {
            body();
        } catch (...) {
            if (!m_deferred)
                m_deferred = trap.request(std::current_exception());
            m_disabled = true;
            // The failure may have come after the first-block row was taken, so a half answer is
            // withdrawn.
            first.clear();
            return false;
        }
        return found;
    }
    const bool ok = trap.run(body);
    if (!ok) {
        m_disabled = true;
        first.clear();
    }
    return ok && found;
}

void ChecksumCache::DB_Save_First_Block(
    const QString &path, const FileInfoRecord &rec, const QByteArray &digest)
{
    // save() reads content from slot 0 whatever the type, so the digest goes there in a copy and
    // the caller's record keeps its checksum.
    FileInfoRecord r = rec;
    r.setHashSlot(0, digest);
    save(Kind::Content, u"DB_Save_Hash"_s, path, r, FirstBlockType);
}

// Works through the saves in order, collecting files known to be new into runs for insertNew. For
// A, B, A with both new, the first run is A and B; the second A then passes the filter, no run
// forms, and save() updates its row.
void ChecksumCache::DB_Save_Hashes(const ContentSave *const *saves, size_t count)
{
    // Saves go through the connection's own page cache, not the load's small one.
    restoreCacheSize();
    std::vector<Pending> run;
    run.reserve(SaveRunRows);
    size_t i = 0;
    while (i < count && !m_disabled) {
        run.clear();
        ErrorTrap trap(u"DB_Save_Hash"_s, kModule, { debugRef(saves[i]->path) });
        const auto body = [&] {
            while (i < count && run.size() < SaveRunRows) {
                FileKey key;
                key.file = FileNameToBytes(saves[i]->path);
                const size_t hash = hashOf(key);
                // A path twice in one run: the second asks the table.
                const auto twice
                    = std::find_if(run.begin(), run.end(), [&](const Pending &p) { return p.hash == hash; });
                // Only hashes are compared: two paths with the same hash merely end the run early,
                // and nothing is lost.
                if (twice != run.end() || !knownMissing(hash))
                    break;
                run.push_back({ saves[i], std::move(key), hash });
                ++i;
            }
            if (!run.empty())
                insertNew(run);
        };
        if (!m_deferSaveReports) {
            if (!trap.run(body))
                m_disabled = true;
        } else {
            try {
                body();
            } catch (...) {
                m_deferred = trap.request(std::current_exception());
                m_disabled = true;
            }
        }
        // An empty run means saves[i] stopped the loop at once. It is taken here, so every round
        // moves i forward; after a failure the loop ends instead.
        if (run.empty() && !m_disabled) {
            // One the table may hold already: found and updated, or added.
            const ContentSave &one = *saves[i++];
            FileInfoRecord rec;
            rec.SIZE = rec.SizeKey = one.sizeKey;
            rec.DateLastModified = one.dateModified;
            rec.setHashSlot(0, one.checksum);
            // The identity is passed even when empty, so the file is not examined again long after
            // its bytes were read.
            save(Kind::Content, u"DB_Save_Hash"_s, one.path, rec, one.firstBlock ? FirstBlockType : 0,
                &one.identity);
        }
    }
}

bool ChecksumCache::DB_Get_Pic_Hash(const QString &path, FileInfoRecord &rec, HashNumber slot)
{
    return get(Kind::Picture, u"DB_Get_Pic_Hash"_s, path, rec, slot);
}

void ChecksumCache::DB_Save_Pic_Hash(const QString &path, const FileInfoRecord &rec, HashNumber slot)
{
    save(Kind::Picture, u"DB_Save_Pic_Hash"_s, path, rec, slot);
}

bool ChecksumCache::DB_Get_Audio_Hash(const QString &path, FileInfoRecord &rec)
{
    return get(Kind::Audio, u"DB_Get_Audio_Hash"_s, path, rec, 0);
}

void ChecksumCache::DB_Save_Audio_Hash(const QString &path, const FileInfoRecord &rec)
{
    save(Kind::Audio, u"DB_Save_Audio_Hash"_s, path, rec, 0);
}

} // namespace velmor
