#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace velmor {

// A device-independent bitmap as the picture library hands it over: its
// header, colour table and rows bottom-up, each row padded to 4 bytes. A null
// bitmap stands for "no handle".
struct Bitmap
{
    qint32 Width = 0;
    qint32 Height = 0;
    qint32 BitCount = 0;
    qint32 Pitch = 0;
    // Colour table entries as B, G, R, reserved bytes in a 32-bit value.
    QList<quint32> Palette;
    // Channel masks of 16-bit rows; 5-5-5 when all are 0.
    quint32 RedMask = 0;
    quint32 GreenMask = 0;
    quint32 BlueMask = 0;
    QByteArray Bits;

    bool isNull() const { return Width <= 0 || Height <= 0 || Bits.isEmpty(); }
};

// The pixel read of the fingerprints: W x H pixels top-down, 4 bytes each in
// the order blue, green, red, fourth byte (the alpha at 32 bits per pixel,
// else 0). False for a null bitmap or a depth it cannot convert.
bool ReadPixels32(const Bitmap &bitmap, QByteArray &pixels);

// A 32-bit bitmap of the image (alpha kept in the fourth byte).
Bitmap BitmapFromImage(const QImage &image);

// The bitmap as an opaque picture, for showing it.
QImage ImageFromBitmap(const Bitmap &bitmap);

} // namespace velmor
