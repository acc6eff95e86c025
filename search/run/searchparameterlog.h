#pragma once

#include <QList>
#include <QStringList>

namespace velmor {

struct CompareSettings;
struct SearchSetupValues;
struct SourceFolderEntry;

// The parameter block at the head of every search log, from the first line
// shown in the log pane on ("Suchmethode: ..."); the separator and the
// program title before it go to the file only. databaseOpen: whether the
// checksum database connection is open.
QStringList SearchParameterLines(const SearchSetupValues &setup, const CompareSettings &settings,
    const QList<SourceFolderEntry> &sources, const QString &description, bool databaseOpen);

} // namespace velmor
