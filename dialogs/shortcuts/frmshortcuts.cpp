/*
 * Shows the shortcut editor: a filter button and search box above a two-column grid of keys and
 * commands, with OK, cancel and help below. The constructor builds and connects the widgets, then
 * Form_Load translates them, sets up the columns, fills the rows and applies the dark colours.
 * Button, search and title events go to the command list functions, and key presses on the grid to
 * ShortcutGridKeyDown. All of them work on the one grid model, whose changes are saved only by OK.
 */
#include "dialogs/shortcuts/frmshortcuts.h"

#include "app/base/colorscheme.h"
#include "app/ui/translate.h"
#include "dialogs/shortcuts/shortcutgrid.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "ui/runtime/commandbars/keyevent.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/vbcontrol.h"
#include "ui/runtime/treelist/treelistview.h"
#include "ui/toolkit/help.h"
#include "ui/toolkit/windowhelpers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {
const QString PlacementSection = u"WindowPos"_s;
const QString FormName = u"frmShortcuts"_s;
// 75 twips are 5 pixels at 15 twips per pixel.
constexpr int CellMarginTwips = 75;
constexpr int TwipsPerPixel = 15;
} // namespace

frmShortcuts::frmShortcuts(const CommandBars &resultBars, QWidget *parent, CommandListColours groupColours)
    : QDialog(parent)
    , m_colours(groupColours)
{
    setObjectName(FormName);
    // These three are overwritten from the global scheme, so only the group colours of the
    // caller's argument count. They must be set before Form_Load, which colours the columns and
    // rows from them.
    m_colours.dark = g_bDarkMode;
    m_colours.back = qint32(g_BackColor);
    m_colours.text = qint32(g_TextColor);
    resize(560, 480);
    auto *layout = new QVBoxLayout(this);

    cbrHotKey = new QWidget(this);
    cbrHotKey->setObjectName(u"cbrHotKey"_s);
    auto *bar = new QHBoxLayout(cbrHotKey);
    bar->setContentsMargins(0, 0, 0, 0);
    cmdFilter = new QToolButton(cbrHotKey);
    cmdFilter->setObjectName(u"cmdFilter"_s);
    cmdFilter->setCheckable(true);
    cmdFilter->setIcon(
        QIcon::fromTheme(u"view-filter"_s, style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    cmdFilter->setToolTip(TL(5448, u"Nur Befehle mit Tastaturkürzel anzeigen"_s));
    auto *separator = new QFrame(cbrHotKey);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    lblFilter = new LabelW(cbrHotKey);
    lblFilter->setObjectName(u"lblFilter"_s);
    lblFilter->setText(TL(5276, u"Filter"_s));
    txtSearch = new QLineEdit(cbrHotKey);
    txtSearch->setObjectName(u"txtSearch"_s);
    txtSearch->setFixedWidth(200);
    bar->addWidget(cmdFilter);
    bar->addWidget(separator);
    bar->addWidget(lblFilter);
    bar->addWidget(txtSearch);
    bar->addStretch();
    layout->addWidget(cbrHotKey);

    tvwPV = new TreeListView(&grid, this);
    tvwPV->setObjectName(u"tvwPV"_s);
    tvwPV->installEventFilter(this);
    layout->addWidget(tvwPV, 1);

    picButtons = new QWidget(this);
    picButtons->setObjectName(u"picButtons"_s);
    auto *buttons = new QHBoxLayout(picButtons);
    buttons->addStretch();
    const QString captions[] = { u"OK"_s, u"Abbrechen"_s, u"Hilfe"_s };
    const int textIds[] = { 4118, 4119, 4117 };
    for (int i = 0; i < 3; ++i) {
        cmdMain[i] = new QPushButton(captions[i], picButtons);
        cmdMain[i]->setObjectName(u"cmdMain(%1)"_s.arg(i));
        cmdMain[i]->setProperty("typeName", u"CommandButtonW"_s);
        vb::setTag(cmdMain[i], u"%1T-"_s.arg(textIds[i]));
        // The index is captured by value, so each button passes its own: 0 for OK, 1 for cancel, 2
        // for help.
        connect(cmdMain[i], &QPushButton::clicked, this, [this, i] { cmdMain_Click(i); });
        buttons->addWidget(cmdMain[i]);
    }
    buttons->addStretch();
    layout->addWidget(picButtons);

    connect(cmdFilter, &QToolButton::toggled, this, [this](bool on) { SetShortcutFilter(grid, on); });
    connect(txtSearch, &QLineEdit::textChanged, this, &frmShortcuts::SearchCommands);
    connect(tvwPV, &TreeListView::GridColumnTitleClick, this,
        [this](int column, int) { tvwPV_GridColumnTitleClick(column); });
    connect(tvwPV, &TreeListView::TitlesResize, this, [this] { m_sorter.TitlesResize(); });

    // Comes last because loading translates, measures and colours the widgets created above.
    Form_Load(resultBars);
}

frmShortcuts::~frmShortcuts() = default;

void frmShortcuts::Form_Load(const CommandBars &resultBars)
{
    ErrorTrap trap(u"Form_Load"_s, FormName);
    trap.run([&] {
        trap.at(10);
        setWindowTitle(TL(5143, u"Tastaturkürzel bearbeiten"_s));
        TranslateAllObjects(this);
        trap.at(20);
        Init_Commandbar();
        // The columns come before the rows: Init_Menulist reads the captions and margins set here
        // to work out the widths.
        Init_Listview();
        Init_Menulist(resultBars);
        trap.at(30);
        qint32 left = -1, top = -1;
        Load_Form_Position(this, PlacementSection, left, top, 640, 480);
        Set_DarkMode();
    });
}

void frmShortcuts::Init_Commandbar()
{
    ErrorTrap trap(u"Init_Commandbar"_s, FormName);
    trap.run([&] {
        // Mirrors the filter strip only; the grid and the buttons below keep their direction.
        if (g_LanguageId == 1)
            cbrHotKey->setLayoutDirection(Qt::RightToLeft);
        QFont barFont(u"Segoe UI"_s);
        barFont.setPointSize(9);
        cbrHotKey->setFont(barFont);
    });
}

void frmShortcuts::Init_Listview()
{
    ErrorTrap trap(u"Init_Listview"_s, FormName);
    trap.run([&] {
        grid.setRedraw(false);
        grid.setColumnCount(2);
        grid.columnRef(0).tree = true;
        grid.columnRef(0).key = u"__Tree"_s;
        grid.columnRef(0).caption = TL(4105, u"Tastaturkürzel"_s);
        // Must match the cell key that BuildCommandList fills and the search looks up; under
        // another key the column would not show the command texts.
        grid.columnRef(1).key = u"command"_s;
        grid.columnRef(1).caption = TL(5397, u"Menübefehl"_s);
        const TreeListColour back = m_colours.dark ? m_colours.back : 0xFFFFFF;
        const TreeListColour text = m_colours.dark ? m_colours.text : 0;
        for (TreeListStyle *style :
            { &grid.defaultStyle(), &grid.columnRef(0).style, &grid.columnRef(1).style }) {
            style->marginLeft = CellMarginTwips;
            style->marginRight = CellMarginTwips;
            style->backColour = back;
            // In the light scheme only the default style gets a text colour here; the two column
            // styles keep the one they have.
            if (m_colours.dark || style == &grid.defaultStyle())
                style->textColour = text;
        }
        if (m_colours.dark)
            grid.gridBackColour = m_colours.back;
        ChangeTheme_Grid(grid);
        grid.setRedraw(true);
    });
}

void frmShortcuts::Init_Menulist(const CommandBars &resultBars)
{
    ErrorTrap trap(u"Init_Menulist"_s, FormName);
    trap.run([&] {
        trap.at(10);
        BuildCommandList(resultBars, grid, m_colours);
        trap.at(20);
        // Needs the rows to be there, since BuildCommandList clears the grid and starts each
        // command row without a filter mark.
        ShortcutGridLoadKeys(grid, QString());
        trap.at(30);
        // Widths as the window's font measures the texts: column 1 its title
        // and 16 pixels, column 2 its margins, the widest text and 30 pixels.
        const QFontMetrics fm(font());
        // Starting from the title's width keeps the title readable when all commands are shorter
        // or the list is empty. Header rows are measured too.
        int widest = fm.horizontalAdvance(grid.column(1).caption);
        for (int i = 0; i < grid.rowCount(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(grid.cellAt(i, u"command").toString()));
        const TreeListStyle &c2 = grid.column(1).style;
        tvwPV->setColumnWidthTwips(0, (fm.horizontalAdvance(grid.column(0).caption) + 16) * TwipsPerPixel);
        // The margins are in twips already, the text width is in pixels. With a widest text of 200
        // pixels this gives 75 + 75 + 230 * 15 = 3600 twips, or 240 pixels.
        tvwPV->setColumnWidthTwips(1, c2.marginLeft + c2.marginRight + (widest + 30) * TwipsPerPixel);
    });
}

void frmShortcuts::Set_DarkMode()
{
    ErrorTrap trap(u"Set_DarkMode"_s, FormName);
    trap.run([&] {
        // In the light scheme the colours from Init_Listview and BuildCommandList stand as they
        // are.
        if (!g_bDarkMode)
            return;
        vb::setBackColor(this, g_BackColor);
        vb::setBackColor(picButtons, g_BackColor);
        grid.gridBackColour = TreeListColour(g_BackColor);
        grid.beyondRowsColour = TreeListColour(g_BackColor);
        grid.gridTextColour = TreeListColour(g_TextColor);
        TreeListStyle &rows = grid.levelRef(0).style;
        rows.backColour = TreeListColour(g_BackColor);
        rows.textColour = TreeListColour(g_TextColor);
        lblFilter->setBackColor(g_BackColor);
        lblFilter->setForeColor(g_TextColor);
        // The grid colours above are plain assignments to the model, so the view is asked to
        // repaint itself.
        tvwPV->viewport()->update();
    });
}

void frmShortcuts::SearchCommands(const QString &text)
{
    ErrorTrap trap(u"SearchCommands"_s, FormName);
    // The qualified name is needed because this method hides the free function of the same name.
    // That function turns redrawing off while it works; if it fails halfway, its own call to turn
    // it on is never reached, so it is made up for here.
    if (!trap.run([&] { velmor::SearchCommands(grid, text); }))
        grid.setRedraw(true);
}

void frmShortcuts::tvwPV_GridColumnTitleClick(int column)
{
    ErrorTrap trap(u"tvwPV_GridColumnTitleClick"_s, FormName);
    trap.run([&] { m_sorter.GridColumnTitleClick(grid, column); });
}

// Key capture on the grid; the grid still handles the key its own way.
bool frmShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tvwPV && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers m = key->modifiers();
        // Adds up 1 for Shift, 2 for Ctrl and 4 for Alt, so Ctrl+Alt gives 6.
        const qint32 shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0)
            | (m & Qt::AltModifier ? 4 : 0);
        ShortcutGridKeyDown(grid, VirtualKeyOfEvent(key), shift);
    }
    // The event goes on to the base class after the capture instead of being reported as handled,
    // so the grid still receives it.
    return QDialog::eventFilter(watched, event);
}

void frmShortcuts::cmdMain_Click(int index)
{
    ErrorTrap trap(u"cmdMain_Click"_s, FormName);
    trap.run([&] {
        if (index == 0) {
            // Saving comes before closing, so an exception thrown by it skips accept() and the
            // dialog stays open. Cancel closes without this call, and help leaves the dialog open.
            ShortcutGridSaveChanges(grid, QString());
            accept();
        } else if (index == 1) {
            reject();
        } else {
            ZeigeHelpTopic(u"shortcuts.htm"_s);
        }
    });
}

void frmShortcuts::done(int result)
{
    // accept() and reject() both end in done(), so the position is kept for OK and cancel alike.
    // It is stored before the base class hides the window, under the section Form_Load reads.
    Save_Form_Position(this, PlacementSection);
    QDialog::done(result);
}

} // namespace velmor
