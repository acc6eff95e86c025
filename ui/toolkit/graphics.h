#pragma once

#include "media/bitmap.h"
#include "media/picture.h"

#include <QSize>
#include <QString>

class QScreen;

namespace velmor {

class PictureBox;

// The English text of a GDI+ status as the result window reports it.
QString GetGdiplusStatusText(qint32 status);
// Status 0 returns at once; any other is shown in a "GDI Error" box first.
qint32 CheckGdiplusStatus(qint32 status);

// A picture that owns the bitmap: type 1 an opaque bitmap, 3 an icon with its
// alpha. The palette handle has no meaning here (the bitmap carries its own).
Picture CreatePictureFromHandle(const Bitmap &handle, qint32 pictureType, qint32 palette = 0);

// The colour depth as the error report writes it: 1 "Monchrom", 4 "16",
// 8 "256", 16 "HighColor (65536)", 24 "TrueColor (16777216)", 32
// "TrueColor (4294967296)", else "UNKNOWN".
QString ColorDepthText(int bitsPerPixel);
// Of the primary screen ("UNKNOWN" without one).
QString GetColorDepthText();
// Logical dots per inch of the primary screen / 96, two decimals (half to even).
double GetDpiScaleFactor();
// Six hexadecimal digits, red first, of an OLE colour 0x00BBGGRR.
QString ColorToRGBHex(quint32 color);

// The size a source is drawn at inside a target: never enlarged, the
// smaller factor when it must shrink, at least 1 by 1.
QSize ZoomedSize(QSize source, QSize target);
// Draws the source box's picture into the target box at that size (smoothly
// when shrinking); with shrinkTarget the target takes the drawing's size.
void ZoomPicture1(PictureBox &source, PictureBox &target, bool shrinkTarget, quint8 callSite);

} // namespace velmor
