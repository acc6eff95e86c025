#pragma once

#include "records/fileinforecord.h"

#include <QString>

namespace velmor {

// Where the content comparison looks up and keeps content checksums between
// searches (the checksum database). Tests pass a fake.
class ChecksumStore
{
public:
    virtual ~ChecksumStore() = default;
    // True when hash slot 0 of the record was filled from the store.
    virtual bool DB_Get_Hash(const QString &path, FileInfoRecord &rec) = 0;
    virtual void DB_Save_Hash(const QString &path, const FileInfoRecord &rec) = 0;
};

} // namespace velmor
