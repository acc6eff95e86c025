#pragma once

#include <QString>

namespace velmor {

// Keeps a stored password from being readable at a glance (exclusive or with a
// repeating key, written as upper-case hex); anyone with the key can undo it.
// Crypt works on Windows-1252 bytes (two digits each), CryptUnicode on UTF-16
// code units (four digits each). scramble turns plain text into the stored form,
// otherwise the stored form back into plain text; lower-case digits read too.
QString Crypt(const QString &text, bool scramble, const QString &key);
QString CryptUnicode(const QString &text, bool scramble, const QString &key);

// The key of the stored proxy password. It is a setting; an empty setting means the
// value every earlier version used, so passwords stored before still read back.
QString ScramblerKey(const QString &keySetting);
extern const char kDefaultScramblerKey[];

// What a log shows instead of a password or its scrambled form: never the text, nor its length.
QString MaskSecret(const QString &secret);

} // namespace velmor
