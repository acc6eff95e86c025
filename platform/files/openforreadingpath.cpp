#include "platform/files/openforreading.h"

#include "platform/files/filename.h"
#include "platform/files/pathhelpers.h"

namespace velmor {

// The forms that take a text name: it goes through MakeLongPathW first.
int OpenRegularFileForReading(const QString &path, LinkRule links, QString &errorText, struct ::stat *opened)
{
    return OpenRegularFileForReading(FileNameToBytes(MakeLongPathW(path)), links, errorText, opened);
}

int ReadRegularFile(const QString &path, LinkRule links, qint64 limit, QByteArray &out, QString &errorText)
{
    return ReadRegularFile(FileNameToBytes(MakeLongPathW(path)), links, limit, out, errorText);
}

} // namespace velmor
