#pragma once

#include "preview/previewpages.h"

#include <QByteArray>
#include <QString>

namespace velmor {

// Text files above this go to the web view only as a refusal page.
inline constexpr qint64 kWebTextLimit = 14680064; // 14 MiB

// "/png/", "/gif/", "/jpg/", "/jpeg/", "/bmp/": shown on our picture page.
bool IsWebPictureKey(const QString &key);

struct WebPictureRow
{
    QString dupname;
    int archiv = 0;
    QString path; // the folder, or the archive's path
    QString pathA; // the folder inside the archive
    QString sizeText;
    QString picW, picH;
};

// The web viewer's picture page: the picture above a table of its facts,
// every value escaped, the picture as a file URL.
QString WebPicturePage(const QString &picturePath, const WebPictureRow &row, const PageColours &colours);
// The refusal of a text file over the limit.
QString WebTextRefusal(const QString &path, qint64 size);

// An inline picture address of the bytes; "" when they are no picture we know.
QString PictureDataUrl(const QByteArray &bytes);

// The thumbnail bound from the text of command 115: its value rounded half
// to even when numeric, else 200.
int ThumbnailBound(const QString &commandText);

struct ExifPageRequest
{
    QString path;
    QString key;
    int bound = 200;
    QString tempFolder; // m_ZipTempPath, ends in "/"
    QString thumbnailPath; // the row's "thumbnailpath"
    QString thumbnailWidth; // the row's "thumbnailWidth"
    QString newName; // running prefix + dupname when a new picture is made
    PageColours colours;
};
struct ExifPageResult
{
    QString html;
    QString newThumbnailPath; // set when a new small picture was made
    int bound = 0;
};

// "/png/", "/gif/", "/jpg/", "/jpeg/", "/tif/" get a small picture.
bool ExifWantsPicture(const QString &key);
// The row's cached small picture serves this bound.
bool ExifCachedPicture(const ExifPageRequest &request);
// Builds the EXIF page (reads the file; safe on a worker).
ExifPageResult BuildExifPage(const ExifPageRequest &request);

} // namespace velmor
