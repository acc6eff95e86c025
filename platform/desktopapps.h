#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmor {

// An application of the desktop that opens a MIME type, from its desktop entry.
struct DesktopApplication
{
    QString id; // file name of the desktop entry
    QString name;
    QString exec;
};

// The applications in dataDirs/applications that list the MIME type, sorted by
// name; hidden and NoDisplay entries and entries for other types are left out.
QList<DesktopApplication> ApplicationsForMimeType(const QString &mimeType, const QStringList &dataDirs);

// The argument list of an Exec value for one file: quoting and escapes as desktop
// entries define them, %f %F %u %U the file (as a path or a file URL, one argument,
// never split), %% a percent sign, other field codes left out. Empty when the value is malformed.
QStringList ExecArguments(const QString &exec, const QString &file);

} // namespace velmor
