// The result window with its preview window and file manager: a real search
// over a small tree, the preview without outside components.
#define VELMOR_WITH_GTEST
#include "result/window/resultwindowcompanions.h"
#include "tests/support/result/window/realfactories.h"

#include "controls/splitter/splitter2.h"
#include "filemanager/frmfilemanager.h"
#include "platform/compat/msgboxhook.h"
#include "platform/files/filename.h"
#include "platform/formats/formatting.h"
#include "preview/extensionlists.h"
#include "records/searchstate.h"
#include "tests/support/preview/previewfakes.h"
#include "result/marking/marking.h"
#include "tests/support/result/window/frmdupsearch_testing.h"
#include "tests/support/testenv.h"
#include "ui/runtime/controls/richtextbox.h"
#include "ui/runtime/treelist/treelistview.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace velmor;

namespace {

class ResultWindowCompanionsTest : public test::ResultWindowTest
{
protected:
    // Two groups of two equal text files, and one pair with an extension no list has.
    void writeTree()
    {
        const QDir tree(data.tree());
        for (const auto &[name, text] : { std::pair { "notes-a.txt", "first notes\nline two\n" },
                 { "notes-b.txt", "first notes\nline two\n" }, { "report-a.txt", "a longer report text\n" },
                 { "report-b.txt", "a longer report text\n" }, { "odd-a.xyz", "odd content here!!\n" },
                 { "odd-b.xyz", "odd content here!!\n" } }) {
            QFile f(tree.filePath(QLatin1String(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        main.options.sources.append({ true, data.tree(), true, false });
    }
    std::unique_ptr<frmDupSearch> openResult()
    {
        writeTree();
        auto w = makeWindow();
        w->resize(1000, 700);
        runFirstActivation(*w);
        w->grid().expandAll();
        return w;
    }
    // The list index of the first file row whose name ends so.
    static int fileRow(frmDupSearch &w, const QString &suffix)
    {
        for (int i = 0; i < w.grid().rowCount(); ++i) {
            const TreeListRowId row = w.grid().rowAt(i);
            if (w.grid().level(row) == 2 && w.grid().cell(row, u"dupname").toString().endsWith(suffix))
                return i;
        }
        return -1;
    }
    // The cursor moved onto a row by key, as a person does.
    static void moveTo(frmDupSearch &w, int index)
    {
        w.grid().setCurrentIndex(index);
        w.grid().setHighlighted(-1, false);
        w.grid().setHighlighted(index, true);
        w.resultView().tvwPL_KeyUp(Qt::Key_Down, 0);
        settle(w);
    }
    static void settle(frmDupSearch &w)
    {
        QDeadlineTimer deadline(10000);
        do {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            test::PreviewOf(w).waitForWorkers();
        } while (test::PreviewOf(w).workPending() && !deadline.hasExpired());
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    void execute(frmDupSearch &w, int id)
    {
        CommandBarControl *c = w.cbrMain().FindControlAnywhere(id);
        ASSERT_NE(c, nullptr) << id;
        c->Execute();
        settle(w);
    }
};

} // namespace

TEST_F(ResultWindowCompanionsTest, MovingTheCurrentRowShowsItsFileInTheDockedPreview)
{
    ScriptedMsgBox boxes({ IDNO });
    auto w = openResult();
    ASSERT_FALSE(w->isClosed());
    frmPreview &preview = test::PreviewOf(*w);
    // Switched on at the end of the first activation, docked below the grid.
    EXPECT_TRUE(w->resultView().m_FilePreview_Visible);
    EXPECT_FALSE(preview.isWindow());
    EXPECT_TRUE(w->splMain->isAncestorOf(&preview));
    EXPECT_TRUE(preview.isVisible());
    // Grid and preview share the width (the grid was squeezed to the bar before).
    EXPECT_GT(w->tvwPL->width(), w->splMain->width() / 3);
    EXPECT_GT(preview.width(), w->splMain->width() / 3);

    const int notes = fileRow(*w, u"notes-a.txt"_s);
    ASSERT_GE(notes, 0);
    moveTo(*w, notes);
    EXPECT_EQ(preview.dispatch().m_LastShownFile(), QDir(data.tree()).filePath(u"notes-a.txt"_s));
    EXPECT_TRUE(preview.rtfVorschau()->toPlainText().contains(u"first notes"_s));
    EXPECT_TRUE(preview.caption().contains(u"notes-a.txt"_s)) << preview.caption().toStdString();

    const int report = fileRow(*w, u"report-b.txt"_s);
    moveTo(*w, report);
    EXPECT_EQ(preview.dispatch().m_LastShownFile(), QDir(data.tree()).filePath(u"report-b.txt"_s));
    EXPECT_TRUE(preview.rtfVorschau()->toPlainText().contains(u"a longer report"_s));
    w->resultView().Report_Resize_Columns(false, -1);
    settle(*w);
    test::saveGrab(w.get(), u"resultwindow-preview-%1"_s.arg(w->devicePixelRatioF() > 1.5 ? 192 : 96));

    // The root row shows this run's search log.
    moveTo(*w, 0);
    EXPECT_FALSE(preview.rtfVorschau()->toPlainText().isEmpty());

    // The pane switched off hides the preview and lets go of the file.
    execute(*w, 1);
    EXPECT_FALSE(w->resultView().m_FilePreview_Visible);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_TRUE(preview.dispatch().m_LastShownFile().isEmpty());
    EXPECT_TRUE(w->close());
}

TEST_F(ResultWindowCompanionsTest, ThePreviewFloatsAndDocksAgain)
{
    ScriptedMsgBox boxes({ IDNO });
    auto w = openResult();
    frmPreview &preview = test::PreviewOf(*w);
    moveTo(*w, fileRow(*w, u"notes-b.txt"_s));

    execute(*w, 410); // in a window of its own
    EXPECT_TRUE(w->cbrMain().FindControl(controltype::Any, 410)->Checked());
    EXPECT_TRUE(preview.isWindow());
    EXPECT_TRUE(preview.isVisible());
    EXPECT_TRUE(preview.m_ShowWindowExtern());
    EXPECT_FALSE(w->splMain->isAncestorOf(&preview));
    // Not on the taskbar unless asked (412 off): a tool window.
    EXPECT_TRUE(preview.windowFlags().testFlag(Qt::Tool));
    moveTo(*w, fileRow(*w, u"report-a.txt"_s));
    EXPECT_TRUE(preview.rtfVorschau()->toPlainText().contains(u"a longer report"_s));

    execute(*w, 410); // docked again
    EXPECT_FALSE(preview.isWindow());
    EXPECT_TRUE(w->splMain->isAncestorOf(&preview));
    EXPECT_TRUE(preview.isVisible());
    EXPECT_FALSE(preview.m_ShowWindowExtern());

    // Floating when the window closes: the preview goes with it and its
    // placement is kept.
    execute(*w, 410);
    ASSERT_TRUE(preview.isWindow());
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(ini(u"Optionen"_s, u"PreviewWindow"_s), u"-1"_s);
}

TEST_F(ResultWindowCompanionsTest, PreviewCommandsReachThePreviewWindow)
{
    ScriptedMsgBox boxes({ IDNO });
    auto w = openResult();
    frmPreview &preview = test::PreviewOf(*w);
    PreviewExtensionLists &lists = *test::PreviewHostOf(*w).extensionLists();
    const QString odd = QDir(data.tree()).filePath(u"odd-a.xyz"_s);

    // An extension no list has: 311 puts it on the text view's list and shows the file again.
    moveTo(*w, fileRow(*w, u"odd-a.xyz"_s));
    EXPECT_FALSE(preview.extensionTexts().m_ExtText.contains(u"/xyz/"_s));
    execute(*w, 311);
    EXPECT_TRUE(preview.extensionTexts().m_ExtText.contains(u"/xyz/"_s));
    EXPECT_TRUE(lists.previewText(PreviewList::Text).contains(u"/xyz/"_s));
    EXPECT_EQ(preview.dispatch().m_LastShownFile(), odd);
    EXPECT_TRUE(preview.rtfVorschau()->toPlainText().contains(u"odd content"_s));
    // 240 takes it off again.
    execute(*w, 240);
    EXPECT_FALSE(preview.extensionTexts().m_ExtText.contains(u"/xyz/"_s));

    // 362: the text view's word wrap through its scroll-bar setting.
    moveTo(*w, fileRow(*w, u"notes-a.txt"_s));
    const int before = preview.textViewScrollBars();
    execute(*w, 362);
    EXPECT_NE(preview.textViewScrollBars(), before);
    execute(*w, 362);
    EXPECT_EQ(preview.textViewScrollBars(), before);

    // A viewer command forces the row into that viewer: 401 checked alone.
    execute(*w, 401);
    EXPECT_EQ(test::PreviewHostOf(*w).checkedViewerCommand(), 401);
    execute(*w, 401);
    EXPECT_EQ(test::PreviewHostOf(*w).checkedViewerCommand(), -1);
    EXPECT_TRUE(w->close());
}

TEST_F(ResultWindowCompanionsTest, FileManagerOpensFromTheCommandAndItsCloseBringsTheWindowBack)
{
    ScriptedMsgBox boxes({ IDOK, IDNO });
    auto w = openResult();
    frmPreview &preview = test::PreviewOf(*w);

    // Nothing checked: a message, no file manager.
    execute(*w, 23);
    EXPECT_EQ(test::FileManagerOf(*w), nullptr);
    ASSERT_GE(boxes.count(), 1);
    EXPECT_EQ(boxes.requests().back().Prompt, u"Es sind keine Dateien ausgewählt!"_s);

    const int notes = fileRow(*w, u"notes-b.txt"_s);
    w->marking().Report_ChangeCheckboxStatus(w->grid().rowAt(notes), false);
    ASSERT_GT(w->counters().DupCountSelected, 0);
    moveTo(*w, notes);
    execute(*w, 207);
    QPointer<frmFileManager> fm = test::FileManagerOf(*w);
    ASSERT_NE(fm, nullptr);
    EXPECT_TRUE(fm->isVisible());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(preview.isVisible());
    // One serial per source folder.
    EXPECT_FALSE(fm->QuellVolumeSerialNumber.isEmpty());
    EXPECT_FALSE(fm->QuellVolumeSerialNumber.contains(u','));
    // A second command raises the open one.
    execute(*w, 23);
    EXPECT_EQ(test::FileManagerOf(*w), fm.data());

    // Closed without a run: the window and its docked preview come back.
    fm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fm.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.dispatch().m_LastShownFile(), QDir(data.tree()).filePath(u"notes-b.txt"_s));

    // A run that released the previewed file: the row is shown again.
    preview.Report_FilePreview_Reset();
    ASSERT_TRUE(preview.dispatch().m_LastShownFile().isEmpty());
    w->companions().fileManagerClosed(false, true);
    settle(*w);
    EXPECT_EQ(preview.dispatch().m_LastShownFile(), QDir(data.tree()).filePath(u"notes-b.txt"_s));

    // On the root row the log, which the batch wrote to, is read again and shown at its end.
    moveTo(*w, 0);
    QFile log(g_SearchLogFile);
    ASSERT_TRUE(log.open(QIODevice::Append));
    QString lines;
    for (int i = 0; i < 200; ++i)
        lines += u"batch line %1\r\n"_s.arg(i);
    log.write(reinterpret_cast<const char *>(lines.utf16()), lines.size() * 2);
    log.close();
    w->companions().fileManagerClosed(false, false);
    settle(*w);
    RichTextBox *view = preview.rtfVorschau();
    EXPECT_TRUE(view->toPlainText().contains(u"batch line 199"_s));
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    EXPECT_TRUE(w->close());
}

TEST_F(ResultWindowCompanionsTest, FileManagerAskingToEndTheProgramClosesTheWindowForGood)
{
    ScriptedMsgBox boxes({ IDNO });
    auto w = openResult();
    const int notes = fileRow(*w, u"notes-a.txt"_s);
    w->marking().Report_ChangeCheckboxStatus(w->grid().rowAt(notes), false);
    execute(*w, 23);
    QPointer<frmFileManager> fm = test::FileManagerOf(*w);
    ASSERT_NE(fm, nullptr);
    fm->m_bEndProgram = true;
    fm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->isClosed());
    EXPECT_TRUE(w->m_bVelmorBeenden());
    EXPECT_TRUE(main.calls.contains(u"unloadMainWindow"_s));
    EXPECT_FALSE(main.calls.contains(u"showMainWindow"_s));
    EXPECT_FALSE(test::PreviewOf(*w).isVisible());
}

TEST_F(ResultWindowCompanionsTest, MissingViewersStayDisabledAfterBusyWork)
{
    ScriptedMsgBox boxes({ IDNO });
    writeTree();
    auto w = makeWindow();
    // No outside components: no VLC, no media player, no media information.
    frmPreview &preview = test::PreviewOf(*w);
    EXPECT_FALSE(preview.VLCplayerOK);
    EXPECT_EQ(preview.MPlayerOK, 0);
    // Already at the load: the commands are off and the search log, made
    // anew by the load, says why.
    for (int id : { 403, 405, 407 })
        EXPECT_FALSE(w->cbrMain().FindControl(controltype::Any, id)->Enabled()) << id;
    QFile log(g_SearchLogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    const QString text
        = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    EXPECT_TRUE(text.contains(u"VLC Media Player"_s)) << text.toStdString();

    runFirstActivation(*w);
    w->DisableControls(false, false);
    w->EnableControls();
    for (int id : { 403, 405, 407 })
        EXPECT_FALSE(w->cbrMain().FindControl(controltype::Any, id)->Enabled()) << id;
    EXPECT_TRUE(w->cbrMain().FindControl(controltype::Any, 401)->Enabled());
    EXPECT_TRUE(w->close());
}

TEST_F(ResultWindowCompanionsTest, ThePicturePageShowsSizeAndDimensionsOfANameThatIsNotUtf8)
{
    previewfakes::FakeHtmlView page;
    SetResultWindowPreviewComponents([&page] {
        PreviewComponents c;
        c.browser = [&page](QWidget *) { return &page; };
        return c;
    });
    const auto restore = qScopeGuard([] { SetResultWindowPreviewComponents({}); });
    // Two equal pictures whose names hold a byte that is no UTF-8 ("\xe9").
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    {
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(image.save(&buffer, "PNG"));
    }
    const QByteArray folder = QFile::encodeName(data.tree());
    for (const char *name : { "/pic-\xe9-a.png", "/pic-\xe9-b.png" }) {
        const QByteArray path = folder + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, png.constData(), size_t(png.size())), png.size());
        ::close(fd);
    }
    main.options.sources.append({ true, data.tree(), true, false });
    ScriptedMsgBox boxes({ IDNO });
    auto w = makeWindow();
    w->resize(1000, 700);
    // The pictures go to the browser's picture page.
    PreviewExtensionLists lists;
    lists.fillDefaults(PreviewList::Browser);
    w->companions().setExtensionLists(&lists);
    runFirstActivation(*w);
    w->grid().expandAll();
    const int row = fileRow(*w, u"-a.png"_s);
    ASSERT_GE(row, 0);
    const TreeListRowId id = w->grid().rowAt(row);
    EXPECT_EQ(FileNameToBytes(w->grid().cell(id, u"dupname").toString()), QByteArray("pic-\xe9-a.png"));
    moveTo(*w, row);

    frmPreview &preview = test::PreviewOf(*w);
    const QString size = FormatSizeAuto(qint64(png.size()), true);
    EXPECT_TRUE(page.text.contains(u"40 x 30 px"_s)) << page.text.toStdString();
    EXPECT_TRUE(page.text.contains(size)) << size.toStdString();
    EXPECT_FALSE(page.text.contains(u">0 Bytes<"_s));
    EXPECT_EQ(preview.panelText(2), u"40x30"_s);
    EXPECT_EQ(preview.panelText(3), size);
    EXPECT_TRUE(w->close());
}

TEST_F(ResultWindowCompanionsTest, EscDuringThePreviewsExtractionStopsItAndTheRowSaysSo)
{
    ScriptedMsgBox boxes({ IDNO });
    // A large text beside a 7z archive holding the same text: one group by size.
    QByteArray big(12 << 20, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (char &c : big) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = (x & 0x3F) == 0 ? '\n' : char('a' + (x & 0x0F));
    }
    const QDir tree(data.tree());
    {
        QFile f(tree.filePath(u"big.txt"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(big);
    }
    QProcess zip;
    zip.setWorkingDirectory(data.tree());
    zip.setStandardInputFile(QProcess::nullDevice());
    zip.start(u"7z"_s, { u"a"_s, u"-bd"_s, u"-spd"_s, u"-mx=1"_s, u"--"_s, u"pack.7z"_s, u"big.txt"_s });
    ASSERT_TRUE(zip.waitForFinished(60000));
    ASSERT_EQ(zip.exitCode(), 0);
    main.options.sources.append({ true, data.tree(), true, false });
    main.options.scanArchives = true;
    main.options.archiveKinds[3] = true; // 7z
    auto w = makeWindow();
    w->resize(1000, 700);
    runFirstActivation(*w);
    w->grid().expandAll();
    int member = -1;
    for (int i = 0; i < w->grid().rowCount() && member < 0; ++i) {
        const TreeListRowId row = w->grid().rowAt(i);
        if (w->grid().level(row) == 2 && w->grid().cell(row, u"archiv").toInt() != 0)
            member = i;
    }
    ASSERT_GE(member, 0) << "the search found no archive member";
    const TreeListRowId row = w->grid().rowAt(member);
    frmPreview &preview = test::PreviewOf(*w);
    qint64 clock = 0;
    preview.setShowClock([&] { return clock += 100000; }); // no key repeat: each show at once
    w->grid().setCurrentIndex(member);

    // The key comes while the extraction runs: the first progress event lets it
    // through, to the widget that has the focus then (the grid is disabled).
    bool escSent = false;
    QTimer::singleShot(0, w.get(), [&] {
        QWidget *focus = QApplication::focusWidget();
        QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(focus && focus->window() == w.get() ? focus : w.get(), &esc);
        escSent = w->isBusy();
    });
    preview.Report_FilePreview_Show(false, true, -1, 1);
    settle(*w);

    EXPECT_TRUE(escSent); // during the extraction
    EXPECT_TRUE(preview.errorPageShown());
    EXPECT_TRUE(preview.rtfVorschau()->toPlainText().contains(u"wurde vom Anwender abgebrochen"_s))
        << preview.rtfVorschau()->toPlainText().left(300).toStdString();
    EXPECT_EQ(w->searchRun().runState().load(), 0);
    EXPECT_TRUE(w->grid().cell(row, u"tmppath").toString().isEmpty());
    const QDir temp(test::PreviewHostOf(*w).m_ZipTempPath());
    EXPECT_TRUE(temp.entryList({ u"*big.txt"_s }, QDir::Files | QDir::Hidden).isEmpty())
        << temp.path().toStdString();
    EXPECT_FALSE(w->isBusy());

    // Chosen again without the key, the member is shown.
    preview.Report_FilePreview_Show(false, true, -1, 1);
    settle(*w);
    EXPECT_FALSE(preview.errorPageShown());
    EXPECT_FALSE(w->grid().cell(row, u"tmppath").toString().isEmpty());
}
