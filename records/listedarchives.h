#pragma once

#include "platform/files/fileidentity.h"

#include <QString>

#include <optional>

namespace velmor {

// Who each archive was when a scan listed its members: the members' bytes
// are that file's, so the result rows and the file actions hold a member to
// it. The archive scanners note each archive they open; the set lives for the
// process (a later scan of the same path replaces its entry) and is safe to
// use from any thread.
void NoteListedArchive(const QString &archivePath, const std::optional<FileIdentity> &id);
// The archive as its last scan saw it; nothing when no scan listed it (or its
// file could not be looked at then).
std::optional<FileIdentity> ListedArchiveIdentity(const QString &archivePath);

} // namespace velmor
