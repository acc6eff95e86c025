#pragma once

#include "preview/extensionlists.h"
#include "preview/previewgeneration.h"

#include <QString>

#include <optional>

namespace velmor {

class IHtmlView;
class IPreviewPlayer;

// A result row as the preview reads it.
struct PreviewRow
{
    int level = 0; // 0 root, 1 group, 2 file
    QString path; // File_GetPathFromNode
    QString dupname; // "dupname"
    int archiv = 0; // "archiv": 0 plain file, 2 RAR, else another archive kind
    qint64 size = 0; // File_GetSize
    qint64 rowId = -1;
};

// The preview window's frame and plain views as the dispatch drives them.
class PreviewFrame
{
public:
    virtual ~PreviewFrame() = default;

    // The grid's current row, else its first selected row.
    virtual std::optional<PreviewRow> currentRow() = 0;
    // The first checked of the viewer commands 401 to 407, else -1.
    virtual int checkedViewerCommand() = 0;

    virtual void stopMediaTimer() = 0; // TimerMPlayer
    virtual void setCaption(const QString &caption) = 0;
    virtual void setIcon(const QString &iconResource) = 0;
    virtual void setPanelText(int panel, const QString &text) = 0;
    virtual void setPanelVisible(int panel, bool on) = 0;
    virtual void setStatusBarVisible(bool on) = 0;
    virtual void setBusyCursor(bool on) = 0;
    virtual void doEvents() = 0;
    virtual void setRedrawOn() = 0;
    // The result window's m_sLastVorschauDatei.
    virtual void setLastVorschauDatei(const QString &path) = 0;

    virtual void hideTextView() = 0;
    virtual void clearTextView() = 0;
    // The error page: plain text, in the scheme's colours, shown in front.
    virtual void showErrorText(const QString &text) = 0;
    virtual void hidePictureBox() = 0; // and clears its picture
    virtual void hideThumbnails() = 0;
    virtual void Form_Resize() = 0;
    virtual void Resize_WebBrowser() = 0;
};

// The show procedures; each returns true, or false with an error text.
class PreviewViewers
{
public:
    virtual ~PreviewViewers() = default;

    virtual bool showUnknownFormat(const QString &path, const PreviewRow &row, QString &error) = 0;
    virtual bool showWordPad(const QString &path, const QString &name, const QString &key, QString &error)
        = 0;
    virtual bool showIE(const QString &path, const QString &key, const PreviewRow &row, QString &error) = 0;
    virtual bool showPicture(const QString &path, const QString &key, const PreviewRow &row, QString &error)
        = 0;
    virtual bool showWMP(const QString &path, const QString &name, QString &error, int mouseButton) = 0;
    virtual bool showVLC(const QString &path, const QString &name, QString &error, int mouseButton) = 0;
    virtual bool showEXIF(const QString &path, const QString &key, const PreviewRow &row, QString &error) = 0;
    virtual bool showMediaInfo(const QString &path, const QString &name, const QString &key, QString &error)
        = 0;
    virtual bool showLogFile(QString &error) = 0;
    virtual void showGroupThumbnails(const PreviewRow &row, bool showAgain) = 0;
    // The temporary copy of an archive member ("" when none); silent.
    virtual QString createTempFileFromRar(const PreviewRow &row, QString &error) = 0;
    virtual QString createTempFileFrom7Zip(const PreviewRow &row, QString &error) = 0;
    // The last of those two was stopped by the user.
    virtual bool extractionCancelled() const { return false; }
};

// Report_FilePreview_Show and Report_FilePreview_Reset: which viewer a row
// gets, the other viewers switched off, the file remembered, and every
// failure turned into the error page.
class PreviewDispatch
{
public:
    PreviewDispatch(PreviewFrame &frame, PreviewViewers &viewers, IHtmlView &html, IPreviewPlayer &wmp,
        IPreviewPlayer &vlc, PreviewGeneration generation = {});

    void Report_FilePreview_Show(bool ShowAgain, bool NoDoEvents, int &ForceDisplay, int MouseButton);
    void Report_FilePreview_Reset();
    // The error page for a viewer whose work apart failed after the show.
    void Report_FilePreview_ShowError(const QString &path, const QString &error)
    {
        showErrorPage(path, error);
    }

    // The mode of a viewer command 401 to 407; 0 for any other value.
    static int modeForCommand(int command);

    PreviewExtensionTexts &extensions() { return m_ext; }
    const QString &m_LastShownFile() const { return m_lastShownFile; }
    const QString &m_LastShownExt() const { return m_lastShownExt; }
    int m_LastPreviewMode() const { return m_lastPreviewMode; }
    int m_CurrentView() const { return m_currentView; }
    void setCurrentView(int view) { m_currentView = view; }

    // The generation a viewer's work apart must still hold when it is applied.
    PreviewGeneration &generation() { return m_generation; }
    bool isCurrent(quint64 generation) const { return m_generation.isCurrent(generation); }

private:
    void forget();
    void showErrorPage(const QString &path, const QString &error);
    void switchOtherViewersOff(int mode);
    bool runViewer(int mode, const QString &path, const QString &key, const PreviewRow &row, int mouseButton,
        QString &error);

    PreviewFrame &m_frame;
    PreviewViewers &m_viewers;
    IHtmlView &m_html;
    IPreviewPlayer &m_wmp;
    IPreviewPlayer &m_vlc;
    PreviewExtensionTexts m_ext;
    PreviewGeneration m_generation;
    QString m_lastShownFile;
    QString m_lastShownExt;
    int m_lastPreviewMode = -1;
    int m_currentView = 0;
};

} // namespace velmor
