/*
 * Fills a temporary data folder with one saved result and one profile, builds the set-up pages on
 * it, then shows pages 6, 8 and 9 in turn, saving a grab of each and checking that its captions
 * fit.
 */
#include "main/settings/settingspages.h"

#include "main/settings/settingsfile.h"
#include "main/setup/setuppages.h"
#include "platform/globals.h"
#include "platform/inifile.h"
#include "tests/support/captionfit.h"
#include "tests/support/temptree.h"
#include "tests/support/testenv.h"
#include "ui/runtime/controls/richtextbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velmor;

// Runs at scale 1 and, in the second program, at QT_SCALE_FACTOR=2.
TEST(SettingsPagesGrabs, PagesSixEightNineFit)
{
    test::TempTree tree;
    // Must precede the folder calls below, since ResultFolder and ProfileFolder lie under the data
    // folder.
    g_DataPath = tree.path();
    g_LogPath = tree.path() + QStringLiteral("/log");
    QDir().mkpath(SettingsPages::ResultFolder());
    QDir().mkpath(SettingsPages::ProfileFolder());
    const QString result = SettingsPages::ResultFolder() + QStringLiteral("/Photos 2026");
    QFile body(result + QStringLiteral(".vsr4a"));
    ASSERT_TRUE(body.open(QIODevice::WriteOnly));
    // 1572864 bytes is exactly 1.5 MiB (1.5 * 1024 * 1024).
    body.write(QByteArray(1572864, 'x'));
    body.close();
    ProfileWriteItemWide(QStringLiteral("General"), QStringLiteral("DupCount"), QStringLiteral("1234567"),
        result + QStringLiteral(".ini4a"));
    ProfileWriteItemWide(QStringLiteral("General"), QStringLiteral("SearchCriteriaDesc"),
        QStringLiteral("Same content, MD5"), result + QStringLiteral(".ini4a"));
    const QString profile = SettingsPages::ProfileFolder() + QStringLiteral("/Pictures.pro4");
    ProfileWriteItemWide(QStringLiteral("Profile"), QStringLiteral("Comment"),
        QStringLiteral("Similar pictures only"), profile);

    SetupPages p;
    p.Init_Controls();
    SettingsFile settings(p);
    // Keeps references to p and settings, so it is declared last and destroyed first.
    SettingsPages sp(p, settings);
    sp.results().Init_SearchResults();
    sp.profiles().Init_ProfileList();
    sp.log().rtfLog->setText(
        QStringLiteral("26.12.2026 10:00:00 - Suche gestartet\n26.12.2026 10:00:05 - 12 Duplikate gefunden"));
    p.resize(900, 700);
    p.show();
    // Only labels the image: ratio 1 gives settings-page6-96, ratio 2 settings-page6-192, so the
    // two runs' names differ.
    const qreal dpi = p.devicePixelRatioF() > 1.5 ? 192 : 96;
    for (qint32 page : { 6, 8, 9 }) {
        p.ShowProperty(page);
        // Lets pending layout and paint events run before the grab.
        QApplication::processEvents();
        test::saveGrab(&p, QStringLiteral("settings-page%1-%2").arg(page).arg(int(dpi)));
        EXPECT_CAPTIONS_FIT(p.picOptionen[page]);
    }
}
