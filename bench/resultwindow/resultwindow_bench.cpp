// The result window's benchmark and check modes.
//   resultwindow_bench --dump-bars   the command bars as built on an empty
//                                    data folder, in the built-in German
// The timing mode (--rows N) and --data DIR --close need the window itself.

#include "result/window/barsdump.h"
#include "result/window/menubar.h"
#include "result/window/toolbars.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

int dumpBars()
{
    QTemporaryDir data;
    if (!data.isValid()) {
        std::fprintf(stderr, "resultwindow_bench: cannot make a temporary data folder\n");
        return 1;
    }
    CommandBars bars;
    Init_Menu_Main(bars, 0, data.filePath(u"config4.ini"_s));
    Init_ToolbarMain(bars);
    for (const QString &line : DumpCommandBars(bars))
        std::printf("%s\n", line.toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"--dump-bars"_s) {
        if (args.size() > 1) {
            std::fprintf(stderr, "resultwindow_bench: --external and --folders are not available yet\n");
            return 2;
        }
        return dumpBars();
    }
    std::fprintf(stderr, "usage: resultwindow_bench --dump-bars\n"
                         "(--rows N and --data DIR --close are not available yet)\n");
    return 2;
}
