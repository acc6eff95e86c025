#pragma once

#include "search/checksumdb/checksumdatabase.h"
#include "tests/support/temptree.h"

#include <QDir>
#include <QString>

using namespace Qt::StringLiterals;

namespace velmor::test {

// A data folder of its own, with its "db" folder, for the checksum database
// while it lives; then the database is released and the old folder is back.
class DbDataFolder
{
public:
    DbDataFolder()
        : m_previous(DBDataPath())
        , m_made(QDir().mkpath(m_data.path() + u"/db"_s))
    {
        SetDBDataPath(m_data.path());
    }
    ~DbDataFolder()
    {
        ReleaseDBChecksum();
        SetDBDataPath(m_previous);
    }
    DbDataFolder(const DbDataFolder &) = delete;
    DbDataFolder &operator=(const DbDataFolder &) = delete;

    // Whether its "db" folder was made.
    bool made() const { return m_made; }
    QString path() const { return m_data.path(); }

private:
    TempTree m_data;
    QString m_previous;
    bool m_made;
};

} // namespace velmor::test
