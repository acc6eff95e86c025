#pragma once

#include <QString>

#include <functional>

namespace velmor {

using namespace Qt::StringLiterals;

// Nothing is registered on Linux. RegisterComponent keeps its contract and
// finds out, off the GUI thread and within its time limit, whether a media
// player library can be used: it loads the library and asks libvlc 3 for its
// version. The preview later asks LibVlcAvailable().

inline const QString kComponentNotLoaded = u"File Could Not Be Loaded Into Memory Space"_s;
inline const QString kComponentNotValid = u"Not A Valid ActiveX Component"_s;
inline const QString kComponentTimedOut = u"ActiveX Component Registration Failed"_s;

// The library the VLC player is loaded from.
inline const QString kLibVlcLibrary = u"libvlc.so.5"_s;

// Empty when the library loads and reports a libvlc version 3, else one of the
// three texts above. A load that hangs costs the caller at most timeoutMs; the
// library then stays loaded until its loader has finished.
QString RegisterComponent(const QString &fileName, bool doRegister, qint32 timeoutMs = 10'000);

// Runs work on a new thread and waits at most timeoutMs for it: true when it
// ended in time. afterwards runs once work has ended: here when it ended in
// time, else on the worker when it finally does. False without running either
// when no thread can be started.
bool RunWithTimeLimit(std::function<void()> work, std::function<void()> afterwards, qint32 timeoutMs);

// The main window's load step: probes libvlc and writes to the program log why
// an installed libvlc cannot be used. Returns RegisterComponent's text.
QString RegisterVlcComponent(const QString &library = kLibVlcLibrary);

// Begins RegisterVlcComponent's load of the library on a thread of its own, so
// that the step, called later with the same library, only collects what it
// found (within its time limit, counted from the step). Does nothing while
// a load begun earlier waits to be collected.
void StartVlcComponentCheck(const QString &library = kLibVlcLibrary);

// What the last RegisterVlcComponent found.
bool LibVlcAvailable();
QString LibVlcVersion();

} // namespace velmor
