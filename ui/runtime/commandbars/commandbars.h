#pragma once

#include "ui/runtime/commandbars/keybindings.h"
#include "ui/runtime/commandbars/statusbarmodel.h"

#include <QMultiHash>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace velmor {

class CommandBar;
class CommandBars;

// Control type codes as the windows pass them to AddControl.
namespace controltype {
inline constexpr qint32 Any = 0, Button = 1, Popup = 2, ButtonPopup = 3, SplitButtonPopup = 4, Edit = 6,
                        Label = 8, RadioButton = 11;
} // namespace controltype

// Where a bar docks: 0 top, 1 bottom, 2 left, 3 right, 4 floating.
namespace barposition {
inline constexpr qint32 Top = 0, Bottom = 1, Left = 2, Right = 3, Floating = 4;
} // namespace barposition

// Edit-box notifications of ControlNotify.
namespace notify {
inline constexpr qint32 EditLostFocus = 512, EditChanged = 768;
} // namespace notify

// One control of a bar: its id, texts, icon and states. A popup (types 2, 3
// and 4) owns the bar it opens. Each control is its own object: twins with
// one id in the menu bar, a toolbar and a context menu keep their own states.
class CommandBarControl final : public QObject
{
    Q_OBJECT
public:
    qint32 Type() const { return m_type; }
    qint32 Id() const { return m_id; }
    void setId(qint32 id);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QString DescriptionText() const { return m_description; }
    void setDescriptionText(const QString &text);
    QString TooltipText() const { return m_tooltip; }
    void setTooltipText(const QString &text);
    qint32 IconId() const { return m_iconId; }
    void setIconId(qint32 id);
    bool BeginGroup() const { return m_beginGroup; }
    void setBeginGroup(bool on);
    qint32 Style() const { return m_style; }
    void setStyle(qint32 style);
    QString Category() const { return m_category; }
    void setCategory(const QString &category) { m_category = category; }
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool on);
    bool Visible() const { return m_visible; }
    void setVisible(bool on);
    bool Checked() const { return m_checked; }
    void setChecked(bool on);
    bool CloseSubMenuOnClick() const { return m_closeOnClick; }
    void setCloseSubMenuOnClick(bool on) { m_closeOnClick = on; }
    bool Temporary() const { return m_temporary; }
    QVariant Parameter() const { return m_parameter; }
    void setParameter(const QVariant &value) { m_parameter = value; }

    // Edit boxes: text, width in pixels and the icon inside the box.
    QString Text() const { return m_text; }
    void setText(const QString &text);
    qint32 Width() const { return m_width; }
    void setWidth(qint32 pixels);
    qint32 EditIconId() const { return m_editIconId; }
    void setEditIconId(qint32 id);

    bool isPopup() const;
    // The bar a popup opens; nullptr for other controls.
    CommandBar *PopupBar() const { return m_popupBar.get(); }
    // The bar that holds the control.
    CommandBar *Parent() const { return m_parent; }
    // Position in the parent bar, from 1.
    qint32 Index() const;
    CommandBars *bars() const;

    // A click: the popups of types 2 and 3 never execute.
    void Execute();
    // Counts changes of what the control looks like (all but enabled, visible and checked).
    quint32 lookVersion() const { return m_lookVersion; }

signals:
    void changed();

private:
    friend class CommandBar;
    CommandBarControl(CommandBar *parent, qint32 type, qint32 id, const QString &caption, bool temporary);
    void touch(bool look = true);

    CommandBar *m_parent;
    std::unique_ptr<CommandBar> m_popupBar;
    qint32 m_type;
    qint32 m_id;
    QString m_caption;
    QString m_description;
    QString m_tooltip;
    qint32 m_iconId = -1;
    bool m_beginGroup = false;
    qint32 m_style = 0;
    QString m_category;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_checked = false;
    bool m_closeOnClick = true;
    bool m_temporary = false;
    QVariant m_parameter;
    QString m_text;
    qint32 m_width = 0;
    qint32 m_editIconId = -1;
    quint32 m_lookVersion = 0;
};

// A bar: the menu bar, a toolbar, a context menu or the bar of a popup.
class CommandBar final : public QObject
{
    Q_OBJECT
public:
    enum Kind { MenuBar, ToolBar, ContextMenu, PopupBar };

    Kind kind() const { return m_kind; }
    // The bar number (1 the menu bar, 2 … the toolbars in creation order); 0 for others.
    qint32 Index() const;
    // A context menu's id.
    qint32 BarId() const { return m_barId; }
    QString Title() const { return m_title; }
    void setTitle(const QString &title);
    bool Visible() const { return m_visible; }
    void setVisible(bool on);
    qint32 Position() const { return m_position; }
    void setPosition(qint32 position);
    // Docking flags: 1 top, 2 bottom, 4 left, 8 right, 16 floating; 0 anywhere.
    qint32 EnableDocking() const { return m_docking; }
    void setEnableDocking(qint32 flags);
    // The bar's rectangle on the screen as the view places it; empty without a view.
    QRect WindowRect() const;
    // Where a floating bar's top-left corner goes on the screen; null: the view chooses.
    QPoint FloatingPoint() const { return m_floatingPoint; }

    qint32 ControlCount() const { return qint32(m_controls.size()); }
    // Position from 1; nullptr outside.
    CommandBarControl *Control(qint32 position) const;
    const std::vector<CommandBarControl *> &controls() const { return m_controls; }
    // Adds a control; before 0 appends, else it goes before that position.
    CommandBarControl *Add(
        qint32 type, qint32 id, const QString &caption, qint32 before = 0, bool temporary = false);
    void Remove(CommandBarControl *control);
    void DeleteAll();
    // Every control at every depth enabled or disabled, with one
    // controlsChanged for the bar instead of one change per control.
    void SetAllEnabled(bool on);
    // The first control with the id in this bar, its popups included when recursive.
    CommandBarControl *FindControl(
        qint32 type, qint32 id, bool visibleOnly = false, bool recursive = false) const;
    // The popup control that opens this bar; nullptr for other bars.
    CommandBarControl *ownerControl() const { return m_owner; }
    CommandBars *bars() const { return m_bars; }
    // Asks the view to show this bar as a menu at a screen point.
    void ShowPopup(const QPoint &screenPoint);
    void ShowPopup();

signals:
    void changed();

private:
    friend class CommandBars;
    friend class CommandBarControl;
    CommandBar(CommandBars *bars, Kind kind, const QString &title, CommandBarControl *owner = nullptr);
    void forEachControl(const std::function<void(CommandBarControl *)> &visit) const;

    CommandBars *m_bars;
    Kind m_kind;
    CommandBarControl *m_owner;
    QString m_title;
    qint32 m_barId = 0;
    bool m_visible = true;
    qint32 m_position = barposition::Top;
    qint32 m_docking = 0;
    QPoint m_floatingPoint;
    std::vector<CommandBarControl *> m_controls; // owned
};

// The command bars of one window: the menu bar (bar 1), the toolbars, the
// context menus, the key bindings, the status bar and the look options.
class CommandBars final : public QObject
{
    Q_OBJECT
public:
    explicit CommandBars(QObject *parent = nullptr);
    ~CommandBars() override;

    // Bars counted from 1: the menu bar, then the toolbars.
    qint32 Count() const { return qint32(m_bars.size()); }
    CommandBar *Item(qint32 number) const;
    CommandBar *ActiveMenuBar() const { return m_bars.front().get(); }
    CommandBar *Add(const QString &title, qint32 position = barposition::Top);
    // Puts a toolbar into the dock row of another, right of it.
    void DockRightOf(CommandBar *bar, CommandBar *leftNeighbour);
    // Docks a toolbar at a screen point on an edge: in the row of the bar the point
    // lies in or right of, directly right of it; at the row's start when none.
    // Floating, the point is where the bar's window goes.
    void DockToolBar(CommandBar *bar, const QPoint &screenPoint, qint32 position);
    // How the view tells the bars where they stand.
    void setGeometryProvider(std::function<QRect(const CommandBar *)> provider)
    {
        m_geometry = std::move(provider);
    }
    CommandBar *rightOf(const CommandBar *bar) const;

    qint32 ContextMenuCount() const { return qint32(m_contextMenus.size()); }
    CommandBar *ContextMenu(qint32 position) const;
    CommandBar *AddContextMenu(qint32 barId, const QString &caption);
    CommandBar *FindContextMenu(qint32 barId) const;

    // The first control with the id: the toolbars from bar 2 on, depth first,
    // then the menu bar; context menus are not searched.
    CommandBarControl *FindControl(
        qint32 type, qint32 id, bool visibleOnly = false, bool recursive = true) const;
    // The same, then the context menus: what a key binding clicks.
    CommandBarControl *FindControlAnywhere(qint32 id) const;
    // Every control with the id, context menus included, in no order.
    QList<CommandBarControl *> controlsWithId(qint32 id) const { return m_byId.values(id); }

    // A popup of the view's own (a toolbar's context menu), in no list.
    CommandBar *scratchPopup();

    KeyBindings &keyBindings() { return m_keys; }
    const KeyBindings &keyBindings() const { return m_keys; }
    // Runs the command bound to a chord as a click on its first control (nothing when that
    // control is disabled); false when no control carries a bound id.
    bool executeKey(const KeyChord &chord);

    StatusBarModel &statusBar() { return m_status; }

    bool LargeIcons() const { return m_largeIcons; }
    void setLargeIcons(bool on);
    // The icon size of the current mode (large or normal).
    QSize IconSize() const { return m_largeIcons ? m_largeSize : m_normalSize; }
    void SetIconSize(bool large, qint32 width, qint32 height);
    QString FontName() const { return m_fontName; }
    void setFontName(const QString &name);
    double FontSize() const { return m_fontSize; }
    void setFontSize(double points);
    bool RightToLeft() const { return m_rightToLeft; }
    void setRightToLeft(bool on);
    qint32 Theme() const { return m_theme; }
    void setTheme(qint32 theme);
    // The colours the theme gives the bars (OLE colours 0x00BBGGRR); without them
    // the bars keep the desktop's.
    void SetThemeColors(quint32 back, quint32 text);
    bool HasThemeColors() const { return m_hasThemeColors; }
    quint32 ThemeBackColor() const { return m_themeBack; }
    quint32 ThemeTextColor() const { return m_themeText; }
    void RecalcLayout();

    // Options and layout requests made while one lives reach the view once, when
    // the outermost ends (options first): a window setting up its bars redoes
    // every toolbar's look once rather than per setter.
    class UpdateBatch
    {
    public:
        explicit UpdateBatch(CommandBars &bars);
        ~UpdateBatch();
        UpdateBatch(const UpdateBatch &) = delete;
        UpdateBatch &operator=(const UpdateBatch &) = delete;

    private:
        CommandBars &m_bars;
    };

    // What the view calls when a control was clicked, a bar shown or hidden, an edit box changed.
    void fireExecute(CommandBarControl *control) { emit Execute(control); }
    void fireControlNotify(CommandBarControl *control, qint32 code) { emit ControlNotify(control, code); }
    void fireToolBarVisibleChanged(CommandBar *bar) { emit ToolBarVisibleChanged(bar); }

signals:
    void Execute(velmor::CommandBarControl *control);
    void ControlNotify(CommandBarControl *control, qint32 code);
    void ToolBarVisibleChanged(CommandBar *bar);

    // For the view.
    void barAdded(CommandBar *bar);
    void barChanged(CommandBar *bar);
    void controlAdded(CommandBarControl *control);
    void controlRemoving(CommandBarControl *control);
    void controlChanged(CommandBarControl *control);
    // Many controls of the bar, at any depth, changed at once.
    void controlsChanged(CommandBar *bar);
    void optionsChanged();
    void layoutRequested();
    void popupRequested(CommandBar *bar, const QPoint &screenPoint, bool atCursor);

private:
    friend class CommandBar;
    friend class CommandBarControl;
    void indexControl(CommandBarControl *control) { m_byId.insert(control->Id(), control); }
    void unindexControl(CommandBarControl *control) { m_byId.remove(control->Id(), control); }
    CommandBar *rootOf(const CommandBarControl *control) const;
    void optionsTouched();

    std::vector<std::unique_ptr<CommandBar>> m_bars;
    std::vector<std::unique_ptr<CommandBar>> m_contextMenus;
    std::unique_ptr<CommandBar> m_scratch;
    QHash<const CommandBar *, CommandBar *> m_dockedRightOf;
    std::function<QRect(const CommandBar *)> m_geometry;
    QMultiHash<qint32, CommandBarControl *> m_byId;
    KeyBindings m_keys;
    StatusBarModel m_status;
    bool m_largeIcons = false;
    QSize m_largeSize { 32, 32 };
    QSize m_normalSize { 16, 16 };
    QString m_fontName;
    double m_fontSize = 0;
    bool m_rightToLeft = false;
    qint32 m_theme = 0;
    bool m_hasThemeColors = false;
    quint32 m_themeBack = 0xFFFFFF;
    quint32 m_themeText = 0;
    int m_updateBatches = 0;
    bool m_optionsPending = false;
    bool m_layoutPending = false;
};

} // namespace velmor
