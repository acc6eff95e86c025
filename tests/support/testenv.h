#pragma once

#include <QString>

class QWidget;

namespace velmor::test {

// Folder for artefacts a person may want to look at (window grabs): build/test-output.
QString testOutputDir();

// Makes a fresh private folder under the temporary folder the working folder
// of the test program and removes it at exit, so that nothing a test writes
// by a relative name lands in the folder the program was started from.
void enterScratchFolder();

// Gives the session bus an address nobody listens on, unless one is set.
// Without any, libdbus forks the test program to run its autolaunch helper
// (for the accessibility bridge, the taskbar progress), and a child forked
// from a threaded program under ASan can spin for ever in the allocator's
// lock while its parent waits for it.
void keepOffSessionBusAutolaunch();

// Fails a test that runs longer than the limit (VELMOR_TEST_WATCHDOG_SECONDS,
// default 240: below CTest's time-out): it names the test and ends the test
// program, since the test is stuck where nothing else runs (a modal window no
// one answers, a wait that never ends). Call once, before RUN_ALL_TESTS.
void installTestWatchdog();

// Saves what the widget shows as build/test-output/<name>.png; returns the path.
QString saveGrab(QWidget *widget, const QString &name);

} // namespace velmor::test
