// A search made from a SearchOptions value alone: no set-up pages, no result window.
#include "search/run/searchoptions.h"

#include "platform/files/filename.h"
#include "platform/globals.h"
#include "records/searchstate.h"
#include "search/run/searchfilters.h"
#include "search/run/searchrun.h"
#include "search/run/searchwindow.h"
#include "tests/support/temptree.h"
#include "tests/support/ui/runtime/treelist/gridgroups.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Runs a whole search over a small tree and expects one group, so each option set below must take
// effect for the test to pass.
TEST(SearchOptionsRun, TheOptionsAloneMakeTheGroups)
{
    QTemporaryDir scratch;
    // The log path is a global: the old value is kept here and put back at the end.
    const QString log = std::exchange(g_SearchLogFile, scratch.filePath(u"search.txt"_s));
    test::TempTree tree;
    const QByteArray same(5000, 'a'), other(5000, 'b');
    tree.createFile("one/a.bin", same);
    tree.createFile("two/a.bin", same);
    tree.createFile("two/b.bin", other); // same size, other content
    tree.createFile("two/c.tmp", same); // filtered out
    tree.createFile("three/a.bin", same); // an unticked source
    tree.createFile("one/empty1", {});
    tree.createFile("two/empty2", {});

    SearchOptions options;
    options.sources = { { true, FileNameFromBytes(tree.absolute("one")), true, false },
        { true, FileNameFromBytes(tree.absolute("two")), true, false },
        { false, FileNameFromBytes(tree.absolute("three")), true, false } };
    options.criteria[2] = true; // size
    options.criteria[3] = true; // content
    options.contentCompare = 1; // MD5
    // The two empty files are equal in size and content and would otherwise form a second group.
    options.ignoreEmptyFiles = true;
    options.fileFilterOn = true;
    options.fileFilters = { { true, u"*.tmp"_s } };
    options.tempFolder = scratch.filePath(u"tmp"_s);

    // Lives outside the inner block, so the grid can still be read once the run is destroyed.
    HeadlessSearchWindow window;
    {
        SearchRun run(window, options);
        run.Init_Variablen();
        run.Init_FilterOptionen();
        EXPECT_FALSE(run.Search_Start());
    }
    QList<QStringList> groups = test::TopGroupNames(window.tvwPL(), tree.path());
    // Sorted so that the order in which groups are found does not matter.
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, (QList<QStringList> { { u"one/a.bin"_s, u"two/a.bin"_s } }));

    // The filters outlive the run as shared state; left in place, "*.tmp" would reach later tests
    // in the process.
    ClearFilterSettings();
    g_SearchLogFile = log;
}

} // namespace
} // namespace velmor
