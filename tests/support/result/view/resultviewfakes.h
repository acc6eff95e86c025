#pragma once

#include "result/view/resultcommands.h"
#include "result/view/resultpreview.h"
#include "result/view/resultwindowhost.h"
#include "result/view/searchsetuptexts.h"
#include "ui/runtime/treelist/treelistfont.h"

#include <QMap>
#include <QPainter>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace velmor::test {

using namespace Qt::StringLiterals;

// A window frame that records what the result view asks of it.
class FakeResultHost : public ResultWindowHost
{
public:
    void DisableControls(bool, bool progress) override
    {
        // Busy is a flag and not a nesting count: after two DisableControls calls, a single
        // EnableControls clears it. The two counters are what show whether the calls were paired.
        busy = true;
        ++disableCalls;
        progressShown = progress;
    }
    void EnableControls() override
    {
        busy = false;
        ++enableCalls;
        progressShown = false;
    }
    bool isBusy() const override { return busy; }
    // Changes the flag without touching disableCalls or enableCalls, so those count only the
    // control calls.
    void setBusy(bool on) override { busy = on; }
    // Handed out by reference, so a change a test makes to run, for instance from onPump, is seen
    // by code that is already polling it.
    SearchRunControl &runControl() override { return run; }
    void setWaitCursor(bool on) override { waitCursor = on; }
    bool hasCommand(int) const override { return true; }
    bool isChecked(int id) const override { return checked.contains(id); }
    void setChecked(int id, bool on) override
    {
        if (on)
            checked.insert(id);
        else
            checked.remove(id);
    }
    void setEnabled(int id, bool on) override { enabled[id] = on; }
    // Menu and command share one integer key: command 45 in menu 3 is stored under 3045. Ids must
    // stay below 1000, since command 1045 in menu 3 would land on 4045, the key of command 45 in
    // menu 4.
    void setVisibleInMenu(int menu, int id, bool on) override { menuVisible[menu * 1000 + id] = on; }
    bool hasFindBox() const override { return findBox; }
    QString findText() const override { return find; }
    void setFindIcon(int id) override { findIcon = id; }
    void focusFindBox() override { ++findFocus; }
    void showContextMenu(int menuId, std::optional<QPoint> at) override
    {
        // The id and position are stored before the callback runs, so onMenu can already read
        // them. openMenu is left alone; a test that wants isContextMenuOpen to answer true sets it
        // itself.
        menus << menuId;
        menuAt = at;
        if (onMenu)
            onMenu(menuId);
    }
    bool isContextMenuOpen(int menuId) const override { return openMenu == menuId; }
    bool isShortcutBound(int id) const override { return bound.contains(id); }
    bool shortcutUsesDel() const override { return usesDel; }
    bool shortcutUsesF2() const override { return usesF2; }
    bool shortcutUsesSpace() const override { return usesSpace; }
    void showGridTooltip(const QString &text) override
    {
        tooltip = text;
        ++tooltipCalls;
    }
    QPixmap icon(int id, int size) const override
    {
        QPixmap p(size, size);
        // Draws a distinguishable picture without any icon files. Ids 10 and 110 both carry the
        // label 10, but their hues are 10 and 110 (4070 modulo 360).
        p.fill(QColor::fromHsv((id * 37) % 360, 160, 220));
        QPainter painter(&p);
        painter.drawText(p.rect(), Qt::AlignCenter, QString::number(id % 100));
        return p;
    }
    void setPaneText(int id, const QString &text) override { panes[id] = text; }
    // A pane that was never written reads as an empty string, and asking for it adds no entry to
    // panes.
    QString paneText(int id) const override { return panes.value(id); }
    void setProgress(int p) override { progress = p; }
    void setTaskbarProgress(int p) override { taskbar = p; }
    void setLoadPanelLabel(int item, const QString &text) override { labels[item] = text; }
    void setLblGesamt(const QString &text) override { lblGesamt = text; }
    void setCaption(const QString &c) override { windowCaption = c; }
    QString caption() const override { return windowCaption; }
    void DoEvents() override
    {
        // No real events are processed here. The count goes up before the callback, so onPump can
        // use pumps to act on a chosen round, such as stopping a loop on its third pass.
        ++pumps;
        if (onPump)
            onPump();
    }
    bool inputWaiting() const override { return false; }
    bool SetClipboardTextW(const QString &text) override
    {
        clipboard = text;
        ++clipboardCalls;
        return true;
    }
    int MsgBoxW(const QString &prompt, int style, const QString &title) override
    {
        messages << prompt;
        lastStyle = style;
        lastTitle = title;
        // The answer is 1 whatever buttons the style asks for; code that branches on other answers
        // needs a subclass that overrides this.
        return 1;
    }
    bool VBChooseFont(TreeListFont &font) override
    {
        // An unset chosenFont plays a cancelled dialog: the result is false and the caller's font
        // stays as it was.
        if (!chosenFont)
            return false;
        font = *chosenFont;
        return true;
    }
    void Show_Shortcuts() override { ++shortcutEditor; }

    bool busy = false, progressShown = false, waitCursor = false, findBox = true;
    SearchRunControl run; // the state the long loops poll
    bool usesDel = false, usesF2 = false, usesSpace = false;
    // taskbar starts at -1 so that a reported progress of 0 can be told from no report, which
    // progress, starting at 0, can't show.
    int disableCalls = 0, enableCalls = 0, findIcon = 86, findFocus = 0, progress = 0, taskbar = -1,
        pumps = 0;
    QString lastTitle;
    int tooltipCalls = 0, clipboardCalls = 0, lastStyle = 0, shortcutEditor = 0, openMenu = 0;
    QSet<int> checked, bound;
    QMap<int, bool> enabled, menuVisible;
    QMap<int, QString> panes, labels;
    QString find, windowCaption, clipboard, tooltip, lblGesamt;
    QStringList messages;
    QList<int> menus;
    std::optional<QPoint> menuAt;
    std::optional<TreeListFont> chosenFont;
    std::function<void()> onPump;
    std::function<void(int)> onMenu;
};

// Writes each command as one line of text in calls, in the order they came, and carries none of
// them out. A bool argument is formatted as 1 or 0, so File_Delete(true) reads "File_Delete 1".
class FakeCommands : public ResultCommands
{
public:
    void RemoveMarkedFile() override { calls << u"RemoveMarkedFile"_s; }
    void RemoveMarkedGroupAndFiles() override { calls << u"RemoveMarkedGroupAndFiles"_s; }
    void Select_MarkedFiles(bool select) override { calls << u"Select_MarkedFiles %1"_s.arg(select); }
    void Report_ChangeCheckboxStatus(TreeListRowId, bool) override
    {
        // The row and the bool are dropped, so a test can check that the call happened but not
        // what it was for.
        calls << u"Report_ChangeCheckboxStatus"_s;
    }
    void File_Delete(bool recycle) override { calls << u"File_Delete %1"_s.arg(recycle); }
    void File_Rename() override { calls << u"File_Rename"_s; }
    void File_ShowExplorerContextMenu() override { calls << u"File_ShowExplorerContextMenu"_s; }
    void OpenFolder(const QString &p, bool isFile) override
    {
        calls << u"OpenFolder %1 %2"_s.arg(p).arg(isFile);
    }
    void xShellOpen(const QString &f) override { calls << u"xShellOpen "_s + f; }
    void File_ShowOwner(TreeListRowId, int) override { calls << u"File_ShowOwner"_s; }
    void File_ShowHardlinks(TreeListRowId, int) override { calls << u"File_ShowHardlinks"_s; }
    void File_ShowPicWidthHeight(TreeListRowId, bool) override { calls << u"File_ShowPicWidthHeight"_s; }
    void File_ShowMusic_Bitrate_Duration_SamplingRate(TreeListRowId) override
    {
        // The entry is shorter than the method's name; expected lists must use this text.
        calls << u"File_ShowMusic"_s;
    }
    QStringList calls;
};

// Counts the preview calls and builds a plain widget in place of the preview window on first
// demand.
class FakePreview : public ResultPreview
{
public:
    void Report_FilePreview_Show(bool a, bool b, int c, int d) override
    {
        shows << u"%1 %2 %3 %4"_s.arg(a).arg(b).arg(c).arg(d);
    }
    void Report_FilePreview_Reset() override { ++resets; }
    void setCaptionAndIcon(const QString &c, const QString &) override { caption = c; }
    // Becomes true through the first window() call, so asking here first doesn't create the
    // widget.
    bool isLoaded() const override { return widget != nullptr; }
    QWidget *window() override
    {
        // Later calls return the same widget, so changes made to it persist between them.
        if (!widget) {
            widget = new QWidget;
            widget->setObjectName(u"frmPreview"_s);
            // A child widget doesn't paint its own background by default; without this the colour
            // set below wouldn't show once the widget sits inside another.
            widget->setAutoFillBackground(true);
            QPalette p = widget->palette();
            p.setColor(QPalette::Window, QColor(0xdd, 0xee, 0xff));
            widget->setPalette(p);
        }
        return widget;
    }
    bool m_ShowWindowExtern() const override { return extern_; }
    void setShowWindowExtern(bool on) override { extern_ = on; }
    void setInitFensterPosDone(bool) override { }
    void savePlacement() override { ++saves; }
    void loadPlacement() override { ++loads; }
    void setThumbnailFontSize(double p) override { thumbFont = p; }
    void Resize_Thumbview() override { ++resizes; }
    void Thumbview_Change_FileSize(int t) override { thumbUnit = t; }

    QWidget *widget = nullptr;
    bool extern_ = false;
    // thumbUnit starts at -1 so that a unit of 0 passed in still shows as a change.
    int resets = 0, saves = 0, loads = 0, resizes = 0, thumbUnit = -1;
    double thumbFont = 0;
    QString caption;
    QStringList shows;
};

// Returns fixed setup texts, so anything composed from them is predictable; percentEnabled is the
// one value a test can vary.
class FakeSetupTexts : public SearchSetupTexts
{
public:
    QString cboCompareMethod(int i) const override
    {
        static const char16_t *const m[] = { u"Dateieigenschaften", u"Ähnliche Dateinamen",
            u"Ähnliche Bilder", u"Ähnliche Musik", u"Tonspur", u"Hardlinks" };
        // Indexes outside 0 to 5 give an empty text, so a caller may pass -1 for no selection.
        return i >= 0 && i < 6 ? QString::fromUtf16(m[i]) : QString();
    }
    QString chkSuchKriterien(int i) const override
    {
        static const char16_t *const c[] = { u"Dateiname", u"Dateiendung", u"Dateigröße", u"Dateiinhalt",
            u"Änderungsdatum", u"Erstellungsdatum", u"Dateiattribute" };
        // The index must lie between 0 and 6; 2, for example, gives "Dateigröße".
        return QString::fromUtf16(c[i]);
    }
    QString cboContentCompare() const override { return u"Byte für Byte"_s; }
    QString txtContentComparePercent() const override { return u"90"_s; }
    bool txtContentComparePercentEnabled() const override { return percentEnabled; }
    QString cboSimiliarImagesAlgo() const override { return u"dHash"_s; }
    QString txtSimilarPicsMatchPercent() const override { return u"95"_s; }
    QString cboSimilarImagesCompareSize() const override { return u"16x16"_s; }
    QString cboSimilarImagesChecksumBits() const override { return u"64"_s; }
    QString txtSimilarAudioSeconds() const override { return u"30"_s; }
    QString txtSimilarAudioMatch() const override { return u"80"_s; }
    QString cboSimilarAudioAlgo() const override { return u"Chromaprint"_s; }
    QString txtAudioSecondsDiff() const override { return u"2"_s; }
    bool percentEnabled = true;
};

} // namespace velmor::test
