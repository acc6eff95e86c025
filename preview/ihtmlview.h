#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace velmor {

// The preview's web browser as the pages use it. The real view sits over Qt
// WebEngine; tests use a recording fake.
class IHtmlView
{
public:
    virtual ~IHtmlView() = default;

    virtual void Navigate(const QUrl &url) = 0;
    // WebBrowser_WriteText: the complete HTML as passed; "" blanks the view.
    virtual void WriteText(const QString &html) = 0;
    // WebBrowser_WaitPageFinishLoading: until loaded, at most 5 s.
    virtual void WaitPageFinishLoading() = 0;
    virtual bool hasDocument() const = 0;
    // Our own flag, set when a page with text was written or loaded: the
    // reset rewrites only such a page.
    virtual bool bodyHasText() const = 0;
    virtual void runJavaScript(const QString &script, std::function<void(const QString &)> done = {}) = 0;

    virtual void setVisible(bool on) = 0;
    virtual bool isVisible() const = 0;
    virtual void raise() = 0; // ZOrder 0

    virtual void WebBrowser_Select_All() = 0;
    virtual void WebBrowser_Copy_Text_to_Clipboard() = 0;
    virtual void WebBrowser_Switch_WordWrap() = 0;
    virtual bool wordWrap() const = 0;
    virtual void WebBrowser_Scroll_To_Bottom() = 0;
    // The widget the window lays out; null for a view without one.
    virtual QWidget *widget() { return nullptr; }
    // Menu 380 (the host pops it up, 381 checked as word wrap is).
    virtual void setContextMenuHook(std::function<void(bool wordWrap)> hook) { Q_UNUSED(hook) }
    // Told when the page's render process ended abnormally (crash, kill,
    // failed start): what the view showed is gone; the next page starts a
    // new process.
    virtual void setFailureHook(std::function<void(const QString &error)> hook) { Q_UNUSED(hook) }
    // The scheme's colours given to every page's body (dark modes).
    virtual void setBodyColours(bool active, quint32 back, quint32 text)
    {
        Q_UNUSED(active)
        Q_UNUSED(back)
        Q_UNUSED(text)
    }
};

} // namespace velmor
