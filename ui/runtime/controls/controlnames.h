#pragma once

#include <QString>

namespace velmor {

using namespace Qt::StringLiterals;

// Object names as the windows' control arrays spell them, "name(i)": the
// translation, the colouring walk and the tests find controls by them.
template<class W> W *Named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

inline QString Indexed(const char *name, qint32 i)
{
    return u"%1(%2)"_s.arg(QString::fromUtf8(name)).arg(i);
}

} // namespace velmor
