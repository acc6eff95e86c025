/*
 * Stands in for the web view, the player, the frame and the viewers that the preview code drives,
 * so its choices can be checked without real windows or media. The public members work in two
 * directions: a test sets some beforehand, such as row, loads, failWith or extractTo, and reads
 * others afterwards, such as log, calls or the counters. The fakes do not empty their logs or
 * counters, so a test that uses one twice must compare with the earlier state or clear it.
 */
#pragma once

#include "preview/ihtmlview.h"
#include "preview/ipreviewplayer.h"
#include "preview/previewdispatch.h"

#include <QStringList>

#include <map>

using namespace Qt::StringLiterals;

namespace velmor::previewfakes {

// Only WriteText() makes a document and gives the body text. Navigate() just adds to the log, so a
// test that needs a document after it sets the member itself.
class FakeHtmlView : public IHtmlView
{
public:
    void Navigate(const QUrl &url) override { log << u"navigate "_s + url.toString(); }
    void WriteText(const QString &html) override
    {
        log << u"write "_s + html;
        text = html;
        document = true;
    }
    void WaitPageFinishLoading() override { }
    bool hasDocument() const override { return document; }
    bool bodyHasText() const override { return !text.isEmpty(); }
    // The script is logged, not run. done gets an empty result before this returns, so no event
    // loop is needed, and an empty function is skipped because calling it would throw.
    void runJavaScript(const QString &script, std::function<void(const QString &)> done) override
    {
        log << u"js "_s + script;
        if (done)
            done(QString());
    }
    void setVisible(bool on) override { visible = on; }
    bool isVisible() const override { return visible; }
    void raise() override { }
    void WebBrowser_Select_All() override { }
    void WebBrowser_Copy_Text_to_Clipboard() override { }
    // Each call flips the state, so two calls cancel each other.
    void WebBrowser_Switch_WordWrap() override { wrap = !wrap; }
    bool wordWrap() const override { return wrap; }
    void WebBrowser_Scroll_To_Bottom() override { }

    QStringList log;
    QString text;
    bool document = false;
    bool visible = false;
    bool wrap = false;
};

// Availability and loading are separate: a player made with ok = true still refuses files until
// loads is set.
class FakePlayer : public IPreviewPlayer
{
public:
    // In ok(ok) the outer name is the member and the inner one the parameter.
    explicit FakePlayer(bool ok = true)
        : ok(ok)
    { }
    bool available() const override { return ok; }
    void play() override { ++plays; }
    void stop() override { ++stops; }
    bool load(const QString &) override { return loads; }
    void clearMedia() override { ++clears; }
    void setVisible(bool on) override { visible = on; }
    void setControlPanelVisible(bool on) override { panel = on; }
    void setPositionSliderEnabled(bool on) override { slider = on; }

    bool ok;
    bool loads = false; // whether a file opens
    int plays = 0, stops = 0, clears = 0;
    // slider starts true, unlike its neighbours, so a call that disables it leaves a visible
    // change.
    bool visible = false, panel = false, slider = true;
};

// Keeps the last value the preview code gave for each part of the frame. Setters with empty bodies
// leave no trace, so a test cannot see that they were called.
class FakeFrame : public PreviewFrame
{
public:
    std::optional<PreviewRow> currentRow() override { return row; }
    int checkedViewerCommand() override { return checkedCommand; }
    void stopMediaTimer() override { }
    void setCaption(const QString &c) override { caption = c; }
    void setIcon(const QString &i) override { icon = i; }
    // The map holds just the panels that were set. Look them up with find() or count() to tell an
    // untouched panel from an empty text, as operator[] adds an entry.
    void setPanelText(int panel, const QString &text) override { panelText[panel] = text; }
    void setPanelVisible(int panel, bool on) override { panelVisible[panel] = on; }
    void setStatusBarVisible(bool on) override { statusBar = on; }
    void setBusyCursor(bool on) override { busy = on; }
    // Counts without handling events, so nothing can re-enter the preview code here.
    void doEvents() override { ++pumps; }
    void setRedrawOn() override { }
    void setLastVorschauDatei(const QString &p) override { lastVorschauDatei = p; }
    void hideTextView() override { textVisible = false; }
    // Empties the text but leaves textVisible alone; hideTextView() does the reverse.
    void clearTextView() override { errorText.clear(); }
    void showErrorText(const QString &text) override
    {
        errorText = text;
        textVisible = true;
    }
    // pictureVisible starts false and no method here raises it, so a test sets it true first to
    // see the hiding. thumbnailsVisible already starts true.
    void hidePictureBox() override { pictureVisible = false; }
    void hideThumbnails() override { thumbnailsVisible = false; }
    void Form_Resize() override { }
    void Resize_WebBrowser() override { }

    // Empty until a test sets it, which means no current row.
    std::optional<PreviewRow> row;
    int checkedCommand = -1;
    QString caption, icon, lastVorschauDatei, errorText;
    std::map<int, QString> panelText;
    std::map<int, bool> panelVisible;
    bool statusBar = false, busy = false, textVisible = false, pictureVisible = false,
         thumbnailsVisible = true;
    int pumps = 0;
};

// Records which viewer ran with which path; a viewer fails when told to.
class FakeViewers : public PreviewViewers
{
public:
    // The call is noted before the outcome is decided, so failed attempts are in calls too.
    // record("picture", "/a/b.png", error) adds "picture /a/b.png". On success error keeps what
    // the caller passed in.
    bool record(const char *viewer, const QString &path, QString &error)
    {
        calls << QString::fromLatin1(viewer) + u' ' + path;
        if (failWith.isEmpty())
            return true;
        error = failWith;
        return false;
    }
    bool showUnknownFormat(const QString &path, const PreviewRow &, QString &error) override
    {
        // error also carries a text in. It is saved first, because record() may overwrite it with
        // failWith.
        unknownFormatError = error;
        return record("unknown", path, error);
    }
    // The word in calls is not always the method's name: this one is logged as "text" and showIE()
    // as "web".
    bool showWordPad(const QString &path, const QString &, const QString &, QString &error) override
    {
        return record("text", path, error);
    }
    bool showIE(const QString &path, const QString &, const PreviewRow &, QString &error) override
    {
        return record("web", path, error);
    }
    bool showPicture(const QString &path, const QString &, const PreviewRow &, QString &error) override
    {
        return record("picture", path, error);
    }
    bool showWMP(const QString &path, const QString &, QString &error, int) override
    {
        return record("wmp", path, error);
    }
    bool showVLC(const QString &path, const QString &, QString &error, int) override
    {
        return record("vlc", path, error);
    }
    bool showEXIF(const QString &path, const QString &, const PreviewRow &, QString &error) override
    {
        return record("exif", path, error);
    }
    bool showMediaInfo(const QString &path, const QString &, const QString &, QString &error) override
    {
        return record("mediainfo", path, error);
    }
    // With no path the entry is "log " with a space at its end, which a comparison has to include.
    bool showLogFile(QString &error) override { return record("log", QString(), error); }
    // Has no result to return, so failWith does not touch it; row 7 adds "thumbnails 7".
    void showGroupThumbnails(const PreviewRow &row, bool) override
    {
        calls << u"thumbnails "_s + QString::number(row.rowId);
    }
    // Both archive kinds share extractTo and extractError. error is overwritten even when
    // extractError is empty, and a failed extraction is played by setting these two members.
    QString createTempFileFromRar(const PreviewRow &row, QString &error) override
    {
        calls << u"unrar "_s + row.dupname;
        error = extractError;
        return extractTo;
    }
    QString createTempFileFrom7Zip(const PreviewRow &row, QString &error) override
    {
        calls << u"7zip "_s + row.dupname;
        error = extractError;
        return extractTo;
    }

    bool extractionCancelled() const override { return cancelled; }

    QStringList calls;
    // One text for all viewers that go through record(); empty means they succeed.
    QString failWith, extractError, extractTo, unknownFormatError;
    bool cancelled = false;
};

} // namespace velmor::previewfakes
