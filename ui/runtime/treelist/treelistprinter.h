#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace velmor {

class TreeListView;

// Lays the rows a grid view shows out on pages and paints them: the column
// titles, then the visible rows with the visible columns, each cell painted
// by the view's own delegate, so a page shows what the screen shows (without
// highlight). Lengths are in pixels at 96 DPI; the page rect is the printable
// area in those units.
class TreeListPrinter
{
public:
    enum Option { RepeatTitles = 2, GridLines = 16 };

    TreeListPrinter(const TreeListView &view, const QRectF &pageRect, int options, int zoomPercent,
        const QString &header, const QString &footer);

    int pageCount() const { return int(m_pageStarts.size()); }
    // The content scale: the zoom, or less when the columns are wider than the page.
    double scale() const { return m_scale; }
    void paintPage(QPainter &painter, int page) const;
    // Prints pages first to last (from 0, clamped; last -1: to the end) on a
    // device whose resolution is 96 DPI. Returns the pages printed.
    int print(QPagedPaintDevice &device, int first, int last) const;

private:
    int rowHeight(int line) const;

    const TreeListView &m_view;
    QRectF m_page;
    int m_options;
    QString m_header;
    QString m_footer;
    QFont m_font;
    double m_scale = 1;
    int m_titleHeight = 0;
    int m_textLineHeight = 0;
    std::vector<int> m_columns; // visible columns in order
    std::vector<int> m_pageStarts; // first visible line of each page
    std::vector<int> m_heights; // per visible line when rows differ in height
    int m_uniformHeight = 18;
};

} // namespace velmor
