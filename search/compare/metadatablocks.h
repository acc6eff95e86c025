#pragma once

#include <QString>

namespace velmor {

class SearchLog;

// The bytes at the start and the end of a file that lie outside its picture
// or audio data, so that two copies whose tags or metadata differ still
// compare equal. Each answers true with the counts, or false (the counts
// untouched) when the file is not what it claims or cannot be read; read
// failures and broken blocks are logged as error lines. Counts that would
// pass the file's end are never returned.

// JPEG: from the start-of-scan marker to the last end-of-image marker in the
// last 300,000 bytes.
bool Search_GetExifDatablockSize(const QString &path, qint32 &cutStart, qint32 &cutEnd, SearchLog *log);
// Canon CR2: the raw image data alone.
bool Search_GetExifDatablockSize_CR2(const QString &path, qint32 &cutStart, qint32 &cutEnd, SearchLog *log);
// MP3: ID3v2 tags at the start; ID3v1, APE and Lyrics3 tags at the end
// (added to cutEnd).
bool Search_CheckForMP3IDTag(
    qint32 &cutStart, qint32 &cutEnd, qint64 fileSize, const QString &path, SearchLog *log);
// FLAC: the metadata blocks in front of the first audio frame.
bool Search_CheckForFlacTag(qint32 &cutStart, qint64 fileSize, const QString &path, SearchLog *log);

} // namespace velmor
