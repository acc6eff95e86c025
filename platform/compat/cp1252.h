#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace velmor {

// Windows-1252 ("ANSI") text. The five bytes the code page leaves undefined
// (0x81 0x8D 0x8F 0x90 0x9D) map to the control characters of the same value,
// as Windows does, so every byte reads back. A character the code page lacks
// is written as "?".
QString Cp1252ToString(QByteArrayView bytes);
QByteArray StringToCp1252(QStringView text);

} // namespace velmor
