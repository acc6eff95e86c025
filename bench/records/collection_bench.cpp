// collection_bench N: adds N found-file records under distinct keys, looks each
// key up once, removes every tenth record, and prints the seconds of each
// phase and the resident memory (record_bytes: what the collection grew by
// per record once all were added).
#include "records/cstringcollection2.h"

#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace velmor;

namespace {

double residentMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray want(field);
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(want))
            return line.mid(want.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

QString keyOf(qint32 i)
{
    return QString::number(1000 + (i % 977) * 4096) + u'|' + QStringLiteral("Photo_") + QString::number(i);
}

double since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char **argv)
{
    const qint32 n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    CStringCollection2 c;
    FileInfoRecord partner;
    const double rssEmpty = residentMb("VmRSS:");

    auto t0 = std::chrono::steady_clock::now();
    for (qint32 i = 1; i <= n; ++i) {
        FileInfoRecord r;
        r.SourceNr = 1;
        r.GroupID = -1;
        r.Name = QStringLiteral("Photo_") + QString::number(i);
        r.NameKey = r.Name;
        r.Extension = QStringLiteral("jpg");
        r.ExtensionLength = 3;
        r.Path = QStringLiteral("/pictures/") + QString::number(i / 500);
        r.SIZE = r.SizeKey = 1000 + (i % 977) * 4096;
        r.PicWidth = -1;
        if (c.AddRecord(keyOf(i), std::move(r), partner) != i) {
            std::fprintf(stderr, "unexpected node number at %d\n", i);
            return 1;
        }
    }
    const double addSecs = since(t0);

    t0 = std::chrono::steady_clock::now();
    qint64 found = 0;
    for (qint32 i = 1; i <= n; ++i)
        found += c.ExistKey(keyOf(i)) == i ? 1 : 0;
    const double lookupSecs = since(t0);
    if (found != n) {
        std::fprintf(stderr, "lookups found %lld of %d\n", static_cast<long long>(found), n);
        return 1;
    }
    const double rssFull = residentMb("VmRSS:");

    // From the last position back to the first, as the similarity searches do.
    t0 = std::chrono::steady_clock::now();
    for (qint32 p = c.Count() / 10 * 10; p >= 10; p -= 10)
        c.Remove(p);
    const double removeSecs = since(t0);

    // Every record by position once more, now that positions and node
    // numbers differ.
    t0 = std::chrono::steady_clock::now();
    qint64 sizes = 0;
    for (qint32 p = 1; p <= c.Count(); ++p)
        sizes += c.Record(p).SIZE;
    const double readSecs = since(t0);

    std::printf("records: %d\n", n);
    std::printf("add_s: %.3f\n", addSecs);
    std::printf("lookup_s: %.3f\n", lookupSecs);
    std::printf("remove_s: %.3f\n", removeSecs);
    std::printf("read_by_position_s: %.3f\n", readSecs);
    std::printf("count_after_remove: %d\n", c.Count());
    std::printf("rss_mb: %.1f\n", rssFull);
    std::printf("peak_rss_mb: %.1f\n", residentMb("VmHWM:"));
    std::printf("record_bytes: %.0f\n", (rssFull - rssEmpty) * 1048576.0 / double(n));
    return sizes > 0 ? 0 : 1;
}
