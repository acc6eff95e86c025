#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace velmor {

// One property item of a picture as GDI+ hands it over: tag id, TIFF type
// code and the value bytes in little-endian order.
struct PropertyItem
{
    quint32 Id = 0;
    quint16 Type = 0;
    QByteArray Value;
};

// The value text of an item by its type alone: the first element of numbers,
// ASCII up to its zero byte (Windows-1252), UNDEFINED as hexadecimal bytes.
// A value shorter than one element gives the empty text, other types too.
QString FormatPropertyValue(quint16 type, QByteArrayView value);
// The display text of an item: its value text turned by the rule of its tag
// (names of codes, flash, versions, components, presence only).
QString GetPropertyText(const PropertyItem &item);
// The display name of a tag id; "Unknown Tag" for the rest.
QString GetPropTagName(quint32 id);

// The items GDI+ makes up from a picture's own markers rather than its EXIF
// block: a JPEG's quantisation tables, a GIF's palette, frame delays and loop
// count, a PNG's gamma, chromaticities, rendering intent, ICC name, pixel
// size, time and text chunks. `ext` is the lower-case extension; damaged or
// cut data gives the items read up to the damage.
QList<PropertyItem> PictureMarkerItems(QByteArrayView file, const QString &ext);

// The picture the EXIF page reads, one at a time. exiv2 stands in for GDI+:
// it opens jpeg, jpg, tif, tiff, png and gif files and lists IFD0, Exif, GPS
// and Interop items, then the thumbnail's under their thumbnail ids and its
// JPEG as 0x501B, in the file's order.
class ExifImage
{
public:
    // Closes any open picture, then opens the file; false when it cannot be
    // read as a picture of those kinds.
    bool LoadExifImage(const QString &path);
    // False without a picture or without items; else the id list is filled.
    bool ReadPropertyIdList();
    bool DisposeExifImage();
    // The display text of the item with that id; empty without a picture or item.
    QString GetPropData(quint32 id) const;
    qint32 PropertyCount() const { return m_count; }
    const QList<quint32> &PropertyIdList() const { return m_ids; }
    // The items of the open picture, for tests and callers that need the bytes.
    const QList<PropertyItem> &Items() const { return m_items; }

private:
    bool m_open = false;
    QList<PropertyItem> m_items;
    qint32 m_count = 0;
    QList<quint32> m_ids;
};

} // namespace velmor
