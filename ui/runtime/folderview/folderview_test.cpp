/*
 * Runs FolderView and its model against real directories in a temporary tree. The tests open nodes
 * through the view, then compare the listed nodes with what was put on disk, and use signal spies
 * to tell actions that report an event from those that don't. Since nodes appear only once their
 * parent is listed, the order of the setExpanded calls matters throughout.
 */
#include "platform/files/filename.h"
#include "tests/support/temptree.h"
#include "tests/support/testenv.h"
#include "ui/runtime/folderview/folderview.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Collects names in NextNode order, beginning with the first top node, so a tree that hasn't been
// opened gives just the top level.
QStringList walk(const FolderView &view)
{
    QStringList names;
    for (FolderNode *n = view.FirstNode(); n; n = view.NextNode(n))
        names.append(n->Name());
    return names;
}

// Looks only at children already listed; the parent has to be expanded first or the result is
// null.
FolderNode *childNamed(FolderNode *node, const QString &name)
{
    for (qint32 i = 0; i < node->ChildCount(); ++i) {
        if (node->Child(i)->Name() == name)
            return node->Child(i);
    }
    return nullptr;
}

} // namespace

TEST(FolderView, ListsWhenExpandedKeepsOddNamesAndLinkBits)
{
    test::TempTree tree;
    tree.createFile("b/inner/x.txt");
    tree.createFile("A/\xe4rger.txt"); // Latin-1 byte, not UTF-8
    tree.createDir("caf\xe9");
    tree.createFile(".hidden/y");
    // Makes b/inner/loop point back to b, so a listing that followed links by itself would have no
    // end.
    ASSERT_EQ(::symlink(tree.absolute("b").constData(), tree.absolute("b/inner/loop").constData()), 0);
    FolderView view;
    ASSERT_TRUE(view.setRootFolder(tree.path()));
    EXPECT_EQ(walk(view).size(), 1); // nothing read before it is opened
    FolderNode *top = view.FirstNode();
    view.setExpanded(top, true);
    const QString odd = FileNameFromBytes("caf\xe9");
    // Folders only: the .hidden directory is left out, and the name that isn't UTF-8 is still
    // there.
    EXPECT_EQ(walk(view), (QStringList { top->Name(), u"A"_s, u"b"_s, odd }));
    FolderNode *oddNode = childNamed(top, odd);
    ASSERT_NE(oddNode, nullptr);
    EXPECT_EQ(FileNameToBytes(oddNode->Path()), tree.absolute("caf\xe9")); // back to the same bytes
    // Attributes returns just the bits asked for that are set; a plain folder has no Link bit.
    EXPECT_EQ(oddNode->Attributes(shellattr::Folder | shellattr::Link), shellattr::Folder);

    // A link loop is only as deep as the user opens it.
    FolderNode *b = childNamed(top, u"b"_s);
    view.setExpanded(b, true);
    FolderNode *inner = childNamed(b, u"inner"_s);
    view.setExpanded(inner, true);
    FolderNode *loop = childNamed(inner, u"loop"_s);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->IsFolder());
    EXPECT_EQ(loop->Attributes(shellattr::Link | shellattr::Folder), shellattr::Link | shellattr::Folder);
    view.setExpanded(loop, true);
    EXPECT_NE(childNamed(loop, u"inner"_s), nullptr);
    // The seven are the top node, A, b, inner, loop, the inner below loop, and the odd name.
    EXPECT_EQ(walk(view).size(), 7);

    // Files show in file mode; a handler may drop what it is told about.
    QObject::connect(&view, &FolderView::OnAfterNodeAdd, [&](FolderNode *n) {
        // Removes the node from inside the signal that announces it, so the model has to cope with
        // losing a child while it is still listing.
        if (!n->IsFolder() && !n->Path().endsWith(u".txt"_s))
            view.RemoveNode(n);
    });
    tree.createFile("A/keep.txt");
    tree.createFile("A/drop.text");
    view.setShowFiles(true);
    // A is looked up again from the top node, so the test doesn't depend on earlier node pointers
    // outlasting the switch to file mode.
    FolderNode *a = childNamed(view.FirstNode(), u"A"_s);
    view.setExpanded(a, true);
    // Three files lie in A; drop.text ends in .text, not .txt, so the handler removed it.
    ASSERT_EQ(a->ChildCount(), 2);
    EXPECT_EQ(a->Child(0)->Name(), u"keep.txt"_s);
    EXPECT_EQ(a->Child(1)->Name(), FileNameFromBytes("\xe4rger.txt"));
    EXPECT_FALSE(a->Child(0)->IsFolder());
}

TEST(FolderView, RenameNeverReplacesAndRefusesBadNames)
{
    test::TempTree tree;
    tree.createFile("one/sub/a.txt", "first");
    tree.createDir("two");
    FolderView view;
    ASSERT_TRUE(view.setRootFolder(tree.path()));
    view.setExpanded(view.FirstNode(), true);
    FolderNode *one = childNamed(view.FirstNode(), u"one"_s);
    view.setExpanded(one, true);
    QString error;
    FolderTreeModel *model = view.treeModel();
    EXPECT_FALSE(model->RenameNode(one, u"two"_s, error)); // taken
    EXPECT_FALSE(error.isEmpty());
    // An empty name, the two dot names and names with a slash can't name an entry within the same
    // folder.
    for (const QString &bad : { QString(), u"."_s, u".."_s, u"/"_s, u"a/b"_s })
        EXPECT_FALSE(model->RenameNode(one, bad, error)) << bad.toStdString();
    // After six refusals the folder still has its old name and content.
    EXPECT_TRUE(QFileInfo::exists(tree.path() + u"/one/sub/a.txt"_s));
    QSignalSpy renamed(&view, &FolderView::OnAfterNodeRename);
    ASSERT_TRUE(model->RenameNode(one, u"drei"_s, error)) << error.toStdString();
    // The spy was attached after the refused attempts, so this counts the successful rename alone.
    EXPECT_EQ(renamed.count(), 1);
    // The same node object lives on under the new name; its path is updated in place.
    EXPECT_EQ(one->Path(), tree.path() + u"/drei"_s);
    ASSERT_EQ(one->ChildCount(), 1);
    EXPECT_EQ(one->Child(0)->Path(), tree.path() + u"/drei/sub"_s); // listed children follow
    // Through the editor the model refuses the same way.
    QSignalSpy failed(&view, &FolderView::RenameFailed);
    // This is the call an item editor makes on commit; it returns false and the reason goes out
    // through RenameFailed.
    EXPECT_FALSE(model->setData(model->indexOf(one), u"two"_s, Qt::EditRole));
    EXPECT_EQ(failed.count(), 1);
    // New folders and the path lookup.
    FolderNode *created = view.CreateSubFolder(one, u"Neuer Ordner"_s, error);
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(QFileInfo(tree.path() + u"/drei/Neuer Ordner"_s).isDir());
    // An existing folder is not handed back as if it were new: the second attempt gives null.
    EXPECT_EQ(view.CreateSubFolder(one, u"Neuer Ordner"_s, error), nullptr);
    // The trailing slash makes no difference, and the lookup ends at the very node that
    // CreateSubFolder returned.
    ASSERT_TRUE(view.LocatePath(tree.path() + u"/drei/Neuer Ordner/"_s));
    EXPECT_EQ(view.SelectedNode(), created);
    EXPECT_FALSE(view.LocatePath(tree.path() + u"/missing"_s));
}

TEST(FolderView, ComputerNodeTicksAndGrab)
{
    test::TempTree tree;
    tree.createDir("Bilder/Urlaub");
    tree.createDir("Dokumente");
    FolderView view;
    // No root has been set, so the view starts with its default top nodes.
    FolderNode *computer = view.FirstNode();
    ASSERT_NE(computer, nullptr);
    EXPECT_TRUE(computer->IsSpecialFolder(specialfolder::Drives));
    EXPECT_EQ(computer->Path(), u"::computer"_s);
    // Network comes directly after the computer node because that one is still closed and has no
    // children to visit.
    EXPECT_TRUE(view.NextNode(computer)->IsSpecialFolder(specialfolder::Network));
    view.setExpanded(computer, true);
    ASSERT_GE(computer->ChildCount(), 1);
    EXPECT_EQ(computer->Child(0)->Path(), u"/"_s);
    // Only the computer node was opened by hand; the lookup has to list each folder from /
    // downwards itself.
    ASSERT_TRUE(view.LocatePath(tree.path() + u"/Bilder/Urlaub"_s));
    EXPECT_EQ(view.SelectedNode()->Name(), u"Urlaub"_s);

    view.setCheckBoxes(true);
    QSignalSpy checked(&view, &FolderView::NodeChecked);
    FolderTreeModel *model = view.treeModel();
    FolderNode *bilder = view.SelectedNode()->Parent();
    // Goes the way of a user's click on the box, which reports NodeChecked, unlike setTicked
    // below.
    EXPECT_TRUE(model->setData(model->indexOf(bilder), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(bilder->Ticked());
    EXPECT_EQ(checked.count(), 1);
    view.setTicked(bilder->Child(0), true); // by code: no event
    EXPECT_EQ(checked.count(), 1);

    view.resize(360, 420);
    view.show();
    // The picture is taken only once the window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    test::saveGrab(&view, u"runtime_folderview"_s);
}
