#pragma once

#include "preview/ihtmlview.h"

#include <QTemporaryDir>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <memory>

class QWebEngineProfile;

namespace velmor {

// Lets the preview reach only files and inline data: moving through rows
// never touches the network.
class LocalOnlyInterceptor final : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    static bool allowed(const QUrl &url);
};

// The preview's web browser over Qt WebEngine: no script of the pages runs
// (our DOM work runs in a world of its own), downloads are cancelled, the
// context menu and the keys are the program's.
class WebEngineHtmlView final : public QWebEngineView, public IHtmlView
{
    Q_OBJECT
public:
    explicit WebEngineHtmlView(QWidget *parent = nullptr);
    ~WebEngineHtmlView() override;

    void Navigate(const QUrl &url) override;
    void WriteText(const QString &html) override;
    void WaitPageFinishLoading() override;
    bool hasDocument() const override { return m_document; }
    bool bodyHasText() const override { return m_bodyText; }
    void runJavaScript(const QString &script, std::function<void(const QString &)> done = {}) override;
    void setVisible(bool on) override { QWebEngineView::setVisible(on); }
    bool isVisible() const override { return QWebEngineView::isVisible(); }
    void raise() override { QWebEngineView::raise(); }
    void WebBrowser_Select_All() override;
    void WebBrowser_Copy_Text_to_Clipboard() override;
    void WebBrowser_Switch_WordWrap() override;
    bool wordWrap() const override { return m_wordWrap; }
    void WebBrowser_Scroll_To_Bottom() override;
    QWidget *widget() override { return this; }

    // The scheme's colours given to every written page's body (dark modes).
    void setBodyColours(bool active, quint32 back, quint32 text) override;
    void setContextMenuHook(std::function<void(bool wordWrap)> hook) override
    {
        contextMenuHook = std::move(hook);
    }
    std::function<void(bool wordWrap)> contextMenuHook;
    void setFailureHook(std::function<void(const QString &error)> hook) override
    {
        failureHook = std::move(hook);
    }
    std::function<void(const QString &error)> failureHook;
    bool isLoading() const { return m_loading; }

    // Chromium's sandbox cannot run as root: off then (call before the first view).
    static void prepareEnvironment();
    // Starts the engine here and now unless it runs: its start writes to the
    // process environment, which other threads must not be reading then.
    static void startEngine();
    static bool engineStarted();
    // The profile every view's page uses; it lives until the program quits.
    static QWebEngineProfile *previewProfile();
    // A view for parent: one kept from a window that went and blank by now,
    // else a new one.
    static WebEngineHtmlView *take(QWidget *parent);
    // Keeps a view whose window goes, blank and hidden, for the next window
    // (as many as were open at once); they go when the program quits.
    static void keep(WebEngineHtmlView *view);
    // The engine's start in steps ahead of the first take: the profile, then
    // one kept view. False when nothing is left to start.
    static bool warmStep();
    // Whether a kept view waits, blank, for the next take.
    static bool hasKeptView();
    // Whether any view is kept, blank or on its way there.
    static bool anyViewKept();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loaded(bool ok);
    void renderProcessEnded(int status, int exitCode);
    void applyBodyColours();
    void blankAgainLater();
    bool blankAndIdle() const { return m_parked && m_blank && !m_loading; }

    QWebEngineProfile *m_profile = nullptr;
    QTemporaryDir m_bigPages; // pages over the inline limit go through a file
    bool m_loading = false;
    bool m_document = false;
    bool m_bodyText = false;
    bool m_wordWrap = false;
    bool m_coloursActive = false;
    quint32 m_back = 0xFFFFFF, m_text = 0;
    QObject *m_filtered = nullptr;
    // Kept between windows: handed out only once the blank page written when
    // it was kept has loaded; a page asked for while an earlier one is still
    // on its way can be lost with it.
    bool m_parked = false;
    bool m_blank = false;
    int m_blankAsks = 0; // asked again after the blank was lost
};

} // namespace velmor
