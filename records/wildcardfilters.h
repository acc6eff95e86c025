#pragma once

#include "records/filterlist.h"

#include <QString>

namespace velmor {

FilterList &FileFilters();
FilterList &FolderFilters();

// 0 plain name, 1 plain path, 2 wildcard name, 3 wildcard path.
qint32 FilterTyp_Festlegen(const QString &pattern, quint8 wildcardsAsText);
// Lower-cases (unless case-sensitive) and expands %NAME% in every pattern,
// compiles the wildcard ones and drops the disabled entries. A malformed
// pattern is reported once here and its entry switched off.
void Init_All_Filters();
// -1 when the folder matches a pattern of the folder list, else 0.
qint32 Check_Filter_Ordner(const QString &name, const QString &path);
// -1 when the file matches a pattern of the file list, else 0.
qint32 Check_Filter_Dateien(const QString &name, const QString &path);

// Wildcard match without regard to case / by character codes; a malformed
// pattern throws RuntimeError 93.
bool LikeText(const QString &text, const QString &pattern);
bool LikeBinary(const QString &text, const QString &pattern);
bool EqualsBinary(const QString &text, const QString &other);

QString EscapeWildcards(const QString &text);
QString UnescapeWildcards(const QString &text);

} // namespace velmor
