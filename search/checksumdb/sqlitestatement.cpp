/*
 * Wraps one prepared SQLite statement that is run many times. A run goes through beginUse, the set
 * methods, execute and finishRun, steered by two flags: m_bound while parameters are being
 * collected, m_busy while a recordset reads rows. cCommand finishes within execute, whereas
 * cSelectCommand hands the run to a cRecordset that finishes it later. Failures are noted at the
 * connection and thrown as RuntimeError.
 */
#include "search/checksumdb/sqlitestatement.h"

#include "search/checksumdb/ccommand.h"
#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/cselectcommand.h"

#include "platform/compat/errortrap.h"
#include "platform/files/filename.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace velmor {

SqliteStatement::SqliteStatement(cConnection &connection, const QByteArray &sql)
    : m_connection(connection)
    , m_db(connection.handle())
    , m_sql(sql)
{
    const int rc = sqlite3_prepare_v3(
        m_db, m_sql.constData(), int(m_sql.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
    // SQLite reports success without a statement for SQL that is empty or only a comment; this
    // counts as misuse. The cleanup happens here because the destructor does not run when a
    // constructor throws.
    if (rc != SQLITE_OK || !m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        raise(rc == SQLITE_OK ? SQLITE_MISUSE : rc);
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::raise(int code) const
{
    QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (code == SQLITE_MISUSE && !m_sql.isEmpty())
        text += u" ("_s + QString::fromUtf8(m_sql) + u')';
    m_connection.rememberError(code, text);
    throw RuntimeError(code, text, u"SQLite"_s);
}

void SqliteStatement::check(int code) const
{
    if (code != SQLITE_OK)
        raise(code);
}

void SqliteStatement::beginUse()
{
    // Checked first, since a reset would pull the rows away from the recordset.
    if (m_busy) {
        const QString text = u"statement still reading rows: "_s + QString::fromUtf8(m_sql);
        m_connection.rememberError(SQLITE_MISUSE, text);
        throw RuntimeError(SQLITE_MISUSE, text, u"SQLite"_s);
    }
    // In setText, setInt64, execute only the first call clears the old values. A parameter not set
    // for this run is therefore NULL and never keeps its last value.
    if (m_bound)
        return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_bound = true;
}

void SqliteStatement::finishRun()
{
    sqlite3_reset(m_stmt);
    m_bound = false;
    m_busy = false;
}

void SqliteStatement::setText(int index, const QString &value)
{
    setTextBytes(index, FileNameToBytes(value));
}

void SqliteStatement::setTextBytes(int index, const QByteArray &bytes)
{
    beginUse();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which setText needs because it passes a
    // temporary.
    check(sqlite3_bind_text64(
        m_stmt, index, bytes.constData(), quint64(bytes.size()), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void SqliteStatement::setInt32(int index, qint32 value)
{
    beginUse();
    check(sqlite3_bind_int(m_stmt, index, value));
}

void SqliteStatement::setInt64(int index, qint64 value)
{
    beginUse();
    check(sqlite3_bind_int64(m_stmt, index, value));
}

void SqliteStatement::setDouble(int index, double value)
{
    beginUse();
    check(sqlite3_bind_double(m_stmt, index, value));
}

void SqliteStatement::setBlob(int index, const QByteArray &value)
{
    setBlob(index, value.constData(), value.size());
}

void SqliteStatement::setBlob(int index, const void *data, qsizetype bytes)
{
    beginUse();
    // An empty blob stays a blob of length 0, never NULL.
    static const char empty = 0;
    // SQLite would bind a null pointer as NULL, hence the address of a real byte.
    check(sqlite3_bind_blob64(
        m_stmt, index, bytes > 0 ? data : &empty, quint64(bytes > 0 ? bytes : 0), SQLITE_TRANSIENT));
}

void SqliteStatement::setNull(int index)
{
    beginUse();
    check(sqlite3_bind_null(m_stmt, index));
}

void cCommand::execute()
{
    beginUse();
    int rc = sqlite3_step(m_stmt);
    // Rows are stepped over and dropped, so a statement that returns some still runs to its end.
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_DONE) {
        // The message belongs to the step; read it before the reset.
        const QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
        const int code = sqlite3_extended_errcode(m_db);
        finishRun();
        m_connection.rememberError(code, text);
        throw RuntimeError(code, text, u"SQLite"_s);
    }
    finishRun();
}

cRecordset cSelectCommand::execute()
{
    beginUse();
    // If the first step fails, moveNext releases the recordset and so clears this flag before it
    // throws; the statement can be used again.
    m_busy = true;
    cRecordset rows(this);
    rows.moveNext();
    return rows;
}

} // namespace velmor
