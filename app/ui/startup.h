#pragma once

#include "app/base/language.h"
#include "platform/formats/inifile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace velmor {

// The program's start: Main prepares globals, instance locks, data folder,
// settings file, logs, language, text snippets and the checksum database, then
// shows the main window. Its messages are fixed English texts; any of them ends
// the start (Main returns false and no window is shown).

// The running program and its arguments (without the program itself).
bool Main();
// The same for a given executable path, so a start can be run against a
// prepared program folder.
bool Main(const QString &executable, const QStringList &arguments);

// The globals that do not depend on the data folder, and the instance locks.
void InitMain(const QString &executable);

// True when any argument holds "-RESTART" (case-sensitive).
bool CommandLineAsksRestart(const QStringList &arguments);

// The component check list, in the order it is checked.
QStringList ComponentCheckList();
// Where a component or tool is: in the "dep" folder beside the program, else
// (for the outside tools) in its system place; "" when neither exists.
QString FindComponent(const QString &name);

// The plain message box of the start (warning icon, OK, caption "Velmor").
// Tests replace it. Returns the one before.
using StartupMessageBox = std::function<void(const QString &text)>;
StartupMessageBox SetStartupMessageBox(StartupMessageBox box);

// The last step of the start: shows the main window, modeless. The program
// entry installs the main window's shower before the start runs.
using MainWindowShower = std::function<void()>;
MainWindowShower SetMainWindowShower(MainWindowShower shower);
void ShowMainWindow();

// The checksum database's file, when it is missing, is made on a thread of
// its own while the main window is built (a new file waits for the disk a
// few times). Prepare makes that thread, waiting, before the program loads
// anything aside (without it Start makes one). Finish waits for it and hands
// its error reports to the reporter; it is called before anything opens the
// database, and again at the start's end (a second call does nothing).
void PrepareChecksumDatabaseAside();
void StartChecksumDatabaseAside();
void FinishChecksumDatabaseAside();

// The settings file's writes of the start (a first start writes its
// defaults) are held, so that they go to disk with those of the main
// window's first activation in one replace of the file. The main window
// takes the hold while it loads and ends it after that activation; a start
// whose window does not take it writes the file at its end.
std::unique_ptr<IniFile::HeldCommits> TakeStartSettingsHold();

} // namespace velmor
