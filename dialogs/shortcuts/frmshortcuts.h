#pragma once

#include "dialogs/shortcuts/commandlist.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace velmor {

class CommandBars;
class LabelW;
class TreeListView;

// The shortcut editor frmShortcuts: the result window's commands with their
// keys; OK rewrites the section Shortcuts of the settings file.
class frmShortcuts : public QDialog
{
    Q_OBJECT

public:
    // groupColours: the result grid's group colours (m_GroupBackColor,
    // m_GroupTextColor), which header rows take in the dark colour scheme.
    explicit frmShortcuts(
        const CommandBars &resultBars, QWidget *parent = nullptr, CommandListColours groupColours = {});
    ~frmShortcuts() override;

    TreeListModel grid;
    QWidget *cbrHotKey = nullptr; // the editor's own bar
    TreeListView *tvwPV = nullptr;
    QToolButton *cmdFilter = nullptr; // command 1: only rows with a key
    LabelW *lblFilter = nullptr; // command 0
    QLineEdit *txtSearch = nullptr; // command 50
    QWidget *picButtons = nullptr;
    QPushButton *cmdMain[3] {}; // OK, Abbrechen, Hilfe

    void Set_DarkMode();
    void SearchCommands(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void Form_Load(const CommandBars &resultBars);
    void Init_Commandbar();
    void Init_Listview();
    void Init_Menulist(const CommandBars &resultBars);
    void cmdMain_Click(int index);
    void tvwPV_GridColumnTitleClick(int column);

    CommandListSorter m_sorter;
    CommandListColours m_colours;
};

} // namespace velmor
