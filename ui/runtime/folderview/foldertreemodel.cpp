/*
 * Presents folders, mount points and, if asked, files as a lazily read tree for Qt item views. A
 * view's fetchMore leads to list, which reads one folder through readFolder and hands the new
 * nodes to insertChildren; Refresh reads listed folders again and merges the result. Parents own
 * their children, and a QModelIndex carries the raw node pointer plus m_row, so renumber has to
 * follow each insertion, removal or sort of siblings. Handlers of nodeAdded may call back into the
 * model, which is why nodes removed during that signal are freed later.
 */
#include "ui/runtime/folderview/foldertreemodel.h"

#include "platform/files/fileprimitives.h"
#include "platform/files/filename.h"
#include "platform/files/finddata.h"
#include "platform/files/volumes.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// Path and marker in one: other methods test the "::" prefix to refuse creating or renaming there,
// and an absolute path cannot begin with it.
const QString kComputer = u"::computer"_s;
const QString kNetwork = u"::network"_s;

// The type has to be checked besides the mount source: a squashfs image mounted from /dev/loop0
// passes the "/dev/" test in readFolder and is dropped only by this list.
bool isPseudoFs(const QString &type)
{
    static const QStringList kPseudo = { u"proc"_s, u"sysfs"_s, u"cgroup"_s, u"cgroup2"_s, u"devpts"_s,
        u"devtmpfs"_s, u"mqueue"_s, u"debugfs"_s, u"tracefs"_s, u"securityfs"_s, u"pstore"_s, u"bpf"_s,
        u"configfs"_s, u"fusectl"_s, u"hugetlbfs"_s, u"autofs"_s, u"binfmt_misc"_s, u"efivarfs"_s,
        u"overlay"_s, u"nsfs"_s, u"rpc_pipefs"_s, u"squashfs"_s, u"ramfs"_s, u"tmpfs"_s };
    return kPseudo.contains(type);
}

bool lessForTree(const std::unique_ptr<FolderNode> &a, const std::unique_ptr<FolderNode> &b)
{
    if (a->IsFolder() != b->IsFolder())
        return a->IsFolder();
    const int c = a->Name().compare(b->Name(), Qt::CaseInsensitive);
    // Names equal but for case still need a fixed order, so the exact comparison decides: "Docs"
    // comes before "docs".
    return c != 0 ? c < 0 : a->Name() < b->Name();
}

bool validName(const QString &name)
{
    // A "/" would reach into another folder, and a NUL would cut the name short once it is passed
    // to the system as a C string.
    return !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/')
        && !name.contains(QChar(0));
}

QString parentPathOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/home" has its slash at 0 and gives "/", while "/home/ann" gives "/home".
    if (slash <= 0)
        return u"/"_s;
    return path.left(slash);
}

} // namespace

QString FolderNode::Path() const
{
    if (!m_path.isEmpty() || !m_parent)
        return m_path;
    // Built from the parent on each call, so renaming a folder changes the paths of everything
    // below it without touching those nodes.
    return JoinPath(m_parent->Path(), m_name);
}

FolderNode *FolderNode::Child(qint32 index) const
{
    // NextSibling relies on this check: asking for the row after the last one yields nullptr,
    // which ends its walk.
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return m_children[size_t(index)].get();
}

FolderNode *FolderNode::NextSibling() const
{
    if (!m_parent)
        return nullptr;
    return m_parent->Child(m_row + 1);
}

FolderTreeModel::FolderTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    setDefaultRoots();
}

FolderTreeModel::~FolderTreeModel() = default;

// The node knows its parent from here on, but the parent does not own it yet and m_row stays 0
// until insertChildren or resetRoots puts it in a list.
std::unique_ptr<FolderNode> FolderTreeModel::makeNode(FolderNode *parent, const QString &path,
    const QString &name, bool isFolder, quint32 attributes, qint32 special)
{
    auto node = std::make_unique<FolderNode>();
    node->m_path = path;
    node->m_name = name;
    node->m_isFolder = isFolder;
    node->m_attributes = attributes | (isFolder ? shellattr::Folder : 0);
    node->m_special = special;
    node->m_parent = parent;
    return node;
}

void FolderTreeModel::resetRoots(std::vector<std::unique_ptr<FolderNode>> roots)
{
    beginResetModel();
    // Frees the old tree with its ticks, so FolderNode pointers taken from it must not be used
    // after a reset.
    m_roots = std::move(roots);
    renumber(nullptr);
    endResetModel();
}

void FolderTreeModel::setDefaultRoots()
{
    std::vector<std::unique_ptr<FolderNode>> roots;
    roots.push_back(makeNode(nullptr, kComputer, m_computerName, true, 0, specialfolder::Drives));
    roots.push_back(makeNode(nullptr, kNetwork, m_networkName, true, 0, specialfolder::Network));
    resetRoots(std::move(roots));
}

void FolderTreeModel::setVirtualFolderNames(const QString &computer, const QString &network)
{
    m_computerName = computer;
    m_networkName = network;
    // Existing nodes are renamed in place rather than rebuilt, which keeps their listed children;
    // the stored names serve later resets.
    for (auto &r : m_roots) {
        if (r->m_special == specialfolder::Drives)
            r->m_name = computer;
        else if (r->m_special == specialfolder::Network)
            r->m_name = network;
    }
    if (rootCount() > 0)
        emit dataChanged(index(0, 0), index(rootCount() - 1, 0));
}

bool FolderTreeModel::setRootFolder(const QString &path)
{
    QString p = path;
    // Trailing slashes would leave the name empty: "/home/ann//" becomes "/home/ann" with the name
    // "ann". The size test keeps "/" itself.
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    struct stat st = {};
    // stat follows links, so a link to a folder is accepted as the root. On failure the present
    // roots stay.
    if (p.isEmpty() || ::stat(FileNameToBytes(p).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    const QString name = p == u"/"_s ? p : p.mid(p.lastIndexOf(u'/') + 1);
    std::vector<std::unique_ptr<FolderNode>> roots;
    roots.push_back(makeNode(nullptr, p, name, true, 0));
    resetRoots(std::move(roots));
    return true;
}

bool FolderTreeModel::setRootSpecialFolder(qint32 number)
{
    if (number != specialfolder::Drives && number != specialfolder::Network)
        return false;
    std::vector<std::unique_ptr<FolderNode>> roots;
    if (number == specialfolder::Drives)
        roots.push_back(makeNode(nullptr, kComputer, m_computerName, true, 0, number));
    else
        roots.push_back(makeNode(nullptr, kNetwork, m_networkName, true, 0, number));
    resetRoots(std::move(roots));
    return true;
}

void FolderTreeModel::setShowFiles(bool on)
{
    if (on == m_showFiles)
        return;
    m_showFiles = on;
    // Refresh without a node goes through the top nodes; folders not yet listed are skipped and
    // pick up the new setting when they are first read.
    Refresh();
}

void FolderTreeModel::setShowHidden(bool on)
{
    if (on == m_showHidden)
        return;
    m_showHidden = on;
    Refresh();
}

void FolderTreeModel::setCheckBoxes(bool on)
{
    m_checkBoxes = on;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
    // dataChanged above covers the top rows alone; this makes views lay out the deeper levels
    // again. No node changes its row.
    emit layoutChanged();
}

FolderNode *FolderTreeModel::root(qint32 i) const
{
    return i >= 0 && i < rootCount() ? m_roots[size_t(i)].get() : nullptr;
}

FolderNode *FolderTreeModel::FirstNode() const
{
    return root(0);
}

FolderNode *FolderTreeModel::NextNode(const FolderNode *node) const
{
    if (!node)
        return nullptr;
    if (node->ChildCount() > 0)
        return node->Child(0);
    // No children, so climb until some level has a next sibling. With A holding B and C, and D as
    // the second top node, the walk is A, B, C, D: from C it climbs to A and steps on to D.
    for (const FolderNode *at = node; at; at = at->Parent()) {
        const qint32 next = at->m_row + 1;
        if (at->Parent()) {
            if (next < at->Parent()->ChildCount())
                return at->Parent()->Child(next);
        } else if (next < rootCount()) {
            return root(next);
        }
    }
    return nullptr;
}

// Reads entries without touching the tree: the nodes returned are owned by the caller, which lets
// Refresh compare them with the present children first.
std::vector<std::unique_ptr<FolderNode>> FolderTreeModel::readFolder(FolderNode *node, bool &ok)
{
    std::vector<std::unique_ptr<FolderNode>> out;
    ok = true;
    if (node->m_path == kComputer || node->m_path == kNetwork) {
        const bool network = node->m_path == kNetwork;
        if (!network)
            out.push_back(makeNode(node, u"/"_s, u"/"_s, true, 0));
        // Starts with "/" so that the root's own mount is not listed twice under the computer; a
        // mount point that occurs again is skipped too.
        QStringList seen { u"/"_s };
        for (const MountEntry &m : ReadMountInfo()) {
            const bool isNet = IsNetworkFsType(m.fsType);
            if (network != isNet || seen.contains(m.mountPoint) || (!network && isPseudoFs(m.fsType)))
                continue;
            // Local mounts count only when backed by a device, so "/dev/sda1" on "/home" is shown
            // and a mount with the source "none" is not.
            if (!network && !m.source.startsWith(u"/dev/"_s))
                continue;
            seen.append(m.mountPoint);
            out.push_back(makeNode(node, m.mountPoint, m.mountPoint, true, 0));
        }
        return out;
    }
    int error = 0;
    ok = ListDirectoryKinds(
        node->Path(),
        [&](const QString &name, EntryKind kind) {
            if (!m_showHidden && name.startsWith(u'.'))
                return true;
            const bool isFolder = kind == EntryKind::Folder || kind == EntryKind::FolderLink;
            if (!isFolder && !m_showFiles)
                return true;
            const quint32 attributes
                = kind == EntryKind::FolderLink || kind == EntryKind::FileLink ? shellattr::Link : 0;
            // The empty path makes FolderNode::Path join the name to the parent's path; mount
            // points above get a full path because their parent is virtual.
            out.push_back(makeNode(node, QString(), name, isFolder, attributes));
            return true;
        },
        error);
    std::sort(out.begin(), out.end(), lessForTree);
    return out;
}

void FolderTreeModel::renumber(FolderNode *parent)
{
    auto &list = parent ? parent->m_children : m_roots;
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->m_row = qint32(i);
}

void FolderTreeModel::insertChildren(FolderNode *parent, std::vector<std::unique_ptr<FolderNode>> nodes)
{
    if (nodes.empty())
        return;
    // Raw pointers are kept apart because a nodeAdded handler may change m_children while the loop
    // below runs.
    std::vector<FolderNode *> added;
    added.reserve(nodes.size());
    const QModelIndex parentIndex = indexOf(parent);
    const int first = parent->ChildCount();
    beginInsertRows(parentIndex, first, first + int(nodes.size()) - 1);
    for (auto &n : nodes) {
        added.push_back(n.get());
        parent->m_children.push_back(std::move(n));
    }
    // Must come before endInsertRows: views ask for indexes as soon as it signals, and these are
    // built from m_row.
    renumber(parent);
    endInsertRows();
    // A handler may remove the node it is told about, or others: those are kept until the telling ends.
    ++m_notifying;
    for (FolderNode *n : added) {
        if (!n->m_removed)
            emit nodeAdded(n);
    }
    // A handler that lists another folder gets here again while the outer loop still runs. The
    // count lets only the outermost call free the parked nodes, whose m_removed flag the outer
    // loops may yet read.
    if (--m_notifying == 0)
        m_removedWhileNotifying.clear();
}

bool FolderTreeModel::list(FolderNode *node)
{
    if (!node || !node->m_isFolder || node->m_listed)
        return node && node->m_listed;
    if ((node->m_attributes & shellattr::Link) && !m_expandLinks)
        return false;
    bool ok = false;
    auto nodes = readFolder(node, ok);
    // Set before the children go in, so a handler that calls list on this node again returns at
    // once. It is set after a failed read too, which stops canFetchMore from offering the folder
    // again.
    node->m_listed = true;
    if (!ok) {
        // hasChildren now answers false for this node, so views are told to look at it again.
        emit dataChanged(indexOf(node), indexOf(node));
        return false;
    }
    insertChildren(node, std::move(nodes));
    return true;
}

void FolderTreeModel::Refresh(FolderNode *node)
{
    if (!node) {
        for (qint32 i = 0; i < rootCount(); ++i)
            Refresh(root(i));
        return;
    }
    if (!node->m_listed)
        return;
    bool ok = false;
    auto fresh = readFolder(node, ok);
    // Keep what is still there (its ticks and listed children); drop what went; add what came.
    QHash<QString, FolderNode *> now;
    for (auto &f : fresh)
        now.insert(f->m_name, f.get());
    // Runs from the last row down because RemoveNode shifts the rows behind the one it takes out.
    // An entry that turned from file into folder, or back, is removed here and added as new below.
    for (qint32 i = node->ChildCount() - 1; i >= 0; --i) {
        FolderNode *child = node->Child(i);
        FolderNode *same = now.value(child->m_name);
        if (!same || same->m_isFolder != child->m_isFolder)
            RemoveNode(child);
    }
    std::vector<std::unique_ptr<FolderNode>> added;
    for (auto &f : fresh) {
        const bool kept = std::any_of(node->m_children.begin(), node->m_children.end(),
            [&](const std::unique_ptr<FolderNode> &c) { return c->m_name == f->m_name; });
        if (!kept)
            added.push_back(std::move(f));
    }
    insertChildren(node, std::move(added));
    if (node->ChildCount() > 1) {
        emit layoutAboutToBeChanged({ QPersistentModelIndex(indexOf(node)) });
        // Taken after layoutAboutToBeChanged, since views may create persistent indexes in
        // response to it. Nodes are remembered by pointer because the sort changes the rows held
        // in the old indexes.
        const QModelIndexList before = persistentIndexList();
        std::vector<FolderNode *> nodesBefore;
        for (const QModelIndex &i : before)
            nodesBefore.push_back(nodeOf(i));
        // New nodes were appended at the end, so the merged list has to be sorted; a child renamed
        // since the last sort moves to its place here as well.
        std::stable_sort(node->m_children.begin(), node->m_children.end(), lessForTree);
        renumber(node);
        QModelIndexList after;
        for (FolderNode *n : nodesBefore)
            after.append(indexOf(n));
        changePersistentIndexList(before, after);
        emit layoutChanged({ QPersistentModelIndex(indexOf(node)) });
    }
    // Goes down into the kept folders; those not listed return at once without reading the disk.
    for (qint32 i = 0; i < node->ChildCount(); ++i)
        Refresh(node->Child(i));
}

FolderNode *FolderTreeModel::nodeOfPath(const QString &path)
{
    QString target = path;
    while (target.size() > 1 && target.endsWith(u'/'))
        target.chop(1);
    if (target.isEmpty())
        return nullptr;
    // The added slash makes whole names match: "/home" covers "/home/ann" but not "/homes". "/"
    // needs its own case, as adding a slash would give "//".
    const auto covers = [&](const QString &p) {
        return p == target || (p == u"/"_s && target.startsWith(u'/')) || target.startsWith(p + u'/');
    };
    // The deepest top node, or mount point below a virtual one, that holds the path.
    FolderNode *best = nullptr;
    const auto consider = [&](FolderNode *n) {
        // The longest match wins: for "/home/ann/x" a mount point "/home" is preferred to "/".
        if (covers(n->m_path) && (!best || n->m_path.size() > best->m_path.size()))
            best = n;
    };
    for (auto &r : m_roots) {
        if (r->m_path.startsWith(u"::"_s)) {
            list(r.get());
            for (auto &c : r->m_children)
                consider(c.get());
        } else {
            consider(r.get());
        }
    }
    if (!best)
        return nullptr;
    // Down from there, one name at a time.
    FolderNode *at = best;
    // For "/home/ann" from "/", rest is "home/ann" and the name "home"; then atPath is "/home",
    // rest is "ann", and the next round ends the loop. Names must match exactly, case included,
    // and entries left out of the listing are not found.
    for (QString atPath = at->Path(); atPath != target; atPath = at->Path()) {
        if (!list(at))
            return nullptr;
        const QString rest = target.mid(atPath == u"/"_s ? 1 : atPath.size() + 1);
        const QString name = rest.section(u'/', 0, 0);
        FolderNode *next = nullptr;
        for (auto &c : at->m_children) {
            if (c->m_name == name) {
                next = c.get();
                break;
            }
        }
        if (!next)
            return nullptr;
        at = next;
    }
    return at;
}

void FolderTreeModel::setTicked(FolderNode *node, bool on)
{
    // Emits nothing when the state is unchanged. nodeChecked is left to setData, so ticking from
    // code does not look like a user's tick.
    if (!node || node->m_ticked == on)
        return;
    node->m_ticked = on;
    const QModelIndex i = indexOf(node);
    emit dataChanged(i, i, { Qt::CheckStateRole });
}

std::vector<std::unique_ptr<FolderNode>> &FolderTreeModel::siblingsOf(FolderNode *node)
{
    return node->m_parent ? node->m_parent->m_children : m_roots;
}

void FolderTreeModel::RemoveNode(FolderNode *node)
{
    if (!node || node->m_removed)
        return;
    auto &list = siblingsOf(node);
    FolderNode *parent = node->m_parent;
    const int row = node->m_row;
    beginRemoveRows(indexOf(parent), row, row);
    // Set while the node surely still exists: insertChildren reads it to skip telling about a node
    // that an earlier handler call took out.
    node->m_removed = true;
    if (m_notifying > 0)
        m_removedWhileNotifying.push_back(std::move(list[size_t(row)]));
    list.erase(list.begin() + row); // node may be gone from here on
    renumber(parent);
    endRemoveRows();
}

FolderNode *FolderTreeModel::CreateSubFolder(FolderNode *node, const QString &name, QString &errorText)
{
    if (!node || !node->m_isFolder || node->m_path.startsWith(u"::"_s) || !validName(name)) {
        errorText = u"Invalid folder name"_s;
        return nullptr;
    }
    const QString path = JoinPath(node->Path(), name);
    // The process umask narrows these rights. A name already taken makes mkdir fail, so an
    // existing folder is reported as an error.
    if (::mkdir(FileNameToBytes(path).constData(), 0777) != 0) {
        errorText = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    if (!node->m_listed) {
        // The first reading finds the new folder on disk by itself; inserting a node by hand as
        // well would show it twice.
        list(node);
    } else {
        std::vector<std::unique_ptr<FolderNode>> one;
        one.push_back(makeNode(node, QString(), name, true, 0));
        insertChildren(node, std::move(one));
    }
    // Searched by name because a nodeAdded handler may have removed the new node, which is then
    // already freed.
    for (auto &c : node->m_children) {
        if (c->m_name == name)
            return c.get();
    }
    return nullptr;
}

bool FolderTreeModel::RenameNode(FolderNode *node, const QString &newName, QString &errorText)
{
    // Top nodes have no parent and mount points have a virtual one; neither can be renamed. flags
    // applies the same conditions, so the two must be kept in step.
    if (!node || node->m_removed || node->m_path.startsWith(u"::"_s) || !node->m_parent
        || node->m_parent->m_path.startsWith(u"::"_s)) {
        errorText = u"This item cannot be renamed"_s;
        return false;
    }
    if (!validName(newName)) {
        errorText = u"Invalid name"_s;
        return false;
    }
    if (newName == node->m_name)
        return true;
    const QString source = node->Path();
    const QString target = JoinPath(parentPathOf(source), newName);
    if (const int e = RenameNoReplace(source, target); e != 0) {
        errorText = QString::fromLocal8Bit(std::strerror(e));
        return false;
    }
    // Changed only after the disk rename succeeded. The row stays as it is even if the new name
    // sorts elsewhere, until a Refresh of the parent.
    node->m_name = newName;
    if (!node->m_path.isEmpty())
        node->m_path = target; // its children join the new path by themselves
    const QModelIndex i = indexOf(node);
    emit dataChanged(i, i);
    emit nodeRenamed(node, newName);
    return true;
}

QModelIndex FolderTreeModel::indexOf(const FolderNode *node) const
{
    // A top node's parent is null, and the invalid index returned for it is Qt's way of naming the
    // invisible root.
    if (!node)
        return {};
    return createIndex(node->m_row, 0, const_cast<FolderNode *>(node));
}

FolderNode *FolderTreeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<FolderNode *>(index.internalPointer()) : nullptr;
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < rootCount() ? createIndex(row, 0, m_roots[size_t(row)].get()) : QModelIndex();
    FolderNode *p = nodeOf(parent);
    return row < p->ChildCount() ? createIndex(row, 0, p->Child(row)) : QModelIndex();
}

QModelIndex FolderTreeModel::parent(const QModelIndex &child) const
{
    const FolderNode *n = nodeOf(child);
    return n ? indexOf(n->m_parent) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return rootCount();
    return nodeOf(parent)->ChildCount();
}

int FolderTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool FolderTreeModel::hasChildren(const QModelIndex &parent) const
{
    const FolderNode *n = nodeOf(parent);
    if (!n)
        return rootCount() > 0;
    // Answers without reading the disk: an unread folder is assumed to have entries so that it can
    // be expanded, and an empty one loses its expander once listed.
    if (!n->m_listed)
        return n->m_isFolder && (m_expandLinks || !(n->m_attributes & shellattr::Link));
    return n->ChildCount() > 0;
}

bool FolderTreeModel::canFetchMore(const QModelIndex &parent) const
{
    const FolderNode *n = nodeOf(parent);
    return n && n->m_isFolder && !n->m_listed;
}

void FolderTreeModel::fetchMore(const QModelIndex &parent)
{
    list(nodeOf(parent));
}

QVariant FolderTreeModel::data(const QModelIndex &index, int role) const
{
    const FolderNode *n = nodeOf(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return n->m_name; // plain text: a name is never markup
    case Qt::ToolTipRole:
        return n->m_path.startsWith(u"::"_s) ? QVariant() : QVariant(n->Path());
    case Qt::CheckStateRole:
        return m_checkBoxes ? QVariant(n->m_ticked ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::DecorationRole: {
        if (!qApp)
            return {};
        QStyle *style = QApplication::style();
        // The virtual folders are folders too, so they are tested before the general icons, and
        // links before plain entries.
        if (n->m_special == specialfolder::Drives)
            return style->standardIcon(QStyle::SP_ComputerIcon);
        if (n->m_special == specialfolder::Network)
            return style->standardIcon(QStyle::SP_DriveNetIcon);
        if (n->m_attributes & shellattr::Link)
            return style->standardIcon(n->m_isFolder ? QStyle::SP_DirLinkIcon : QStyle::SP_FileLinkIcon);
        return style->standardIcon(n->m_isFolder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    }
    default:
        return {};
    }
}

bool FolderTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    FolderNode *n = nodeOf(index);
    if (!n)
        return false;
    if (role == Qt::CheckStateRole && m_checkBoxes) {
        setTicked(n, value.toInt() == Qt::Checked);
        // Sent after the tick is stored, so a handler reads the new state from Ticked.
        emit nodeChecked(n);
        return true;
    }
    if (role == Qt::EditRole) {
        QString error;
        if (!RenameNode(n, value.toString(), error)) {
            // setData can return no more than false, so the error text reaches the window through
            // this signal.
            emit renameFailed(n, error);
            return false;
        }
        return true;
    }
    return false;
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex &index) const
{
    const FolderNode *n = nodeOf(index);
    if (!n)
        return {};
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_checkBoxes)
        f |= Qt::ItemIsUserCheckable;
    if (m_allowRename && !n->m_path.startsWith(u"::"_s) && n->m_parent
        && !n->m_parent->m_path.startsWith(u"::"_s))
        f |= Qt::ItemIsEditable;
    // Lets views skip asking for children of a file.
    if (!n->m_isFolder)
        f |= Qt::ItemNeverHasChildren;
    return f;
}

} // namespace velmor
