#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

namespace velmor::test {

// A temporary folder tree for file-system tests. Names are given as raw bytes
// where a test needs names that are not valid UTF-8.
class TempTree
{
public:
    TempTree();
    // Removes the tree by its byte names, so names that are not valid UTF-8 go too.
    ~TempTree();

    QString path() const { return m_dir.path(); }
    QByteArray pathBytes() const { return m_dir.path().toUtf8(); }

    // Creates the file (and its folders) below the root; returns its full path in bytes.
    QByteArray createFile(
        const QByteArray &relative, const QByteArray &content = {}, const QDateTime &modified = {});
    QByteArray createDir(const QByteArray &relative);
    QByteArray absolute(const QByteArray &relative) const;

private:
    QTemporaryDir m_dir;
};

} // namespace velmor::test
