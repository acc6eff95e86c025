/*
 * Drives a CTooltip with synthetic mouse events and direct calls, and checks the popup's
 * visibility, text and size. One test follows a whole hover from entering to leaving. The others
 * go through Create and CreateForControls to see when the popup is built again and how wide it
 * gets.
 */
#include "ui/toolkit/tooltip.h"

#include "tests/support/testenv.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(Tooltip, ShowsAfterItsDelayAndHidesOnLeave)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setToolTip(u"own"_s);
    window.show();
    CTooltip tip;
    SetControlToolTip(edit, tip, u"<b>report.txt</b> in /tmp\nsecond line"_s, QString(), false);
    // Must follow SetControlToolTip, which sets the delay to 500 ms itself.
    tip.DelayTime = 20;
    ASSERT_TRUE(tip.popup());
    EXPECT_EQ(tip.ControlHwnd(), edit);

    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(edit, &enter);
    // The popup comes from a timer, so events have to run until it shows; the limit of 5 seconds
    // keeps a failure from hanging the test.
    QDeadlineTimer deadline(5000);
    while (!tip.popup()->isVisible() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_TRUE(tip.popup()->isVisible());
    // Plain text: the tags show as written, the line break as a line.
    EXPECT_TRUE(tip.popup()->text().contains(u"&lt;b&gt;report.txt&lt;/b&gt;"_s));
    EXPECT_GT(tip.popup()->sizeHint().height(), 2 * tip.popup()->fontMetrics().height() - 2);
    test::saveGrab(tip.popup(), u"toolkit_tooltip"_s);

    QEvent own(QEvent::ToolTip);
    EXPECT_TRUE(
        QCoreApplication::sendEvent(edit, &own)); // taken by the filter: Qt shows no tooltip of its own
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(edit, &leave);
    EXPECT_FALSE(tip.popup()->isVisible());
}

TEST(Tooltip, CreateRebuildsOnlyForANewText)
{
    QLabel label(u"x"_s);
    CTooltip tip;
    tip.TipText = u"one"_s;
    tip.Create(&label);
    QLabel *first = tip.popup();
    tip.Title = u"changed"_s; // no effect until the text changes
    tip.Create(&label);
    EXPECT_EQ(tip.popup(), first);
    // The new text triggers the rebuild, which also picks up the title set earlier.
    tip.TipText = u"two"_s;
    tip.Create(&label);
    EXPECT_NE(tip.popup(), nullptr);
    EXPECT_TRUE(tip.popup()->text().contains(u"two"_s));
    EXPECT_TRUE(tip.popup()->text().contains(u"changed"_s));

    tip.ChangeToolTipText(u"three"_s);
    EXPECT_TRUE(tip.popup()->text().contains(u"three"_s));
    tip.Destroy();
    EXPECT_EQ(tip.popup(), nullptr);
}

TEST(Tooltip, MultilineWrapsAtItsWidth)
{
    QLabel label(u"x"_s);
    CTooltip tip;
    // 300 times "word " gives 1500 characters without a line break, so only wrapping can keep the
    // popup within 400 pixels.
    tip.TipText = QString(300, u'w').replace(u'w', u"word "_s);
    tip.CreateForControls(&label);
    EXPECT_GT(tip.popup()->sizeHint().width(), 400);
    tip.Multiline = true;
    tip.CreateForControls(&label);
    EXPECT_LE(tip.popup()->width(), 400);
}
