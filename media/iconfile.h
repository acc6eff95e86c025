#pragma once

#include "media/picture.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace velmor {

// A Windows icon file (.ico) and its images, for the picture viewer: read the
// file once, then turn each directory entry into a picture. No byte outside
// the file or outside an entry's data is ever read.
class IconFile
{
public:
    struct Entry
    {
        quint8 Width = 0; // 0 stands for 256
        quint8 Height = 0;
        quint8 ColorCount = 0;
        quint8 Reserved = 0;
        quint16 Planes = 0;
        quint16 BitCount = 0;
        quint32 BytesInRes = 0;
        quint32 ImageOffset = 0;
    };

    // True for an icon file (type 1) with at least one image whose directory
    // lies inside the file; the directory is then set. Clears any earlier file.
    bool ReadIconFile(const QString &path);
    qint32 Count() const { return qint32(m_entries.size()); }
    const QList<Entry> &Entries() const { return m_entries; }
    // Bits per pixel of an image: its own field with one plane, else from the colour count.
    qint32 IconEntryBitCount(qint32 index) const;
    // The image as a picture. 32-bit images of a stored size are blended onto
    // the background (an OLE colour, system colours allowed) and come out
    // opaque; the others keep their transparency. None when the entry's data
    // lies outside the file or is too short for its picture.
    std::optional<Picture> IconEntryToPicture(qint32 index, quint32 backgroundOleColor) const;
    // The image as stored, alpha from its fourth byte and mask; null where
    // IconEntryToPicture gives none.
    QImage IconEntryImage(qint32 index) const;

private:
    QByteArray m_bytes;
    QList<Entry> m_entries;
};

} // namespace velmor
