#pragma once

#include <QString>
#include <QtGlobal>

namespace velmor {

// ArchiveKind of the members of an archive with this lower-case extension;
// for "001" that of the inner kind ("7z", "zip", "tar"), 0 for any other.
// "rar" gives 2, though RAR archives go to the RAR scanner.
quint8 ArchiveKindFromExtension(const QString &extension, const QString &innerKind = {});

// The one safe file name for a member's copy in the temporary folder: its
// name's last part. Empty with the reason in errorText for "", ".", "..", a
// NUL, or a name that with the prefix would be too long for a file name.
QString ArchiveMemberTempName(const QString &memberName, const QString &prefix, QString &errorText);

} // namespace velmor
