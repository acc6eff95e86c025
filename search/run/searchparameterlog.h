#pragma once

#include <QList>
#include <QStringList>

namespace velmor {

struct CompareSettings;
struct SearchOptions;
struct SourceFolderEntry;

// The parameter block at the head of every search log, from the first line
// shown in the log pane on ("Suchmethode: ..."); the separator and the
// program title before it go to the file only. databaseOpen: whether the
// checksum database connection is open.
QStringList SearchParameterLines(const SearchOptions &options, const CompareSettings &settings,
    const QList<SourceFolderEntry> &sources, const QString &description, bool databaseOpen);

} // namespace velmor
