/*
 * Checks the run-time loading of libcrypto and the digests made with it, both when loading works
 * and when it fails. The tests open libraries of their own by name instead of using the shared
 * one, so each starts with no digest fetched and can be given a file that will not do. Results are
 * compared with the known digests of "abc", fed whole, in pieces, through moved objects and from
 * several threads at once.
 */
#include "records/cryptolibrary.h"

#include "records/contentchecksum.h"
#include "records/hashingstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Feeds data in steps of chunk bytes, the last step taking what is left: "abc" with chunk 2 goes
// in as 2 bytes and then 1. A failure comes back as a bracketed word naming the step, which no hex
// text can equal. chunk must be above 0 or the loop would not advance.
QByteArray hexDigest(const CryptoLibrary &library, quint32 id, const QByteArray &data, qsizetype chunk)
{
    CryptoDigest digest(library, id);
    if (!digest)
        return "(none)";
    for (qsizetype at = 0; at < data.size(); at += chunk) {
        if (!digest.update(data.constData() + at, size_t(std::min(chunk, data.size() - at))))
            return "(update)";
    }
    QByteArray out;
    return digest.finish(out) ? out.toHex() : QByteArray("(finish)");
}

} // namespace

// A library that cannot be had makes every digest fail with the loader's
// reason, and nothing crashes.
TEST(CryptoLibrary, MissingLibraryOrFunctionFailsEveryDigestWithTheLoadersText)
{
    // Two ways to fail: a file that does not exist, and one that opens but lacks the functions.
    // EVP_MD_fetch is named because it is the first one looked up.
    struct Case
    {
        const char *file;
        const char *reason; // part of the loader's text
    } cases[] = {
        { "libvelmor-absent-crypto.so.3", "libvelmor-absent-crypto.so.3: cannot open shared object file" },
        { "libc.so.6", "undefined symbol: EVP_MD_fetch" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const CryptoLibrary library(c.file);
        EXPECT_FALSE(library.loaded());
        EXPECT_TRUE(library.loadFailure().contains(QLatin1StringView(c.reason)))
            << library.loadFailure().toStdString();
        // Without a library there is no error queue to read, so the load failure is the text,
        // however often it is asked for.
        EXPECT_EQ(library.errorText(), library.loadFailure());
        // Must do nothing here, as there is no function to call.
        library.clearErrors();
        for (quint32 id : { CALG_MD5, CALG_SHA1, CALG_SHA_256, CALG_SHA_384, CALG_SHA_512 }) {
            EXPECT_EQ(library.digest(id), nullptr);
            CryptoDigest digest(library, id);
            EXPECT_FALSE(digest);
            EXPECT_FALSE(digest.update("abc", 3));
            // Filled beforehand to show that a failed finish leaves the caller's bytes alone.
            QByteArray out("kept");
            EXPECT_FALSE(digest.finish(out));
            EXPECT_EQ(out, QByteArray("kept"));
        }
        QString error;
        EXPECT_FALSE(InitCryptoProvider(library, error));
        EXPECT_EQ(error, u"CryptAcquireContext3: "_s + library.loadFailure());
    }
}

TEST(CryptoLibrary, LibraryOpenedByNameGivesKnownDigestsWholeAndInPieces)
{
    const CryptoLibrary library("libcrypto.so.3");
    ASSERT_TRUE(library.loaded()) << library.loadFailure().toStdString();
    EXPECT_TRUE(library.loadFailure().isEmpty());
    // Old text, so that the check below proves that success empties it.
    QString error = u"stale"_s;
    EXPECT_TRUE(InitCryptoProvider(library, error));
    EXPECT_TRUE(error.isEmpty());
    struct Case
    {
        quint32 id;
        const char *hex; // of "abc"
    } cases[] = {
        { CALG_MD5, "900150983cd24fb0d6963f7d28e17f72" },
        { CALG_SHA1, "a9993e364706816aba3e25717850c26c9cd0d89d" },
        { CALG_SHA_256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { CALG_SHA_384,
            "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a"
            "7" },
        { CALG_SHA_512,
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
            "454d4423643ce80e2a9ac94fa54ca49f" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(hexDigest(library, c.id, "abc", 3), QByteArray(c.hex)) << c.id;
        // One byte at a time must give the same digest as one call with all three.
        EXPECT_EQ(hexDigest(library, c.id, "abc", 1), QByteArray(c.hex)) << c.id;
        // The fetched digest is kept: the second ask gives the same one.
        EXPECT_EQ(library.digest(c.id), library.digest(c.id));
    }
    // The shared library gives the same bytes.
    EXPECT_EQ(DigestOf(CALG_SHA_256, "abc").toHex(), QByteArray(cases[2].hex));
}

TEST(CryptoLibrary, UnknownAlgorithmAndMovedDigestsAreEmpty)
{
    const CryptoLibrary library("libcrypto.so.3");
    ASSERT_TRUE(library.loaded());
    // The error queue belongs to the thread, and earlier tests ran on this one. Emptied first, so
    // that the text below can only come from the calls in between.
    library.clearErrors();
    EXPECT_EQ(library.digest(0x1234), nullptr);
    EXPECT_FALSE(CryptoDigest(library, 0x1234));
    // An unknown id is turned away before OpenSSL is asked, so nothing is queued and the code is
    // 0.
    EXPECT_EQ(library.errorText(), u"#0 - No information available"_s);

    // One MD5 is carried through three objects: "a" goes in through the first, "bc" through the
    // second, and the third finishes it as the digest of "abc". They are declared after the
    // library, which they point to, and so are destroyed before it.
    CryptoDigest first(library, CALG_MD5);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first.update("a", 1));
    CryptoDigest second(std::move(first));
    EXPECT_FALSE(first); // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_FALSE(first.update("b", 1));
    ASSERT_TRUE(second.update("bc", 2));
    CryptoDigest third;
    third = std::move(second);
    QByteArray out;
    ASSERT_TRUE(third.finish(out));
    EXPECT_EQ(out.toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
}

// The first digests of a fresh library are asked for by many threads at once
// (the checksum workers); each gets the one fetched digest.
TEST(CryptoLibrary, FirstFetchFromManyThreadsGivesOneDigest)
{
    // Opened anew so that nothing is fetched yet; with the shared library an earlier test could
    // already have done the fetch.
    const CryptoLibrary library("libcrypto.so.3");
    ASSERT_TRUE(library.loaded());
    constexpr int kThreads = 8;
    // Sized in advance: each thread writes only its own element, so the vectors need no lock.
    std::vector<const evp_md_st *> seen(kThreads);
    std::vector<QByteArray> hex(kThreads);
    {
        // jthread joins in its destructor, so the end of this block waits for all threads before
        // the results are read.
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                // SHA-512 and then SHA-1, so the first fetch is contended for two different
                // digests.
                seen[size_t(i)] = library.digest(CALG_SHA_512);
                hex[size_t(i)] = hexDigest(library, CALG_SHA1, "abc", 2);
            });
        }
    }
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_NE(seen[size_t(i)], nullptr);
        // Equal pointers show that the threads share one fetched digest, whichever of them came
        // first.
        EXPECT_EQ(seen[size_t(i)], seen[0]);
        EXPECT_EQ(hex[size_t(i)], QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d"));
    }
}
