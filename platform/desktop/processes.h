#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace velmor {

// Asked between waits; true ends the wait and the child (the search was stopped).
using StopRequested = std::function<bool()>;

// Runs a console program hidden with an argument list (never through a shell),
// collects standard output and error as bytes and decodes them once at the end.
// Waits at most timeoutMs (the child is then ended and false returned) and lets
// events through between waits; a stop request ends the child too.
// False with errorText when the program cannot be started or did not end by itself.
bool ExecuteCommandAndReadConsoleOutput(const QString &program, const QStringList &arguments, QString &output,
    QString &errorText, qint32 &exitCode, int timeoutMs = 600'000, const StopRequested &stop = {});

// As above, but every argument reaches the program as its bytes (a file name
// that is not UTF-8 stays the same file), and standard output and error come
// back apart and undecoded, for tools that write notices to standard error
// next to their result. The program is a path or a name looked up in PATH.
// timeoutMs and stop end the child as above; errorText then says which.
bool ExecuteCommandAndReadConsoleOutputApart(const QString &program, const QStringList &arguments,
    QByteArray &standardOutput, QByteArray &standardError, QString &errorText, qint32 &exitCode,
    int timeoutMs = 600'000, const StopRequested &stop = {});

// Starts a program detached; its process id, 0 when it cannot be started.
// showCommand is accepted for the callers' sake; a started program shows its own windows.
qint64 ShellAndGetProcessIDwide(
    const QString &file, qint32 showCommand, const QStringList &arguments, const QString &workingFolder = {});

// Starts a program and waits for its end: the exit code in decimal, "-99" when
// the stop request came (the child is ended then), "0" when it cannot be started,
// or an error text after timeoutMs (the child is ended then too).
QString ShellAndWait(const QString &file, qint32 showCommand, const QStringList &arguments,
    const StopRequested &stop = {}, int timeoutMs = 3'600'000);

// Lowers (any mode but 0) or restores (mode 0) the program's I/O priority: the
// idle I/O class during a search, the class it had before afterwards. The CPU
// priority is left alone, since an unprivileged process could not raise it again.
// Empty text on success or when nothing had to change, else the error text.
QString SetAppThreadPriority(qint32 mode);

// The I/O priority of the calling thread as the kernel reports it (class << 13 | data), -1 on failure.
int CurrentIoPriority();

} // namespace velmor
