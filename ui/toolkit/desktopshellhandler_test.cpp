/*
 * Checks the file context menu, the clipboard and the start of a program from a desktop entry. The
 * last test builds a temporary account with its own data and config folders, lets the menu find a
 * small recording script there, runs it through the menu's id and compares the arguments the
 * script received. The XDG variables it changes belong to the whole process, so they are put back
 * when the test ends.
 */
#include "ui/toolkit/desktopshellhandler.h"

#include "platform/desktop/filecontextmenu.h"
#include "tests/support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(DesktopShellHandler, FileContextMenuShowsOurCommands)
{
    QMenu menu;
    FillFileContextMenu(menu, FileContextMenuEntries());
    const QList<QAction *> actions = menu.actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->text(), u"Öffnen"_s);
    EXPECT_EQ(actions[4]->text(), u"Pfad kopieren"_s);
    // Ids run from 1 without gaps; a separator would carry no data, read as 0 and fail here.
    for (qsizetype i = 0; i < actions.size(); ++i)
        EXPECT_EQ(actions[i]->data().toInt(), i + 1);
    menu.adjustSize();
    EXPECT_TRUE(QFileInfo::exists(test::saveGrab(&menu, u"file-context-menu"_s)));
}

TEST(DesktopShellHandler, CopyPathReachesClipboard)
{
    DesktopShellHandler shell;
    shell.copyText(u"/a/b c"_s);
    EXPECT_EQ(QApplication::clipboard()->text(), u"/a/b c"_s);
}

TEST(DesktopShellHandler, TheMenuOfATextFileListsAndRunsTheDesktopsApplications)
{
    // A fresh account: its own data and config folders with one program for text.
    QTemporaryDir home;
    const QString data = home.filePath(u"share"_s), config = home.filePath(u"config"_s);
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    // The guard stands before the first change, so a failed ASSERT, which returns early, also
    // restores the variables. A null array means that the variable was not set, and it is then
    // removed again instead of being left empty.
    const auto restore = qScopeGuard([&] {
        oldData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", oldData);
        oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    qputenv("XDG_DATA_HOME", data.toUtf8());
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QString recorded = home.filePath(u"argv.txt"_s);
    const QString script = home.filePath(u"recorder.sh"_s);
    // The script writes to a .tmp file and renames it at the end. The wait below looks only for
    // the final name, so it can't read a half-written list.
    write(script,
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + recorded.toUtf8() + ".tmp\"\nmv \"" + recorded.toUtf8()
            + ".tmp\" \"" + recorded.toUtf8() + "\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString icon = home.filePath(u"recorder.png"_s);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(icon));
    // The entry claims only a made-up type, so it can't get into the menu of a text file by its
    // MimeType line; the default set in mimeapps.list has to bring it in.
    write(data + u"/applications/velmor-recorder.desktop"_s,
        "[Desktop Entry]\nType=Application\nName=Argument Recorder\nExec=" + script.toUtf8()
            + " --file %f\nIcon=" + icon.toUtf8() + "\nMimeType=text/x-velmor-none;\n");
    write(config + u"/mimeapps.list"_s, "[Default Applications]\ntext/plain=velmor-recorder.desktop;\n");
    // The blanks and the apostrophe would split or break the argument if the path went through a
    // shell unquoted.
    const QString file = home.filePath(u"it's a note.txt"_s);
    write(file, "some text\n");

    QList<DesktopApplication> apps;
    QMenu menu;
    FillFileContextMenu(menu, FileContextMenuEntries(file, &apps));
    const QList<QAction *> actions = menu.actions();
    // A lower bound, since programs installed on the machine may be listed as well. For the same
    // reason a later entry is counted from the end of the menu.
    ASSERT_GE(actions.size(), 9); // ours, two separators and at least the recorder
    EXPECT_EQ(actions[0]->text(), u"Öffnen"_s);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), u"Argument Recorder"_s); // the default comes first
    EXPECT_EQ(actions[2]->data().toInt(), FileMenuFirstApplication);
    EXPECT_EQ(actions[2]->icon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    ASSERT_FALSE(apps.isEmpty());
    EXPECT_EQ(apps[0].id, u"velmor-recorder.desktop"_s);
    EXPECT_EQ(actions[actions.size() - 4]->text(), u"Öffnen mit..."_s);
    menu.adjustSize();
    test::saveGrab(&menu, u"file-context-menu-applications"_s);

    ASSERT_TRUE(RunFileContextMenuCommand(actions[2]->data().toInt(), file));
    // The program runs on its own, so the test polls for its file for at most 15 seconds and keeps
    // the event loop going meanwhile.
    for (QDeadlineTimer deadline(15000); !deadline.hasExpired() && !QFileInfo::exists(recorded);)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QFile out(recorded);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << "the program did not run";
    // One line per argument: the whole path on a single line proves that %f arrived as one
    // argument.
    EXPECT_EQ(QString::fromUtf8(out.readAll()), u"--file\n"_s + file + u'\n');
}
