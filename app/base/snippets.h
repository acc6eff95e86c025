#pragma once

#include <QString>
#include <QStringList>

namespace velmor {

using namespace Qt::StringLiterals;

// Short texts translated once at start, right after the language is loaded,
// because tight loops and the formatters need them. A later change of the
// interface language takes effect at the next start.
inline QString g_TextEscHint; // 3840
inline QString g_TextFileCount; // 3762, ends in a blank
inline QString g_TextUnpacking; // 5168
inline QString g_TextComparingContent; // 5185
// Indexes 0 to 5: Bytes, KB, MB, GB, TB, and the name of the automatic choice.
inline QStringList g_SizeUnitNames;
// The maker's web site host the about box shows by default, by interface language.
inline QString g_HomepageHost;

// The two hosts (build settings).
inline const QString kHomepageHostGerman = u"de.velmor.example"_s;
inline const QString kHomepageHostInternational = u"www.velmor.example"_s;

// The attribute letters and their order live with the attribute formatter
// (platform/formats/formatting.h), their only reader.

// Fills the globals above from g_LanguageId and the text lookup, and hands
// the unit names to the size formatters.
void Init_Textbausteine();

} // namespace velmor
