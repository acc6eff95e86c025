#pragma once

#include "main/window/update/internet.h"

#include <QString>
#include <QStringList>

namespace velmor {

// A reply to the release or beta version file. failure is empty on success;
// version is empty when the reply was empty (success without a version).
struct VersionReply
{
    QString failure;
    QString version;
    QString sha256Setup; // 64 lower-case hex digits, or empty when not published
    QString sha256Portable;
};

// First line "#" and major.minor.revision (each 1 to 9 digits), then optional
// "sha256-setup=" and "sha256-portable=" lines. A reply that is not of that
// form fails with its whole text, a transfer error with its error text.
VersionReply ParseVersionFile(const DownloadResult &reply);

// True for major.minor.revision of 1 to 9 digits each.
bool IsVersionText(const QString &version);
// The running program's version, always three numbers.
QString InstalledVersionText();
// Newer by numbers (4.5.100 is newer than 4.5.99); false unless both are versions.
bool IsNewerVersion(const QString &published, const QString &installed);

// Hours between two OLE dates as the difference of their floored hours.
qint64 HourBoundaries(double from, double to);
// The daily release check runs after 24 hour boundaries.
bool ReleaseCheckDue(qint64 hours);
// The daily beta check skips when 0 <= hours < 24: a date in the future runs.
bool BetaCheckDue(qint64 hours);

// [Start] dates: OLE days in the locale's number format; read with "," or ".".
double ReadOleDateText(const QString &text);
QString OleDateText(double oleDate);

// The history lines to log: the version headings newer than the installed
// version (or equal to it for a beta or release candidate) with their lines,
// up to the first older heading or a heading without three parts.
QStringList HistoryListing(const QString &history, const QString &installed, bool betaOrCandidate);

} // namespace velmor
