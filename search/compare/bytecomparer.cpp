/*
 * Compares two files byte for byte after cutting a head and a tail off each. An exact run stops at
 * the first difference; a percent run reads on and counts differing bytes. Both go through
 * compare(), which opens the files, checks their identity, settles the region, may look at its end
 * first and then walks it in growing blocks served from larger reads. The run state is polled
 * between blocks, so a stop or skip need not wait for the end. After the block loop, an equal
 * result stands only if both open files still look as they did when opened.
 */
#include "search/compare/bytecomparer.h"

#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/filequeries.h"
#include "platform/formats/formatting.h"
#include "platform/globals.h"
#include "platform/files/openforreading.h"
#include "platform/files/pathhelpers.h"
#include "records/blockreader.h"
#include "records/searchstate.h"
#include "search/compare/comparesettings.h"
#include "search/compare/searchlog.h"
#include "search/compare/searchprogress.h"
#include "platform/files/uniquefd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

const QString kModule = u"frmDupSearch"_s;

UniqueFd openForReading(const QString &path, QString &why)
{
    return UniqueFd(OpenRegularFileForReading(path, LinkRule::Refuse, why));
}

// A start size of 0 or less means 16384 bytes, so the first block of a non-empty region has at
// least one byte.
qint32 startBlock(const CompareSettings &s)
{
    return s.CompareBuffer[0] > 0 ? s.CompareBuffer[0] : 16384;
}

// A maximum of 0 or less falls back to the start size, and blocks then do not grow. A maximum
// below the start is allowed: NextCompareBlock drops to it after the first block.
qint32 maximumBlock(const CompareSettings &s)
{
    return s.CompareBuffer[1] > 0 ? s.CompareBuffer[1] : startBlock(s);
}

// Serves the comparison's blocks of one file from reads of up to a few
// megabytes: two files read side by side in small blocks make a disk seek
// between them at every block. A large read that fails is tried again as
// just the block asked for, so an error beyond it is met only where the
// block-wise reading would meet it.
class ChunkedRegion
{
public:
    static constexpr qint64 kChunk = 4 << 20;

    ChunkedRegion(int fd, qint64 start, qint64 length)
        : m_Fd(fd)
        , m_Start(start)
        , m_Length(length)
    { }

    // The block [done, done + len) of the region, valid until the next call.
    const char *block(qint64 done, qint32 len, QString &why)
    {
        // Only a block that lies wholly in the buffer is served from it. With blocks of 16384 and
        // then 32768 bytes, the block at 4177920 ends at 4210688, past a first read of 4194304
        // bytes, so a new read starts at 4177920 and fetches the overlap again.
        if (done >= m_BufferAt && done + len <= m_BufferAt + m_Filled)
            return m_Buffer.data() + (done - m_BufferAt);
        // A chunk stops at the region's end but is never smaller than the block, which may be
        // configured larger than kChunk.
        const qint64 want = std::max<qint64>(len, std::min(kChunk, m_Length - done));
        if (qint64(m_Buffer.size()) < want)
            m_Buffer.resize(size_t(want));
        m_BufferAt = done;
        // Emptied before the read: a failed read may leave the buffer partly overwritten, and no
        // later call may be served from it.
        m_Filled = 0;
        if (!BlockReader::readFully(m_Fd, m_Buffer.data(), want, m_Start + done, why)) {
            if (want == len || !BlockReader::readFully(m_Fd, m_Buffer.data(), len, m_Start + done, why))
                return nullptr;
            m_Filled = len;
        } else {
            m_Filled = want;
            // The next chunk of each file is on its way while this one is compared.
            const qint64 next = done + want;
            // At the region's end no hint is given, because posix_fadvise takes a length of 0 as
            // "up to the end of the file".
            if (want > len && next < m_Length)
                ::posix_fadvise(m_Fd, m_Start + next, std::min(kChunk, m_Length - next), POSIX_FADV_WILLNEED);
        }
        return m_Buffer.data();
    }

private:
    int m_Fd;
    qint64 m_Start, m_Length;
    std::vector<char> m_Buffer;
    // Both count from the region's start, not the file's: the buffer holds [m_BufferAt, m_BufferAt
    // + m_Filled).
    qint64 m_BufferAt = 0, m_Filled = 0;
};

} // namespace

qint32 FirstCompareBlock(const CompareSettings &settings, qint64 length)
{
    return qint32(std::min<qint64>(startBlock(settings), length));
}

// block is the size just compared, and done already includes it. Once done equals length the
// result is 0, so callers must end their loop on done.
qint32 NextCompareBlock(const CompareSettings &settings, qint32 block, qint64 done, qint64 length)
{
    const qint32 maximum = maximumBlock(settings);
    // The sum is formed in 64 bits so that a large step cannot overflow; a negative step counts as
    // 0.
    if (block != maximum)
        block = qint32(std::min<qint64>(qint64(block) + std::max(settings.CompareBuffer[2], 0), maximum));
    if (done + block > length)
        block = qint32(length - done);
    return block;
}

ByteComparer::ByteComparer(const CompareSettings &settings, SearchRunControl &run)
    : m_Settings(settings)
    , m_Run(run)
    , m_ActionText(TL(5185, u"Vergleiche Dateiinhalt..."_s))
{ }

// The interval is in days; the fallback of 0.000017361 comes to about 1.5 seconds. The steady
// clock keeps a change of the system time from delaying or forcing a refresh.
bool ByteComparer::refreshDue() const
{
    const double days = g_RefreshIntervalLong > 0 ? g_RefreshIntervalLong : 0.000017361;
    return std::chrono::steady_clock::now() - m_LastRefresh >= std::chrono::duration<double>(days * 86400.0);
}

qint32 ByteComparer::Search_CompareFileContent(const QString &path1, const QString &path2, qint32 cutStart2,
    qint32 cutEnd2, qint32 cutStart1, qint32 cutEnd1, QString &errorText, const FileIdentity *walk1,
    const FileIdentity *walk2)
{
    return compare(path1, path2, cutStart2, cutEnd2, cutStart1, cutEnd1, errorText, nullptr, walk1, walk2);
}

// Every completed count returns BytesEqual, even when no byte matches; the difference shows only
// in percent. With any other result percent is 0, also for regions of unequal length, where
// nothing is counted.
qint32 ByteComparer::Search_CompareFileContentPercent(const QString &path1, const QString &path2,
    qint32 cutStart2, qint32 cutEnd2, qint32 cutStart1, qint32 cutEnd1, QString &errorText, quint8 &percent,
    const FileIdentity *walk1, const FileIdentity *walk2)
{
    percent = 0;
    return compare(path1, path2, cutStart2, cutEnd2, cutStart1, cutEnd1, errorText, &percent, walk1, walk2);
}

// A null percent selects the exact run. The cuts of the second file come before those of the
// first, and all four are qint32, so the compiler does not notice a swap.
qint32 ByteComparer::compare(const QString &path1, const QString &path2, qint32 cutStart2, qint32 cutEnd2,
    qint32 cutStart1, qint32 cutEnd1, QString &errorText, quint8 *percent, const FileIdentity *walk1,
    const FileIdentity *walk2)
{
    errorText.clear();
    m_Changed = 0;
    const bool exact = percent == nullptr;
    qint64 size1 = 0, size2 = 0, first1 = 0, first2 = 0, last1 = 0, last2 = 0, length = 0, done = 0;
    qint64 differing = 0;
    qint32 block = 0;
    qint32 result = BytesEqual;
    bool panelFilled = false;
    ErrorTrap trap(u"Search_CompareFileContent"_s, kModule,
        { debugRef(path1), debugRef(path2), debugRef(size1), debugRef(size2), debugRef(length),
            debugRef(done), debugRef(block) });
    m_LastRefresh = std::chrono::steady_clock::now();

    // A return in the lambda leaves only the lambda, so the panel cleanup below runs for every
    // outcome.
    const bool ran = trap.run([&] {
        trap.at(10);
        QString why;
        UniqueFd fd1 = openForReading(path1, why);
        if (!fd1.valid()) {
            errorText = (exact ? u"CreateFileWide1: "_s : u"CreateFileWide3: "_s) + why;
            result = BytesOpenFirstFailed;
            return;
        }
        UniqueFd fd2 = openForReading(path2, why);
        if (!fd2.valid()) {
            errorText = (exact ? u"CreateFileWide2: "_s : u"CreateFileWide4: "_s) + why;
            result = BytesOpenSecondFailed;
            return;
        }

        trap.at(20);
        // A size that cannot be read must not pass for an empty file.
        struct stat st1 = {}, st2 = {};
        if (::fstat(fd1.get(), &st1) != 0) {
            errorText = u"xGetFileSizeByHandle1: "_s + ErrnoText(errno);
            result = BytesReadFirstFailed;
            return;
        }
        if (::fstat(fd2.get(), &st2) != 0) {
            errorText = u"xGetFileSizeByHandle2: "_s + ErrnoText(errno);
            result = BytesReadSecondFailed;
            return;
        }
        // Kept until after the block loop, where both files are checked against these values
        // again.
        const FileIdentity open1 = IdentityOfOpenFile(st1), open2 = IdentityOfOpenFile(st2);
        size1 = open1.size;
        size2 = open2.size;
        // A file replaced or rewritten since the walk is not the file its row shows.
        if (walk1 && !SameAsWalk(*walk1, open1, why)) {
            errorText = u"ReadFile1: "_s + why;
            result = BytesReadFirstFailed;
            // The same result code also stands for a plain read failure; m_Changed tells the two
            // apart.
            m_Changed = 1;
            return;
        }
        if (walk2 && !SameAsWalk(*walk2, open2, why)) {
            errorText = u"ReadFile2: "_s + why;
            result = BytesReadSecondFailed;
            m_Changed = 2;
            return;
        }
        // If only one file is empty, the length test below finds the difference: sizes 0 and 5
        // without cuts give -1 against 4.
        if (size1 == 0 && size2 == 0) {
            if (percent)
                *percent = 100;
            return;
        }

        trap.at(30);
        // Cut regions measured on a file that has changed since may pass its
        // end; then the whole file is compared.
        if (qint64(cutStart1) + cutEnd1 > size1 || cutStart1 < 0 || cutEnd1 < 0)
            cutStart1 = cutEnd1 = 0;
        // Each file drops only its own cuts, so a whole file may meet the cut middle of the other.
        // The sum is taken in 64 bits because two large cuts would overflow a qint32.
        if (qint64(cutStart2) + cutEnd2 > size2 || cutStart2 < 0 || cutEnd2 < 0)
            cutStart2 = cutEnd2 = 0;
        first1 = cutStart1;
        first2 = cutStart2;
        // Offset of the last byte inside the region. A file of 100005 bytes with cuts 4 and 1 runs
        // from 4 to 100003, which is 100000 bytes.
        last1 = size1 - 1 - cutEnd1;
        last2 = size2 - 1 - cutEnd2;
        if (last1 - first1 != last2 - first2) {
            result = BytesDiffer;
            return;
        }
        length = last1 - first1 + 1;
        // Cuts may add up to exactly the size: 4 bytes with cuts 2 and 2 give first 2, last 1,
        // length 0. Leaving here also keeps 0 from becoming a divisor below.
        if (length <= 0) {
            if (percent)
                *percent = 100;
            return;
        }
        const QString sizeText = FormatSizeInUnit(SizeUnitBytes, length, true);
        ::posix_fadvise(fd1.get(), first1, length, POSIX_FADV_SEQUENTIAL);
        ::posix_fadvise(fd2.get(), first2, length, POSIX_FADV_SEQUENTIAL);

        trap.at(40);
        // Off in a percent run, since bytes taken out of the loop would not be counted. The region
        // must be longer than the end block so that the loop has work left: 100000 bytes with an
        // end block of 32768 leave 67232.
        const qint32 endBlock = exact ? m_Settings.CompareFileEndBlock : 0;
        if (endBlock >= 1 && length > endBlock) {
            // Read failures in here are written to the log, if there is one; errorText stays empty
            // for them.
            result = CompareFileAtEnd(fd1.get(), fd2.get(), last1, last2, path1, path2);
            if (result == BytesEqual)
                length -= endBlock;
        }
        if (result != BytesEqual)
            return;

        trap.at(50);
        block = FirstCompareBlock(m_Settings, length);
        ChunkedRegion region1(fd1.get(), first1, length), region2(fd2.get(), first2, length);
        // Restarted so that the time spent on opening and on the end block does not count towards
        // the first refresh.
        m_LastRefresh = std::chrono::steady_clock::now();
        for (;;) {
            QString why;
            const char *data1 = region1.block(done, block, why);
            if (!data1) {
                errorText = u"ReadFile1: "_s + why;
                result = BytesReadFirstFailed;
                return;
            }
            // data1 is still valid here because each region has its own buffer.
            const char *data2 = region2.block(done, block, why);
            if (!data2) {
                errorText = u"ReadFile2: "_s + why;
                result = BytesReadSecondFailed;
                return;
            }
            done += block;
            if (exact) {
                if (std::memcmp(data1, data2, size_t(block)) != 0) {
                    result = BytesDiffer;
                    break;
                }
                // Leaves before the state is polled, so a stop during the last block does not
                // spoil a finished exact run. A percent run polls first and ends as interrupted.
                if (done == length)
                    break;
            } else {
                for (qint32 k = 0; k < block; ++k)
                    differing += data1[k] != data2[k];
            }
            if (m_Progress) {
                if (refreshDue()) {
                    if (!panelFilled) {
                        panelFilled = true;
                        m_Progress->setLabel(ProgressPanel::lblAktion, m_ActionText);
                        m_Progress->setLabel(ProgressPanel::lblAktionDatei, path1);
                        m_Progress->setLabel(ProgressPanel::lblAktionDatei2, path2);
                        m_Progress->setLabel(ProgressPanel::lblAktionFilesize, sizeText);
                        m_Progress->setLabel(ProgressPanel::lblAktionArchivFile, u"-"_s);
                        m_Progress->setSkipEnabled(true);
                    }
                    m_Progress->setLabel(
                        ProgressPanel::lblAktionProgress, QString::number(100 * done / length) + u'%');
                    m_Progress->doEvents();
                    m_LastRefresh = std::chrono::steady_clock::now();
                } else if (m_Progress->hasPendingInput()) {
                    m_Progress->doEvents();
                }
            }
            // Read after doEvents, so that a stop or skip set while events are handled takes
            // effect before the next block.
            const qint32 state = m_Run.State.load();
            if (state == SearchStop) {
                result = BytesInterrupted;
                break;
            }
            // The skip is used up here, or the next comparison would end after its first block
            // too; a stop is left standing.
            if (state == SearchSkipComparison) {
                m_Run.State.store(SearchRunning);
                result = BytesInterrupted;
                break;
            }
            if (!exact && done == length)
                break;
            block = NextCompareBlock(m_Settings, block, done, length);
        }
        // Read ahead in chunks, a file written to during the comparison would
        // still compare as it was: one more look at each file after the read.
        if (result == BytesEqual) {
            // A percent run still has BytesEqual here whatever it counted, so it is checked as
            // well.
            QString why;
            if (!UnchangedSinceOpen(fd1.get(), open1, why)) {
                errorText = u"ReadFile1: "_s + why;
                result = BytesReadFirstFailed;
                m_Changed = 1;
                return;
            }
            if (!UnchangedSinceOpen(fd2.get(), open2, why)) {
                errorText = u"ReadFile2: "_s + why;
                result = BytesReadSecondFailed;
                m_Changed = 2;
                return;
            }
        }
        // The differing share is rounded up, so 100 is given only for identical regions: 1 byte of
        // 1000 gives (100 + 999) / 1000 = 1, hence 99.
        if (!exact && result == BytesEqual)
            *percent = differing == 0 ? 100 : quint8(100 - (100 * differing + length - 1) / length);
    });
    if (!ran) {
        errorText = TL(3761, u"'%4' Zeile %1, Fehler %2 - %3"_s, trap.line(), 0, u"unexpected error"_s,
            u"Search_CompareFileContent"_s);
        result = BytesUnexpectedError;
        if (m_Progress)
            m_Progress->setLabel(ProgressPanel::lblAktionProgress, u"-"_s);
    }
    if (m_Progress) {
        m_Progress->setSkipEnabled(false);
        if (panelFilled) {
            for (auto label : { ProgressPanel::lblAktion, ProgressPanel::lblAktionDatei,
                     ProgressPanel::lblAktionDatei2, ProgressPanel::lblAktionFilesize,
                     ProgressPanel::lblAktionArchivFile, ProgressPanel::lblAktionProgress })
                m_Progress->setLabel(label, QString());
        }
    }
    return result;
}

// Compares the last n bytes of both regions and moves last1 and last2 in front of them. The caller
// ensures that n is at least 1 and the regions are longer than n; otherwise the reads would begin
// before the regions.
qint32 ByteComparer::CompareFileAtEnd(
    int fd1, int fd2, qint64 &last1, qint64 &last2, const QString &path1, const QString &path2)
{
    const qint32 n = m_Settings.CompareFileEndBlock;
    qint32 result = BytesEqual;
    ErrorTrap trap(u"CompareFileAtEnd"_s, kModule,
        { debugRef(fd1), debugRef(fd2), debugRef(last1), debugRef(last2), debugRef(path1), debugRef(path2),
            debugRef(n), debugRef(result) });
    trap.run([&] {
        std::vector<char> block1(static_cast<size_t>(n)), block2(static_cast<size_t>(n));
        QString why;
        // last1 is inclusive, hence the + 1: with last1 99999 and n 32768 the read covers 67232 to
        // 99999.
        if (!BlockReader::readFully(fd1, block1.data(), n, last1 - n + 1, why)) {
            if (m_Log)
                m_Log->LogProtokoll(
                    TL(3757, u"Fehler beim Lesen der Datei '%1': %2"_s, path1, why), true, true, true);
            result = BytesEndReadFirstFailed;
            return;
        }
        if (!BlockReader::readFully(fd2, block2.data(), n, last2 - n + 1, why)) {
            if (m_Log)
                m_Log->LogProtokoll(
                    TL(3757, u"Fehler beim Lesen der Datei '%1': %2"_s, path2, why), true, true, true);
            result = BytesEndReadSecondFailed;
            return;
        }
        if (std::memcmp(block1.data(), block2.data(), size_t(n)) != 0)
            result = BytesDiffer;
        last1 -= n;
        last2 -= n;
    });
    return result;
}

} // namespace velmor
