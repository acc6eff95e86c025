#pragma once

#include "ui/runtime/folderview/foldertreemodel.h"

#include <QTreeView>

namespace velmor {

// The folder and file picker's tree: the operations and events the picker
// drives, over our own model (QFileSystemModel would lose names that are not UTF-8).
class FolderView final : public QTreeView
{
    Q_OBJECT
public:
    explicit FolderView(QWidget *parent = nullptr);

    FolderTreeModel *treeModel() const { return m_model; }

    FolderNode *SelectedNode() const;
    void setSelectedNode(FolderNode *node);
    void Refresh();
    void setShowFiles(bool on) { m_model->setShowFiles(on); }
    bool ShowFiles() const { return m_model->showFiles(); }
    void setCheckBoxes(bool on) { m_model->setCheckBoxes(on); }
    bool CheckBoxes() const { return m_model->checkBoxes(); }
    void setAllowRename(bool on) { m_model->setAllowRename(on); }
    bool AllowRename() const { return m_model->allowRename(); }
    // The tree's top node; false (nothing changes) for a path that is no folder.
    bool setRootFolder(const QString &path) { return m_model->setRootFolder(path); }
    bool setRootSpecialFolder(qint32 number) { return m_model->setRootSpecialFolder(number); }
    // Selects the node of a path, opening the folders on the way; false when not found.
    bool LocatePath(const QString &path);
    FolderNode *FirstNode() const { return m_model->FirstNode(); }
    FolderNode *NextNode(const FolderNode *node) const { return m_model->NextNode(node); }
    void SuspendUpdating();
    void ResumeUpdating();
    void setBackColor(qint64 oleColor);
    void setTextColor(qint64 oleColor);

    // Node operations.
    void setTicked(FolderNode *node, bool on) { m_model->setTicked(node, on); }
    bool isSelected(const FolderNode *node) const;
    void setSelected(FolderNode *node, bool on);
    void setExpanded(FolderNode *node, bool on);
    void RemoveNode(FolderNode *node) { m_model->RemoveNode(node); }
    FolderNode *CreateSubFolder(FolderNode *node, const QString &name, QString &errorText);
    void BeginRename(FolderNode *node);

signals:
    // Key code (virtual key) and shift state (1 Shift, 2 Ctrl, 4 Alt).
    void KeyUp(qint32 keyCode, qint32 shift);
    void NodeChecked(velmor::FolderNode *node);
    void NodeClick(velmor::FolderNode *node);
    void OnAfterNodeAdd(velmor::FolderNode *node);
    void OnAfterNodeRename(velmor::FolderNode *node, const QString &newName);
    void RenameFailed(velmor::FolderNode *node, const QString &errorText);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    FolderTreeModel *m_model;
    int m_suspended = 0;
};

} // namespace velmor
