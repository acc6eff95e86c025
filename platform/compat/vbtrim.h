#pragma once

#include <QString>
#include <QStringView>

namespace velmor {

// Trim as the stored formats and key rules know it: spaces only, never tabs or
// line breaks (QString::trimmed takes all white space).
inline QString VbTrim(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.sliced(begin, end - begin).toString();
}

} // namespace velmor
