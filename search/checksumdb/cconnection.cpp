/*
 * Wraps one SQLite handle: opening registers a word-wise NOCASE collation, and statements prepared
 * afterwards are kept by their SQL text until the connection closes. Scripts and opening report
 * failure as false, while transactions and statement preparation raise; both ways leave the code
 * and text in the last-error fields. Opening closes what was open before, so statement references
 * taken earlier end there.
 */
#include "search/checksumdb/cconnection.h"

#include "platform/compat/errortrap.h"
#include "platform/files/filename.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace velmor {

namespace { } // namespace

void cConnection::raiseLastError()
{
    // Code and message are read before another SQLite call on this handle can replace them.
    const int code = sqlite3_extended_errcode(m_db);
    const QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
    rememberError(code, text);
    throw RuntimeError(code, text, u"SQLite"_s);
}

void cConnection::raiseNotOpen()
{
    rememberError(SQLITE_MISUSE, u"no database open"_s);
    throw RuntimeError(m_lastErrorCode, m_lastErrorText, u"SQLite"_s);
}

cConnection::~cConnection()
{
    close();
}

void cConnection::close()
{
    // Statements first: a connection with live statements cannot close.
    m_commands.clear();
    m_queries.clear();
    // With m_db null a second close does nothing, so the destructor may follow an explicit close.
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

void cConnection::rememberError(int code, const QString &text)
{
    m_lastErrorCode = code;
    m_lastErrorText = text;
}

namespace {

// SQLite's own NOCASE, compared a word at a time while the bytes are equal:
// the file index is ordered by it, and paths share long beginnings. Same
// order as the built-in (ASCII letters folded, the shorter first on a tie, an
// equal NUL ending the comparison), so an index stays valid for any reader.
int compareNoCase(void *, int size1, const void *key1, int size2, const void *key2)
{
    // Unsigned bytes put 0x80 and above after ASCII, as the built-in order does.
    const auto *a = static_cast<const unsigned char *>(key1);
    const auto *b = static_cast<const unsigned char *>(key2);
    const int n = std::min(size1, size2);
    int i = 0;
    // Runs only while 8 bytes remain in both texts; memcpy because the keys need not be aligned.
    // On a break i still points at the start of the differing word, so the byte loop finds the
    // exact place.
    for (; i + 8 <= n; i += 8) {
        quint64 x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        // A zero byte in x: the byte-wise loop below stops at it.
        if (x != y || ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) != 0)
            break;
    }
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? int(c) + 32 : int(c); };
    for (; i < n; ++i) {
        // Folding goes to lower case, which decides where signs between the cases fall: "_" is 95
        // and "A" folds to 97, so "_" sorts first with -2. If only one side is NUL the difference
        // is not zero and is returned; two NULs fall through to the sizes.
        if (a[i] == 0 || lower(a[i]) != lower(b[i])) {
            if (const int d = lower(a[i]) - lower(b[i]))
                return d;
            break; // both end here: the sizes decide
        }
    }
    return size1 - size2;
}

} // namespace

bool cConnection::open(const QString &path, int flags)
{
    close();
    rememberError(0, {});
    const QByteArray name = FileNameToBytes(path);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still gives a handle that holds the message. It is null when
        // SQLite had no memory for one, and then rc is all there is.
        rememberError(db ? sqlite3_extended_errcode(db) : rc,
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)));
        // The handle of a failed open has to be released too; closing null is a no-op.
        sqlite3_close(db);
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    // Holds for this handle only, and comes before m_db is set, so that no kept statement is
    // prepared with the built-in collation.
    sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, compareNoCase);
    m_db = db;
    return true;
}

// One thread uses a connection: SQLite's own per-call locking is not needed.
bool cConnection::createFile(const QString &path)
{
    return open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
}

bool cConnection::openFile(const QString &path)
{
    return open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
}

bool cConnection::execute(const QString &script)
{
    if (!m_db) {
        rememberError(SQLITE_MISUSE, u"no database open"_s);
        return false;
    }
    // Tells the script's own transaction from the caller's. With "BEGIN;" and then a failing
    // insert, this is false and inTransaction() is true afterwards, so the script's transaction is
    // rolled back.
    const bool hadTransaction = inTransaction();
    const QByteArray sql = script.toUtf8();
    const int rc = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return true;
    if (!hadTransaction && inTransaction()) {
        // Keep the failure's text: the rollback would replace it.
        const int code = sqlite3_extended_errcode(m_db);
        const QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        rememberError(code, text);
        return false;
    }
    rememberError(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
    return false;
}

void cConnection::beginTransaction(TransactionKind kind)
{
    if (!m_db)
        raiseNotOpen();
    const char *sql = kind == TransactionKind::Exclusive ? "BEGIN EXCLUSIVE;"
        : kind == TransactionKind::Immediate             ? "BEGIN IMMEDIATE;"
                                                         : "BEGIN;";
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        raiseLastError();
}

void cConnection::commitTransaction()
{
    if (!m_db)
        raiseNotOpen();
    if (sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
        raiseLastError();
}

void cConnection::rollbackTransaction()
{
    if (!m_db)
        raiseNotOpen();
    if (sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr) != SQLITE_OK)
        raiseLastError();
}

bool cConnection::inTransaction() const
{
    // Asks SQLite instead of keeping a flag, because some errors make SQLite roll back by itself.
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

bool cConnection::writeChangedPages()
{
    return m_db && sqlite3_db_cacheflush(m_db) == SQLITE_OK;
}

template<class T> T &cConnection::kept(StatementCache<T> &cache, const char *sql)
{
    if (!m_db)
        raiseNotOpen();
    const std::string_view key(sql);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it->second;
    // Built before the map is touched, so a text that fails to prepare leaves no entry. The map
    // owns the statement through a pointer, so the returned reference survives a rehash.
    std::unique_ptr<T> statement(new T(*this, QByteArray(sql)));
    T &result = *statement;
    cache.emplace(std::string(key), std::move(statement));
    return result;
}

cCommand &cConnection::command(const char *sql)
{
    return kept(m_commands, sql);
}

cSelectCommand &cConnection::selectCommand(const char *sql)
{
    return kept(m_queries, sql);
}

cRecordset cConnection::query(const QString &sql)
{
    // These bytes need to live only for the look-up: kept() copies the text for both the key and
    // the statement.
    const QByteArray text = sql.toUtf8();
    return selectCommand(text.constData()).execute();
}

qint64 cConnection::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

QString cConnection::lastErrorText() const
{
    return m_lastErrorText;
}

int cConnection::lastErrorCode() const
{
    return m_lastErrorCode;
}

qint64 cConnection::rowsChanged() const
{
    return m_db ? sqlite3_changes64(m_db) : 0;
}

qint64 cConnection::totalChanges() const
{
    return m_db ? sqlite3_total_changes64(m_db) : 0;
}

qint64 cConnection::fileSize() const
{
    // SQLite gives an empty name for an in-memory or temporary database, which counts as size 0.
    const char *file = m_db ? sqlite3_db_filename(m_db, "main") : nullptr;
    struct stat st
    {
    };
    if (!file || !*file || ::stat(file, &st) != 0)
        return 0;
    return qint64(st.st_size);
}

} // namespace velmor
