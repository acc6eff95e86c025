// preview_bench [--thumbnails] [--force ID] [--keep DIR] [--modules DIR] [--idle MS] FILE...
// Makes one group of FILE... (names byte for byte) with the first-start
// lists and shows each file row in the preview window, after the window
// idled MS milliseconds (1500) as a result window does before its first
// row is clicked, its web engine starting meanwhile; --modules takes the
// components from the modules in DIR as the program does. Or with --thumbnails
// fills the group's thumbnail grid, fills it again from the cache and takes
// the quick path. Needs a display (Qt WebEngine).
#include "bench/support/benchprint.h"
#include "media/picturedimensions.h"
#include "platform/desktop/programargs.h"
#include "preview/frmpreview.h"
#include "preview/linkedpreviewcomponents.h"
#include "tests/support/preview/previewwindowfakes.h"
#include "preview/thumbnailgrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

class BenchHost : public previewfakes::FakePreviewHost
{
public:
    QString m_ZipTempPath() const override
    {
        return keep.isEmpty() ? FakePreviewHost::m_ZipTempPath() : keep;
    }
    // As the result window measures a picture for the preview's panel.
    bool File_ShowPicWidthHeight(TreeListRowId row) override
    {
        qint32 width = 0, height = 0;
        QString extension;
        if (!GetPictureDimensionAll(File_GetPathFromNode(row), width, height, extension).isEmpty())
            return false;
        grid.setCell(row, u"picW", width);
        grid.setCell(row, u"picH", height);
        return true;
    }
    QString keep; // ends in "/"
};

// The longest gap between two ticks of a 10 ms timer: how long the GUI thread was held.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_max = qMax(m_max, m_clock.elapsed() - 10);
            m_clock.start();
        });
        m_timer.start();
        // From now, not from the first tick: a stall before it counts too.
        m_clock.start();
    }
    qint64 maxStallMs() const { return qMax<qint64>(0, m_max); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_max = 0;
};

void settle(frmPreview &w)
{
    // Until the show's work apart is applied, then a little longer for
    // queued results and page loads.
    QElapsedTimer t;
    t.start();
    while (w.workPending() && t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QElapsedTimer grace;
    grace.start();
    while (grace.elapsed() < 150)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

int usage()
{
    std::fprintf(stderr,
        "usage: preview_bench [--thumbnails] [--force ID] [--keep DIR] [--modules DIR] [--idle MS] "
        "FILE...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    SetProgramArguments(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = ProgramArguments();
    bool thumbnails = false;
    int force = -1;
    QString keep, modules;
    int idleMs = 1500;
    QStringList files;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--thumbnails")
            thumbnails = true;
        else if (a == u"--force" && i + 1 < args.size())
            force = args[++i].toInt();
        else if (a == u"--keep" && i + 1 < args.size())
            keep = args[++i];
        else if (a == u"--modules" && i + 1 < args.size())
            modules = args[++i];
        else if (a == u"--idle" && i + 1 < args.size())
            idleMs = args[++i].toInt();
        else if (a.startsWith(u"--"))
            return usage();
        else
            files << QFileInfo(a).absoluteFilePath();
    }
    if (files.isEmpty())
        return usage();

    BenchHost host;
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        host.keep = QDir(keep).absolutePath() + u'/';
    }
    // The lists as a first start fills them, in its own order: a later list
    // takes an extension over from an earlier one.
    QTemporaryDir firstStart;
    host.lists.Init_Dateivorschau(firstStart.filePath(u"config4.ini"_s), 0);
    host.checkedCommand = force;
    const TreeListRowId group = host.addGroup(u"bench"_s);
    QList<TreeListRowId> rows;
    for (const QString &f : files)
        rows << host.addFile(group, f);

    PreviewComponents components
        = modules.isEmpty() ? LinkedPreviewComponents() : ModulePreviewComponents(modules);
    const std::function<void()> warmBrowser = components.warmBrowser;
    frmPreview w(host, std::move(components));
    w.resize(900, 700);
    w.show();
    QCoreApplication::processEvents();
    StallMeter stalls;
    if (warmBrowser)
        warmBrowser();
    // A loop that waits for events, as the program's does: its idle moments
    // start the engine.
    QEventLoop idle;
    QTimer::singleShot(idleMs, &idle, &QEventLoop::quit);
    idle.exec();

    if (!thumbnails) {
        for (int i = 0; i < rows.size(); ++i) {
            host.current = rows[i];
            w.Report_FilePreview_Show(false, false, -1, 0);
            settle(w);
            bench::printText("show",
                QString::asprintf("%d mode=%d panel2=%s error=%d", i, w.dispatch().m_LastPreviewMode(),
                    qPrintable(w.panelText(2)), w.errorPageShown() ? 1 : 0));
        }
    } else {
        ThumbnailGrid &grid = w.tvwThumbnail();
        bool done = false;
        QObject::connect(&grid, &ThumbnailGrid::fillFinished, [&] { done = true; });
        const auto fill = [&](bool again) {
            done = false;
            QElapsedTimer t;
            t.start();
            host.current = group;
            w.Report_FilePreview_Show(again, false, -1, 0);
            while (!done)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            return double(t.nsecsElapsed()) / 1e9;
        };
        const double first = fill(true);
        bench::printCount("thumbnails", qint64(grid.model().rows.size()));
        bench::print("fill_s", first);
        bench::print("cached_fill_s", fill(true));
        host.current = rows[0];
        w.Report_FilePreview_Show(false, false, -1, 0);
        settle(w);
        QElapsedTimer t;
        t.start();
        host.current = group;
        w.Report_FilePreview_Show(false, false, -1, 0);
        bench::print("quick_ms", double(t.nsecsElapsed()) / 1e6);
        settle(w);
    }
    bench::printCount("max_stall_ms", stalls.maxStallMs());
    bench::print("rss_mb", bench::rssMb());
    return 0;
}
