#pragma once

#include <QApplication>
#include <QPointer>
#include <QStyle>

namespace velmor {

// The one Style (a proxy made from a style name) over the application's
// style when that is Fusion, made at the first call; nullptr under any other
// style. It goes with the application, after every window.
template<typename Style> Style *SharedFusionProxyStyle()
{
    static QPointer<Style> shared;
    if (!qApp)
        return nullptr;
    const QString name = QApplication::style()->name();
    if (name.compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        return nullptr;
    if (!shared) {
        shared = new Style(name);
        shared->setParent(qApp);
    }
    return shared;
}

} // namespace velmor
