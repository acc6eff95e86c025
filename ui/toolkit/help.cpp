/*
 * Opens a page of the manual from a topic such as "page.htm#anchor". The topic is checked, the
 * folder is derived from the help file's name, and the page is opened once to see whether it can
 * be read. It then goes to the browser or, failing that, to the shared viewer window; a message
 * box is the last resort.
 */
#include "ui/toolkit/help.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "platform/desktop/shellhandler.h"
#include "ui/toolkit/helpviewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace velmor {

QString HelpFolder()
{
    QString folder = g_HelpFile;
    // "X.chm" loses its four last characters whatever their case; a name with another ending is
    // taken as the folder itself.
    if (folder.endsWith(u".chm"_s, Qt::CaseInsensitive))
        folder.chop(4);
    return folder;
}

bool CHMisMissing()
{
    bool missing = false;
    ErrorTrap trap(u"CHMisMissing"_s, u"z_HtmlHelp"_s);
    trap.run([&] {
        const QString folder = HelpFolder();
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return;
        missing = true;
        MsgBoxW(TL(1124, u"Die Hilfedatei '%1' konnte nicht gefunden werden!"_s, folder), 48, g_AppTitle);
    });
    return missing;
}

bool IsHelpTopic(const QString &topic)
{
    // The pattern covers the whole topic and allows no slash and no dot but the one in ".htm", so
    // "../page.htm" and "sub/page.htm" are both refused.
    static const QRegularExpression pattern(u"^[A-Za-z0-9_-]+\\.htm(#[A-Za-z0-9_-]+)?$"_s);
    return pattern.match(topic).hasMatch();
}

void ShowHelpTopic(const QString &topic)
{
    ErrorTrap trap(u"ShowHelpTopic"_s, u"modHtmlHelp"_s);
    trap.run([&] {
        // A forged topic must not reach outside the help folder.
        if (!IsHelpTopic(topic) || CHMisMissing())
            return;
        const qsizetype hash = topic.indexOf(u'#');
        const QString page = topic.left(hash < 0 ? topic.size() : hash);
        const QString anchor = hash < 0 ? QString() : topic.mid(hash + 1);
        const QString path = HelpFolder() + QLatin1Char('/') + page;
        QString error;
        {
            // The file is opened only to learn whether it can be read and, if not, why. It closes
            // at the end of this block, before another program gets the address.
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                error = file.errorString();
        }
        if (error.isEmpty()) {
            QUrl url = QUrl::fromLocalFile(path);
            if (!anchor.isEmpty())
                url.setFragment(anchor);
            ShellHandler *shell = CurrentShellHandler();
            // A desktop without a browser would start xdg-open and show nothing at all.
            if (shell ? shell->hasBrowser() && shell->openUrl(url) : QDesktopServices::openUrl(url))
                return;
            // Reached when there is no browser or it could not be started. If showPage fails as
            // well, it fills error for the message below.
            HelpViewer *viewer = SharedHelpViewer(QApplication::activeWindow());
            if (viewer->showPage(path, anchor, error)) {
                viewer->show();
                viewer->raise();
                viewer->activateWindow();
                return;
            }
        }
        MsgBoxW(
            TL(9921, u"Die Hilfeseite '%1' konnte nicht geöffnet werden: %2"_s, path, error), 48, g_AppTitle);
    });
}

void ZeigeHelpTopic(const QString &topic)
{
    ShowHelpTopic(topic);
}

} // namespace velmor
