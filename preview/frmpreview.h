#pragma once

#include "preview/previewdispatch.h"
#include "preview/previewhost.h"
#include "preview/previewviewerset.h"
#include "result/view/resultpreview.h"
#include "result/view/resultpreviewcommands.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QStatusBar;

namespace velmor {

class IHtmlView;
class IPreviewPlayer;
class PictureBox;
class RichTextBox;
class ThumbnailGrid;
class PreviewExtensionLists;

// The outside components of the window. A factory left empty gives a
// component that is not there (the viewer is not offered); tests pass fakes,
// the program DefaultPreviewComponents().
//
// A component with an installed check is made when a viewer first needs it,
// not at load: the load settles the viewer flags from the check alone, so a
// component that is never used is never started. Without a check the
// component is made at load.
struct PreviewComponents
{
    std::function<IHtmlView *(QWidget *parent)> browser;
    // Takes back a browser the preview made, before the preview goes; without
    // it the browser goes with its parent.
    std::function<void(QWidget *browser)> releaseBrowser;
    std::function<IPreviewPlayer *(QWidget *parent)> wmp; // the Qt Multimedia player
    std::function<IPreviewPlayer *(QWidget *parent)> vlc; // libvlc
    std::function<bool()> mediaInfo; // MediaInfoOK
    std::function<bool()> browserInstalled;
    std::function<bool()> wmpInstalled;
    std::function<bool()> vlcInstalled;
    // Starts the browser's engine while the program idles, its module read
    // on a thread: the first page shown then finds it running. May be empty.
    std::function<void()> warmBrowser;
};

// The preview window: docked in the result window or free-standing, it shows
// the result grid's current row through the dispatch and its viewers.
class frmPreview final : public QWidget,
                         public ResultPreview,
                         public ResultPreviewCommands,
                         public PreviewFrame
{
    Q_OBJECT
public:
    frmPreview(PreviewResultHost &host, PreviewComponents components, QWidget *parent = nullptr);
    ~frmPreview() override;

    // --- ResultPreview -----------------------------------------------------------------------
    void Report_FilePreview_Show(bool ShowAgain, bool NoDoEvents, int ForceDisplay, int MouseButton) override;
    void Report_FilePreview_Reset() override;
    // The clock of the key-repeat window (steady milliseconds); tests move it
    // on instead of sleeping. Empty: the steady clock.
    void setShowClock(std::function<qint64()> nowMs)
    {
        m_sinceLastShow.now = std::move(nowMs);
        m_sinceLastShow.started = -1;
    }
    void setCaptionAndIcon(const QString &caption, const QString &iconResource) override;
    bool isLoaded() const override { return true; }
    QWidget *window() override { return this; }
    bool m_ShowWindowExtern() const override { return m_showWindowExtern; }
    void setShowWindowExtern(bool on) override { m_showWindowExtern = on; }
    void setInitFensterPosDone(bool done) override { m_initFensterPosDone = done; }
    void savePlacement() override;
    void loadPlacement() override;
    void setThumbnailFontSize(double points) override;
    void Resize_Thumbview() override;
    void Thumbview_Change_FileSize(int formatType) override;

    // --- FilePreviewState ------------------------------------------------------------------
    bool VLCplayerOK = false;
    int MPlayerOK = 0;
    bool MediaInfoOK = false;
    int m_tvwThumbnailWidth() const override;
    int m_ViewHeight = 0;

    // Init_File_Preview_Endungen: the five texts from the preview page's lists.
    void Init_File_Preview_Endungen(const PreviewExtensionLists &lists);
    PreviewExtensionTexts &extensionTexts() { return m_dispatch->extensions(); }
    // Report_Refresh_Group_Thumbnail's and the EXIF page's bound.
    int thumbnailBound() const;

    // --- ResultPreviewCommands ------------------------------------------------------------
    // The viewer-list commands 311, 312, 318, 241, 422 and 240 on the current
    // file: the main window's lists change, the texts are rebuilt and the
    // file is shown again.
    void File_AddPreviewText() override { viewerListCommand(311); }
    void File_AddPreviewIE() override { viewerListCommand(312); }
    void File_AddPreviewMP() override { viewerListCommand(318); }
    void File_AddPreviewVLC() override { viewerListCommand(241); }
    void File_AddPreviewPics() override { viewerListCommand(422); }
    void File_RemoveFromPluginList() override { viewerListCommand(240); }
    // The browser commands 421, 382, 381 and the file manager's scroll.
    void WebBrowser_Select_All() override;
    void WebBrowser_Copy_Text_to_Clipboard() override;
    void WebBrowser_Switch_WordWrap() override;
    void WebBrowser_Scroll_To_Bottom();
    int textViewScrollBars() const override;
    void setTextViewScrollBars(int value) override;
    QString textViewSelection() const override;
    void Report_Group_Tumbnails_show(TreeListRowId group, bool ShowAgain) override;
    void viewerListCommand(int command);
    bool webBrowserWordWrap() const;
    // The text view's commands 361 (copy) and 362 (word wrap).
    void TextView_Copy();
    void TextView_Switch_WordWrap();

    // Views, for the result window's commands, tests and grabs.
    RichTextBox *rtfVorschau() const { return m_rtf; }
    PictureBox *picVorschau() const { return m_picVorschau; }
    PictureBox *picLoad() const { return m_picLoad; }
    IHtmlView &WebBrowser1() { return *m_html; }
    ThumbnailGrid &tvwThumbnail() { return *m_thumbs; }
    IPreviewPlayer &wmpPlayer() { return *m_wmp; }
    IPreviewPlayer &vlcPlayer() { return *m_vlc; }
    QString panelText(int panel) const;
    bool statusBarVisible() const;
    const QString &caption() const { return m_caption; }
    const QString &iconResource() const { return m_icon; }
    PreviewDispatch &dispatch() { return *m_dispatch; }
    // Waits for the viewers' workers (tests, close).
    void waitForWorkers();
    // Work of the current show still runs apart (workers, slices, a fill).
    bool workPending() const;
    // The last show ended on the error page.
    bool errorPageShown() const { return m_errorPage; }

    // --- PreviewFrame --------------------------------------------------------------------------
    std::optional<PreviewRow> currentRow() override;
    int checkedViewerCommand() override { return m_host.checkedViewerCommand(); }
    void stopMediaTimer() override { m_timerMPlayer.stop(); }
    void setCaption(const QString &caption) override;
    void setIcon(const QString &iconResource) override;
    void setPanelText(int panel, const QString &text) override;
    void setPanelVisible(int panel, bool on) override;
    void setStatusBarVisible(bool on) override;
    void setBusyCursor(bool on) override;
    void doEvents() override;
    void setRedrawOn() override;
    void setLastVorschauDatei(const QString &path) override { m_host.setLastVorschauDatei(path); }
    void hideTextView() override;
    void clearTextView() override;
    void showErrorText(const QString &text) override;
    void hidePictureBox() override;
    void hideThumbnails() override;
    void Form_Resize() override;
    void Resize_WebBrowser() override;

signals:
    void captionChanged(const QString &caption);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Viewers;
    class Cells;
    void Form_Load();
    void Init_File_Preview();
    void Init_DarkMode();
    void SetRTFcolor();
    // A component made on first use: its widget joins the layout, or its
    // viewer goes as if it had been missing at load.
    void componentMade(QWidget *widget);
    void playerMissing(bool vlc);
    void showNow();
    // The browser's page went with its render process: the error page.
    void webViewFailed(const QString &error);
    void showWebFailure();

    PreviewResultHost &m_host;
    PreviewComponents m_components;
    QStatusBar *m_sbr = nullptr;
    QLabel *m_panels[3] = {};
    PictureBox *m_picLoad = nullptr;
    PictureBox *m_picVorschau = nullptr;
    RichTextBox *m_rtf = nullptr;
    std::unique_ptr<IHtmlView> m_ownedHtml;
    IHtmlView *m_html = nullptr;
    std::unique_ptr<IPreviewPlayer> m_ownedWmp, m_ownedVlc;
    IPreviewPlayer *m_wmp = nullptr;
    IPreviewPlayer *m_vlc = nullptr;
    ThumbnailGrid *m_thumbs = nullptr;
    std::unique_ptr<Cells> m_cells;
    std::unique_ptr<Viewers> m_viewers;
    std::unique_ptr<PreviewDispatch> m_dispatch;
    PreviewGeneration m_generation;
    QTimer m_timerMPlayer;
    // Key repeat: a show asked while one is queued replaces it.
    QTimer m_coalesce;
    struct ShowClock
    {
        std::function<qint64()> now;
        QElapsedTimer steady;
        qint64 started = -1;
        qint64 read() const { return now ? now() : steady.elapsed(); }
        bool isValid() const { return started >= 0; }
        qint64 elapsed() const { return read() - started; }
        void start()
        {
            if (!steady.isValid())
                steady.start();
            started = read();
        }
    } m_sinceLastShow;
    struct PendingShow
    {
        bool showAgain = false;
        bool noDoEvents = false;
        int forceDisplay = -1;
        int mouseButton = 0;
    } m_pending;
    bool m_showWindowExtern = false;
    bool m_initFensterPosDone = false;
    QString m_caption;
    QString m_icon;
    bool m_errorPage = false;
    bool m_statusBarOn = true;
    int m_showDepth = 0; // shows running, nested ones inside a page wait too
    QString m_webFailure;
};

} // namespace velmor
