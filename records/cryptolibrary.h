#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstddef>
#include <mutex>

// OpenSSL's own types, left incomplete here.
struct evp_md_st;
struct evp_md_ctx_st;

namespace velmor {

struct CryptoFunctions;

// OpenSSL's libcrypto, opened with dlopen at its first use instead of by the
// loader before main(): only the digest functions the program calls are
// resolved. When the library or one of them is missing, every digest fails
// and errorText() gives the loader's reason.
class CryptoLibrary
{
public:
    // The program's libcrypto.so.3, opened at the first call (on any thread)
    // and kept to the end: the library has exit handlers of its own.
    static const CryptoLibrary &Shared();

    // Opens the library of that file name; loaded() says whether it worked.
    explicit CryptoLibrary(const char *fileName);
    ~CryptoLibrary();
    CryptoLibrary(const CryptoLibrary &) = delete;
    CryptoLibrary &operator=(const CryptoLibrary &) = delete;

    bool loaded() const { return m_loaded; }
    // The loader's text when the library or a function of it could not be had.
    const QString &loadFailure() const { return m_loadFailure; }

    // The digest of an algorithm id (CALG_MD5 ... CALG_SHA_512), fetched at
    // its first use and then shared by every thread; nullptr when it is
    // unavailable (the reason is then in the calling thread's error queue).
    const evp_md_st *digest(quint32 algorithmId) const;

    // "#code - text" of the calling thread's oldest OpenSSL error, clearing
    // its queue; the load failure when the library is missing.
    QString errorText() const;
    void clearErrors() const;

private:
    friend class CryptoDigest;

    bool m_loaded = false;
    QString m_loadFailure;
    const CryptoFunctions *m_fn = nullptr;
    mutable std::atomic<evp_md_st *> m_digests[5] = {};
    mutable std::mutex m_fetchLock;
};

// One running digest; empty when it could not be started.
class CryptoDigest
{
public:
    CryptoDigest() = default;
    CryptoDigest(const CryptoLibrary &library, quint32 algorithmId);
    ~CryptoDigest();
    CryptoDigest(CryptoDigest &&other) noexcept;
    CryptoDigest &operator=(CryptoDigest &&other) noexcept;

    explicit operator bool() const { return m_ctx != nullptr; }
    // False on an empty digest or when the library refuses.
    bool update(const void *data, std::size_t size);
    // The digest's bytes, once at the end; false (out untouched) on failure.
    bool finish(QByteArray &out);

private:
    void reset();

    const CryptoLibrary *m_library = nullptr;
    evp_md_ctx_st *m_ctx = nullptr;
};

} // namespace velmor
