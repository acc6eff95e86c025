#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmor {

// The file URI of a path, its bytes percent-encoded (names need not be UTF-8).

// org.freedesktop.FileManager1 on the session bus: "ShowItems", "ShowFolders" or
// "ShowItemProperties" for the paths; false when no file manager answers.
bool FileManager1Call(const QString &method, const QStringList &paths);

// The desktop portal's OpenFile for the path; ask lets the user choose the
// program. False when there is no portal or it refuses.
bool PortalOpenFile(const QString &path, bool ask);

} // namespace velmor
