/*
 * Two adapters let other code work with one frmDupSearch through abstract interfaces instead of
 * the window class itself. Both are nested in frmDupSearch, so they may use its private members,
 * and both hold it by reference. Calls from outside arrive at Frame; calls from a running search
 * arrive at SearchHost. Frame also keeps a little state of its own: a log path, the open menu's id
 * and the load panel's labels.
 */
#pragma once

// The window's two faces toward its parts: the frame the hosts and the
// router reach the window through, and the search window the search run
// reports up through. Private to frmdupsearch*.cpp.

#include "result/window/frmdupsearch.h"
#include "result/window/windowhosts.h"
#include "search/run/panel/panelsearchwindow.h"

#include <QMap>

// A forward declaration is enough because the label map stores pointers.
class QLabel;

namespace velmor {

class frmDupSearch::Frame final : public ResultWindowFrame
{
public:
    explicit Frame(frmDupSearch &window)
        : w(window)
    { }

    QWidget *owner() const override;
    void closeWindow() override;
    void RestoreFromTray() override;
    void setSavedOrLoaded() override;
    void LogProtokoll(const QString &text, bool error, bool showAtLogWindow) override;
    QString searchLogFile() const override;
    // Just stores the path; no file is opened or checked here.
    void setLoadedResultLog(const QString &path) override { m_loadedLog = path; }
    QString loadedResultLog() const { return m_loadedLog; }
    void setCaption(const QString &caption) override;
    QString caption() const override;
    void showGridTooltip(const QString &text) override;
    void setLblGesamt(const QString &text) override;
    void showLoadPanel(bool visible) override;
    void setLoadPanelText(int item, const QString &text) override;
    void focusFindBox() override;
    void showContextMenu(int menuId, std::optional<QPoint> globalPos) override;
    // Id 0 stands for no open menu, so asking for 0 is false even while nothing is open. With
    // m_openMenu at 423, 423 gives true and 1 gives false.
    bool isContextMenuOpen(int menuId) const override { return m_openMenu != 0 && m_openMenu == menuId; }
    void addToFilterList(int list, const QString &entry) override;
    FileOpsHost::CompareProgram compareProgram() const override;
    void showFileManager(const QString &serialList) override;

    // The load panel's labels by item (20 name, 33 action, 21, 29, 31).
    QMap<int, QLabel *> loadLabels;

private:
    // Not owned: the window must outlive this object.
    frmDupSearch &w;
    QString m_loadedLog;
    int m_openMenu = 0;
};

class frmDupSearch::SearchHost final : public PanelSearchWindow
{
public:
    // The base is built before w is bound, so nothing run from the base constructor may rely on w.
    SearchHost(frmDupSearch &window, SearchPanel &panel)
        : PanelSearchWindow(panel)
        , w(window)
    { }

    // Hands out the window's own model by reference, so changes made through it are changes to the
    // window's grid.
    TreeListModel &tvwPL() override { return w.m_grid; }
    quintptr windowId() const override;
    void setStatusPane(int pane, const QString &text) override;
    void setCaption(const QString &caption) override;
    void DisableControls(bool showProgress, bool progBarVisible) override;
    void EnableControls() override;
    // The run's busy flag is the window's.
    bool isBusy() const override;
    void setBusy(bool on) override;
    void Init_CreateSourceFolderMenu(qint32 sourceNr, const QString &path) override;
    QString GetSearchDescription(bool saveSearch) override;
    QString SetAppTitle(const QString &description) override;
    void Report_ChangeFileSize(qint32 unit, bool force, bool taskbar) override;
    void Group_ExpandAll(bool expand, bool force) override;
    void Report_Resize_Columns(bool onlyAuto, int column) override;
    void ShowDupCount() override;
    void RemoveGroup_DupsNotExistAtAllSourcefolders(bool duringSearch) override;
    bool Report_Save(bool askName, bool autoSave) override;
    void focusGrid() override;

private:
    frmDupSearch &w;
};

} // namespace velmor
