#pragma once

#include <QString>

namespace velmor {

// The setters of the program globals (platform/globals.h) that are not tied
// to one start-up step.

// Title, start time, beta and release-candidate marks and refresh intervals:
// the first values the start-up gives.
void SetStartGlobals();

// The build's version (CMake project version) into g_AppMajor, g_AppMinor,
// g_AppRevision and g_AppVersion.
void SetVersionGlobals();

// major "." minor, and "." revision only when the revision is above 0.
QString AppVersionText(qint32 major, qint32 minor, qint32 revision);

// The main window's caption: "Velmor " and the version, " PE" when portable,
// then " [BETA]" for a beta or " RC" and the number for a release candidate.
QString AppCaptionText();

} // namespace velmor
