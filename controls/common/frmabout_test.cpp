/*
 * Checks the version text, Esc as the Web button and OK as accept, with a recording opener in
 * place of the browser.
 */
#include "controls/common/frmabout.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using velmor::frmAbout;

TEST(AboutBox, VersionLineEscPressesWebAndOkCloses)
{
    QStringList opened;
    // Writes into the local list by reference, so the earlier opener is put back before the test
    // ends.
    auto previous = frmAbout::setUrlOpener([&](const QString &url) { opened.append(url); });
    frmAbout box({ u"KR Frame Control"_s, 1, 0, 116 });
    box.show();
    EXPECT_EQ(box.lblVersion->text(), u"Version 1.0.116"_s);
    EXPECT_EQ(box.lblTitle->text(), u"KR Frame Control"_s);
    // Exactly one address is recorded and the box stays visible, so Esc did not also cancel it.
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_EQ(opened, QStringList { frmAbout::webAddress() });
    EXPECT_TRUE(box.isVisible());
    box.cmdOK->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), int(QDialog::Accepted));
    frmAbout::setUrlOpener(previous);
}
