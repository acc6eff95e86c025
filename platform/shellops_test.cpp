#include "platform/filecontextmenu.h"
#include "platform/shellhandler.h"
#include "platform/shellops.h"

#include "tests/support/temptree.h"

#include <gtest/gtest.h>

using namespace velmor;

namespace {

class RecordingShell final : public ShellHandler
{
public:
    QStringList calls;
    bool haveProgram = true;
    qint32 menuChoice = 0;
    QList<FileMenuEntry> shownMenu;

    bool openUrl(const QUrl &url) override
    {
        calls.append(QStringLiteral("openUrl ") + url.toString());
        return haveProgram;
    }
    bool openWith(const QString &path) override { return record(QStringLiteral("openWith ") + path); }
    bool showItems(const QStringList &paths) override
    {
        return record(QStringLiteral("showItems ") + paths.join(QLatin1Char('|')));
    }
    bool showFolders(const QStringList &f) override
    {
        return record(QStringLiteral("showFolders ") + f.join(QLatin1Char('|')));
    }
    bool showItemProperties(const QStringList &p) override
    {
        return record(QStringLiteral("properties ") + p.join(QLatin1Char('|')));
    }
    QString chooseFolder(const QString &title, const QString &start, bool files) override
    {
        record(QStringLiteral("choose %1 %2 %3").arg(title, start).arg(files));
        return start;
    }
    void copyText(const QString &text) override { record(QStringLiteral("copy ") + text); }
    qint32 popupMenu(const QList<FileMenuEntry> &entries, const QPoint &at) override
    {
        shownMenu = entries;
        record(QStringLiteral("menu %1,%2").arg(at.x()).arg(at.y()));
        return menuChoice;
    }

private:
    bool record(const QString &call)
    {
        calls.append(call);
        return true;
    }
};

struct ShellScope
{
    explicit ShellScope(ShellHandler *h)
        : previous(SetShellHandler(h))
    { }
    ~ShellScope() { SetShellHandler(previous); }
    ShellHandler *previous;
};

} // namespace

TEST(ShellOps, OpenFallsBackToOpenWithOnlyWithoutProgram)
{
    test::TempTree tree;
    const QString file = QString::fromUtf8(tree.createFile("a b.txt", "x"));
    RecordingShell shell;
    ShellScope scope(&shell);

    EXPECT_EQ(xShellExecuteW(QStringLiteral("open"), file, {}, {}, 1, false), SE_OK);
    EXPECT_EQ(shell.calls,
        QStringList { QStringLiteral("openUrl file://") + tree.path() + QStringLiteral("/a b.txt") });

    shell.calls.clear();
    shell.haveProgram = false;
    xShellOpen(file, {}, false);
    EXPECT_EQ(shell.calls.size(), 2);
    EXPECT_EQ(shell.calls.value(1), QStringLiteral("openWith ") + file);

    shell.calls.clear();
    xShellOpen(file, {}, true); // straight to the choice of program
    EXPECT_EQ(shell.calls, QStringList { QStringLiteral("openWith ") + file });

    shell.calls.clear();
    shell.haveProgram = true;
    ShowDonatePage(7, QStringLiteral("https://example.org/de"), QStringLiteral("https://example.org/en"));
    ShowDonatePage(9, QStringLiteral("https://example.org/de"), QStringLiteral("https://example.org/en"));
    EXPECT_EQ(shell.calls,
        (QStringList { QStringLiteral("openUrl https://example.org/de"),
            QStringLiteral("openUrl https://example.org/en") }));
}

TEST(ShellOps, FoldersSelectionAndProperties)
{
    test::TempTree tree;
    const QString a = QString::fromUtf8(tree.createFile("d1/a", "x"));
    const QString b = QString::fromUtf8(tree.createFile("d2/b", "x"));
    const QString c = QString::fromUtf8(tree.createFile("d1/c", "x"));
    RecordingShell shell;
    ShellScope scope(&shell);

    QList<FolderGroup> groups;
    GroupPathsByFolder({ a, b, c, QStringLiteral("/top") }, groups);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].paths, (QStringList { a, c }));
    EXPECT_EQ(groups[1].paths, QStringList { b });
    EXPECT_EQ(groups[2].folder, QStringLiteral("/"));

    OpenFoldersAndSelectFiles(QStringList { a, b, c, tree.path() + QStringLiteral("/gone") });
    EXPECT_EQ(shell.calls,
        (QStringList {
            QStringLiteral("showItems ") + a + QLatin1Char('|') + c, QStringLiteral("showItems ") + b }));

    shell.calls.clear();
    xExploreFolder(tree.path() + QStringLiteral("/missing"), true);
    EXPECT_TRUE(shell.calls.isEmpty());
    xExploreFolder(tree.path(), true);
    xShowFileAttributesWide(a);
    EXPECT_EQ(xBrowseW(QStringLiteral("T"), QString(), false), QStringLiteral("/"));
    EXPECT_EQ(shell.calls,
        (QStringList { QStringLiteral("showFolders ") + tree.path(), QStringLiteral("properties ") + a,
            QStringLiteral("choose T / 0") }));
}

TEST(ShellOps, FileContextMenuRunsTheChosenCommand)
{
    test::TempTree tree;
    const QString file = QString::fromUtf8(tree.createFile("f.txt", "x"));
    RecordingShell shell;
    ShellScope scope(&shell);

    shell.menuChoice = FileMenuCopyPath;
    EXPECT_EQ(ShowShellContextMenu(file, 10, 20), FileMenuCopyPath);
    EXPECT_EQ(shell.calls, (QStringList { QStringLiteral("menu 10,20"), QStringLiteral("copy ") + file }));
    QList<qint32> ours; // the desktop's applications may come between them
    for (const FileMenuEntry &e : shell.shownMenu)
        if (e.id >= FileMenuOpen && e.id <= FileMenuCopyPath)
            ours.append(e.id);
    EXPECT_EQ(ours, (QList<qint32> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ(shell.shownMenu[0].caption, QStringLiteral("Öffnen"));

    shell.calls.clear();
    shell.menuChoice = 0; // closed without a choice
    EXPECT_EQ(ShowShellContextMenu(file, 0, 0), 0);
    EXPECT_EQ(shell.calls, QStringList { QStringLiteral("menu 0,0") });

    shell.calls.clear();
    QStringList logged;
    const ShellDebugLog before = SetShellDebugLog([&](const QString &message, const QVariantList &values) {
        logged << message << values.value(0).toString();
    });
    const QString gone = tree.path() + QStringLiteral("/gone");
    EXPECT_EQ(ShowShellContextMenu(gone, 0, 0), 0); // no menu at all
    SetShellDebugLog(before);
    EXPECT_TRUE(shell.calls.isEmpty());
    EXPECT_EQ(
        logged, (QStringList { QStringLiteral("SHParseDisplayName: #2 - No such file or directory"), gone }));

    shell.menuChoice = FileMenuShowInFolder;
    ShowShellContextMenu(file, 0, 0);
    EXPECT_EQ(shell.calls.value(1), QStringLiteral("showItems ") + file);
}

TEST(ShellOps, FolderPickerRequestGoesToTheInstalledPickerElseTheBrowseDialog)
{
    RecordingShell shell;
    ShellScope scope(&shell);
    EXPECT_EQ(FolderPickerRequest({ QStringLiteral("T"), QStringLiteral("/usr"), true, {} }),
        QStringLiteral("/usr"));
    EXPECT_EQ(shell.calls, QStringList { QStringLiteral("choose T /usr 0") });

    QList<FolderPickerArgs> asked;
    const FolderPicker previous = SetFolderPickerRequest([&](const FolderPickerArgs &a) {
        asked.append(a);
        return QString(); // cancelled
    });
    EXPECT_EQ(FolderPickerRequest({ {}, QStringLiteral("/a"), false, QStringLiteral("/") }), QString());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].rootFolder, QStringLiteral("/"));
    EXPECT_EQ(shell.calls.size(), 1);
    SetFolderPickerRequest(previous);
    FolderPickerRequest({ {}, {}, false, {} });
    EXPECT_EQ(shell.calls.value(1), QStringLiteral("choose  / 0"));
}
