// collection_bench N: adds N found-file records under distinct keys, looks each
// key up once, removes every tenth record, and prints the seconds of each
// phase and the resident memory (record_bytes: what the collection grew by
// per record once all were added).
#include "bench/support/benchprint.h"
#include "records/cstringcollection2.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

QString keyOf(qint32 i)
{
    return QString::number(1000 + (i % 977) * 4096) + u'|' + u"Photo_"_s + QString::number(i);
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
    const double rssEmpty = bench::rssMb();

    auto t0 = std::chrono::steady_clock::now();
    for (qint32 i = 1; i <= n; ++i) {
        FileInfoRecord r;
        r.SourceNr = 1;
        r.GroupID = -1;
        r.Name = u"Photo_"_s + QString::number(i);
        r.NameKey = r.Name;
        r.Extension = u"jpg"_s;
        r.ExtensionLength = 3;
        r.Path = u"/pictures/"_s + QString::number(i / 500);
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
    const double rssFull = bench::rssMb();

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

    bench::printCount("records", n);
    bench::print("add_s", addSecs);
    bench::print("lookup_s", lookupSecs);
    bench::print("remove_s", removeSecs);
    bench::print("read_by_position_s", readSecs);
    bench::printCount("count_after_remove", c.Count());
    bench::print("rss_mb", rssFull, 1);
    bench::print("peak_rss_mb", bench::peakRssMb(), 1);
    bench::print("record_bytes", (rssFull - rssEmpty) * 1048576.0 / double(n), 0);
    return sizes > 0 ? 0 : 1;
}
