#pragma once

#include <QString>

namespace velmor {

// Unicode text files: the mark FF FE, then the text as UTF-16 LE, no final NUL.

// Creates the file, or empties an existing one, holding only FF FE. Nothing
// happens when it cannot be written.
void CreateEmptyFileWithUnicodeHeader(const QString &path);

// Creates a file that does not exist yet, holding only FF FE. It is written
// straight, without the safe replace's waits for the disk: there is no earlier
// content for a crash to lose. Anything in the way (a name taken meanwhile, a
// dangling link, a failed write) goes through CreateEmptyFileWithUnicodeHeader.
void CreateNewFileWithUnicodeHeader(const QString &path);

// True when the file holds FF FE and nothing else.
bool IsEmptyUnicodeFile(const QString &path);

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
