/*
 * Shows pages of the manual in a window of its own, built around a text browser that loads the
 * files and follows their links. One window is shared by all callers of SharedHelpViewer and moves
 * to whichever owner asks. It deletes itself when closed, and the next request makes a new one.
 */
#include "ui/toolkit/helpviewer.h"

#include "platform/globals.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace velmor {

using namespace Qt::StringLiterals;

HelpViewer::HelpViewer(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(u"HelpViewer"_s);
    // A manual left open must not keep the program running after its main window.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(u"txtHelpPage"_s);
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser);
    // The title follows each change of page, also one made by a link. A page without a title shows
    // its file name instead.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        const QString page = title.isEmpty() ? m_browser->source().fileName() : title;
        setWindowTitle(g_AppTitle.isEmpty() ? page : g_AppTitle + u" - "_s + page);
    });
    resize(800, 600);
}

bool HelpViewer::showPage(const QString &path, const QString &anchor, QString &error)
{
    // The browser reads the file itself and shows nothing when it cannot: ask first.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    file.close();
    // The address is made absolute, so it does not depend on the current folder when the page's
    // relative links are resolved.
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    m_browser->setSearchPaths({ QFileInfo(path).absolutePath() });
    m_browser->setSource(url);
    return true;
}

HelpViewer *SharedHelpViewer(QWidget *owner)
{
    // QPointer turns null when the viewer is deleted, by closing it or together with its owner, so
    // no dangling pointer is left here.
    static QPointer<HelpViewer> viewer;
    if (!viewer) {
        viewer = new HelpViewer(owner);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
    } else if (viewer->parentWidget() != owner) {
        const QRect place = viewer->geometry();
        const bool shown = viewer->isVisible();
        // setParent hides the window and can move it, so place and visibility are read before the
        // call and restored after it.
        viewer->setParent(owner, Qt::Window);
        viewer->setGeometry(place);
        if (shown)
            viewer->show();
    }
    return viewer;
}

} // namespace velmor
