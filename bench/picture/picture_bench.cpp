// Fingerprints every picture below a folder and prints the time it took.
//   picture_bench DIR [--method aHash|bHash|dHash|pHash|mHash|md5|sha1|sha256|sha384|sha512]
//                     [--size N] [--area 0-4] [--variant 0-7] [--grid 8|16] [--division 0|1] [--print]
//                     [--threads N]
// With --threads the pictures are shared out over N threads, as the search's
// fingerprint workers share them; the default is one.
#include "bench/support/benchprint.h"
#include "media/fingerprints.h"
#include "media/picturedimensions.h"
#include "platform/files/filename.h"
#include "records/hashingstate.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Puts the lower-case extension between slashes before searching the lists, so only a whole entry
// matches: "a.JPG" looks for "/jpg/", and "a.jp" looks for "/jp/", which isn't part of "/jpg/". A
// name without a dot is no picture.
bool isPicture(const std::string &name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const QString key = u'/' + QString::fromUtf8(name.substr(dot + 1)).toLower() + u'/';
    return sValidGDIpicExt.contains(key) || sValidFreeImagePicExt.contains(key);
}

// A folder's pictures in name-byte order, then its sub-folders in the same order.
void collect(const std::string &folder, std::vector<std::string> &out)
{
    // A folder that can't be opened adds nothing and isn't reported.
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> files, folders;
    while (dirent *e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat st
        {
        };
        // lstat doesn't follow symbolic links, so a link counts as neither folder nor file. A link
        // to a parent folder therefore can't make the recursion endless.
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            folders.push_back(path);
        else if (S_ISREG(st.st_mode) && isPicture(name))
            files.push_back(path);
    }
    ::closedir(dir);
    // readdir gives no fixed order; sorting makes runs over the same tree comparable. The folder
    // handle is closed by now, so the recursion below holds no handle open per level.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    out.insert(out.end(), files.begin(), files.end());
    for (const std::string &f : folders)
        collect(f, out);
}

int usage()
{
    std::fprintf(stderr,
        "usage: picture_bench DIR [--method aHash|bHash|dHash|pHash|mHash|md5|sha1|sha256|sha384|sha512]\n"
        "                         [--size N] [--area 0-4] [--variant 0-7] [--grid 8|16] [--division 0|1] "
        "[--print] [--threads N]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return usage();
    std::string root = argv[1];
    // Takes off trailing slashes, as collect adds its own: "/pics//" becomes "/pics". A lone "/"
    // is kept.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    QString method = u"ahash"_s;
    int size = 16, area = 0, variant = 0, grid = 8, division = 0, threads = 1;
    bool print = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it, or gives null at the end. A null fails the
        // option's test and every later one, and so leads to usage().
        auto value = [&]() -> const char * { return i + 1 < argc ? argv[++i] : nullptr; };
        const char *v = nullptr;
        if (a == "--print")
            print = true;
        else if (a == "--method" && (v = value()))
            method = QString::fromUtf8(v).toLower();
        else if (a == "--size" && (v = value()))
            size = std::atoi(v);
        else if (a == "--area" && (v = value()))
            area = std::atoi(v);
        else if (a == "--variant" && (v = value()))
            variant = std::atoi(v);
        else if (a == "--grid" && (v = value()))
            grid = std::atoi(v);
        else if (a == "--division" && (v = value()))
            division = std::atoi(v);
        else if (a == "--threads" && (v = value()))
            threads = std::atoi(v);
        else
            return usage();
    }
    // A checksumCode of 0 marks the picture hashes; 1 to 5 choose the digest in
    // ForChecksumAlgorithm.
    const struct
    {
        const char *name;
        PictureHashMethod method;
        int checksumCode;
    } methods[] = { { "ahash", PictureHash_aHash, 0 }, { "bhash", PictureHash_bHash, 0 },
        { "dhash", PictureHash_dHash, 0 }, { "phash", PictureHash_pHash, 0 },
        { "mhash", PictureHash_mHash, 0 }, { "md5", PictureHash_MD5, 1 }, { "sha1", PictureHash_SHA1, 2 },
        { "sha256", PictureHash_SHA256, 3 }, { "sha384", PictureHash_SHA384, 4 },
        { "sha512", PictureHash_SHA512, 5 } };
    const auto *chosen = std::find_if(std::begin(methods), std::end(methods),
        [&](const auto &m) { return method == QLatin1String(m.name); });
    if (chosen == std::end(methods) || size <= 0 || area < 0 || area > 4 || variant < 0 || variant > 7
        || (grid != 8 && grid != 16) || threads < 1)
        return usage();
    // pHash works at 32 whatever --size says, and its length is set to 64 below instead of
    // following from the size.
    if (chosen->method == PictureHash_pHash)
        size = 32;
    // The state has to be complete before work() runs, which takes the slot length from it. A
    // checksum replaces the whole state; the other methods set only the length, which for the
    // default size of 16 is 256.
    HashingState &state = CurrentHashingState();
    if (chosen->checksumCode > 0)
        state = HashingState::ForChecksumAlgorithm(chosen->checksumCode);
    else if (chosen->method == PictureHash_bHash)
        state.HashLength = grid * grid;
    else if (chosen->method == PictureHash_pHash)
        state.HashLength = 64;
    else
        state.HashLength = size * size;
    // Set after the branches, because the checksum branch assigns a whole new state and would
    // overwrite it.
    state.BlockGridSize = grid;
    const bool checksum = chosen->checksumCode > 0;

    std::vector<std::string> files;
    collect(root, files);
    struct Made
    {
        quint8 result = 0;
        QString error;
        QByteArray slot;
    };
    // Sized in full before the threads start and never resized. Each thread writes only the
    // entries whose index it drew, so the results need no lock and keep the order of files.
    std::vector<Made> made(files.size());
    std::atomic<size_t> nextFile { 0 };
    auto work = [&] {
        // fetch_add returns the old value, so no index is handed out twice. With 5 files and 2
        // threads, 0 to 4 are worked on, and 5 and 6 end the two loops.
        for (size_t i; (i = nextFile.fetch_add(1)) < files.size();) {
            FileInfoRecord record;
            const HashNumber k = HashNumber(variant);
            // The slot is filled with HashLength zero bytes before the call. The variant number
            // also serves as the slot number, here and when the result is read back.
            record.setHashSlot(k, QByteArray(state.HashLength, '\0'));
            Made &m = made[i];
            // One parameter carries two options: the division for bHash, the area for every other
            // method.
            m.result = CreatePictureFingerprint(chosen->method, FileNameFromBytes(files[i]), size, m.error,
                record, chosen->method == PictureHash_bHash ? division : area, k);
            m.slot = record.hashSlot(k);
        }
    };
    QElapsedTimer timer;
    timer.start();
    // A single thread works on the main thread, so no thread start is part of the time.
    if (threads == 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back(work);
        // All threads must be joined before the time is taken and before made is read below.
        for (std::thread &t : pool)
            t.join();
    }
    const double elapsed = double(timer.nsecsElapsed()) / 1e9;
    int failed = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const Made &m = made[i];
        // Success needs both a zero result and an empty error text.
        const bool ok = m.result == 0 && m.error.isEmpty();
        if (!ok)
            ++failed;
        if (print) {
            QByteArray fingerprint;
            // A failed picture prints an empty fingerprint column. A checksum is printed in hex,
            // any other hash as one digit per byte of the slot, so 256 bytes give 256 digits.
            if (ok) {
                if (checksum)
                    fingerprint = m.slot.toHex();
                else
                    for (char c : m.slot)
                        fingerprint.append(c ? '1' : '0');
            }
            std::printf("%d\t%s\t%s\t", int(m.result), fingerprint.constData(), m.error.toUtf8().constData());
            // The path is written as raw bytes, since a file name needn't be valid UTF-8.
            std::fwrite(files[i].data(), 1, files[i].size(), stdout);
            std::fputc('\n', stdout);
        }
    }
    const double seconds = elapsed;
    bench::printCount("pictures", qint64(files.size()));
    bench::printCount("failed", failed);
    bench::print("seconds", seconds);
    // Without pictures the average is given as 0 instead of dividing by zero.
    bench::print("per_picture_ms", files.empty() ? 0.0 : seconds * 1000 / double(files.size()));
    return 0;
}
