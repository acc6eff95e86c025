/*
 * Reads query results row by row straight from the prepared statement, without storing rows.
 * cSelectCommand::execute makes the recordset and calls moveNext once to reach the first row; the
 * caller then reads fields and steps on until atEnd. While a recordset holds its statement, that
 * statement refuses new bindings and runs; release() frees it again. Without a current row the
 * readers give null, zero or empty values and do not touch SQLite.
 */
#include "search/checksumdb/crecordset.h"

#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/sqlitestatement.h"

#include "platform/compat/errortrap.h"
#include "platform/files/filename.h"

#include <sqlite3.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace velmor {

// Not at the end, though no row has been read yet: moveNext would otherwise return without taking
// the first step.
cRecordset::cRecordset(SqliteStatement *statement)
    : m_statement(statement)
    , m_atEnd(false)
{ }

// The source is left without a statement, so its destructor cannot reset the rows the new owner is
// reading.
cRecordset::cRecordset(cRecordset &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr))
    , m_atEnd(std::exchange(other.m_atEnd, true))
{ }

cRecordset &cRecordset::operator=(cRecordset &&other) noexcept
{
    if (this != &other) {
        // Frees the statement held so far. A new run of that same statement cannot be assigned
        // directly: its execute() comes first and raises while this recordset still holds it.
        release();
        m_statement = std::exchange(other.m_statement, nullptr);
        m_atEnd = std::exchange(other.m_atEnd, true);
    }
    return *this;
}

cRecordset::~cRecordset()
{
    release();
}

void cRecordset::release()
{
    if (m_statement)
        m_statement->finishRun();
    m_statement = nullptr;
    m_atEnd = true;
}

void cRecordset::moveNext()
{
    if (!m_statement || m_atEnd)
        return;
    const int rc = sqlite3_step(m_statement->m_stmt);
    if (rc == SQLITE_ROW)
        return;
    if (rc == SQLITE_DONE) {
        // The statement stays held after the last row, so column names can still be asked for, but
        // it cannot run again until the recordset is destroyed or assigned to.
        m_atEnd = true;
        return;
    }
    // release() resets the statement and drops the pointer, so handle, text and code are fetched
    // before it.
    sqlite3 *db = m_statement->m_db;
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    const int code = sqlite3_extended_errcode(db);
    m_statement->m_connection.rememberError(code, text);
    release();
    throw RuntimeError(code, text, u"SQLite"_s);
}

int cRecordset::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement->m_stmt) : 0;
}

int cRecordset::columnIndex(const QString &name) const
{
    const int n = columnCount();
    // With duplicate names the leftmost column wins.
    for (int i = 0; i < n; ++i) {
        const char *col = sqlite3_column_name(m_statement->m_stmt, i);
        if (col && QString::fromUtf8(col).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool cRecordset::isNull(int column) const
{
    if (!m_statement || m_atEnd)
        return true;
    return sqlite3_column_type(m_statement->m_stmt, column) == SQLITE_NULL;
}

QVariant cRecordset::value(const QString &column) const
{
    const int i = columnIndex(column);
    // An unknown name raises, because an invalid variant would look like NULL.
    if (i < 0)
        throw RuntimeError(3265, u"no column "_s + column + u" in the result"_s, u"SQLite"_s);
    return value(i);
}

QVariant cRecordset::value(int column) const
{
    if (!m_statement || m_atEnd)
        return {};
    sqlite3_stmt *st = m_statement->m_stmt;
    // SQLite types each value, not the column, so the variant's type can change from row to row.
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(st, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, column);
    case SQLITE_TEXT: {
        // The text is fetched before its length, so the length counts the UTF-8 bytes just
        // returned.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
        return FileNameFromBytes(QByteArrayView(text, sqlite3_column_bytes(st, column)));
    }
    case SQLITE_BLOB:
        return blobValue(column);
    default:
        return {};
    }
}

qint64 cRecordset::int64Value(int column) const
{
    if (!m_statement || m_atEnd)
        return 0;
    // SQLite turns NULL into 0 here; isNull tells the two apart.
    return sqlite3_column_int64(m_statement->m_stmt, column);
}

double cRecordset::doubleValue(int column) const
{
    if (!m_statement || m_atEnd)
        return 0;
    return sqlite3_column_double(m_statement->m_stmt, column);
}

QByteArray cRecordset::blobValue(int column) const
{
    if (!m_statement || m_atEnd)
        return {};
    sqlite3_stmt *st = m_statement->m_stmt;
    const void *data = sqlite3_column_blob(st, column);
    const int bytes = sqlite3_column_bytes(st, column);
    // NULL and a blob of length 0 both come back empty.
    if (!data || bytes <= 0)
        return QByteArray();
    return QByteArray(static_cast<const char *>(data), bytes);
}

QByteArrayView cRecordset::bytesView(int column) const
{
    if (!m_statement || m_atEnd)
        return {};
    sqlite3_stmt *st = m_statement->m_stmt;
    const void *data = sqlite3_column_blob(st, column);
    const int bytes = sqlite3_column_bytes(st, column);
    if (!data || bytes <= 0)
        return {};
    // Points into SQLite's memory, so releasing the recordset ends it as well.
    return QByteArrayView(static_cast<const char *>(data), bytes);
}

} // namespace velmor
