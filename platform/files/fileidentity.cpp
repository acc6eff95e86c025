/*
 * Captures the identity of a regular file from lstat and carries it through a colon-separated text
 * or an array of numbers. The text is built backwards in a stack buffer and read forwards by small
 * helpers that share one position. Reading is strict: a missing digit, an overflow, a negative
 * size or trailing text gives no identity.
 */
#include "platform/files/fileidentity.h"

#include "platform/files/filename.h"

#include <cerrno>
#include <iterator>
#include <limits>
#include <sys/stat.h>

namespace velmor {

std::optional<FileIdentity> LstatIdentity(const QString &path, int *error)
{
    struct stat st;
    if (::lstat(FileNameToBytes(path).constData(), &st) != 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    const std::optional<FileIdentity> id = StatIdentity(st);
    // An existing path that is no regular file has no errno of its own, so the caller gets EINVAL
    // and can tell it from a failed lstat.
    if (!id && error)
        *error = EINVAL;
    return id;
}

std::optional<FileIdentity> StatIdentity(const struct stat &st)
{
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    FileIdentity id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    id.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    id.links = quint64(st.st_nlink);
    return id;
}

namespace {

// Decimal digits written backwards from `end`; gives the first character.
char16_t *putDigits(char16_t *end, quint64 value)
{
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
    // For the smallest qint64 a signed negation would overflow; 0 - quint64(value) gives
    // 9223372036854775808, which is its magnitude.
    char16_t *first = putDigits(end, 0 - quint64(value));
    *--first = u'-';
    return first;
}

} // namespace

QString FileIdentityText(const FileIdentity &id)
{
    // Made for every row of a result: one allocation instead of ten.
    char16_t buffer[5 * 21 + 4]; // five signed or 20-digit numbers, four colons
    // The widest number takes 20 characters, either 20 digits or a sign with 19, so 21 for each
    // leaves room to spare. No terminator is written, as the length comes from end - first.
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

namespace {

// A decimal number from `at` up to the next colon or the end; `at` is left
// on that colon. Read by hand: the end-of-search check reads one per row.
bool takeNumber(QStringView text, qsizetype &at, bool negativeAllowed, quint64 &magnitude, bool &negative)
{
    negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        if (negative && !negativeAllowed)
            return false;
        ++at;
    }
    // Marks where the digits begin, after a sign, so that an empty field or a lone "-" is refused
    // at the end.
    const qsizetype first = at;
    magnitude = 0;
    for (; at < text.size() && text[at] != u':'; ++at) {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9')
            return false;
        // Both steps need the check: 18446744073709551616 passes the multiplication by ten and
        // overflows only when its last digit is added.
        if (__builtin_mul_overflow(magnitude, quint64(10), &magnitude)
            || __builtin_add_overflow(magnitude, quint64(c - u'0'), &magnitude))
            return false;
    }
    return at > first;
}

bool takeUnsigned(QStringView text, qsizetype &at, quint64 &value)
{
    bool negative = false;
    return takeNumber(text, at, false, value, negative);
}

bool takeSigned(QStringView text, qsizetype &at, qint64 &value)
{
    quint64 magnitude = 0;
    bool negative = false;
    if (!takeNumber(text, at, true, magnitude, negative))
        return false;
    // The negative range reaches one further than the positive: 9223372036854775808 is accepted
    // only with a minus sign.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return false;
    value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
}

// Steps over the colon after a number; false at the end.
bool takeColon(QStringView text, qsizetype &at)
{
    if (at >= text.size())
        return false;
    ++at;
    return true;
}

} // namespace

std::optional<FileIdentity> ParseFileIdentity(QStringView text)
{
    FileIdentity id;
    qsizetype at = 0;
    // The order is that of the text, and each call starts where the one before stopped. A failed
    // step can leave id half filled, which is harmless because id is then dropped.
    if (!takeUnsigned(text, at, id.device) || !takeColon(text, at) || !takeUnsigned(text, at, id.inode)
        || !takeColon(text, at) || !takeSigned(text, at, id.size) || !takeColon(text, at)
        || !takeSigned(text, at, id.mtimeNs))
        return std::nullopt;
    // After a good number the position is at a colon or at the end, so remaining text means a
    // fifth field. "1:2:3:4:" fails there for lack of digits, and "1:2:3:4:5:6" because the
    // position is not at the end.
    id.hasCtime = at < text.size();
    if (id.hasCtime && (!takeColon(text, at) || !takeSigned(text, at, id.ctimeNs) || at != text.size()))
        return std::nullopt;
    if (id.size < 0)
        return std::nullopt;
    return id;
}

std::optional<FileIdentity> FileIdentityFromNumbers(const uint64_t *numbers, int count)
{
    if (count != 4 && count != 5)
        return std::nullopt;
    constexpr uint64_t Signed = uint64_t(std::numeric_limits<qint64>::max());
    // Device and inode use the full unsigned range, so the check starts at index 2. A larger value
    // would turn negative in the signed fields; a negative time passed as its unsigned bit pattern
    // is refused too.
    for (int i = 2; i < count; ++i) {
        if (numbers[i] > Signed)
            return std::nullopt;
    }
    FileIdentity id;
    id.device = numbers[0];
    id.inode = numbers[1];
    id.size = qint64(numbers[2]);
    id.mtimeNs = qint64(numbers[3]);
    id.hasCtime = count == 5;
    if (id.hasCtime)
        id.ctimeNs = qint64(numbers[4]);
    return id;
}

} // namespace velmor
