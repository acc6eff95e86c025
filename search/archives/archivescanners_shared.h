#pragma once

// What the archive scanners' files share: the window's module name for the
// texts and the member names' parts. Only the scanners' own files include it.

#include "platform/compat/vbformat.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace velmor::archivescan {

inline const QString kModule = u"frmDupSearch"_s;
inline const QString kCountPattern = u"###,###,##0"_s;

inline QString formatCount(qint64 n)
{
    return VbFormatNumber(double(n), kCountPattern);
}

inline QString lastPart(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

inline QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

} // namespace velmor::archivescan
