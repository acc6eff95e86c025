/*
 * Keeps a list of items, each with a text, a number and an optional key, reachable by key or by
 * position counted from 1. The items lie in parallel arrays under a node number given out by the
 * allocator; m_Index turns a position into a node, and the tree finds the node of a folded key.
 * Node 0 means none throughout. Add takes a node and opens a gap in m_Index, Remove closes the gap
 * and gives a node back. The arrays are set up by Init, at the latest on the first Add, and
 * dropped by Clear.
 */
#include "records/cstringcollection.h"

#include "platform/compat/errortrap.h"
#include "records/growexact.h"

#include <QCollator>

#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kSourceAdd = u"CStringCollection.Add"_s;

// Method 0 compares the UTF-16 code units, so "B" sorts before "a". Any other method compares by
// the locale's rules without regard to case.
int compareItemTexts(const QString &a, const QString &b, qint32 method)
{
    if (method == 0)
        return QStringView(a).compare(b);
    // One collator for each thread, since a QCollator must not be used by several at once and is
    // costly to build for every comparison.
    static thread_local QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

} // namespace

// Add and FindNode both go through here, so stored and sought keys have the same form. The compare
// mode must not change while keyed items are held, or the tree would be searched with keys folded
// another way.
QString CStringCollection::fold(const QString &key) const
{
    return m_CompareMode != 0 ? KeyTree::fold(key) : key;
}

// Drops whatever the collection held. At least one node is provided for, so 0 or a negative size
// is taken as 1.
void CStringCollection::Init(qint32 InitialAllocVal, float GrowthFactorVal)
{
    m_GrowthFactor = GrowthFactorVal;
    const qint32 n = InitialAllocVal < 1 ? 1 : InitialAllocVal;
    m_KeyText.clear();
    m_ItemText.clear();
    m_TagValue.clear();
    m_OutsideTree.clear();
    m_Index.clear();
    m_Tree.reset(n);
    growArrays(n);
    m_Index.assign(static_cast<size_t>(n) + 2, 0);
    m_Count = 0;
    m_Allocator = std::make_unique<CNode>();
    m_Allocator->Init(n, GrowthFactorVal);
}

void CStringCollection::growArrays(qint32 capacity)
{
    // One element more than the capacity, because nodes count from 1 and element 0 is not used for
    // an item.
    const size_t n = static_cast<size_t>(capacity) + 1;
    m_Tree.growTo(capacity);
    growExact(m_KeyText, n);
    growExact(m_ItemText, n);
    growExact(m_TagValue, n);
    growExact(m_OutsideTree, n);
}

void CStringCollection::Clear()
{
    // The allocator doubles as the mark of a collection in use: without it lookups give 0, and the
    // next Add calls Init again.
    if (!m_Allocator)
        return;
    m_Allocator.reset();
    m_Tree.release();
    m_KeyText = {};
    m_ItemText = {};
    m_TagValue = {};
    m_OutsideTree = {};
    m_Index = {};
    m_Count = 0;
}

qint32 CStringCollection::FindNode(const QString &key) const
{
    if (!m_Allocator || m_Count == 0)
        return 0;
    return m_Tree.find(fold(key));
}

qint32 CStringCollection::ExistKey(const QString &vKey) const
{
    return FindNode(vKey);
}

qint32 CStringCollection::GetKeyIndex(const KeyOrPosition &vKey) const
{
    if (!m_Allocator)
        return 0;
    if (vKey.isPosition()) {
        const qint32 p = vKey.position();
        // A position outside 1..m_Count gives 0, the same answer as an unknown key.
        return p >= 1 && p <= m_Count ? m_Index[p] : 0;
    }
    return FindNode(vKey.key());
}

// The way back from node to position is not stored, so it is searched from the front; the cost
// grows with the number of items.
qint32 CStringCollection::GetIndex(qint32 node) const
{
    for (qint32 p = 1; p <= m_Count; ++p) {
        if (m_Index[p] == node)
            return p;
    }
    return 0;
}

// Where a text belongs in a list already sorted by the same method; equal texts go behind the ones
// present. Needs at least one existing item. With a, c, c, e and a new c, m_Count is 5 and last is
// 4: mid = 2 hits a c, the walk goes on to 3, and the result is 4.
qint32 CStringCollection::sortedPosition(const QString &text, qint32 method) const
{
    // m_Count already counts the new item; the existing ones are 1..m_Count-1.
    const qint32 last = m_Count - 1;
    if (compareItemTexts(text, m_ItemText[m_Index[1]], method) < 0)
        return 1;
    if (compareItemTexts(text, m_ItemText[m_Index[last]], method) > 0)
        return m_Count;
    // Both ends are already compared, so the place lies between lo and hi. The search ends on an
    // equal text or when lo and hi are neighbours, with mid on the last item known not to be
    // greater.
    qint32 lo = 1, hi = last, mid = 1;
    for (;;) {
        mid = (lo + hi) / 2;
        if (mid == lo)
            break;
        const int c = compareItemTexts(text, m_ItemText[m_Index[mid]], method);
        if (c == 0)
            break;
        if (c < 0)
            hi = mid;
        else
            lo = mid;
    }
    qint32 k = mid;
    while (k + 1 <= last && compareItemTexts(text, m_ItemText[m_Index[k + 1]], method) == 0)
        ++k;
    return k + 1;
}

qint32 CStringCollection::Add(const QString &ItemText, const QString &Key, qint32 Tag,
    const KeyOrPosition &Before, const KeyOrPosition &After, bool RaiseError, bool Sorted,
    qint32 CompareMethod, qint32 *DuplicateItemTag, qint32 *DuplicateItemIndex)
{
    if (!m_Allocator)
        Init(m_InitialAlloc, static_cast<float>(m_GrowthFactor));

    QString folded;
    KeyTree::Probe probe;
    const bool inTree = !Key.isEmpty();
    if (inTree) {
        folded = fold(Key);
        // The probe also yields the parent for the later insert. Nothing may change the tree
        // between the two.
        probe = m_Tree.probe(folded, AllowDuplicate);
        if (probe.equal != 0) {
            if (DuplicateItemTag)
                *DuplicateItemTag = m_TagValue[probe.equal];
            if (DuplicateItemIndex)
                *DuplicateItemIndex = probe.equal;
            if (RaiseError) {
                throw RuntimeError(8,
                    (m_CompareMode != 0 ? u"Duplicate KeyA: "_s : u"Duplicate KeyB: "_s) + Key, kSourceAdd);
            }
            return 0;
        }
    }

    qint32 anchor = 0;
    const bool useBefore = Before.given();
    // Before wins when both are given, and either of them overrides Sorted.
    const bool useAfter = !useBefore && After.given();
    if (useBefore || useAfter) {
        const KeyOrPosition &ref = useBefore ? Before : After;
        const qint32 node = GetKeyIndex(ref);
        // An anchor given by key or position is turned into a position, since the gap is opened in
        // m_Index.
        anchor = node != 0 ? GetIndex(node) : 0;
        if (anchor == 0) {
            if (RaiseError) {
                throw RuntimeError(2,
                    (useBefore ? u"Key not found before: "_s : u"Key not found after: "_s) + ref.text(),
                    kSourceAdd);
            }
            return 0;
        }
    }

    // Taken only after the checks for a duplicate and for the anchor, so a refused Add has changed
    // neither the allocator nor the count.
    const qint32 node = m_Allocator->Alloc();
    const qint32 upper = static_cast<qint32>(m_KeyText.size()) - 1;
    if (node > upper) {
        const qint32 grown = std::max(m_Allocator->Capacity(), node);
        growArrays(grown);
        const qint32 indexSize = CNode::GrownSize(upper, m_GrowthFactor) + 2;
        growExact(m_Index, static_cast<size_t>(std::max(indexSize, grown + 1)) + 1);
    }
    ++m_Count;

    qint32 p = m_Count;
    if (useBefore)
        p = anchor;
    else if (useAfter)
        p = anchor + 1;
    else if (Sorted && m_Count > 1)
        p = sortedPosition(ItemText, CompareMethod);
    // Moves the entries from p on up by one. With m_Count now 4 and p = 2, the two entries at 2
    // and 3 go to 3 and 4. At the end of the list there is nothing to move.
    if (p < m_Count) {
        std::memmove(&m_Index[p + 1], &m_Index[p], static_cast<size_t>(m_Count - p) * sizeof(qint32));
    }
    m_Index[p] = node;

    m_KeyText[node] = Key;
    m_ItemText[node] = ItemText;
    m_TagValue[node] = Tag;
    // An item without a key never enters the tree and can be reached by position only; Remove
    // needs the mark to leave the tree alone.
    m_OutsideTree[node] = inTree ? 0 : 1;
    if (inTree) {
        m_Tree.setKey(node, std::move(folded));
        m_Tree.insert(node, probe.parent);
    }
    return node;
}

// A KeyIndex of 1 or more is taken as the position and KeyVal is ignored. Returns the position the
// item had, or 0 when there was none. Node numbers kept from earlier calls may name another item
// afterwards, because a neighbour's data can move into the removed node.
qint32 CStringCollection::Remove(const KeyOrPosition &KeyVal, qint32 KeyIndex)
{
    if (!m_Allocator)
        return 0;
    qint32 z = 0;
    if (KeyIndex >= 1)
        z = KeyIndex <= m_Count ? m_Index[KeyIndex] : 0;
    else
        z = GetKeyIndex(KeyVal);
    if (z == 0)
        return 0;

    qint32 y = z;
    if (!m_OutsideTree[z]) {
        // The tree may free another node than the one asked for; y is the one that becomes free.
        y = m_Tree.remove(z);
        if (y != z) {
            // The successor's item now lives in z and keeps its position; the
            // removed item's position names y.
            m_KeyText[z] = std::move(m_KeyText[y]);
            m_ItemText[z] = std::move(m_ItemText[y]);
            m_TagValue[z] = m_TagValue[y];
            // Both positions are looked up before either entry is changed; after the first write
            // the search for y would find it twice.
            const qint32 pz = GetIndex(z), py = GetIndex(y);
            m_Index[pz] = y;
            m_Index[py] = z;
        }
    }
    m_KeyText[y] = QString();
    m_ItemText[y] = QString();
    m_TagValue[y] = 0;
    m_OutsideTree[y] = 0;
    // After the swap this is still the removed item's own position, so the right gap is closed.
    const qint32 p = GetIndex(y);
    if (p < m_Count) {
        // With 5 items and p = 2, the three entries at 3 to 5 move down to 2 to 4, and the stale
        // entry at 5 is then zeroed.
        std::memmove(&m_Index[p], &m_Index[p + 1], static_cast<size_t>(m_Count - p) * sizeof(qint32));
    }
    m_Index[m_Count] = 0;
    --m_Count;
    m_Allocator->Free(y);
    return p;
}

void CStringCollection::ChangeValues(const KeyOrPosition &Key, const QString &Item, qint32 Tag)
{
    const qint32 node = GetKeyIndex(Key);
    // Changing an item that is not there throws whatever m_RaiseError says; that flag only governs
    // Item, Tag and SetTag.
    if (node == 0)
        throw RuntimeError(2, u"Key: "_s + Key.text(), u"ChangeValues"_s);
    m_ItemText[node] = Item;
    m_TagValue[node] = Tag;
}

QString CStringCollection::Item(const KeyOrPosition &vKey) const
{
    const qint32 node = GetKeyIndex(vKey);
    if (node == 0) {
        if (m_RaiseError)
            throw RuntimeError(2, u"Key: "_s + vKey.text(), u"Get Item"_s);
        return {};
    }
    return m_ItemText[node];
}

void CStringCollection::SetItem(const KeyOrPosition &vKey, const QString &vNewValue)
{
    const qint32 node = GetKeyIndex(vKey);
    if (node == 0)
        throw RuntimeError(2, u"Key: "_s + vKey.text(), u"Let Item"_s);
    m_ItemText[node] = vNewValue;
}

qint32 CStringCollection::Tag(const KeyOrPosition &vKey, bool DontShowError) const
{
    const qint32 node = GetKeyIndex(vKey);
    if (node == 0) {
        if (m_RaiseError && !DontShowError)
            throw RuntimeError(2, u"Key: "_s + vKey.text(), u"Get Tag"_s);
        // A stored tag may be -1 as well, so this answer alone does not prove that the item is
        // missing.
        return -1;
    }
    return m_TagValue[node];
}

void CStringCollection::SetTag(const KeyOrPosition &vKey, qint32 vNewValue, bool DontShowError)
{
    const qint32 node = GetKeyIndex(vKey);
    if (node == 0) {
        if (m_RaiseError && !DontShowError) {
            throw RuntimeError(
                2, u"Key: "_s + vKey.text() + u" NewTag: "_s + QString::number(vNewValue), u"Let Tag"_s);
        }
        return;
    }
    m_TagValue[node] = vNewValue;
}

// Takes a position, not a node, and gives the key as it was passed to Add, not the folded form. An
// item added without a key gives an empty text.
QString CStringCollection::Key(qint32 Index) const
{
    if (Index < 1 || Index > m_Count)
        throw RuntimeError(1, u"Index: "_s + QString::number(Index), u"Get Key"_s);
    return m_KeyText[m_Index[Index]];
}

} // namespace velmor
