/*
 * Keeps a process-wide table from archive path to file identity, written and read under one mutex.
 */
#include "records/listedarchives.h"

#include <QHash>

#include <mutex>

namespace velmor {

namespace {

std::mutex g_Lock;
QHash<QString, FileIdentity> g_Listed;

} // namespace

void NoteListedArchive(const QString &archivePath, const std::optional<FileIdentity> &id)
{
    std::lock_guard lock(g_Lock);
    // Without an identity the old entry must go, or a lookup would return that of an earlier scan.
    if (id)
        g_Listed.insert(archivePath, *id);
    else
        g_Listed.remove(archivePath);
}

std::optional<FileIdentity> ListedArchiveIdentity(const QString &archivePath)
{
    std::lock_guard lock(g_Lock);
    const auto it = g_Listed.constFind(archivePath);
    if (it == g_Listed.cend())
        return std::nullopt;
    return *it;
}

} // namespace velmor
