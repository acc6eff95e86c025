#pragma once

#include "search/compare/checksumstore.h"

namespace velmor {

class ChecksumCache;

// The checksum database's cache behind the store interface.
class ChecksumCacheStore final : public ChecksumStore
{
public:
    explicit ChecksumCacheStore(ChecksumCache &cache)
        : m_cache(cache)
    { }
    bool DB_Get_Hash(const QString &path, FileInfoRecord &rec) override;
    void DB_Save_Hash(const QString &path, const FileInfoRecord &rec) override;
    bool DB_Get_Pic_Hash(const QString &path, FileInfoRecord &rec, HashNumber slot) override;
    void DB_Save_Pic_Hash(const QString &path, const FileInfoRecord &rec, HashNumber slot) override;
    bool DB_Get_Audio_Hash(const QString &path, FileInfoRecord &rec) override;
    void DB_Save_Audio_Hash(const QString &path, const FileInfoRecord &rec) override;

private:
    ChecksumCache &m_cache;
};

} // namespace velmor
