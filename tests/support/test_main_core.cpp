/*
 * Runs tests that need no GUI under a QCoreApplication, with leak detection on and the process
 * environment prepared first.
 */
#include "tests/support/sanitizer_options.h"
#include "tests/support/testenv.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdlib>

#include <gtest/gtest.h>

VELMOR_SANITIZER_OPTIONS("1")

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The final 0 keeps a value already set from outside.
    setenv("VELMOR_TEST_OUTPUT", VELMOR_TEST_OUTPUT_DIR, 0);
    setenv("VELMOR_BIN_DIR", VELMOR_BIN_DIR, 0);
    velmor::test::enterScratchFolder();
    velmor::test::keepOffSessionBusAutolaunch();
    velmor::test::installTestWatchdog();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
