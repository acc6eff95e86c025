#pragma once

#include "platform/files/uniquefd.h"

#include <QByteArray>
#include <QString>

class QFile;

namespace velmor {

// Opens a picture or media file for reading by its name's bytes (names need
// not be UTF-8), through the platform's regular-file open: a FIFO in a
// picture's place cannot hang a search. Returns the descriptor, or -1 with
// errorCode set to the errno.
int OpenMediaFile(const QString &path, int &errorCode);

// The whole file, or false with errorCode (errno) set.
bool ReadMediaFile(const QString &path, QByteArray &bytes, int &errorCode);

} // namespace velmor
