#include "search/run/searchwindow.h"

#include "platform/compat/eventpump.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "ui/runtime/treelist/treelistmodel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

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

QString SearchWindow::SetAppTitle(const QString &description)
{
    const QString program = g_AppTitle.isEmpty() ? QStringLiteral("Velmor") : g_AppTitle;
    const QString title
        = program + QLatin1Char(' ') + TL(3738, QStringLiteral("- Suchergebnis '%1'"), description);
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
