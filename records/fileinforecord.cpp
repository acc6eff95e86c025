#include "records/fileinforecord.h"

#include <cstdlib>

namespace velmor {

QByteArray FileInfoRecord::hashSlot(int n) const
{
    if (n < 0 || n >= HashArray.size())
        return {};
    return HashArray.at(n);
}

void FileInfoRecord::setHashSlot(int n, QByteArray bytes)
{
    if (n < 0 || n >= kHashSlots)
        return;
    // Only as many slots as used: most records hold slot 0 alone, and a
    // million of them should not carry seven empty ones each.
    if (HashArray.size() <= n)
        HashArray.resize(n + 1);
    HashArray[n] = std::move(bytes);
}

QString GetRecordFileNameWithExtension(const FileInfoRecord &rec)
{
    if (rec.ExtensionLength > 0)
        return rec.Name + u'.' + rec.Extension;
    return rec.Name;
}

QString GetRecordPathWithFileName(const FileInfoRecord &rec)
{
    return rec.Path + u'/' + GetRecordFileNameWithExtension(rec);
}

QString GetRecordHardlinkIDkey(const FileInfoRecord &rec, bool QuellSerialsAllSame)
{
    const QString tail = QString::number(rec.FileIndexHigh) + u'-' + QString::number(rec.FileIndexLow);
    if (QuellSerialsAllSame)
        return tail;
    // 64-bit absolute value: the most negative serial keeps its magnitude.
    const qint64 volume = std::llabs(static_cast<qint64>(rec.VolumeSerialNumber));
    return QString::number(volume) + u'-' + tail;
}

QString GetRecordHardlinkIDkeyFormatted(const FileInfoRecord &rec, bool QuellSerialsAllSame)
{
    auto hex = [](qint32 v) { return QString::number(static_cast<quint32>(v), 16).toUpper(); };
    const QString tail = hex(rec.FileIndexHigh) + hex(rec.FileIndexLow);
    if (QuellSerialsAllSame)
        return tail;
    return hex(rec.VolumeSerialNumber) + tail;
}

QString GetRecordFileIdentityKey(const FileInfoRecord &rec)
{
    // The serial unsigned: the absolute value of the displayed key makes
    // two serials of one magnitude meet.
    return QString::number(quint32(rec.VolumeSerialNumber)) + u'-' + QString::number(rec.FileIndexHigh) + u'-'
        + QString::number(rec.FileIndexLow);
}

} // namespace velmor
