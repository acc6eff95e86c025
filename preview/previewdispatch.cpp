/*
 * Decides what the preview shows for the grid's current row and brings the frame, the browser and
 * the two players into that state. Report_FilePreview_Show ends early for no row, a root, a group
 * or a file already shown; otherwise it finds a mode, extracts an archive member, switches the
 * other viewers off and runs the one for the mode. A viewer's false or a std::exception leads to
 * the error page, which forgets the file so that choosing it again retries. The generation
 * advances with each new file request and each reset, which makes results of earlier work
 * recognisable as outdated.
 */
#include "preview/previewdispatch.h"

#include "platform/compat/tl.h"
#include "platform/formats/formatting.h"
#include "platform/files/pathhelpers.h"
#include "preview/ihtmlview.h"
#include "preview/ipreviewplayer.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// The first two are values of PreviewRow::level, the last one of PreviewRow::archiv. A file row's
// level is 2 as well, so the last must not be compared with a level.
constexpr int kRoot = 0;
constexpr int kGroup = 1;
constexpr int kRarArchive = 2;

} // namespace

// Only references are kept: the frame, viewers, browser and players must outlive the dispatch.
PreviewDispatch::PreviewDispatch(PreviewFrame &frame, PreviewViewers &viewers, IHtmlView &html,
    IPreviewPlayer &wmp, IPreviewPlayer &vlc, PreviewGeneration generation)
    : m_frame(frame)
    , m_viewers(viewers)
    , m_html(html)
    , m_wmp(wmp)
    , m_vlc(vlc)
    , m_generation(std::move(generation))
{ }

// The numbers do not run in step: 403 is mode 4 (showWMP) and 404 is mode 3 (showPicture). Mode 0
// leads runViewer to the unknown-format page.
int PreviewDispatch::modeForCommand(int command)
{
    switch (command) {
    case 401:
        return 1;
    case 402:
        return 2;
    case 403:
        return 4;
    case 404:
        return 3;
    case 405:
        return 5;
    case 406:
        return 6;
    case 407:
        return 7;
    default:
        return 0;
    }
}

// Clears the path here and in the frame together. m_lastPreviewMode may stay, as it is compared
// only when the path matches.
void PreviewDispatch::forget()
{
    m_lastShownFile.clear();
    m_frame.setLastVorschauDatei(QString());
}

// ForceDisplay is read and written: -1 is replaced by the checked viewer command, and the caller
// sees the new value. ShowAgain lets a file already shown be shown in another mode; MouseButton 1
// lets a repeated choice start a player.
void PreviewDispatch::Report_FilePreview_Show(
    bool ShowAgain, bool NoDoEvents, int &ForceDisplay, int MouseButton)
{
    // Both stand outside the try so that the error page can use them after an exception; path is
    // still empty if it came before a file row was reached.
    QString path;
    QString error;
    try {
        m_frame.stopMediaTimer();
        const std::optional<PreviewRow> found = m_frame.currentRow();
        if (!found) {
            Report_FilePreview_Reset();
            if (m_currentView != 1) {
                m_frame.setCaption(TL(3648, u"Dateivorschau"_s));
                m_frame.setIcon(u"ICON_PREVIEW"_s);
                m_currentView = 1;
            }
            for (int panel = 1; panel <= 3; ++panel)
                m_frame.setPanelText(panel, QString());
            return;
        }
        const PreviewRow &row = *found;
        // A file row loses only the thumbnails here. The same file may be playing, and a reset
        // would stop it and forget its path.
        if (row.level == kRoot || row.level == kGroup)
            Report_FilePreview_Reset();
        else
            m_frame.hideThumbnails();

        if (row.level == kRoot) {
            m_frame.setPanelText(2, QString());
            m_frame.setPanelText(3, QString());
            m_frame.setPanelVisible(2, false);
            m_frame.setPanelVisible(3, true);
            m_frame.setStatusBarVisible(true);
            if (m_viewers.showLogFile(error)) {
                m_lastShownFile.clear();
                return;
            }
            showErrorPage(QString(), error);
            return;
        }
        if (row.level == kGroup) {
            m_frame.setCaption(TL(5440, u"Gruppenvorschau"_s));
            if (m_currentView != 2) {
                m_frame.setIcon(u"ICON_GROUP"_s);
                m_currentView = 2;
            }
            m_frame.setPanelText(2, QString());
            m_frame.setPanelText(3, QString());
            m_frame.setPanelVisible(2, true);
            m_frame.setPanelVisible(3, false);
            m_frame.setStatusBarVisible(true);
            m_viewers.showGroupThumbnails(row, ShowAgain);
            return;
        }

        path = row.path;
        if (ForceDisplay == -1)
            ForceDisplay = m_frame.checkedViewerCommand();
        // Lower case first, so "a.TXT" and "a.txt" get the same key.
        const QString key = PreviewExtensionTexts::extensionKey(path.toLower());
        int mode = ForceDisplay == -1 ? m_ext.modeForKey(key) : modeForCommand(ForceDisplay);

        if (path == m_lastShownFile) {
            // Choosing the shown file again loads nothing; the left button only sets its player
            // going.
            if (!ShowAgain) {
                if (MouseButton == 1 && mode == 5 && m_vlc.available())
                    m_vlc.play();
                else if (MouseButton == 1 && mode == 4)
                    m_wmp.play();
                return;
            }
            // Only a changed mode shows the file again: a .log shown as a picture by command 404
            // has mode 3, and with the command unchecked the text list gives 1.
            if (mode == m_lastPreviewMode)
                return;
        }

        // A new request: whatever a worker still delivers for the old one is dropped.
        m_generation.advance();
        // The row's own path is kept, before path may become that of a temporary copy; the
        // comparison above would never match a copy such as "/tmp/x/a.log".
        m_lastShownFile = path;
        m_frame.setLastVorschauDatei(path);
        m_lastShownExt = xGetExtension(xGetFileName(path)).toLower();
        for (int panel = 1; panel <= 3; ++panel)
            m_frame.setPanelText(panel, QString());

        // Mode 0 needs no copy: the unknown-format page is given the path inside the archive.
        if (mode != 0 && row.archiv != 0) {
            QString extractError;
            path = row.archiv == kRarArchive ? m_viewers.createTempFileFromRar(row, extractError)
                                             : m_viewers.createTempFileFrom7Zip(row, extractError);
            // Stopped by the user: no copy for a viewer, which fails as it would on
            // "", so the error page forgets the file and choosing the row again retries.
            if (path.isEmpty() && extractError.isEmpty() && m_viewers.extractionCancelled()) {
                QString cancelled = TL(5392,
                    u"INFO: Das Entpacken der Datei '%1' aus der Archivdatei '%2' wurde vom "
                    "Anwender abgebrochen"_s,
                    row.dupname, xGetPath(row.path));
                if (cancelled.startsWith(u"INFO: "_s))
                    cancelled.remove(0, 6); // the error page puts "ERROR: " before it
                // The empty path selects the general heading, as the message names the file
                // itself.
                showErrorPage(QString(), cancelled);
                return;
            }
            // No copy without a reason still must not reach a viewer with "".
            if (path.isEmpty() && extractError.isEmpty())
                extractError = TL(4021,
                    u"Beim Entpacken der Datei '%1' aus der Archivdatei '%2' ist ein Fehler "
                    "aufgetreten: %3"_s,
                    row.dupname, xGetPath(row.path), u"-"_s);
            if (!extractError.isEmpty()) {
                mode = 0;
                error = extractError; // the unknown-format page lists it
            }
        }

        m_frame.setBusyCursor(true);
        // Stored after a failed extraction has made the mode 0, but before a missing player does.
        // With ShowAgain, the failed extraction is therefore tried again, while a file whose
        // player is missing stays on its page.
        m_lastPreviewMode = mode;
        if (!NoDoEvents)
            m_frame.doEvents();
        switchOtherViewersOff(mode);

        // A missing player gives the unknown-format page instead of an error, so the file stays
        // remembered.
        if ((mode == 5 && !m_vlc.available()) || (mode == 4 && !m_wmp.available()))
            mode = 0;

        m_frame.setPanelText(1, TL(5458, u"Lade '%1'..."_s, path));
        m_frame.setPanelText(3, FormatSizeAuto(row.size, true));

        if (runViewer(mode, path, key, row, MouseButton, error)) {
            // For an archive member this is the path of the copy.
            m_frame.setPanelText(1, path);
            if (m_html.isVisible() && mode != 5)
                m_frame.Resize_WebBrowser();
            m_frame.setBusyCursor(false);
            return;
        }
    } catch (const std::exception &e) {
        // Gives exceptions a fixed form with zeros: "bad" becomes "0 - bad (Line: 0)".
        error = u"0 - "_s + QString::fromUtf8(e.what()) + u" (Line: 0)"_s;
    }
    showErrorPage(path, error);
}

void PreviewDispatch::switchOtherViewersOff(int mode)
{
    // Of the modes 0 to 7, only 1, 3 and 4 hide the browser; the others leave it as it is.
    if (mode != 0 && mode != 2 && mode != 5 && mode != 6 && mode != 7)
        m_html.setVisible(false);
    if (mode != 3)
        m_frame.hidePictureBox();
    if (mode != 1)
        m_frame.hideTextView();
    if (m_wmp.available() && mode != 4) {
        m_wmp.stop();
        m_wmp.clearMedia();
        m_wmp.setVisible(false);
    }
    if (m_vlc.available() && mode != 5) {
        m_vlc.setVisible(false);
        m_vlc.stop();
        m_vlc.clearMedia();
        m_vlc.setControlPanelVisible(false);
    }
}

// Sets the panels and status bar for the mode, then returns the viewer's own answer. For an
// archive member, path is the copy while row still describes the member, hence the name from
// row.dupname.
bool PreviewDispatch::runViewer(
    int mode, const QString &path, const QString &key, const PreviewRow &row, int mouseButton, QString &error)
{
    switch (mode) {
    case 1:
        m_frame.setPanelVisible(2, false);
        m_frame.setPanelVisible(3, true);
        m_frame.setStatusBarVisible(true);
        return m_viewers.showWordPad(path, row.dupname, key, error);
    case 2:
        m_frame.setPanelVisible(3, true);
        m_frame.setStatusBarVisible(true);
        return m_viewers.showIE(path, key, row, error);
    case 3: {
        m_frame.setBusyCursor(true);
        m_frame.setPanelText(1, TL(5458, u"Lade '%1'..."_s, row.dupname));
        m_frame.setPanelVisible(2, true);
        m_frame.setPanelVisible(3, true);
        m_frame.setStatusBarVisible(true);
        const bool ok = m_viewers.showPicture(path, key, row, error);
        // Reached on failure too; after an exception, showErrorPage resets the cursor.
        m_frame.setBusyCursor(false);
        return ok;
    }
    case 4:
        m_frame.setPanelVisible(2, true);
        m_frame.setPanelVisible(3, true);
        m_frame.setStatusBarVisible(true);
        return m_viewers.showWMP(path, row.dupname, error, mouseButton);
    case 5:
        m_frame.setStatusBarVisible(false);
        return m_viewers.showVLC(path, row.dupname, error, mouseButton);
    case 6:
        m_frame.setStatusBarVisible(false);
        return m_viewers.showEXIF(path, key, row, error);
    case 7:
        m_frame.setStatusBarVisible(false);
        return m_viewers.showMediaInfo(path, row.dupname, key, error);
    default: {
        m_frame.setStatusBarVisible(false);
        // Here error also carries something in: the reason of a failed extraction.
        const bool ok = m_viewers.showUnknownFormat(path, row, error);
        if (ok)
            m_frame.Form_Resize();
        return ok;
    }
    }
}

// A failure can come from a viewer, an exception or later work through
// Report_FilePreview_ShowError, so redraw, status bar and cursor are set here whatever state they
// were left in.
void PreviewDispatch::showErrorPage(const QString &path, const QString &error)
{
    m_frame.setRedrawOn();
    m_frame.setStatusBarVisible(false);
    forget();
    // Each "%!" comes out of TL as a line break.
    const QString head = path.isEmpty()
        ? TL(5600, u"Ein unerwarteter Fehler ist aufgetreten!%!%!"_s)
        : TL(3735, u"Die Datei '%1' kann nicht angezeigt werden!%!%!"_s, path);
    m_frame.showErrorText(head + u"ERROR: "_s + error);
    m_frame.setBusyCursor(false);
}

void PreviewDispatch::Report_FilePreview_Reset()
{
    // Comes first, so that work still under way is outdated before the views are emptied.
    m_generation.advance();
    // A page without text is not written again.
    if (m_html.hasDocument() && m_html.bodyHasText())
        m_html.WriteText(QString());
    m_html.setVisible(false);
    m_frame.hidePictureBox();
    m_wmp.setVisible(false);
    m_wmp.clearMedia();
    m_wmp.stop();
    if (m_vlc.available()) {
        m_vlc.stop();
        m_vlc.clearMedia();
        m_vlc.setVisible(false);
        m_vlc.setControlPanelVisible(false);
        m_vlc.setPositionSliderEnabled(false);
    }
    m_frame.clearTextView();
    m_frame.hideThumbnails();
    forget();
    m_frame.hideTextView();
}

} // namespace velmor
