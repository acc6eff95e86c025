#include "ui/toolkit/desktopshellhandler.h"

#include "platform/filecontextmenu.h"
#include "tests/support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>

#include <gtest/gtest.h>

using namespace velmor;

TEST(DesktopShellHandler, FileContextMenuShowsOurCommands)
{
    QMenu menu;
    FillFileContextMenu(menu, FileContextMenuEntries());
    const QList<QAction *> actions = menu.actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Öffnen"));
    EXPECT_EQ(actions[4]->text(), QStringLiteral("Pfad kopieren"));
    for (qsizetype i = 0; i < actions.size(); ++i)
        EXPECT_EQ(actions[i]->data().toInt(), i + 1);
    menu.adjustSize();
    EXPECT_TRUE(QFileInfo::exists(test::saveGrab(&menu, QStringLiteral("file-context-menu"))));
}

TEST(DesktopShellHandler, CopyPathReachesClipboard)
{
    DesktopShellHandler shell;
    shell.copyText(QStringLiteral("/a/b c"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("/a/b c"));
}
