#pragma once

#include "platform/fileidentity.h"
#include "result/files/fileopshost.h"
#include "result/view/resultviewfakes.h"

#include <QStringList>

namespace velmor::test {

using namespace Qt::StringLiterals;

// A file row under a group as the search writes it: folder, name, source
// number, not a member, and size and identity as the disk has them now.
inline TreeListRowId AddSearchFileRow(TreeListModel &grid, TreeListRowId group, const QString &path, qint32 qnr = 0)
{
    const TreeListRowId row = grid.addChild(group, path);
    const qsizetype slash = path.lastIndexOf(u'/');
    grid.setCell(row, u"path"_s, path.left(slash));
    grid.setCell(row, u"dupname"_s, path.mid(slash + 1));
    grid.setCell(row, u"qnr"_s, qnr);
    grid.setCell(row, u"archiv"_s, 0);
    if (const auto id = LstatIdentity(path)) {
        grid.setCell(row, u"size"_s, QVariant::fromValue<qint64>(id->size));
        grid.setCell(row, u"fid"_s, FileIdentityText(*id));
    }
    return row;
}

// A FileOpsHost that answers the prompts from scripted values and records
// what the operations hand to the windows around them.
class FakeFileOpsHost : public FileOpsHost
{
public:
    explicit FakeFileOpsHost(TreeListModel &grid)
        : m_Grid(grid)
    {
    }
    SourceFolderContext &sourceFolders() override { return sources; }
    void Init_CreateSourceFolderMenu(int source, const QString &path) override { menus << QString::number(source) + path; }
    TreeListRowId Report_Create_Root_Node() override
    {
        const TreeListRowId root = m_Grid.addRow(u"Suchergebnis"_s);
        m_Grid.setCell(root, u"anz"_s, 0);
        m_Grid.setCell(root, u"size"_s, 0);
        return root;
    }
    void setSavedOrLoaded() override { ++savedOrLoaded; }
    QString searchLogFile() const override { return log; }
    void setLoadedResultLog(const QString &path) override { loadedLog = path; }
    std::optional<QString> InputBoxWide(const QString &, const QString &, const QString &def, bool) override
    {
        defaults << def;
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    }
    QString SelectSingleFolder(const QString &, const QString &start) override
    {
        pickerStarts << start;
        return chosenFolder;
    }
    void showLoadPanel(bool) override {}
    void setLoadPanelText(int, const QString &) override {}
    void addToFilterList(int list, const QString &entry) override { filters << QString::number(list) + entry; }
    void showFileManager(const QString &serials) override { fileManager << serials; }
    CompareProgram compareProgram() const override { return compare; }

    SourceFolderContext sources;
    QStringList menus, answers, defaults;
    QString log, loadedLog, chosenFolder;
    QStringList pickerStarts, filters, fileManager;
    CompareProgram compare;
    int savedOrLoaded = 0;

private:
    TreeListModel &m_Grid;
};

// A window frame whose message boxes answer from a script (6 when it runs out).
struct ScriptedResultHost : FakeResultHost
{
    QList<int> answers;
    QStringList boxes;
    int MsgBoxW(const QString &prompt, int) override
    {
        boxes << prompt;
        return answers.isEmpty() ? 6 : answers.takeFirst();
    }
};

} // namespace velmor::test
