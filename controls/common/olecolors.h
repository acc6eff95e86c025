#pragma once

#include <QColor>
#include <QVariant>
#include <QtGlobal>

namespace velmor::layout {

// OLE colours: 0x00BBGGRR, or 0x80000000 | system colour index.
constexpr quint32 kSystemColorFlag = 0x80000000u;
// What a failed translation gives (-1 as a 32-bit number).
constexpr quint32 kInvalidColor = 0xFFFFFFFFu;

constexpr quint32 kColorButtonFace = 0x8000000Fu;
constexpr quint32 kColorButtonShadow = 0x80000010u;
constexpr quint32 kColorGrayText = 0x80000011u;
constexpr quint32 kColorWindow = 0x80000005u;
constexpr quint32 kColor3DDarkShadow = 0x80000015u;
constexpr quint32 kColor3DLight = 0x80000016u;

constexpr quint32 rgbColor(int r, int g, int b)
{
    return quint32(r & 0xFF) | (quint32(g & 0xFF) << 8) | (quint32(b & 0xFF) << 16);
}

// Resolves system colours through the application palette; kInvalidColor
// when the value names no colour.
quint32 TranslateColor(quint32 oleColor);
// The QColor of an OLE colour; an invalid one gives black.
QColor toQColor(quint32 oleColor);
quint32 fromQColor(const QColor &color);
// A colour as stored: a 32-bit number that may be signed (system colours are negative then).
quint32 oleColorFromVariant(const QVariant &value);

} // namespace velmor::layout
