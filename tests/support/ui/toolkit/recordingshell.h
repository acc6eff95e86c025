/*
 * Stands in for the desktop's shell in tests: it keeps the URLs given to openUrl and reports them
 * as opened, while the other requests get a failure or an empty answer and leave no record.
 */
#pragma once

#include "platform/desktop/shellhandler.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace velmor {

// A shell that records what it was asked to open and does nothing else.
struct RecordingShell : ShellHandler
{
    QList<QUrl> opened;
    QStringList openedTexts() const
    {
        QStringList texts;
        for (const QUrl &url : opened)
            texts.append(url.toString());
        return texts;
    }
    bool openUrl(const QUrl &url) override
    {
        // Appended in call order with repeats kept, so a test can count how often a URL was
        // opened.
        opened.append(url);
        return true;
    }
    bool openWith(const QString &) override { return false; }
    bool showItems(const QStringList &) override { return false; }
    bool showFolders(const QStringList &) override { return false; }
    bool showItemProperties(const QStringList &) override { return false; }
    QString chooseFolder(const QString &, const QString &, bool) override { return {}; }
    void copyText(const QString &) override { }
    qint32 popupMenu(const QList<FileMenuEntry> &, const QPoint &) override { return 0; }
};

} // namespace velmor
