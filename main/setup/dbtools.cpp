/*
 * Keeps the checksum database in step with the disk: one function drops the rows of files that are
 * gone, the other empties the tables. Cleaning reads the file list into memory, then works through
 * it in slices, each in its own transaction, and reports progress after each commit. DBPathIsGone
 * decides what counts as gone and spares paths whose storage may just not be mounted.
 */
#include "main/setup/dbtools.h"

#include "platform/compat/errortrap.h"
#include "search/checksumdb/ccommand.h"
#include "search/checksumdb/checksumcache.h"
#include "search/checksumdb/cselectcommand.h"
#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/crecordset.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

bool Exists(const QString &path)
{
    struct stat st
    {
    };
    // lstat does not follow links, so a link whose target is missing still counts as existing.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool BelowMediaPlace(const QString &folder)
{
    for (const char *root : { "/media", "/run/media", "/mnt" }) {
        const QString r = QString::fromLatin1(root);
        // The added slash keeps '/mnt2' from passing as '/mnt'.
        if (folder == r || folder.startsWith(r + QLatin1Char('/')))
            return true;
    }
    return false;
}

struct FileRow
{
    qint64 id;
    QString path;
};

} // namespace

bool DBPathIsGone(const QString &path)
{
    if (Exists(path))
        return false;
    QString folder = QFileInfo(path).path();
    // The folder is there and the file is not, so it was removed, even on a mounted drive.
    if (Exists(folder))
        return true;
    // Up to the nearest folder that exists: the parent of the first missing one.
    while (!folder.isEmpty() && folder != QLatin1String("/") && !Exists(folder))
        folder = QFileInfo(folder).path();
    if (BelowMediaPlace(folder))
        return false;
    // An empty folder may be a mount point with nothing mounted: for /data/disk/a/b.txt with
    // /data/disk empty, the row is kept.
    return !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

DBCleanResult CleanChecksumDatabase(
    cConnection &db, const std::function<bool(qint64, qint64)> &progress, qint64 sliceRows)
{
    DBCleanResult r;
    QList<FileRow> rows;
    try {
        for (cRecordset rs = db.query(u"SELECT id,file,archive FROM files"_s); !rs.atEnd(); rs.moveNext()) {
            const QString archive = rs.value(2).toString();
            // A file inside an archive is judged by the archive, as its own path is not on the
            // disk.
            rows.append({ rs.int64Value(0), archive.isEmpty() ? rs.value(1).toString() : archive });
        }
    } catch (const RuntimeError &e) {
        r.ok = false;
        r.error = e.err().Description;
        return r;
    }
    const qint64 total = rows.size();
    qint64 done = 0;
    while (done < total) {
        // At least one row per slice, or a sliceRows of 0 would loop forever.
        const qint64 end = std::min(total, done + std::max<qint64>(1, sliceRows));
        try {
            db.beginTransaction();
            for (qint64 i = done; i < end; ++i) {
                if (!DBPathIsGone(rows[i].path))
                    continue;
                // The first-block digests kept beside the checksums go too, uncounted.
                cSelectCommand &digests
                    = db.selectCommand("SELECT count(id) FROM hashc WHERE fileid = ? AND ctype >= ?");
                digests.setInt64(1, rows[i].id);
                digests.setInt32(2, ChecksumCache::FirstBlockType);
                cRecordset counted = digests.execute();
                // Taken off beforehand because the hashc delete below counts these rows as well.
                // With 2 hasha rows and 3 hashc rows, 1 of them a first-block digest, the sum is
                // -1 + 2 + 3 = 4.
                r.checksumsRemoved -= counted.atEnd() ? 0 : counted.int64Value(0);
                for (const char *sql : { "DELETE FROM hasha WHERE fileid = ?",
                         "DELETE FROM hashp WHERE fileid = ?", "DELETE FROM hashc WHERE fileid = ?" }) {
                    cCommand &c = db.command(sql);
                    c.setInt64(1, rows[i].id);
                    c.execute();
                    r.checksumsRemoved += db.rowsChanged();
                }
                cCommand &f = db.command("DELETE FROM files WHERE id = ?");
                f.setInt64(1, rows[i].id);
                f.execute();
                r.filesRemoved += db.rowsChanged();
            }
            db.commitTransaction();
        } catch (const RuntimeError &e) {
            if (db.inTransaction())
                db.rollbackTransaction();
            r.ok = false;
            r.error = e.err().Description;
            return r;
        }
        done = end;
        // The slice is already committed, so a stop keeps what was removed so far and still runs
        // the compaction below. A refusal after the last slice is not a stop.
        if (progress && !progress(done, total) && done < total) {
            r.stopped = true;
            break;
        }
    }
    db.execute(u"VACUUM"_s);
    db.execute(u"PRAGMA optimize;"_s);
    return r;
}

bool ResetChecksumDatabase(cConnection &db, QString &error)
{
    const bool ok = db.execute(
        u"BEGIN; DELETE FROM hasha; DELETE FROM hashp; DELETE FROM hashc; DELETE FROM files; COMMIT;"_s);
    if (!ok) {
        error = db.lastErrorText();
        return false;
    }
    // SQLite refuses VACUUM inside a transaction, so it runs after the COMMIT.
    db.execute(u"VACUUM"_s);
    db.execute(u"PRAGMA optimize"_s);
    return true;
}

} // namespace velmor
