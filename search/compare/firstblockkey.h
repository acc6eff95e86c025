#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace velmor {

// The key of a first block that is not the whole file, when nothing stores
// it: the search only asks whether two blocks may be equal, and the whole
// checksums decide after a meeting, so a quick hash does where a digest of
// the search's algorithm would cost several times more. 16 bytes.
QByteArray QuickFirstBlockKey(QByteArrayView bytes);

} // namespace velmor
