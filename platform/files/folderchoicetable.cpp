/*
 * Writes a row at the caller's count, so rows left beyond that position are cut off.
 */
#include "platform/files/folderchoicetable.h"

namespace velmor {

void AppendFolderChoice(
    FolderChoiceTable &table, qint32 &count, const QString &id, const QString &name, const QString &path)
{
    table.resize(qsizetype(count) + 1);
    table[count] = { QString(), id, name, path };
    ++count;
}

} // namespace velmor
