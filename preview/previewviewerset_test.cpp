/*
 * Drives the viewer set through the real dispatch, with fakes for frame, grid cells, archives,
 * players and web view. One test shows a row after another: a picture, the same one again, a
 * broken file, a row left at once, and the log. Results of workers arrive through the event loop,
 * so the checks on them first pump events. Later steps build on the state that earlier ones left
 * in the boxes and the frame.
 */
#include "preview/previewviewerset.h"

#include "records/searchstate.h"

#include "tests/support/preview/previewfakes.h"
#include "tests/support/preview/testfiles.h"
#include "ui/runtime/controls/picturebox.h"
#include "ui/runtime/controls/richtextbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>

using namespace Qt::StringLiterals;

using namespace velmor;
using namespace velmor::previewfakes;

namespace {

class FakeCells : public PreviewRowCells
{
public:
    // A missing row or key reads as an empty string and isn't inserted; setCell creates both.
    QString cell(qint64 id, const QString &key) override { return cells.value(id).value(key); }
    void setCell(qint64 id, const QString &key, const QString &value) override { cells[id][key] = value; }
    QList<FactsColumn> factsColumns(qint64 id) override
    {
        return { { u"path"_s, u"Pfad"_s, cell(id, u"path"_s) } };
    }
    QMap<qint64, QMap<QString, QString>> cells;
};

// Stands in where the constructor demands an archive host; the rows shown here are plain files.
class NoArchives : public MemberExtractHost
{
public:
    QString m_ZipTempPath() const override { return u"/nonexistent/"_s; }
    QString Search_GetArchiveTempFileName() override { return u"1_"_s; }
    bool m_ZipSizeFilter() const override { return false; }
    qint64 m_ZipSizeFilterSize() const override { return 0; }
    void setZipTempFileName(const QString &) override { }
    void setPanelText(int, const QString &) override { }
    void DisableControls() override { }
    void EnableControls() override { }
    SearchRunControl &runControl() override { return run; }
    SearchRunControl run;
};

// Gives up after ten seconds without reporting it, so the expectations after a call have to notice
// that the condition never came true.
void waitFor(const std::function<bool()> &done)
{
    for (QDeadlineTimer deadline(10000); !done() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

PreviewRow row(qint64 id, const QString &path, qint64 size)
{
    PreviewRow r;
    // Level 2 stands for a file row here; the log step below uses level 0.
    r.level = 2;
    r.rowId = id;
    r.path = path;
    // Without a slash lastIndexOf gives -1, so the name starts at 0 and is the whole path.
    r.dupname = path.mid(path.lastIndexOf(u'/') + 1);
    r.size = size;
    return r;
}

} // namespace

TEST(PreviewViewerSet, PicturesFactsAndLogThroughTheDispatch)
{
    QTemporaryDir dir;
    QObject window;
    RichTextBox rtf;
    PictureBox picLoad, picVorschau;
    picVorschau.resize(100, 100);
    FakeHtmlView html;
    FakeFrame frame;
    FakeCells cells;
    NoArchives archives;
    FakePlayer wmp { false }, vlc { false };

    // One generation, shared by the dispatch and the viewers' work apart.
    PreviewGeneration generation;
    // Declared after the fakes and boxes it refers to. Locals go in reverse order, so its
    // destructor waits for the workers while these still exist.
    PreviewViewerSet viewers({ rtf, picLoad, picVorschau, html, window }, frame, cells, archives, generation);
    PreviewDispatch dispatch(frame, viewers, html, wmp, vlc, generation);
    viewers.asyncFailure
        = [&](const QString &p, const QString &e) { dispatch.Report_FilePreview_ShowError(p, e); };
    dispatch.extensions().m_ExtPictures = u"/jpg/"_s;
    dispatch.extensions().m_ExtText = u"/log/"_s;

    const QString jpg = dir.filePath(u"p.jpg"_s);
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(jpg, "JPG"));
    const auto show = [&](const PreviewRow &r) {
        frame.row = r;
        int force = -1;
        dispatch.Report_FilePreview_Show(false, true, force, 1);
    };

    // 3 lacks bit 4, so the loader reads the size and the cell ends as 3 | 4 = 7.
    cells.cells[1][u"GetFileInfo"_s] = u"3"_s;
    show(row(1, jpg, QFileInfo(jpg).size()));
    // The callback fills picLoad first and the cells and panel after it, in the same call. Once
    // this wait ends, all of them are set.
    waitFor([&] { return !picLoad.Picture().isNull(); });
    EXPECT_EQ(picLoad.Picture().size(), QSize(400, 200));
    EXPECT_EQ(cells.cell(1, u"picW"_s), u"400"_s);
    EXPECT_EQ(cells.cell(1, u"GetFileInfo"_s), u"7"_s);
    EXPECT_EQ(frame.panelText[2], u"400x200"_s);
    EXPECT_EQ(frame.caption, u"Bildbetrachter - p.jpg"_s);
    EXPECT_EQ(frame.icon, u"ICON_IMAGEVIEWER"_s);
    frame.icon.clear();
    show(row(1, jpg, QFileInfo(jpg).size()));
    EXPECT_TRUE(frame.icon.isEmpty()); // same file: nothing shown again

    // Broken: the error page comes once the worker is done.
    const QString broken = writeTestFile(dir, "b.jpg", "no picture");
    // The 10 is the length of the text written to the file.
    show(row(2, broken, 10));
    waitFor([&] { return !frame.errorText.isEmpty(); });
    EXPECT_TRUE(frame.errorText.contains(u"ERROR: FreeImage - "_s)) << frame.errorText.toStdString();
    // With no last file remembered, a broken file isn't taken for one already shown.
    EXPECT_TRUE(dispatch.m_LastShownFile().isEmpty());

    // A row left at once never draws its picture.
    picLoad.Cls();
    show(row(3, jpg, QFileInfo(jpg).size()));
    // No events run between the two shows, so the picture's result can't have been delivered
    // before the row changes.
    show(row(4, dir.filePath(u"x.unknown"_s), 0));
    // Both steps are needed: the first lets the decode finish, the second gives its result the
    // chance to arrive. An empty picLoad then proves that it was dropped and not merely late.
    viewers.waitForWorkers();
    QCoreApplication::processEvents();
    EXPECT_TRUE(picLoad.Picture().isNull());
    EXPECT_TRUE(html.text.contains(u"x.unknown"_s));
    EXPECT_EQ(frame.caption, u"Unbekanntes Dateiformat: x.unknown"_s);

    // The log view, and the file shown again afterwards.
    viewers.logFile = writeTestFile(dir, "search.log", QByteArray("l\0o\0g\0", 6));
    PreviewRow root;
    root.level = 0;
    show(root);
    // The six bytes are three UTF-16 units, low byte first; read as single bytes they would not
    // start with log.
    EXPECT_TRUE(rtf.Text().startsWith(u"log"_s)) << rtf.Text().toStdString();
    EXPECT_EQ(frame.caption, u"Protokoll - search.log"_s);
    EXPECT_EQ(frame.icon, u"ICON_LOG"_s);
    EXPECT_EQ(frame.panelText[1], viewers.logFile);
}
