/*
 * Checks when the page shows its note about quarter turns, using a page whose two lists are filled
 * by hand instead of by its own setup methods.
 */
#include "main/setup/pages/methodpage.h"

#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/listboxw.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(MethodPage, TheTurnNoteFollowsItsThreeControls)
{
    // The page on its own, its lists filled by hand.
    QWidget host;
    MethodPage page(&host);
    // Five properties and seven variants are the fewest rows with which the update does its work;
    // with fewer it returns early.
    for (qint32 i = 0; i < 5; ++i)
        page.lbSimilarPicProperties->AddItem(u"property %1"_s.arg(i));
    for (qint32 i = 0; i < 7; ++i)
        page.lbFlipRotate->AddItem(u"variant %1"_s.arg(i));
    page.lbFlipRotate->setEnabled(true);
    const struct
    {
        bool search;
        qint32 variant;
        qint32 property;
        bool shown;
    } cases[] = {
        { true, 0, 3, true },
        { true, 6, 4, true },
        { true, 1, 3, false }, // variant 1 keeps the orientation
        { true, 0, 2, false },
        { false, 0, 3, false },
    };
    for (const auto &c : cases) {
        for (qint32 i = 0; i < 7; ++i)
            page.lbFlipRotate->setSelected(i, i == c.variant);
        for (qint32 i = 0; i < 5; ++i)
            page.lbSimilarPicProperties->setSelected(i, i == c.property);
        page.chkSearchForRotatedAndFlippedPics->setValue(c.search ? 1 : 0);
        page.UpdateFlipRotateNote();
        // The host is never shown, so visibility is asked relative to it; isVisible would be false
        // in every case.
        EXPECT_EQ(page.lblFlipRotateNote->isVisibleTo(&host), c.shown) << c.variant << ' ' << c.property;
    }
    // The last cases hide the note but leave its caption, so the text from an earlier case can
    // still be read.
    EXPECT_TRUE(page.lblFlipRotateNote->Caption().contains(u"property 3"_s));
}
