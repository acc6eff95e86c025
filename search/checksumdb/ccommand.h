#pragma once

#include "search/checksumdb/sqlitestatement.h"

namespace velmor {

// A prepared insert, update or delete: bind the parameters, then execute once.
class cCommand : public SqliteStatement
{
public:
    // Runs the statement once with the bound parameters; raises on failure.
    void execute();

private:
    using SqliteStatement::SqliteStatement;
    friend class cConnection;
};

} // namespace velmor
