#pragma once

#include "dialogs/shortcuts/commandlist.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace velmor {

class CommandBars;
class TreeListView;

// The shortcut editor frmShortcuts: the result window's commands with their
// keys; OK rewrites the section Shortcuts of the settings file.
class frmShortcuts : public QDialog
{
    Q_OBJECT

public:
    explicit frmShortcuts(const CommandBars &resultBars, QWidget *parent = nullptr);
    ~frmShortcuts() override;

    TreeListModel grid;
    TreeListView *tvwPV = nullptr;
    QToolButton *cmdFilter = nullptr; // command 1: only rows with a key
    QLineEdit *txtSearch = nullptr; // command 50
    QPushButton *cmdMain[3] {}; // OK, Abbrechen, Hilfe

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void cmdMain_Click(int index);
    CommandListSorter m_sorter;
};

} // namespace velmor
