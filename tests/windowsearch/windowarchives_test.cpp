/*
 * Runs a duplicate search through the real main window over a folder with plain files and a zip,
 * then compares the groups in the result window's grid with a fixed expectation and with what the
 * separate bench program finds. Both results are brought into the same form, a set of sets of
 * paths, so the order of groups and files plays no part. The fixture prepares the program folder
 * and the temporary trees before the window is made.
 */
#include "main/window/frmmain.h"

#include "main/window/update/updatehooks.h"
#include "platform/compat/msgboxhook.h"
#include "platform/files/filename.h"
#include "platform/globals.h"
#include "platform/formats/inifile.h"
#include "result/window/frmdupsearch.h"
#include "search/checksumdb/checksumdatabase.h"
#include "tests/support/result/window/realfactories.h"
#include "tests/support/temptree.h"
#include "tests/support/main/window/programfolder.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/runtime/treelist/treelistmodel.h"
#include "platform/encoding/unicodefile.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

using Groups = std::set<std::set<QString>>;

// One line per group, its files joined by " | ".
std::string Text(const Groups &groups)
{
    // Sets iterate in sorted order, so equal groups give equal text, and a failed comparison
    // prints readable lists.
    QStringList lines;
    for (const std::set<QString> &g : groups)
        lines << QStringList(g.begin(), g.end()).join(u" | "_s);
    return lines.join(u'\n').toStdString();
}

// Runs 7z in the folder that holds the files.
bool sevenZip(const QString &folder, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setStandardInputFile(QProcess::nullDevice());
    // Adds to an archive, without a progress display (-bd) and with wildcard matching off (-spd),
    // so names are taken literally.
    p.start(u"7z"_s, QStringList { u"a"_s, u"-bd"_s, u"-spd"_s } + args);
    // A program that can't be started, runs longer than 60 seconds, crashes or returns a code
    // other than 0 counts as failure.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The groups of a result grid, each file as its path (a member as the
// archive's path, " --> " and its path inside), as the bench writes them.
Groups GridGroups(TreeListModel &grid)
{
    Groups groups;
    if (grid.rowCount() == 0)
        return groups;
    const TreeListRowId root = grid.rowAt(0);
    for (int g = 0; g < grid.childCount(root); ++g) {
        const TreeListRowId group = grid.child(root, g);
        std::set<QString> files;
        for (int f = 0; f < grid.childCount(group); ++f) {
            const TreeListRowId row = grid.child(group, f);
            const QString name = grid.cellText(row, grid.keyId(u"dupname"));
            // A member shows as "/t/pack.zip --> docs/a.txt": the path column holds the archive,
            // pathA the folder inside it.
            if (grid.cell(row, u"archiv").toInt() != 0)
                files.insert(grid.cellText(row, grid.keyId(u"path")) + u" --> "_s
                    + JoinPath(grid.cellText(row, grid.keyId(u"pathA")), name));
            else
                files.insert(JoinPath(grid.cellText(row, grid.keyId(u"path")), name));
        }
        groups.insert(files);
    }
    return groups;
}

// The groups the headless search bench finds in the folder.
Groups BenchGroups(const QString &folder, const QString &scratch)
{
    const QString out = scratch + u"/bench-groups.txt"_s;
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QString::fromUtf8(VELMOR_SEARCH_BENCH),
        { u"--criteria"_s, u"size,content"_s, u"--content"_s, u"md5"_s, u"--archives"_s, u"zip"_s,
            u"--temp"_s, scratch + u"/bench-temp"_s, u"--groups"_s, out, folder });
    // A failed run yields no groups, which then differ from the expected ones and fail the test.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    std::map<QString, std::set<QString>> byNumber;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // Each line is a group number, a tab and a path. Only the first tab splits, and lines
        // without a number, such as the empty one after the last line break, are skipped.
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0)
            byNumber[QString::fromLatin1(line.left(tab))].insert(FileNameFromBytes(line.mid(tab + 1)));
    }
    Groups groups;
    for (const auto &[number, files] : byNumber)
        groups.insert(files);
    return groups;
}

// Looks only at visible windows, since one that exists but is not yet shown is no result to read;
// nullptr while there is none.
frmDupSearch *ShownResultWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *result = qobject_cast<frmDupSearch *>(w); result && result->isVisible())
            return result;
    return nullptr;
}

class WindowArchiveSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::UseAsProgramFolder(data);
        QString error;
        Create_Checksum_Database(error, false, true);
        g_SearchLogFile = data.path() + u"/search.txt"_s;
    }
    // data takes the program's own files and the scratch output, tree is what gets searched, and
    // staging holds the files to be packed. Staging stays out of the search, or its files would
    // join the groups as further duplicates.
    test::TempTree data, tree, staging;
    // The windows a result window opens, as the program installs them.
    test::RealResultWindowFactories factories;
};

} // namespace

// A zip whose members equal plain files: with archives searched, each member
// joins the group of its plain twin, as the bench groups them.
TEST_F(WindowArchiveSearch, MembersOfAZipJoinTheirGroups)
{
    // Each content has its own length and letter, so only the intended twins can match.
    const QByteArray a(3000, 'a'), b(5000, 'b');
    tree.createFile("plain/a.txt", a);
    tree.createFile("plain/b.txt", b);
    // The lone file has no twin and must not show up in a group, while c1 and c2 form a group
    // without the archive's help.
    tree.createFile("plain/lone.txt", QByteArray(4000, 'l'));
    tree.createFile("plain/c1.txt", QByteArray(6000, 'c'));
    tree.createFile("plain/c2.txt", QByteArray(6000, 'c'));
    staging.createFile("docs/a.txt", a);
    staging.createFile("b.txt", b);
    ASSERT_TRUE(
        sevenZip(staging.path(), { u"--"_s, tree.path() + u"/pack.zip"_s, u"docs/a.txt"_s, u"b.txt"_s }));

    // The one scripted answer is for the question about saving that comes when the result window
    // closes.
    ScriptedMsgBox boxes({ IDNO });
    auto w = std::make_unique<frmMain>();
    w->Form_Load();
    w->show();
    QCoreApplication::processEvents();
    SetupPages &p = *w->pages();
    // A content search by MD5 over the tree, zip archives opened.
    p.method().cboCompareMethod->setListIndex(0);
    // Every box is written, not just the two wanted, so the choice doesn't depend on what
    // Form_Load left in them.
    for (qint32 i = 0; i < 7; ++i)
        p.method().chkSuchKriterien[i]->setValue(i == 2 || i == 3 ? 1 : 0);
    p.method().cboContentCompare->setListIndex(1);
    p.archives().chkScanArchives->setValue(1);
    for (qint32 i = 0; i < p.archives().lbArchive->ListCount(); ++i)
        p.archives().lbArchive->setSelected(i, p.archives().lbArchive->List(i) == u"zip"_s);
    p.general().txtTempFolder->setText(data.path() + u"/archive-temp"_s);
    p.sources().Sources().Clear();
    QString description;
    p.sources().Folder_Add_to_List(tree.path(), description, true, true, false, false, false);
    p.StartSearchForDups();

    // The search needs the event loop, so events are handled in slices of up to 20 ms until the
    // window is shown, activated and idle, or 60 seconds have passed. The window is looked up anew
    // in each round.
    frmDupSearch *result = nullptr;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        result = ShownResultWindow();
        if (result && result->isActivated() && !result->isBusy())
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->isActivated());

    const QString root = tree.path();
    const Groups expected { { root + u"/plain/a.txt"_s, root + u"/pack.zip --> docs/a.txt"_s },
        { root + u"/plain/b.txt"_s, root + u"/pack.zip --> b.txt"_s },
        { root + u"/plain/c1.txt"_s, root + u"/plain/c2.txt"_s } };
    EXPECT_EQ(Text(GridGroups(result->grid())), Text(expected));
    EXPECT_EQ(Text(BenchGroups(root, data.path())), Text(expected));
    // No box may have come up during the search. value(0) gives a default entry for an empty list,
    // so the message can be built without a request.
    EXPECT_EQ(boxes.count(), 0) << boxes.requests().value(0).Prompt.toStdString();
    result->close();
    QCoreApplication::processEvents();
    // ASSERT rather than EXPECT, because the next line reads the first request.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.requests()[0].Prompt, u"Soll das Suchergebnis gespeichert werden?"_s);
    w->close();
}
