#include "result/window/frmdupsearch.h"

#include "ui/runtime/commandbars/commandbarsview.h"

#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velmor {

frmDupSearch::frmDupSearch(ResultCommands &commands, ResultWindowActions &actions, QWidget *parent)
    : QMainWindow(parent)
    , m_dispatcher(m_bars, m_busy, m_state, commands, actions)
{
    setObjectName(u"frmDupSearch"_s);
    m_bars.setObjectName(u"cbrMain"_s);
    m_view = new CommandBarsView(&m_bars, this);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splInfo = new QWidget(central);
    m_splInfo->setObjectName(u"splInfo"_s);
    m_splInfo->hide();
    m_splMain = new QSplitter(Qt::Vertical, central);
    m_splMain->setObjectName(u"splMain"_s);
    // The grid's place until the result view joins the window.
    m_tvwPL = new QWidget(m_splMain);
    m_tvwPL->setObjectName(u"tvwPL"_s);
    m_rtfLog = new QTextEdit(m_splMain);
    m_rtfLog->setObjectName(u"rtfLog"_s);
    m_rtfLog->setReadOnly(true);
    layout->addWidget(m_splInfo);
    layout->addWidget(m_splMain, 1);
    setCentralWidget(central);

    m_ProgBar = new QProgressBar(this);
    m_ProgBar->setObjectName(u"ProgBar"_s);
    m_ProgBar->hide();
    statusBar()->addPermanentWidget(m_ProgBar);

    connect(&m_bars, &CommandBars::Execute, this,
        [this](CommandBarControl *control) { m_dispatcher.cbrMain_Execute(control); });
}

frmDupSearch::~frmDupSearch() = default;

void frmDupSearch::setProgressPanelVisible(bool visible)
{
    m_splInfo->setVisible(visible);
}

void frmDupSearch::raiseProgressPanel()
{
    m_splInfo->raise();
}

void frmDupSearch::setSplitterDraggable(bool on)
{
    for (int i = 0; i < m_splMain->count(); ++i)
        m_splMain->handle(i)->setEnabled(on);
}

void frmDupSearch::setGridEnabled(bool on)
{
    m_tvwPL->setEnabled(on);
}

void frmDupSearch::setLogReadOnly()
{
    m_rtfLog->setReadOnly(true);
}

void frmDupSearch::setProgressPaneVisible(bool visible)
{
    m_ProgBar->setVisible(visible);
}

void frmDupSearch::setProgressPaneValue(int value)
{
    m_ProgBar->setValue(value);
}

void frmDupSearch::clearLog()
{
    m_rtfLog->clear();
}

} // namespace velmor
