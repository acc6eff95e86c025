#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace velmor::test {

// Pictures made in the tests. Paths are plain ASCII temporary paths unless a
// test builds its own bytes.
QImage UniformImage(int width, int height, QRgb colour);
// Grey rising from left (dark) to right (bright); mirrored: falling.
QImage RampImage(int width, int height, bool mirrored = false);
// Distinct colours everywhere, for checks of orientation.
QImage PatternImage(int width, int height);
bool SaveImage(const QImage &image, const QString &path, const char *format = nullptr);
// A HEIC file of the picture through libheif's encoder.
bool WriteHeic(const QImage &image, const QString &path);
// A 16-bit-per-channel TIFF made through the picture library.
bool Write48BitTiff(int width, int height, const QString &path);
// Little-endian numbers appended to file bytes built in a test.
void PutLE16(QByteArray &bytes, quint16 value);
void PutLE32(QByteArray &bytes, quint32 value);
// A PCM WAV of the given length: 44.1 kHz, 16-bit, mono.
QByteArray WavBytes(int milliseconds);
QByteArray ReadAll(const QString &path);
bool WriteAll(const QString &path, const QByteArray &bytes);

} // namespace velmor::test
