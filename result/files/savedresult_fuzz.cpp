// Fuzz target of the saved-result loader. An input is a header and a body: a 32-bit little
// endian header length, the header's bytes, then the body's bytes. Whatever they hold, a
// load either takes a whole result or leaves the window empty and idle; anything else, or
// a crash, is a finding.

#include "platform/files/filename.h"
#include "platform/globals.h"
#include "records/searchstate.h"
#include "tests/support/result/files/fileopsfakes.h"
#include "result/files/savedresult.h"
#include "result/view/resultview.h"
#include "search/compare/resultcounters.h"
#include "tests/support/fuzzdriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdlib>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Set by LLVMFuzzerInitialize and null before it, so no Window may be built and no data file named
// until that has run.
QTemporaryDir *g_Dir = nullptr;

// One window's worth of state, built afresh for every input so that nothing carries over between
// loads. The members are in dependency order: view and files take grid by reference and saver
// takes the other five, so saver must stay last.
struct Window
{
    TreeListModel grid;
    test::ScriptedResultHost host;
    ResultCounters counters;
    ResultView view { grid, host, counters };
    test::FakeFileOpsHost files { grid };
    SavedResults saver { grid, view, host, files, counters };

    Window() { files.log = g_Dir->path() + u"/run.log"_s; }
};

QString dataFile(const QString &name)
{
    return g_Dir->path() + u"/data/"_s + name;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile::remove(path);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A result as a search leaves it, saved, packed as one input.
QByteArray savedInput(const std::vector<std::vector<std::pair<QString, int>>> &groups, int method)
{
    Window w;
    const TreeListRowId root = w.files.Report_Create_Root_Node();
    for (const auto &g : groups) {
        const TreeListRowId group = w.grid.addChild(root, u"group"_s);
        for (const auto &[name, checked] : g) {
            const TreeListRowId row = w.grid.addChild(group, name);
            w.grid.setCell(row, u"dupname"_s, name);
            w.grid.setCell(row, u"path"_s, u"/src/a"_s);
            // The same number goes into FilesizeAll below: "a.txt" has 5 characters and gives
            // 5000.
            w.grid.setCell(row, u"size"_s, QVariant::fromValue<qint64>(name.size() * 1000));
            // The checked flag doubles as qnr, which gives 0 or 1 and so stays within the two
            // source folders set below.
            w.grid.setCell(row, u"qnr"_s, checked);
            w.grid.setCheckState(row, checked);
            ++w.counters.DupCount;
            w.counters.FilesizeAll += name.size() * 1000;
        }
    }
    w.files.sources.paths = { u"/src/a"_s, u"/src/b"_s };
    w.files.sources.protectedFlags = { 0, 1 };
    w.files.sources.serials = { 11, -7 };
    w.view.SearchMethod = method;
    w.view.ReportFileName = u"seed.vsr4a"_s;
    if (!w.saver.Report_Save(false, false))
        std::abort();
    const QByteArray header = readFile(dataFile(u"seed.ini4a"_s));
    // Four bytes of little-endian header length, then the header, then the body:
    // LLVMFuzzerTestOneInput splits its input the same way, so the two must change together. The
    // saved log is not part of an input.
    QByteArray input(4, '\0');
    qToLittleEndian<quint32>(quint32(header.size()), input.data());
    return input + header + readFile(dataFile(u"seed.vsr4a"_s));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The last argument 0 keeps a platform that the environment already names.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(*argc, *argv);
    static QTemporaryDir dir; // removed at exit
    g_Dir = &dir;
    g_DataPath = g_Dir->path() + u"/"_s;
    QDir().mkpath(g_Dir->path() + u"/data"_s);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const quint32 headerSize = qFromLittleEndian<quint32>(data);
    // The subtraction cannot wrap because size is at least 4 here. With size 10, a header length
    // of 6 leaves an empty body and 7 is skipped.
    if (headerSize > size - 4)
        return 0;
    const char *bytes = reinterpret_cast<const char *>(data) + 4;
    if (!writeFile(dataFile(u"fz.ini4a"_s), QByteArray(bytes, headerSize))
        || !writeFile(
            dataFile(u"fz.vsr4a"_s), QByteArray(bytes + headerSize, qsizetype(size - 4 - headerSize))))
        std::abort();

    Window w;
    w.view.ReportFileName = u"fz.vsr4a"_s;
    const bool loaded = w.saver.Report_Laden();
    if (w.host.busy)
        std::abort(); // the window must never stay busy
    if (!loaded) {
        // Nothing half-loaded, and exactly one message saying why.
        if (w.grid.rowCount() != 0 || w.host.boxes.size() != 1 || !w.files.menus.isEmpty())
            std::abort();
        return 0;
    }
    // A sound load leaves one root row with the groups below it; any other number of top-level
    // rows gives -1 and fails the check for at least one group.
    const qint64 groups = w.grid.topLevelCount() == 1 ? w.grid.childCount(w.grid.topLevelRow(0)) : -1;
    if (groups < 1 || !w.host.boxes.isEmpty() || w.counters.DupCountSelected > w.counters.DupCount
        || w.counters.DupCountSelected < 0 || w.counters.FilesizeSelected > w.counters.FilesizeAll)
        std::abort();
    return 0;
}

// Needs LLVMFuzzerInitialize first, as savedInput saves through a Window. The seeds cover search
// methods 0 and 1, one group and several, and a name with a byte that is not UTF-8.
std::vector<QByteArray> FuzzSeeds()
{
    return {
        savedInput({ { { u"a.txt"_s, 0 }, { u"b.txt"_s, 1 } } }, 0),
        savedInput({ { { u"one"_s, 0 }, { u"two"_s, 1 }, { u"three"_s, 1 } },
                       { { u"x"_s, 0 }, { u"y"_s, 0 } }, { { FileNameFromBytes("caf\xe9"), 1 } } },
            1),
    };
}
