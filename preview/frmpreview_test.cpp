/*
 * Drives a frmPreview over a fake host and fake components and checks what it shows and what it
 * writes back to the host; one test calls MakeThumbnail directly. A typical test adds rows to the
 * host, makes one current and asks for a show. Views fill from workers, so the test then pumps the
 * event loop until a condition holds or the workers are done. Tests that show rows replace the
 * show clock, which puts shows outside or inside the key-repeat window without sleeping.
 */
#include "preview/frmpreview.h"

#include "app/ui/translate.h"
#include "media/freeimageloader.h"

#include "preview/ihtmlview.h"
#include "tests/support/preview/previewfakes.h"
#include "tests/support/preview/previewwindowfakes.h"
#include "preview/textslices.h"
#include "preview/thumbnailgrid.h"
#include "tests/support/testenv.h"
#include "tests/support/ui/colourscheme.h"
#include "platform/gui/olecolor.h"
#include "ui/runtime/controls/picturebox.h"
#include "ui/runtime/controls/richtextbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QElapsedTimer>

using namespace Qt::StringLiterals;

using namespace velmor;
using namespace velmor::previewfakes;

namespace {

// Gives no sign when the 15 seconds run out, so callers check the result themselves afterwards.
// The condition is tested before any event is processed: one that already holds returns at once
// with nothing delivered.
void waitFor(const std::function<bool()> &done)
{
    for (QDeadlineTimer deadline(15000); !done() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// QFile's destructor closes the file on return, so the bytes are written out before the caller
// uses the path. A failed open marks the test as failed but still returns the path.
QString writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name;
    f.write(bytes);
    return path;
}

// The content follows format and not the extension in name, so a file can hold valid PNG data
// under a name that says otherwise.
QString picture(
    const QTemporaryDir &dir, const char *name, QSize size, Qt::GlobalColor colour, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path, format));
    return path;
}

// The window over a fake browser, with the host's rows shown one at a time.
struct TestWindow
{
    // w is built from html.get(), so html has to stay declared before w; the reverse order of
    // destruction then takes the window down before the browser it points to. The clock lambda
    // reads real and skipped, which are declared after w, so it is set in the body, once both
    // exist.
    explicit TestWindow(FakePreviewHost &h, QSize size = { 480, 360 })
        : host(h)
        , w(h, components(html.get()))
    {
        // Real time plus the time the test skips past the key-repeat window.
        real.start();
        w.setShowClock([this] { return real.elapsed() + skipped; });
        w.resize(size);
        w.show();
    }
    // Static because it runs while the members are still being initialised. Just the browser
    // factory is set; the players and the media info check stay unset, which
    // LoadWithoutPlayersDisablesTheirCommands relies on.
    static PreviewComponents components(FakeHtmlView *view)
    {
        PreviewComponents c;
        c.browser = [view](QWidget *) { return view; };
        return c;
    }
    void show(TreeListRowId row, bool again = false)
    {
        host.current = row;
        skipped += 50; // past the key-repeat window
        w.Report_FilePreview_Show(again, true, -1, 0);
    }
    FakePreviewHost &host;
    std::unique_ptr<FakeHtmlView> html = std::make_unique<FakeHtmlView>();
    frmPreview w;
    QElapsedTimer real;
    qint64 skipped = 0;
};

} // namespace

// The command list is compared as a whole, so the order in which the load disables 405, 407 and
// 403 is fixed here too.
TEST(FrmPreview, LoadWithoutPlayersDisablesTheirCommands)
{
    FakePreviewHost host;
    TestWindow tw(host);
    frmPreview &w = tw.w;
    EXPECT_FALSE(w.VLCplayerOK);
    EXPECT_EQ(w.MPlayerOK, 0);
    EXPECT_FALSE(w.MediaInfoOK);
    EXPECT_EQ(host.commands, (QStringList { u"405 0"_s, u"407 0"_s, u"403 0"_s }));
    ASSERT_EQ(host.log.size(), 2);
    EXPECT_TRUE(host.log[0].startsWith(u"INFO: Der VLC Media Player Version 3"_s));
    EXPECT_TRUE(tw.html->log.contains(u"navigate about:blank"_s));
}

// One window shows the rows in turn, so a step also starts from what the step before left behind:
// the text follows the log, the picture follows the text. The lists and the log path are set on
// the host before the window is made.
TEST(FrmPreview, RowsGoToTheirViewsAndGrabs)
{
    QTemporaryDir dir;
    FakePreviewHost host;
    host.lists.fillDefaults(PreviewList::Text);
    host.lists.fillDefaults(PreviewList::Pictures);
    host.logFile = dir.filePath(u"search.log"_s);
    {
        QFile f(host.logFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // UTF-16 little endian with its byte order mark: 2 bytes for the mark plus 10 characters
        // of 2 bytes make 22. The length is passed because the text holds zero bytes, and a plain
        // C string would end at the first of them.
        f.write(QByteArray("\xff\xfe"
                           "S\0e\0a\0r\0c\0h\0 \0l\0o\0g\0",
            22));
    }
    TestWindow tw(host, { 480, 360 });
    frmPreview &w = tw.w;
    FakeHtmlView *html = tw.html.get();
    auto show = [&tw](TreeListRowId row, bool again = false) { tw.show(row, again); };

    // The root row: the search log.
    show(host.root);
    EXPECT_TRUE(w.rtfVorschau()->isVisible());
    EXPECT_TRUE(w.rtfVorschau()->Text().contains(u"Search log"_s)) << w.rtfVorschau()->Text().toStdString();
    EXPECT_EQ(w.iconResource(), u"ICON_LOG"_s);
    test::saveGrab(&w, u"preview_log"_s);

    // A text file: the placeholder, then the text in slices.
    const TreeListRowId g = host.addGroup(u"g"_s);
    QString text;
    // A line has 18 characters plus the digits of its number, 448,890 characters in all. The
    // numbers make a lost, doubled or swapped slice show up in the comparison below.
    for (int i = 0; i < 20000; ++i)
        text += u"line %1 of the text\n"_s.arg(i);
    const QString txt = dir.filePath(u"a.txt"_s);
    {
        QFile f(txt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toLatin1());
    }
    const TreeListRowId t = host.addFile(g, txt);
    show(t);
    // No pending slices is not enough on its own, since that can also hold before the worker has
    // delivered anything. The size rules out a short text such as the 10 characters of the log
    // shown before.
    waitFor([&] { return !TextViewSlicesPending(*w.rtfVorschau()) && w.rtfVorschau()->Text().size() > 100; });
    EXPECT_EQ(w.rtfVorschau()->Text().trimmed(), text.trimmed());
    EXPECT_EQ(host.lastVorschauDatei, txt);
    test::saveGrab(&w, u"preview_text"_s);

    // A picture.
    const TreeListRowId p = host.addFile(g, picture(dir, "p.png", { 640, 320 }, Qt::darkGreen, "PNG"));
    show(p);
    waitFor([&] { return !w.picLoad()->Picture().isNull(); });
    EXPECT_TRUE(w.picVorschau()->isVisible());
    // The panel gives the file's own size, although the window is just 480 wide.
    EXPECT_EQ(w.panelText(2), u"640x320"_s);
    test::saveGrab(&w, u"preview_picture"_s);

    // A reset frees the file and hides every view.
    w.Report_FilePreview_Reset();
    EXPECT_TRUE(host.lastVorschauDatei.isEmpty());
    EXPECT_FALSE(w.picVorschau()->isVisible());
    EXPECT_FALSE(w.rtfVorschau()->isVisible());

    // A left text row never fills: its slices are dropped.
    show(t);
    show(host.root);
    // The first step lets the text row's worker end, the second delivers what waits for this
    // thread. Without them the checks could pass simply because a late result had not arrived yet.
    w.waitForWorkers();
    QCoreApplication::processEvents();
    EXPECT_FALSE(TextViewSlicesPending(*w.rtfVorschau()));
    EXPECT_TRUE(w.rtfVorschau()->Text().contains(u"Search log"_s));

    // An unknown format: the facts page in the browser.
    const TreeListRowId u = host.addFile(g, picture(dir, "x.unknown", { 2, 2 }, Qt::red, "PNG"));
    show(u);
    EXPECT_TRUE(html->text.contains(u"x.unknown"_s));
    EXPECT_EQ(w.caption(), u"Unbekanntes Dateiformat: x.unknown"_s);
    w.close();
    EXPECT_EQ(host.closes, 1);
}

TEST(FrmPreview, ThumbnailGridFillsCachesAndTakesTheQuickPath)
{
    QTemporaryDir dir;
    FakePreviewHost host;
    TestWindow tw(host, { 640, 480 });
    frmPreview &w = tw.w;
    auto show = [&tw](TreeListRowId row, bool again = false) { tw.show(row, again); };
    // Made before the first show, so count() is the number of full fills so far; the quick path
    // adds none. The waits below name the exact number they expect.
    QSignalSpy filled(&w.tvwThumbnail(), &ThumbnailGrid::fillFinished);

    const TreeListRowId g = host.addGroup(u"pictures"_s);
    const TreeListRowId a = host.addFile(g, picture(dir, "a.jpg", { 1200, 800 }, Qt::blue, "JPG"));
    host.addFile(g, picture(dir, "b.PNG", { 300, 600 }, Qt::yellow, "PNG"));
    const QString broken = writeFile(dir, "d.jpg", "not a picture");
    host.addFile(g, broken);
    host.grid.setCheckState(a, 1);

    show(g);
    waitFor([&] { return filled.count() == 1; });
    // A reference to the grid's own model, so the checks after each later fill read the new rows
    // through it.
    const ThumbnailModel &m = w.tvwThumbnail().model();
    ASSERT_EQ(m.rows.size(), 3u);
    EXPECT_EQ(m.rows[0].res, u"1200 x 800"_s);
    EXPECT_EQ(m.rows[0].picture.size(), SquareBoundFit(200, 1200, 800));
    EXPECT_EQ(m.rows[0].check, 1);
    // 300 x 600 in a square of 200: the height is the longer side, so the factor is 200 / 600 and
    // the width becomes 100.
    EXPECT_EQ(m.rows[1].picture.size(), QSize(100, 200));
    // An unreadable file with a picture extension keeps its row and carries an error, unlike c.txt
    // below, which gets no row.
    EXPECT_FALSE(m.rows[2].error.isEmpty());
    EXPECT_EQ(m.rows[2].res, u"-"_s);
    EXPECT_EQ(w.tvwThumbnail().m_tvwThumbnailWidth, 200);
    EXPECT_EQ(w.panelText(1), u"Gruppe 'Gruppe 1'"_s);
    EXPECT_EQ(w.panelText(2), u"Dateien: 3"_s);
    EXPECT_EQ(host.busy, 0);
    // The cell holds just the part of the path between m_ZipTempPath() and the extension.
    const QString cached = host.grid.cell(a, u"thumbnailpath").toString();
    EXPECT_TRUE(QFile::exists(host.m_ZipTempPath() + cached + u".png"_s)) << cached.toStdString();
    EXPECT_EQ(host.grid.cell(a, u"thumbnailWidth").toString(), u"200"_s);
    EXPECT_EQ(host.grid.cell(a, u"GetFileInfo").toInt() & 4, 4);
    test::saveGrab(&w, u"preview_thumbnails"_s);

    // Ticking in the grid ticks the result row.
    ThumbnailModel &editable = const_cast<ThumbnailModel &>(m);
    editable.setData(editable.index(1, 1), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(host.checkToggles, 1);

    // Back to the group after a file: the quick path, checks copied again.
    show(a);
    // The tick is taken away while the group is not shown. After the next show the fill count is
    // still 1 but the row's check is 0, so the quick path keeps the rows and rereads the checks.
    host.grid.setCheckState(a, 0);
    show(g);
    EXPECT_EQ(filled.count(), 1);
    EXPECT_EQ(m.rows[0].check, 0);
    EXPECT_TRUE(w.tvwThumbnail().isVisible());

    // Shown again (a new bound): a full fill; the cached PNG serves an
    // unchanged bound, a new bound makes a new file.
    show(g, true);
    waitFor([&] { return filled.count() == 2; });
    EXPECT_EQ(host.grid.cell(a, u"thumbnailpath").toString(), cached);
    host.bound = u"100"_s;
    show(g, true);
    waitFor([&] { return filled.count() == 3; });
    EXPECT_NE(host.grid.cell(a, u"thumbnailpath").toString(), cached);
    EXPECT_EQ(m.rows[0].picture.size(), SquareBoundFit(100, 1200, 800));

    // The one-column layout.
    host.compact = true;
    host.bound = u"200"_s;
    // again is false here, yet the fill count goes to 4: the changed layout and bound call for a
    // full fill by themselves.
    show(g);
    waitFor([&] { return filled.count() == 4; });
    EXPECT_EQ(m.columnCount(), 4);
    EXPECT_TRUE(m.rows[0].props.startsWith(u"a.jpg\n1200 x 800\n"_s));
    test::saveGrab(&w, u"preview_thumbnails_compact"_s);

    // A file that is no picture: no row, and such a group always fills afresh.
    host.addFile(g, picture(dir, "c.txt", { 10, 10 }, Qt::red, "PNG"));
    show(g);
    // The group now has four files but still three rows, and the second show below brings the
    // count to 6 although nothing changed in between.
    waitFor([&] { return filled.count() == 5; });
    EXPECT_EQ(m.rows.size(), 3u);
    show(g);
    waitFor([&] { return filled.count() == 6; });

    // ESC before the fill: rows made so far stay, the run state is 0 again.
    host.compact = false;
    host.run.State = 3;
    // The state is set before the show, so the fill stops ahead of its first row and the model
    // ends empty instead of with three rows. fillFinished is still emitted, which the wait needs.
    show(g, true);
    waitFor([&] { return filled.count() == 7; });
    EXPECT_EQ(host.run.State.load(), 0);
    EXPECT_EQ(host.busy, 0);
    EXPECT_TRUE(m.rows.empty());
}

TEST(FrmPreview, WebAndExifPagesKeyRepeatAndGridCommands)
{
    QTemporaryDir dir;
    FakePreviewHost host;
    TestWindow tw(host, { 640, 480 });
    frmPreview &w = tw.w;
    FakeHtmlView *html = tw.html.get();
    auto show = [&tw](TreeListRowId row, bool again = false) { tw.show(row, again); };
    const TreeListRowId g = host.addGroup(u"g"_s);
    // The name has characters that HTML gives a meaning to: the page must hold them as entities,
    // while the window caption, being plain text, keeps them as they are.
    const TreeListRowId jpg = host.addFile(g, picture(dir, "a&<b>.jpg", { 800, 600 }, Qt::cyan, "JPG"));
    const TreeListRowId bmp = host.addFile(g, picture(dir, "c.bmp", { 8, 8 }, Qt::cyan, "BMP"));

    // The web viewer's picture page, every value escaped.
    host.checkedCommand = 402;
    show(jpg);
    EXPECT_TRUE(html->text.contains(u"a&amp;&lt;b&gt;.jpg"_s));
    EXPECT_FALSE(html->text.contains(u"<b>.jpg"_s));
    EXPECT_EQ(w.caption(), u"Windows Internet Explorer - a&<b>.jpg"_s);
    EXPECT_EQ(w.iconResource(), u"ICON_IE"_s);

    // The EXIF page: a small picture made once per bound, the message for other types.
    host.checkedCommand = 406;
    w.Report_FilePreview_Reset(); // the same file is not shown again otherwise
    show(jpg);
    // A worker makes the small picture, so the cells are read after it has ended and its result
    // has been delivered here.
    w.waitForWorkers();
    QCoreApplication::processEvents();
    const QString first = host.grid.cell(jpg, u"thumbnailpath").toString();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(host.grid.cell(jpg, u"thumbnailWidth").toString(), u"200"_s);
    EXPECT_TRUE(QFile::exists(host.m_ZipTempPath() + first + u".png"_s));
    w.Report_FilePreview_Reset();
    show(jpg);
    w.waitForWorkers();
    QCoreApplication::processEvents();
    // The bound is still 200, so the second show reuses the file and the name stays. With 300 both
    // the name and the width cell change.
    EXPECT_EQ(host.grid.cell(jpg, u"thumbnailpath").toString(), first);
    host.bound = u"300"_s;
    w.Report_FilePreview_Reset();
    show(jpg);
    w.waitForWorkers();
    QCoreApplication::processEvents();
    EXPECT_NE(host.grid.cell(jpg, u"thumbnailpath").toString(), first);
    EXPECT_EQ(host.grid.cell(jpg, u"thumbnailWidth").toString(), u"300"_s);
    show(bmp);
    w.waitForWorkers();
    QCoreApplication::processEvents();
    EXPECT_FALSE(html->text.contains(u"<img"_s));
    EXPECT_EQ(w.iconResource(), u"ICON_EXIF"_s);

    // Held keys: shows close together wait, and the last row wins.
    host.checkedCommand = -1;
    host.current = g;
    // Called directly and not through show, so skipped stays put and the calls follow each other
    // within the key-repeat window. That is why work is still pending after the third.
    w.Report_FilePreview_Show(false, true, -1, 0);
    host.current = jpg;
    w.Report_FilePreview_Show(false, true, -1, 0);
    host.current = bmp;
    w.Report_FilePreview_Show(false, true, -1, 0);
    EXPECT_TRUE(w.workPending());
    waitFor([&] { return host.lastVorschauDatei.endsWith(u"c.bmp"_s); });
    // Checked again because waitFor also returns when its time is up.
    EXPECT_TRUE(host.lastVorschauDatei.endsWith(u"c.bmp"_s));

    // The grid: sizes in another unit, double clicks by column, the error tooltip.
    QSignalSpy filled(&w.tvwThumbnail(), &ThumbnailGrid::fillFinished);
    // Not a picture, so row 2 gets an error text, which the tooltip check below needs.
    host.addFile(g, writeFile(dir, "z.png", "xx"));
    tw.skipped += 50;
    show(g);
    waitFor([&] { return filled.count() == 1; });
    ThumbnailGrid &grid = w.tvwThumbnail();
    ASSERT_EQ(grid.model().rows.size(), 3u);
    w.Thumbview_Change_FileSize(2);
    // Column 6 is the size; with unit 2 the expected text is the byte count followed by u2.
    EXPECT_EQ(grid.model().data(grid.model().index(1, 6), Qt::DisplayRole).toString(),
        u"%1 u2"_s.arg(QFileInfo(dir.filePath(u"c.bmp"_s)).size()));
    // Scrolls first: visualRect gives viewport coordinates, and for a cell outside the viewport
    // the click would land beyond it.
    const auto dbl = [&](int row, int column) {
        grid.scrollTo(grid.model().index(row, column));
        QTest::mouseDClick(
            grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model().index(row, column)).center());
    };
    // The column picks the action: 3 opens the file, 7 its folder, 5 its properties. The host's
    // shell list keeps the order of the calls, so the checks below follow it.
    dbl(1, 3);
    dbl(1, 7);
    dbl(1, 5);
    ASSERT_EQ(host.shell.size(), 3);
    EXPECT_TRUE(host.shell[0].startsWith(u"open "_s));
    EXPECT_TRUE(host.shell[1].startsWith(u"folder "_s));
    EXPECT_TRUE(host.shell[2].startsWith(u"props "_s));
    // Row 2 is the unreadable z.png and gives a tooltip; moving on to the readable row 1 clears
    // it.
    QTest::mouseMove(grid.viewport(), grid.visualRect(grid.model().index(2, 3)).center());
    EXPECT_FALSE(grid.tooltipText().isEmpty());
    QTest::mouseMove(grid.viewport(), grid.visualRect(grid.model().index(1, 3)).center());
    EXPECT_TRUE(grid.tooltipText().isEmpty());
    // Space flips the current row and its result row.
    grid.setCurrentIndex(grid.model().index(0, 3));
    // Taken as a base and not assumed to be 0, so the check is for exactly one toggle by the space
    // key.
    const int toggles = host.checkToggles;
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(host.checkToggles, toggles + 1);
    EXPECT_EQ(grid.model().rows[0].check, 1);
}

// Calls MakeThumbnail on this thread, without a window. The size in the header is enough for the
// refusal: decoded at 4 bytes a pixel, 60000 x 60000 would need 14.4 GB. Neither an image nor an
// output file is left.
TEST(FrmPreview, ThumbnailOfACraftedHeaderIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = picture(dir, "huge.jpg", { 16, 16 }, Qt::red, "JPG");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // The marker of a baseline JPEG frame. After its 2 bytes come a 2-byte length and 1 byte of
    // precision, so the height starts at offset 5 and the width at 7, high byte first: 0xEA60 is
    // 234 * 256 + 96 = 60000.
    const int sof = bytes.indexOf(QByteArray("\xff\xc0", 2));
    ASSERT_GT(sof, 0);
    // Height and width of the frame header: 60000 x 60000.
    bytes[sof + 5] = char(0xEA), bytes[sof + 6] = char(0x60), bytes[sof + 7] = char(0xEA),
                bytes[sof + 8] = char(0x60);
    // readAll left the position at the end; without the seek the changed bytes would be appended
    // and the old header would stay in front.
    f.seek(0);
    f.write(bytes);
    // Closed before MakeThumbnail opens the path, so the buffered bytes are in the file by then.
    f.close();
    ThumbJob job;
    job.path = path;
    job.outBase = dir.filePath(u"t"_s);
    const ThumbResult result = MakeThumbnail(job);
    EXPECT_TRUE(result.error.contains(u"60000"_s)) << result.error.toStdString();
    EXPECT_TRUE(result.image.isNull());
    EXPECT_FALSE(QFile::exists(job.outBase + u".png"_s));
}

TEST(FrmPreview, DarkModeColoursTheViewsAndTheErrorPage)
{
    const bool was = g_bDarkMode;
    const quint32 back = g_BackColor, text = g_TextColor;
    g_bDarkMode = true;
    // Red is the lowest byte: 0x302820 is blue 0x30, green 0x28 and red 0x20, which the palette
    // check below expects as QColor(0x20, 0x28, 0x30). The text colour has three equal bytes and
    // would not show a swapped order.
    g_BackColor = 0x302820;
    g_TextColor = 0xE0E0E0;
    {
        // The window lives in this block, so it is gone before the old colours are put back.
        QTemporaryDir dir;
        FakePreviewHost host;
        TestWindow tw(host);
        const TreeListRowId g = host.addGroup(u"g"_s);
        // A picture that cannot be read: the error page, in the scheme's text colour.
        const QString broken = writeFile(dir, "b.png", "no picture");
        host.lists.fillDefaults(PreviewList::Pictures);
        // The lists were filled after the window was made, so they are handed to it here.
        tw.w.Init_File_Preview_Endungen(host.lists);
        tw.show(host.addFile(g, broken));
        waitFor([&] { return tw.w.errorPageShown(); });
        ASSERT_TRUE(tw.w.errorPageShown());
        RichTextBox *rtf = tw.w.rtfVorschau();
        // SelColor reads the colour of the selection, so the first character is selected for it.
        // The length then goes back to 0 to keep the selection out of the grab.
        rtf->setSelStart(0);
        rtf->setSelLength(1);
        EXPECT_EQ(rtf->SelColor(), qint64(0xE0E0E0));
        rtf->setSelLength(0);
        EXPECT_EQ(tw.w.palette().color(QPalette::Window), QColor(0x20, 0x28, 0x30));
        test::saveGrab(&tw.w, u"preview_dark_error"_s);
    }
    g_bDarkMode = was;
    g_BackColor = back;
    g_TextColor = text;
}

TEST(FrmPreview, ViewerListCommandsChangeTheListsAndShowAgain)
{
    QTemporaryDir dir;
    FakePreviewHost host;
    for (int l = 0; l < PreviewListCount; ++l)
        host.lists.fillDefaults(PreviewList(l));
    TestWindow tw(host);
    tw.w.Init_File_Preview_Endungen(host.lists);
    const TreeListRowId g = host.addGroup(u"g"_s);
    const TreeListRowId row = host.addFile(g, writeFile(dir, "notes.Abc", "plain notes\n"));
    tw.show(row);
    EXPECT_EQ(tw.w.iconResource(), u"ICON_UNKNOWN"_s);

    // The commands are called through the interface that frmPreview implements. They act on the
    // file shown: its extension enters a list in lower case between slashes, so notes.Abc becomes
    // /abc/.
    ResultPreviewCommands &commands = tw.w;
    commands.File_AddPreviewText();
    EXPECT_TRUE(tw.w.extensionTexts().m_ExtText.contains(u"/abc/"_s));
    // The icon has changed as soon as the command returns: the command shows the file again
    // itself, without another tw.show.
    EXPECT_EQ(tw.w.iconResource(), u"ICON_WORDPAD"_s);
    // The text view fills from a worker: wait for the text, not for an idle moment.
    waitFor([&] { return !tw.w.workPending() && tw.w.rtfVorschau()->Text().startsWith(u"plain notes"_s); });
    EXPECT_TRUE(tw.w.rtfVorschau()->Text().startsWith(u"plain notes"_s));
    commands.File_RemoveFromPluginList();
    EXPECT_FALSE(tw.w.extensionTexts().m_ExtText.contains(u"/abc/"_s));
    EXPECT_EQ(tw.w.iconResource(), u"ICON_UNKNOWN"_s);

    // Two different values, so a getter stuck on one of them would fail.
    commands.setTextViewScrollBars(3);
    EXPECT_EQ(commands.textViewScrollBars(), 3);
    commands.setTextViewScrollBars(2);
    EXPECT_EQ(commands.textViewScrollBars(), 2);
}

namespace {

// Components that count how often they are made, made at load (no checks)
// or on first use (installed checks).
struct CountedComponents
{
    // The factories capture this and hand out pointers to the members below, so a
    // CountedComponents has to outlive the window built from it; the tests declare it first.
    // vlcInstalled is what the check answers and vlcStarts whether the player made is usable, so a
    // player can be installed and still not start.
    PreviewComponents make(bool lazy, bool vlcInstalled = true, bool vlcStarts = true)
    {
        PreviewComponents c;
        c.browser = [this](QWidget *) {
            ++browsers;
            return &html;
        };
        c.wmp = [this](QWidget *) {
            ++wmps;
            return &wmp;
        };
        c.vlc = [this, vlcStarts](QWidget *) {
            ++vlcs;
            vlc.ok = vlcStarts;
            return &vlc;
        };
        c.mediaInfo = [] { return true; };
        if (lazy) {
            c.browserInstalled = [] { return true; };
            c.wmpInstalled = [] { return true; };
            c.vlcInstalled = [vlcInstalled] { return vlcInstalled; };
        }
        return c;
    }
    int made() const { return browsers + wmps + vlcs; }
    FakeHtmlView html;
    FakePlayer wmp, vlc;
    int browsers = 0, wmps = 0, vlcs = 0;
};

} // namespace

// A viewer command changes the lists either way; only a shown preview
// shows the file again, and then as a click on it would: a player plays.
TEST(FrmPreview, AViewerListCommandShowsTheFileAgainOnlyWhileThePreviewIsShown)
{
    QTemporaryDir dir;
    FakePreviewHost host;
    for (int l = 0; l < PreviewListCount; ++l)
        host.lists.fillDefaults(PreviewList(l));
    CountedComponents parts;
    // Lets the fake player accept the file, so that showing it can lead to a play.
    parts.wmp.loads = true;
    frmPreview w(host, parts.make(false));
    QElapsedTimer real;
    real.start();
    w.setShowClock([&] { return real.elapsed() + 1000; });
    w.resize(480, 360);
    w.show();
    w.Init_File_Preview_Endungen(host.lists);
    host.current = host.addFile(host.addGroup(u"g"_s), writeFile(dir, "clip.Abc", "no clip\n"));
    w.Report_FilePreview_Show(false, true, -1, 0);
    ASSERT_EQ(w.iconResource(), u"ICON_UNKNOWN"_s);
    ResultPreviewCommands &commands = w;

    // While the preview is not shown, the extension still enters the list, but the icon and the
    // play count stay as they were. The removal then lets the second half start from an unlisted
    // extension.
    host.previewShown = false;
    commands.File_AddPreviewMP();
    EXPECT_TRUE(w.extensionTexts().m_ExtWMP.contains(u"/abc/"_s));
    EXPECT_EQ(w.iconResource(), u"ICON_UNKNOWN"_s);
    EXPECT_EQ(parts.wmp.plays, 0);
    commands.File_RemoveFromPluginList();
    EXPECT_FALSE(w.extensionTexts().m_ExtWMP.contains(u"/abc/"_s));

    host.previewShown = true;
    commands.File_AddPreviewMP();
    EXPECT_EQ(w.iconResource(), u"ICON_WMP"_s);
    EXPECT_TRUE(parts.wmp.visible);
    EXPECT_EQ(parts.wmp.plays, 1);
}

// Two windows over equal hosts get the same shows side by side, one making its components at load
// and one on first use. The eager one is the yardstick: the lazy one has to match its flags, log,
// commands, texts and captions, and differs in when its factories run.
TEST(FrmPreview, ComponentsWithAnInstalledCheckStartOnFirstUseAndShowTheSamePages)
{
    QTemporaryDir dir;
    const QString logFile = dir.filePath(u"search.log"_s);
    {
        QFile f(logFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\xff\xfe"
                           "L\0o\0g\0",
            8));
    }
    const QString unknown = picture(dir, "x.unknown", { 2, 2 }, Qt::red, "PNG");
    // The file row is added last, so the page step below finds it as the last row of the grid.
    const auto setUp = [&](FakePreviewHost &host) {
        host.logFile = logFile;
        host.lists.fillDefaults(PreviewList::Text);
        host.addFile(host.addGroup(u"g"_s), unknown);
    };
    FakePreviewHost eagerHost, lazyHost;
    setUp(eagerHost);
    setUp(lazyHost);
    CountedComponents eagerParts, lazyParts;
    frmPreview eager(eagerHost, eagerParts.make(false));
    frmPreview lazy(lazyHost, lazyParts.make(true));
    QElapsedTimer real;
    real.start();
    // One counter serves both clocks; showIn moves it at each call, whichever window the call is
    // for.
    qint64 skipped = 0;
    eager.setShowClock([&] { return real.elapsed() + skipped; });
    lazy.setShowClock([&] { return real.elapsed() + skipped; });
    eager.resize(480, 360);
    lazy.resize(480, 360);
    eager.show();
    lazy.show();

    // The load settles the same flags and logs nothing, without making anything.
    EXPECT_EQ(eagerParts.made(), 3);
    EXPECT_EQ(lazyParts.made(), 0);
    EXPECT_EQ(lazy.VLCplayerOK, eager.VLCplayerOK);
    EXPECT_EQ(lazy.MPlayerOK, eager.MPlayerOK);
    EXPECT_EQ(lazy.MediaInfoOK, eager.MediaInfoOK);
    EXPECT_TRUE(lazy.VLCplayerOK);
    EXPECT_EQ(lazyHost.log, eagerHost.log);
    EXPECT_EQ(lazyHost.commands, eagerHost.commands);

    const auto showIn = [&skipped](frmPreview &w, FakePreviewHost &host, TreeListRowId row) {
        host.current = row;
        skipped += 50; // past the key-repeat window
        w.Report_FilePreview_Show(false, true, -1, 0);
    };
    // The first file the window shows (the root row's log) needs no component.
    showIn(eager, eagerHost, eagerHost.root);
    showIn(lazy, lazyHost, lazyHost.root);
    EXPECT_EQ(lazy.rtfVorschau()->Text(), eager.rtfVorschau()->Text());
    EXPECT_TRUE(lazy.rtfVorschau()->Text().contains(u"Log"_s));
    EXPECT_EQ(lazy.caption(), eager.caption());
    EXPECT_EQ(lazy.iconResource(), eager.iconResource());
    EXPECT_EQ(lazyParts.made(), 0);

    // A page: the browser is made then, once, and gets the same page.
    const TreeListRowId file = eagerHost.grid.rowAt(eagerHost.grid.rowCount() - 1);
    showIn(eager, eagerHost, file);
    showIn(lazy, lazyHost, lazyHost.grid.rowAt(lazyHost.grid.rowCount() - 1));
    EXPECT_EQ(lazyParts.browsers, 1);
    EXPECT_EQ(lazyParts.wmps + lazyParts.vlcs, 0);
    EXPECT_FALSE(lazyParts.html.text.isEmpty());
    EXPECT_EQ(lazyParts.html.text, eagerParts.html.text);
    EXPECT_EQ(lazyParts.html.visible, eagerParts.html.visible);
    EXPECT_EQ(lazy.caption(), eager.caption());
    showIn(lazy, lazyHost, lazyHost.root);
    // Going back to the log and leaving the page makes no second browser.
    EXPECT_EQ(lazyParts.browsers, 1);
}

TEST(FrmPreview, AMissingOrFailingLazyPlayerGoesAsAMissingOne)
{
    // Not installed: the load logs and disables as for a player that failed to start.
    {
        FakePreviewHost host;
        CountedComponents parts;
        // The browser and the Windows Media Player count as installed, VLC does not. The check
        // alone settles it: the factory is not called, and the log gets one entry.
        frmPreview w(host, parts.make(true, false));
        EXPECT_FALSE(w.VLCplayerOK);
        EXPECT_EQ(parts.vlcs, 0);
        EXPECT_TRUE(host.commands.contains(u"405 0"_s));
        ASSERT_EQ(host.log.size(), 1);
        EXPECT_TRUE(host.log[0].startsWith(u"INFO: Der VLC Media Player Version 3"_s));
    }
    // Installed but it will not start: said when it is first needed.
    FakePreviewHost host;
    CountedComponents parts;
    frmPreview w(host, parts.make(true, true, false));
    // True on the strength of the installed check alone, with no player made yet. The load below
    // makes it, finds it unusable, and then the flag is cleared, 405 disabled and the log written.
    EXPECT_TRUE(w.VLCplayerOK);
    EXPECT_TRUE(host.log.isEmpty());
    EXPECT_FALSE(w.vlcPlayer().load(u"/nonexistent.mkv"_s));
    EXPECT_FALSE(w.vlcPlayer().available());
    EXPECT_FALSE(w.VLCplayerOK);
    EXPECT_EQ(parts.vlcs, 1);
    EXPECT_TRUE(host.commands.contains(u"405 0"_s));
    ASSERT_EQ(host.log.size(), 1);
    EXPECT_TRUE(host.log[0].startsWith(u"INFO: Der VLC Media Player Version 3"_s));
    // Asked again, it is not tried again.
    EXPECT_FALSE(w.vlcPlayer().load(u"/nonexistent.mkv"_s));
    EXPECT_EQ(parts.vlcs, 1);
}

// The thumbnail grid's headers and lines take the scheme's grid colours:
// white headers with black text in the standard scheme, 0x302D2D with white
// text in dark scheme 21.
TEST(FrmPreview, TheThumbnailGridTakesTheSchemesHeaderAndLineColours)
{
    for (const test::GridSchemeCase &c : test::kGridSchemeCases) {
        SCOPED_TRACE(c.what);
        // Declared before the window, so the window is made after the scheme is set and destroyed
        // before the scope object is.
        const test::SchemeScope scheme(c.mode, c.theme);
        QTemporaryDir dir;
        FakePreviewHost host;
        TestWindow tw(host, { 640, 480 });
        ThumbnailGrid &grid = tw.w.tvwThumbnail();
        QSignalSpy filled(&grid, &ThumbnailGrid::fillFinished);
        const TreeListRowId g = host.addGroup(u"pictures"_s);
        host.addFile(g, picture(dir, "a.png", { 300, 200 }, Qt::blue, "PNG"));
        host.addFile(g, picture(dir, "b.png", { 200, 300 }, Qt::yellow, "PNG"));
        tw.show(g);
        waitFor([&] { return filled.count() == 1; });
        QHeaderView *header = grid.horizontalHeader();
        EXPECT_EQ(header->palette().color(QPalette::Button), OleColorToQColor(c.back));
        EXPECT_EQ(header->palette().color(QPalette::ButtonText), OleColorToQColor(c.text));
        // The grid's line colour travels in the palette's Mid role and is compared with the global
        // as the scheme has set it.
        EXPECT_EQ(grid.palette().color(QPalette::Mid), OleColorToQColor(g_FaceColor));
        const QImage shown = header->grab().toImage();
        test::saveGrab(header, u"preview_thumbnails_header_"_s + QLatin1String(c.what));
        test::saveGrab(&tw.w, u"preview_thumbnails_"_s + QLatin1String(c.what));
        // A right palette does not prove what the style paints, so the painted pixels are counted:
        // more than half of the header must be near the background colour. The text gets a
        // tolerance of 40 because smoothed glyph edges mix both colours.
        EXPECT_GT(test::pixelsNear(shown, OleColorToQColor(c.back)), shown.width() * shown.height() / 2);
        EXPECT_GT(test::pixelsNear(shown, OleColorToQColor(c.text), 40), 20);
    }
}
