/*
 * Computes checksums of file contents, from bytes in memory or by reading from disk.
 * CreateHashFromFile and CreateHashFromArray take the algorithm from CurrentHashingState and store
 * the result in a record; ReadFirstBlockDigest and ReadWholeChecksum get it as a parameter and
 * hand the result back. The disk readers follow one path: open, note the identity, read, then
 * check with UnchangedSinceOpen before a digest is given out. Empty files are refused, and a file
 * no longer than the hash length has its own bytes, padded with zeros, as its checksum.
 * InitCryptoProvider tests beforehand that the digests can be created.
 */
#include "records/contentchecksum.h"

#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/vbformat.h"
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "platform/files/openforreading.h"
#include "platform/files/pathhelpers.h"
#include "platform/files/uniquefd.h"
#include "records/blockreader.h"
#include "records/cryptolibrary.h"
#include "records/progresspanel.h"
#include "records/searchstate.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

const QString kModule = u"modMScrypt"_s;

ProgressPanel *g_panel = nullptr;
// Half of the time between two refreshes of the labels (about one second).
std::chrono::milliseconds g_refreshInterval { 1000 };
bool g_providerReady = false;
// A plain running total that orders no other data, so relaxed access is enough.
std::atomic<qint64> g_bytesRead { 0 };

QString opensslErrorText()
{
    return CryptoLibrary::Shared().errorText();
}

// Creates the digest context; empty on failure.
CryptoDigest newDigest(quint32 algorithmId)
{
    return CryptoDigest(CryptoLibrary::Shared(), algorithmId);
}

// The labels refresh after twice the program's refresh interval (an OLE date
// span, about a second; a second until the start-up has set it).
bool refreshDue(std::chrono::steady_clock::time_point last)
{
    // The interval is in days: 1.0 / 86400 is one second, so the labels then become due after two.
    const double days = g_RefreshInterval > 0 ? g_RefreshInterval : 1.0 / 86400.0;
    const std::chrono::duration<double> interval(days * 86400.0);
    return std::chrono::steady_clock::now() - last >= 2 * interval;
}

} // namespace

FileIdentity WalkIdentityOf(const FileInfoRecord &record)
{
    FileIdentity id;
    // SameAsWalk takes inode 0 as nothing known, so a record with a nonzero ArchiveType or without
    // a walk inode is not held against the opened file.
    if (record.ArchiveType != 0 || record.WalkInode == 0)
        return id;
    id.device = record.WalkDevice;
    id.inode = record.WalkInode;
    id.size = record.SIZE;
    id.mtimeNs = record.WalkMtimeNs;
    id.ctimeNs = record.WalkCtimeNs;
    return id;
}

void SetChecksumProgressPanel(ProgressPanel *panel)
{
    g_panel = panel;
}

bool InitCryptoProvider(QString &errorText)
{
    g_providerReady = InitCryptoProvider(CryptoLibrary::Shared(), errorText);
    return g_providerReady;
}

bool InitCryptoProvider(const CryptoLibrary &library, QString &errorText)
{
    errorText.clear();
    // Every digest the search may ask for must be available (a FIPS-only
    // OpenSSL has no MD5).
    for (quint32 id : { CALG_MD5, CALG_SHA1, CALG_SHA_256, CALG_SHA_384, CALG_SHA_512 }) {
        // The digest is created just to see that it can be and is dropped at once; the first
        // failure ends the test.
        if (!CryptoDigest(library, id)) {
            errorText = u"CryptAcquireContext3: "_s + library.errorText();
            return false;
        }
    }
    return true;
}

void ReleaseCryptoProvider()
{
    g_providerReady = false;
}

QByteArray DigestOf(quint32 algorithmId, QByteArrayView data)
{
    CryptoDigest ctx = newDigest(algorithmId);
    QByteArray out;
    // An empty result stands for failure, whichever step it came from, so callers have to test for
    // it.
    if (!ctx || !ctx.update(data.data(), static_cast<size_t>(data.size())) || !ctx.finish(out))
        return {};
    return out;
}

HashResult CreateHashFromArray(
    const QByteArray &data, qint32 count, QString &errorText, FileInfoRecord &record, HashNumber slot)
{
    errorText.clear();
    ErrorTrap trap(u"CreateHashFromArray"_s, kModule,
        { [count] { return QVariant(count); }, [slot] { return QVariant(slot); } });
    return trap.run(
        [&] {
            const HashingState &state = CurrentHashingState();
            CryptoDigest ctx = newDigest(state.AlgorithmId);
            if (!ctx) {
                errorText = u"CryptCreateHash: "_s + opensslErrorText();
                return HashResult::Failed;
            }
            // A count beyond the array is cut to its size and a negative one becomes 0: for 10
            // bytes, 25 gives 10 and -1 gives 0.
            const qint32 n = std::clamp<qint32>(count, 0, static_cast<qint32>(data.size()));
            if (!ctx.update(data.constData(), static_cast<size_t>(n))) {
                errorText = u"CryptBinHashData: "_s + opensslErrorText();
                return HashResult::Failed;
            }
            QByteArray digest;
            if (!ctx.finish(digest)) {
                errorText = u"CryptGetHashParam: "_s + opensslErrorText();
                return HashResult::Failed;
            }
            // Reached just with a finished digest, so a failure above leaves the record's slot as
            // it was.
            record.setHashSlot(slot, std::move(digest));
            return HashResult::Done;
        },
        HashResult::Failed);
}

HashResult CreateHashFromFile(
    const QString &path, FileInfoRecord &record, QString &errorText, SearchRunControl &run)
{
    errorText.clear();
    const HashingState &state = CurrentHashingState();
    // Declared ahead of the trap, whose argument list names them; the lambda below updates them as
    // it runs.
    qint64 size = 0, start = 0, remaining = 0, done = 0, blockSize = 0;
    ErrorTrap trap(u"CreateHashFromFile"_s, kModule,
        { debugRef(path), [&state] { return QVariant(state.AlgorithmName); },
            [&state] { return QVariant(state.ReadBlockSize); }, debugRef(size), debugRef(remaining),
            debugRef(blockSize), debugRef(done) });
    bool panelFilled = false;
    ProgressPanel *panel = g_panel;
    // Clears labels if this call wrote to them; a file done before the first refresh leaves the
    // panel alone.
    auto clearPanel = [&] {
        if (panelFilled && panel) {
            panel->setLabel(ProgressPanel::lblAktion, QString());
            panel->setLabel(ProgressPanel::lblAktionDatei, QString());
            panel->setLabel(ProgressPanel::lblAktionProgress, QString());
            panel->setLabel(ProgressPanel::lblAktionFilesize, QString());
        }
    };
    const HashResult result = trap.run(
        [&] {
            auto lastRefresh = std::chrono::steady_clock::now();
            const QByteArray native = FileNameToBytes(MakeLongPathW(path));
            QString why;
            UniqueFd fd(OpenRegularFileForReading(native, LinkRule::Refuse, why));
            if (fd.get() < 0) {
                errorText = u"CreateFileWide: "_s + why;
                return HashResult::Failed;
            }
            struct stat st
            {
            };
            if (::fstat(fd.get(), &st) != 0) {
                errorText = u"CreateFileWide: "_s + ErrnoText(errno);
                return HashResult::Failed;
            }
            size = st.st_size;
            const FileIdentity atOpen = IdentityOfOpenFile(st);
            // Compared before anything is read: the size and times the walk recorded must still
            // hold for the opened file, or the digest would describe something other than the
            // listed file.
            if (!SameAsWalk(WalkIdentityOf(record), atOpen, why)) {
                errorText = u"ReadFile: "_s + why;
                return HashResult::Failed;
            }
            if (size == 0) {
                errorText = u"File size 0"_s;
                return HashResult::Failed;
            }
            // Takes the whole file from offset 0, whatever is set to be cut: with HashLength 16, a
            // 5-byte file gives its 5 bytes and 11 zeros.
            if (size <= state.HashLength) {
                // Not worth a digest: the bytes themselves, zero-filled.
                QByteArray bytes(state.HashLength, '\0');
                QString why;
                if (!BlockReader::readFully(fd.get(), bytes.data(), size, 0, why)
                    || !UnchangedSinceOpen(fd.get(), atOpen, why)) {
                    errorText = u"ReadFile: "_s + why;
                    return HashResult::Failed;
                }
                g_bytesRead.fetch_add(size, std::memory_order_relaxed);
                record.setHashSlot(0, std::move(bytes));
                return HashResult::Done;
            }
            CryptoDigest ctx = newDigest(state.AlgorithmId);
            if (!ctx) {
                errorText = u"CryptCreateHash: "_s + opensslErrorText();
                return HashResult::Failed;
            }
            start = record.CutFromFileStart;
            // With 50000 bytes and 128 cut at each end, 49744 remain; cuts that leave nothing are
            // an error.
            remaining = size - record.CutFromFileStart - record.CutFromFileEnd;
            if (remaining <= 0) {
                errorText = u"File to small: "_s + QString::number(remaining) + u" ("_s
                    + QString::number(size) + u')';
                return HashResult::Failed;
            }
            ::posix_fadvise(fd.get(), start, remaining, POSIX_FADV_SEQUENTIAL);
            blockSize = std::min<qint64>(remaining, state.ReadBlockSize > 0 ? state.ReadBlockSize : 16384);
            // Declared after fd and so destroyed before it: on an early return its helper thread
            // is joined while the descriptor is still open.
            BlockReader reader(fd.get(), start, remaining, blockSize);
            const QString sizeText = VbFormatNumber(static_cast<double>(remaining), u"###,###,##0"_s);
            lastRefresh = std::chrono::steady_clock::now();
            bool interrupted = false;
            // The block lengths add up to remaining, so next() is not called once the blocks are
            // used up: 49744 bytes at 16384 are three full blocks and one of 592.
            while (done < remaining) {
                const char *block = nullptr;
                qint64 len = 0;
                QString why;
                if (!reader.next(block, len, why)) {
                    errorText = u"ReadFile2: "_s + why;
                    return HashResult::Failed;
                }
                if (!ctx.update(block, static_cast<size_t>(len))) {
                    errorText = u"CryptBinHashData: "_s + opensslErrorText();
                    return HashResult::Failed;
                }
                done += len;
                g_bytesRead.fetch_add(len, std::memory_order_relaxed);
                if (panel) {
                    if (refreshDue(lastRefresh)) {
                        if (!panelFilled) {
                            panelFilled = true;
                            panel->setLabel(ProgressPanel::lblAktion, state.ChecksumActionText);
                            panel->setLabel(ProgressPanel::lblAktionDatei, path);
                            panel->setLabel(ProgressPanel::lblAktionDatei2, u"-"_s);
                            panel->setLabel(ProgressPanel::lblAktionFilesize, sizeText);
                            panel->setLabel(ProgressPanel::lblAktionArchivFile, u"-"_s);
                        }
                        // Integer division rounds down: 16384 of 49744 bytes show as 32.
                        panel->setLabel(
                            ProgressPanel::lblAktionProgress, QString::number(100 * done / remaining) + u'%');
                        panel->doEvents();
                        lastRefresh = std::chrono::steady_clock::now();
                    } else if (panel->hasPendingInput()) {
                        panel->doEvents();
                    }
                    // A paused search waits here; only the window can resume it.
                    while (run.State.load() == SearchPaused) {
                        panel->doEvents();
                        // The state is tested again after doEvents, so a resume or stop handled
                        // there does not cost another 20 ms.
                        if (run.State.load() == SearchPaused)
                            std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                }
                // Read once the events were handled, so a request made in them counts before the
                // next block. It also counts after the last block: the result is then Interrupted
                // although all bytes were digested.
                const qint32 asked = run.State.load();
                if (asked == SearchStop) {
                    interrupted = true;
                    break;
                }
                if (asked == SearchSkipComparison) {
                    // The skip request is used up here; left standing, it would also end the next
                    // file's loop. A stop stays set.
                    run.State.store(SearchRunning);
                    interrupted = true;
                    break;
                }
            }
            if (interrupted)
                return HashResult::Interrupted;
            // Checked after the last read and before the digest is stored, so a file written to
            // while it was read gives no digest.
            if (QString why; !UnchangedSinceOpen(fd.get(), atOpen, why)) {
                errorText = u"ReadFile2: "_s + why;
                return HashResult::Failed;
            }
            QByteArray digest;
            if (!ctx.finish(digest)) {
                errorText = u"CryptGetHashParam: "_s + opensslErrorText();
                return HashResult::Failed;
            }
            record.setHashSlot(0, std::move(digest));
            if (panelFilled)
                panel->setLabel(ProgressPanel::lblAktionProgress, u"100 %"_s);
            return HashResult::Done;
        },
        HashResult::Failed);
    clearPanel();
    return result;
}

// Counts bytes read from files here, also for reads whose result is later dropped, such as an
// interrupted one; data given to CreateHashFromArray is not included.
qint64 ContentBytesRead()
{
    return g_bytesRead.load(std::memory_order_relaxed);
}

namespace {

// Opens for one of the reads below; size from the open file. -1 on failure.
int openForDigest(const QString &path, qint64 &size, FileIdentity &atOpen, QString &errorText)
{
    QString why;
    struct stat st = {};
    UniqueFd fd(OpenRegularFileForReading(path, LinkRule::Refuse, why, &st));
    if (fd.get() < 0) {
        errorText = u"CreateFileWide: "_s + why;
        return -1;
    }
    size = st.st_size;
    atOpen = IdentityOfOpenFile(st);
    if (size == 0) {
        errorText = u"File size 0"_s;
        return -1;
    }
    // Hands the descriptor to the caller, who must close it; the returns above leave that to fd.
    return fd.release();
}

// The checksum of bytes that are the whole file.
QByteArray checksumOfWhole(quint32 algorithmId, qint32 hashLength, const QByteArray &bytes)
{
    // Has to match the short-file case of CreateHashFromFile, or the same content would get two
    // different checksums depending on the path taken.
    if (bytes.size() <= hashLength) {
        QByteArray padded = bytes;
        padded.resize(hashLength, '\0');
        return padded;
    }
    return DigestOf(algorithmId, bytes);
}

} // namespace

HashResult ReadFirstBlockDigest(const QString &path, quint32 algorithmId, qint32 hashLength, qint64 block,
    FirstBlockDigest &out, QString &errorText, FirstBlockKeyOf keyOf)
{
    errorText.clear();
    out = {};
    qint64 size = 0;
    FileIdentity atOpen;
    UniqueFd fd(openForDigest(path, size, atOpen, errorText));
    if (fd.get() < 0)
        return HashResult::Failed;
    out.size = size;
    out.identity = atOpen;
    const qint64 len = std::min(size, std::max<qint64>(block, 1));
    QByteArray bytes(qsizetype(len), Qt::Uninitialized);
    QString why;
    if (!BlockReader::readFully(fd.get(), bytes.data(), len, 0, why)) {
        errorText = u"ReadFile: "_s + why;
        return HashResult::Failed;
    }
    g_bytesRead.fetch_add(len, std::memory_order_relaxed);
    // Large files also bring their last block: near copies (a changed tag,
    // a truncated download) differ there, and one more small read spares
    // reading both whole.
    if (size >= kFirstBlockTailFrom && size > 2 * len) {
        // The size test above keeps the two blocks apart: with len 4096 the file has more than
        // 8192 bytes, so the tail starts after the first block ends. Both then go into one digest.
        QByteArray tail(qsizetype(len), Qt::Uninitialized);
        if (!BlockReader::readFully(fd.get(), tail.data(), len, size - len, why)) {
            errorText = u"ReadFile: "_s + why;
            return HashResult::Failed;
        }
        g_bytesRead.fetch_add(len, std::memory_order_relaxed);
        bytes += tail;
    }
    if (!UnchangedSinceOpen(fd.get(), atOpen, why)) {
        errorText = u"ReadFile: "_s + why;
        return HashResult::Failed;
    }
    // keyOf serves partial reads alone; when the bytes are the whole file the real digest is
    // taken, because it can become the checksum below.
    out.digest = keyOf && len < size ? keyOf(bytes) : DigestOf(algorithmId, bytes);
    if (out.digest.isEmpty()) {
        errorText = u"CryptCreateHash: "_s + opensslErrorText();
        return HashResult::Failed;
    }
    // With the whole file in hand the full checksum comes without another read. Otherwise
    // out.checksum stays as it was reset above.
    if (len == size)
        out.checksum
            = bytes.size() <= hashLength ? checksumOfWhole(algorithmId, hashLength, bytes) : out.digest;
    return HashResult::Done;
}

HashResult ReadWholeChecksum(const QString &path, quint32 algorithmId, qint32 hashLength, qint64 blockSize,
    const std::function<bool()> &stopped, QByteArray &checksum, QString &errorText)
{
    errorText.clear();
    qint64 size = 0;
    FileIdentity atOpen;
    UniqueFd fd(openForDigest(path, size, atOpen, errorText));
    if (fd.get() < 0)
        return HashResult::Failed;
    // Block sizes below 65536 are raised to it: a 100000-byte file with blockSize 16384 is read as
    // 65536 and 34464 bytes, while one of 50000 bytes is read in one go.
    const qint64 block = std::min(size, std::max<qint64>(blockSize, 65536));
    std::vector<char> buffer(static_cast<size_t>(block));
    if (size <= block) {
        QString why;
        if (!BlockReader::readFully(fd.get(), buffer.data(), size, 0, why)
            || !UnchangedSinceOpen(fd.get(), atOpen, why)) {
            errorText = u"ReadFile: "_s + why;
            return HashResult::Failed;
        }
        g_bytesRead.fetch_add(size, std::memory_order_relaxed);
        checksum = checksumOfWhole(algorithmId, hashLength, QByteArray(buffer.data(), qsizetype(size)));
        return checksum.isEmpty() ? HashResult::Failed : HashResult::Done;
    }
    CryptoDigest ctx = newDigest(algorithmId);
    if (!ctx) {
        errorText = u"CryptCreateHash: "_s + opensslErrorText();
        return HashResult::Failed;
    }
    ::posix_fadvise(fd.get(), 0, size, POSIX_FADV_SEQUENTIAL);
    for (qint64 done = 0; done < size;) {
        // Asked before each block, the first included; the single read above does not ask. An
        // empty function means no stop.
        if (stopped && stopped())
            return HashResult::Interrupted;
        const qint64 len = std::min(block, size - done);
        QString why;
        if (!BlockReader::readFully(fd.get(), buffer.data(), len, done, why)) {
            errorText = u"ReadFile2: "_s + why;
            return HashResult::Failed;
        }
        g_bytesRead.fetch_add(len, std::memory_order_relaxed);
        if (!ctx.update(buffer.data(), size_t(len))) {
            errorText = u"CryptBinHashData: "_s + opensslErrorText();
            return HashResult::Failed;
        }
        done += len;
    }
    // On this path checksum is written after the check, so a changed file or an interruption
    // leaves the caller's value alone.
    if (QString why; !UnchangedSinceOpen(fd.get(), atOpen, why)) {
        errorText = u"ReadFile2: "_s + why;
        return HashResult::Failed;
    }
    if (!ctx.finish(checksum)) {
        errorText = u"CryptGetHashParam: "_s + opensslErrorText();
        return HashResult::Failed;
    }
    return HashResult::Done;
}

} // namespace velmor
