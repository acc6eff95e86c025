#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

struct stat;

namespace velmor {

// Who a file is: device, inode, size, modification time and change time in
// ns, as one lstat gives them. A result row keeps this as its "fid" cell, so
// that a file changed or replaced since the search is never acted on blindly.
// The change time is what no program can set back: content rewritten with
// its date restored still shows a new change time.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    bool hasCtime = true; // false for a cell written without the change time
    quint64 links = 0; // not part of the cell

    bool sameFile(const FileIdentity &o) const { return device == o.device && inode == o.inode; }
    // Equal where both say something; a cell without the change time cannot
    // tell a restored date (see complete()).
    bool unchanged(const FileIdentity &o) const
    {
        return sameFile(o) && size == o.size && mtimeNs == o.mtimeNs
            && (!hasCtime || !o.hasCtime || ctimeNs == o.ctimeNs);
    }
    // Whether unchanged() can vouch for the content.
    bool complete() const { return hasCtime; }
};

// lstat of a path (a link is not followed); nothing when it fails, with errno
// in error when given. Only regular files give an identity.
std::optional<FileIdentity> LstatIdentity(const QString &path, int *error = nullptr);
// The identity of what a stat gave; nothing when it is not a regular file.
std::optional<FileIdentity> StatIdentity(const struct stat &st);
// "device:inode:size:mtimeNs:ctimeNs" in decimal.
QString FileIdentityText(const FileIdentity &id);
// Also reads the older four-part form (without the change time).
std::optional<FileIdentity> ParseFileIdentity(QStringView text);
// The same from the text's numbers, read apart (count 4 or 5).
std::optional<FileIdentity> FileIdentityFromNumbers(const uint64_t *numbers, int count);

} // namespace velmor
