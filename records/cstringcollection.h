#pragma once

#include "records/cnode.h"
#include "records/keyorposition.h"
#include "records/keytree.h"

#include <QString>

#include <memory>
#include <vector>

namespace velmor {

// Ordered dictionary of texts: key, item text and tag per item, found by key
// (red-black tree) and by position 1..Count (insertion order, or sorted by
// item text on request). Node numbers come from CNode, so the k-th item added
// to a fresh collection is node k.
class CStringCollection
{
public:
    bool AllowDuplicate = false;

    void ChangeValues(const KeyOrPosition &Key, const QString &Item, qint32 Tag);
    qint32 Add(const QString &ItemText, const QString &Key, qint32 Tag = 0, const KeyOrPosition &Before = {},
        const KeyOrPosition &After = {}, bool RaiseError = true, bool Sorted = false,
        qint32 CompareMethod = 1, qint32 *DuplicateItemTag = nullptr, qint32 *DuplicateItemIndex = nullptr);
    qint32 Remove(const KeyOrPosition &KeyVal, qint32 KeyIndex = 0);
    void Init(qint32 InitialAllocVal, float GrowthFactorVal);
    void Clear();
    qint32 ExistKey(const QString &vKey) const;

    QString Item(const KeyOrPosition &vKey) const;
    void SetItem(const KeyOrPosition &vKey, const QString &vNewValue);
    qint32 Tag(const KeyOrPosition &vKey, bool DontShowError = false) const;
    void SetTag(const KeyOrPosition &vKey, qint32 vNewValue, bool DontShowError = false);
    QString Key(qint32 Index) const;
    qint32 Count() const { return m_Count; }

    qint32 CompareMode() const { return m_CompareMode; }
    void SetCompareMode(qint32 NewMode) { m_CompareMode = NewMode; }
    bool RaiseError() const { return m_RaiseError; }
    void SetRaiseError(bool value) { m_RaiseError = value; }

    // For tests: the tree keeps its order and colour rules.
    bool treeValid() const { return m_Tree.valid(); }

private:
    QString fold(const QString &key) const;
    qint32 GetKeyIndex(const KeyOrPosition &vKey) const;
    qint32 GetIndex(qint32 node) const;
    qint32 FindNode(const QString &key) const;
    qint32 sortedPosition(const QString &text, qint32 method) const;
    void growArrays(qint32 capacity);

    KeyTree m_Tree;
    std::vector<QString> m_KeyText; // keys as given
    std::vector<QString> m_ItemText;
    std::vector<qint32> m_TagValue;
    std::vector<quint8> m_OutsideTree; // items with an empty key are not in the tree
    std::vector<qint32> m_Index; // position -> node, index 0 unused
    std::unique_ptr<CNode> m_Allocator;
    qint32 m_Count = 0;
    qint32 m_InitialAlloc = 100;
    double m_GrowthFactor = 1.5;
    qint32 m_CompareMode = 1;
    bool m_RaiseError = false;
};

} // namespace velmor
