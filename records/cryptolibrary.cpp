#include "records/cryptolibrary.h"

#include "platform/lazylibrary.h"
#include "records/hashingstate.h"

// For the functions' types only: nothing here links to the library.
#include <openssl/err.h>
#include <openssl/evp.h>

namespace velmor {

using namespace Qt::StringLiterals;

// The functions the program calls, resolved when the library opens.
#define VELMOR_CRYPTO_FUNCTIONS(X)                                                                           \
    X(EVP_MD_fetch)                                                                                          \
    X(EVP_MD_free)                                                                                           \
    X(EVP_MD_CTX_new)                                                                                        \
    X(EVP_MD_CTX_free)                                                                                       \
    X(EVP_DigestInit_ex)                                                                                     \
    X(EVP_DigestUpdate)                                                                                      \
    X(EVP_DigestFinal_ex)                                                                                    \
    X(ERR_get_error)                                                                                         \
    X(ERR_error_string_n)                                                                                    \
    X(ERR_clear_error)

VELMOR_LAZY_LIBRARY(CryptoFunctions, "libcrypto.so.3", VELMOR_CRYPTO_FUNCTIONS)
#undef VELMOR_CRYPTO_FUNCTIONS

namespace {

struct Algorithm
{
    quint32 id;
    const char *name;
};
constexpr Algorithm kAlgorithms[5] = {
    { CALG_MD5, "MD5" },
    { CALG_SHA1, "SHA1" },
    { CALG_SHA_256, "SHA256" },
    { CALG_SHA_384, "SHA384" },
    { CALG_SHA_512, "SHA512" },
};

int slotOf(quint32 algorithmId)
{
    for (int i = 0; i < 5; ++i) {
        if (kAlgorithms[i].id == algorithmId)
            return i;
    }
    return -1;
}

} // namespace

const CryptoLibrary &CryptoLibrary::Shared()
{
    // Never destroyed: the fetched digests would be freed after the
    // library's own exit handler has torn it down.
    static const CryptoLibrary *const library = new CryptoLibrary("libcrypto.so.3");
    return *library;
}

CryptoLibrary::CryptoLibrary(const char *fileName)
{
    // Never closed: the library keeps thread-local state and exit handlers.
    auto *fn = new CryptoFunctions(fileName);
    if (!fn->loaded) {
        m_loadFailure = QString::fromLocal8Bit(fn->failure.c_str());
        delete fn;
        return;
    }
    m_fn = fn;
    m_loaded = true;
}

CryptoLibrary::~CryptoLibrary()
{
    if (m_fn) {
        for (auto &md : m_digests) {
            if (evp_md_st *fetched = md.load())
                m_fn->EVP_MD_free(fetched);
        }
    }
    delete m_fn;
}

const evp_md_st *CryptoLibrary::digest(quint32 algorithmId) const
{
    const int slot = slotOf(algorithmId);
    if (!m_loaded || slot < 0)
        return nullptr;
    // Fetched once: an implicit fetch on every digest (what the EVP_md5()
    // forms do) takes a lock inside the library that the checksum workers
    // would then share.
    if (evp_md_st *md = m_digests[slot].load(std::memory_order_acquire))
        return md;
    const std::lock_guard lock(m_fetchLock);
    evp_md_st *md = m_digests[slot].load(std::memory_order_relaxed);
    if (!md) {
        // A failed fetch is tried again next time, leaving its reason each
        // time in the queue of the thread that asked.
        md = m_fn->EVP_MD_fetch(nullptr, kAlgorithms[slot].name, nullptr);
        m_digests[slot].store(md, std::memory_order_release);
    }
    return md;
}

QString CryptoLibrary::errorText() const
{
    if (!m_loaded)
        return m_loadFailure;
    const unsigned long code = m_fn->ERR_get_error();
    char buf[256] = {};
    if (code != 0)
        m_fn->ERR_error_string_n(code, buf, sizeof buf);
    m_fn->ERR_clear_error();
    return u'#' + QString::number(code) + u" - "_s
        + QString::fromUtf8(code != 0 ? buf : "No information available");
}

void CryptoLibrary::clearErrors() const
{
    if (m_loaded)
        m_fn->ERR_clear_error();
}

CryptoDigest::CryptoDigest(const CryptoLibrary &library, quint32 algorithmId)
{
    const evp_md_st *md = library.digest(algorithmId);
    if (!md)
        return;
    const CryptoFunctions &fn = *library.m_fn;
    m_ctx = fn.EVP_MD_CTX_new();
    m_library = &library;
    if (m_ctx && fn.EVP_DigestInit_ex(m_ctx, md, nullptr) != 1)
        reset();
}

CryptoDigest::~CryptoDigest()
{
    reset();
}

CryptoDigest::CryptoDigest(CryptoDigest &&other) noexcept
    : m_library(other.m_library)
    , m_ctx(other.m_ctx)
{
    other.m_ctx = nullptr;
}

CryptoDigest &CryptoDigest::operator=(CryptoDigest &&other) noexcept
{
    if (this != &other) {
        reset();
        m_library = other.m_library;
        m_ctx = other.m_ctx;
        other.m_ctx = nullptr;
    }
    return *this;
}

void CryptoDigest::reset()
{
    if (m_ctx)
        m_library->m_fn->EVP_MD_CTX_free(m_ctx);
    m_ctx = nullptr;
}

bool CryptoDigest::update(const void *data, std::size_t size)
{
    return m_ctx && m_library->m_fn->EVP_DigestUpdate(m_ctx, data, size) == 1;
}

bool CryptoDigest::finish(QByteArray &out)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!m_ctx || m_library->m_fn->EVP_DigestFinal_ex(m_ctx, md, &len) != 1)
        return false;
    out = QByteArray(reinterpret_cast<const char *>(md), static_cast<qsizetype>(len));
    return true;
}

} // namespace velmor
