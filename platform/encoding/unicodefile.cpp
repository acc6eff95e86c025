/*
 * Creates, tests and converts text files that begin with FF FE and go on as UTF-16 LE. Changes to
 * existing files go through ReplaceFileContent with the complete new content, while a brand-new
 * file is written directly and uses the replacement only if that fails. Reading and decoding are
 * left to the byte and text encoding helpers. Just SaveUnicodeTextToFile reports an error text;
 * the other writers return nothing.
 */
#include "platform/encoding/unicodefile.h"

#include "platform/compat/errortrap.h"
#include "platform/files/filename.h"
#include "platform/files/openforreading.h"
#include "platform/encoding/filebytes.h"
#include "platform/encoding/textencoding.h"
#include "platform/files/uniquefd.h"

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kModule = u"Unicode"_s;

// The length 2 is given because the bytes are data, not a text ending in zero.
QByteArray unicodeFileBytes(QStringView text)
{
    return QByteArrayView("\xFF\xFE", 2) + StringToUtf16LEBytes(text);
}

} // namespace

void CreateEmptyFileWithUnicodeHeader(const QString &path)
{
    ErrorTrap trap(u"CreateEmptyFileWithUnicodeHeader"_s, kModule, { debugRef(path) });
    trap.run([&] { ReplaceFileContent(path, QByteArrayView("\xFF\xFE", 2)); });
}

void CreateNewFileWithUnicodeHeader(const QString &path)
{
    const QByteArray name = FileNameToBytes(path);
    // O_CREAT with O_EXCL fails on any name already present, a symbolic link included, so this
    // path cannot overwrite anything. The umask still narrows 0666.
    UniqueFd fd(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.valid()) {
        const bool written = WriteAllBytes(fd.get(), QByteArrayView("\xFF\xFE", 2)) == 0;
        // close comes first in the condition so that it also runs after a failed write. Its result
        // counts because some file systems report a write error only there.
        if (::close(fd.release()) == 0 && written)
            return;
        ::unlink(name.constData());
    }
    // Reached when the open failed, or after the incomplete file was removed.
    CreateEmptyFileWithUnicodeHeader(path);
}

bool IsEmptyUnicodeFile(const QString &path)
{
    QByteArray bytes;
    // A longer file is refused unread.
    return ReadFileBytes(path, bytes, 2) == 0 && bytes == QByteArrayView("\xFF\xFE", 2);
}

void SaveUnicodeHeaderToFile(const QString &path)
{
    ErrorTrap trap(u"SaveUnicodeHeaderToFile"_s, kModule, { debugRef(path) });
    trap.run([&] {
        trap.at(10);
        {
            // Only an existing file that may be written is changed.
            UniqueFd probe(::open(FileNameToBytes(path).constData(), O_WRONLY | O_CLOEXEC));
            // The probe opens without O_CREAT or O_TRUNC, so a missing file stays missing and the
            // content is untouched. Its block ends before the file is read and replaced.
            if (!probe.valid())
                return;
        }
        trap.at(20);
        QByteArray bytes;
        // After a failed read the file must stay as it is, since replacing it would lose the
        // content. A file already marked is not rewritten.
        if (ReadFileBytes(path, bytes) != 0 || HasByteOrderMark(bytes, BomUtf16LE))
            return;
        trap.at(30);
        QByteArray marked;
        // Files with another mark are kept from the guess, because that mark has to be dropped by
        // decoding and not kept behind FF FE.
        if (!HasByteOrderMark(bytes, BomUtf16BE) && !HasByteOrderMark(bytes, BomUtf8)
            && IsUTF16LEWithoutBOM(bytes)) {
            marked = QByteArrayView("\xFF\xFE", 2) + bytes; // every byte stays
        } else {
            // A file holding just "x" ends up as FF FE 78 00.
            marked = unicodeFileBytes(DecodeTextBytes(bytes, EightBitCodePage::Windows1252));
        }
        trap.at(40);
        ReplaceFileContent(path, marked);
    });
}

bool DoesFileHaveUnicodeHeader(const QString &path, bool alsoWithoutMark)
{
    ErrorTrap trap(u"DoesFileHaveUnicodeHeader"_s, kModule, { debugRef(path) });
    return trap.run(
        [&] {
            QString why;
            UniqueFd fd(OpenRegularFileForReading(FileNameToBytes(path), LinkRule::Follow, why));
            if (!fd.valid())
                return false;
            struct stat st;
            if (::fstat(fd.get(), &st) != 0 || st.st_size <= 1)
                return false;
            // The size is above 1 here, so k lies between 2 and 1024. If the file shrinks before
            // the read, the count differs from k and the answer is false.
            const qint64 k = qMin<qint64>(st.st_size, 1024);
            QByteArray head;
            if (ReadAllBytes(fd.get(), head, k) != 0 || head.size() != k)
                return false;
            return HasByteOrderMark(head, BomUtf16LE) || (alsoWithoutMark && IsUTF16LEWithoutBOM(head));
        },
        false);
}

QString SaveUnicodeTextToFile(const QString &path, const QString &text)
{
    ErrorTrap trap(u"SaveUnicodeTextToFile"_s, kModule, { debugRef(path) });
    return trap.run([&] { return ReplaceFileContent(path, unicodeFileBytes(text)); }, QString());
}

} // namespace velmor
