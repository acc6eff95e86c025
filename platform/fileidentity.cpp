/*
 * Turns the result of an lstat into a comparable identity for regular files, and converts that
 * identity to and from colon-separated decimal text. Writing fills a stack buffer from its end
 * towards its start, so the fields are put down in reverse order.
 */
#include "platform/fileidentity.h"

#include "platform/filename.h"

#include <QList>

#include <cerrno>
#include <iterator>
#include <sys/stat.h>

namespace velmor {

std::optional<FileId> LstatIdentity(const QString &path, int *error)
{
    struct stat st;
    if (::lstat(FileNameToBytes(path).constData(), &st) != 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    const std::optional<FileId> id = StatIdentity(st);
    // lstat succeeded here, so errno says nothing; EINVAL marks a path that exists but is no
    // regular file.
    if (!id && error)
        *error = EINVAL;
    return id;
}

std::optional<FileId> StatIdentity(const struct stat &st)
{
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    FileId id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    // The cast comes before the multiplication so that it is done in 64 bits. One nanosecond
    // before 1970 is -1 s plus 999999999 ns, which gives -1.
    id.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    id.links = quint64(st.st_nlink);
    return id;
}

namespace {

// Decimal digits written backwards from `end`; gives the first character.
char16_t *putDigits(char16_t *end, quint64 value)
{
    // The body runs at least once, so 0 is written as "0" and not as nothing.
    do {
        *--end = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

char16_t *putNumber(char16_t *end, qint64 value)
{
    if (value >= 0)
        return putDigits(end, quint64(value));
    // Negating in unsigned arithmetic also works for the smallest qint64, whose magnitude has no
    // positive signed form.
    char16_t *first = putDigits(end, 0 - quint64(value));
    *--first = u'-';
    return first;
}

} // namespace

QString FileIdentityText(const FileId &id)
{
    // Made for every row of a result: one allocation instead of ten.
    char16_t buffer[5 * 21 + 4]; // five signed or 20-digit numbers, four colons
    char16_t *end = buffer + std::size(buffer);
    char16_t *first = end;
    if (id.hasCtime) {
        first = putNumber(first, id.ctimeNs);
        *--first = u':';
    }
    first = putNumber(first, id.mtimeNs);
    *--first = u':';
    first = putNumber(first, id.size);
    *--first = u':';
    first = putDigits(first, id.inode);
    *--first = u':';
    first = putDigits(first, id.device);
    return QString(reinterpret_cast<const QChar *>(first), qsizetype(end - first));
}

std::optional<FileId> ParseFileIdentity(QStringView text)
{
    const auto parts = text.split(u':');
    if (parts.size() != 4 && parts.size() != 5)
        return std::nullopt;
    // The fifth flag starts true because a four-part text has no change time to convert.
    bool ok[5] = { false, false, false, false, true };
    FileId id;
    id.device = parts[0].toULongLong(&ok[0]);
    id.inode = parts[1].toULongLong(&ok[1]);
    id.size = parts[2].toLongLong(&ok[2]);
    id.mtimeNs = parts[3].toLongLong(&ok[3]);
    id.hasCtime = parts.size() == 5;
    if (id.hasCtime)
        id.ctimeNs = parts[4].toLongLong(&ok[4]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || !ok[4] || id.size < 0)
        return std::nullopt;
    return id;
}

} // namespace velmor
