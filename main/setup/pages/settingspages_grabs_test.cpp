/*
 * Fills the three pages with sample files and log lines, grabs each page as an image and checks
 * that its captions fit. The files are written before the lists are loaded, because the rows come
 * from the folders on disk.
 */
#include "main/setup/pages/settingspages.h"

#include "main/settings/settingsfile.h"
#include "main/setup/setuppages.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "tests/support/captionfit.h"
#include "tests/support/temptree.h"
#include "tests/support/testenv.h"
#include "ui/runtime/controls/richtextbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

// Runs at scale 1 and, in the second program, at QT_SCALE_FACTOR=2.
TEST(SettingsPagesGrabs, PagesSixEightNineFit)
{
    test::TempTree tree;
    // The folder functions build on this path, so it is set before they are called.
    g_DataPath = tree.path();
    g_LogPath = tree.path() + u"/log"_s;
    QDir().mkpath(SettingsPages::ResultFolder());
    QDir().mkpath(SettingsPages::ProfileFolder());
    const QString result = SettingsPages::ResultFolder() + u"/Photos 2026"_s;
    QFile body(result + u".vsr4a"_s);
    ASSERT_TRUE(body.open(QIODevice::WriteOnly));
    // 1572864 bytes are 1.5 times 1024 times 1024.
    body.write(QByteArray(1572864, 'x'));
    body.close();
    ProfileWriteItemWide(u"General"_s, u"DupCount"_s, u"1234567"_s, result + u".ini4a"_s);
    ProfileWriteItemWide(u"General"_s, u"SearchCriteriaDesc"_s, u"Same content, MD5"_s, result + u".ini4a"_s);
    const QString profile = SettingsPages::ProfileFolder() + u"/Pictures.pro4"_s;
    ProfileWriteItemWide(u"Profile"_s, u"Comment"_s, u"Similar pictures only"_s, profile);

    SetupPages p;
    p.Init_Controls();
    SettingsFile settings(p);
    SettingsPages sp(p, settings);
    sp.results().Init_SearchResults();
    sp.profiles().Init_ProfileList();
    sp.log().rtfLog->setText(
        u"26.12.2026 10:00:00 - Suche gestartet\n26.12.2026 10:00:05 - 12 Duplikate gefunden"_s);
    p.resize(900, 700);
    p.show();
    // Serves just the file name: a ratio of 2 gives settings-page6-192, a ratio of 1 gives
    // settings-page6-96.
    const qreal dpi = p.devicePixelRatioF() > 1.5 ? 192 : 96;
    for (qint32 page : { 6, 8, 9 }) {
        p.ShowProperty(page);
        // Lets the page change and the layout take effect before the grab.
        QApplication::processEvents();
        test::saveGrab(&p, u"settings-page%1-%2"_s.arg(page).arg(int(dpi)));
        EXPECT_CAPTIONS_FIT(p.picOptionen[page]);
    }
}
