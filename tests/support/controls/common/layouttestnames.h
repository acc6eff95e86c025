#pragma once

#include <QStringList>

#include <initializer_list>

namespace velmor::test {

// A key list written as plain literals, for the property-bag order checks.
inline QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out.append(QString::fromLatin1(n));
    return out;
}

} // namespace velmor::test
