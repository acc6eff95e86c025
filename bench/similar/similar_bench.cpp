// similar_bench: one similar-picture, similar-audio or track-length search
// over folders, headless, with its figures and (optionally) its groups.
//
//   similar_bench [--method pictures|audio|length] [--algo aHash|bHash|dHash|pHash|mHash|MD5|SHA1|
//       SHA256|SHA384|SHA512] [--size-index N] [--bits-index N] [--division N] [--area N] [--edge N]
//       [--percent N] [--variants none|all|digits] [--mode 0-3] [--seconds N] [--algorithm N]
//       [--tolerance N] [--db DIR] [--groups FILE] DIR...
//
// Each DIR is a source folder: its files in name-byte order, then its sub-folders.

#include "bench/support/benchprint.h"
#include "media/fingerprints.h"
#include "media/picturedimensions.h"
#include "platform/files/filename.h"
#include "platform/files/finddata.h"
#include "platform/files/pathhelpers.h"
#include "records/hashingstate.h"
#include "search/checksumdb/checksumcache.h"
#include "search/checksumdb/checksumdatabase.h"
#include "search/compare/checksumcachestore.h"
#include "search/compare/comparesettings.h"
#include "search/compare/duplicatesearch.h"
#include "search/compare/mediafactsimpl.h"
#include "search/compare/searchlog.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Writes the search's messages to standard error and marks errors with a prefix. The last two
// flags are ignored.
class StderrLog final : public SearchLog
{
public:
    void LogProtokoll(const QString &text, bool error, bool, bool) override
    {
        std::fprintf(stderr, "%s%s\n", error ? "ERROR: " : "", text.toUtf8().constData());
    }
};

// Returns the exit code 2, so callers can print the text and leave in one statement.
int usage()
{
    std::fprintf(stderr,
        "usage: similar_bench [--method pictures|audio|length] [--algo NAME] [--size-index N] [--bits-index "
        "N]\n"
        "       [--division N] [--area N] [--edge N] [--percent N] [--variants none|all|digits] [--mode "
        "0-3]\n"
        "       [--seconds N] [--algorithm N] [--tolerance N] [--db DIR] [--groups FILE] DIR...\n");
    return 2;
}

// The path stays as the bytes the system gave, since a file name need not be valid UTF-8.
struct Entry
{
    QByteArray path;
    struct stat st;
};

// Files of a folder in name-byte order, then its sub-folders the same way.
void listFolder(const QByteArray &folder, const QString &extensions, std::vector<Entry> &out)
{
    // A folder that cannot be opened adds no entries and does not stop the listing.
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    // The names are collected and the folder closed before going deeper, so open handles do not
    // pile up with the depth of the tree.
    std::vector<QByteArray> names;
    while (dirent *e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    // readdir promises no order; sorting makes the order in which files reach the search
    // repeatable.
    std::sort(names.begin(), names.end());
    std::vector<QByteArray> folders;
    // The root folder already ends in a slash and must not get a second one.
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    for (const QByteArray &name : names) {
        Entry entry { prefix + name, {} };
        // lstat does not follow symbolic links, so a link is neither folder nor regular file here
        // and is skipped. This also keeps a link to a parent folder from causing an endless
        // descent.
        if (::lstat(entry.path.constData(), &entry.st) != 0)
            continue;
        if (S_ISDIR(entry.st.st_mode)) {
            folders.push_back(entry.path);
        } else if (S_ISREG(entry.st.st_mode)) {
            // The extension is what follows the last dot, in lower case: a.tar.JPG gives jpg,
            // while readme and a name ending in a dot give an empty text and are skipped. The
            // slashes around it force a whole match, so mp does not match /mp3/.
            const qsizetype dot = name.lastIndexOf('.');
            const QString ext = dot >= 0 ? FileNameFromBytes(name.mid(dot + 1)).toLower() : QString();
            if (!ext.isEmpty() && extensions.contains(u'/' + ext + u'/'))
                out.push_back(std::move(entry));
        }
    }
    // Files come before sub-folders whatever their names: b.jpg is listed ahead of a/x.jpg.
    for (const QByteArray &f : folders)
        listFolder(f, extensions, out);
}

// Ignores case and takes the SHA names with or without a hyphen; -1 means unknown. The codes are
// passed on to DerivePictureHashSetup, so they are fixed numbers and not positions in this table:
// mhash stands last with 9.
qint32 algoOf(QString name)
{
    name = name.toLower();
    static const std::pair<const char *, qint32> names[] = { { "ahash", 0 }, { "bhash", 1 }, { "dhash", 2 },
        { "phash", 3 }, { "md5", 4 }, { "sha1", 5 }, { "sha-1", 5 }, { "sha256", 6 }, { "sha-256", 6 },
        { "sha384", 7 }, { "sha-384", 7 }, { "sha512", 8 }, { "sha-512", 8 }, { "mhash", 9 } };
    for (const auto &[n, code] : names) {
        if (name == QLatin1String(n))
            return code;
    }
    return -1;
}

} // namespace

// Turns the arguments into search settings, lists the folders, opens the database if asked, feeds
// the files to the search one by one and prints the figures. Exit code 2 means wrong arguments; 1
// means a folder, the database or the groups file could not be used.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString method = u"pictures"_s, algo = u"aHash"_s, variants = u"none"_s, dbDir, groupsFile;
    // A percent of -1 means not given; the method then picks its own default, 90 for pictures and
    // 70 for audio.
    qint32 sizeIndex = 0, bitsIndex = 0, division = 0, area = 0, edge = 16, percent = -1, mode = 0,
           seconds = 30, algorithm = 4, tolerance = 2;
    QStringList folders;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        // Takes the next argument and moves the loop's own i past it, so the value is not read
        // again as an option or folder. At the end of the list it leaves the program with the
        // usage code.
        const auto value = [&]() -> QString {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.constData());
                std::exit(usage());
            }
            return FileNameFromBytes(QByteArray(argv[++i]));
        };
        // Text that is no number counts as 0.
        const auto number = [&]() { return value().toInt(); };
        if (a == "--method")
            method = value();
        else if (a == "--algo")
            algo = value();
        else if (a == "--size-index")
            sizeIndex = number();
        else if (a == "--bits-index")
            bitsIndex = number();
        else if (a == "--division")
            division = number();
        else if (a == "--area")
            area = number();
        else if (a == "--edge")
            edge = number();
        else if (a == "--percent")
            percent = number();
        else if (a == "--variants")
            variants = value();
        else if (a == "--mode")
            mode = number();
        else if (a == "--seconds")
            seconds = number();
        else if (a == "--algorithm")
            algorithm = number();
        else if (a == "--tolerance")
            tolerance = number();
        else if (a == "--db")
            dbDir = value();
        else if (a == "--groups")
            groupsFile = value();
        else if (a.startsWith("--"))
            return usage();
        else
            folders << FileNameFromBytes(a);
    }
    if (folders.isEmpty() || (method != u"pictures"_s && method != u"audio"_s && method != u"length"_s))
        return usage();

    CompareSettings s;
    s.SourceFolderCompareMode = mode;
    HashingState hashing;
    QString extensions = u"/mp3/wav/flac/ogg/m4a/"_s;
    if (method == u"pictures"_s) {
        // The algorithm name is checked for picture searches only; the other methods do not look
        // at it.
        const qint32 code = algoOf(algo);
        if (code < 0)
            return usage();
        s.SearchMethod = 2;
        s.m_Suche_SimPic = true;
        s.m_GruppenID = 8;
        // Fills both the settings and the hashing state, which must agree; the latter becomes
        // current further down.
        ApplyPictureHashSetup(DerivePictureHashSetup(code, sizeIndex, bitsIndex, edge), s, hashing);
        s.m_PictureHashOption = division;
        s.m_PictureSource = area;
        s.m_PictureMatchPercent = percent >= 0 ? percent : 90;
        // Anything but none switches the variants on. Digit d selects slot d + 1, so 03 sets slots
        // 1 and 4, and all sets slots 1 to 7. Slot 0 is left as it is.
        if (variants != u"none"_s) {
            s.m_SearchRotatedFlipped = 1;
            for (int v = 1; v < 8; ++v)
                s.m_FlipRotateVariants[size_t(v)]
                    = variants == u"all"_s || variants.contains(QChar(u'0' + v - 1)) ? 1 : 0;
        }
        // Dropping the first character of the second list avoids a doubled slash where the two
        // lists meet.
        extensions = sValidGDIpicExt + sValidFreeImagePicExt.mid(1);
    } else if (method == u"audio"_s) {
        s.SearchMethod = 3;
        s.m_Suche_SimAudio = true;
        s.m_GruppenID = 9;
        s.m_AudioSeconds = seconds;
        s.m_AudioAlgorithm = algorithm;
        s.m_AudioMatchPercent = percent >= 0 ? percent : 70;
        // Named without a folder. fpcalc is the command-line fingerprint tool of Chromaprint.
        s.m_AudioFingerprintProgram = u"fpcalc"_s;
    } else {
        // The tolerance goes into AudioSeconds, a different field from m_AudioSeconds, which the
        // audio method sets from --seconds.
        s.SearchMethod = 4;
        s.m_Suche_AudioLength = true;
        s.m_GruppenID = 10;
        s.AudioSeconds = tolerance;
        s.AudioExt = extensions;
    }
    // Shared state outside the settings, so it is set before the cache and the search are built.
    CurrentHashingState() = hashing;

    // One list per folder argument, in the order given; the index becomes the source number during
    // the search.
    std::vector<std::vector<Entry>> sources;
    for (const QString &f : folders) {
        QByteArray real = FileNameToBytes(f);
        // Resolves links and relative parts. The result is allocated by the C library, so it is
        // copied and then freed here.
        if (char *r = ::realpath(real.constData(), nullptr)) {
            real = r;
            std::free(r);
        } else {
            std::fprintf(stderr, "no such folder: %s\n", real.constData());
            return 1;
        }
        // The root is stored as an empty text, so that folder plus slash plus name gives /etc and
        // not //etc.
        s.SourceFolders << (real == "/" ? QString() : FileNameFromBytes(real));
        sources.emplace_back();
        listFolder(real, extensions, sources.back());
    }

    // Declared before the search and so destroyed after it, which holds a pointer to the store.
    // The store in turn goes before the cache it refers to.
    std::unique_ptr<ChecksumCache> cache;
    std::unique_ptr<ChecksumCacheStore> store;
    QString error;
    if (!dbDir.isEmpty()) {
        QDir().mkpath(dbDir + u"/db"_s);
        // Comes before the database calls below, which are given no path of their own.
        SetDBDataPath(dbDir);
        // Made only when missing: false with no text means it is there already.
        Create_Checksum_Database(error, false, true);
        // Success is judged by the error text, not by the result of the creation call. The
        // transaction begun here stays open through the search and is committed after it.
        if (!error.isEmpty() || !Init_Database_Checksum(error) || !BeginSearchTransaction(error)) {
            std::fprintf(stderr, "database: %s\n", error.toUtf8().constData());
            return 1;
        }
        ChecksumCacheSettings cs;
        cs.ChecksumType = s.ChecksumType;
        // Picture hashes vary in length with the chosen setup; for the other methods the length is
        // 0.
        cs.HashLength = method == u"pictures"_s ? hashing.HashLength : 0;
        cs.SimilarAudioSeconds = seconds;
        cs.SimilarAudioAlgo = algorithm;
        cs.SourceFolders = s.SourceFolders;
        cache = std::make_unique<ChecksumCache>(*DBChecksum(), cs);
        store = std::make_unique<ChecksumCacheStore>(*cache);
        s.UseDatabase = true;
    }

    StderrLog log;
    MediaFactsImpl media;
    TreeListModel grid;
    // The grid, log and media objects are declared earlier, so they outlive the search that is
    // given them.
    DuplicateSearch search(grid, s);
    search.setLog(&log);
    search.setMediaFacts(&media);
    if (store)
        search.setChecksumStore(store.get());
    // The groups are read back below this root row at the end, so it is made before the first file
    // is checked.
    search.rows().Report_Create_Root_Node();

    // The folders are already listed at this point, and the time is taken before the commit, so
    // seconds covers looking up and checking the files.
    const auto began = std::chrono::steady_clock::now();
    qint64 files = 0;
    for (size_t source = 0; source < sources.size(); ++source) {
        search.m_CurrentSourceNr = qint32(source);
        for (const Entry &e : sources[source]) {
            ++files;
            ++search.counters().FilesFound;
            const QString path = FileNameFromBytes(e.path);
            FindData fd;
            int why = 0;
            // A file that vanished since the listing is passed over, yet it stays in the files
            // figure.
            if (!FindDataOfPath(path, fd, why))
                continue;
            qint32 attributes = qint32(fd.attributes);
            search.Search_CheckFile(xGetPath(path), xGetFileName(path), path, fd.size, fd.lastWriteDate(),
                fd.creationDate(), attributes, 0);
        }
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // A failed commit is reported, but the figures still follow and the exit code does not change.
    if (store && !CommitSearchTransaction(error))
        std::fprintf(stderr, "database: %s\n", error.toUtf8().constData());

    const CompareCounters &c = search.counters();
    bench::printCount("files", files);
    bench::printCount("groups", c.Groups);
    bench::printCount("duplicates", c.DupCount);
    bench::printCount("excluded", c.ExcludedFiles);
    bench::printCount("comparisons", c.Comparisons);
    // Adds fingerprints made now to those taken from the database, so the sum does not show how
    // many were reused.
    bench::printCount("fingerprints", c.ChecksumsCreated + c.DBChecksumsUsed);
    bench::print("seconds", elapsed);

    if (!groupsFile.isEmpty()) {
        QFile out(groupsFile);
        if (!out.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", FileNameToBytes(groupsFile).constData());
            return 1;
        }
        // The grid is a tree of two levels: groups below the root, files below their group.
        const TreeListRowId root = search.rows().rootRow();
        for (int g = 0; g < grid.childCount(root); ++g) {
            const TreeListRowId group = grid.child(root, g);
            for (int f = 0; f < grid.childCount(group); ++f) {
                const TreeListRowId row = grid.child(group, f);
                const QString path
                    = grid.cell(row, u"path").toString() + u'/' + grid.cell(row, u"dupname").toString();
                // A line holds the group number from 0, the similarity cell and the path,
                // separated by tabs. The path is turned back into file name bytes and not into
                // UTF-8, so it matches the name on disk.
                QByteArray line = QByteArray::number(g) + '\t'
                    + grid.cell(row, u"similar").toString().toUtf8() + '\t' + FileNameToBytes(path) + '\n';
                out.write(line);
            }
        }
    }
    return 0;
}
