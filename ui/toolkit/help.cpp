#include "ui/toolkit/help.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "platform/shellhandler.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace velmor {

QString HelpFolder()
{
    QString folder = g_HelpFile;
    if (folder.endsWith(QStringLiteral(".chm"), Qt::CaseInsensitive))
        folder.chop(4);
    return folder;
}

bool CHMisMissing()
{
    bool missing = false;
    ErrorTrap trap(QStringLiteral("CHMisMissing"), QStringLiteral("z_HtmlHelp"));
    trap.run([&] {
        const QString folder = HelpFolder();
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return;
        missing = true;
        MsgBoxW(TL(1124, QStringLiteral("Die Hilfedatei '%1' konnte nicht gefunden werden!"), folder), 48,
            g_AppTitle);
    });
    return missing;
}

bool IsHelpTopic(const QString &topic)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]+\\.htm(#[A-Za-z0-9_-]+)?$"));
    return pattern.match(topic).hasMatch();
}

void ShowHelpTopic(const QString &topic)
{
    ErrorTrap trap(QStringLiteral("ShowHelpTopic"), QStringLiteral("modHtmlHelp"));
    trap.run([&] {
        // A forged topic must not reach outside the help folder.
        if (!IsHelpTopic(topic) || CHMisMissing())
            return;
        const qsizetype hash = topic.indexOf(u'#');
        QUrl url = QUrl::fromLocalFile(
            HelpFolder() + QLatin1Char('/') + topic.left(hash < 0 ? topic.size() : hash));
        if (hash >= 0)
            url.setFragment(topic.mid(hash + 1));
        if (ShellHandler *shell = CurrentShellHandler())
            shell->openUrl(url);
        else
            QDesktopServices::openUrl(url);
    });
}

void ZeigeHelpTopic(const QString &topic)
{
    ShowHelpTopic(topic);
}

} // namespace velmor
