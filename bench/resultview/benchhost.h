/*
 * Gives ResultView a host that runs without a real window, so a benchmark can time the view and
 * the grid alone. DisableControls and EnableControls bracket a piece of work: they switch the
 * grid's redraw together with the busy flag. Checked commands and pane texts are kept in maps the
 * benchmark can read back, and the find text is a public field it sets before a search. Questions
 * such as message boxes get a fixed answer at once, so no run waits for a user.
 */
#pragma once

#include "result/view/resultwindowhost.h"
#include "ui/runtime/treelist/treelistfont.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QCoreApplication>
#include <QMap>
#include <QPixmap>
#include <QSet>

namespace velmor::bench {

// The window frame as a benchmark needs it: busy protocol with the grid's
// redraw, the find box and the panes; everything else does nothing.
class BenchHost : public ResultWindowHost
{
public:
    explicit BenchHost(TreeListModel &grid)
        : m_Grid(grid)
    {
        checked = { 114, 255, 40 };
    }
    void DisableControls(bool, bool) override
    {
        // A plain flag, not a counter: after two calls here, one EnableControls already ends the
        // busy state and turns the redraw on.
        busy = true;
        m_Grid.setRedraw(false);
    }
    void EnableControls() override
    {
        m_Grid.setRedraw(true);
        busy = false;
    }
    bool isBusy() const override { return busy; }
    // Changes the flag alone; the grid's redraw stays as it was.
    void setBusy(bool on) override { busy = on; }
    SearchRunControl &runControl() override { return run; }
    void setWaitCursor(bool) override { }
    bool hasCommand(int) const override { return true; }
    bool isChecked(int id) const override { return checked.contains(id); }
    // The casts to void give both branches one type, since insert returns an iterator and remove a
    // bool.
    void setChecked(int id, bool on) override { on ? void(checked.insert(id)) : void(checked.remove(id)); }
    void setEnabled(int, bool) override { }
    void setVisibleInMenu(int, int, bool) override { }
    bool hasFindBox() const override { return true; }
    QString findText() const override { return find; }
    void setFindIcon(int) override { }
    void focusFindBox() override { }
    void showContextMenu(int, std::optional<QPoint>) override { }
    bool isContextMenuOpen(int) const override { return false; }
    bool isShortcutBound(int) const override { return false; }
    bool shortcutUsesDel() const override { return false; }
    bool shortcutUsesF2() const override { return false; }
    bool shortcutUsesSpace() const override { return false; }
    void showGridTooltip(const QString &) override { }
    QPixmap icon(int, int size) const override
    {
        QPixmap p(size, size);
        p.fill(Qt::gray);
        return p;
    }
    void setPaneText(int id, const QString &text) override { panes[id] = text; }
    // A pane that was never written reads as an empty string, and the lookup adds no entry.
    QString paneText(int id) const override { return panes.value(id); }
    void setProgress(int) override { }
    void setTaskbarProgress(int) override { }
    void setLoadPanelLabel(int, const QString &) override { }
    void setLblGesamt(const QString &) override { }
    void setCaption(const QString &) override { }
    QString caption() const override { return {}; }
    // Really runs the event loop, so pending paints count in whatever is being timed.
    void DoEvents() override { QCoreApplication::processEvents(); }
    bool inputWaiting() const override { return false; }
    bool SetClipboardTextW(const QString &) override { return true; }
    int MsgBoxW(const QString &, int, const QString &) override { return 1; }
    bool VBChooseFont(TreeListFont &) override { return false; }
    void Show_Shortcuts() override { }

    bool busy = false;
    SearchRunControl run;
    QSet<int> checked;
    QMap<int, QString> panes;
    QString find;

private:
    // Not owned: the grid must outlive the host.
    TreeListModel &m_Grid;
};

} // namespace velmor::bench
