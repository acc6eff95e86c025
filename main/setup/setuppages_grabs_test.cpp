/*
 * Shows the set-up pages at 900 by 900, switches through nine of them, saves a picture of each and
 * checks that its captions fit.
 */
#include "main/setup/setuppages.h"

#include "tests/support/captionfit.h"
#include "tests/support/testenv.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

// Runs at scale 1 and, in the second program, at QT_SCALE_FACTOR=2.
TEST(SetupPagesGrabs, EveryPageFits)
{
    SetupPages p;
    p.Init_Controls();
    p.resize(900, 900);
    p.show();
    // A ratio of 1 gives 96 and 2 gives 192, so the two runs save under different names.
    const qreal dpi = p.devicePixelRatioF() > 1.5 ? 192 : 96;
    for (qint32 page : { 0, 1, 2, 3, 4, 5, 7, 10, 11 }) {
        p.ShowProperty(page);
        QApplication::processEvents();
        test::saveGrab(&p, u"setup-page%1-%2"_s.arg(page).arg(int(dpi)));
        EXPECT_CAPTIONS_FIT(p.picOptionen[page]);
    }
}
