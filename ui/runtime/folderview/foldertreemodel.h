#pragma once

#include <QAbstractItemModel>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace velmor {

using namespace Qt::StringLiterals;

// Shell attribute bits the picker asks of a node.
namespace shellattr {
inline constexpr quint32 Link = 0x00010000, Folder = 0x20000000;
} // namespace shellattr

// Special folders a tree may start from.
namespace specialfolder {
inline constexpr qint32 Drives = 17, Network = 18;
} // namespace specialfolder

// One node of the folder tree: a folder or file of the platform's listing, or
// one of the two virtual folders ("::computer": "/" and the mount points;
// "::network": the network mounts).
class FolderNode
{
public:
    // The node's path, or "::computer" and "::network" for the virtual folders.
    QString Path() const;
    QString DisplayName() const { return m_name; }
    QString Name() const { return m_name; }
    FolderNode *Parent() const { return m_parent; }
    qint32 ChildCount() const { return qint32(m_children.size()); }
    FolderNode *Child(qint32 index) const;
    FolderNode *NextSibling() const;
    bool Ticked() const { return m_ticked; }
    bool IsFolder() const { return m_isFolder; }
    // The node's attribute bits within the mask.
    quint32 Attributes(quint32 mask) const { return m_attributes & mask; }
    bool IsSpecialFolder(qint32 number) const { return m_special != 0 && m_special == number; }
    // The folder's own entries have been read (it was expanded).
    bool isListed() const { return m_listed; }
    qint32 row() const { return m_row; }

private:
    friend class FolderTreeModel;
    QString m_path; // top nodes and mount points only; the others join their parent's path
    QString m_name;
    quint32 m_attributes = 0;
    bool m_isFolder = false;
    bool m_listed = false;
    bool m_ticked = false;
    bool m_removed = false;
    qint32 m_special = 0;
    qint32 m_row = 0;
    FolderNode *m_parent = nullptr;
    std::vector<std::unique_ptr<FolderNode>> m_children;
};

// The folder tree's model over the platform layer's listing (names that are
// not UTF-8 stay intact). A folder is read when it is first expanded; walks
// see the nodes read so far. Folders come before files, each by name without
// regard to case; names starting with "." are left out unless hidden entries
// are shown.
class FolderTreeModel final : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit FolderTreeModel(QObject *parent = nullptr);
    ~FolderTreeModel() override;

    // Top nodes: the two virtual folders (the default), one folder, or one special folder.
    void setDefaultRoots();
    // The shown names of the two virtual folders (the picker passes its translated texts).
    void setVirtualFolderNames(const QString &computer, const QString &network);
    bool setRootFolder(const QString &path);
    bool setRootSpecialFolder(qint32 number);
    void setShowFiles(bool on);
    bool showFiles() const { return m_showFiles; }
    void setShowHidden(bool on);
    void setCheckBoxes(bool on);
    bool checkBoxes() const { return m_checkBoxes; }
    void setAllowRename(bool on) { m_allowRename = on; }
    bool allowRename() const { return m_allowRename; }
    // Whether links to folders may be opened (the benchmark walks without them).
    void setExpandLinks(bool on) { m_expandLinks = on; }

    qint32 rootCount() const { return qint32(m_roots.size()); }
    FolderNode *root(qint32 index) const;
    // The walk over the nodes read so far, in tree order.
    FolderNode *FirstNode() const;
    FolderNode *NextNode(const FolderNode *node) const;

    // Reads a folder's entries (once); false when it cannot be read.
    bool list(FolderNode *node);
    // Reads the folder anew, keeping what is still there.
    void Refresh(FolderNode *node = nullptr);
    // The node of a path, reading every folder on the way; nullptr when not found.
    FolderNode *nodeOfPath(const QString &path);
    void setTicked(FolderNode *node, bool on);
    void RemoveNode(FolderNode *node);
    // Creates the folder on disk below the node and shows it; nullptr with errorText on failure.
    FolderNode *CreateSubFolder(FolderNode *node, const QString &name, QString &errorText);
    // Renames on disk without ever replacing a taken name; "", ".", ".." and names
    // with "/" are refused. False with errorText on failure, and nothing changes.
    bool RenameNode(FolderNode *node, const QString &newName, QString &errorText);

    QModelIndex indexOf(const FolderNode *node) const;
    FolderNode *nodeOf(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // A node was added by a listing (the picker's file-type filter may remove it here).
    void nodeAdded(velmor::FolderNode *node);
    // The user ticked or cleared a node.
    void nodeChecked(velmor::FolderNode *node);
    void nodeRenamed(velmor::FolderNode *node, const QString &newName);
    void renameFailed(velmor::FolderNode *node, const QString &errorText);

private:
    static std::unique_ptr<FolderNode> makeNode(FolderNode *parent, const QString &path, const QString &name,
        bool isFolder, quint32 attributes, qint32 special = 0);
    void resetRoots(std::vector<std::unique_ptr<FolderNode>> roots);
    void insertChildren(FolderNode *parent, std::vector<std::unique_ptr<FolderNode>> nodes);
    void renumber(FolderNode *parent);
    std::vector<std::unique_ptr<FolderNode>> readFolder(FolderNode *node, bool &ok);
    std::vector<std::unique_ptr<FolderNode>> &siblingsOf(FolderNode *node);

    std::vector<std::unique_ptr<FolderNode>> m_roots;
    QString m_computerName = u"Computer"_s;
    QString m_networkName = u"Network"_s;
    // Nodes a handler removed while it was told about new ones: freed once the telling ends.
    std::vector<std::unique_ptr<FolderNode>> m_removedWhileNotifying;
    int m_notifying = 0;
    bool m_showFiles = false;
    bool m_showHidden = false;
    bool m_checkBoxes = false;
    bool m_allowRename = true;
    bool m_expandLinks = true;
};

} // namespace velmor
