/*
 * Gives a fuzz target a plain main: it runs the files named on the command line, then the target's
 * seeds unchanged, then mutated copies of the seeds. One generator drives every random choice, so
 * the same seed number, run count and FuzzSeeds() give the same inputs again. A failure shows by
 * the target ending the process.
 */
#include "tests/support/fuzzdriver.h"
#include "tests/support/sanitizer_options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

VELMOR_SANITIZER_OPTIONS("0")

namespace {

// A small deterministic generator, so that a failing run can be repeated by its seed.
struct Rng
{
    // Must not be zero: the shifts and XORs in next() would then yield zero forever.
    quint64 state;
    quint64 next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    // Gives 0 to n - 1; for n == 0 it gives 0 and leaves the state as it is.
    quint64 below(quint64 n) { return n == 0 ? 0 : next() % n; }
};

QByteArray mutate(QByteArray input, Rng &rng)
{
    // A brace list has no closing zero byte, so sizeof is exactly the number of choices.
    static const char interesting[]
        = { '\0', '\xff', '0', '1', '9', '-', '"', '=', '[', ']', '\r', '\n', 'e' };
    const int steps = 1 + int(rng.below(4));
    for (int k = 0; k < steps; ++k) {
        const qsizetype size = input.size();
        // Ranges from 0 to size inclusive, since inserting at the end is allowed; the cases that
        // read or overwrite a byte clamp it to size - 1.
        const qsizetype at = qsizetype(rng.below(quint64(size) + 1));
        switch (rng.below(6)) {
        case 0: // a random byte
            if (size > 0)
                input[qMin(at, size - 1)] = char(rng.next());
            break;
        case 1: // a byte that parsers look at
            if (size > 0)
                input[qMin(at, size - 1)] = interesting[rng.below(sizeof interesting)];
            break;
        case 2: // cut short
            input.truncate(at);
            break;
        case 3: // a piece repeated
            if (size > 0) {
                // At most 64 bytes and never past the end: with size 10 and at 10 the piece starts
                // at 9, so length is 0 or 1.
                const qsizetype length
                    = qsizetype(rng.below(quint64(qMin<qsizetype>(size - qMin(at, size - 1), 64)) + 1));
                input.insert(at, input.mid(qMin(at, size - 1), length));
            }
            break;
        case 4: // a piece dropped
            input.remove(at, qsizetype(rng.below(32)));
            break;
        default: // random bytes put in
            for (int n = int(rng.below(8)); n > 0; --n)
                input.insert(at, char(rng.next()));
            break;
        }
    }
    return input;
}

void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

} // namespace

// fuzz_target [--runs N] [--seed S] [--write-seeds FOLDER] [file or folder ...]
int main(int argc, char **argv)
{
    // Runs before anything else, because the target may change argc and argv through these
    // pointers.
    LLVMFuzzerInitialize(&argc, &argv);
    long runs = 2000;
    quint64 seed = 1;
    QStringList inputs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--write-seeds") == 0 && i + 1 < argc) {
            // A corpus folder for a libFuzzer build of the same target.
            const QString folder = QString::fromLocal8Bit(argv[++i]);
            QDir().mkpath(folder);
            int n = 0;
            // Writing the seeds ends the program, so later arguments are not read and nothing is
            // fuzzed.
            for (const QByteArray &s : FuzzSeeds()) {
                QFile f(folder + u"/seed-%1"_s.arg(n++));
                if (!f.open(QIODevice::WriteOnly) || f.write(s) != s.size())
                    return 1;
            }
            return 0;
        } else {
            inputs << QString::fromLocal8Bit(argv[i]);
        }
    }
    for (const QString &path : inputs) {
        const QFileInfo info(path);
        // Sorted by name, so that a folder replays in the same order; subfolders are not entered.
        const QStringList files
            = info.isDir() ? QDir(path).entryList(QDir::Files, QDir::Name) : QStringList { info.fileName() };
        for (const QString &name : files) {
            QFile f(info.isDir() ? path + u'/' + name : path);
            if (f.open(QIODevice::ReadOnly))
                run(f.readAll());
        }
    }
    const std::vector<QByteArray> seeds = FuzzSeeds();
    for (const QByteArray &s : seeds)
        run(s);
    // The product is taken first, then the lowest bit is set, which keeps the state from being
    // zero: seed 0 starts at 1.
    Rng rng { seed * 0x9E3779B97F4A7C15ull | 1 };
    // Without seeds the loop must not start, as below(0) would index an empty vector.
    for (long r = 0; r < runs && !seeds.empty(); ++r) {
        QByteArray input = seeds[rng.below(seeds.size())];
        // Mutations pile up now and then, to get further from the seed.
        for (int depth = 1 + int(rng.below(3)); depth > 0; --depth)
            input = mutate(input, rng);
        run(input);
    }
    std::printf("fuzzed %ld inputs from %zu seeds (seed %llu)\n", runs, seeds.size(),
        static_cast<unsigned long long>(seed));
    return 0;
}
