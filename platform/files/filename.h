#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

namespace velmor {

// File names are bytes. Valid UTF-8 decodes as usual; every byte that is not
// part of a valid UTF-8 sequence becomes a lone surrogate U+DC80..U+DCFF and
// converts back to the same byte, so a found file can always be opened again.
QString FileNameFromBytes(QByteArrayView bytes);
QByteArray FileNameToBytes(QStringView name);

// Case mapping of a name that keeps its escaped bytes. QString::toLower and
// toUpper turn every lone surrogate into U+FFFD once any letter of the text
// changes case, so "Q\xff" and "Q\xfe" would fold to one text.
QString NameToLower(const QString &name);
QString NameToUpper(const QString &name);

// The file: address of an absolute path, its bytes escaped: a name that is not
// UTF-8 keeps its bytes (QUrl::fromLocalFile would write a lone surrogate's
// three-byte form, which names no file).
QByteArray FileUriOf(const QString &path);
QUrl FileUrlOf(const QString &path);

// Joins two path parts with exactly one "/" between them.
QString JoinPath(QStringView folder, QStringView name);

} // namespace velmor
