#pragma once

#include <QList>
#include <QString>

#include <array>

namespace velmor {

// The folders the source-folder page offers: column 0 empty, 1 identifier,
// 2 display name, 3 path. The row count is the caller's own and only grows.
using FolderChoiceRow = std::array<QString, 4>;
using FolderChoiceTable = QList<FolderChoiceRow>;

// Appends a row at position count (enlarging the table to count rows first) and adds one to count.
void AppendFolderChoice(
    FolderChoiceTable &table, qint32 &count, const QString &id, const QString &name, const QString &path);

} // namespace velmor
