#pragma once

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyle>

namespace velmor {

using namespace Qt::StringLiterals;

// The one Style (a proxy made from a style name) over the application's
// style when that is Fusion, made at the first call; nullptr under any other
// style. It goes with the application, after every window.
template<typename Style> Style *SharedFusionProxyStyle()
{
    static QPointer<Style> shared;
    if (!qApp)
        return nullptr;
    const QString name = QApplication::style()->name();
    if (name.compare(u"fusion"_s, Qt::CaseInsensitive) != 0)
        return nullptr;
    if (!shared) {
        shared = new Style(name);
        shared->setParent(qApp);
    }
    return shared;
}

// Whether the painter draws pixels straight as given (no scale, rotation,
// opacity, blending or smoothing): the only case where the proxies' short
// ways of drawing come out as the style's own.
inline bool PlainPainter(const QPainter *painter)
{
    return painter->transform().type() <= QTransform::TxTranslate && painter->opacity() == 1.0
        && painter->compositionMode() == QPainter::CompositionMode_SourceOver
        && !painter->testRenderHint(QPainter::Antialiasing);
}

} // namespace velmor
