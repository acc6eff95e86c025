#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

namespace velmor {

class SqliteStatement;

// The rows of a query, read one at a time from the statement that produced
// them. It must not outlive its connection. Moving hands the rows over.
class cRecordset
{
public:
    cRecordset() = default;
    cRecordset(cRecordset &&other) noexcept;
    cRecordset &operator=(cRecordset &&other) noexcept;
    cRecordset(const cRecordset &) = delete;
    cRecordset &operator=(const cRecordset &) = delete;
    ~cRecordset();

    // True once the last row has been passed (or there was none).
    bool atEnd() const { return m_atEnd; }
    // Steps to the next row; raises on a failure of the database.
    void moveNext();

    int columnCount() const;
    // Index of the column of that name (compared without regard to case), -1 when absent.
    int columnIndex(const QString &name) const;

    // Fields of the current row: integer, double, text (bytes back through
    // FileNameFromBytes), byte array, or an invalid variant for NULL.
    QVariant value(const QString &column) const;
    QVariant value(int column) const;
    qint64 int64Value(int column) const;
    double doubleValue(int column) const;
    QByteArray blobValue(int column) const;
    // The bytes of a text or blob field without a copy: valid until the next step.
    QByteArrayView bytesView(int column) const;
    bool isNull(int column) const;

private:
    explicit cRecordset(SqliteStatement *statement);
    void release();

    SqliteStatement *m_statement = nullptr;
    bool m_atEnd = true;

    friend class cSelectCommand;
    friend class cConnection;
};

} // namespace velmor
