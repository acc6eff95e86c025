#pragma once

// What the similar-picture and similar-audio tests share; tests only.

#include "platform/files/finddata.h"
#include "platform/files/pathhelpers.h"
#include "search/compare/duplicatesearch.h"
#include "tests/support/ui/runtime/treelist/gridgroups.h"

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

} // namespace velmor::test
