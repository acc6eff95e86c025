/*
 * Compares pixels drawn by ToolBarBevelStyle with those of a plain Fusion style, from single
 * controls up to a whole window. The first test walks through docking areas, places, palettes and
 * sizes and also asserts which way was taken; the second uses painters and parents that fall
 * outside the short way; the third grabs real command bars under both styles. drawBar() serves the
 * first two and grabBars() the third.
 */
#include "tests/support/testenv.h"
#include "ui/runtime/commandbars/commandbarsview.h"
#include "ui/runtime/commandbars/toolbarbevel.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// The image is 8 pixels larger than the bar each way, so paint that strays past the right or
// bottom edge shows up in the comparison. The opaque fill gives translucent colours a defined
// ground. setUp runs on the active painter, just before the control is drawn.
QImage drawBar(QStyle &style, const QStyleOptionToolBar &option, const QWidget *widget,
    const std::function<void(QPainter &)> &setUp = {})
{
    QImage image(option.rect.size() + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x20, 0x80, 0x40));
    QPainter p(&image);
    if (setUp)
        setUp(p);
    style.drawControl(QStyle::CE_ToolBar, &option, &p, widget);
    return image;
}

QImage grabBars(QMainWindow &window)
{
    // RGB32 has no alpha, so the two grabs are compared by visible colour alone.
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(ToolBarBevel, EveryPlaceOfADockedBarLooksAsTheStyleDrawsIt)
{
    QMainWindow window;
    auto *bar = new QToolBar(&window);
    // The bar must be a direct child of the main window, or the style would refuse the short way
    // for each case.
    window.addToolBar(bar);
    ToolBarBevelStyle bevel(u"fusion"_s);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"fusion"_s));
    // The factory returns null for a style it does not know, and the comparisons below would
    // dereference it.
    ASSERT_TRUE(fusion);
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    QPalette tinted = window.palette();
    // A window colour with alpha 0xc0 lets the ground shine through, which checks blending as well
    // as plain colour.
    tinted.setColor(QPalette::Window, QColor(0xd8, 0xe4, 0xf0, 0xc0));
    struct Case
    {
        Qt::ToolBarArea area;
        bool shortWay; // drawn as rectangles, not handed to the style
    };
    const Case cases[] = { { Qt::TopToolBarArea, true }, { Qt::BottomToolBarArea, true },
        { Qt::LeftToolBarArea, false }, { Qt::RightToolBarArea, false } };
    const QStyleOptionToolBar::ToolBarPosition places[] = { QStyleOptionToolBar::Beginning,
        QStyleOptionToolBar::Middle, QStyleOptionToolBar::End, QStyleOptionToolBar::OnlyOne };
    // Four areas, four places, three palettes and two rectangles make 96 looks. The second
    // rectangle starts away from the origin and is only 5 high, so its edge lines lie on rows 2,
    // 3, 5 and 6, close together.
    for (const Case &c : cases)
        for (QStyleOptionToolBar::ToolBarPosition place : places)
            for (const QPalette &palette : { window.palette(), dark, tinted })
                for (const QRect &rect : { QRect(0, 0, 640, 34), QRect(3, 2, 97, 5) }) {
                    QStyleOptionToolBar option;
                    option.initFrom(bar);
                    option.rect = rect;
                    option.palette = palette;
                    option.toolBarArea = c.area;
                    option.positionOfLine = place;
                    // initFrom() takes the state from the widget, so the orientation is set by
                    // hand to agree with the area under test.
                    if (c.area == Qt::TopToolBarArea || c.area == Qt::BottomToolBarArea)
                        option.state |= QStyle::State_Horizontal;
                    else
                        option.state &= ~QStyle::State_Horizontal;
                    const QString where = u"area %1 place %2 window %3 rect %4x%5"_s.arg(int(c.area))
                                              .arg(int(place))
                                              .arg(palette.window().color().name(QColor::HexArgb))
                                              .arg(rect.width())
                                              .arg(rect.height());
                    // The style's own check uses a strip 40 pixels wide at the origin; this one
                    // covers the real width and position.
                    EXPECT_EQ(drawBar(bevel, option, bar), drawBar(*fusion, option, bar))
                        << qPrintable(where);
                    // Equal pictures alone would also pass if the style drew everything, so the
                    // way taken is asserted too.
                    EXPECT_EQ(bevel.drawsShort(&option, bar), c.shortWay) << qPrintable(where);
                }
}

TEST(ToolBarBevel, PaintersTheRectanglesWouldNotMatchAndBarsOutsideAMainWindowGoToTheStyle)
{
    QMainWindow window;
    auto *docked = new QToolBar(&window);
    window.addToolBar(docked);
    QWidget plain;
    auto *loose = new QToolBar(&plain);
    ToolBarBevelStyle bevel(u"fusion"_s);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"fusion"_s));
    struct Case
    {
        const char *name;
        const QToolBar *bar;
        std::function<void(QPainter &)> setUp;
    };
    // The painter cases differ from a fresh painter in one setting each; the last case keeps the
    // painter plain and changes the parent instead. Only the pictures are compared, not the way
    // they were drawn.
    const Case cases[] = {
        { "scaled", docked, [](QPainter &p) { p.scale(1.5, 1.5); } },
        { "antialiased", docked, [](QPainter &p) { p.setRenderHint(QPainter::Antialiasing); } },
        { "half opaque", docked, [](QPainter &p) { p.setOpacity(0.5); } },
        { "xor", docked, [](QPainter &p) { p.setCompositionMode(QPainter::CompositionMode_Xor); } },
        { "moved", docked, [](QPainter &p) { p.translate(3, 4); } },
        { "not in a main window", loose, {} },
    };
    for (const Case &c : cases) {
        QStyleOptionToolBar option;
        option.initFrom(c.bar);
        option.rect = QRect(0, 0, 300, 30);
        option.state |= QStyle::State_Horizontal;
        option.toolBarArea = Qt::TopToolBarArea;
        option.positionOfLine = QStyleOptionToolBar::OnlyOne;
        EXPECT_EQ(drawBar(bevel, option, c.bar, c.setUp), drawBar(*fusion, option, c.bar, c.setUp)) << c.name;
    }
}

TEST(ToolBarBevel, AWindowsBarsLookTheSameWithTheBevelStyleAsWithTheApplicationsStyle)
{
    if (QApplication::style()->name().compare(u"fusion"_s, Qt::CaseInsensitive) != 0)
        GTEST_SKIP() << "the bevel style stands in for Fusion only";
    QMainWindow window;
    window.resize(700, 300);
    window.setCentralWidget(new QWidget);
    CommandBars bars;
    auto *view = new CommandBarsView(&bars, &window);
    bars.ActiveMenuBar()->Add(controltype::Popup, 0, u"Optionen"_s);
    // Two rows at the top (one of two bars), and two bars at the bottom in one row.
    const struct
    {
        qint32 position;
        bool rightOfLast;
    } layout[] = { { barposition::Top, false }, { barposition::Top, true }, { barposition::Top, false },
        { barposition::Bottom, false }, { barposition::Bottom, true } };
    CommandBar *last = nullptr;
    int id = 100;
    for (const auto &l : layout) {
        // The running id also makes the names distinct: with three buttons to a bar they are Bar
        // 100, 103, 106, 109 and 112.
        CommandBar *bar = bars.Add(u"Bar %1"_s.arg(id), l.position);
        for (int b = 0; b < 3; ++b)
            bar->Add(controltype::Button, ++id, u"Button %1"_s.arg(b))->setIconId(b == 0 ? 204 : 34);
        if (l.rightOfLast)
            bars.DockRightOf(bar, last);
        last = bar;
    }
    bars.RecalcLayout();
    window.show();
    const QList<QToolBar *> toolBars = window.findChildren<QToolBar *>();
    ASSERT_EQ(toolBars.size(), 5);
    // If a bar still had the application's style, the two grabs would match without testing
    // anything.
    for (QToolBar *tb : toolBars)
        EXPECT_NE(tb->style(), QApplication::style()) << qPrintable(tb->windowTitle());
    const QImage withBevel = grabBars(window);
    test::saveGrab(&window, u"toolbarbevel_window"_s);
    // A null style returns each bar to the application's style, so the second grab shows the same
    // window with nothing else changed.
    for (QToolBar *tb : toolBars)
        tb->setStyle(nullptr);
    const QImage withStyle = grabBars(window);
    EXPECT_EQ(withBevel, withStyle);
    Q_UNUSED(view)
}
