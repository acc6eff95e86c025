/*
 * Splits the rows of a grid view into pages and paints them with the view's own title painting and
 * cell delegate. The constructor does the whole layout, working out scale, row heights and the
 * first line of each page; paintPage and print leave it unchanged. Widths and cells are still read
 * from the live grid while painting, so rows and columns must stay as they were from construction
 * to the last page. The view is held by reference and has to outlive the printer.
 */
#include "ui/runtime/treelist/treelistprinter.h"

#include "ui/runtime/treelist/treelistdelegate.h"
#include "ui/runtime/treelist/treelistitemmodel.h"
#include "ui/runtime/treelist/treelistview.h"

#include "platform/gui/olecolor.h"
#include "platform/compat/twips.h"

#include <QPagedPaintDevice>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

constexpr int TextGap = 4;

QColor vbColour(TreeListColour c, const QColor &fallback)
{
    return c == NoColour ? fallback : OleColorToQColor(quint32(c));
}

} // namespace

TreeListPrinter::TreeListPrinter(const TreeListView &view, const QRectF &pageRect, int options,
    int zoomPercent, const QString &header, const QString &footer)
    : m_view(view)
    , m_page(pageRect)
    , m_options(options)
    , m_header(header)
    , m_footer(footer)
    , m_font(view.font())
{
    const TreeListModel &grid = *view.grid();
    int width = 0;
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (grid.column(c).visible && grid.column(c).widthTwips > 0) {
            m_columns.push_back(c);
            width += TwipsToPixels(grid.column(c).widthTwips);
        }
    }
    // The zoom is held to 10 to 400 percent, but the fit below may go lower still: columns of 2400
    // pixels on a page 800 wide end at 800 / 2400, a third, at any larger zoom.
    m_scale = std::clamp(zoomPercent, 10, 400) / 100.0;
    if (width > 0 && width * m_scale > m_page.width())
        m_scale = m_page.width() / width; // never cut columns off at the right edge
    const QFontMetrics fm(m_font);
    m_textLineHeight = fm.height() + TextGap;
    m_titleHeight = view.titleLineHeight();

    const TreeListItemModel &items = *view.itemModel();
    const int lines = items.rowCount();
    if (lines > 0)
        m_uniformHeight = view.printRowHeight(0);
    if (view.hasMultiLineCells()) {
        m_heights.resize(size_t(lines));
        for (int line = 0; line < lines; ++line)
            m_heights[size_t(line)] = view.printRowHeight(line);
    }
    const double pageHeight = m_page.height() / m_scale;
    double y = 0;
    for (int line = 0; line < lines; ++line) {
        const int h = rowHeight(line);
        const bool pageStart = m_pageStarts.empty();
        // One text line is taken off even without a footer, because the page number is painted
        // there. With a height of 900, text lines of 20 and titles of 22, a page with a header has
        // 838 left: 46 rows of 18 fill 828 and the next row opens a new page.
        double room = pageHeight - (m_header.isEmpty() ? 0 : m_textLineHeight) - m_textLineHeight;
        if (m_pageStarts.size() <= 1 || (m_options & RepeatTitles))
            room -= m_titleHeight;
        // A row that does not fit starts the next page and is placed there whatever its height, so
        // a row belongs to one page and is not split by the layout.
        if (pageStart || (y + h > room && y > 0)) {
            m_pageStarts.push_back(line);
            y = 0;
        }
        y += h;
    }
    if (m_pageStarts.empty())
        m_pageStarts.push_back(0); // the titles alone
}

int TreeListPrinter::rowHeight(int line) const
{
    return m_heights.empty() ? m_uniformHeight : m_heights[size_t(line)];
}

void TreeListPrinter::paintPage(QPainter &painter, int page) const
{
    if (page < 0 || page >= pageCount())
        return;
    const TreeListModel &grid = *m_view.grid();
    const TreeListItemModel &items = *m_view.itemModel();
    const TreeListDelegate &delegate = *m_view.cellDelegate();
    const QColor lineColour = vbColour(grid.gridLineColour, QColor(0xc0, 0xc0, 0xc0));
    painter.save();
    painter.translate(m_page.topLeft());
    painter.scale(m_scale, m_scale);
    painter.setFont(m_font);
    const int width = int(m_page.width() / m_scale);
    const int height = int(m_page.height() / m_scale);
    int y = 0;
    if (!m_header.isEmpty()) {
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, y, width, m_textLineHeight), Qt::AlignLeft | Qt::AlignVCenter, m_header);
        y += m_textLineHeight;
    }
    auto columnRects = [&](int top, int h, auto &&cell) {
        int x = 0;
        for (int c : m_columns) {
            const int w = TwipsToPixels(grid.column(c).widthTwips);
            cell(c, QRect(x, top, w, h));
            x += w;
        }
    };
    if (page == 0 || (m_options & RepeatTitles)) {
        columnRects(y, m_titleHeight, [&](int c, const QRect &r) { m_view.paintTitleCell(painter, c, r); });
        y += m_titleHeight;
    }
    const int first = m_pageStarts[size_t(page)];
    // The last page has no following start and runs to the row count. Without rows the range is 0
    // to 0 and no cell is painted.
    const int end = page + 1 < pageCount() ? m_pageStarts[size_t(page) + 1] : items.rowCount();
    QStyleOptionViewItem option = m_view.printItemOption();
    for (int line = first; line < end; ++line) {
        const int h = rowHeight(line);
        columnRects(y, h, [&](int c, const QRect &r) {
            option.rect = r;
            delegate.paint(&painter, option, items.index(line, c));
            if (m_options & GridLines) {
                painter.setPen(lineColour);
                painter.drawRect(r.adjusted(0, 0, -1, -1));
            }
        });
        y += h;
    }
    painter.setPen(Qt::black);
    const QRect foot(0, height - m_textLineHeight, width, m_textLineHeight);
    if (!m_footer.isEmpty())
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, m_footer);
    painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, u"%1 / %2"_s.arg(page + 1).arg(pageCount()));
    painter.restore();
}

// Returns 0 when the range is empty or the device cannot be opened. With 5 pages, first 1 and last
// 1000 print pages 1 to 4 and return 4.
int TreeListPrinter::print(QPagedPaintDevice &device, int first, int last) const
{
    first = std::max(0, first);
    last = last < 0 ? pageCount() - 1 : std::min(last, pageCount() - 1);
    if (first > last)
        return 0;
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    for (int page = first; page <= last; ++page) {
        // Opening the device already supplies the first sheet, so newPage comes only before the
        // later ones; otherwise the output would begin with a blank page.
        if (page > first && !device.newPage())
            return page - first;
        paintPage(painter, page);
    }
    painter.end();
    return last - first + 1;
}

} // namespace velmor
