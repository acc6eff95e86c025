#include "platform/files/textfile.h"

#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/compat/cp1252.h"
#include "platform/files/filename.h"
#include "platform/files/openforreading.h"
#include "platform/encoding/filebytes.h"
#include "platform/encoding/textencoding.h"
#include "platform/files/uniquefd.h"

#include <QLocale>
#include <QRegularExpression>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kModule = u"z_Filesystem"_s;
constexpr qint64 kBlockSize = 8192;

QString openFailedText(const QString &path, int error, const QString &why = QString())
{
    return TL(2746, u"Die Datei '%1' konnte nicht geöffnet werden. (%2)"_s, path,
        why.isEmpty() ? ErrnoText(error) : why);
}

QString readFailedText(const QString &path, int error)
{
    return TL(2884, u"Beim Lesen von Datei '%2' ist ein Fehler aufgetreten: %1"_s, ErrnoText(error), path);
}

QString accessFailedText(const QString &path, int error, const QString &step)
{
    return TL(3748, u"Beim Zugriff auf die Datei '%1' ist ein Fehler aufgetreten: %2 (%3)"_s, path,
        ErrnoText(error), step);
}

QString createFailedText(const QString &path, int error)
{
    return TL(5085, u"Die Datei '%1' konnte nicht erstellt werden. (%2)"_s, path, ErrnoText(error));
}

QString writeFailedText(const QString &path, int error)
{
    return TL(5086, u"Beim Schreibzugriff auf die Datei '%1' ist ein Fehler aufgetreten: %2"_s, path,
        ErrnoText(error));
}

// Reads the whole file for the two readers; false with content set to the
// failure text.
bool readWholeFile(const QString &path, QByteArray &bytes, QString &content, ErrorTrap &trap)
{
    trap.at(10);
    QString why;
    UniqueFd fd(OpenRegularFileForReading(path, LinkRule::Follow, why));
    if (!fd.valid()) {
        content = openFailedText(path, errno, why);
        return false;
    }
    trap.at(20);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) {
        content = readFailedText(path, errno);
        return false;
    }
    // One piece of at most 2 GiB, as the callers expect; a larger file is an
    // unexpected failure, not something to pull into memory.
    if (st.st_size > qint64(INT_MAX))
        throw RuntimeError(7, u"Out of memory"_s, u"z_Filesystem"_s);
    trap.at(30);
    const int error = ReadAllBytes(fd.get(), bytes, qint64(INT_MAX));
    if (error != 0) {
        content = readFailedText(path, error);
        return false;
    }
    return true;
}

} // namespace

bool XGetFileContentW(const QString &path, QString &content)
{
    QByteArray bytes;
    ErrorTrap trap(u"XGetFileContentW"_s, kModule,
        { debugRef(path), [&bytes] { return QVariant(qint64(bytes.size())); } });
    return trap.run(
        [&] {
            if (!readWholeFile(path, bytes, content, trap))
                return false;
            trap.at(40);
            if (!bytes.isEmpty())
                content = DecodeTextBytes(bytes, EightBitCodePage::Latin1);
            return true;
        },
        false);
}

bool XGetFileContentWandConvertFromUTF8(const QString &path, QString &content)
{
    QByteArray bytes;
    ErrorTrap trap(u"XGetFileContentWandConvertFromUTF8"_s, kModule,
        { debugRef(path), [&bytes] { return QVariant(qint64(bytes.size())); } });
    return trap.run(
        [&] {
            if (!readWholeFile(path, bytes, content, trap))
                return false;
            trap.at(40);
            content = DecodeUtf8String(bytes);
            return true;
        },
        false);
}

QString xSaveTextToFile(const QString &path, const QString &text, bool toAnsi)
{
    ErrorTrap trap(u"xSaveTextToFile"_s, kModule, { debugRef(path), debugRef(toAnsi) });
    return trap.run(
        [&] {
            const QByteArray bytes = toAnsi ? StringToCp1252(text) : StringToUtf16LEBytes(text);
            return ReplaceFileContent(path, bytes);
        },
        QString());
}

QDate LogLineDate(QStringView dateText)
{
    const QString text = dateText.trimmed().toString();
    if (text.isEmpty() || !text.at(0).isDigit())
        return QDate();
    const qsizetype space = text.indexOf(u' ');
    const QString datePart = space < 0 ? text : text.left(space);
    if (space >= 0) {
        static const QRegularExpression time(u"^\\d{1,2}:\\d{2}(:\\d{2})?( ?[AaPp][Mm])?$"_s);
        if (!time.match(QStringView(text).mid(space + 1).trimmed()).hasMatch())
            return QDate();
    }
    const QString formats[] = {
        QLocale::system().dateFormat(QLocale::ShortFormat),
        u"d.M.yyyy"_s,
        u"yyyy-M-d"_s,
        u"M/d/yyyy"_s,
        u"d/M/yyyy"_s,
        u"d.M.yy"_s,
    };
    for (const QString &format : formats) {
        QDate date = QDate::fromString(datePart, format);
        if (date.isValid()) {
            if (format.count(u'y') == 2 && date.year() < 1950)
                date = date.addYears(100);
            return date;
        }
    }
    return QDate();
}

QString Cut_Logfile(const QString &path, int days)
{
    qint64 dropped = 0;
    ErrorTrap trap(u"Cut_Logfile"_s, kModule,
        { debugRef(path), debugRef(days), [&dropped] { return QVariant(dropped); } });
    return trap.run(
        [&]() -> QString {
            trap.at(10);
            const QByteArray name = FileNameToBytes(path);
            if (::access(name.constData(), F_OK) != 0)
                return QString();
            QString why;
            UniqueFd in(OpenRegularFileForReading(path, LinkRule::Follow, why));
            if (!in.valid())
                return openFailedText(path, errno, why);

            // Scan complete lines from the start until the first one to keep.
            trap.at(20);
            const QDate today = QDate::currentDate();
            QByteArray pending;
            qint64 markBytes = -1; // unknown until the first two bytes are in
            bool keepFound = false;
            char block[kBlockSize];
            while (!keepFound) {
                const ssize_t got = ::read(in.get(), block, sizeof block);
                if (got < 0) {
                    if (errno == EINTR)
                        continue;
                    return readFailedText(path, errno);
                }
                if (got == 0)
                    break;
                pending.append(block, got);
                if (markBytes < 0) {
                    if (pending.size() < 2)
                        continue;
                    markBytes = HasByteOrderMark(pending, BomUtf16LE) ? 2 : 0;
                    pending.remove(0, markBytes);
                }
                // Lines end in CR LF at an even offset.
                qsizetype start = 0;
                bool lineEnded = false;
                for (;;) {
                    qsizetype end = -1;
                    for (qsizetype o = start; o + 4 <= pending.size(); o += 2) {
                        if (pending[o] == '\r' && pending[o + 1] == 0 && pending[o + 2] == '\n'
                            && pending[o + 3] == 0) {
                            end = o;
                            break;
                        }
                    }
                    if (end < 0)
                        break;
                    lineEnded = true;
                    const QString line
                        = Utf16LEBytesToString(QByteArrayView(pending).sliced(start, end - start));
                    const qsizetype sep = line.indexOf(u" - "_s);
                    const QDate date = sep < 0 ? QDate() : LogLineDate(QStringView(line).left(sep));
                    if (!date.isValid() || date.daysTo(today) < days) {
                        keepFound = true;
                        break;
                    }
                    dropped += end + 4 - start;
                    start = end + 4;
                }
                // An entry longer than a block ends the scan and is kept
                // with everything after it, old or not.
                if (!keepFound && !lineEnded) {
                    keepFound = true;
                    break;
                }
                pending.remove(0, start);
            }
            if (!keepFound || dropped == 0)
                return QString();

            // Copy the rest behind a fresh mark into "<log>.tmp" and rename that
            // over the log in one step: the log is never missing or half written.
            trap.at(30);
            const qint64 cut = dropped + qMax<qint64>(markBytes, 0);
            qint32 low = 0;
            qint32 high = 0;
            errno = 0;
            if (xSetFilePointerPos(in.get(), cut, 0, low, high, path) == -1 && errno != 0)
                return accessFailedText(path, errno, u"xSetFilePointerPos"_s);

            trap.at(40);
            const QString tempPath = path + u".tmp"_s;
            const QByteArray tempName = FileNameToBytes(tempPath);
            ::unlink(tempName.constData());
            ::unlink(FileNameToBytes(QString(tempPath + u'2')).constData()); // left by older versions
            struct stat st;
            const mode_t mode = ::fstat(in.get(), &st) == 0 ? (st.st_mode & 07777) : 0644;
            UniqueFd out(
                ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
            if (!out.valid())
                return createFailedText(tempPath, errno);

            trap.at(50);
            QString failure;
            int error = WriteAllBytes(out.get(), QByteArrayView("\xFF\xFE", 2));
            while (error == 0) {
                const ssize_t got = ::read(in.get(), block, sizeof block);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0) {
                    failure = readFailedText(path, errno);
                    break;
                }
                if (got == 0)
                    break;
                error = WriteAllBytes(out.get(), QByteArrayView(block, got));
            }
            if (failure.isEmpty() && error == 0 && ::fsync(out.get()) != 0)
                error = errno;
            if (failure.isEmpty() && error == 0)
                error = out.close();
            if (failure.isEmpty() && error != 0)
                failure = writeFailedText(tempPath, error);
            trap.at(60);
            if (failure.isEmpty() && ::rename(tempName.constData(), name.constData()) != 0)
                failure = writeFailedText(path, errno);
            if (!failure.isEmpty()) {
                out.reset();
                ::unlink(tempName.constData());
            }
            return failure;
        },
        QString());
}

bool xReplaceFileContentWithZeros(const QString &path, QString &errorText, bool truncate)
{
    qint64 size = 0;
    qint64 done = 0;
    ErrorTrap trap(u"xReplaceFileContentWithZeros"_s, kModule,
        { debugRef(path), [&size] { return QVariant(size); }, [&done] { return QVariant(done); } });
    return trap.run(
        [&] {
            trap.at(10);
            const QByteArray name = FileNameToBytes(path);
            UniqueFd fd(::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
            if (!fd.valid()) {
                errorText = openFailedText(path, errno);
                return false;
            }
            struct stat st;
            if (::fstat(fd.get(), &st) != 0) {
                errorText = openFailedText(path, errno);
                return false;
            }
            if (!S_ISREG(st.st_mode)) {
                errorText = openFailedText(path, EINVAL);
                return false;
            }
            trap.at(20);
            size = st.st_size;
            static const QByteArray zeros(kBlockSize, '\0');
            while (done < size) {
                const qint64 n = qMin(kBlockSize, size - done);
                const int error = WriteAllBytes(fd.get(), QByteArrayView(zeros).first(n));
                if (error != 0) {
                    errorText = writeFailedText(path, error);
                    return false;
                }
                done += n;
            }
            // The zeros must be on disk before the file is truncated and deleted,
            // or the old blocks are freed with their content.
            if (::fsync(fd.get()) != 0) {
                errorText = writeFailedText(path, errno);
                return false;
            }
            if (truncate) {
                trap.at(30);
                if (::lseek(fd.get(), 0, SEEK_SET) < 0)
                    errorText = accessFailedText(path, errno, u"SetFilePointer"_s);
                else if (::ftruncate(fd.get(), 0) != 0)
                    errorText = accessFailedText(path, errno, u"SetEndOfFile"_s);
            }
            return true;
        },
        false);
}

qint32 xSetFilePointerPos(
    int fd, qint64 position, int moveMethod, qint32 &low, qint32 &high, const QString &path)
{
    ErrorTrap trap(u"xSetFilePointerPos"_s, kModule,
        { debugRef(path), debugRef(position), debugRef(moveMethod), debugRef(fd) });
    return trap.run(
        [&]() -> qint32 {
            // Floor division, so negative positions split the same way.
            const qint64 h = position >> 32;
            low = qint32(quint32(quint64(position) & 0xFFFFFFFFu));
            high = qint32(h);
            const int whence = moveMethod == 1 ? SEEK_CUR : moveMethod == 2 ? SEEK_END : SEEK_SET;
            const off_t now = ::lseek(fd, off_t(position), whence);
            if (now < 0)
                return -1;
            high = qint32(qint64(now) >> 32);
            return qint32(quint32(quint64(now) & 0xFFFFFFFFu));
        },
        qint32(-1));
}

} // namespace velmor
