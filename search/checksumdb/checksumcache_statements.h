#pragma once

// The statements of the checksum cache, shared by its look-ups and its load, and the sizes the
// load works with. Only the cache's own files include it.

#include <QtGlobal>

#include <cstddef>

namespace velmor::checksumcachesql {

// The path columns compare without regard to case (their schema). The first
// equality lets the index on them find the candidates; the second, in binary
// collation, keeps only the exact path, so "/a/X.jpg" never answers for
// "/a/x.jpg". A plain file never matches a member's row.
inline constexpr const char *kFindPlain
    = "SELECT id FROM files WHERE file = ?1 AND archive IS NULL AND file = ?1 COLLATE BINARY";
inline constexpr const char *kFindMember
    = "SELECT id FROM files WHERE file = ?1 AND archive = ?2 AND file = ?1 COLLATE BINARY "
      "AND archive = ?2 COLLATE BINARY";
inline constexpr const char *kInsertPlain = "INSERT INTO files (file) VALUES (?)";
// A plain file's row by its id (the path checked by the caller).
inline constexpr const char *kFileOfId = "SELECT file FROM files WHERE id = ? AND archive IS NULL";
inline constexpr const char *kInsertMember = "INSERT INTO files (file,archive) VALUES (?,?)";

struct KindSql
{
    const char *get;
    const char *find;
    const char *update;
    const char *insert;
};

// Every value goes with the identity of its file (fid, see storedIdentity).
inline constexpr KindSql kContentSql {
    "SELECT checksum, fsize, fdate, fid FROM hashc WHERE fileid = ? AND ctype = ?",
    "SELECT id,fsize,fdate FROM hashc WHERE fileid = ? AND ctype = ?",
    "UPDATE hashc SET checksum=?,fsize=?,fdate=?,fid=? WHERE id = ?",
    "INSERT INTO hashc (fileid,fsize,fdate,ctype,checksum,fid) VALUES (?,?,?,?,?,?)",
};
inline constexpr KindSql kPictureSql {
    "SELECT checksum, fsize, fdate, fid FROM hashp WHERE fileid = ? AND ctype = ?",
    "SELECT id,fsize,fdate FROM hashp WHERE fileid = ? AND ctype = ?",
    "UPDATE hashp SET checksum=?,fsize=?,fdate=?,fid=? WHERE id = ?",
    "INSERT INTO hashp (fileid,fsize,fdate,ctype,checksum,fid) VALUES (?,?,?,?,?,?)",
};
inline constexpr KindSql kAudioSql {
    "SELECT checksum, fsize, fdate, fid FROM hasha WHERE fileid = ? AND seconds = ? AND algo = ?",
    "SELECT id FROM hasha WHERE fileid = ? AND seconds = ? AND algo = ?",
    "UPDATE hasha SET checksum=?,fsize=?,fdate=?,fid=? WHERE id = ?",
    "INSERT INTO hasha (fileid,fsize,fdate,seconds,algo,checksum,fid) VALUES (?,?,?,?,?,?,?)",
};

// A content checksum and the first-block digest of one file in one look-up.
inline constexpr const char *kGetWithFirst
    = "SELECT checksum, fsize, fdate, ctype, fid FROM hashc WHERE fileid = ? AND ctype IN (?, ?)";
// The same for a plain file in one statement, its files row found by the path as kFindPlain finds it.
inline constexpr const char *kGetPlainWithFirst
    = "SELECT h.checksum, h.fsize, h.fdate, h.ctype, h.fid FROM files f JOIN hashc h ON h.fileid = f.id "
      "WHERE f.file = ?1 AND f.archive IS NULL AND f.file = ?1 COLLATE BINARY AND h.ctype IN (?2, ?3)";

// The content rows of every plain file below a folder: the files whose path
// (without regard to case, as the index orders them) lies from "folder/" up
// to "folder0"; the exact prefix is checked as the rows come.
inline constexpr const char *kLoadPlainBelow
    = "SELECT f.file, h.checksum, h.fsize, h.fdate, h.ctype, h.fid "
      "FROM files f JOIN hashc h ON h.fileid = f.id "
      "WHERE f.file >= ?1 AND f.file < ?2 AND f.archive IS NULL AND h.ctype IN (?3, ?4)";

// The same in two steps that need no look-up per file: the files rows of the
// range, then the content rows of their ids' span in the index's order
// (file, type, row: the first row of a type per file comes first).
inline constexpr const char *kFilesBelow
    = "SELECT id, file FROM files WHERE file >= ?1 AND file < ?2 AND archive IS NULL";
inline constexpr const char *kRowsOfIds
    = "SELECT fileid, checksum, fsize, fdate, ctype, fid FROM hashc WHERE fileid >= ?1 AND fileid <= ?2 "
      "AND ctype IN (?3, ?4) ORDER BY fileid, ctype, id";

// The page cache (in KB) while the stored rows are read ahead.
inline constexpr int kLoadCacheKb = 2048;
// The most the load sets aside up front for what it reads; a larger
// database's load grows past it as it needs.
inline constexpr qint64 kLoadRoomBytes = qint64(64) << 20;
// A files row takes at least this much of the file: its path (a few bytes
// at the least) in the table and in both path indexes, each with its id and
// record header.
inline constexpr size_t kLeastFileRowBytes = 24;

// A content table that holds little but one tree's rows is read in its own
// order instead: one pass, no seek per row. Its first row of a type per file
// is still the one of the smallest id.
inline constexpr const char *kLastContentRow = "SELECT max(id) FROM hashc";
inline constexpr const char *kContentRowsInOrder
    = "SELECT fileid, checksum, fsize, fdate, ctype, fid FROM hashc WHERE id <= ?1";

// The load in steps: the files rows of a span of ids. Files rows it looks at
// first, spread over the ids: when fewer than half of them lie below the
// source folders, the table holds mostly other trees, and its path index
// finds the sources' rows sooner than a pass over every id.
inline constexpr const char *kLastFile = "SELECT max(id) FROM files";
inline constexpr const char *kFilesOfIds
    = "SELECT id, file FROM files WHERE id >= ?1 AND id < ?2 AND archive IS NULL";
inline constexpr int kStepSamples = 64;

} // namespace velmor::checksumcachesql
