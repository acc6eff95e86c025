#pragma once

#include "archive/cKRarchiveEvents.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>

namespace velmor {

// The members of cKRarchive that the 7-Zip-family scanner uses, so that cbr
// comics (RAR or ZIP inside, which the 7-Zip engine maps to its RAR handler
// and cannot decode) can be listed and extracted through libarchive instead.
class MemberArchive
{
public:
    virtual ~MemberArchive() = default;
    virtual void setEvents(cKRarchiveEvents *events) = 0;
    virtual bool OpenArchive(const QString &path) = 0;
    virtual int FileCount() const = 0;
    // 0 path ("/"-separated), 1 attributes, 2 size, 3 encrypted, 6 created, 8 modified.
    virtual QVariant FileInfo(int index) const = 0;
    virtual void setExtractCreateFilepath(bool value) = 0;
    virtual void setPreserveDirectoryStructure(bool value) = 0;
    virtual void setExtractNewFilename(const QString &value) = 0;
    // index: the item, when the caller knows which one the filter names (the
    // lookup by name, linear in the item count, is then not needed), else -1.
    virtual bool Extract(const QString &targetFolder, const QString &filter, int index = -1) = 0;
    virtual QString LastError() const = 0;
    // A solid archive decodes every member from the start of its block; the
    // members of one block are best taken out together.
    virtual bool IsSolid() const { return false; }
    // The member's block, -1 when unknown.
    virtual int SolidBlock(int index) const
    {
        Q_UNUSED(index);
        return -1;
    }
    // Each member to its own file in one pass; a member whose file is missing afterwards failed.
    virtual bool ExtractItemsTo(const QList<QPair<int, QString>> &items)
    {
        Q_UNUSED(items);
        return false;
    }
};

// The archive component for every kind but cbr (10), which gets libarchive.
std::unique_ptr<MemberArchive> CreateMemberArchive(quint8 kind);

} // namespace velmor
