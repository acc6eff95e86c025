#pragma once

#include <QString>

namespace velmor {

// Unicode text files: the mark FF FE, then the text as UTF-16 LE, no final NUL.

// Creates the file, or empties an existing one, holding only FF FE. Nothing
// happens when it cannot be written.
void CreateEmptyFileWithUnicodeHeader(const QString &path);

// Makes an existing file begin with FF FE without losing its content: text in
// another encoding (UTF-16 BE, UTF-8, Windows-1252) is converted, UTF-16 LE
// without a mark gets the mark in front. Nothing happens when the file is
// missing or may not be written.
void SaveUnicodeHeaderToFile(const QString &path);

// True when the file is longer than one byte and begins with FF FE; with
// alsoWithoutMark, also when its first 1,024 bytes look like UTF-16 LE.
bool DoesFileHaveUnicodeHeader(const QString &path, bool alsoWithoutMark);

// Creates or replaces the file with FF FE and the text as UTF-16 LE. Returns
// an empty text, or the error text when the file cannot be written completely.
QString SaveUnicodeTextToFile(const QString &path, const QString &text);

} // namespace velmor
