#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace velmor {

// Who a file is: device, inode, size and modification time in ns, as one
// lstat gives them. A result row keeps this as its "fid" cell, so that a file
// changed or replaced since the search is never acted on blindly.
struct FileId
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    quint64 links = 0; // not part of the cell

    bool sameFile(const FileId &o) const { return device == o.device && inode == o.inode; }
    bool unchanged(const FileId &o) const { return sameFile(o) && size == o.size && mtimeNs == o.mtimeNs; }
};

// lstat of a path (a link is not followed); nothing when it fails, with errno
// in error when given. Only regular files give an identity.
std::optional<FileId> LstatIdentity(const QString &path, int *error = nullptr);
// "device:inode:size:mtimeNs" in decimal.
QString FileIdentityText(const FileId &id);
std::optional<FileId> ParseFileIdentity(QStringView text);

} // namespace velmor
