#pragma once

#include "result/files/fileopshost.h"
#include "result/view/resultviewfakes.h"

#include <QStringList>

namespace velmor::test {

using namespace Qt::StringLiterals;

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
