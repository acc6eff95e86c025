#pragma once

#include <QColor>
#include <QPalette>

namespace velmor {

// OLE colours: 0x00BBGGRR for a plain colour; 0x80000000 | index for one of
// the system colours, which map onto the roles of a palette.
QColor OleColorToQColor(quint32 oleColor, const QPalette &palette);
// The same with the application's palette (a default palette without a GUI).
QColor OleColorToQColor(quint32 oleColor);
// 0x00BBGGRR; alpha is dropped.
quint32 QColorToOleColor(const QColor &color);
// As stored in settings: the decimal value of a 32-bit signed colour.
qint32 QColorToOleColorSigned(const QColor &color);

} // namespace velmor
