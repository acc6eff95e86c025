#include "tests/support/sanitizer_options.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdlib>

#include <gtest/gtest.h>
#include <unistd.h>

// Qt's GUI libraries keep caches for the life of the process.
VELMOR_SANITIZER_OPTIONS("0")

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Windows are tested without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("VELMOR_TEST_OUTPUT", VELMOR_TEST_OUTPUT_DIR, 0);
    setenv("VELMOR_BIN_DIR", VELMOR_BIN_DIR, 0);
    // Before any thread: setting it when the first web view starts races with player threads.
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    velmor::test::enterScratchFolder();
    velmor::test::keepOffSessionBusAutolaunch();
    velmor::test::installTestWatchdog();
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
