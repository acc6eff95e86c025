#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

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

// Joins two path parts with exactly one "/" between them.
QString JoinPath(QStringView folder, QStringView name);

} // namespace velmor
