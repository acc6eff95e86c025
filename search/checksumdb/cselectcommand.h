#pragma once

#include "search/checksumdb/crecordset.h"
#include "search/checksumdb/sqlitestatement.h"

namespace velmor {

// A prepared query: bind the parameters, then read its rows through the recordset.
class cSelectCommand : public SqliteStatement
{
public:
    // Starts the query with the bound parameters; the recordset stands on the
    // first row (or at the end). One recordset at a time per statement.
    cRecordset execute();

private:
    using SqliteStatement::SqliteStatement;
    friend class cConnection;
};

} // namespace velmor
