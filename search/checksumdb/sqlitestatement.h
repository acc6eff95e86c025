#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace velmor {

class cConnection;

// One prepared statement with parameters bound by 1-based position. It is
// prepared once and kept by its connection for the connection's life: every
// use resets it and clears the bindings of the use before.
//
// Texts are bound as the bytes FileNameToBytes gives, so a path that is not
// valid UTF-8 is stored as its own bytes and two such paths never collapse
// into one text.
//
// Failures raise RuntimeError (number: the SQLite result code, description:
// SQLite's message).
class SqliteStatement
{
public:
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    ~SqliteStatement();

    void setText(int index, const QString &value);
    // Binds bytes FileNameToBytes already gave.
    void setTextBytes(int index, const QByteArray &bytes);
    void setInt32(int index, qint32 value);
    void setInt64(int index, qint64 value);
    void setDouble(int index, double value);
    void setBlob(int index, const QByteArray &value);
    void setBlob(int index, const void *data, qsizetype bytes);
    void setNull(int index);

    const QByteArray &sql() const { return m_sql; }

protected:
    SqliteStatement(cConnection &connection, const QByteArray &sql);

    // Leaves the last run: reset, bindings kept until the next use begins.
    void finishRun();
    // Called before the first bind of a new use.
    void beginUse();
    [[noreturn]] void raise(int code) const;
    void check(int code) const;

    cConnection &m_connection;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QByteArray m_sql;
    bool m_bound = false; // bindings of the current use are in place
    bool m_busy = false; // a recordset is reading its rows

    friend class cConnection;
    friend class cRecordset;
};

} // namespace velmor
