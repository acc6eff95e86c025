#include "ui/runtime/treelist/treelistprintdialog.h"
#include "ui/runtime/treelist/treelistprinter.h"
#include "ui/runtime/treelist/treelistview.h"

#include "tests/support/testenv.h"
#include "tests/support/ui/runtime/treelist/treelisttestgrid.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#ifdef VELMOR_HAVE_QTPDF
#include <QPdfDocument>
#endif

using namespace velmor;
using namespace Qt::StringLiterals;
using velmor::test::fillGrid;

namespace {

// Stands in for the print dialog: sends the output to a PDF file.
class PdfDialog : public TreeListPrintDialog
{
public:
    explicit PdfDialog(QString file, bool accept = true)
        : m_file(std::move(file))
        , m_accept(accept)
    { }
    bool ask(QPrinter &printer, int pageCount, QWidget *) override
    {
        ++asked;
        offeredPages = pageCount;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_file);
        return m_accept;
    }
    int asked = 0;
    int offeredPages = 0;

private:
    QString m_file;
    bool m_accept;
};

int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = f.readAll();
    if (!data.startsWith("%PDF"))
        return -1;
    static const QRegularExpression page(u"/Type\\s*/Page(?!s)"_s);
    return int(QString::fromLatin1(data).count(page));
}

} // namespace

// The result window's call: the dialog is asked, every page is printed and
// the page range comes back by reference.
TEST(TreeListPrint, ElevenArgumentCallPrintsEveryPageThroughTheDialog)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TreeListModel grid;
    fillGrid(grid, 4, 40);
    grid.expandAll();
    TreeListView view(&grid);
    view.resize(700, 400);
    const QString pdf = dir.filePath(u"grid.pdf"_s);
    PdfDialog dialog(pdf);
    view.setPrintDialog(&dialog);

    QVariant device(short(-2));
    int first = 0, last = -1, options = 18;
    ASSERT_TRUE(view.PrintGrid(device, 100, 100, 100, 100, first, last, options, QString(), QString(), 100));
    EXPECT_EQ(dialog.asked, 1);
    ASSERT_GE(dialog.offeredPages, 2) << "165 rows do not fit one page";
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, dialog.offeredPages - 1);
    EXPECT_EQ(pdfPages(pdf), dialog.offeredPages);

    // Look at the first page: the layout painted onto an image, and the PDF
    // itself where the PDF module is there to render it.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    printer.setResolution(96);
    const QRectF pageRect(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    const TreeListPrinter layout(view, pageRect, options, 100, QString(), QString());
    EXPECT_EQ(layout.pageCount(), dialog.offeredPages);
    grid.setHighlighted(1, true); // the page shows no highlight
    QImage page(pageRect.size().toSize(), QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        layout.paintPage(painter, 0);
    }
    const QString png = test::testOutputDir() + u"/treelist_print_page1.png"_s;
    ASSERT_TRUE(page.save(png));
    // List index 1 is a group row: its back colour, not the highlight.
    const int y = layout.pageCount() > 0 ? view.titleLineHeight() + view.printRowHeight(0) + 4 : 0;
    EXPECT_EQ(page.pixelColor(300, y), QColor(0xd0, 0xe0, 0xf0));
#ifdef VELMOR_HAVE_QTPDF
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    EXPECT_EQ(doc.pageCount(), dialog.offeredPages);
    const QImage rendered = doc.render(0, doc.pagePointSize(0).toSize());
    EXPECT_TRUE(rendered.save(test::testOutputDir() + u"/treelist_print_pdf_page1.png"_s));
#endif
}

TEST(TreeListPrint, CancelPrintsNothingAndAFileDevicePrintsTheAskedPages)
{
    QTemporaryDir dir;
    TreeListModel grid;
    fillGrid(grid, 4, 40);
    grid.expandAll();
    TreeListView view(&grid);
    const QString cancelled = dir.filePath(u"cancelled.pdf"_s);
    PdfDialog no(cancelled, false);
    view.setPrintDialog(&no);
    QVariant ask(short(-2));
    int first = 0, last = -1, options = 18;
    EXPECT_FALSE(view.PrintGrid(ask, 100, 100, 100, 100, first, last, options, {}, {}, 100));
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_EQ(last, -1) << "nothing printed, nothing changed";

    // A file name prints without asking; pages 2 and 3 only, with header and footer.
    QVariant file(dir.filePath(u"range.pdf"_s));
    first = 1;
    last = 2;
    ASSERT_TRUE(
        view.PrintGrid(file, 50, 50, 50, 50, first, last, options, u"Suchergebnis"_s, u"Velmor"_s, 100));
    EXPECT_EQ(no.asked, 1);
    EXPECT_EQ(pdfPages(file.toString()), 2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);

    // Past the end: clamped to the last page.
    QVariant tail(dir.filePath(u"tail.pdf"_s));
    first = 0;
    last = 1000;
    ASSERT_TRUE(view.PrintGrid(tail, 100, 100, 100, 100, first, last, options, {}, {}, 100));
    EXPECT_EQ(pdfPages(tail.toString()), last + 1);
}

// Wide columns shrink to the page; rows of several lines are taller on paper too.
TEST(TreeListPrint, WideGridShrinksAndMultiLineRowsTakeTheirHeight)
{
    TreeListModel grid;
    fillGrid(grid, 2, 10);
    grid.expandAll();
    TreeListView view(&grid);
    const QRectF page(0, 0, 800, 900); // the columns take 600
    const TreeListPrinter normal(view, page, 18, 100, {}, {});
    EXPECT_DOUBLE_EQ(normal.scale(), 1.0);
    grid.columnRef(1).widthTwips = 30000;
    const TreeListPrinter wide(view, page, 18, 100, {}, {});
    EXPECT_NEAR(wide.scale(), 800.0 / (200 + 2000 + 100 + 100), 1e-9);

    grid.columnRef(1).widthTwips = 4500;
    const int single = view.printRowHeight(2);
    grid.columnRef(1).style.multiLine = true;
    grid.setCell(grid.rowAt(2), u"path"_s, u"eins\ndrei\r\nvier"_s);
    view.refreshLayout();
    EXPECT_FALSE(view.uniformRowHeights());
    EXPECT_GE(view.printRowHeight(2), single + 2 * view.fontMetrics().lineSpacing());
    EXPECT_EQ(view.printRowHeight(3), single);
}
