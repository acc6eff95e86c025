/*
 * Clicks the real check box with both mouse buttons and compares the list's selection with the
 * check's own value, which must not affect each other.
 */
#include "main/setup/pages/archivespage.h"

#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/listboxw.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace velmor;

TEST(ArchivesPage, ARightClickOnTheSwitchFlipsEveryKind)
{
    // The page on its own: no other page or container is built.
    QWidget host;
    ArchivesPage page(&host);
    // Init_Controls is not called, so the kinds are added by hand; with an empty list the right
    // click would return without doing anything.
    for (const char *kind : { "7z", "rar", "zip" })
        page.lbArchive->AddItem(QString::fromUtf8(kind));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTest::mouseClick(page.chkScanArchives, Qt::RightButton);
    EXPECT_EQ(page.lbArchive->SelCount(), 3);
    EXPECT_EQ(page.chkScanArchives->Value(), 0); // the right click ticks nothing
    QTest::mouseClick(page.chkScanArchives, Qt::RightButton);
    EXPECT_EQ(page.lbArchive->SelCount(), 0);
    QTest::mouseClick(page.chkScanArchives, Qt::LeftButton);
    EXPECT_EQ(page.lbArchive->SelCount(), 0);
    EXPECT_EQ(page.chkScanArchives->Value(), 1);
}
