#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace velmor {

class PictureBox;

struct PreviewPictureRequest
{
    QString path;
    QString key; // "/jpg/"
    qint64 fileSize = 0;
    bool sizeKnown = false; // the row's picture size is stored already
    quint32 iconBackground = 0xFFFFFF; // picLoad's back colour (OLE)
};

struct PreviewPictureResult
{
    enum class Kind { Empty, Icon, IconNotRead, Picture };
    bool ok = false;
    QString error;
    Kind kind = Kind::Picture;
    QImage image; // full size; for icons the strip of all images
    bool sizeRead = false;
    qint32 picW = 0;
    qint32 picH = 0;
};

// Loads what the picture viewer shows: safe on a worker thread, since a
// large or damaged file must never stall the window.
PreviewPictureResult LoadPreviewPicture(const PreviewPictureRequest &request);

// The strip of an icon's images one below the other: widest + 10 wide,
// 5 + sum(height + 10) high.
QSize IconStripSize(const QList<QSize> &images);

// "GetFileInfo" bit 4 marks the picture size as known (7: every detail).
inline bool PictureSizeKnown(qint32 getFileInfo)
{
    return getFileInfo == 7 || (getFileInfo & 4) != 0;
}
// By OR: adding 4 to a cell that has it would set other bits.
inline qint32 MarkPictureSizeKnown(qint32 getFileInfo)
{
    return getFileInfo | 4;
}

// On the GUI thread: the full picture into picLoad, its fitted copy into
// picVorschau (ZoomPicture1, never enlarged).
void ApplyPreviewPicture(const PreviewPictureResult &result, PictureBox &picLoad, PictureBox &picVorschau);

} // namespace velmor
