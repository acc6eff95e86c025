/*
 * Maps each archive path to the member paths it holds more than once, under one mutex, with an
 * atomic flag, changed only while that mutex is held, that lets look-ups return early while the
 * map is empty.
 */
#include "records/sharedmemberpaths.h"

#include <QHash>

#include <atomic>
#include <mutex>

namespace velmor {

namespace {

std::mutex g_Lock;
QHash<QString, QSet<QString>> g_Shared;
// Most searches meet no such archive: their look-ups take no lock.
std::atomic<bool> g_Any { false };

// Brings the folder into the form of the noted paths: "\dir\sub\" and "a.txt" give
// "dir/sub/a.txt", while a folder of slashes alone gives just the name.
QString Joined(const QString &folder, const QString &name)
{
    QString f = folder;
    f.replace(u'\\', u'/');
    while (f.startsWith(u'/'))
        f.remove(0, 1);
    while (f.endsWith(u'/'))
        f.chop(1);
    return f.isEmpty() ? name : f + u'/' + name;
}

} // namespace

void NoteSharedMemberPaths(const QString &archivePath, QSet<QString> paths)
{
    std::lock_guard lock(g_Lock);
    if (paths.isEmpty()) {
        if (g_Shared.remove(archivePath) > 0 && g_Shared.isEmpty())
            g_Any.store(false);
        return;
    }
    g_Shared.insert(archivePath, std::move(paths));
    g_Any.store(true);
}

bool MemberPathShared(const QString &archivePath, const QString &folder, const QString &name)
{
    if (!g_Any.load())
        return false;
    std::lock_guard lock(g_Lock);
    const auto it = g_Shared.constFind(archivePath);
    return it != g_Shared.cend() && it->contains(Joined(folder, name));
}

} // namespace velmor
