/*
 * Compares banded scroll bars pixel for pixel with plain Fusion ones. The first test paints a grid
 * of lengths, values, states and palettes through both styles into images; the second grabs a real
 * log window with and without the banded style. Both also ask drawsBanded, because a look that
 * fell back to the base style would match without proving anything.
 */
#include "ui/toolkit/bandedscrollbars.h"

#include "tests/support/testenv.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <memory>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Makes the protected initStyleOption callable, so the tests can fill an option as the bar itself
// does.
struct OpenScrollBar : QScrollBar
{
    using QScrollBar::initStyleOption;
    using QScrollBar::QScrollBar;
};

QImage drawn(const QStyle &style, const QStyleOptionSlider &option, const QWidget *widget, bool moved)
{
    // The six spare pixels leave a coloured margin in which anything painted outside the bar's
    // rectangle shows up as a difference.
    QImage image(option.rect.size() + QSize(6, 6), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x20, 0x80, 0x40));
    QPainter p(&image);
    // Shifted by 3, the bar has a margin on all sides, and bands placed in device instead of bar
    // coordinates would miss it.
    if (moved)
        p.translate(3, 3);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &p, widget);
    return image;
}

// A log with enough lines and width for both bars, in a window of its own.
QImage grabLog(bool banded, int lines)
{
    QWidget window;
    window.resize(500, 400);
    auto *log = new QPlainTextEdit(&window);
    log->setGeometry(0, 0, 500, 400);
    // Without wrapping, the long lines overflow the width and call for the horizontal bar too.
    log->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *vertical = new OpenScrollBar;
    // The bar has to be swapped in before UseBandedScrollBars runs, which styles only the bars it
    // finds.
    log->setVerticalScrollBar(vertical);
    for (int i = 0; i < lines; ++i)
        log->appendPlainText(u"%1 - a line of the log long enough for the horizontal bar as well"_s.arg(i));
    if (banded)
        UseBandedScrollBars(&window);
    window.show();
    // A third of the way down keeps the slider off both ends of the groove.
    log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum() / 3);
    for (QScrollBar *b : window.findChildren<QScrollBar *>())
        EXPECT_EQ(b->style() != QApplication::style(), banded);
    if (banded) {
        // A log's bar too is drawn in bands, not handed back to the style.
        QStyleOptionSlider option;
        vertical->initStyleOption(&option);
        // The sub-controls are part of the key under which verdicts are stored, so the question
        // has to be put with the set used for painting.
        option.subControls = QStyle::SC_All;
        const auto *style = dynamic_cast<const BandedScrollBarStyle *>(vertical->style());
        EXPECT_TRUE(style && style->drawsBanded(option, vertical)) << lines;
    }
    if (banded)
        test::saveGrab(&window, u"bandedscrollbars_log_%1"_s.arg(lines));
    return window.grab().toImage();
}

} // namespace

TEST(BandedScrollBars, EveryStateLooksAsTheStyleDrawsIt)
{
    BandedScrollBarStyle banded(u"fusion"_s);
    // A separate instance serves as the reference, so the first test does not depend on the
    // application's style.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"fusion"_s));
    ASSERT_TRUE(fusion);
    QWidget area;
    auto *bar = new OpenScrollBar(&area);
    QPalette dark = bar->palette();
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    struct Part
    {
        QStyle::SubControl active;
        QStyle::StateFlag state;
    };
    const Part parts[]
        = { { QStyle::SC_None, QStyle::State_None }, { QStyle::SC_ScrollBarSlider, QStyle::State_MouseOver },
              { QStyle::SC_ScrollBarSlider, QStyle::State_Sunken },
              { QStyle::SC_ScrollBarAddLine, QStyle::State_Sunken },
              { QStyle::SC_ScrollBarSubPage, QStyle::State_Sunken } };
    // Lengths 40 and 64 stay within one band and go to the style; 97 takes two bands, 250 four and
    // 613 ten. In all 600 options are compared, each unmoved and moved.
    for (Qt::Orientation orientation : { Qt::Vertical, Qt::Horizontal })
        for (int length : { 40, 64, 97, 250, 613 })
            for (int value : { 0, 37, 100 })
                for (bool enabled : { true, false })
                    for (const Part &part : parts)
                        for (const QPalette &palette : { bar->palette(), dark }) {
                            bar->setOrientation(orientation);
                            bar->setRange(0, 100);
                            // Over a range of 100, a page step of 90 gives a slider of 90/190 of
                            // the groove, nearly half, and 20 gives 20/120, a sixth.
                            bar->setPageStep(length > 200 ? 90 : 20);
                            bar->setValue(value);
                            bar->setEnabled(enabled);
                            bar->resize(orientation == Qt::Vertical ? QSize(16, length) : QSize(length, 16));
                            QStyleOptionSlider option;
                            bar->initStyleOption(&option);
                            // As the bar's paint asks.
                            option.subControls = QStyle::SC_All;
                            // The changes follow initStyleOption, which would overwrite them.
                            option.palette = palette;
                            option.activeSubControls = part.active;
                            // Added to the state rather than replacing it, so that the enabled and
                            // orientation bits from the bar remain.
                            option.state |= part.state;
                            const std::string where
                                = std::string(orientation == Qt::Vertical ? "vertical " : "horizontal ")
                                + std::to_string(length) + " value " + std::to_string(value)
                                + (enabled ? "" : " disabled") + " part " + std::to_string(int(part.active));
                            for (bool moved : { false, true })
                                EXPECT_EQ(
                                    drawn(banded, option, bar, moved), drawn(*fusion, option, bar, moved))
                                    << where << (moved ? " moved" : "");
                            // The short way is taken, not only its fallback.
                            EXPECT_TRUE(banded.drawsBanded(option, bar)) << where;
                        }
}

TEST(BandedScrollBars, ALogLooksTheSameWithTheBandedScrollBars)
{
    // Under another style the bars keep their own look, and grabLog's check that they changed
    // style would fail.
    if (QApplication::style()->name().compare(u"fusion"_s, Qt::CaseInsensitive) != 0)
        GTEST_SKIP() << "the banded style stands in for Fusion only";
    // More lines make a smaller slider, so the three counts cover different slider sizes.
    for (int lines : { 30, 200, 5000 }) {
        const QImage banded = grabLog(true, lines);
        EXPECT_EQ(banded, grabLog(false, lines)) << lines;
    }
}
