#pragma once

#include "filemanager/filemanagercontext.h"
#include "tests/support/result/files/fileopsfakes.h"
#include "result/files/fileopshost.h"
#include "result/marking/marking.h"
#include "tests/support/result/marking/markingfakes.h"
#include "result/view/resultview.h"
#include "search/compare/resultcounters.h"

namespace velmor::test {

// A result grid with the parts that keep it, as the result window hands them to the file
// manager; the test names the log file.
struct ResultFixture
{
    ResultFixture()
        : context(grid, marking, counters, sources, QString(), host.run)
    { }

    TreeListModel grid;
    ScriptedResultHost host;
    ResultCounters counters;
    ResultView view { grid, host, counters };
    FakeMarkingHost markingHost;
    Marking marking { grid, view, host, markingHost, counters };
    FakeFileOpsHost files { grid };
    SourceFolderContext sources;
    FileManagerContext context;
};

} // namespace velmor::test
