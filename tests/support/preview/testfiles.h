/*
 * Writes a file into a temporary folder and returns its path; a failed write records a test
 * failure but doesn't stop the caller.
 */
#pragma once

#include "tests/support/search/archives/rarfixtures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace velmor::previewfakes {

inline QString writeTestFile(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(test::WriteBytes(path, bytes)) << name;
    return path;
}

} // namespace velmor::previewfakes
