/*
 * Offers the UnRAR calls on top of libarchive. Opening reads the signature and main header
 * directly, then builds a RarArchive whose volumes feed a libarchive reader through its own read,
 * skip and switch callbacks. The caller reads a header and processes that member, in turn, until
 * the end code comes back. Volume changes, data blocks and password questions go to the caller's
 * callback. A failure of the reader is kept and returned by later calls until a seek clears it. In
 * a plain single archive, a header offset noted earlier lets a new reader start right at that
 * member.
 */
#include "search/archives/unrar/unrar.h"

#include "search/archives/unrar/entrycopy.h"

#include "platform/files/filename.h"
#include "platform/files/openforreading.h"

#include "search/archives/unrar/libarchivecalls.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Seven bytes, of which the last is a NUL that belongs to the signature; the comparison therefore
// gets its length as a number and not from strlen.
constexpr char kRar4Signature[] = "Rar!\x1a\x07\x00";

// Process-wide counts for RarReadCountsSoFar. Relaxed order is enough, because no other data
// depends on them.
std::atomic<qint64> g_HeadersRead { 0 };
std::atomic<qint64> g_ReadersStarted { 0 };
std::atomic<qint64> g_MembersDecoded { 0 };
// Eight bytes: the seventh is 1 where RAR4 has 0, and a NUL follows.
constexpr char kRar5Signature[] = "Rar!\x1a\x07\x01\x00";

QByteArray bytesOf(const QString &path)
{
    return FileNameToBytes(path);
}

// Follows links and accepts regular files only, so a directory with a volume's name does not
// count.
bool exists(const QString &path)
{
    struct stat st;
    return ::stat(bytesOf(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The caller owns the descriptor, which is negative on failure; the reason text is dropped.
int openForReading(const QString &path)
{
    QString why;
    return OpenRegularFileForReading(path, LinkRule::Follow, why);
}

// RAR5 variable-length integer; false past the end.
bool readVint(const unsigned char *p, size_t size, size_t &pos, quint64 &value)
{
    // Each byte gives seven bits, lowest group first, and its high bit says that another follows:
    // 0x85 0x01 is 5 + (1 << 7) = 133. At most ten bytes are taken, with shifts from 0 to 63. pos
    // has moved past the bytes read even when the result is false.
    value = 0;
    for (int shift = 0; pos < size && shift < 64; shift += 7) {
        const unsigned char b = p[pos++];
        value |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80))
            return true;
    }
    return false;
}

// What the start of the file tells. The defaults describe a single archive without special
// features.
struct MainHeader
{
    int result = ERAR_SUCCESS; // an open error
    bool rar5 = false;
    bool volume = false;
    bool firstVolume = true;
    bool encryptedHeaders = false;
    bool solid = false;
    // The RAR signature lies somewhere behind a program, so the other fields keep their defaults
    // and prefixLength stays 0.
    bool sfx = false;
    // The signature and the main header: what a reader needs before a file
    // header it starts at (0: not known).
    qint64 prefixLength = 0;
};

// What libarchive does not tell before the first header: whether this is a
// RAR archive at all, a volume, and whether its headers are encrypted.
MainHeader readMainHeader(int fd)
{
    // Only the first 512 bytes are looked at, and a main header that reaches beyond them is
    // refused. pread leaves the descriptor's position at the start, where the reader's callbacks
    // begin to read.
    MainHeader h;
    unsigned char p[512];
    const ssize_t got = ::pread(fd, p, sizeof p, 0);
    if (got < 0) {
        h.result = ERAR_EREAD;
        return h;
    }
    const size_t size = size_t(got);
    // After the signature comes the 7-byte start of a block: two bytes of CRC, one of type, two of
    // flags and two of size, low byte first.
    if (size >= 7 + 7 && std::memcmp(p, kRar4Signature, 7) == 0) {
        const unsigned char *m = p + 7;
        const unsigned flags = m[3] | (m[4] << 8);
        const unsigned headSize = m[5] | (m[6] << 8);
        // The size is checked before the CRC is computed, which keeps the sum inside the bytes
        // read; headSize - 2 also cannot drop below 11.
        if (m[2] != 0x73 || headSize < 13 || 7 + headSize > size) {
            h.result = ERAR_BAD_ARCHIVE;
            return h;
        }
        // The stored CRC is the low half of a CRC-32 over the header without its own two bytes.
        // For a header of 13 bytes that is 11 bytes from the type on.
        const unsigned crc = unsigned(crc32(0, m + 2, headSize - 2)) & 0xffff;
        if (crc != unsigned(m[0] | (m[1] << 8))) {
            h.result = ERAR_BAD_DATA;
            return h;
        }
        h.volume = flags & 0x0001;
        // The flag for the first volume matters only in a volume; a single archive counts as
        // first.
        h.firstVolume = !h.volume || (flags & 0x0100);
        h.encryptedHeaders = flags & 0x0080;
        h.solid = flags & 0x0008;
        // Signature and header together: a 13-byte header gives a prefix of 20.
        h.prefixLength = 7 + headSize;
        return h;
    }
    if (size >= 8 + 7 && std::memcmp(p, kRar5Signature, 8) == 0) {
        h.rar5 = true;
        // Skips the signature and the four CRC bytes, so the size field starts at 12. The CRC
        // covers the size field too, which is why its start is kept.
        size_t pos = 8 + 4;
        quint64 headSize = 0, type = 0, headFlags = 0, extra = 0, archiveFlags = 0;
        const size_t sizeStart = pos;
        if (!readVint(p, size, pos, headSize) || pos + headSize > size) {
            h.result = ERAR_BAD_ARCHIVE;
            return h;
        }
        const quint32 stored = p[8] | (p[9] << 8) | (p[10] << 16) | (quint32(p[11]) << 24);
        // headSize counts from behind the size field. If that field is the single byte 10 at
        // position 12, pos is 13, end is 23, and the CRC covers the 11 bytes from 12 to 22.
        const size_t end = pos + size_t(headSize);
        if (quint32(crc32(0, p + sizeStart, unsigned(end - sizeStart))) != stored) {
            h.result = ERAR_BAD_DATA;
            return h;
        }
        // From here on the fields are read up to end and not up to size, so one that runs out of
        // the header is an error.
        if (!readVint(p, end, pos, type) || !readVint(p, end, pos, headFlags)) {
            h.result = ERAR_BAD_ARCHIVE;
            return h;
        }
        // An encryption header stands before the main header, which is itself encrypted. Whether
        // this is a volume or solid stays unknown, and readHeader refuses the archive.
        if (type == 4) {
            h.encryptedHeaders = true;
            return h;
        }
        // When the header flags announce an extra area, its size stands before the archive flags.
        // It is read only to get past it.
        if (type != 1 || ((headFlags & 1) && !readVint(p, end, pos, extra))
            || !readVint(p, end, pos, archiveFlags)) {
            h.result = ERAR_BAD_ARCHIVE;
            return h;
        }
        h.volume = archiveFlags & 0x0001;
        // The second bit says that a volume number follows, which the first volume does not have.
        h.firstVolume = !(archiveFlags & 0x0002);
        h.solid = archiveFlags & 0x0004;
        if (!(headFlags & 0x0002)) // no data area after the header
            h.prefixLength = qint64(end);
        return h;
    }
    // A self-extracting archive: libarchive looks for the signature itself.
    if (size >= 4
        && ((p[0] == 'M' && p[1] == 'Z')
            || std::memcmp(p,
                   "\x7f"
                   "ELF",
                   4)
                == 0)) {
        h.sfx = true;
        return h;
    }
    h.result = ERAR_BAD_ARCHIVE;
    return h;
}

} // namespace

// Collects the volumes that exist one after another from the given one on and stops at the first
// gap. missingNext receives the name that was not found. It is empty when the old numbering has
// run out, and stays untouched when the name fits neither pattern.
QStringList RarVolumeNames(const QString &firstVolume, QString *missingNext)
{
    QStringList names { firstVolume };
    const QString name = QFileInfo(firstVolume).fileName();
    // Cutting off only the file name keeps the slash: "/x/set.part1.rar" leaves "/x/".
    const QString folder = firstVolume.left(firstVolume.size() - name.size());
    static const QRegularExpression partN(
        u"^(.*\\.part)([0-9]+)(\\.rar)$"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression oldStyle(
        u"^(.*\\.)(r)(ar)$"_s, QRegularExpression::CaseInsensitiveOption);
    std::function<QString(int)> nth; // the name of the volume after the first n
    if (const auto m = partN.match(name); m.hasMatch()) {
        // The number keeps at least its width: after "part01" comes "part02", after "part9" comes
        // "part10". Counting starts at the given volume, so opening "part03" goes on with
        // "part04".
        const qsizetype width = m.capturedLength(2);
        const int first = m.captured(2).toInt();
        nth = [=](int n) -> QString {
            return folder + m.captured(1) + u"%1"_s.arg(first + n, int(width), 10, QLatin1Char('0'))
                + m.captured(3);
        };
    } else if (const auto m2 = oldStyle.match(name); m2.hasMatch()) {
        nth = [=](int n) -> QString {
            // "set.rar" is followed by "set.r00" for n = 1 and ends with "set.r99" for n = 100;
            // the empty name then ends the search. The captured "r" keeps its case, so "SET.RAR"
            // leads to "SET.R00".
            if (n > 100)
                return QString();
            return folder + m2.captured(1) + m2.captured(2) + u"%1"_s.arg(n - 1, 2, 10, QLatin1Char('0'));
        };
    }
    if (!nth)
        return names;
    for (int n = 1;; ++n) {
        const QString next = nth(n);
        if (next.isEmpty() || !exists(next)) {
            if (missingNext)
                *missingNext = next;
            break;
        }
        names << next;
    }
    return names;
}

// One open archive or volume set: a libarchive reader over our own file
// callbacks, so that every change of volume passes through here.
class RarArchive
{
public:
    // The data libarchive hands back to the callbacks. It is held by pointer in m_Volumes, so its
    // address stays the same while a reader knows it.
    struct Volume
    {
        RarArchive *owner = nullptr;
        int index = 0;
        QString path;
        bool missing = false; // the volume after the last present one
        int fd = -1;
        std::vector<char> buffer;
        // Given to the reader before the file's bytes from the fd's offset on.
        QByteArray prefix;
        // Set by seekHeader and cleared by readCb when the prefix is handed out, so the prefix is
        // given once.
        bool prefixPending = false;
    };

    // The reader goes first, as it holds pointers to the volumes.
    ~RarArchive()
    {
        if (m_a)
            LibArchive().archive_read_free(m_a);
        for (auto &v : m_Volumes)
            if (v->fd >= 0)
                ::close(v->fd);
    }

    // Takes over fd: once it is stored in the first volume the destructor closes it, also when
    // this call fails.
    int open(const QString &path, int fd, const MainHeader &main)
    {
        m_Main = main;
        QString missing;
        const QStringList names = main.volume ? RarVolumeNames(path, &missing) : QStringList { path };
        for (qsizetype i = 0; i < names.size(); ++i)
            addVolume(names[i], false);
        m_Volumes.front()->fd = fd;
        // A complete set has a next name that does not exist as well. It is added so that the
        // callback can be asked for it if the data turns out to go on.
        if (main.volume && !missing.isEmpty())
            addVolume(missing, true);
        // No reader is made in this case, so readHeader has to test the same flag before it
        // touches m_a.
        if (main.encryptedHeaders)
            return ERAR_SUCCESS; // refused at the first header
        return startReader(0);
    }

    // A libarchive reader over the volumes from `first` on.
    int startReader(size_t first)
    {
        if (!LibArchive().loaded)
            return ERAR_NO_LIBRARY;
        // A seek or a change of volume replaces the reader in use. The descriptors are left as
        // they are; the caller has already placed the first one.
        if (m_a)
            LibArchive().archive_read_free(m_a);
        m_a = LibArchive().archive_read_new();
        if (!m_a)
            return ERAR_NO_MEMORY;
        m_Current = int(first);
        g_ReadersStarted.fetch_add(1, std::memory_order_relaxed);
        LibArchive().archive_read_support_format_rar(m_a);
        LibArchive().archive_read_support_format_rar5(m_a);
        LibArchive().archive_read_set_read_callback(m_a, &RarArchive::readCb);
        LibArchive().archive_read_set_skip_callback(m_a, &RarArchive::skipCb);
        LibArchive().archive_read_set_switch_callback(m_a, &RarArchive::switchCb);
        LibArchive().archive_read_set_callback_data(m_a, m_Volumes[first].get());
        // Appended in the order of the set, which is the order libarchive reads them in; a missing
        // volume comes last.
        for (size_t i = first + 1; i < m_Volumes.size(); ++i)
            LibArchive().archive_read_append_callback_data(m_a, m_Volumes[i].get());
        if (LibArchive().archive_read_open1(m_a) != ARCHIVE_OK)
            return LibArchive().archive_errno(m_a) == ENOMEM ? ERAR_NO_MEMORY : ERAR_BAD_ARCHIVE;
        return ERAR_SUCCESS;
    }

    // Reads the next header into hd and keeps what process needs of it. Called twice without
    // process in between, it passes over the first member.
    int readHeader(RARHeaderDataEx *hd)
    {
        if (m_Main.encryptedHeaders) {
            askPassword();
            return ERAR_MISSING_PASSWORD;
        }
        if (m_Failed)
            return m_Failed;
        archive_entry *entry = nullptr;
        int r = LibArchive().archive_read_next_header(m_a, &entry);
        // libarchive ends a RAR4 set at the end header of a volume that closes
        // with a whole member; the members of the later volumes follow.
        while (r == ARCHIVE_EOF && m_Main.volume && !m_Main.rar5 && continueAtNextVolume())
            r = LibArchive().archive_read_next_header(m_a, &entry);
        if (r == ARCHIVE_EOF && m_VolumeMissing)
            return fail(ERAR_EOPEN); // libarchive may end quietly where a volume was missing
        if (r == ARCHIVE_EOF) {
            m_AtEnd = true;
            return ERAR_END_ARCHIVE;
        }
        if (r < ARCHIVE_WARN || entry == nullptr)
            return fail(ERAR_BAD_DATA);
        m_Entry = entry;
        // Allows one call of process for this header; process clears it.
        m_HaveEntry = true;
        g_HeadersRead.fetch_add(1, std::memory_order_relaxed);
        m_HeaderOffset = -1;
        if (jumpable()) {
            const qint64 at = LibArchive().archive_read_header_position(m_a);
            // After a jump libarchive counts from the prefix and not from the start of the file.
            // With a prefix of 20 and a jump to 5000, a header reported at 20 lies at 5000 and one
            // at 320 lies at 5300. A position inside the prefix stands for the jump target itself.
            m_HeaderOffset = m_JumpedTo < 0 ? at
                : at < m_Main.prefixLength  ? m_JumpedTo
                                            : at - m_Main.prefixLength + m_JumpedTo;
        }
        *hd = RARHeaderDataEx {};
        hd->ArcNameW = m_Volumes[size_t(m_Current)]->path;
        if (const char *utf8 = LibArchive().archive_entry_pathname_utf8(entry))
            hd->FileNameW = QString::fromUtf8(utf8);
        else if (const char *raw = LibArchive().archive_entry_pathname(entry))
            hd->FileNameW = FileNameFromBytes(raw);
        const quint64 size = LibArchive().archive_entry_size_is_set(entry)
            ? quint64(LibArchive().archive_entry_size(entry))
            : 0;
        // The size is split into two 32-bit halves: 4294967301 bytes give a low part of 5 and a
        // high part of 1. A size that is not set counts as 0.
        hd->UnpSize = unsigned(size & 0xffffffffu);
        hd->UnpSizeHigh = unsigned(size >> 32);
        const unsigned mode = LibArchive().archive_entry_mode(entry);
        hd->UnixMode = mode;
        if (LibArchive().archive_entry_is_data_encrypted(entry))
            hd->Flags |= RHDF_ENCRYPTED;
        // Builds Windows attributes from the Unix mode and name: 0x10 for a directory, 0x400 for a
        // link, 0x01 without the owner's write permission, 0x02 for a leading dot. 0x80 stands
        // only when none of these applies. A directory ".git" without write permission gets 0x13.
        const unsigned type = mode & AE_IFMT;
        if (type == AE_IFDIR) {
            hd->FileAttr = 0x10;
            hd->Flags |= RHDF_DIRECTORY;
        } else if (type == AE_IFLNK) {
            hd->FileAttr = 0x400;
        }
        if (!(mode & S_IWUSR))
            hd->FileAttr |= 0x01;
        const QString base = hd->FileNameW.mid(hd->FileNameW.lastIndexOf(u'/') + 1);
        if (base.startsWith(u'.'))
            hd->FileAttr |= 0x02;
        if (hd->FileAttr == 0)
            hd->FileAttr = 0x80;
        hd->FileTime = dosTime(LibArchive().archive_entry_mtime(entry));
        // Copied into members, because hd belongs to the caller and may be gone or changed when
        // process runs.
        m_Encrypted = hd->Flags & RHDF_ENCRYPTED;
        m_Size = size;
        m_MTime = LibArchive().archive_entry_mtime(entry);
        return ERAR_SUCCESS;
    }

    // Skips, tests or extracts the member whose header was read last. Only extraction writes a
    // file; a test decodes the data and passes it to the callback.
    int process(int operation, const QString &destName)
    {
        if (m_Failed)
            return m_Failed;
        if (!m_HaveEntry)
            return ERAR_BAD_ARCHIVE; // no header read, or the last one was processed
        m_HaveEntry = false;
        // A skip in a solid archive counts as decoding too, because later members build on the
        // data of earlier ones.
        if (operation != RAR_SKIP || m_Main.solid)
            g_MembersDecoded.fetch_add(1, std::memory_order_relaxed);
        if (operation == RAR_SKIP) {
            // A skip that met a missing volume fails even if libarchive reports success; fail then
            // returns ERAR_EOPEN in place of the code given here.
            if (LibArchive().archive_read_data_skip(m_a) < ARCHIVE_WARN || m_VolumeMissing)
                return fail(ERAR_BAD_DATA);
            return ERAR_SUCCESS;
        }
        const bool write = operation == RAR_EXTRACT;
        if (m_Encrypted) {
            // libarchive would hand out the raw (encrypted) bytes of a stored member.
            askPassword();
            // The failed skip is only recorded. This call still reports the missing password, and
            // the next one returns the recorded error.
            if (LibArchive().archive_read_data_skip(m_a) < ARCHIVE_WARN)
                fail(ERAR_BAD_DATA);
            return ERAR_MISSING_PASSWORD;
        }
        int out = -1;
        QByteArray outName;
        if (write) {
            if (destName.isEmpty())
                return ERAR_ECREATE;
            outName = bytesOf(destName);
            // Fails when the name is taken, so the unlink further down can only remove a file
            // created here.
            out = ::open(outName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (out < 0) {
                LibArchive().archive_read_data_skip(m_a);
                return ERAR_ECREATE;
            }
        }
        const EntryCopy copied = CopyArchiveEntry(m_a, out, [this](const void *buf, size_t size) {
            return !m_Callback
                || m_Callback(UCM_PROCESSDATA, m_UserData, reinterpret_cast<qintptr>(buf), qintptr(size))
                != -1;
        });
        // Only a read error goes through fail and sticks. After a cancel or a write error the
        // reader is still sound, so the next member can be read.
        int result = copied == EntryCopy::Done ? ERAR_SUCCESS
            : copied == EntryCopy::WriteFailed ? ERAR_EWRITE
            : copied == EntryCopy::Cancelled   ? ERAR_UNKNOWN
                                               : fail(dataError());
        if (out >= 0) {
            // Brings a member that ends in a hole to its full length. This comes before the times
            // are set, as a change of length would renew the modification time.
            if (result == ERAR_SUCCESS && ::ftruncate(out, off_t(m_Size)) != 0)
                result = ERAR_EWRITE;
            if (result == ERAR_SUCCESS) {
                const struct timespec times[2] = { { m_MTime, 0 }, { m_MTime, 0 } };
                ::futimens(out, times);
            }
            // close can be the first to report a failed write, so its result decides too whether
            // the file is kept.
            if (::close(out) != 0 && result == ERAR_SUCCESS)
                result = ERAR_ECLOSE;
            if (result != ERAR_SUCCESS)
                ::unlink(outName.constData());
        }
        if (result == ERAR_UNKNOWN || result == ERAR_EWRITE)
            LibArchive().archive_read_data_skip(m_a); // a cancel leaves the archive at the next header
        return result;
    }

    void setCallback(UNRARCALLBACK cb, qintptr userData)
    {
        m_Callback = cb;
        m_UserData = userData;
    }

    // A jump needs members that decode on their own in one file with a known start. Solid members
    // depend on those before them, and a prefix length of 0 means there is nothing to put before
    // the header.
    bool jumpable() const
    {
        return !m_Main.volume && !m_Main.solid && !m_Main.sfx && !m_Main.encryptedHeaders
            && m_Main.prefixLength > 0;
    }
    bool solid() const { return m_Main.solid; }
    // Valid only between reading a header and processing its member; afterwards it is -1.
    qint64 headerOffset() const { return m_HaveEntry ? m_HeaderOffset : -1; }

    // A new reader that starts at the header at offset: it is given the
    // signature and main header first, then the file from there.
    int seekHeader(qint64 offset)
    {
        if (!jumpable() || offset < 0)
            return ERAR_UNKNOWN;
        Volume &v = *m_Volumes.front();
        if (v.fd < 0)
            return ERAR_EOPEN;
        // The new reader starts afresh, so an earlier failure or end of archive does not carry
        // over.
        m_Failed = 0;
        m_HaveEntry = false;
        m_AtEnd = false;
        v.prefixPending = false;
        m_JumpedTo = -1;
        // Nothing but the prefix lies before such an offset, so an ordinary start from the
        // beginning reaches the same first header.
        if (offset <= m_Main.prefixLength) {
            if (::lseek(v.fd, 0, SEEK_SET) < 0)
                return ERAR_EREAD;
            return startReader(0);
        }
        v.prefix.resize(m_Main.prefixLength);
        // pread does not move the file position; lseek then puts it at the wanted header, where
        // readCb goes on after the prefix.
        if (::pread(v.fd, v.prefix.data(), size_t(v.prefix.size()), 0) != v.prefix.size()
            || ::lseek(v.fd, off_t(offset), SEEK_SET) < 0)
            return ERAR_EREAD;
        // Set before startReader, because opening a reader already reads through readCb.
        v.prefixPending = true;
        m_JumpedTo = offset;
        return startReader(0);
    }

private:
    // Closes the current volume and starts a new reader at the next one. The missing volume at the
    // end of the list is not asked for here: the last member was whole, so the set simply ends.
    bool continueAtNextVolume()
    {
        const size_t next = size_t(m_Current) + 1;
        if (next >= m_Volumes.size() || m_Volumes[next]->missing)
            return false;
        Volume &from = *m_Volumes[size_t(m_Current)];
        if (from.fd >= 0)
            ::close(from.fd);
        from.fd = -1;
        Volume &to = *m_Volumes[next];
        // The announcement comes first, since the callback may refuse the change.
        if (!announce(to) || (to.fd = openForReading(to.path)) < 0)
            return false;
        return startReader(next) == ERAR_SUCCESS;
    }

    void addVolume(const QString &path, bool missing)
    {
        auto v = std::make_unique<Volume>();
        v->owner = this;
        v->index = int(m_Volumes.size());
        v->path = path;
        v->missing = missing;
        m_Volumes.push_back(std::move(v));
    }

    int fail(int code)
    {
        // A missing volume shows as a truncated archive; say what it is.
        m_Failed = m_VolumeMissing ? ERAR_EOPEN : code;
        return m_Failed;
    }

    // Looks at the text as well as the error number to tell an unsupported method from damaged
    // data. The first letter is left out, so "Unsupported" and "unsupported" both match.
    int dataError() const
    {
        const int e = LibArchive().archive_errno(m_a);
        if (e == ENOMEM)
            return ERAR_NO_MEMORY;
        const char *text = LibArchive().archive_error_string(m_a);
        if (text && (std::strstr(text, "nsupported") || std::strstr(text, "not supported")))
            return ERAR_UNKNOWN_FORMAT;
        if (e == EIO)
            return ERAR_EREAD;
        return ERAR_BAD_DATA;
    }

    // Tells the callback that a password is wanted. The size passed counts char16_t units, 128,
    // and not bytes.
    void askPassword()
    {
        if (!m_Callback)
            return;
        char16_t buffer[128] = {};
        m_Callback(
            UCM_NEEDPASSWORDW, m_UserData, reinterpret_cast<qintptr>(buffer), qintptr(std::size(buffer)));
        // Whatever the answer, libarchive cannot decrypt RAR data.
    }

    // Packs local time into the DOS form, the date in the upper 16 bits with years from 1980.
    // 2024-03-05 10:20:30 gives the date 44 << 9 | 3 << 5 | 5 = 22629 and the time 10 << 11 | 20
    // << 5 | 15 = 21135. Seconds are halved, so an odd one is lost.
    static unsigned dosTime(time_t t)
    {
        struct tm tm;
        if (!localtime_r(&t, &tm) || tm.tm_year < 80)
            return (1 << 5) | 1 << 16 | 0; // 1980-01-01 00:00
        const unsigned date = unsigned((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
        const unsigned time = unsigned(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
        return date << 16 | time;
    }

    // Tells the callback of the change; for a missing volume asks for it.
    bool announce(Volume &v)
    {
        // Looks at the disk again, because a volume missing at the open may have arrived since.
        // Without a callback a present volume is accepted and an absent one refused.
        const bool ask = v.missing && !exists(v.path);
        if (!ask && !m_Callback)
            return true;
        if (ask && !m_Callback)
            return false;
        // A writable copy, filled up with NULs to at least 1024 units, so that the callback has
        // room to put in another name.
        std::u16string wide(reinterpret_cast<const char16_t *>(v.path.utf16()), size_t(v.path.size()));
        wide.resize(std::max<size_t>(wide.size() + 1, 1024), u'\0');
        const qintptr mode = ask ? RAR_VOL_ASK : RAR_VOL_NOTIFY;
        int answer = m_Callback(UCM_CHANGEVOLUMEW, m_UserData, reinterpret_cast<qintptr>(wide.data()), mode);
        // 0 means that the wide message was not handled, so the narrow one is tried. After that
        // only -1 refuses.
        if (answer == 0) {
            QByteArray narrow = bytesOf(v.path);
            narrow.resize(std::max<qsizetype>(narrow.size() + 1, 1024), '\0');
            answer = m_Callback(UCM_CHANGEVOLUME, m_UserData, reinterpret_cast<qintptr>(narrow.data()), mode);
        }
        if (answer == -1)
            return false;
        if (ask) {
            // The callback may have put the volume in place or named another file.
            const QString named = QString::fromUtf16(wide.c_str());
            if (!named.isEmpty())
                v.path = named;
            // A callback that agrees without supplying the file still ends in a refusal.
            return exists(v.path);
        }
        return true;
    }

    // Gives libarchive the next block, which stays valid until the following read of this volume.
    // A result of 0 ends the volume, and libarchive then asks switchCb for the next one.
    static la_ssize_t readCb(archive *, void *data, const void **buffer)
    {
        auto *v = static_cast<Volume *>(data);
        if (v->fd < 0)
            return 0;
        // After a jump the prefix goes out first, as a block of its own; the file position already
        // stands at the wanted header.
        if (v->prefixPending) {
            v->prefixPending = false;
            *buffer = v->prefix.constData();
            return la_ssize_t(v->prefix.size());
        }
        if (v->buffer.empty())
            v->buffer.resize(64 * 1024);
        for (;;) {
            const ssize_t n = ::read(v->fd, v->buffer.data(), v->buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            *buffer = v->buffer.data();
            return n;
        }
    }

    // Moves the file position instead of reading. The step stops at the end of the file: with 300
    // bytes left, a request for 1000 skips 300. After a short skip or a 0, libarchive gets past
    // the rest by reading.
    static la_int64_t skipCb(archive *, void *data, la_int64_t request)
    {
        auto *v = static_cast<Volume *>(data);
        if (v->fd < 0)
            return 0;
        struct stat st;
        const off_t here = ::lseek(v->fd, 0, SEEK_CUR);
        if (here < 0 || ::fstat(v->fd, &st) != 0)
            return 0;
        const la_int64_t step = std::min<la_int64_t>(request, la_int64_t(st.st_size - here));
        if (step <= 0 || ::lseek(v->fd, off_t(step), SEEK_CUR) < 0)
            return 0;
        return step;
    }

    // Closes the volume that is used up, so one descriptor at most is open for the set, and opens
    // the next.
    static int switchCb(archive *a, void *oldData, void *newData)
    {
        auto *from = static_cast<Volume *>(oldData);
        auto *to = static_cast<Volume *>(newData);
        RarArchive *self = to->owner;
        if (from && from->fd >= 0) {
            ::close(from->fd);
            from->fd = -1;
        }
        // Has to come before the open, as the callback may change the path. Refusing a volume that
        // is present stops the reader too, but does not mark it as missing.
        if (!self->announce(*to)) {
            if (to->missing)
                self->m_VolumeMissing = true;
            LibArchive().archive_set_error(a, ENOENT, "Volume missing");
            return ARCHIVE_FATAL;
        }
        to->fd = openForReading(to->path);
        if (to->fd < 0) {
            self->m_VolumeMissing = true;
            LibArchive().archive_set_error(a, errno, "Cannot open volume");
            return ARCHIVE_FATAL;
        }
        // From here on readHeader reports the new volume's path as the archive name.
        self->m_Current = to->index;
        return ARCHIVE_OK;
    }

    archive *m_a = nullptr;
    archive_entry *m_Entry = nullptr;
    std::vector<std::unique_ptr<Volume>> m_Volumes;
    MainHeader m_Main;
    int m_Current = 0;
    int m_Failed = 0; // once libarchive has failed, every later call fails alike
    bool m_VolumeMissing = false;
    bool m_AtEnd = false;
    // True from a header read until its member is processed.
    bool m_HaveEntry = false;
    bool m_Encrypted = false;
    qint64 m_HeaderOffset = -1;
    qint64 m_JumpedTo = -1; // where the reader started, when not at the archive's start
    quint64 m_Size = 0;
    time_t m_MTime = 0;
    UNRARCALLBACK m_Callback = nullptr;
    qintptr m_UserData = 0;

    friend RarHandle RAROpenArchiveEx(RAROpenArchiveDataEx *);
};

RarHandle RAROpenArchiveEx(RAROpenArchiveDataEx *data)
{
    if (!data)
        return nullptr;
    data->Flags = 0;
    const int fd = openForReading(data->ArcNameW);
    if (fd < 0) {
        data->OpenResult = ERAR_EOPEN;
        return nullptr;
    }
    const MainHeader main = readMainHeader(fd);
    // The descriptor has no other owner yet, so it is closed here; after handle->open the handle
    // takes care of it.
    if (main.result != ERAR_SUCCESS) {
        ::close(fd);
        data->OpenResult = unsigned(main.result);
        return nullptr;
    }
    auto handle = std::make_unique<RarArchive>();
    // Set before the open, which already reads data and may reach a change of volume.
    handle->setCallback(data->Callback, data->UserData);
    const int result = handle->open(data->ArcNameW, fd, main);
    if (result != ERAR_SUCCESS) {
        data->OpenResult = unsigned(result);
        return nullptr;
    }
    if (main.volume)
        data->Flags |= ROADF_VOLUME;
    if (main.firstVolume)
        data->Flags |= ROADF_FIRSTVOLUME;
    if (main.encryptedHeaders)
        data->Flags |= ROADF_ENCHEADERS;
    data->OpenResult = ERAR_SUCCESS;
    // The caller owns the handle from here on and gives it back through RARCloseArchive.
    return handle.release();
}

int RARCloseArchive(RarHandle h)
{
    if (!h)
        return ERAR_ECLOSE;
    delete h;
    return ERAR_SUCCESS;
}

int RARReadHeaderEx(RarHandle h, RARHeaderDataEx *hd)
{
    if (!h || !hd)
        return ERAR_BAD_ARCHIVE;
    return h->readHeader(hd);
}

// destPath is ignored, so destName has to be the complete path of the output file.
int RARProcessFileW(RarHandle h, int operation, const QString &destPath, const QString &destName)
{
    Q_UNUSED(destPath);
    if (!h)
        return ERAR_BAD_ARCHIVE;
    return h->process(operation, destName);
}

void RARSetCallback(RarHandle h, UNRARCALLBACK cb, qintptr userData)
{
    if (h)
        h->setCallback(cb, userData);
}

// Also -1 where jumping is not possible, as in solid archives and volumes. Ask after reading the
// header and before processing the member.
qint64 RarHeaderOffset(RarHandle h)
{
    return h ? h->headerOffset() : -1;
}

// The offset has to come from RarHeaderOffset for the same archive. After success the next
// RARReadHeaderEx returns that member, and the callback stays set.
int RarSeekHeader(RarHandle h, qint64 offset)
{
    return h ? h->seekHeader(offset) : ERAR_BAD_ARCHIVE;
}

bool RarIsSolid(RarHandle h)
{
    return h && h->solid();
}

// The counts are loaded one after another, so they need not belong to the same moment while other
// threads are reading.
RarReadCounts RarReadCountsSoFar()
{
    return { g_HeadersRead.load(std::memory_order_relaxed), g_ReadersStarted.load(std::memory_order_relaxed),
        g_MembersDecoded.load(std::memory_order_relaxed) };
}

} // namespace velmor
