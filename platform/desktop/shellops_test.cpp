/*
 * Runs the shell operations, the file context menu and the folder picker against a RecordingShell,
 * which writes down the calls it gets instead of opening windows. Each test installs its recorder
 * through a ShellScope and compares the recorded lines with the expected ones, so order and number
 * of calls count as well as their content. Files come from a temporary tree, because several
 * operations look at the disk before they call the handler.
 */
#include "platform/desktop/filecontextmenu.h"
#include "platform/desktop/shellhandler.h"
#include "platform/desktop/shellops.h"
#include "platform/files/filename.h"

#include "tests/support/temptree.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Stores one text line per call in calls. The fields haveProgram and menuChoice set what openUrl
// and popupMenu answer; the other operations report success.
class RecordingShell final : public ShellHandler
{
public:
    QStringList calls;
    QUrl lastUrl;
    // Set to false, it makes openUrl fail after recording the call, which drives xShellExecuteW on
    // to openWith.
    bool haveProgram = true;
    qint32 menuChoice = 0;
    QList<FileMenuEntry> shownMenu;

    bool openUrl(const QUrl &url) override
    {
        lastUrl = url;
        calls.append(u"openUrl "_s + url.toString());
        return haveProgram;
    }
    bool openWith(const QString &path) override { return record(u"openWith "_s + path); }
    bool showItems(const QStringList &paths) override
    {
        return record(u"showItems "_s + paths.join(QLatin1Char('|')));
    }
    bool showFolders(const QStringList &f) override
    {
        return record(u"showFolders "_s + f.join(QLatin1Char('|')));
    }
    bool showItemProperties(const QStringList &p) override
    {
        return record(u"properties "_s + p.join(QLatin1Char('|')));
    }
    QString chooseFolder(const QString &title, const QString &start, bool files) override
    {
        record(u"choose %1 %2 %3"_s.arg(title, start).arg(files));
        // Returning the start folder lets a test see which folder really reached the chooser.
        return start;
    }
    void copyText(const QString &text) override { record(u"copy "_s + text); }
    qint32 popupMenu(const QList<FileMenuEntry> &entries, const QPoint &at) override
    {
        shownMenu = entries;
        record(u"menu %1,%2"_s.arg(at.x()).arg(at.y()));
        return menuChoice;
    }

private:
    bool record(const QString &call)
    {
        calls.append(call);
        return true;
    }
};

// Must be declared after its handler: locals are destroyed in reverse order, so the previous
// handler is back before the recorder goes away.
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

    EXPECT_EQ(xShellExecuteW(u"open"_s, file, {}, {}, 1, false), SE_OK);
    EXPECT_EQ(shell.calls, QStringList { u"openUrl file://"_s + tree.path() + u"/a b.txt"_s });

    // A name that is not UTF-8 is opened by its own bytes.
    const QByteArray latin1 = tree.createFile("caf\xe9.txt", "x");
    EXPECT_EQ(xShellExecuteW(u"open"_s, FileNameFromBytes(latin1), {}, {}, 1, false), SE_OK);
    // The byte 0xE9 has to appear as %E9. Had the name passed through UTF-8, the address would
    // hold other bytes and name a file that does not exist. The "/" argument keeps the slashes
    // unencoded.
    EXPECT_EQ(shell.lastUrl.toEncoded(), "file://" + latin1.toPercentEncoding("/"));
    EXPECT_TRUE(shell.lastUrl.toEncoded().endsWith("/caf%E9.txt"));

    shell.calls.clear();
    shell.haveProgram = false;
    xShellOpen(file, {}, false);
    // Two calls: the failed openUrl first, then openWith as the fallback.
    EXPECT_EQ(shell.calls.size(), 2);
    EXPECT_EQ(shell.calls.value(1), u"openWith "_s + file);

    shell.calls.clear();
    xShellOpen(file, {}, true); // straight to the choice of program
    EXPECT_EQ(shell.calls, QStringList { u"openWith "_s + file });

    shell.calls.clear();
    shell.haveProgram = true;
    // Language 7 takes the first address, 9 stands for the other languages and takes the second.
    ShowDonatePage(7, u"https://example.org/de"_s, u"https://example.org/en"_s);
    ShowDonatePage(9, u"https://example.org/de"_s, u"https://example.org/en"_s);
    EXPECT_EQ(shell.calls,
        (QStringList { u"openUrl https://example.org/de"_s, u"openUrl https://example.org/en"_s }));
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
    // The paths a and c share d1 although b lies between them, so the groups are d1, d2 and "/" in
    // order of first appearance.
    GroupPathsByFolder({ a, b, c, u"/top"_s }, groups);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].paths, (QStringList { a, c }));
    EXPECT_EQ(groups[1].paths, QStringList { b });
    EXPECT_EQ(groups[2].folder, u"/"_s);

    // The fourth path does not exist and must leave no trace: two folders, two showItems calls.
    OpenFoldersAndSelectFiles(QStringList { a, b, c, tree.path() + u"/gone"_s });
    EXPECT_EQ(shell.calls, (QStringList { u"showItems "_s + a + QLatin1Char('|') + c, u"showItems "_s + b }));

    shell.calls.clear();
    xExploreFolder(tree.path() + u"/missing"_s, true);
    EXPECT_TRUE(shell.calls.isEmpty());
    xExploreFolder(tree.path(), true);
    xShowFileAttributesWide(a);
    // The empty start folder is replaced by "/" before the handler sees it, which the recorder
    // then hands back.
    EXPECT_EQ(xBrowseW(u"T"_s, QString(), false), u"/"_s);
    EXPECT_EQ(shell.calls,
        (QStringList { u"showFolders "_s + tree.path(), u"properties "_s + a, u"choose T / 0"_s }));
}

TEST(ShellOps, FileContextMenuRunsTheChosenCommand)
{
    test::TempTree tree;
    const QString file = QString::fromUtf8(tree.createFile("f.txt", "x"));
    RecordingShell shell;
    ShellScope scope(&shell);

    shell.menuChoice = FileMenuCopyPath;
    EXPECT_EQ(ShowShellContextMenu(file, 10, 20), FileMenuCopyPath);
    // The menu is shown at the given point first; the copy follows from the chosen id.
    EXPECT_EQ(shell.calls, (QStringList { u"menu 10,20"_s, u"copy "_s + file }));
    QList<qint32> ours; // the desktop's applications may come between them
    for (const FileMenuEntry &e : shell.shownMenu)
        if (e.id >= FileMenuOpen && e.id <= FileMenuCopyPath)
            ours.append(e.id);
    // Filtering by the id range keeps the order of the menu, so this checks the sequence as well
    // as the presence of the entries.
    EXPECT_EQ(ours, (QList<qint32> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ(shell.shownMenu[0].caption, u"Öffnen"_s);

    shell.calls.clear();
    shell.menuChoice = 0; // closed without a choice
    EXPECT_EQ(ShowShellContextMenu(file, 0, 0), 0);
    EXPECT_EQ(shell.calls, QStringList { u"menu 0,0"_s });

    shell.calls.clear();
    QStringList logged;
    // The lambda refers to the local list logged, so the old log function is put back as soon as
    // the one call under test is done.
    const ShellDebugLog before = SetShellDebugLog([&](const QString &message, const QVariantList &values) {
        logged << message << values.value(0).toString();
    });
    const QString gone = tree.path() + u"/gone"_s;
    EXPECT_EQ(ShowShellContextMenu(gone, 0, 0), 0); // no menu at all
    SetShellDebugLog(before);
    // The missing file is found out before the handler is asked, so not even the menu call is
    // recorded.
    EXPECT_TRUE(shell.calls.isEmpty());
    EXPECT_EQ(logged, (QStringList { u"SHParseDisplayName: #2 - No such file or directory"_s, gone }));

    shell.menuChoice = FileMenuShowInFolder;
    ShowShellContextMenu(file, 0, 0);
    // Index 0 is the menu call, index 1 the command that was chosen in it.
    EXPECT_EQ(shell.calls.value(1), u"showItems "_s + file);
}

TEST(ShellOps, FolderPickerRequestGoesToTheInstalledPickerElseTheBrowseDialog)
{
    RecordingShell shell;
    ShellScope scope(&shell);
    // With no picker installed the request reaches chooseFolder. The third and fourth values,
    // startIsRoot and rootFolder, have no effect on that path.
    EXPECT_EQ(FolderPickerRequest({ u"T"_s, u"/usr"_s, true, {} }), u"/usr"_s);
    EXPECT_EQ(shell.calls, QStringList { u"choose T /usr 0"_s });

    QList<FolderPickerArgs> asked;
    const FolderPicker previous = SetFolderPickerRequest([&](const FolderPickerArgs &a) {
        asked.append(a);
        return QString(); // cancelled
    });
    EXPECT_EQ(FolderPickerRequest({ {}, u"/a"_s, false, u"/"_s }), QString());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].rootFolder, u"/"_s);
    // Still the one call from before: the installed picker answered, and its empty result did not
    // lead to the browse dialog.
    EXPECT_EQ(shell.calls.size(), 1);
    SetFolderPickerRequest(previous);
    FolderPickerRequest({ {}, {}, false, {} });
    // The empty title leaves two blanks after "choose", and the empty start folder has become "/".
    EXPECT_EQ(shell.calls.value(1), u"choose  / 0"_s);
}
