/*
 * Gives the C++ side the types it needs to call the engine and be called by it: result codes, ids,
 * tagged values, interfaces and ComPtr. An interface is found by its GUID through QueryInterface,
 * values travel in PROPVARIANTs, and ComPtr holds the references. The order of virtual methods,
 * the struct sizes and the numbers are a binary contract with the loaded library, so a reordered
 * method or changed field still compiles but calls or reads the wrong thing.
 */
#pragma once

// Our own declarations of the 7-Zip engine's published COM-style interfaces,
// in the layout of its Linux build: no virtual destructor in IUnknown (v23 and
// later), 32-bit HRESULT, wchar_t (4-byte) strings, BSTR with a 32-bit byte
// length in front, allocated with malloc.

#include <QString>

#include <cstdint>
#include <cstring>

namespace velmor::sz {

using HRESULT = std::int32_t;
using PROPID = std::uint32_t;
using BSTR = wchar_t *;

constexpr HRESULT S_OK = 0;
// Also a success code, since only negative values are failures; a test against S_OK alone treats
// it as an error.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

struct GUID
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
    // Comparing raw bytes works because the fields leave no padding: 4 + 2 + 2 + 8 = 16, which the
    // assertion below checks.
    bool operator==(const GUID &o) const { return std::memcmp(this, &o, sizeof(GUID)) == 0; }
};
static_assert(sizeof(GUID) == 16);

// Interface ids are {23170F69-40C1-278A-0000-00GG00NN0000}.
constexpr GUID EngineIID(std::uint8_t gg, std::uint8_t nn)
{
    // gg and nn land in bytes 3 and 5 of Data4: 0x06 and 0x60 give
    // {23170F69-40C1-278A-0000-000600600000}.
    return GUID { 0x23170F69u, 0x40C1u, 0x278Au, { 0, 0, 0, gg, 0, nn, 0, 0 } };
}
constexpr GUID IID_IUnknown { 0, 0, 0, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } };

// A 64-bit count of 100-nanosecond steps since 1601 in UTC, split in two: the value is high * 2^32
// + low.
struct FILETIME
{
    std::uint32_t dwLowDateTime;
    std::uint32_t dwHighDateTime;
};

// Tags that say which union member of PROPVARIANT holds the value; the numbers are COM's and must
// not change.
enum VarType : std::uint16_t {
    VT_EMPTY = 0,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_FILETIME = 64,
};

// Eight bytes of tag and reserved fields, then eight of value. Read only the member that vt names;
// VT_BSTR is the tag whose memory PropClear frees.
struct PROPVARIANT
{
    std::uint16_t vt;
    std::uint16_t wReserved1;
    std::uint16_t wReserved2;
    std::uint16_t wReserved3;
    union {
        std::int8_t cVal;
        std::uint8_t bVal;
        std::int16_t iVal;
        std::uint16_t uiVal;
        std::int32_t lVal;
        std::uint32_t ulVal;
        std::int64_t hVal;
        std::uint64_t uhVal;
        // True is -1 and false 0, so test for nonzero rather than for 1.
        std::int16_t boolVal;
        float fltVal;
        double dblVal;
        FILETIME filetime;
        BSTR bstrVal;
    };
};
static_assert(sizeof(PROPVARIANT) == 16);

// BSTR helpers in the engine's allocation scheme, so either side may free.
BSTR BstrAllocBytes(const void *data, std::uint32_t byteLen);
BSTR BstrFromQString(const QString &text);
void BstrFree(BSTR s);
std::uint32_t BstrByteLen(BSTR s);
QString BstrToQString(BSTR s);
// wchar_t text (UTF-32, lone surrogates kept) to QString and back, lossless.
QString WideToQString(const wchar_t *s, qsizetype len = -1);
std::wstring QStringToWide(const QString &text);

// A PROPVARIANT that frees its string when it goes.
struct PropVariant : PROPVARIANT
{
    // Starting zeroed lets clear run on an unused value. Copying is off because two copies would
    // free one string. Call clear before reusing the object for another answer, or the old string
    // leaks.
    PropVariant() { std::memset(static_cast<PROPVARIANT *>(this), 0, sizeof(PROPVARIANT)); }
    ~PropVariant() { clear(); }
    PropVariant(const PropVariant &) = delete;
    PropVariant &operator=(const PropVariant &) = delete;
    void clear();
};
void PropClear(PROPVARIANT *p);

// Value setters for answers handed to the engine (the engine then owns them).
void PropSetString(PROPVARIANT *p, const QString &text);
void PropSetBool(PROPVARIANT *p, bool value);
void PropSetUInt32(PROPVARIANT *p, std::uint32_t value);
void PropSetUInt64(PROPVARIANT *p, std::uint64_t value);

// These three methods fill the first three slots of each interface's table, in this order. A
// virtual destructor would add slots and shift those after it, hence the protected plain one here
// and in the derived interfaces.
struct IUnknown
{
protected:
    // Released through Release(), never deleted through an interface.
    ~IUnknown() = default;

public:
    virtual HRESULT QueryInterface(const GUID &iid, void **out) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;
};

// S_OK with zero bytes processed for a nonzero size marks the end of the data; fewer bytes than
// asked is not an error.
struct ISequentialInStream : IUnknown
{
protected:
    ~ISequentialInStream() = default;

public:
    virtual HRESULT Read(void *data, std::uint32_t size, std::uint32_t *processed) = 0;
};
struct ISequentialOutStream : IUnknown
{
protected:
    ~ISequentialOutStream() = default;

public:
    virtual HRESULT Write(const void *data, std::uint32_t size, std::uint32_t *processed) = 0;
};
struct IInStream : ISequentialInStream
{
protected:
    ~IInStream() = default;

public:
    virtual HRESULT Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t *newPosition) = 0;
};
// Seek is declared apart from IInStream's, and a class with both bases, such as cKRstream,
// overrides the two with one method.
struct IOutStream : ISequentialOutStream
{
protected:
    ~IOutStream() = default;

public:
    virtual HRESULT Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t *newPosition) = 0;
    virtual HRESULT SetSize(std::uint64_t newSize) = 0;
};
struct IStreamGetSize : IUnknown
{
protected:
    ~IStreamGetSize() = default;

public:
    virtual HRESULT GetSize(std::uint64_t *size) = 0;
};
struct IOutStreamFlush : IUnknown
{
protected:
    ~IOutStreamFlush() = default;

public:
    virtual HRESULT Flush() = 0;
};

// A result other than S_OK, such as E_ABORT, asks the engine to stop the run.
struct IProgress : IUnknown
{
protected:
    ~IProgress() = default;

public:
    virtual HRESULT SetTotal(std::uint64_t total) = 0;
    virtual HRESULT SetCompleted(const std::uint64_t *completed) = 0;
};
// The engine frees the password it receives, so it must come from the Bstr helpers above.
struct ICryptoGetTextPassword : IUnknown
{
protected:
    ~ICryptoGetTextPassword() = default;

public:
    virtual HRESULT CryptoGetTextPassword(BSTR *password) = 0;
};
// Asked for when writing an archive; a zero passwordIsDefined means that none is set.
struct ICryptoGetTextPassword2 : IUnknown
{
protected:
    ~ICryptoGetTextPassword2() = default;

public:
    virtual HRESULT CryptoGetTextPassword2(std::int32_t *passwordIsDefined, BSTR *password) = 0;
};
struct ISetProperties : IUnknown
{
protected:
    ~ISetProperties() = default;

public:
    virtual HRESULT SetProperties(const wchar_t *const *names, const PROPVARIANT *values, std::uint32_t count)
        = 0;
};
struct IArchiveOpenCallback : IUnknown
{
protected:
    ~IArchiveOpenCallback() = default;

public:
    virtual HRESULT SetTotal(const std::uint64_t *files, const std::uint64_t *bytes) = 0;
    virtual HRESULT SetCompleted(const std::uint64_t *files, const std::uint64_t *bytes) = 0;
};
// For an item to extract, the engine calls GetStream, PrepareOperation and then
// SetOperationResult. The stream handed out carries a reference for the engine, and a null stream
// means that the item's data is not wanted.
struct IArchiveExtractCallback : IProgress
{
protected:
    ~IArchiveExtractCallback() = default;

public:
    virtual HRESULT GetStream(std::uint32_t index, ISequentialOutStream **out, std::int32_t askMode) = 0;
    virtual HRESULT PrepareOperation(std::int32_t askMode) = 0;
    virtual HRESULT SetOperationResult(std::int32_t result) = 0;
};
// Lets a format handler find further volumes by name; GetStream answers S_FALSE when there is no
// such file.
struct IArchiveOpenVolumeCallback : IUnknown
{
protected:
    ~IArchiveOpenVolumeCallback() = default;

public:
    virtual HRESULT GetProperty(PROPID id, PROPVARIANT *value) = 0;
    virtual HRESULT GetStream(const wchar_t *name, IInStream **stream) = 0;
};
struct IInArchive : IUnknown
{
protected:
    ~IInArchive() = default;

public:
    virtual HRESULT Open(IInStream *stream, const std::uint64_t *maxCheckStart, IArchiveOpenCallback *cb) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT GetNumberOfItems(std::uint32_t *count) = 0;
    virtual HRESULT GetProperty(std::uint32_t index, PROPID id, PROPVARIANT *value) = 0;
    // indices must rise; a count of 0xFFFFFFFF stands for all items and needs no list.
    virtual HRESULT Extract(
        const std::uint32_t *indices, std::uint32_t count, std::int32_t testMode, IArchiveExtractCallback *cb)
        = 0;
    virtual HRESULT GetArchiveProperty(PROPID id, PROPVARIANT *value) = 0;
    virtual HRESULT GetNumberOfProperties(std::uint32_t *count) = 0;
    virtual HRESULT GetPropertyInfo(std::uint32_t index, BSTR *name, PROPID *id, std::uint16_t *type) = 0;
    virtual HRESULT GetNumberOfArchiveProperties(std::uint32_t *count) = 0;
    virtual HRESULT GetArchivePropertyInfo(std::uint32_t index, BSTR *name, PROPID *id, std::uint16_t *type)
        = 0;
};
struct IArchiveUpdateCallback : IProgress
{
protected:
    ~IArchiveUpdateCallback() = default;

public:
    // Says whether an output item's data and properties are new; an indexInArchive of 0xFFFFFFFF
    // means that no old item matches.
    virtual HRESULT GetUpdateItemInfo(
        std::uint32_t index, std::int32_t *newData, std::int32_t *newProps, std::uint32_t *indexInArchive)
        = 0;
    virtual HRESULT GetProperty(std::uint32_t index, PROPID id, PROPVARIANT *value) = 0;
    virtual HRESULT GetStream(std::uint32_t index, ISequentialInStream **stream) = 0;
    virtual HRESULT SetOperationResult(std::int32_t result) = 0;
};
struct IOutArchive : IUnknown
{
protected:
    ~IOutArchive() = default;

public:
    virtual HRESULT UpdateItems(ISequentialOutStream *out, std::uint32_t count, IArchiveUpdateCallback *cb)
        = 0;
    virtual HRESULT GetFileTimeType(std::uint32_t *type) = 0;
};

// Each pair must match its interface above; cKRstream::QueryInterface compares against several of
// these ids.
inline constexpr GUID IID_ISequentialInStream = EngineIID(0x03, 0x01);
inline constexpr GUID IID_ISequentialOutStream = EngineIID(0x03, 0x02);
inline constexpr GUID IID_IInStream = EngineIID(0x03, 0x03);
inline constexpr GUID IID_IOutStream = EngineIID(0x03, 0x04);
inline constexpr GUID IID_IStreamGetSize = EngineIID(0x03, 0x06);
inline constexpr GUID IID_IOutStreamFlush = EngineIID(0x03, 0x07);
inline constexpr GUID IID_IProgress = EngineIID(0x00, 0x05);
inline constexpr GUID IID_ICryptoGetTextPassword = EngineIID(0x05, 0x10);
inline constexpr GUID IID_ICryptoGetTextPassword2 = EngineIID(0x05, 0x11);
inline constexpr GUID IID_ISetProperties = EngineIID(0x06, 0x03);
inline constexpr GUID IID_IArchiveOpenCallback = EngineIID(0x06, 0x10);
inline constexpr GUID IID_IArchiveExtractCallback = EngineIID(0x06, 0x20);
inline constexpr GUID IID_IArchiveOpenVolumeCallback = EngineIID(0x06, 0x30);
inline constexpr GUID IID_IInArchive = EngineIID(0x06, 0x60);
inline constexpr GUID IID_IArchiveUpdateCallback = EngineIID(0x06, 0x80);
inline constexpr GUID IID_IOutArchive = EngineIID(0x06, 0xA0);

// Item and archive property ids.
enum : PROPID {
    // The numbers are fixed by the engine, so the gaps must stay.
    kpidPath = 3,
    kpidName = 4,
    kpidExtension = 5,
    kpidIsDir = 6,
    kpidSize = 7,
    kpidAttrib = 9,
    kpidCTime = 10,
    kpidATime = 11,
    kpidMTime = 12,
    kpidSolid = 13,
    kpidEncrypted = 15,
    kpidCRC = 19,
    kpidIsAnti = 21,
    kpidBlock = 27,
    kpidComment = 28,
    kpidTimeType = 40,
};
// Handler property ids of GetHandlerProperty2.
enum : PROPID {
    kHandlerName = 0,
    kHandlerClassID = 1,
    kHandlerExtension = 2,
    kHandlerAddExtension = 3,
    kHandlerUpdate = 4,
    kHandlerKeepName = 5,
    kHandlerSignature = 6,
    kHandlerMultiSignature = 7,
};

using CreateObjectFunc = HRESULT (*)(const GUID *clsid, const GUID *iid, void **out);
using GetNumberOfFormatsFunc = HRESULT (*)(std::uint32_t *count);
using GetHandlerProperty2Func = HRESULT (*)(std::uint32_t index, PROPID id, PROPVARIANT *value);

// Holds one reference to an engine object.
template<class T> class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(const ComPtr &o)
        : m_p(o.m_p)
    {
        // The copy holds its own reference, so each of the two can release independently.
        if (m_p)
            m_p->AddRef();
    }
    ComPtr &operator=(const ComPtr &o)
    {
        if (o.m_p)
            o.m_p->AddRef();
        reset();
        m_p = o.m_p;
        return *this;
    }
    ~ComPtr() { reset(); }
    void reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    // Takes over a reference the caller already holds.
    void attach(T *p)
    {
        // No AddRef follows: a cKRstream made with new already counts 1.
        reset();
        m_p = p;
    }
    T *detach()
    {
        T *p = m_p;
        m_p = nullptr;
        return p;
    }
    // Lends the pointer without a reference, so it must not be used after the last holder releases
    // it.
    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T *m_p = nullptr;
};

} // namespace velmor::sz
