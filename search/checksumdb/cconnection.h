#pragma once

#include "search/checksumdb/ccommand.h"
#include "search/checksumdb/crecordset.h"
#include "search/checksumdb/cselectcommand.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;

namespace velmor {

// One connection to an SQLite database file: our thin layer over the sqlite3
// C API. Statements are prepared once per SQL text and kept until the
// connection closes, so the per-file lookups of a search do not parse SQL
// again. Values only ever reach SQL as bound parameters.
//
// Not thread-safe: one thread uses a connection.
class cConnection
{
public:
    cConnection() = default;
    cConnection(const cConnection &) = delete;
    cConnection &operator=(const cConnection &) = delete;
    ~cConnection();

    // Creates the file when it is missing and opens it for reading and
    // writing. False with the reason in lastErrorText() on failure.
    bool createFile(const QString &path);
    // Opens an existing file for reading and writing; a missing file fails.
    bool openFile(const QString &path);
    bool isOpen() const { return m_db != nullptr; }
    // Finalises every kept statement and closes the file (releasing its locks).
    void close();

    // Runs one or more statements separated by ";" in order; stops at the
    // first failure. A transaction that the script opened and left open by
    // failing is rolled back, one the caller had open is left alone.
    bool execute(const QString &script);

    enum class TransactionKind { Deferred, Immediate, Exclusive };
    // Raise RuntimeError on failure.
    void beginTransaction(TransactionKind kind = TransactionKind::Deferred);
    void commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const;
    // Writes the pages an open transaction changed to the file now (they stay
    // cached, clean), so that its commit has less to write. Nothing becomes
    // durable or visible before the commit; a rollback still undoes them.
    // False on failure (which the next statement then reports).
    bool writeChangedPages();

    // The kept statement of this SQL text (prepared on first use); raises
    // when the text does not prepare.
    cCommand &command(const char *sql);
    cSelectCommand &selectCommand(const char *sql);
    // A query without parameters.
    cRecordset query(const QString &sql);

    qint64 lastInsertRowId() const;
    // SQLite's text and (extended) result code of the last failure on this
    // connection (open, script, transaction or statement).
    QString lastErrorText() const;
    int lastErrorCode() const;
    // Rows changed by the last insert, update or delete.
    qint64 rowsChanged() const;
    // Rows changed since the connection opened; a value that has not moved
    // means this connection has written nothing in between.
    qint64 totalChanges() const;
    // The size in bytes of the database file as it is on disk now (0 when
    // there is no file, or it cannot be told). Asks the file, not SQLite.
    qint64 fileSize() const;

    sqlite3 *handle() const { return m_db; }

private:
    bool open(const QString &path, int flags);
    // SQL text -> kept statement; looked up by the caller's text without a copy.
    struct SqlHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view sql) const { return std::hash<std::string_view> {}(sql); }
    };
    template<class T>
    using StatementCache = std::unordered_map<std::string, std::unique_ptr<T>, SqlHash, std::equal_to<>>;
    template<class T> T &kept(StatementCache<T> &cache, const char *sql);
    void rememberError(int code, const QString &text);
    [[noreturn]] void raiseLastError();
    [[noreturn]] void raiseNotOpen();

    sqlite3 *m_db = nullptr;
    StatementCache<cCommand> m_commands;
    StatementCache<cSelectCommand> m_queries;
    int m_lastErrorCode = 0;
    QString m_lastErrorText;

    friend class SqliteStatement;
    friend class cCommand;
    friend class cRecordset;
};

} // namespace velmor
