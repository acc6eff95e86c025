/*
 * Writes the folder context menu entry into a temporary data folder, checks the files, has
 * desktop-file-validate judge the desktop entry, and removes everything with the same call. The
 * validator must be installed, or the test fails.
 */
#include "platform/folderentry.h"

#include "tests/support/temptree.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace velmor;

TEST(FolderEntry, WrittenValidAndRemovedBySameCall)
{
    test::TempTree tree;
    const QString dataHome = tree.path() + QStringLiteral("/share");
    // Blank, quote, dollar and percent each need their own treatment in an Exec line.
    const QString program = QStringLiteral("/opt/My \"Velmor\" $1 50%");
    ASSERT_EQ(SetFolderContextMenuEntry(true, program, dataHome), QString());
    const FolderEntryFiles files = FolderEntryFilesIn(dataHome);
    EXPECT_EQ(files.desktopEntry, dataHome + QStringLiteral("/applications/velmor-folder.desktop"));
    EXPECT_TRUE(FolderContextMenuEntryExists(dataHome));
    EXPECT_TRUE(QFileInfo(files.serviceMenu).isExecutable());

    QFile f(files.desktopEntry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("\nMimeType=inode/directory;\n"));
    // Quote and dollar take a backslash inside the quoted argument, and that backslash is doubled
    // by the escaping of string values. A literal percent is doubled because a single one starts a
    // field code like %f.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/My \\\\\"Velmor\\\\\" \\\\$1 50%%/velmor\" %f\n"))
        << text.constData();

    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), { files.desktopEntry });
    ASSERT_TRUE(validate.waitForFinished(30'000));
    const QByteArray report = validate.readAllStandardOutput() + validate.readAllStandardError();
    EXPECT_EQ(validate.exitCode(), 0) << report.constData();
    EXPECT_FALSE(report.contains("error")) << report.constData();

    EXPECT_EQ(SetFolderContextMenuEntry(false, program, dataHome), QString());
    EXPECT_FALSE(QFileInfo::exists(files.desktopEntry));
    EXPECT_FALSE(QFileInfo::exists(files.serviceMenu));
    EXPECT_EQ(SetFolderContextMenuEntry(false, program, dataHome), QString()); // nothing left to remove
}
