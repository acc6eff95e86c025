#pragma once

#include <QSet>
#include <QString>

namespace velmor {

// Archives may hold two members under one path (zip writes a second entry of
// a name without complaint). Such members cannot be told apart by their path:
// whatever keeps or looks up a member by archive and path asks here first.
// The archive scanners record each archive they list; the set lives for the
// process and is safe to use from any thread.

// The paths inside archivePath ("dir/name", "name" at the top level) that
// more than one member of it has; an empty set forgets the archive.
void NoteSharedMemberPaths(const QString &archivePath, QSet<QString> paths);
// Whether the member folder/name of archivePath shares its path with another
// member (folder "" at the top level; "/" or "\" separate folders).
bool MemberPathShared(const QString &archivePath, const QString &folder, const QString &name);

} // namespace velmor
