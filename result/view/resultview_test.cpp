#include "result/view/resultview.h"

#include "result/view/resultviewfakes.h"
#include "search/compare/comparecounters.h"
#include "search/compare/comparesettings.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

TEST(ResultView, Builds)
{
    TreeListModel grid;
    test::FakeResultHost host;
    ResultCounters counters;
    ResultView view(grid, host, counters);
    view.Init_DupGrid();
    EXPECT_EQ(view.List_Folder_GetColIndexByID(5), 5);
}

} // namespace
} // namespace velmor
