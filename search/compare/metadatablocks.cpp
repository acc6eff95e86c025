/*
 * Works out how many bytes at the start and at the end of a JPEG, CR2, MP3 or FLAC file are
 * metadata, so that a caller can leave them out. Each search function opens the file through
 * PositionedFile, reads a few bytes at computed positions and follows the lengths it finds there.
 * The counts are gathered in 64 bits and narrowed to qint32 only after a range check. A false
 * result means that the layout was not recognised or a read failed; the FLAC function also returns
 * true with nothing to cut. In the MP3 function cutEnd is input as well as output.
 */
#include "search/compare/metadatablocks.h"

#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbval.h"
#include "platform/files/filename.h"
#include "platform/files/openforreading.h"
#include "platform/files/pathhelpers.h"
#include "search/compare/searchlog.h"
#include "platform/files/uniquefd.h"

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

const QString kModule = u"frmDupSearch"_s;
// Only this many bytes at the end are searched for the JPEG end marker, which bounds the memory
// used; more data than this behind the marker makes the search fail with a log entry.
constexpr qint64 kJpegTailWindow = 300000;

// One file read by position. A position before the start fails as a seek
// would; a read that ends early gives the bytes that were there.
class PositionedFile
{
public:
    // The log may be null, and then failures go unreported. It is not owned and must outlive this
    // object.
    PositionedFile(const QString &path, SearchLog *log)
        : m_Path(path)
        , m_Log(log)
    { }

    bool open(const QString &tag)
    {
        const QByteArray native = FileNameToBytes(MakeLongPathW(m_Path));
        QString why;
        m_Fd.reset(OpenRegularFileForReading(native, LinkRule::Refuse, why));
        if (!m_Fd.valid())
            return fail(why, tag);
        struct stat st = {};
        if (::fstat(m_Fd.get(), &st) != 0)
            return fail(errno, tag);
        // Taken once: positions counted back from the end all rest on this size, even if the file
        // grows or shrinks meanwhile.
        m_Size = st.st_size;
        return true;
    }
    qint64 size() const { return m_Size; }

    // The bytes at pos, fewer at the end of the file; an empty array with
    // ok false after a logged failure.
    QByteArray readAt(qint64 pos, qint64 count, const QString &seekTag, const QString &readTag, bool &ok)
    {
        ok = false;
        // Positions counted back from the end become negative in short files: 100 - 128 is -28.
        // They are refused here, before any memory is taken.
        if (pos < 0) {
            fail(EINVAL, seekTag);
            return {};
        }
        QByteArray bytes(count, Qt::Uninitialized);
        qint64 done = 0;
        while (done < count) {
            // pread leaves the descriptor's offset alone, so reads may come in any order. It may
            // also deliver less than asked for, hence the loop that goes on at pos + done.
            const ssize_t n = ::pread(m_Fd.get(), bytes.data() + done, size_t(count - done), pos + done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail(errno, readTag);
                return {};
            }
            // The end of the file is no error here: ok becomes true and the caller has to check
            // the size of what it got.
            if (n == 0)
                break;
            done += n;
        }
        // Drops the part of the uninitialised buffer that no read filled.
        bytes.truncate(done);
        ok = true;
        return bytes;
    }

    bool fail(int code, const QString &tag) { return fail(ErrnoText(code), tag); }
    // The result is false in every case, so that a caller can log and leave in one statement.
    bool fail(const QString &why, const QString &tag)
    {
        if (m_Log)
            m_Log->LogProtokoll(
                TL(3748, u"Beim Zugriff auf die Datei '%1' ist ein Fehler aufgetreten: %2 (%3)"_s, m_Path,
                    why, tag),
                true, true, true);
        return false;
    }

private:
    QString m_Path;
    SearchLog *m_Log;
    UniqueFd m_Fd;
    qint64 m_Size = 0;
};

quint8 byteAt(const QByteArray &b, qsizetype i)
{
    return quint8(b.at(i));
}

// The caller makes sure that i + 3 is inside the array. Each byte is widened to unsigned before
// the shift, since a byte of 128 or more shifted by 24 would not fit an int. Bytes 10 27 00 00
// (hex) give 10000.
quint32 le32(const QByteArray &b, qsizetype i)
{
    return quint32(byteAt(b, i)) | quint32(byteAt(b, i + 1)) << 8 | quint32(byteAt(b, i + 2)) << 16
        | quint32(byteAt(b, i + 3)) << 24;
}

quint16 le16(const QByteArray &b, qsizetype i)
{
    return quint16(byteAt(b, i) | byteAt(b, i + 1) << 8);
}

// Must hold before the counts are cast to qint32. The two cuts may meet but not overlap: with a
// size of 1000, 400 and 600 pass and leave nothing between them, 400 and 601 do not.
bool fitsCounts(qint64 start, qint64 end, qint64 size)
{
    return start >= 0 && end >= 0 && start + end <= size && start <= std::numeric_limits<qint32>::max()
        && end <= std::numeric_limits<qint32>::max();
}

// Segments that carry a length and can be stepped over on the way to the scan: application data,
// comments, tables and the baseline and progressive frame headers. Any other code ends the walk
// without a result.
bool isSkippedJpegSegment(quint8 code)
{
    return (code >= 0xE0 && code <= 0xEF) || code == 0xC0 || code == 0xC2 || code == 0xC4 || code == 0xDB
        || code == 0xDD || code == 0xFE;
}

// The size bytes of an ID3v2 header use seven bits each, so a set top bit shows that the letters
// ID3 stand there by chance.
bool isId3v2Header(const QByteArray &h)
{
    if (h.size() < 10 || !h.startsWith("ID3") || byteAt(h, 3) == 255 || byteAt(h, 4) == 255)
        return false;
    for (int i = 6; i < 10; ++i) {
        if (byteAt(h, i) >= 128)
            return false;
    }
    return true;
}

// Joins four groups of seven bits, highest first: 00 00 02 01 gives 2 * 128 + 1 = 257. The
// header's own ten bytes are not included; the caller adds them. Needs a header that isId3v2Header
// accepted.
qint64 id3v2Size(const QByteArray &h)
{
    return qint64(byteAt(h, 6)) << 21 | qint64(byteAt(h, 7)) << 14 | qint64(byteAt(h, 8)) << 7 | byteAt(h, 9);
}

} // namespace

// Walks the segments from the start marker to the start of scan, then looks for the end marker
// from the back. The outputs are written together, and only on success.
bool Search_GetExifDatablockSize(const QString &path, qint32 &cutStart, qint32 &cutEnd, SearchLog *log)
{
    // Declared outside the lambda because the trap is handed them before the lambda runs.
    qint64 pos = 0, length = 0, window = 0;
    ErrorTrap trap(u"Search_GetExifDatablockSize"_s, kModule,
        { debugRef(path), debugRef(pos), debugRef(length), debugRef(window) });
    return trap.run(
        [&] {
            const QString tag = u"Search_GetExifDatablockSize:"_s;
            PositionedFile file(path, log);
            if (!file.open(tag + u'1'))
                return false;
            length = file.size();
            bool ok = false;
            const QByteArray soi = file.readAt(0, 2, tag + u'2', tag + u'2', ok);
            if (!ok || soi.size() < 2 || byteAt(soi, 0) != 0xFF || byteAt(soi, 1) != 0xD8)
                return false;
            pos = 2;
            for (;;) {
                const QByteArray m = file.readAt(pos, 4, tag + u'4', tag + u'3', ok);
                if (!ok || m.size() < 4 || byteAt(m, 0) != 0xFF)
                    return false;
                // From here pos is behind the marker and its length field, four bytes past the
                // marker's start. The step also makes the walk end, as pos grows in each round
                // even for an empty segment.
                pos += 4;
                const quint8 code = byteAt(m, 1);
                if (code == 0xDA)
                    break;
                if (!isSkippedJpegSegment(code))
                    return false;
                // The length is big-endian and counts its own two bytes, which were read already:
                // 01 2C is 300, so 298 bytes are left to skip.
                const qint64 segment = qint64(byteAt(m, 2)) * 256 + byteAt(m, 3) - 2;
                // A length below its own two bytes is no segment we can walk.
                if (segment < 0)
                    return false;
                pos += segment;
                if (pos > length) {
                    if (log)
                        log->LogProtokoll(
                            TL(0, u"Marker %1-%2 Value-Error: %3/%4 FileLen: %5 FilePos: %6 (%7)"_s,
                                byteAt(m, 0), byteAt(m, 1), byteAt(m, 2), byteAt(m, 3), length, pos, path),
                            true, true, true);
                    return false;
                }
            }
            // The window does not reach back before pos, so an end marker inside a skipped
            // segment, such as that of an embedded thumbnail, is not taken for the picture's.
            window = std::min(kJpegTailWindow, length - pos);
            const QByteArray tail = file.readAt(length - window, window, tag + u'4', tag + u'5', ok);
            if (!ok || tail.size() < window)
                return false;
            // Backwards, so the last end marker wins. A window below two bytes skips the loop and
            // ends in the log entry.
            for (qint64 i = window - 2; i >= 0; --i) {
                if (byteAt(tail, i) == 0xFF && byteAt(tail, i + 1) == 0xD9) {
                    // Takes back the four bytes of the scan marker, so the cut ends right before
                    // it. With a single segment of length 300 at 2, the marker stands at 2 + 4 +
                    // 298 = 304 and start is 304.
                    const qint64 start = pos - 4;
                    // The bytes behind the marker: a window of 1000 with the marker at 900 leaves
                    // 98.
                    const qint64 end = window - i - 2;
                    if (!fitsCounts(start, end, length))
                        return false;
                    cutStart = qint32(start);
                    cutEnd = qint32(end);
                    return true;
                }
            }
            if (log)
                log->LogProtokoll(TL(5483,
                                      u"Das Ende der Bilddaten (EOI) konnte nicht in den "
                                      "letzten %1 Bytes der Datei '%2' gefunden werden!"_s,
                                      window, path),
                    true, true, true);
            return false;
        },
        false);
}

// Follows the header to one directory and from there to a block of data that must begin and end
// with the JPEG markers. What stands before and after that block becomes the two cuts; the markers
// themselves stay outside them.
bool Search_GetExifDatablockSize_CR2(const QString &path, qint32 &cutStart, qint32 &cutEnd, SearchLog *log)
{
    qint64 directory = 0, offset = 0, count = 0;
    ErrorTrap trap(u"Search_GetExifDatablockSize_CR2"_s, kModule,
        { debugRef(path), debugRef(directory), debugRef(offset), debugRef(count) });
    return trap.run(
        [&] {
            const QString tag = u"Search_GetExifDatablockSize_CR2:"_s;
            PositionedFile file(path, log);
            if (!file.open(tag + u'1'))
                return false;
            bool ok = false;
            const QByteArray header = file.readAt(0, 16, tag + u'2', tag + u'2', ok);
            if (!ok || header.size() < 16)
                return false;
            if (!(header.startsWith("II") || header.startsWith("MM")) || byteAt(header, 2) != 42
                || header.mid(8, 2) != "CR")
                return false;
            directory = le32(header, 12);
            // A directory is a two-byte entry count followed by entries of 12 bytes, so the first
            // three start at 2, 14 and 26. An entry's value lies 8 bytes in, which puts the data's
            // offset at 22 and its length at 34.
            const QByteArray dir = file.readAt(directory, 48, tag + u'3', tag + u'4', ok);
            if (!ok || dir.size() < 48)
                return false;
            // Compression, strip offset and strip byte count must be the first three entries,
            // since the values are read from fixed places and not searched for.
            if (le16(dir, 2) != 0x0103 || le16(dir, 14) != 0x0111 || le16(dir, 26) != 0x0117)
                return false;
            offset = le32(dir, 22);
            // Both values are 32 bits wide but held in qint64, so their sum below cannot overflow.
            // At least two bytes are needed for the read at offset + count - 2.
            count = le32(dir, 34);
            // Raw data said to run past the file's end is no layout we trust.
            if (count < 2 || offset + count > file.size())
                return false;
            const QByteArray soi = file.readAt(offset, 2, tag + u'5', tag + u'6', ok);
            if (!ok || soi.size() < 2 || byteAt(soi, 0) != 0xFF || byteAt(soi, 1) != 0xD8)
                return false;
            const QByteArray eoi = file.readAt(offset + count - 2, 2, tag + u'7', tag + u'8', ok);
            if (!ok || eoi.size() < 2 || byteAt(eoi, 0) != 0xFF || byteAt(eoi, 1) != 0xD9)
                return false;
            // For a file of 1000 bytes with 600 bytes of data at 300, this is 100.
            const qint64 end = file.size() - offset - count;
            if (!fitsCounts(offset, end, file.size()))
                return false;
            cutStart = qint32(offset);
            cutEnd = qint32(end);
            return true;
        },
        false);
}

// Measures the tags at the end of the file from the back, then up to two ID3v2 tags at the front.
// The bytes found at the end are added to the cutEnd passed in, so the caller must set it first;
// cutStart is only written. On false both stay as they were.
bool Search_CheckForMP3IDTag(
    qint32 &cutStart, qint32 &cutEnd, qint64 fileSize, const QString &path, SearchLog *log)
{
    qint64 start = 0, end = cutEnd, apeTotal = 0, lyricsTotal = 0;
    bool id3v1 = false;
    ErrorTrap trap(u"Search_CheckForMP3IDTag"_s, kModule,
        { debugRef(path), debugRef(fileSize), debugRef(id3v1), debugRef(apeTotal), debugRef(lyricsTotal),
            debugRef(start), debugRef(end) });
    return trap.run(
        [&] {
            // These numbers only label a step in the log; they are not positions in the file.
            const auto pos = [](int n) -> QString { return u"Pos:"_s + QString::number(n); };
            PositionedFile file(path, log);
            if (!file.open(pos(8)))
                return false;
            const qint64 length = file.size();
            bool ok = false;
            // An ID3v1 tag has a fixed length of 128 bytes and begins with TAG, so three bytes are
            // enough to know it.
            QByteArray b = file.readAt(length - 128, 3, pos(3), pos(4), ok);
            if (!ok)
                return false;
            if (b == "TAG") {
                end += 128;
                id3v1 = true;
            }
            b = file.readAt(length - 256, 3, pos(15), pos(4), ok);
            if (!ok)
                return false;
            if (b == "TAG") {
                end += 128;
                id3v1 = true;
            }
            const qint64 v1 = id3v1 ? 128 : 0;
            // APE and Lyrics3 tags may stand in either order. The one nearer the end has to be
            // measured first, because its length says where the other one ends.
            const QByteArray probe = file.readAt(length - 32 - v1, 32, pos(12), pos(13), ok);
            if (!ok)
                return false;
            const bool apeFirst = probe.startsWith("APETAGEX");
            for (int pass = 0; pass < 2; ++pass) {
                // With an APE footer at the probe the passes run APE, then lyrics; otherwise
                // lyrics, then APE. In the first pass the other tag's total is still 0.
                const bool ape = (pass == 0) == apeFirst;
                if (ape) {
                    const QByteArray footer
                        = file.readAt(length - 32 - v1 - lyricsTotal, 32, pos(10), pos(11), ok);
                    if (!ok)
                        return false;
                    if (footer.size() == 32 && footer.startsWith("APETAGEX")) {
                        const qint64 size = le32(footer, 12);
                        if (size > std::numeric_limits<qint32>::max() - 32) {
                            if (log)
                                log->LogProtokoll(
                                    TL(5482, u"Die Datei '%1' besitzt ein korruptes APE-Tag!"_s, path), true,
                                    true, true);
                            return false;
                        }
                        // The size in the footer covers the items and the footer itself but not
                        // the 32-byte header: 1000 gives 1032.
                        apeTotal = size + 32;
                        end += apeTotal;
                    }
                } else {
                    const QByteArray tail = file.readAt(length - 15 - v1 - apeTotal, 15, pos(8), pos(9), ok);
                    if (!ok)
                        return false;
                    if (tail.size() == 15 && tail.endsWith("LYRICS200")) {
                        // The tag ends in six digits and nine letters, 15 bytes that the number
                        // leaves out: 000250 stands for 265 bytes in all. A field that is not a
                        // whole number from 0 up counts as no tag and does not fail the search.
                        const QString digits = QString::fromLatin1(tail.left(6));
                        const double size = IsNumeric(digits) ? Val(digits) : -1;
                        if (size >= 0 && size == double(qint64(size))) {
                            lyricsTotal = qint64(size) + 15;
                            end += lyricsTotal;
                        }
                    }
                }
            }
            // The second round looks right behind the first tag, for files tagged twice. If the
            // first round found none, it reads the same place again and changes nothing.
            for (int k = 0; k < 2; ++k) {
                const QByteArray h = file.readAt(start, 10, pos(k == 0 ? 5 : 14), pos(6), ok);
                if (!ok)
                    return false;
                if (isId3v2Header(h))
                    start += 10 + id3v2Size(h);
            }
            // Tags that claim more than the file holds are not trusted.
            if (!fitsCounts(start, end, std::max(length, fileSize)))
                return false;
            cutStart = qint32(start);
            cutEnd = qint32(end);
            return true;
        },
        false);
}

// Finds where the metadata blocks end. A file without the FLAC magic is no failure: the result is
// true with cutStart 0. Below 8 bytes, too few for the magic and one block header, cutStart is not
// touched.
bool Search_CheckForFlacTag(qint32 &cutStart, qint64 fileSize, const QString &path, SearchLog *log)
{
    if (fileSize < 8)
        return false;
    qint64 header = 4, next = 0;
    ErrorTrap trap(u"Search_CheckForFlacTag"_s, kModule,
        { debugRef(path), debugRef(fileSize), debugRef(header), debugRef(next) });
    // Set before any read, so each later exit that finds no cut leaves 0 and not the caller's old
    // value.
    cutStart = 0;
    return trap.run(
        [&] {
            const auto pos = [](int n) -> QString { return u"FlacPos:"_s + QString::number(n); };
            PositionedFile file(path, log);
            if (!file.open(pos(0)))
                return false;
            bool ok = false;
            const QByteArray magic = file.readAt(0, 4, pos(1), pos(1), ok);
            if (!ok)
                return false;
            if (magic != "fLaC")
                return true;
            QByteArray h = file.readAt(4, 4, pos(2), pos(2), ok);
            if (!ok || h.size() < 4)
                return false;
            // The low seven bits are the block type, and the first block must be type 0, the
            // stream info. The top bit marks the last block and is masked out here.
            if ((byteAt(h, 0) & 0x7F) != 0) {
                if (log)
                    log->LogProtokoll(
                        TL(5083, u"Der Streaminfo-Block konnte nicht in der Datei '%1' gefunden werden!"_s,
                            path),
                        true, true, true);
                return false;
            }
            // k only changes the label in the log, 3 for the first further header and 4 from then
            // on.
            for (int k = 3;; k = 4) {
                // The 24-bit big-endian length leaves out the block's four header bytes. A first
                // block at 4 with length 00 00 22, which is 34, puts next at 4 + 4 + 34 = 42.
                next = header + 4 + (qint64(byteAt(h, 1)) << 16 | qint64(byteAt(h, 2)) << 8 | byteAt(h, 3));
                if (byteAt(h, 0) & 0x80) {
                    // A last block said to end past the file leaves nothing to cut.
                    if (next <= fileSize && next <= std::numeric_limits<qint32>::max())
                        cutStart = qint32(next);
                    return true;
                }
                // No room for another block header: the chain breaks off without a last block, so
                // nothing is cut. As next grows by at least four each round, this check also ends
                // the loop.
                if (next + 4 > fileSize)
                    return true;
                header = next;
                h = file.readAt(header, 4, pos(k), pos(4), ok);
                if (!ok || h.size() < 4)
                    return false;
            }
        },
        false);
}

} // namespace velmor
