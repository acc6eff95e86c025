/*
 * Exports one unmangled entry point that hands out static methods of WebEngineHtmlView as a table
 * of callbacks.
 */
#include "preview/componentmodule.h"
#include "preview/webengineview.h"

extern "C" const velmor::WebComponent *velmor_web_component()
{
    using velmor::WebEngineHtmlView;
    // Static storage keeps the returned pointer valid after the call.
    static const velmor::WebComponent component {
        [](QWidget *parent) -> velmor::IHtmlView * { return WebEngineHtmlView::take(parent); },
        [](QWidget *view) { WebEngineHtmlView::keep(qobject_cast<WebEngineHtmlView *>(view)); },
        [] { return WebEngineHtmlView::warmStep(); },
        [] { WebEngineHtmlView::startEngine(); },
    };
    return &component;
}
