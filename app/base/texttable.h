#pragma once

#include "records/cstringcollection.h"

#include <QString>

namespace velmor {

// The translation table: each text of the language file under the key "T" and
// its id ("T447"). Empty while German is used. Filled once at start-up, read
// only afterwards.
extern CStringCollection g_TextTable;

// The translated text of an id, or "" for none: the built-in German (language
// 7), ids 0 and below, an empty table and a missing key all give "".
QString TextTableLookup(qint32 id);
// Makes TL answer from g_TextTable. The start-up calls it once.
void InstallTextLookup();

} // namespace velmor
