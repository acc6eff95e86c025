#pragma once

#include <QString>

#include <functional>

namespace velmor {

class cConnection;

// The checksum database: one SQLite file, "checksum.adb" in the "db" folder
// of the data folder, that keeps content checksums and picture and audio
// fingerprints between searches. One connection per process; once opened it
// holds the file's exclusive lock until the process ends, so a second running
// instance of the program works without the database.

// The data folder (without a trailing "/") the database lies under. The
// start-up sets it once it has chosen the data folder; until then it is
// $XDG_DATA_HOME/Velmor.
void SetDBDataPath(const QString &dataPath);
QString DBDataPath();
// The database's file under the data folder.
QString ChecksumDatabaseFile();

// Where the opening failures are written as program-log lines. The start-up
// installs the program log; until then the lines go to the debug output.
// Returns the writer installed before.
using DBProgramLog = std::function<void(const QString &line)>;
DBProgramLog SetDBProgramLog(DBProgramLog writer);

inline constexpr qint32 kChecksumDatabaseVersion = 3;
// The column of hashc, hashp and hasha that Init_Database_Checksum adds where
// it is missing: who the file was when its value was stored.
inline constexpr const char *kIdentityColumn = "fid";

// Creates a new database file with the current schema. True only when a file
// was created. With onlyIfMissing and an existing file nothing happens (false,
// errorText untouched); with deleteExisting an existing file is deleted first.
// Any connection this process holds is released first. On failure errorText
// holds the reason.
bool Create_Checksum_Database(QString &errorText, bool deleteExisting, bool onlyIfMissing);

// Opens the database, takes its exclusive lock, brings a version-2 file up
// to version 3 and adds the identity column where it is missing. True when
// the database is open (at once when it already was); false with the reason
// in errorText, which also goes to the program log.
bool Init_Database_Checksum(QString &errorText);

// The process-wide state: the file's full path, whether Init_Database_Checksum
// succeeded, and the connection (nullptr when none).
QString DBChecksumFile();
bool DBChecksumOpen();
cConnection *DBChecksum();
// Closes the connection (and with it the lock) and clears the open flag.
void ReleaseDBChecksum();

// The one transaction of a search: begun before the walk, committed after it
// and followed by "PRAGMA optimize;". False with the reason when the database
// is not open or the database refuses; a commit finds nothing to commit when
// the database rolled the transaction back after a failure.
bool BeginSearchTransaction(QString &errorText);
bool CommitSearchTransaction(QString &errorText);

// The schema scripts: the creation script of version 3 and the upgrade from 2.
QString ChecksumDatabaseCreationScript();
QString ChecksumDatabaseUpgradeScript();

} // namespace velmor
