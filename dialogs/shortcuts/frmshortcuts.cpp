#include "dialogs/shortcuts/frmshortcuts.h"

#include "dialogs/shortcuts/shortcutgrid.h"
#include "platform/compat/tl.h"
#include "platform/inifile.h"
#include "ui/runtime/commandbars/keyevent.h"
#include "ui/runtime/treelist/treelistview.h"
#include "ui/toolkit/help.h"
#include "ui/toolkit/windowhelpers.h"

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
} // namespace

frmShortcuts::frmShortcuts(const CommandBars &resultBars, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmShortcuts"_s);
    setWindowTitle(TL(5143, u"Tastaturkürzel bearbeiten"_s));
    resize(560, 480);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    cmdFilter = new QToolButton(this);
    cmdFilter->setObjectName(u"cmdFilter"_s);
    cmdFilter->setCheckable(true);
    cmdFilter->setIcon(QIcon::fromTheme(u"view-filter"_s, style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    cmdFilter->setToolTip(TL(5448, u"Nur Befehle mit Tastaturkürzel anzeigen"_s));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(u"txtSearch"_s);
    txtSearch->setFixedWidth(200);
    bar->addWidget(cmdFilter);
    bar->addStretch();
    bar->addWidget(txtSearch);
    layout->addLayout(bar);

    grid.setColumnCount(2);
    grid.columnRef(0).tree = true;
    grid.columnRef(0).key = u"__Tree"_s;
    grid.columnRef(0).caption = TL(4105, u"Tastaturkürzel"_s);
    grid.columnRef(1).key = u"command"_s;
    grid.columnRef(1).caption = TL(5397, u"Menübefehl"_s);
    BuildCommandList(resultBars, grid);
    ShortcutGridLoadKeys(grid, QString());
    // Column 1 as wide as its title, column 2 as its widest text (15 twips a pixel).
    const QFontMetrics fm(font());
    int widest = fm.horizontalAdvance(grid.column(1).caption);
    for (int i = 0; i < grid.rowCount(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(grid.cellAt(i, u"command").toString()));
    grid.columnRef(0).widthTwips = (fm.horizontalAdvance(grid.column(0).caption) + 16 + 40) * 15;
    grid.columnRef(1).widthTwips = (widest + 10 + 30) * 15;
    tvwPV = new TreeListView(&grid, this);
    tvwPV->setObjectName(u"tvwPV"_s);
    tvwPV->installEventFilter(this);
    layout->addWidget(tvwPV, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const QString captions[] = { TL(4118, u"OK"_s), TL(4119, u"Abbrechen"_s), TL(4117, u"Hilfe"_s) };
    for (int i = 0; i < 3; ++i) {
        cmdMain[i] = new QPushButton(captions[i], this);
        cmdMain[i]->setObjectName(u"cmdMain(%1)"_s.arg(i));
        connect(cmdMain[i], &QPushButton::clicked, this, [this, i] { cmdMain_Click(i); });
        buttons->addWidget(cmdMain[i]);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(cmdFilter, &QToolButton::toggled, this, [this](bool on) { SetShortcutFilter(grid, on); });
    connect(txtSearch, &QLineEdit::textChanged, this, [this](const QString &text) { SearchCommands(grid, text); });
    connect(tvwPV, &TreeListView::GridColumnTitleClick, this,
            [this](int column, int) { m_sorter.GridColumnTitleClick(grid, column); });
    connect(tvwPV, &TreeListView::TitlesResize, this, [this] { m_sorter.TitlesResize(); });

    qint32 left = -1, top = -1;
    Load_Form_Position(this, PlacementSection, left, top, 640, 480);
}

frmShortcuts::~frmShortcuts() = default;

// Key capture on the grid; the grid still handles the key its own way.
bool frmShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tvwPV && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers m = key->modifiers();
        const qint32 shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
        ShortcutGridKeyDown(grid, VirtualKeyOfEvent(key), shift);
    }
    return QDialog::eventFilter(watched, event);
}

void frmShortcuts::cmdMain_Click(int index)
{
    if (index == 0) {
        ShortcutGridSaveChanges(grid, QString());
        accept();
    } else if (index == 1) {
        reject();
    } else {
        ZeigeHelpTopic(u"shortcuts.htm"_s);
    }
}

void frmShortcuts::done(int result)
{
    Save_Form_Position(this, PlacementSection);
    QDialog::done(result);
}

} // namespace velmor
