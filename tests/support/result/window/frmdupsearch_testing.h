#pragma once

// Test support for the result window: a recording main window, a temporary
// data folder holding config4.ini, Toolbar4.bin and the search log, and
// helpers that run the first activation and fill the grid. Used by the
// window's tests, its grabs and its benchmark.

#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "records/searchstate.h"
#include "result/window/frmdupsearch.h"
#include "tests/support/result/window/realfactories.h"
#include "tests/support/result/window/reportrecorder.h"
#include "result/window/windowhosts.h"
#include "search/run/searchrun.h"
#include "search/run/searchoptions.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#ifdef VELMOR_WITH_GTEST
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
#endif

namespace velmor::test {

// The main window as the result window sees it, recording each call.
class RecordingMain : public ResultWindowMain
{
public:
    bool m_bLADEN() const override { return laden; }
    bool KZ_RemoveAddedFolderFromList() const override { return removeAdded; }
    qint32 m_OptionsNr() const override { return optionsPage; }
    const SearchSetupTexts *searchSetupTexts() const override { return texts; }
    qint32 sourceRowCount() const override { return qint32(rows.size()); }
    bool sourceRowTicked(qint32 row) const override { return rows.value(row); }
    void removeSourceRow(qint32 row) override
    {
        removed << row;
        rows.removeAt(row);
    }
    bool wizardBarVisible() const override { return wizardVisible; }
    void setWizardBarVisible(bool visible) override { wizardVisible = visible; }
    void Init_SearchResults() override
    {
        calls << u"Init_SearchResults"_s;
        if (onInitSearchResults)
            onInitSearchResults();
    }
    void SaveTmpLog() override
    {
        calls << u"SaveTmpLog"_s;
        if (onSaveTmpLog)
            onSaveTmpLog();
    }
    void Log_Show_Last_Search(bool) override { calls << u"Log_Show_Last_Search"_s; }
    void GetDBinfo() override { calls << u"GetDBinfo"_s; }
    void showMainWindow() override { calls << u"showMainWindow"_s; }
    void unloadMainWindow() override { calls << u"unloadMainWindow"_s; }

    // The options the main window hands to each result window it makes.
    SearchOptions options;
    const SearchSetupTexts *texts = nullptr;
    bool laden = false, removeAdded = false, wizardVisible = false;
    qint32 optionsPage = 0;
    QList<bool> rows;
    QList<qint32> removed;
    mutable QStringList calls;
    std::function<void()> onSaveTmpLog, onInitSearchResults;
};

// A temporary data folder in the program's globals for the life of the object.
class ResultWindowData
{
public:
    ResultWindowData()
        : m_saved { g_DataPath, g_IniFile, g_SearchLogFile, g_TempPath }
    {
        g_DataPath = m_dir.path();
        g_IniFile = m_dir.filePath(u"config4.ini"_s);
        g_SearchLogFile = m_dir.filePath(u"search.txt"_s);
        g_TempPath = m_dir.filePath(u"tmp"_s);
        QDir().mkpath(g_TempPath);
        QDir().mkpath(m_dir.filePath(u"data"_s));
        QDir().mkpath(m_dir.filePath(u"tree"_s));
    }
    ~ResultWindowData()
    {
        g_DataPath = m_saved[0];
        g_IniFile = m_saved[1];
        g_SearchLogFile = m_saved[2];
        g_TempPath = m_saved[3];
    }
    QString path() const { return m_dir.path(); }
    QString tree() const { return m_dir.filePath(u"tree"_s); }
    QString dataFile(const QString &name) const { return m_dir.filePath(name); }

    // The set-up a small, quick search uses: method 0 by size, temp folder here.
    static void quickSearch(SearchOptions &setup, const QString &tempFolder)
    {
        setup.compareMethod = 0;
        setup.criteria = {};
        setup.criteria[2] = true; // size
        setup.tempFolder = tempFolder;
    }

private:
    QTemporaryDir m_dir;
    QString m_saved[4];
};

// Runs the first activation as a shown window does and waits until it has
// run (or the deadline passed): never a fixed sleep.
inline bool RunFirstActivation(frmDupSearch &w, int timeoutMs = 60000)
{
    w.show();
    QDeadlineTimer deadline(timeoutMs);
    while (!(w.isActivated() && !w.isBusy()) && !w.isClosed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return w.isActivated();
}

// Fills the grid as a search does: a root row, groups of files (one source),
// the totals and the source folder.
inline void FillResultGrid(frmDupSearch &w, int groups, int filesPerGroup, const QString &folder = u"/src"_s)
{
    TreeListModel &grid = w.grid();
    grid.setRedraw(false);
    grid.clear();
    w.counters() = ResultCounters {};
    const TreeListRowId root = w.hosts().Report_Create_Root_Node();
    w.hosts().addSourceFolder(0, folder, false);
    for (int g = 0; g < groups; ++g) {
        const TreeListRowId group = grid.addChild(root, u"group %1"_s.arg(g));
        for (int f = 0; f < filesPerGroup; ++f) {
            const QString name = u"file-%1-%2.dat"_s.arg(g).arg(f);
            const qint64 size = 1000 + g;
            const TreeListRowId row = grid.addChild(group, name);
            grid.setCell(row, u"dupname"_s, name);
            grid.setCell(row, u"path"_s, folder);
            grid.setCell(row, u"size"_s, QVariant::fromValue<qint64>(size));
            grid.setCell(row, u"qnr"_s, 0);
            ++w.counters().DupCount;
            w.counters().FilesizeAll += size;
        }
    }
    grid.setRedraw(true);
    w.resultView().ShowDupCount();
}

// Answers every modal dialog the window opens with Cancel, until it is gone.
inline void CancelModalDialogs(QObject *owner)
{
    auto *timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, timer, [] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    timer->start(10);
}

// The error reports made, one line each ("procedure/module line: text").
inline QStringList ReportLines(const ReportRecorder &recorder)
{
    QStringList lines;
    for (const ErrorReportRequest &r : recorder.reports)
        lines << u"%1/%2 %3: %4"_s.arg(r.procedure, r.module).arg(r.line).arg(r.error.Description);
    return lines;
}

#ifdef VELMOR_WITH_GTEST
class ResultWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ResultWindowData::quickSearch(main.options, data.dataFile(u"tmp"_s)); }
    // No test expects an error report unless it says so.
    void TearDown() override
    {
        EXPECT_TRUE(errors.reports.isEmpty()) << ReportLines(errors).join(u'\n').toStdString();
    }

    std::unique_ptr<frmDupSearch> makeWindow() { return std::make_unique<frmDupSearch>(main, main.options); }
    void runFirstActivation(frmDupSearch &w) { ASSERT_TRUE(RunFirstActivation(w)); }
    void fillGrid(frmDupSearch &w, int groups, int files) { FillResultGrid(w, groups, files); }
    void cancelInputBoxes(frmDupSearch &w) { CancelModalDialogs(&w); }
    QString ini(const QString &section, const QString &key) const
    {
        return ProfileGetItemWide(section, key, u"<none>"_s, g_IniFile);
    }
    QString dataFile(const QString &name) const { return data.dataFile(name); }
    // n groups of two equal-sized files in the search tree, one source folder.
    void addDuplicates(int groups)
    {
        for (int g = 0; g < groups; ++g) {
            const QByteArray content(100 + g, char('a' + g));
            for (const char *copy : { "a", "b" }) {
                QFile f(QDir(data.tree()).filePath(u"%1-%2.bin"_s.arg(g).arg(QLatin1String(copy))));
                if (f.open(QIODevice::WriteOnly))
                    f.write(content);
            }
        }
        main.options.sources.append({ true, data.tree(), true, false });
    }

    // The windows a result window opens, as in the program.
    RealResultWindowFactories factories;
    ReportRecorder errors;
    ResultWindowData data;
    RecordingMain main;
};
#endif

} // namespace velmor::test
