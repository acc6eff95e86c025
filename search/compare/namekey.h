#pragma once

#include <QString>

namespace velmor {

struct CompareSettings;

// The name with every character of IgnoreCharsText removed (exact, case-sensitive).
QString Search_ReplaceFileNameChars(const QString &name, const CompareSettings &settings);
// The name with every text of IgnoreTextText removed (exact; an empty text removes nothing).
QString Search_ReplaceFileNameText(const QString &name, const CompareSettings &settings);
// The name key of a base name: characters, then texts removed (each when its
// option is on), then cut by the name mode. May be empty.
QString NameKeyOf(const QString &baseName, const CompareSettings &settings);

} // namespace velmor
