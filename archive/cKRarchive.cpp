/*
 * Loads the 7-Zip engine library at run time and drives it to list, extract and build archives.
 * One Impl object holds the state and is also what the engine calls back for streams, properties,
 * passwords and progress. OpenArchive or AddFile fills the item records; an extraction or
 * compression marks the items of the run and starts one engine call, which asks for streams item
 * by item. With an event receiver that call runs on a worker thread and events are carried back to
 * the owner thread. Success needs a good engine result and m_runFailed still false.
 */
#include "archive/cKRarchive.h"

#include "archive/cKRstream.h"
#include "archive/engine.h"
#include "archive/krhelpers.h"
#include "platform/files/filename.h"

#include <QHash>
#include <QStringList>
#include <QUuid>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmor {

using namespace sz;
using krzip::KrError;

namespace {

const QString kUserCancelled = u"User cancelled"_s;
const QString kSystemEngine = u"/usr/lib/p7zip/7z.so"_s;
// Folder bit in an item's attributes. OpenArchive sets it when the engine calls an item a
// directory, so the other code can test this one bit.
constexpr std::int32_t kFolderAttribute = 16;

// One entry of the item list. OpenArchive fills it from the engine, AddFile from the disk;
// sourcePath and sourceFailed belong to compression, block to an opened archive.
struct ArchiveItemRecord
{
    QString path;
    std::int32_t attributes = 0;
    double size = 0;
    bool encrypted = false;
    std::int32_t crc = 0;
    QString comment;
    double created = 0;
    double accessed = 0;
    double modified = 0;
    QString sourcePath;
    // Negative means the item is not part of the run. While extracting, a wanted item carries its
    // own size here; while compressing, it is the sum of the sizes before it.
    double positionMark = -1;
    // Compression: the source could not be read and has been reported.
    bool sourceFailed = false;
    // The solid block that holds the item, -1 when the format names none.
    std::int32_t block = -1;
};

QString PropText(const PROPVARIANT &p)
{
    return p.vt == VT_BSTR ? BstrToQString(p.bstrVal) : QString();
}

// Widens the listed types to double, which is exact for integers up to 2^53. Empty and unknown
// types give 0, and a true boolean gives -1.
double PropNumber(const PROPVARIANT &p)
{
    switch (p.vt) {
    case VT_UI1:
        return p.bVal;
    case VT_I1:
        return p.cVal;
    case VT_I2:
        return p.iVal;
    case VT_UI2:
        return p.uiVal;
    case VT_I4:
    case VT_INT:
        return p.lVal;
    case VT_UI4:
    case VT_UINT:
        return p.ulVal;
    case VT_I8:
        return double(p.hVal);
    case VT_UI8:
        return double(p.uhVal);
    case VT_R4:
        return p.fltVal;
    case VT_R8:
        return p.dblVal;
    case VT_BOOL:
        return p.boolVal ? -1 : 0;
    default:
        return 0;
    }
}

// Keeps the 32 bits instead of the value: 0xFFFFFFFF, as a CRC may be, becomes -1. Going through
// double would put it outside the int32 range, where the conversion is undefined.
std::int32_t PropInt32(const PROPVARIANT &p)
{
    switch (p.vt) {
    case VT_UI4:
    case VT_UINT:
        return std::int32_t(p.ulVal);
    case VT_I8:
    case VT_UI8:
        return std::int32_t(std::uint32_t(p.uhVal));
    default:
        return std::int32_t(PropNumber(p));
    }
}

bool PropFlag(const PROPVARIANT &p)
{
    return p.vt == VT_BOOL ? p.boolVal != 0 : PropNumber(p) != 0;
}

QString GuidText(const GUID &g)
{
    return QUuid(g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
        g.Data4[5], g.Data4[6], g.Data4[7])
        .toString(QUuid::WithBraces)
        .toUpper();
}

// Byte strings (signatures) widened one character per byte.
QString BytesAsText(const PROPVARIANT &p)
{
    if (p.vt != VT_BSTR || !p.bstrVal)
        return {};
    const auto *b = reinterpret_cast<const unsigned char *>(p.bstrVal);
    QString s;
    const std::uint32_t n = BstrByteLen(p.bstrVal);
    s.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i)
        s.append(QChar(char16_t(b[i])));
    return s;
}

// getcwd allocates the buffer here, so it has to be freed. If the folder cannot be read the result
// is an empty string, and free accepts the null pointer.
QString CurrentFolder()
{
    char *cwd = ::getcwd(nullptr, 0);
    const QString folder = cwd ? FileNameFromBytes(cwd) : QString();
    std::free(cwd);
    return folder;
}

bool EndsWith001(const QString &path)
{
    return path.endsWith(u".001"_s);
}

} // namespace

// State, event hand-over and engine callbacks in one object. Its callback interfaces are separate
// bases, so a pointer given to the engine must first be cast to the interface meant. The engine
// uses the object without owning it: cKRarchive's unique_ptr decides its lifetime.
class cKRarchive::Impl final : public IArchiveOpenCallback,
                               public IArchiveOpenVolumeCallback,
                               public IArchiveExtractCallback,
                               public IArchiveUpdateCallback,
                               public ICryptoGetTextPassword,
                               public ICryptoGetTextPassword2
{
public:
    enum class Mode { Open, Extract, Update };
    enum EventKind { kProgress = 1, kError = 2, kNewVolume = 3, kBeforeExtract = 4 };

    // Lives on the stack of the thread that raises it. The handler writes its answers into the
    // same object, which stays valid because raise waits until they are in.
    struct PendingEvent
    {
        int kind = 0;
        int fileIdx = 0;
        double current = 0;
        double total = 0;
        QString description;
        QString source;
        QString fileName;
        QString fileNameOnly;
        QString filePathOnly;
        bool skipFile = false;
        bool cancel = false;
    };

    // The thread that builds the object becomes the owner: events are delivered there, and runs
    // have to be started from it.
    Impl()
        : m_owner(std::this_thread::get_id())
    { }
    ~Impl() { releaseEngine(); }

    // ---- state ----
    QString m_lastError;
    std::atomic<bool> m_cancel { false };
    QString m_archivePath;
    QString m_password;
    int m_count = 0;
    std::vector<ArchiveItemRecord> m_items;
    int m_current = -1;
    double m_completed = 0;
    double m_total = 0;
    ComPtr<IInArchive> m_inArchive;
    // The volume opened last, not always the first one: the volume callback replaces it.
    ComPtr<cKRstream> m_inStream;
    QString m_targetFolder;
    ComPtr<IOutArchive> m_outArchive;
    std::thread::id m_owner;
    void *m_lib = nullptr;
    CreateObjectFunc m_createObject = nullptr;
    GetNumberOfFormatsFunc m_getNumberOfFormats = nullptr;
    GetHandlerProperty2Func m_getHandlerProperty2 = nullptr;
    bool m_solid = false;
    double m_volumeSize = 0;
    bool m_preserve = true;
    QString m_newFilename;
    bool m_createFilepath = false;
    // A run of several items: the file each of them goes to.
    QHash<int, QString> m_outputs;
    QList<QPair<QString, QVariant>> m_params;
    cKRarchiveEvents *m_events = nullptr;
    Mode m_mode = Mode::Open;
    // Indexes of the run that carry a position mark, in index order.
    std::vector<int> m_marked;
    // Something of the run failed that the engine does not count as failure.
    bool m_runFailed = false;
    // The single item of ExtractItem or Extract, -1 in a run of several. m_targetReached tells
    // that the engine asked for its stream.
    int m_target = -1;
    bool m_targetReached = false;

    // ---- event hand-over ----
    std::mutex m_raiseMutex;
    // Guards the fields below. The one condition variable serves both directions, so each waiter
    // tests its own flags: the owner m_request or m_workerDone, the raising thread m_ack.
    std::mutex m_m;
    std::condition_variable m_cv;
    bool m_request = false;
    bool m_ack = false;
    bool m_workerDone = false;
    HRESULT m_workerResult = S_OK;
    PendingEvent *m_pending = nullptr;

    // ---- engine ----
    bool init(const QString &dllFile);
    void releaseEngine();
    // Loads the engine at first use and throws when no library is found, so callers can use the
    // function pointers without a test.
    void ensureEngine()
    {
        if (!m_lib && !init(QString()))
            throw cKRerror(krzip::kErrorCode, u"7-zip dll not found"_s);
    }
    int formatCount();
    GUID formatClassId(const QString &archivePath);
    bool handleError(const QString &procedure, const QString &description);

    // ---- events ----
    void deliver(PendingEvent &e);
    void raise(PendingEvent &e);
    bool raiseProgress(int fileIdx, double current, double total);
    bool raiseError(QString &description, const QString &source);
    bool raiseBeforeExtract(
        int fileIdx, QString &fileName, bool &skipFile, const QString &nameOnly, const QString &pathOnly);
    void raiseNewVolume(const QString &fileName);
    bool runWorker(std::function<HRESULT()> call);
    // After a failed run that left no text: the stream's error or the engine's code.
    void reportFailedRun(const QString &procedure);
    bool beginExtract(const QString &TargetFolder);
    bool extractTarget(const QString &procedure);
    // The output stream of the running extraction item or compression.
    ComPtr<cKRstream> m_runStream;
    // The file of the running extraction item until the engine calls it good.
    QString m_runOutput;
    // Removes that file: nothing half-written may be taken for the item later.
    void discardRunOutput();

    // ---- IUnknown ----
    HRESULT QueryInterface(const GUID &iid, void **out) override;
    // Fixed counts: the engine's reference calls must never delete this object.
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    // IArchiveOpenCallback
    HRESULT SetTotal(const std::uint64_t *, const std::uint64_t *) override { return S_OK; }
    HRESULT SetCompleted(const std::uint64_t *, const std::uint64_t *) override
    {
        return m_cancel ? E_ABORT : S_OK;
    }
    // IArchiveOpenVolumeCallback
    HRESULT GetProperty(PROPID id, PROPVARIANT *value) override;
    HRESULT GetStream(const wchar_t *name, IInStream **stream) override;
    // IProgress of extraction and update
    HRESULT SetTotal(std::uint64_t total) override
    {
        m_total = double(total);
        return S_OK;
    }
    HRESULT SetCompleted(const std::uint64_t *completed) override;
    // IArchiveExtractCallback
    HRESULT GetStream(std::uint32_t index, ISequentialOutStream **out, std::int32_t askMode) override;
    HRESULT PrepareOperation(std::int32_t) override { return S_OK; }
    HRESULT SetOperationResult(std::int32_t result) override;
    // IArchiveUpdateCallback
    HRESULT GetUpdateItemInfo(std::uint32_t index, std::int32_t *newData, std::int32_t *newProps,
        std::uint32_t *indexInArchive) override
    {
        // The engine asks no stream for an empty item: a source that is gone
        // or unreadable is caught here, so it cannot pass as an empty file.
        if (index < std::uint32_t(m_count) && !(m_items[index].attributes & kFolderAttribute)
            && !m_items[index].sourceFailed
            && ::access(FileNameToBytes(m_items[index].sourcePath).constData(), R_OK) != 0) {
            // Remembered so that the later stream request does not report the same file again.
            m_items[index].sourceFailed = true;
            m_runFailed = true;
            if (!handleError(
                    u"IVszArchiveUpdateCallback_GetStream"_s, u"Cannot open "_s + m_items[index].sourcePath))
                return E_ABORT;
        }
        if (newData)
            *newData = 1;
        if (newProps)
            *newProps = 1;
        if (indexInArchive)
            *indexInArchive = 0xFFFFFFFFu;
        return S_OK;
    }
    HRESULT GetProperty(std::uint32_t index, PROPID id, PROPVARIANT *value) override;
    HRESULT GetStream(std::uint32_t index, ISequentialInStream **stream) override;
    // Passwords
    HRESULT CryptoGetTextPassword(BSTR *password) override
    {
        if (!password)
            return E_INVALIDARG;
        *password = BstrFromQString(m_password);
        return S_OK;
    }
    HRESULT CryptoGetTextPassword2(std::int32_t *defined, BSTR *password) override
    {
        if (defined)
            *defined = m_password.isEmpty() ? 0 : 1;
        if (password)
            *password = BstrFromQString(m_password);
        return S_OK;
    }

    ComPtr<cKRstream> createStream(const QString &path, bool forWriting, double volumeSize = 0,
        std::int32_t attributes = 0, double modified = 0, double initialSize = 0, bool noFollow = false);
};

// ---------------------------------------------------------------- engine

bool cKRarchive::Impl::init(const QString &dllFile)
{
    // The old engine goes first, so a failed load leaves the object without any. A file named by
    // the caller is the sole candidate; otherwise the program's own library goes before the
    // system's.
    releaseEngine();
    QStringList candidates;
    if (!dllFile.isEmpty()) {
        candidates << dllFile;
    } else {
        candidates << krzip::LibraryFolder() + u"/7z.so"_s << kSystemEngine;
    }
    for (const QString &file : candidates) {
        // Kept mapped after the last close: objects come and go once per archive.
        void *lib = ::dlopen(FileNameToBytes(file).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!lib)
            continue;
        auto create = reinterpret_cast<CreateObjectFunc>(::dlsym(lib, "CreateObject"));
        auto count = reinterpret_cast<GetNumberOfFormatsFunc>(::dlsym(lib, "GetNumberOfFormats"));
        auto prop = reinterpret_cast<GetHandlerProperty2Func>(::dlsym(lib, "GetHandlerProperty2"));
        if (!create || !count || !prop) {
            ::dlclose(lib);
            continue;
        }
        m_lib = lib;
        m_createObject = create;
        m_getNumberOfFormats = count;
        m_getHandlerProperty2 = prop;
        return true;
    }
    return false;
}

void cKRarchive::Impl::releaseEngine()
{
    // Objects before library: their Release runs code inside it, so they have to be gone before it
    // is closed.
    m_inArchive.reset();
    m_outArchive.reset();
    m_inStream.reset();
    if (m_lib)
        ::dlclose(m_lib);
    m_lib = nullptr;
    m_createObject = nullptr;
    m_getNumberOfFormats = nullptr;
    m_getHandlerProperty2 = nullptr;
}

int cKRarchive::Impl::formatCount()
{
    std::uint32_t n = 0;
    m_getNumberOfFormats(&n);
    return int(n);
}

GUID cKRarchive::Impl::formatClassId(const QString &archivePath)
{
    const QString lower = archivePath.toLower();
    const QString ext = krzip::GetFileExtension(lower);
    GUID none {};
    if (ext.isEmpty())
        return none;
    QString wanted = ext;
    if (ext == u"cbr")
        wanted = u"rar"_s;
    else if (ext == u"cbz")
        wanted = u"zip"_s;
    else if (ext == u"cb7")
        wanted = u"7z"_s;
    else if (ext == u"cbt")
        wanted = u"tar"_s;
    const int n = formatCount();
    for (int i = 0; i < n; ++i) {
        PropVariant p;
        m_getHandlerProperty2(std::uint32_t(i), kHandlerExtension, &p);
        const QStringList exts = PropText(p).toLower().split(u' ', Qt::SkipEmptyParts);
        bool hit = false;
        for (const QString &e : exts) {
            // For a split archive the part number says nothing, so the extension before it counts:
            // data.7z.001 matches a handler listing 7z, while plain data.001 matches none.
            if (ext == u"001" ? lower.endsWith(u'.' + e + u".001"_s) : e == wanted) {
                hit = true;
                break;
            }
        }
        if (!hit)
            continue;
        PropVariant id;
        m_getHandlerProperty2(std::uint32_t(i), kHandlerClassID, &id);
        if (id.vt == VT_BSTR && BstrByteLen(id.bstrVal) >= sizeof(GUID)) {
            GUID g;
            std::memcpy(&g, id.bstrVal, sizeof(GUID));
            return g;
        }
        return none;
    }
    return none;
}

ComPtr<cKRstream> cKRarchive::Impl::createStream(const QString &path, bool forWriting, double volumeSize,
    std::int32_t attributes, double modified, double initialSize, bool noFollow)
{
    ComPtr<cKRstream> s;
    s.attach(new cKRstream);
    s->setNoFollow(noFollow);
    // Writing uses volumes when a volume size is set; reading expects them when the name ends in
    // .001. A null result means the stream could not be opened, and callers test for it.
    const bool volumes = forWriting ? volumeSize > 0 : EndsWith001(path.toLower());
    if (!s->frInit(path, forWriting, volumes, volumeSize, attributes, modified, initialSize))
        s.reset();
    return s;
}

// Removes the file of the item in progress. GetStream sets m_runOutput and a good result clears
// it, so a name still here stands for an unfinished or bad file. Unlinking works while the stream
// is still open.
void cKRarchive::Impl::discardRunOutput()
{
    if (m_runOutput.isEmpty())
        return;
    ::unlink(FileNameToBytes(m_runOutput).constData());
    m_runOutput.clear();
}

// Stores the text, raises the Error event and tells whether the run may go on: true to continue,
// false for a cancel. Without an event receiver nothing sets a cancel and the answer is true. Once
// cancelled, the stored text is kept and no event follows.
bool cKRarchive::Impl::handleError(const QString &procedure, const QString &description)
{
    if (!m_cancel) {
        m_lastError = description;
        QString text = m_lastError;
        const QString source = u"cKRarchive."_s + procedure + u"(0)"_s;
        if (!raiseError(text, source))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- events

void cKRarchive::Impl::deliver(PendingEvent &e)
{
    if (!m_events)
        return;
    try {
        switch (e.kind) {
        case kProgress:
            m_events->Progress(e.fileIdx, e.current, e.total, e.cancel);
            break;
        case kError:
            m_events->Error(e.description, e.source, e.cancel);
            break;
        case kNewVolume:
            m_events->NewVolume(e.fileName);
            break;
        case kBeforeExtract:
            m_events->BeforeExtract(
                e.fileIdx, e.fileName, e.skipFile, e.cancel, e.fileNameOnly, e.filePathOnly);
            break;
        default:
            break;
        }
    } catch (...) {
        // A throwing handler must not leave the worker waiting; it counts as a cancel.
        e.cancel = true;
    }
}

void cKRarchive::Impl::raise(PendingEvent &e)
{
    if (!m_events)
        return;
    // Already on the thread that handles events: waiting for it here would never end.
    if (std::this_thread::get_id() == m_owner) {
        deliver(e);
        return;
    }
    // One event at a time, as there is a single m_pending and the engine may call from several
    // threads. The raising thread sleeps until runWorker has delivered the event and set m_ack;
    // outside runWorker nobody would wake it.
    std::lock_guard serial(m_raiseMutex);
    std::unique_lock lock(m_m);
    m_pending = &e;
    m_request = true;
    m_cv.notify_all();
    m_cv.wait(lock, [this] { return m_ack; });
    // Reset by the waiter itself, under the lock, so the next event cannot mistake this answer for
    // its own.
    m_ack = false;
    m_pending = nullptr;
}

// A fileIdx of -1 stands for the whole run. The handler starts from the current cancel state, and
// what it leaves there becomes the new one.
bool cKRarchive::Impl::raiseProgress(int fileIdx, double current, double total)
{
    PendingEvent e;
    e.kind = kProgress;
    e.fileIdx = fileIdx;
    e.current = current;
    e.total = total;
    e.cancel = m_cancel;
    raise(e);
    m_cancel = e.cancel;
    return e.cancel;
}

bool cKRarchive::Impl::raiseError(QString &description, const QString &source)
{
    PendingEvent e;
    e.kind = kError;
    e.description = description;
    e.source = source;
    e.cancel = m_cancel;
    raise(e);
    if (std::this_thread::get_id() == m_owner) {
        description = e.description;
        m_lastError = e.description;
    }
    m_cancel = e.cancel;
    return e.cancel;
}

bool cKRarchive::Impl::raiseBeforeExtract(
    int fileIdx, QString &fileName, bool &skipFile, const QString &nameOnly, const QString &pathOnly)
{
    PendingEvent e;
    e.kind = kBeforeExtract;
    e.fileIdx = fileIdx;
    e.fileName = fileName;
    e.skipFile = skipFile;
    e.fileNameOnly = nameOnly;
    e.filePathOnly = pathOnly;
    e.cancel = m_cancel;
    raise(e);
    fileName = e.fileName;
    skipFile = e.skipFile;
    m_cancel = e.cancel;
    return e.cancel;
}

void cKRarchive::Impl::raiseNewVolume(const QString &fileName)
{
    PendingEvent e;
    e.kind = kNewVolume;
    e.fileName = fileName;
    raise(e);
}

// Runs one engine call to its end and returns true when its result is not negative. With events
// the calling thread turns into a dispatcher: it waits for a request or the end, delivers,
// acknowledges and waits again. Exceptions from the call become E_FAIL, as one leaving a thread
// function would end the program.
bool cKRarchive::Impl::runWorker(std::function<HRESULT()> call)
{
    {
        // Leftover flags from the run before would wake the loop below too early.
        std::lock_guard lock(m_m);
        m_request = false;
        m_ack = false;
        m_workerDone = false;
        m_workerResult = S_OK;
    }
    if (!m_events) {
        // Nothing to raise on this thread: a worker would only add a thread start and
        // two hand-offs per run (a search extracts member after member).
        try {
            m_workerResult = call();
        } catch (...) {
            m_workerResult = E_FAIL;
        }
        m_workerDone = true;
        return m_workerResult >= 0;
    }
    std::thread worker([this, call = std::move(call)] {
        HRESULT r;
        try {
            r = call();
        } catch (...) {
            r = E_FAIL;
        }
        std::lock_guard lock(m_m);
        m_workerResult = r;
        m_workerDone = true;
        m_cv.notify_all();
    });
    std::unique_lock lock(m_m);
    for (;;) {
        m_cv.wait(lock, [this] { return m_request || m_workerDone; });
        if (m_request) {
            PendingEvent *e = m_pending;
            m_request = false;
            // The handler runs unlocked, since it may take long. The event stays valid meanwhile,
            // because its thread waits for the acknowledgement.
            lock.unlock();
            deliver(*e);
            lock.lock();
            m_ack = true;
            m_cv.notify_all();
            continue;
        }
        break;
    }
    const HRESULT result = m_workerResult;
    lock.unlock();
    worker.join();
    return result >= 0;
}

void cKRarchive::Impl::reportFailedRun(const QString &procedure)
{
    if (m_cancel || !m_lastError.isEmpty())
        return;
    // The stream's own text goes before the bare engine code, so callers reset m_runStream after
    // this call. Without a text the code is printed, as in Engine error 0x80004005 for E_FAIL.
    QString text = m_runStream ? m_runStream->lastError() : QString();
    if (text.isEmpty())
        text = u"Engine error 0x%1"_s.arg(std::uint32_t(m_workerResult), 8, 16, QLatin1Char('0'));
    handleError(procedure, text);
}

// ---------------------------------------------------------------- callbacks

HRESULT cKRarchive::Impl::QueryInterface(const GUID &iid, void **out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    // IUnknown gets the same pointer each time, as COM identity asks. Each branch casts to the
    // interface wanted, because the bases lie at different addresses; IProgress is reached through
    // two of them, and the mode picks the one in use.
    if (iid == IID_IUnknown || iid == IID_IArchiveOpenCallback)
        *out = static_cast<IArchiveOpenCallback *>(this);
    else if (iid == IID_IArchiveOpenVolumeCallback)
        *out = static_cast<IArchiveOpenVolumeCallback *>(this);
    else if (iid == IID_IArchiveExtractCallback)
        *out = static_cast<IArchiveExtractCallback *>(this);
    else if (iid == IID_IArchiveUpdateCallback)
        *out = static_cast<IArchiveUpdateCallback *>(this);
    else if (iid == IID_IProgress)
        *out = m_mode == Mode::Update
            ? static_cast<IProgress *>(static_cast<IArchiveUpdateCallback *>(this))
            : static_cast<IProgress *>(static_cast<IArchiveExtractCallback *>(this));
    else if (iid == IID_ICryptoGetTextPassword)
        *out = static_cast<ICryptoGetTextPassword *>(this);
    else if (iid == IID_ICryptoGetTextPassword2)
        *out = static_cast<ICryptoGetTextPassword2 *>(this);
    else
        return E_NOINTERFACE;
    return S_OK;
}

HRESULT cKRarchive::Impl::GetProperty(PROPID id, PROPVARIANT *value)
{
    PropClear(value);
    switch (id) {
    case kpidName:
        // The engine can build the names of further volumes from this one and ask for them through
        // GetStream.
        PropSetString(value, m_archivePath);
        return S_OK;
    case kpidSize:
        if (m_inStream)
            PropSetUInt64(value, std::uint64_t(m_inStream->frGetSize()));
        return S_OK;
    default:
        // Goes to the engine only, not to LastError.
        return E_INVALIDARG;
    }
}

HRESULT cKRarchive::Impl::GetStream(const wchar_t *name, IInStream **stream)
{
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    // A relative name is taken from the archive's folder: for /data/a.part1.rar the name
    // a.part2.rar becomes /data/a.part2.rar.
    QString path = WideToQString(name);
    if (!path.startsWith(u'/'))
        path = m_archivePath.left(m_archivePath.lastIndexOf(u'/') + 1) + path;
    if (!krzip::FileExistsW(path))
        return S_FALSE; // "Volume %1 not found": the engine ends the set there
    ComPtr<cKRstream> s = createStream(path, false);
    if (!s) {
        if (!handleError(u"IVszArchiveOpenVolumeCallback_GetStream"_s, u"Cannot open "_s + path))
            return E_ABORT;
        return S_FALSE;
    }
    // One reference stays here so that kpidSize tells the size of the newest volume; detach passes
    // the other to the engine.
    m_inStream = s;
    *stream = static_cast<IInStream *>(s.detach());
    return S_OK;
}

// Reports the whole run first, then at most one item of it, and turns a cancel from either into
// E_ABORT.
HRESULT cKRarchive::Impl::SetCompleted(const std::uint64_t *completed)
{
    if (!completed)
        return S_OK;
    m_completed = double(*completed);
    if (raiseProgress(-1, m_completed, m_total))
        return E_ABORT;
    for (int i : m_marked) {
        const ArchiveItemRecord &item = m_items[std::size_t(i)];
        if (item.positionMark < 0)
            continue;
        // Marks are running sums here: sizes 100 and 50 give marks 0 and 100. At 120 bytes the
        // first item ends at 100 and is passed over; the second is reported with 20 of 50.
        if (m_mode == Mode::Update) {
            if (item.positionMark + item.size >= m_completed) {
                if (raiseProgress(i, m_completed - item.positionMark, item.size))
                    return E_ABORT;
                break;
            }
        } else if (item.positionMark > m_completed) {
            // The mark equals the item's size, so for a size of 80 and 30 bytes done this gives 30
            // - 80 + 80 = 30 of 80.
            if (raiseProgress(i, m_completed - item.positionMark + item.size, item.size))
                return E_ABORT;
            break;
        }
    }
    return S_OK;
}

// Chooses where an extracted item goes and opens its file. A null stream with S_OK lets the engine
// pass over the item; E_ABORT ends the run. The path comes from m_outputs, else from
// m_newFilename, else from the item's own path below the target folder, and BeforeExtract is
// raised for the last case alone.
HRESULT cKRarchive::Impl::GetStream(std::uint32_t index, ISequentialOutStream **out, std::int32_t)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    // In a solid archive the engine also visits items that are merely decoded on the way; they
    // carry no mark and get no stream.
    if (index >= std::uint32_t(m_count) || m_items[index].positionMark < 0)
        return S_OK;
    const QString procedure = u"IVszArchiveExtractCallback_GetStream"_s;
    // A failure here leaves the item without its file: the run then fails.
    auto fail = [&](const QString &text) {
        m_runFailed = true;
        return handleError(procedure, text) ? S_OK : E_ABORT;
    };
    // SetOperationResult gets no index and relies on this one.
    m_current = int(index);
    if (int(index) == m_target)
        m_targetReached = true;
    const ArchiveItemRecord &item = m_items[index];
    const bool isFolder = item.attributes & kFolderAttribute;
    QString outPath;
    bool skip = false;
    bool insideTarget = false;
    if (!m_outputs.isEmpty()) {
        outPath = m_outputs.value(int(index));
        if (outPath.isEmpty())
            return S_OK;
    } else if (!m_newFilename.isEmpty()) {
        outPath = m_newFilename;
    } else {
        QString name;
        if (!krzip::SafeRelativePath(item.path, name))
            return fail(u"Item path leaves the target folder: "_s + item.path);
        if (name.isEmpty()) {
            // A single-stream archive such as a gzip may store no name, so the archive's own lends
            // it: backup.tar.gz gives backup.tar, data.tgz gives data.tar.
            if (m_count == 1) {
                name = krzip::AfterLastSlash(m_archivePath);
                const qsizetype dot = name.lastIndexOf(u'.');
                if (dot >= 0)
                    name.truncate(dot);
                if (!name.toLower().endsWith(u".tar"_s))
                    name += u".tar"_s;
            } else {
                name = u"[no name] %1"_s.arg(index);
            }
        }
        if (!m_preserve)
            name = krzip::AfterLastSlash(name);
        outPath = m_targetFolder.endsWith(u'/') ? QString(m_targetFolder + name)
                                                : QString(m_targetFolder + u'/' + name);
        insideTarget = true;
        if (!isFolder || m_preserve) {
            const QString nameOnly = krzip::AfterLastSlash(item.path);
            const QString pathOnly = outPath.left(outPath.size() - nameOnly.size());
            const QString before = outPath;
            if (raiseBeforeExtract(int(index), outPath, skip, nameOnly, pathOnly))
                return E_ABORT; // "User cancelled"
            // A handler's own choice of path is the caller's business.
            insideTarget = outPath == before;
        }
    }
    // Never write through a symbolic link planted below the target folder.
    if (insideTarget && krzip::LinkBelow(m_targetFolder, outPath))
        return fail(u"Cannot create "_s + outPath);
    // Folders get no stream. They are created here when the structure is preserved, which also
    // covers empty ones.
    if (isFolder) {
        if (!skip && m_preserve && !krzip::CreatePath(outPath))
            return fail(u"Cannot create "_s + outPath);
        return S_OK;
    }
    if (skip)
        return S_OK;
    if (m_createFilepath) {
        const QString folder = outPath.left(outPath.lastIndexOf(u'/') + 1);
        if (!folder.isEmpty())
            krzip::CreatePath(folder);
    }
    // Never sized from the header, which may claim any size: the file grows as it is written.
    ComPtr<cKRstream> s = createStream(outPath, true, 0, item.attributes, item.modified, 0, true);
    if (!s)
        return fail(u"Cannot create "_s + outPath);
    discardRunOutput();
    m_runOutput = outPath;
    // Kept so that reportFailedRun can still ask the stream for its error.
    m_runStream = s;
    *out = static_cast<IOutStream *>(s.detach());
    return S_OK;
}

// Receives the engine's verdict on an item. A good result keeps the file by forgetting its name; a
// bad one deletes the file, raises Error and lets the handler choose between going on and E_ABORT.
// During compression the verdict is ignored.
HRESULT cKRarchive::Impl::SetOperationResult(std::int32_t result)
{
    if (m_mode == Mode::Update)
        return S_OK;
    // m_current is -1 until the first wanted item is reached, and results may come in for
    // passed-over items before that. Whether the item is encrypted goes into the choice of text.
    const QString text = krzip::OperationResultText(
        result, m_current >= 0 && m_current < m_count && m_items[std::size_t(m_current)].encrypted);
    if (text.isEmpty()) {
        m_runOutput.clear();
        // A good result clears an item error, but not the report of an output that could not be made.
        if (!m_runFailed)
            m_lastError.clear();
        return S_OK;
    }
    discardRunOutput();
    m_lastError = text;
    // The file written for the selected item holds wrong data: the run goes on when the handler
    // lets it, but it is no success.
    if (m_current == m_target && m_runStream)
        m_runFailed = true;
    if (!m_cancel) {
        QString d = m_lastError;
        if (!raiseError(d, u"cKRarchive.IVszArchiveExtractCallback_SetOperationResult"_s))
            return S_OK;
    }
    return E_ABORT;
}

// Describes a new item to the engine during compression. An id that is not handled leaves the
// value empty with S_OK, which the engine takes as not set.
HRESULT cKRarchive::Impl::GetProperty(std::uint32_t index, PROPID id, PROPVARIANT *value)
{
    PropClear(value);
    if (index >= std::uint32_t(m_count))
        return E_INVALIDARG;
    const ArchiveItemRecord &item = m_items[index];
    switch (id) {
    case kpidPath:
        PropSetString(value, item.path);
        break;
    case kpidExtension: {
        const qsizetype dot = item.path.lastIndexOf(u'.');
        // The dot must come after the last slash: docs.v2/readme has no extension, docs/a.tar.gz
        // has gz.
        if (dot >= 0 && dot > item.path.lastIndexOf(u'/'))
            PropSetString(value, item.path.mid(dot + 1));
        break;
    }
    case kpidIsDir:
        PropSetBool(value, item.attributes & kFolderAttribute);
        break;
    case kpidSize:
        PropSetUInt64(value, std::uint64_t(item.size));
        break;
    case kpidAttrib:
        PropSetUInt32(value, std::uint32_t(item.attributes));
        break;
    case kpidCTime:
    case kpidATime:
    case kpidMTime: {
        const double d = id == kpidCTime ? item.created : id == kpidATime ? item.accessed : item.modified;
        if (d != 0)
            krzip::DateToPropVariant(d, value);
        break;
    }
    case kpidEncrypted:
        PropSetBool(value, !m_password.isEmpty());
        break;
    case kpidIsAnti:
        PropSetBool(value, false);
        break;
    case kpidComment:
        PropSetString(value, item.comment);
        break;
    case kpidTimeType:
        PropSetUInt32(value, 2);
        break;
    default:
        break;
    }
    return S_OK;
}

// Opens the source file when the engine wants an item's data. A source that fails marks the run as
// failed, but the engine carries on with the archive if the handler lets it.
HRESULT cKRarchive::Impl::GetStream(std::uint32_t index, ISequentialInStream **stream)
{
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    if (index >= std::uint32_t(m_count))
        return E_INVALIDARG;
    m_current = int(index);
    const QString &source = m_items[index].sourcePath;
    ComPtr<cKRstream> s;
    // GetUpdateItemInfo has already reported such a source, so it is neither opened nor reported
    // again.
    if (!m_items[index].sourceFailed)
        s = createStream(source, false);
    if (!s) {
        // The archive is finished without this item's data, and the run fails.
        m_runFailed = true;
        if (!m_items[index].sourceFailed
            && !handleError(u"IVszArchiveUpdateCallback_GetStream"_s, u"Cannot open "_s + source))
            return E_ABORT;
        s = createStream(QString(), false);
    }
    *stream = static_cast<IInStream *>(s.detach());
    return S_OK;
}

// ---------------------------------------------------------------- cKRarchive

cKRarchive::cKRarchive()
    : d(std::make_unique<Impl>())
{ }
cKRarchive::~cKRarchive() = default;

// The receiver is borrowed and must outlive the runs, or be replaced by null. It also decides
// whether the next run uses a worker thread.
void cKRarchive::setEvents(cKRarchiveEvents *events)
{
    d->m_events = events;
}

QString cKRarchive::LastError() const
{
    return d->m_lastError;
}
QString cKRarchive::Password() const
{
    return d->m_password;
}
void cKRarchive::setPassword(const QString &value)
{
    d->m_password = value;
}
double cKRarchive::VolumeSize() const
{
    return d->m_volumeSize;
}
void cKRarchive::setVolumeSize(double value)
{
    d->m_volumeSize = value;
}
int cKRarchive::FileCount() const
{
    return d->m_count;
}
bool cKRarchive::PreserveDirectoryStructure() const
{
    return d->m_preserve;
}
void cKRarchive::setPreserveDirectoryStructure(bool value)
{
    d->m_preserve = value;
}
QString cKRarchive::ExtractNewFilename() const
{
    return d->m_newFilename;
}
// While set, this path replaces the item's own one in ExtractItem and Extract, and BeforeExtract
// is not raised. It stays set until changed.
void cKRarchive::setExtractNewFilename(const QString &value)
{
    d->m_newFilename = value;
}
bool cKRarchive::ExtractCreateFilepath() const
{
    return d->m_createFilepath;
}
void cKRarchive::setExtractCreateFilepath(bool value)
{
    d->m_createFilepath = value;
}

// The position carries the meaning: 0 path, 1 attributes, 2 size, 3 encrypted, 4 CRC, 5 comment, 6
// created, 7 accessed, 8 modified. An index out of range gives an invalid QVariant.
QVariant cKRarchive::FileInfo(int FileIdx) const
{
    if (FileIdx < 0 || FileIdx >= d->m_count)
        return {};
    const ArchiveItemRecord &r = d->m_items[std::size_t(FileIdx)];
    return QVariantList { r.path, r.attributes, r.size, r.encrypted, r.crc, r.comment, r.created, r.accessed,
        r.modified };
}

int cKRarchive::FormatCount()
{
    d->ensureEngine();
    return d->formatCount();
}

QVariant cKRarchive::FormatInfo(int FormatIdx)
{
    d->ensureEngine();
    if (FormatIdx < 0 || FormatIdx >= d->formatCount())
        return {};
    QVariantList info;
    // Each property adds exactly one entry, an invalid QVariant if the engine leaves it empty, so
    // an entry's position is its id minus kHandlerName.
    for (PROPID id = kHandlerName; id <= kHandlerMultiSignature; ++id) {
        PropVariant p;
        d->m_getHandlerProperty2(std::uint32_t(FormatIdx), id, &p);
        if (id == kHandlerClassID) {
            GUID g {};
            if (p.vt == VT_BSTR && BstrByteLen(p.bstrVal) >= sizeof(GUID))
                std::memcpy(&g, p.bstrVal, sizeof(GUID));
            info.append(GuidText(g));
        } else if (id == kHandlerSignature || id == kHandlerMultiSignature) {
            info.append(BytesAsText(p));
        } else if (p.vt == VT_BSTR) {
            info.append(PropText(p));
        } else if (p.vt == VT_BOOL) {
            info.append(p.boolVal != 0);
        } else if (p.vt == VT_EMPTY) {
            info.append(QVariant());
        } else {
            info.append(PropNumber(p));
        }
    }
    return info;
}

QVariant cKRarchive::Parameter(const QString &ParamName) const
{
    for (const auto &entry : d->m_params) {
        if (entry.first.compare(ParamName, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return {};
}

void cKRarchive::setParameter(const QString &ParamName, const QVariant &value)
{
    // The old entry goes first, so a name occurs once whatever its letter case, and a null value
    // simply removes it. A name set again moves to the end of the order in which the engine gets
    // them.
    d->m_params.removeIf([&](const QPair<QString, QVariant> &e) {
        return e.first.compare(ParamName, Qt::CaseInsensitive) == 0;
    });
    if (!value.isValid() || value.isNull())
        return;
    QVariant stored;
    // Two stored forms result, int32 and text, and CompressArchive tells them apart by type. 2.5
    // becomes 2 and 3.5 becomes 4, while true becomes the text True.
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
    case QMetaType::SChar:
        // Rounded to the nearest integer, halves to even (the default rounding mode).
        stored = QVariant(std::int32_t(std::nearbyint(value.toDouble())));
        break;
    case QMetaType::Bool:
        stored = value.toBool() ? u"True"_s : u"False"_s;
        break;
    default:
        stored = value.toString();
        break;
    }
    d->m_params.append({ ParamName, stored });
}

bool cKRarchive::Init(const QString &DllFile)
{
    return d->init(DllFile);
}

// Opens the archive and copies its items' properties into m_items. Once the engine is loaded, the
// old state is dropped before anything else can fail, so a failed open lists no items. A file the
// engine does not recognise gives false without a text in LastError.
bool cKRarchive::OpenArchive(const QString &ArchiveFile)
{
    d->ensureEngine();
    const QString procedure = u"OpenArchive"_s;
    d->m_lastError.clear();
    d->m_cancel = false;
    d->m_archivePath = ArchiveFile;
    d->m_mode = Impl::Mode::Open;
    d->m_inArchive.reset();
    d->m_inStream.reset();
    d->m_solid = false;
    d->m_count = 0;
    d->m_items.clear();

    const GUID cls = d->formatClassId(ArchiveFile);
    void *obj = nullptr;
    if (d->m_createObject(&cls, &IID_IInArchive, &obj) < 0)
        obj = nullptr;
    d->m_inArchive.attach(static_cast<IInArchive *>(obj));
    if (!d->m_inArchive) {
        d->handleError(procedure, u"Archive not supported"_s);
        return false;
    }
    d->m_inStream = d->createStream(ArchiveFile, false);
    if (!d->m_inStream) {
        d->handleError(procedure, u"Cannot open "_s + ArchiveFile);
        d->m_inArchive.reset();
        return false;
    }
    // A second reference to the first volume: during Open the volume callback may replace
    // m_inStream, and the raw pointer passed below must stay valid.
    ComPtr<cKRstream> first = d->m_inStream;
    // The engine looks for the archive's start within the first 65536 bytes, which allows for
    // other data ahead of it.
    const std::uint64_t maxStart = 1 << 16;
    const HRESULT opened = d->m_inArchive->Open(
        static_cast<IInStream *>(first.get()), &maxStart, static_cast<IArchiveOpenCallback *>(d.get()));
    if (opened != S_OK) {
        // Not an archive of this kind (S_FALSE), or the engine's own failure: nothing is listed.
        if (opened < 0 && !d->m_cancel)
            d->handleError(procedure,
                u"Cannot open %1 (engine error 0x%2)"_s.arg(ArchiveFile)
                    .arg(std::uint32_t(opened), 8, 16, QLatin1Char('0')));
        d->m_inArchive.reset();
        d->m_inStream.reset();
        return false;
    }
    std::uint32_t numProps = 0, numItems = 0;
    d->m_inArchive->GetNumberOfArchiveProperties(&numProps);
    d->m_inArchive->GetNumberOfItems(&numItems);
    if (numProps == 0 && numItems == 0)
        return false;
    {
        PropVariant p;
        d->m_inArchive->GetArchiveProperty(kpidSolid, &p);
        d->m_solid = p.vt != VT_EMPTY && PropFlag(p);
    }
    d->m_count = int(numItems);
    d->m_items.assign(numItems, ArchiveItemRecord {});
    PropVariant p;
    for (std::uint32_t i = 0; i < numItems; ++i) {
        ArchiveItemRecord &r = d->m_items[i];
        IInArchive *a = d->m_inArchive.get();
        a->GetProperty(i, kpidPath, &p);
        r.path = PropText(p);
        a->GetProperty(i, kpidSize, &p);
        r.size = PropNumber(p);
        a->GetProperty(i, kpidAttrib, &p);
        r.attributes = PropInt32(p);
        a->GetProperty(i, kpidIsDir, &p);
        // The directory flag is merged into the attributes, since the code here tests that bit
        // alone.
        if (PropFlag(p))
            r.attributes |= kFolderAttribute;
        a->GetProperty(i, kpidEncrypted, &p);
        r.encrypted = PropFlag(p);
        a->GetProperty(i, kpidCRC, &p);
        r.crc = PropInt32(p);
        a->GetProperty(i, kpidComment, &p);
        r.comment = PropText(p);
        a->GetProperty(i, kpidCTime, &p);
        r.created = krzip::PropVariantToDate(p);
        a->GetProperty(i, kpidATime, &p);
        r.accessed = krzip::PropVariantToDate(p);
        a->GetProperty(i, kpidMTime, &p);
        r.modified = krzip::PropVariantToDate(p);
        a->GetProperty(i, kpidBlock, &p);
        // An empty value must not turn into 0, which is a valid block number.
        r.block = p.vt == VT_EMPTY ? -1 : PropInt32(p);
        p.clear();
        r.positionMark = -1;
    }
    return true;
}

// Shared start of the extraction calls: drops what the last run left and returns false when no
// archive is open. The target is set after this call, as it is reset to -1 here.
bool cKRarchive::Impl::beginExtract(const QString &TargetFolder)
{
    m_cancel = false;
    m_lastError.clear();
    m_targetFolder = TargetFolder.isEmpty() ? CurrentFolder() : TargetFolder;
    m_current = -1;
    m_completed = 0;
    m_total = 0;
    m_runFailed = false;
    m_target = -1;
    m_targetReached = false;
    m_marked.clear();
    return bool(m_inArchive);
}

bool cKRarchive::ExtractItem(const QString &TargetFolder, int FileIdx)
{
    if (!d->beginExtract(TargetFolder) || FileIdx < 0 || FileIdx >= d->m_count)
        return false;
    d->m_target = FileIdx;
    return d->extractTarget(u"ExtractItem"_s);
}

// Extracts the first item whose name fits the filter, ignoring letter case. A filter with a slash
// is compared with the whole path, one without it with the last part: readme.txt finds
// docs/ReadMe.txt.
bool cKRarchive::Extract(const QString &TargetFolder, const QVariant &Filter)
{
    const QString procedure = u"Extract"_s;
    if (!d->beginExtract(TargetFolder))
        return false;
    const QString filter = Filter.toString();
    if (filter.isEmpty() || d->m_count == 0)
        return false;
    const QString wanted = filter.toLower();
    const bool wholePath = filter.contains(u'/');
    for (int i = 0; i < d->m_count; ++i) {
        QString path = d->m_items[std::size_t(i)].path;
        // The one nameless item goes by the archive's name, as the scanners list it.
        if (path.isEmpty() && d->m_count == 1)
            path = krzip::NamelessItemName(d->m_archivePath);
        if ((wholePath ? path : krzip::AfterLastSlash(path)).toLower() == wanted) {
            d->m_target = i;
            break;
        }
    }
    if (d->m_target < 0) {
        // Nothing would be written: that is no success.
        d->handleError(procedure, u"Item not found: "_s + filter);
        return false;
    }
    return d->extractTarget(procedure);
}

bool cKRarchive::IsSolid() const
{
    return d->m_solid;
}

int cKRarchive::SolidBlock(int FileIdx) const
{
    if (FileIdx < 0 || FileIdx >= d->m_count)
        return -1;
    return d->m_items[std::size_t(FileIdx)].block;
}

// Extracts several items in one engine call, each to its own file. Pairs with an index out of
// range or an empty path are passed over, and for an index given twice the last path counts. It
// returns false when no pair is left.
bool cKRarchive::ExtractItemsTo(const QList<QPair<int, QString>> &Items)
{
    const QString procedure = u"ExtractItemsTo"_s;
    if (!d->beginExtract(QString()))
        return false;
    QHash<int, QString> outputs;
    int first = d->m_count, last = -1;
    for (const auto &[index, file] : Items) {
        if (index < 0 || index >= d->m_count || file.isEmpty())
            continue;
        outputs.insert(index, file);
        first = std::min(first, index);
        last = std::max(last, index);
    }
    if (outputs.isEmpty())
        return false;
    // In a solid archive the items between go by unwritten: a solid block is
    // decoded once for all of them. Elsewhere each item is read on its own.
    std::vector<std::uint32_t> indices;
    // Wanted items 3 and 6 give 3, 4, 5, 6 in a solid archive and 3, 6 otherwise. The engine
    // expects ascending indices, and a QHash has no order, hence the sort.
    if (d->m_solid) {
        for (int i = first; i <= last; ++i)
            indices.push_back(std::uint32_t(i));
    } else {
        for (auto it = outputs.cbegin(); it != outputs.cend(); ++it)
            indices.push_back(std::uint32_t(it.key()));
        std::sort(indices.begin(), indices.end());
    }
    for (auto it = outputs.cbegin(); it != outputs.cend(); ++it) {
        // The mark tells GetStream that the item is wanted. Even a size of 0 works, since the test
        // is for negative marks.
        d->m_items[std::size_t(it.key())].positionMark = d->m_items[std::size_t(it.key())].size;
        d->m_marked.push_back(it.key());
    }
    std::sort(d->m_marked.begin(), d->m_marked.end());
    d->m_outputs = std::move(outputs);
    d->m_mode = Impl::Mode::Extract;
    IInArchive *archive = d->m_inArchive.get();
    Impl *impl = d.get();
    const bool ok = d->runWorker([archive, &indices, impl] {
        return archive->Extract(
            indices.data(), std::uint32_t(indices.size()), 0, static_cast<IArchiveExtractCallback *>(impl));
    });
    // Marks and outputs must not outlive the run: m_outputs goes before the other path sources in
    // GetStream and would misdirect the next extraction.
    for (int i : d->m_marked)
        d->m_items[std::size_t(i)].positionMark = -1;
    d->m_marked.clear();
    d->m_outputs.clear();
    if (!ok)
        d->reportFailedRun(procedure);
    d->discardRunOutput();
    d->m_runStream.reset();
    return ok && !d->m_runFailed;
}

// Runs the extraction of the item in m_target, which the caller sets after beginExtract. The
// engine's good result is not enough: the run also fails if m_runFailed was set or the engine
// never asked for the target's stream.
bool cKRarchive::Impl::extractTarget(const QString &procedure)
{
    ArchiveItemRecord &target = m_items[std::size_t(m_target)];
    target.positionMark = target.size;
    m_marked = { m_target };
    std::vector<std::uint32_t> indices;
    // In a solid archive the items before the target are requested too: target 2 asks for 0, 1 and
    // 2, and the unmarked 0 and 1 get no stream.
    if (m_solid) {
        for (int i = 0; i <= m_target; ++i)
            indices.push_back(std::uint32_t(i));
    } else {
        indices.push_back(std::uint32_t(m_target));
    }
    m_mode = Mode::Extract;
    IInArchive *archive = m_inArchive.get();
    bool ok = runWorker([archive, &indices, this] {
        return archive->Extract(
            indices.data(), std::uint32_t(indices.size()), 0, static_cast<IArchiveExtractCallback *>(this));
    });
    for (int i : m_marked)
        m_items[std::size_t(i)].positionMark = -1;
    m_marked.clear();
    if (!ok)
        reportFailedRun(procedure);
    // An item the engine never called good (a stop, a cancel) is incomplete.
    discardRunOutput();
    m_runStream.reset();
    if (ok && !m_runFailed && !m_targetReached) {
        handleError(procedure, u"Cannot create "_s + target.path);
        ok = false;
    }
    return ok && !m_runFailed;
}

// Queues a file for CompressArchive; its content is not read yet. A file that is not found is
// still listed, with size 0, and makes the run fail when the archive is built.
bool cKRarchive::AddFile(const QString &File, const QString &Name, const QString &Comment)
{
    if (d->m_count == 0)
        d->m_items.clear();
    ArchiveItemRecord r;
    struct statx st
    {
    };
    // statx is used because plain stat has no birth time. A symbolic link is measured itself, not
    // the file it points to.
    const bool found = ::statx(AT_FDCWD, FileNameToBytes(File).constData(), AT_SYMLINK_NOFOLLOW,
                           STATX_BASIC_STATS | STATX_BTIME, &st)
        == 0;
    // Unix time becomes 100-nanosecond ticks since 1601. The two starting points lie 11644473600
    // seconds apart, so Unix second 0 gives 116444736000000000.
    auto fileTime = [](const struct statx_timestamp &t) {
        return std::uint64_t((qint64(t.tv_sec) + 11644473600LL) * 10000000LL + t.tv_nsec / 100);
    };
    r.path = Name.isEmpty() ? krzip::AfterLastSlash(File) : Name;
    r.size = found ? double(st.stx_size) : 0;
    r.attributes = found ? krzip::FileAttributes(File) : 0;
    r.comment = Comment;
    if (found) {
        // Not every file system records a birth time; the change time stands in for it then.
        r.created
            = krzip::FileTimeToDate(fileTime((st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_ctime));
        r.accessed = krzip::FileTimeToDate(fileTime(st.stx_atime));
        r.modified = krzip::FileTimeToDate(fileTime(st.stx_mtime));
    } else {
        r.created = r.accessed = r.modified = krzip::FileTimeToDate(0);
    }
    r.sourcePath = File;
    // Running sum used by SetCompleted: files of 100, 50 and 30 bytes get the marks 0, 100 and
    // 150.
    if (d->m_count > 0) {
        const ArchiveItemRecord &prev = d->m_items[std::size_t(d->m_count - 1)];
        r.positionMark = prev.positionMark + prev.size;
    } else {
        r.positionMark = 0;
    }
    d->m_items.resize(std::size_t(d->m_count));
    d->m_items.push_back(r);
    ++d->m_count;
    return false;
}

// Writes all queued items into an archive whose format follows from its name. The list is kept
// afterwards, so a second call packs the same files again. Parameters are handed over before the
// output is created, so a run stopped by a refused one has not touched the output file.
bool cKRarchive::CompressArchive(const QString &ArchiveFile)
{
    d->ensureEngine();
    const QString procedure = u"CompressArchive"_s;
    d->m_lastError.clear();
    d->m_cancel = false;
    d->m_current = -1;
    d->m_completed = 0;
    d->m_total = 0;
    d->m_runFailed = false;
    d->m_mode = Impl::Mode::Update;

    const GUID cls = d->formatClassId(ArchiveFile);
    void *obj = nullptr;
    if (d->m_createObject(&cls, &IID_IOutArchive, &obj) < 0)
        obj = nullptr;
    d->m_outArchive.attach(static_cast<IOutArchive *>(obj));
    if (!d->m_outArchive) {
        d->handleError(procedure, u"Archive not supported"_s);
        return false;
    }
    if (!d->m_params.isEmpty()) {
        void *sp = nullptr;
        if (d->m_outArchive->QueryInterface(IID_ISetProperties, &sp) >= 0 && sp) {
            ComPtr<ISetProperties> setter;
            setter.attach(static_cast<ISetProperties *>(sp));
            std::vector<std::wstring> names;
            std::vector<const wchar_t *> namePtrs;
            std::vector<PropVariant> values(std::size_t(d->m_params.size()));
            for (qsizetype i = 0; i < d->m_params.size(); ++i) {
                names.push_back(QStringToWide(d->m_params[i].first));
                const QVariant &v = d->m_params[i].second;
                // Numbers go over as unsigned 32-bit values, anything else as text, matching the
                // two forms setParameter stores.
                if (v.typeId() == QMetaType::Int)
                    PropSetUInt32(&values[std::size_t(i)], std::uint32_t(v.toInt()));
                else
                    PropSetString(&values[std::size_t(i)], v.toString());
            }
            // Collected after the loop: growing names moves its strings, and pointers taken
            // earlier could then dangle.
            for (const std::wstring &n : names)
                namePtrs.push_back(n.c_str());
            const HRESULT r
                = setter->SetProperties(namePtrs.data(), values.data(), std::uint32_t(values.size()));
            // A rejected parameter would silently give another archive than asked for.
            if (r < 0)
                d->m_runFailed = true;
            // If the handler lets it go on, the archive is still built, yet the call returns false
            // in the end because of m_runFailed.
            if (r < 0
                && !d->handleError(procedure,
                    u"Invalid parameter (engine error 0x%1)"_s.arg(
                        std::uint32_t(r), 8, 16, QLatin1Char('0')))) {
                d->m_outArchive.reset();
                return false;
            }
        }
    }
    ComPtr<cKRstream> out = d->createStream(ArchiveFile, true, d->m_volumeSize);
    if (!out) {
        d->handleError(procedure, u"Cannot create "_s + ArchiveFile);
        d->m_outArchive.reset();
        return false;
    }
    Impl *impl = d.get();
    // Volume changes happen inside the engine call, so the event travels through raise to the
    // owner thread. The hook borrows impl and is removed after the run.
    out->NotifyNewStream = [impl](QString &fileName) { impl->raiseNewVolume(fileName); };
    d->m_marked.clear();
    for (int i = 0; i < d->m_count; ++i) {
        d->m_marked.push_back(i);
        // Cleared for each run, so a source that was missing last time is tried again.
        d->m_items[std::size_t(i)].sourceFailed = false;
    }
    IOutArchive *archive = d->m_outArchive.get();
    const std::uint32_t count = std::uint32_t(d->m_count);
    const bool ok = d->runWorker([archive, out, count, impl] {
        return archive->UpdateItems(
            static_cast<IOutStream *>(out.get()), count, static_cast<IArchiveUpdateCallback *>(impl));
    });
    d->m_marked.clear();
    d->m_outArchive.reset();
    out->NotifyNewStream = nullptr;
    if (!ok) {
        // Set here for reportFailedRun, which reads the stream's error from this field.
        d->m_runStream = out;
        d->reportFailedRun(procedure);
    }
    d->m_runStream.reset();
    return ok && !d->m_runFailed;
}

int cKRarchive::xGetFileAttributesWide(const QString &sDatei)
{
    return krzip::FileAttributes(sDatei);
}

bool cKRarchive::xCreatePath_W(const QString &sPfad)
{
    return krzip::CreatePath(sPfad);
}

} // namespace velmor
