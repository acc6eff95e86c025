#include "tests/support/sanitizer_options.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>

#include <cstdlib>

#include <gtest/gtest.h>
#include <unistd.h>

// On a real (virtual) X display. The X keyboard library reads its names with
// strndup past their end, and Chromium inside Qt WebEngine frees some objects
// through a base type: those two checks are off here.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0:strict_string_checks=0:check_initialization_order=1:new_delete_type_mismatch=0:"
           "alloc_dealloc_mismatch=0";
}
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    setenv("VELMOR_TEST_OUTPUT", VELMOR_TEST_OUTPUT_DIR, 0);
    setenv("VELMOR_BIN_DIR", VELMOR_BIN_DIR, 0);
    // Before any thread: setting it when the first web view starts races with player threads.
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    velmor::test::enterScratchFolder();
    velmor::test::keepOffSessionBusAutolaunch();
    velmor::test::installTestWatchdog();
    // Qt WebEngine shares its OpenGL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const int failed = RUN_ALL_TESTS();
    // The program's own way out: what is kept until the quit goes before the application.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    app.exec();
    return failed;
}
