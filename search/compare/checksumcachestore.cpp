#include "search/compare/checksumcachestore.h"

#include "search/checksumdb/checksumcache.h"

namespace velmor {

bool ChecksumCacheStore::DB_Get_Hash(const QString &path, FileInfoRecord &rec)
{
    return m_cache.DB_Get_Hash(path, rec);
}

void ChecksumCacheStore::DB_Save_Hash(const QString &path, const FileInfoRecord &rec)
{
    m_cache.DB_Save_Hash(path, rec);
}

bool ChecksumCacheStore::DB_Get_Pic_Hash(const QString &path, FileInfoRecord &rec, HashNumber slot)
{
    return m_cache.DB_Get_Pic_Hash(path, rec, slot);
}

void ChecksumCacheStore::DB_Save_Pic_Hash(const QString &path, const FileInfoRecord &rec, HashNumber slot)
{
    m_cache.DB_Save_Pic_Hash(path, rec, slot);
}

bool ChecksumCacheStore::DB_Get_Audio_Hash(const QString &path, FileInfoRecord &rec)
{
    return m_cache.DB_Get_Audio_Hash(path, rec);
}

void ChecksumCacheStore::DB_Save_Audio_Hash(const QString &path, const FileInfoRecord &rec)
{
    m_cache.DB_Save_Audio_Hash(path, rec);
}

} // namespace velmor
