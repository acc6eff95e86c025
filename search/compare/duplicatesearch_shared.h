#pragma once

#include "search/compare/comparesettings.h"

#include <QString>

#include <chrono>

// What the files of DuplicateSearch share among themselves.
namespace velmor::duplicatesearch_detail {

using namespace Qt::StringLiterals;

inline const QString kModule = u"frmDupSearch"_s;

inline bool intervalPassed(std::chrono::steady_clock::time_point last, double days, double fallbackDays)
{
    const double span = days > 0 ? days : fallbackDays;
    return std::chrono::steady_clock::now() - last >= std::chrono::duration<double>(span * 86400.0);
}

// The extension after the last dot and the name in front of it; a name
// without extension is its own base name. Leading dots belong to the name
// (".bashrc" has none), as every Linux tool reads it.
inline void splitFileName(const QString &fileName, QString &extension, QString &baseName)
{
    qsizetype lead = 0;
    while (lead < fileName.size() && fileName.at(lead) == u'.')
        ++lead;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    extension = dot >= lead ? fileName.mid(dot + 1) : QString();
    baseName = extension.isEmpty() ? fileName : fileName.left(dot);
}

inline bool hasCutOption(const CompareSettings &s, const QString &lowerExt)
{
    return (s.IgnoreMP3Tags && lowerExt == u"mp3"_s)
        || (s.IgnoreExif && (lowerExt == u"jpeg"_s || lowerExt == u"jpg"_s || lowerExt == u"cr2"_s))
        || (s.IgnoreFlacMetadata && lowerExt == u"flac"_s);
}

} // namespace velmor::duplicatesearch_detail
