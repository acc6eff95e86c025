#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace velmor {

// Kinds of byte-order mark, as the callers pass them.
enum ByteOrderMarkKind : int {
    BomUtf8 = 1, // EF BB BF
    BomUtf16LE = 3, // FF FE
    BomUtf16BE = 4, // FE FF
};

// True when the bytes begin with the mark of the given kind; any other kind is false.
bool HasByteOrderMark(QByteArrayView bytes, int kind);

// The bytes from start to the end decoded as UTF-8; invalid sequences become
// U+FFFD and a mark at the start stays as U+FEFF. An empty range gives "".
QString FromUTF8(QByteArrayView bytes, qsizetype start = 0);
QByteArray ToUTF8(QStringView text);

// True when the bytes are valid UTF-8 (so decoding and encoding again gives
// back the same bytes).
bool IsUTF8Bytes(QByteArrayView bytes);

// One character per byte with the byte's value as its code (no code page).
QString AnsiBytesToString(QByteArrayView bytes);

// Guesses for UTF-16 text without a mark: a CR LF at an offset that is a
// multiple of 4 within the first 1,024 bytes, else small high bytes in the
// first ten characters.
bool IsUTF16LEWithoutBOM(QByteArrayView bytes);
bool IsUTF16BEWithoutBOM(QByteArrayView bytes);

// A lenient UTF-8 decoder: one-, two- and three-byte forms only, continuation
// bytes unchecked, stray bytes and four-byte forms skipped one byte at a time,
// a sequence cut off by the end dropped. A mark becomes U+FEFF.
QString DecodeUtf8String(QByteArrayView bytes);

// UTF-16 code units in the given byte order; a trailing odd byte is dropped.
// Unpaired surrogates are kept as they are.
QString Utf16LEBytesToString(QByteArrayView bytes);
QString Utf16BEBytesToString(QByteArrayView bytes);
QByteArray StringToUtf16LEBytes(QStringView text);

// How bytes that are neither UTF-16 nor UTF-8 are read.
enum class EightBitCodePage {
    Latin1, // byte value = character code
    Windows1252, // the ANSI code page (platform/compat/cp1252.h)
};

// The text of a file's bytes of any common encoding, first rule that applies:
// mark FF FE, mark FE FF, mark EF BB BF, UTF-16 LE without mark, UTF-16 BE
// without mark, valid UTF-8, else the 8-bit code page. Marks are dropped.
QString DecodeTextBytes(QByteArrayView bytes, EightBitCodePage eightBit = EightBitCodePage::Latin1);

} // namespace velmor
