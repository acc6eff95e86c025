#pragma once

#include "ui/runtime/commandbars/commandbars.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>

class QAction;
class QLabel;
class QKeyEvent;
class QMainWindow;
class QMenu;
class QProgressBar;
class QStatusBar;
class QToolBar;

namespace velmor {

// The Qt face of a window's CommandBars on its QMainWindow: the menu bar,
// one QToolBar per toolbar (named "CommandBar<n>" by bar number, so a saved
// layout survives a change of language), QMenus for popups and context menus,
// the status bar, and the window's key bindings. One QAction per control.
// Qt's own toggle of a checkable action is undone before Execute: the handler
// reads the old check mark and sets the new one itself.
class CommandBarsView final : public QObject
{
    Q_OBJECT
public:
    CommandBarsView(CommandBars *model, QMainWindow *window);
    ~CommandBarsView() override;

    CommandBars *model() const { return m_model.data(); }
    QAction *actionOf(const CommandBarControl *control) const;
    QToolBar *toolBarOf(const CommandBar *bar) const;
    // The menu of a popup's bar or of a context menu, built on first use.
    QMenu *menuOf(CommandBar *bar);
    // Fills a menu with a bar's controls (what a context menu shows).
    void fillMenu(QMenu &menu, CommandBar *bar);
    // True while a popup shown through the command bars is open.
    bool contextMenuOpen() const { return m_openPopups > 0; }
    // What a click on the control's action does: restore the mark, then execute.
    void click(CommandBarControl *control);

    // The window's layout of the bars, as the layout file holds it.
    QByteArray saveState() const;
    // False, restoring nothing, for data of another kind, version or a damaged one.
    bool restoreState(const QByteArray &state);
    bool SaveStateToFile(const QString &path, QString &errorText) const;
    // A missing, foreign or damaged file restores nothing and is no error.
    bool LoadStateFromFile(const QString &path);

    // The area the bars leave free: the central widget's rectangle.
    QRect GetClientRect() const;
    // Places the toolbars again by their positions and dock rows.
    void relayout();

    QStatusBar *statusBar() const;
    QProgressBar *progressPane() const { return m_progress; }
    QLabel *paneLabel(qint32 id) const { return m_paneLabels.value(id); }

signals:
    // Before a toolbar's context menu shows: bar (nullptr off the bars) and the
    // popup, already holding one entry per toolbar; the handler may change it.
    void ToolBarContextMenu(velmor::CommandBar *bar, velmor::CommandBar *popup);
    void ResizeClient(const QRect &clientRect);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item
    {
        // Guarded: a container the window deletes takes its actions with it.
        QPointer<QAction> action;
        QPointer<QAction> separator;
        qint32 appliedIcon = -2;
        quint32 appliedLook = ~0u; // the control's look version last applied
        bool pending = false; // changed while its menu was closed; applied when it opens
    };

    // The bars are gone: their actions and menus go dead and are deleted later.
    void forgetModel();
    QWidget *containerOf(const CommandBar *bar) const;
    void addControl(CommandBarControl *control);
    void removeControl(CommandBarControl *control);
    void apply(CommandBarControl *control);
    void applyItem(CommandBarControl *control, Item &item, bool defer);
    void applyNow(CommandBarControl *control, Item &item);
    // A closed menu's controls wait until it opens: the busy state flips them all.
    bool defersApply(const CommandBar *bar) const;
    void applyPending(const CommandBar *bar);
    void applyControls(CommandBar *bar);
    void applyEach(CommandBar *bar);
    void applyBar(CommandBar *bar);
    void applyOptions();
    // The theme's colours on a bar or menu.
    void applyLook(QWidget *w) const;
    void addToolBar(CommandBar *bar);
    // Makes a bar that is to float a window of its own at its asked point.
    void floatBar(CommandBar *bar);
    void showPopup(CommandBar *bar, const QPoint &point, bool atCursor);
    // Alt and a letter: the menu bar's menu whose caption starts with it.
    bool openMenuByLetter(const QKeyEvent *key);
    void showToolBarMenu(CommandBar *bar, const QPoint &globalPos);
    void setupStatusBar();
    void applyPane(qint32 id);
    void applyProgress();
    QAction *beforeAction(const CommandBarControl *control) const;

    QPointer<CommandBars> m_model;
    QMainWindow *m_window;
    QHash<const CommandBarControl *, Item> m_items;
    QHash<const QAction *, CommandBarControl *> m_controlOf;
    QHash<const CommandBar *, QToolBar *> m_toolBars;
    QHash<const CommandBar *, QPointer<QMenu>> m_menus;
    QHash<const CommandBar *, QPoint> m_floatedAt; // the point each floating bar was last put at
    QSet<const CommandBar *> m_pendingBars; // bars with controls waiting for their menu
    QSet<const CommandBar *> m_filledBars; // shown in menus of others: never wait
    QHash<qint32, QLabel *> m_paneLabels;
    QProgressBar *m_progress = nullptr;
    int m_openPopups = 0;
    // While the menu bar's entries change together it measures itself once, not per entry.
    bool m_holdMenuBar = false;
    QAction *m_menuBarHeld = nullptr;
    bool m_relayouting = false;
};

} // namespace velmor
