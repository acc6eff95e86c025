#include "search/run/searchwindow.h"

#include "platform/compat/eventpump.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace velmor {

void SearchWindow::processEvents()
{
    // At once: the run keeps its own pace between pumps.
    EventPump::doEventsNow();
}

void SearchWindow::waitEvents(int ms)
{
    // An event loop rather than a sleep: the run buttons stay live while paused.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString SearchWindow::GetSearchDescription(bool saveSearch)
{
    Q_UNUSED(saveSearch)
    return m_Description;
}

QString SearchResultCaption(const QString &description)
{
    // The program's caption with its version, as the main window shows it.
    return g_AppCaption + QLatin1Char(' ') + TL(3738, u"- Suchergebnis '%1'"_s, description);
}

QString SearchWindow::SetAppTitle(const QString &description)
{
    const QString title = SearchResultCaption(description);
    setCaption(title);
    return title;
}

void SearchWindow::Group_ExpandAll(bool expand, bool force)
{
    Q_UNUSED(force)
    TreeListModel &grid = tvwPL();
    if (grid.rowCount() < 2)
        return;
    if (expand)
        grid.expandAll();
    else
        grid.collapseAll();
}

HeadlessSearchWindow::HeadlessSearchWindow()
    : m_Grid(new TreeListModel)
{ }

HeadlessSearchWindow::~HeadlessSearchWindow()
{
    delete m_Grid;
}

} // namespace velmor
