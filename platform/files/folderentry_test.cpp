/*
 * Runs the context-menu entry through its whole life in a temporary data home: written, read back,
 * checked by the desktop-file-validate tool and removed twice.
 */
#include "platform/files/folderentry.h"

#include "tests/support/temptree.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(FolderEntry, WrittenValidAndRemovedBySameCall)
{
    test::TempTree tree;
    const QString dataHome = tree.path() + u"/share"_s;
    // Holds a quote, a dollar and a percent sign, which each need their own escaping, and spaces,
    // which need the surrounding quotes.
    const QString program = u"/opt/My \"Velmor\" $1 50%"_s;
    ASSERT_EQ(SetFolderContextMenuEntry(true, program, dataHome), QString());
    const FolderEntryFiles files = FolderEntryFilesIn(dataHome);
    EXPECT_EQ(files.desktopEntry, dataHome + u"/applications/velmor-folder.desktop"_s);
    EXPECT_TRUE(FolderContextMenuEntryExists(dataHome));
    EXPECT_TRUE(QFileInfo(files.serviceMenu).isExecutable());

    QFile f(files.desktopEntry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("\nMimeType=inode/directory;\n"));
    // With the C++ escapes undone, the file holds \\"Velmor\\" \\$1 50%%, that is two backslashes
    // before each quote and the dollar.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/My \\\\\"Velmor\\\\\" \\\\$1 50%%/velmor\" %f\n"))
        << text.constData();

    QProcess validate;
    validate.start(u"desktop-file-validate"_s, { files.desktopEntry });
    // Also fails when the tool cannot be started, so it must be installed where the test runs.
    ASSERT_TRUE(validate.waitForFinished(30'000));
    const QByteArray report = validate.readAllStandardOutput() + validate.readAllStandardError();
    EXPECT_EQ(validate.exitCode(), 0) << report.constData();
    EXPECT_FALSE(report.contains("error")) << report.constData();

    EXPECT_EQ(SetFolderContextMenuEntry(false, program, dataHome), QString());
    EXPECT_FALSE(QFileInfo::exists(files.desktopEntry));
    EXPECT_FALSE(QFileInfo::exists(files.serviceMenu));
    EXPECT_EQ(SetFolderContextMenuEntry(false, program, dataHome), QString()); // nothing left to remove
}
