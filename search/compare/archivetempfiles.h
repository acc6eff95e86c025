#pragma once

#include <QString>

namespace velmor {

// Taking archive members out to the search's temporary folder, as the search
// run offers it. Without one, members cannot be read and count as failed.
class ArchiveTempFiles
{
public:
    virtual ~ArchiveTempFiles() = default;
    // Extracts the member into the temporary folder as prefix + name; true
    // with the prefix ("1_", "2_", ...) on success. reuse allows the archive
    // object the scan holds open. item: the member's ArchiveItem, which
    // names it where another item has its path.
    virtual bool Search_CheckandCreateTempFileFromArchive(const QString &archivePath,
        const QString &memberFolder, const QString &memberName, qint64 size, QString &prefix, bool reuse,
        qint32 item)
        = 0;
    // While the scan hands a member to the check: its item when another
    // item of the archive has its path, else -1.
    virtual qint32 Search_ArchiveItemBeingChecked() const { return -1; }
    // Deletes an extracted copy when the search asks for that; true when deleted.
    virtual bool Search_Delete_Archive_Temp_File(const QString &path) = 0;
};

} // namespace velmor
