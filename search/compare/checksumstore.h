#pragma once

#include "records/fileinforecord.h"

#include <QString>

namespace velmor {

// Where the content comparison looks up and keeps content checksums between
// searches (the checksum database). Tests pass a fake. While files are
// announced on a thread of their own, DB_Get_Hash_Ahead comes from that
// thread while the others come from the check's: a store must allow that.
class ChecksumStore
{
public:
    virtual ~ChecksumStore() = default;
    // True when hash slot 0 of the record was filled from the store.
    virtual bool DB_Get_Hash(const QString &path, FileInfoRecord &rec) = 0;
    virtual void DB_Save_Hash(const QString &path, const FileInfoRecord &rec) = 0;
    // DB_Get_Hash for the thread that announces files ahead of the check:
    // it shows no dialog (a failure is reported by the next call on the
    // check's thread).
    virtual bool DB_Get_Hash_Ahead(const QString &path, FileInfoRecord &rec)
    {
        return DB_Get_Hash(path, rec);
    }
    // DB_Get_Hash (ahead: DB_Get_Hash_Ahead) that also gives the digest of
    // the file's first block when the store keeps one (else first is empty):
    // a file known by both needs no read, and its partners no whole checksum
    // but where their first blocks are equal.
    virtual bool DB_Get_Hash_With_First(
        const QString &path, FileInfoRecord &rec, QByteArray &first, bool ahead)
    {
        first.clear();
        return ahead ? DB_Get_Hash_Ahead(path, rec) : DB_Get_Hash(path, rec);
    }
    // Keeps the first-block digest of a plain file longer than its first
    // block (SizeKey and date of the record) for the next search.
    virtual void DB_Save_First_Block(const QString &path, const FileInfoRecord &rec, const QByteArray &digest)
    {
        Q_UNUSED(path);
        Q_UNUSED(rec);
        Q_UNUSED(digest);
    }
    // Picture fingerprints by slot (under the search's type + slot) and audio
    // fingerprints (under the search's length and algorithm). A store that
    // keeps none answers false.
    virtual bool DB_Get_Pic_Hash(const QString &path, FileInfoRecord &rec, HashNumber slot)
    {
        Q_UNUSED(path);
        Q_UNUSED(rec);
        Q_UNUSED(slot);
        return false;
    }
    virtual void DB_Save_Pic_Hash(const QString &path, const FileInfoRecord &rec, HashNumber slot)
    {
        Q_UNUSED(path);
        Q_UNUSED(rec);
        Q_UNUSED(slot);
    }
    // True when HashAudioArray was filled.
    virtual bool DB_Get_Audio_Hash(const QString &path, FileInfoRecord &rec)
    {
        Q_UNUSED(path);
        Q_UNUSED(rec);
        return false;
    }
    virtual void DB_Save_Audio_Hash(const QString &path, const FileInfoRecord &rec)
    {
        Q_UNUSED(path);
        Q_UNUSED(rec);
    }
};

} // namespace velmor
