// mainwindow_bench [--folders N] [--from DIR]: the main window offscreen in a
// data folder of its own; the stored source folders are N made folders, or
// the first N folders below DIR (breadth first). load_ms: construction and load to the first paint with N
// (1,000) source folders stored; page_switch_ms: the slowest switch to one of the thirteen pages, painted;
// dark_mode_ms: standard to dark mode with theme 21, painted; rss_mb: resident size at the end.

#include "bench/support/benchprint.h"
#include "main/settings/settingsfile.h"
#include "main/setup/setuppages.h"
#include "main/window/frmmain.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "search/checksumdb/checksumdatabase.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "platform/encoding/unicodefile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstring>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Waits for the window's next paint.
class PaintWatch final : public QObject
{
public:
    // The filter sits on the window alone, so paints of its child widgets don't count.
    explicit PaintWatch(QWidget *w)
        : m_w(w)
    {
        w->installEventFilter(this);
    }
    // Call this before the change to be timed; otherwise a paint from earlier would end the next
    // wait at once.
    void reset() { m_painted = false; }
    // Runs the event loop until the paint has come and returns at once if it already has. It gives
    // up after 10 seconds without a message, so a figure near 10000 ms means that no paint was
    // seen.
    void wait()
    {
        QElapsedTimer guard;
        guard.start();
        while (!m_painted && guard.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

protected:
    // Returns false so that the window still gets the event and really paints. The flag is set
    // just before that, but processEvents comes back only once the event has been handled, so the
    // paint is part of the time.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_w && event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    QWidget *m_w;
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, as the platform plugin is chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qint32 folders = 1000;
    QString from;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--folders") == 0)
            folders = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--from") == 0)
            from = QString::fromLocal8Bit(argv[i + 1]);
    }

    QTemporaryDir dir;
    const QString root = dir.path();
    // All data paths point into the temporary folder before any page or window is built, so the
    // benchmark works on its own settings and its traces go with the folder.
    g_AppPath = g_DataPath = g_TempPath = g_LogPath = root;
    for (const char *sub : { "profile", "db", "sources" })
        QDir(root).mkpath(QString::fromUtf8(sub));
    g_IniFile = root + u"/config4.ini"_s;
    CreateEmptyFileWithUnicodeHeader(g_IniFile);
    SetDefaultIniFile(g_IniFile);
    SetDBDataPath(g_DataPath);
    {
        // The stored source list, written as the program writes it.
        SetupPages pages;
        pages.Init_Controls();
        QStringList paths;
        if (!from.isEmpty()) {
            // Folders are taken from the front and their subfolders added at the back, which gives
            // one level after the other. Links are left out, so a link to a parent can't make the
            // walk go round in circles. A small tree may yield fewer than N folders; DIR itself is
            // not among them.
            QStringList queue { from };
            while (!queue.isEmpty() && paths.size() < folders) {
                const QString folder = queue.takeFirst();
                for (const QString &name :
                    QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
                    const QString path = folder + QLatin1Char('/') + name;
                    if (paths.size() < folders)
                        paths << path;
                    queue << path;
                }
            }
        }
        // Runs only without --from. The names are padded to four digits: folder0000, folder0001
        // and so on.
        for (qint32 i = 0; from.isEmpty() && i < folders; ++i) {
            paths << root + u"/sources/folder%1"_s.arg(i, 4, 10, QLatin1Char('0'));
            QDir().mkpath(paths.last());
        }
        for (qint32 i = 0; i < paths.size(); ++i) {
            const QString &path = paths[i];
            QString description;
            // The first flag alternates, so rows 0, 2, 4 and so on get true and the stored list
            // holds both kinds.
            pages.sources().Folder_Add_to_List(path, description, i % 2 == 0, true, false, false, false);
        }
        SettingsFile settings(pages);
        // The pages and settings end with this block. The window built below has pages of its own
        // and must get the folders from the file, which is what load_ms is to measure.
        settings.EinstellungenSpeichern(g_IniFile);
    }
    ProfileWriteItemWide(u"Start"_s, u"FirstBib"_s, u"1"_s, g_IniFile);
    ProfileWriteItemWide(u"Start"_s, u"FirstDrive"_s, u"1"_s, g_IniFile);

    QElapsedTimer t;
    t.start();
    auto *w = new frmMain;
    // The watch has to be in place before show(), or the first paint could pass unseen.
    PaintWatch watch(w);
    w->Form_Load();
    w->resize(1000, 700);
    w->show();
    watch.wait();
    bench::print("load_ms", double(t.nsecsElapsed()) / 1e6);
    bench::printCount("source_rows", w->pages()->sources().Sources().Count());

    double worst = 0;
    // Each of the 13 pages is visited twice, so the worst of 26 switches counts, first visits
    // included.
    for (qint32 round = 0; round < 2; ++round) {
        for (qint32 page = 0; page <= 12; ++page) {
            watch.reset();
            t.restart();
            w->m_OptionsNr = page;
            w->ShowProperty();
            // repaint() paints at once instead of queueing, so the wait below normally has nothing
            // left to do.
            w->repaint();
            watch.wait();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            // The time of each page goes out as a warning and so stays apart from the figures on
            // standard output.
            if (qEnvironmentVariableIsSet("VELMOR_STEP_TIMES"))
                qWarning("page %d: %.1f ms", page, ms);
            worst = qMax(worst, ms);
        }
    }
    bench::print("page_switch_ms", worst);

    w->m_OptionsNr = 1;
    w->ShowProperty();
    w->cboTheme->setListIndex(21);
    // Lets the work caused by the new theme finish before the clock starts, so dark_mode_ms covers
    // only the change of colour mode.
    QCoreApplication::processEvents();
    watch.reset();
    t.restart();
    w->optColorMode[1]->setValue(true);
    w->repaint();
    watch.wait();
    bench::print("dark_mode_ms", double(t.nsecsElapsed()) / 1e6);
    bench::print("rss_mb", bench::rssMb());
    w->close();
    // The window must go before app does: widgets can't outlive the QApplication.
    delete w;
    return 0;
}
