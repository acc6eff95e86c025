// The result window's benchmark and check modes.
//   resultwindow_bench --dump-bars [--external CMD]
//       the command bars as built on an empty data folder, in the built-in
//       German; CMD is the external-program command the context menus see
// The timing mode (--rows N) and --data DIR --close need the window itself.

#include "result/window/barsdump.h"
#include "result/window/commandbarsetup.h"
#include "ui/runtime/commandbars/commandbars.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

int dumpBars(const QString &externalProgram)
{
    QTemporaryDir data;
    if (!data.isValid()) {
        std::fprintf(stderr, "resultwindow_bench: cannot make a temporary data folder\n");
        return 1;
    }
    CommandBars bars;
    BuildResultWindowBars(bars, 0, data.filePath(u"config4.ini"_s), externalProgram.trimmed());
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
        QString external;
        for (qsizetype i = 1; i < args.size(); ++i) {
            if (args[i] == u"--external"_s && i + 1 < args.size()) {
                external = args[++i];
            } else {
                std::fprintf(stderr, "resultwindow_bench: %s is not available yet\n", args[i].toUtf8().constData());
                return 2;
            }
        }
        return dumpBars(external);
    }
    std::fprintf(stderr, "usage: resultwindow_bench --dump-bars [--external CMD]\n"
                         "(--folders N, --rows N and --data DIR --close are not available yet)\n");
    return 2;
}
