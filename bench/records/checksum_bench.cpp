// checksum_bench FILE ALGO [BLOCK]: digest of FILE as the search makes it, then
// the throughput. ALGO is md5, sha1, sha256, sha384 or sha512.
#include "bench/support/benchprint.h"
#include "records/contentchecksum.h"
#include "records/hashingstate.h"
#include "records/searchstate.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstring>

using namespace velmor;

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: checksum_bench FILE md5|sha1|sha256|sha384|sha512 [BLOCK]\n");
        return 2;
    }
    const char *names[] = { "md5", "sha1", "sha256", "sha384", "sha512" };
    // Zero means that no name matched. A match stores its index plus one, so "sha256" at index 2
    // becomes code 3.
    qint32 code = 0;
    for (qint32 i = 0; i < 5; ++i) {
        if (std::strcmp(argv[2], names[i]) == 0)
            code = i + 1;
    }
    if (code == 0) {
        std::fprintf(stderr, "unknown algorithm %s\n", argv[2]);
        return 2;
    }
    // The default block is 1048576 bytes.
    const qint32 block = argc > 3 ? std::atoi(argv[3]) : 1 << 20;
    // Puts the algorithm and block size in place before the provider is set up and the file is
    // hashed.
    CurrentHashingState() = HashingState::ForChecksumAlgorithm(code, block);
    QString err;
    if (!InitCryptoProvider(err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    FileInfoRecord rec;
    const QString path = QString::fromLocal8Bit(argv[1]);
    // The clock starts after the provider is set up, so that cost isn't counted in the throughput.
    const auto t0 = std::chrono::steady_clock::now();
    SearchRunControl run;
    const HashResult r = CreateHashFromFile(path, rec, err, run);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (r != HashResult::Done) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    std::printf("%s\n", rec.hashSlot(0).toHex().constData());
    FILE *f = std::fopen(argv[1], "rb");
    std::fseek(f, 0, SEEK_END);
    const double mb = static_cast<double>(std::ftell(f)) / 1e6;
    std::fclose(f);
    // A megabyte is 1,000,000 bytes here: 250,000,000 bytes in 0.5 seconds print 500.0. If the
    // clock shows no time passed, 0 is printed instead of a division by zero.
    bench::print("throughput_MB_s", secs > 0 ? mb / secs : 0.0, 1);
    return 0;
}
