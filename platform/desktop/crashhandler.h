#pragma once

#include <QString>

namespace velmor {

// Handlers for the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT).
// On a fault the handler appends the crash report to the error log with
// async-signal-safe calls only (UTF-16 like every log, a byte-order mark when the
// file is new) and then ends the program with the same signal: there is no
// resuming after a fault. Installing twice changes nothing; removing restores
// the handlers that were there before.
bool InstallExceptionFilter(const QString &errorLogPath);
void RemoveExceptionFilter();
bool IsExceptionFilterInstalled();

// The error the report carries.
constexpr qint32 kUnhandledExceptionNumber = qint32(0x80040201u);

// The exception name of a fatal signal and its si_code ("Unknown exception type" for others).
const char *ExceptionNameOfSignal(int signal, int code);

} // namespace velmor
