#include "search/checksumdb/checksumdatabase.h"

#include "search/checksumdb/cconnection.h"
#include "search/checksumdb/logcategory.h"

#include "platform/files/fileprimitives.h"
#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/filequeries.h"

#include <QDebug>
#include <QStandardPaths>

#include <sqlite3.h>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kModule = u"modDB"_s;

// The schema statements, each as the file has always been written; the
// scripts are their concatenation.
const char *const kScriptBegin = "PRAGMA foreign_keys = off;BEGIN TRANSACTION;";
const char *const kTables[] = {
    "CREATE TABLE files (id INTEGER PRIMARY KEY UNIQUE NOT NULL, file STRING NOT NULL COLLATE NOCASE, "
    "archive "
    "STRING COLLATE NOCASE);",
    "CREATE TABLE hasha (id INTEGER PRIMARY KEY UNIQUE NOT NULL, fileid INTEGER NOT NULL REFERENCES files "
    "(id), "
    "fsize INTEGER NOT NULL, fdate DOUBLE NOT NULL, seconds INTEGER NOT NULL, algo INTEGER NOT NULL, "
    "checksum "
    "BLOB);",
    "CREATE TABLE hashc (id INTEGER PRIMARY KEY UNIQUE NOT NULL, fileid INTEGER NOT NULL REFERENCES files "
    "(id), "
    "fsize INTEGER NOT NULL, fdate DOUBLE NOT NULL, ctype INTEGER NOT NULL, checksum BLOB);",
    "CREATE TABLE hashp (id INTEGER PRIMARY KEY UNIQUE NOT NULL, fileid INTEGER NOT NULL REFERENCES files "
    "(id), "
    "fsize INTEGER NOT NULL, fdate DOUBLE NOT NULL, ctype INTEGER NOT NULL, checksum BLOB);",
    "CREATE TABLE config (id INTEGER PRIMARY KEY UNIQUE NOT NULL, ver INTEGER);",
};
const char *const kIndexes[] = {
    "CREATE INDEX file ON files (file ASC);",
    "CREATE INDEX file_archive ON files (file ASC, archive ASC);",
    "CREATE INDEX fileid_ctype ON hashc (fileid, ctype);",
    "CREATE INDEX fileid_ctypes ON hashp (fileid, ctype);",
    "CREATE INDEX fileid_seconds_algo ON hasha (fileid, seconds, algo);",
};
const char *const kVersionRow = "INSERT INTO config (id, ver) VALUES (1, 3);";
const char *const kVersionUpdate = "UPDATE config SET ver = 3;";
const char *const kScriptEnd = "COMMIT TRANSACTION;PRAGMA foreign_keys = on;";

// Who a file was when its value was stored (device, inode, size, modification
// and change time in ns; 8 bytes each, little-endian):
// a value vouches for the bytes only while the file is still that one. Added
// to the tables of older files as a nullable column, so that their rows stay
// readable (a row without it counts as unverified) and a program that names
// its columns keeps reading and writing them.
const char *const kIdentityTables[] = { "hashc", "hashp", "hasha" };

bool addIdentityColumns(cConnection &db)
{
    for (const char *table : kIdentityTables) {
        cSelectCommand &has = db.selectCommand("SELECT count(*) FROM pragma_table_info(?) WHERE name = ?");
        has.setText(1, QLatin1String(table));
        has.setText(2, QLatin1String(kIdentityColumn));
        bool present = false;
        {
            cRecordset rows = has.execute();
            present = !rows.atEnd() && rows.int64Value(0) > 0;
        }
        if (!present
            && !db.execute(u"ALTER TABLE %1 ADD COLUMN %2 BLOB;"_s.arg(
                QLatin1String(table), QLatin1String(kIdentityColumn))))
            return false;
    }
    return true;
}

struct DatabaseState
{
    QString dataPath;
    bool dataPathSet = false;
    DBProgramLog log;
    QString file; // g_DBChecksumFile
    bool open = false; // g_DBChecksumOpen
    std::unique_ptr<cConnection> db; // g_DBChecksum
};

DatabaseState &state()
{
    static DatabaseState s;
    return s;
}

QString databaseFile()
{
    return DBDataPath() + u"/db/checksum.adb"_s;
}

void writeProgramLog(const QString &line)
{
    if (state().log)
        state().log(line);
    else
        qCWarning(lcChecksumDb).noquote() << line;
}

bool deleteFileForced(const QString &path, QString &errorText)
{
    return xDeleteFile_W(path, true, errorText) != 0;
}

bool isLockConflict(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

} // namespace

void SetDBDataPath(const QString &dataPath)
{
    state().dataPath = dataPath;
    state().dataPathSet = true;
}

QString DBDataPath()
{
    if (!state().dataPathSet)
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Velmor"_s;
    return state().dataPath;
}

QString ChecksumDatabaseFile()
{
    return databaseFile();
}

DBProgramLog SetDBProgramLog(DBProgramLog writer)
{
    DBProgramLog previous = std::move(state().log);
    state().log = std::move(writer);
    return previous;
}

QString ChecksumDatabaseCreationScript()
{
    QString script = QLatin1String(kScriptBegin);
    for (const char *s : kTables)
        script += QLatin1String(s);
    for (const char *s : kIndexes)
        script += QLatin1String(s);
    script += QLatin1String(kVersionRow);
    script += QLatin1String(kScriptEnd);
    return script;
}

namespace {

// A new file gets its tables with the identity columns in the one creation
// transaction: each later ALTER TABLE would be a commit, with its syncs, of
// its own. The columns are added as an older file's opening adds them, so the
// stored schema reads the same either way.
QString creationScriptWithIdentity()
{
    QString script = QLatin1String(kScriptBegin);
    for (const char *s : kTables)
        script += QLatin1String(s);
    for (const char *table : kIdentityTables)
        script += u"ALTER TABLE %1 ADD COLUMN %2 BLOB;"_s.arg(
            QLatin1String(table), QLatin1String(kIdentityColumn));
    for (const char *s : kIndexes)
        script += QLatin1String(s);
    script += QLatin1String(kVersionRow);
    script += QLatin1String(kScriptEnd);
    return script;
}

} // namespace

QString ChecksumDatabaseUpgradeScript()
{
    QString script = QLatin1String(kScriptBegin);
    for (const char *s : kIndexes)
        script += QLatin1String(s);
    script += QLatin1String(kVersionUpdate);
    script += QLatin1String(kScriptEnd);
    return script;
}

QString DBChecksumFile()
{
    return state().file;
}

bool DBChecksumOpen()
{
    return state().open;
}

cConnection *DBChecksum()
{
    return state().db.get();
}

void ReleaseDBChecksum()
{
    state().open = false;
    state().db.reset();
}

bool Create_Checksum_Database(QString &errorText, bool deleteExisting, bool onlyIfMissing)
{
    bool deleted = false;
    QString path;
    ErrorTrap trap(
        u"Create_Checksum_Database"_s, kModule, { debugRef(deleted), debugRef(errorText), debugRef(path) });
    return trap.run([&]() -> bool {
        trap.at(10);
        DatabaseState &s = state();
        path = databaseFile();
        s.file = path;
        // Released before the file is touched, so that a file this process
        // holds can be replaced.
        ReleaseDBChecksum();

        trap.at(20);
        const bool exists = xExistFile_W(path);
        if (deleteExisting && exists) {
            QString deleteError;
            deleted = deleteFileForced(path, deleteError);
            // A journal left beside the old file must not be played into the new one.
            for (const QString &suffix : { u"-journal"_s, u"-wal"_s, u"-shm"_s }) {
                if (deleted)
                    deleted = deleteFileForced(path + suffix, deleteError);
            }
            if (!deleted) {
                errorText = TL(5577, u"Beim Löschen der Datenbankdatei '%1' ist ein Fehler aufgetreten: %2"_s,
                    path, deleteError);
                return false;
            }
        } else if (onlyIfMissing && exists) {
            return false;
        }

        trap.at(30);
        s.db = std::make_unique<cConnection>();
        if (!s.db->createFile(path)) {
            errorText = TL(5578, u"Beim Erstellen der Datenbankdatei '%1' ist ein Fehler aufgetreten: %2"_s,
                path, s.db->lastErrorText());
            return false;
        }

        trap.at(40);
        if (!s.db->execute(creationScriptWithIdentity())) {
            errorText = TL(
                5579, u"Beim Erstellen der Tabellen ist ein Fehler aufgetreten: %1"_s, s.db->lastErrorText());
            return false;
        }
        return true;
    });
}

bool Init_Database_Checksum(QString &errorText)
{
    QString path;
    ErrorTrap trap(u"Init_Database_Checksum"_s, kModule, { debugRef(path), debugRef(errorText) });
    const bool opened = trap.run([&]() -> bool {
        DatabaseState &s = state();
        trap.at(10);
        if (s.open)
            return true;

        trap.at(20);
        s.db = std::make_unique<cConnection>();
        path = databaseFile();
        s.file = path;
        s.open = false;
        cConnection &db = *s.db;

        const auto fail = [&](const QString &text) {
            errorText = text;
            writeProgramLog(text);
            s.db.reset();
            return false;
        };
        const auto cannotOpen = [&](const QString &reason) {
            return fail(TL(5570, u"Die Datenbank '%1' konnte nicht geöffnet werden: %2"_s, path, reason));
        };

        trap.at(30);
        if (!xExistFile_W(path))
            return fail(TL(5569, u"Die Datenbank '%1' konnte nicht gefunden werden!"_s, path));
        if (!db.openFile(path))
            return cannotOpen(db.lastErrorText());

        trap.at(40);
        if (!db.execute(u"PRAGMA LOCKING_MODE=EXCLUSIVE;"_s))
            return fail(u"Pragma: "_s + db.lastErrorText());

        // Lock test: the write lock is taken at once and, in exclusive locking
        // mode, kept by this connection until it closes. Only a lock held by
        // someone else means another instance; any other refusal (a file that
        // is no database, a read-only file) is an opening failure with
        // SQLite's reason.
        trap.at(50);
        const auto locked = [&](const ErrObject &err, const QString &tail) {
            return fail(
                TL(5599, u"Die Datenbank ist schon von einer anderen Instanz von Velmor geöffnet! (%1)"_s,
                    QString::number(err.Number) + u" - "_s + err.Description + tail));
        };
        try {
            db.beginTransaction(cConnection::TransactionKind::Exclusive);
        } catch (const RuntimeError &e) {
            if (!isLockConflict(e.err().Number))
                return cannotOpen(e.err().Description);
            return locked(e.err(), {});
        }
        try {
            db.commitTransaction();
        } catch (const RuntimeError &e) {
            if (!isLockConflict(e.err().Number))
                return cannotOpen(e.err().Description);
            return locked(e.err(), u" (2)"_s);
        }
        if (sqlite3_db_readonly(db.handle(), "main") == 1)
            return cannotOpen(QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)));

        // The search writes one row per checksum inside one transaction: with
        // the default page cache of 2 MB the pages of a large search spill
        // to the file again and again before the commit. 24 MB hold the
        // index pages the saves keep coming back to; the save thread writes
        // the changed pages out as it goes, so older pages leave the cache
        // clean. 64 MB held the whole file of the system tree, 15 MB more at
        // the search's peak, for saves of 100,000 long paths about a tenth
        // faster on the save thread and no faster search. The cache size
        // belongs to this connection only; the file and its durability at
        // commit stay as they are. Set after the lock test, which must see a
        // damaged or locked file first.
        if (!db.execute(u"PRAGMA cache_size=-24576;"_s))
            return cannotOpen(db.lastErrorText());

        trap.at(60);
        qint64 version = -1;
        try {
            cSelectCommand &query = db.selectCommand("SELECT ver FROM config WHERE id = ?");
            query.setInt32(1, 1);
            cRecordset rows = query.execute();
            if (!rows.atEnd()) {
                const qint64 found = rows.int64Value(0);
                rows.moveNext();
                if (rows.atEnd())
                    version = found;
            }
        } catch (const RuntimeError &e) {
            // A file without the config table is an incomplete schema (-1);
            // a damaged file says so.
            if ((e.err().Number & 0xff) != SQLITE_ERROR)
                return cannotOpen(e.err().Description);
        }

        trap.at(70);
        if (version == 2) {
            if (!db.execute(ChecksumDatabaseUpgradeScript())) {
                return fail(TL(5583,
                    u"Beim Aktualisieren der Datenbank '%1' von v%2 auf v%3 ist ein Fehler "
                    "aufgetreten: %4"_s,
                    path, 2, kChecksumDatabaseVersion, db.lastErrorText()));
            }
            version = kChecksumDatabaseVersion;
        }
        if (version != kChecksumDatabaseVersion)
            return fail(TL(
                5581, u"Die Datenbank '%1' ist nicht kompatibel mit der Anwendung! (%2)"_s, path, version));
        trap.at(80);
        try {
            if (!addIdentityColumns(db))
                return cannotOpen(db.lastErrorText());
        } catch (const RuntimeError &e) {
            return cannotOpen(e.err().Description);
        }
        s.open = true;
        return true;
    });
    // An unexpected error leaves no half-opened connection behind either.
    if (!opened)
        ReleaseDBChecksum();
    return opened;
}

bool BeginSearchTransaction(QString &errorText)
{
    cConnection *db = DBChecksum();
    if (!DBChecksumOpen() || !db) {
        errorText = u"no database open"_s;
        return false;
    }
    try {
        db->beginTransaction();
    } catch (const RuntimeError &e) {
        errorText = QString::number(e.err().Number) + u" - "_s + e.err().Description;
        return false;
    }
    return true;
}

bool CommitSearchTransaction(QString &errorText)
{
    cConnection *db = DBChecksum();
    if (!db) {
        errorText = u"no database open"_s;
        return false;
    }
    bool ok = true;
    if (!db->inTransaction()) {
        errorText = u"no transaction is active"_s;
        ok = false;
    } else {
        try {
            db->commitTransaction();
        } catch (const RuntimeError &e) {
            errorText = QString::number(e.err().Number) + u" - "_s + e.err().Description;
            ok = false;
        }
    }
    if (ok && !db->execute(u"PRAGMA optimize;"_s)) {
        errorText = db->lastErrorText();
        ok = false;
    }
    return ok;
}

} // namespace velmor
