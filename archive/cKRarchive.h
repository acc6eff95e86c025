#pragma once

#include "archive/cKRarchiveEvents.h"
#include "archive/cKRerror.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>

namespace velmor {

// The archive object of libkrZIP.so: opens, lists, extracts and writes
// archives and volume sets through the 7-Zip engine library (7z.so), loaded at
// run time. Used on the thread that created it; Extract and CompressArchive
// run the engine on a worker thread and raise the events on the creating thread.
// Members that cannot load the engine throw cKRerror.
class cKRarchive
{
public:
    cKRarchive();
    ~cKRarchive();
    cKRarchive(const cKRarchive &) = delete;
    cKRarchive &operator=(const cKRarchive &) = delete;

    // The listener of the events (not owned; nullptr for none).
    void setEvents(cKRarchiveEvents *events);

    QString LastError() const;
    QString Password() const;
    void setPassword(const QString &value);
    double VolumeSize() const;
    void setVolumeSize(double value);
    int FileCount() const;
    // ArchiveItemInfo: 0 path, 1 attributes, 2 size, 3 encrypted, 4 CRC, 5 comment,
    // 6 created, 7 accessed, 8 modified (dates as OLE dates); an invalid QVariant out of range.
    QVariant FileInfo(int FileIdx) const;
    int FormatCount();
    // ArchiveFormatInfo: 0 name, 1 class id text, 2 extensions, 3 add-extension, 4 update,
    // 5 keep-name, 6 signature, 7 multi-signature; an invalid QVariant out of range.
    QVariant FormatInfo(int FormatIdx);
    QVariant Parameter(const QString &ParamName) const;
    // An invalid (empty) value deletes the parameter.
    void setParameter(const QString &ParamName, const QVariant &value);
    bool PreserveDirectoryStructure() const;
    void setPreserveDirectoryStructure(bool value);
    QString ExtractNewFilename() const;
    void setExtractNewFilename(const QString &value);
    bool ExtractCreateFilepath() const;
    void setExtractCreateFilepath(bool value);

    bool Init(const QString &DllFile = QString());
    bool OpenArchive(const QString &ArchiveFile);
    // Writes the first item that Filter names. False with LastError set when nothing was written
    // or the item's data failed its check (a CRC or data error, a wrong password).
    bool Extract(const QString &TargetFolder, const QVariant &Filter = QVariant());
    // Extract for the item at FileIdx, without looking it up by name.
    bool ExtractItem(const QString &TargetFolder, int FileIdx);
    // A solid archive decodes every item from the start of its block.
    bool IsSolid() const;
    // The solid block of the item (-1 when the format names none).
    int SolidBlock(int FileIdx) const;
    // Writes each item to its own file in one run of the engine, without
    // BeforeExtract: a solid block is decoded once for all of them. False
    // when the run failed; an item whose file is missing afterwards failed
    // (a bad item does not end the run).
    bool ExtractItemsTo(const QList<QPair<int, QString>> &Items);
    bool AddFile(const QString &File, const QString &Name = QString(), const QString &Comment = QString());
    bool CompressArchive(const QString &ArchiveFile);

    int xGetFileAttributesWide(const QString &sDatei);
    bool xCreatePath_W(const QString &sPfad);

    class Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace velmor
