#pragma once

#include <QString>

#include <functional>

namespace velmor {

class cConnection;

struct DBCleanResult
{
    qint64 filesRemoved = 0;
    qint64 checksumsRemoved = 0;
    bool stopped = false; // F10: what was done up to then stays
    bool ok = true;
    QString error;
};

// Whether the database row of a path that no longer exists may go. A file
// goes when its folder still exists; when folders are missing too it goes
// only when the parent of the first missing one holds something and is no
// removable-media mount place (an unplugged volume keeps its rows).
bool DBPathIsGone(const QString &path);

// Removes the rows of files that no longer exist (an archive member stays
// or goes with its archive) with their checksums. The rows are read first;
// every refresh slice is one transaction. progress(processed, total) is
// called after each slice and returns false to stop (F10).
DBCleanResult CleanChecksumDatabase(
    cConnection &db, const std::function<bool(qint64, qint64)> &progress = {}, qint64 sliceRows = 2000);

// Removes every file and checksum; config keeps its row. False with the
// error text when a statement failed.
bool ResetChecksumDatabase(cConnection &db, QString &error);

} // namespace velmor
