/*
 * Serves the engine's reads and writes from one file, a null stream or a set of numbered volumes.
 * The engine calls Read, Write, Seek, SetSize and GetSize, which run the throwing fr methods and
 * turn a KrError into its code, so that it does not cross into the engine. In volume mode
 * m_volumes maps the joined stream to files, m_position is the place in it, and pvGetStream points
 * the one nested stream in m_sub at the file holding a position. frInit picks the mode and comes
 * first.
 */
#include "archive/cKRstream.h"

#include "archive/krhelpers.h"
#include "platform/files/filename.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace velmor {

using namespace sz;
using krzip::KrError;

namespace {

constexpr int kMaxReadVolumes = 100000;

bool IsThreeDigitSuffix(const QString &name)
{
    const qsizetype n = name.size();
    return n >= 4 && name.at(n - 4) == u'.' && name.at(n - 3).isDigit() && name.at(n - 2).isDigit()
        && name.at(n - 1).isDigit();
}

} // namespace

cKRstream::cKRstream() = default;

cKRstream::~cKRstream()
{
    pvTerminate();
}

// Keeps the dot, so VolumeName can append the number directly: "a.7z.001" and "a.7z" both give
// "a.7z.".
QString cKRstream::VolumeBase(const QString &name)
{
    return IsThreeDigitSuffix(name) ? name.left(name.size() - 3) : name + u'.';
}

// Pads to at least three digits: 7 gives "007", 1000 gives "1000".
QString cKRstream::VolumeName(const QString &base, qsizetype number)
{
    return base + u"%1"_s.arg(number, 3, 10, QLatin1Char('0'));
}

void cKRstream::pvLogError(const QString &procedure, const QString &description)
{
    krzip::WriteErrorLog(description + u" (cKRstream."_s + procedure + u") (0)"_s);
}

// Returns the object to its unopened state, except that m_noFollow, m_forWriting and m_error
// survive; setNoFollow can therefore be called before frInit.
void cKRstream::pvTerminate()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_volumes.clear();
    m_sub.reset();
    m_isVolumes = false;
    m_volumeSize = 0;
    m_writtenEnd = 0;
    m_name.clear();
    m_position = 0;
    m_attributes = 0;
    m_modified = 0;
}

// Does not close an earlier descriptor, so callers run pvTerminate first. An empty path succeeds
// with m_fd at -1: frWrite then counts data as written but drops it, and frRead returns nothing.
bool cKRstream::openSingle(const QString &path, bool forWriting, bool truncate)
{
    m_name = path;
    m_forWriting = forWriting;
    if (path.isEmpty())
        return true; // a null stream
    const QByteArray bytes = FileNameToBytes(path);
    int flags = O_CLOEXEC;
    if (m_noFollow)
        flags |= O_NOFOLLOW;
    if (forWriting)
        flags |= O_RDWR | O_CREAT | (truncate ? O_TRUNC : 0);
    else
        flags |= O_RDONLY;
    m_fd = ::open(bytes.constData(), flags, 0666);
    if (m_fd < 0 && forWriting && errno == EACCES) {
        // An existing read-only file is made writable first: writing a volume clears its attributes.
        struct stat st;
        // lstat looks at the path itself, so a symbolic link fails S_ISREG and the mode is left
        // alone. The mask drops the file type bits; 0444 becomes 0644 before the second open.
        if (::lstat(bytes.constData(), &st) == 0 && S_ISREG(st.st_mode)
            && ::chmod(bytes.constData(), (st.st_mode & 07777) | S_IWUSR) == 0)
            m_fd = ::open(bytes.constData(), flags, 0666);
    }
    return m_fd >= 0;
}

// With asVolumes this starts an output series or maps a read set; without it, one file is opened
// and truncated for writing. A KrError is logged and answered as false.
bool cKRstream::frInit(const QString &path, bool forWriting, bool asVolumes, double volumeSize,
    std::int32_t attributes, double modified, double initialSize)
{
    try {
        pvTerminate();
        m_forWriting = forWriting;
        if (asVolumes) {
            m_isVolumes = true;
            m_name = VolumeBase(path);
            if (forWriting) {
                // The fraction is cut off, so 0.5 becomes 0 and is refused.
                m_volumeSize = qint64(volumeSize);
                if (m_volumeSize <= 0)
                    return false;
                return pvAddNewStream();
            }
            // Only sizes are taken here; each volume is opened when the engine reads it.
            qint64 total = 0;
            // Counts from 1 whatever number path carried and stops at the first gap. Files of 100,
            // 100 and 40 bytes get the ranges 0-100, 100-200 and 200-240.
            for (int k = 1; k <= kMaxReadVolumes; ++k) {
                const QString name = VolumeName(m_name, k);
                struct stat st;
                const QByteArray bytes = FileNameToBytes(name);
                if (::stat(bytes.constData(), &st) != 0 || !S_ISREG(st.st_mode)
                    || ::access(bytes.constData(), R_OK) != 0)
                    break;
                m_volumes.push_back({ total, total + qint64(st.st_size), name });
                total += qint64(st.st_size);
            }
            // With no readable file numbered 001, the given path becomes a set of one.
            if (m_volumes.empty()) {
                struct stat st;
                if (::stat(FileNameToBytes(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
                    m_volumes.push_back({ 0, qint64(st.st_size), path });
            }
            if (m_volumes.empty())
                return false;
            // A new stream starts with one reference, which attach takes over without adding
            // another.
            m_sub.attach(new cKRstream);
            if (!m_sub->frInit(m_volumes.front().path, false, false)) {
                m_sub.reset();
                m_volumes.clear();
                return false;
            }
            return true;
        }
        m_attributes = attributes;
        m_modified = modified;
        if (!openSingle(path, forWriting, true))
            return false;
        if (forWriting && m_fd >= 0 && initialSize > 0)
            frSetSize(qint64(initialSize));
        return true;
    } catch (const KrError &e) {
        pvLogError(u"frInit"_s, e.description);
        return false;
    }
}

// An unchanged path keeps the open descriptor and its offset. Another path is opened without
// truncation, so the engine can go back into a volume already written.
bool cKRstream::frReopen(const QString &path)
{
    if (path != m_name) {
        const bool writing = m_forWriting;
        const bool noFollow = m_noFollow;
        pvTerminate();
        m_noFollow = noFollow;
        openSingle(path, writing, false);
    }
    return m_fd >= 0;
}

// For an output series this is the furthest byte written, because the last entry's end is only its
// capacity: 130 bytes in volumes of 100 give 130, not 200.
double cKRstream::frGetSize()
{
    if (!m_isVolumes) {
        struct stat st;
        return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? double(st.st_size) : 0.0;
    }
    if (m_forWriting)
        return double(m_writtenEnd);
    return m_volumes.empty() ? 0.0 : double(m_volumes.back().end);
}

// Origin 1 is the current place, 2 the end, other values the start. In volume mode only m_position
// moves; a place past the end is accepted, and pvGetStream then finds no volume for it.
qint64 cKRstream::frSeek(qint64 offset, int origin, std::uint64_t *newPosition)
{
    qint64 pos;
    if (!m_isVolumes) {
        const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
        pos = m_fd >= 0 ? qint64(::lseek(m_fd, off_t(offset), whence)) : 0;
        if (pos < 0)
            throw KrError { u"Seek failed"_s, E_INVALIDARG };
    } else {
        const qint64 base = origin == 1 ? m_position : origin == 2 ? qint64(frGetSize()) : 0;
        pos = base + offset;
        if (pos < 0)
            throw KrError { u"Seek before the start of the stream"_s, E_INVALIDARG };
        m_position = pos;
    }
    if (newPosition)
        *newPosition = std::uint64_t(pos);
    return pos;
}

// Ranges are half-open: with volumes of 100, position 100 belongs to the second one. The result is
// m_sub, still owned here, and the next call may point it at another file. No match gives nullptr
// and start -1.
cKRstream *cKRstream::pvGetStream(qint64 position, qint64 &start)
{
    start = -1;
    for (const VolumeEntry &v : m_volumes) {
        if (v.start <= position && position < v.end) {
            if (!m_sub || !m_sub->frReopen(v.path))
                throw KrError { u"Cannot reopen output volume %1"_s.arg(v.path), krzip::kVolumeErrorCode };
            start = v.start;
            return m_sub.get();
        }
    }
    return nullptr;
}

// The new range begins at the written end and spans m_volumeSize, so the volumes before it must be
// full. The number follows from the count of entries.
bool cKRstream::pvAddNewStream()
{
    const qint64 start = qint64(frGetSize());
    const QString path = VolumeName(m_name, qsizetype(m_volumes.size()) + 1);
    bool open;
    if (m_volumes.empty()) {
        auto *sub = new cKRstream;
        sub->setNoFollow(m_noFollow);
        m_sub.attach(sub);
        open = sub->frInit(path, true, false);
        if (!open) {
            m_sub.reset();
            return false;
        }
    } else {
        open = m_sub->frReopen(path);
        // frReopen does not truncate, so the content of an older file with this name is cut here.
        if (open)
            m_sub->frSetSize(0);
    }
    if (!open)
        return false;
    if (NotifyNewStream) {
        QString name = path;
        NotifyNewStream(name);
    }
    m_volumes.push_back({ start, start + m_volumeSize, path });
    return true;
}

// Goes on through partial reads and across volumes. With volumes of 100, 30 bytes from position 90
// come as 10 from the first file and 20 from the second.
std::uint32_t cKRstream::frRead(void *buffer, std::uint32_t count, std::uint32_t *read)
{
    std::uint32_t total = 0;
    if (!m_isVolumes) {
        auto *p = static_cast<char *>(buffer);
        while (m_fd >= 0 && p && total < count) {
            const ssize_t n = ::read(m_fd, p + total, count - total);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            total += std::uint32_t(n);
        }
    } else {
        auto *p = static_cast<char *>(buffer);
        while (total < count) {
            qint64 start;
            cKRstream *sub = pvGetStream(m_position, start);
            if (!sub)
                break;
            sub->frSeek(m_position - start, 0);
            const std::uint32_t n = sub->frRead(p + total, count - total);
            m_position += n;
            total += n;
            // A volume that shrank after frInit measured it yields nothing; without this stop the
            // loop would not end.
            if (n == 0)
                break;
        }
    }
    if (read)
        *read = total;
    return total;
}

std::uint32_t cKRstream::frWrite(const void *buffer, std::uint32_t count, std::uint32_t *written)
{
    std::uint32_t total = 0;
    if (!m_isVolumes) {
        if (m_fd < 0 || !buffer) {
            total = count; // a null stream drops data
        } else {
            const auto *p = static_cast<const char *>(buffer);
            while (total < count) {
                const ssize_t n = ::write(m_fd, p + total, count - total);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                total += std::uint32_t(n);
            }
            if (total < count)
                throw KrError { u"Write failed: "_s + QString::fromLocal8Bit(::strerror(errno)) };
        }
    } else {
        const auto *p = static_cast<const char *>(buffer);
        while (total < count) {
            qint64 start;
            cKRstream *sub = pvGetStream(m_position, start);
            if (!sub)
                break;
            sub->frSeek(m_position - start, 0);
            const qint64 room = m_volumeSize - (m_position - start);
            const std::uint32_t remaining = count - total;
            std::uint32_t n;
            // With volumes of 100, 30 bytes at position 90 write 10, open the next file and write
            // 20. Equality counts as full, so a write ending on the boundary opens the next volume
            // at once.
            if (m_volumeSize > 0 && room <= qint64(remaining)) {
                n = sub->frWrite(p + total, std::uint32_t(room));
                m_position += n;
                total += n;
                // The maximum keeps the size when the engine seeks back to rewrite earlier bytes.
                m_writtenEnd = std::max(m_writtenEnd, m_position);
                // Filling the last volume starts another; rewriting an earlier one up to its end
                // does not.
                if (m_position == m_volumes.back().end && !pvAddNewStream())
                    throw KrError { u"Cannot create volume %1"_s.arg(m_volumes.size() + 1),
                        krzip::kVolumeErrorCode };
            } else {
                n = sub->frWrite(p + total, remaining);
                m_position += n;
                total += n;
                m_writtenEnd = std::max(m_writtenEnd, m_position);
            }
            if (n == 0)
                break;
        }
    }
    if (written)
        *written = total;
    return total;
}

void cKRstream::frSetSize(qint64 size)
{
    if (!m_isVolumes) {
        if (m_fd >= 0 && ::ftruncate(m_fd, off_t(size)) != 0)
            throw KrError { u"Cannot set the size of "_s + m_name };
        return;
    }
    // The volume holding size is resized at its local offset: with volumes of 100, size 250 makes
    // the third file 50 long.
    for (const VolumeEntry &v : m_volumes) {
        if (v.start <= size && size < v.end) {
            qint64 start;
            if (cKRstream *sub = pvGetStream(size, start))
                sub->frSetSize(size - start);
            break;
        }
    }
    if (m_forWriting)
        m_writtenEnd = size;
}

// Each interface base has its own address, so the cast to the exact interface must come before the
// pointer becomes void. IUnknown is answered through IInStream each time, since COM identifies an
// object by that pointer.
sz::HRESULT cKRstream::QueryInterface(const GUID &iid, void **out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_ISequentialInStream || iid == IID_IInStream)
        *out = static_cast<IInStream *>(this);
    else if (iid == IID_ISequentialOutStream || iid == IID_IOutStream)
        *out = static_cast<IOutStream *>(this);
    else if (iid == IID_IStreamGetSize)
        *out = static_cast<IStreamGetSize *>(this);
    else if (iid == IID_IOutStreamFlush)
        *out = static_cast<IOutStreamFlush *>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

std::uint32_t cKRstream::AddRef()
{
    return ++m_refs;
}

std::uint32_t cKRstream::Release()
{
    const std::uint32_t n = --m_refs;
    if (n == 0)
        delete this;
    return n;
}

sz::HRESULT cKRstream::Read(void *data, std::uint32_t size, std::uint32_t *processed)
{
    // Set first, because a throw leaves frRead before it stores its count.
    if (processed)
        *processed = 0;
    try {
        frRead(data, size, processed);
        return S_OK;
    } catch (const KrError &e) {
        m_error = e.description;
        pvLogError(u"frRead(m_dblPosition=%1)"_s.arg(m_position), e.description);
        return e.code;
    }
}

sz::HRESULT cKRstream::Write(const void *data, std::uint32_t size, std::uint32_t *processed)
{
    if (processed)
        *processed = 0;
    try {
        frWrite(data, size, processed);
        return S_OK;
    } catch (const KrError &e) {
        m_error = e.description;
        // Matches the text frWrite throws when pvAddNewStream fails; a change of wording there
        // must be made here too.
        if (e.description.startsWith(u"Cannot create volume"_s))
            return e.code; // the engine ends the update; nothing to log
        pvLogError(u"frWrite(m_dblPosition=%1)"_s.arg(m_position), e.description);
        return e.code;
    }
}

sz::HRESULT cKRstream::Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t *newPosition)
{
    try {
        frSeek(offset, int(origin), newPosition);
        return S_OK;
    } catch (const KrError &e) {
        m_error = e.description;
        pvLogError(u"frRead(m_dblPosition=%1)"_s.arg(m_position), e.description);
        return e.code;
    }
}

sz::HRESULT cKRstream::SetSize(std::uint64_t newSize)
{
    try {
        frSetSize(qint64(newSize));
        return S_OK;
    } catch (const KrError &e) {
        m_error = e.description;
        pvLogError(u"frSetSize"_s, e.description);
        return e.code;
    }
}

// Measures by seeking to the end and back, so the next read goes on where it was.
sz::HRESULT cKRstream::GetSize(std::uint64_t *size)
{
    if (!size)
        return S_OK;
    try {
        const qint64 here = frSeek(0, 1);
        *size = std::uint64_t(frSeek(0, 2));
        frSeek(here, 0);
        return S_OK;
    } catch (const KrError &e) {
        m_error = e.description;
        pvLogError(u"GetSize"_s, e.description);
        return e.code;
    }
}

sz::HRESULT cKRstream::Flush()
{
    // Writes go straight to the kernel: there is no buffer of ours to flush.
    return S_OK;
}

} // namespace velmor
