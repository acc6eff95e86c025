#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace velmor {

// Whether the file system that holds path moves a file's change time on
// every write. FAT and exFAT keep none (the change time is the modification
// time), and a FUSE mount gives whatever its driver makes up: there a file
// rewritten with its date put back keeps its whole identity, so neither a
// kept checksum nor an unchanged identity says anything about its bytes.
// device: the file's st_dev when the caller has it (0: lstat the path). A
// file gone since is answered by the folder that held it; a path that cannot
// be looked at is taken as one that keeps no change time.
bool FileSystemKeepsChangeTime(const QString &path, quint64 device = 0);

// By type name: the kernel's ("vfat", "exfat", ...) or a FUSE mount's type in
// mountinfo ("fuse.fusefat", "fuseblk").
bool FileSystemTypeKeepsChangeTime(const QString &type);

// The type name of the file system that holds path, as the answer above reads
// it (statfs; for FUSE, the type in /proc/self/mountinfo); empty when unknown.
QString FileSystemTypeOf(const QString &path, quint64 device = 0);

// Tests: the type a path's file system is taken to have (nothing: ask the
// system); an empty function ends the fake. Every change forgets what was kept.
void SetFileSystemTypeForTesting(std::function<std::optional<QString>(const QString &path)> type);

} // namespace velmor
