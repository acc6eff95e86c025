#pragma once

// What the similar-picture and similar-audio tests share; tests only.

#include "platform/finddata.h"
#include "platform/pathhelpers.h"
#include "search/compare/duplicatesearch.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace velmor::test {

// Hands a file on disk to the check as the walk does, counting it as found.
inline void FeedFile(DuplicateSearch &search, const QString &path, qint32 sourceNr = 0)
{
    FindData fd;
    int error = 0;
    ASSERT_TRUE(FindDataOfPath(path, fd, error)) << path.toStdString();
    search.m_CurrentSourceNr = sourceNr;
    ++search.counters().FilesFound;
    qint32 attributes = qint32(fd.attributes);
    search.Search_CheckFile(xGetPath(path), xGetFileName(path), path, fd.size, fd.lastWriteDate(),
        fd.creationDate(), attributes, 0);
}

// The groups of the grid as sorted lists of file names, in group order.
inline QList<QStringList> GroupNames(const TreeListModel &grid, DuplicateSearch &search)
{
    QList<QStringList> out;
    const TreeListRowId root = search.rows().rootRow();
    for (int g = 0; g < grid.childCount(root); ++g) {
        const TreeListRowId group = grid.child(root, g);
        QStringList names;
        for (int f = 0; f < grid.childCount(group); ++f)
            names << grid.cell(grid.child(group, f), u"dupname").toString();
        names.sort();
        out << names;
    }
    return out;
}

} // namespace velmor::test
