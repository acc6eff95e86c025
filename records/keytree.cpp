/*
 * Keeps folded keys in a red-black tree whose nodes are numbers indexing parallel arrays; colour 1
 * is red, 0 black. Node 0 is the black sentinel that stands for a missing child or parent. A
 * caller grows the arrays, folds the key, asks probe for the parent and hands that to insert,
 * which links the node and rebalances. Each node also caches the start of its key as a Head, so
 * most comparisons need not read the text. The head must therefore change whenever the key does.
 */
#include "records/keytree.h"

#include "platform/files/filename.h"
#include "records/growexact.h"

#include <algorithm>

namespace velmor {

void KeyTree::reset(qint32 capacity)
{
    release();
    growTo(capacity);
}

void KeyTree::growTo(qint32 capacity)
{
    // The keys must grow first: the loop below reads them to build the missing heads.
    growKeysTo(capacity);
    const size_t n = std::max(static_cast<size_t>(capacity) + 1, m_KeyAt.size());
    // Taken before the arrays grow, as it marks the first node without a head.
    const size_t headed = m_Head.size();
    growExact(m_Left, n);
    growExact(m_Right, n);
    growExact(m_Parent, n);
    growExact(m_Color, n);
    growExact(m_Head, n);
    // Keys set while only the keys were kept get their heads now.
    for (size_t i = headed; i < n; ++i)
        m_Head[i] = headOf(key(qint32(i)));
}

void KeyTree::growKeysTo(qint32 capacity)
{
    // One entry more than the capacity, because slot 0 belongs to the sentinel: capacity 100 gives
    // nodes 1 to 100. A smaller request leaves the arrays as they are.
    const size_t n = static_cast<size_t>(capacity) + 1;
    if (n <= m_KeyAt.size())
        return;
    growExact(m_KeyAt, n);
    growExact(m_KeyLength, n);
}

void KeyTree::release()
{
    m_Left = {};
    m_Right = {};
    m_Parent = {};
    m_Color = {};
    m_Texts.clear();
    m_KeyAt = {};
    m_KeyLength = {};
    m_Head = {};
    // With root 0, find and valid return before they index an array.
    m_Root = 0;
}

// Lowers ASCII capitals itself, so "K110" becomes "k110", and leaves any key with a unit from 0x80
// up to NameToLower. A key without capitals comes back as a shared copy.
QString KeyTree::fold(const QString &key)
{
    const auto *const begin = reinterpret_cast<const char16_t *>(key.utf16());
    const char16_t *const end = begin + key.size();
    const char16_t *firstCapital = nullptr;
    // The scan goes on past the first capital, since a later non-ASCII unit still sends the whole
    // key to NameToLower.
    for (const char16_t *p = begin; p != end; ++p) {
        if (*p >= 0x80)
            return NameToLower(key);
        if (!firstCapital && *p >= u'A' && *p <= u'Z')
            firstCapital = p;
    }
    if (!firstCapital)
        return key;
    QString folded = key;
    char16_t *out = reinterpret_cast<char16_t *>(folded.data());
    for (qsizetype i = firstCapital - begin; i < folded.size(); ++i) {
        if (out[i] >= u'A' && out[i] <= u'Z')
            out[i] = char16_t(out[i] + (u'a' - u'A'));
    }
    return folded;
}

KeyTree::Head KeyTree::headOf(QStringView key)
{
    return headOf(ArenaText(key));
}

// Packs the first eight code units into two integers, the earliest unit in the highest bits, so
// comparing integers orders like comparing units. Missing units count as 0, which puts "ab" before
// "abc". For "k110", high is 0x006B003100310030 and low is 0.
KeyTree::Head KeyTree::headOf(const ArenaText &key)
{
    Head h;
    const qsizetype n = std::min<qsizetype>(key.size(), 8);
    for (qsizetype i = 0; i < 8; ++i) {
        const quint64 unit = i < n ? key.at(i) : 0;
        if (i < 4)
            h.high |= unit << (48 - 16 * i);
        else
            h.low |= unit << (48 - 16 * (i - 4));
    }
    return h;
}

int KeyTree::compareWith(QStringView key, const Head &head, qint32 node) const
{
    const Head &other = m_Head[node];
    if (head.high != other.high)
        return head.high < other.high ? -1 : 1;
    if (head.low != other.low)
        return head.low < other.low ? -1 : 1;
    // Equal heads say nothing about what follows the eighth unit, so the full texts decide. The
    // node's key is on the left here, hence the minus sign.
    return -this->key(node).compare(key);
}

int KeyTree::compareWith(const ArenaText &key, const Head &head, qint32 node) const
{
    const Head &other = m_Head[node];
    if (head.high != other.high)
        return head.high < other.high ? -1 : 1;
    if (head.low != other.low)
        return head.low < other.low ? -1 : 1;
    return key.compare(this->key(node));
}

// Expects a key that is already folded. Among duplicates it returns the one met first on the way
// down, and 0 means not found.
qint32 KeyTree::find(QStringView folded) const
{
    const Head head = headOf(folded);
    qint32 x = m_Root;
    while (x != 0) {
        const int c = compareWith(folded, head, x);
        if (c == 0)
            return x;
        x = c < 0 ? m_Left[x] : m_Right[x];
    }
    return 0;
}

KeyTree::Probe KeyTree::probe(QStringView folded, bool allowDuplicate) const
{
    return probeOf(folded, allowDuplicate);
}

KeyTree::Probe KeyTree::probe(const ArenaText &folded, bool allowDuplicate) const
{
    return probeOf(folded, allowDuplicate);
}

// Remembers the last node visited as the parent for insert. If equal is set, parent is that same
// node and is no place to insert. With duplicates allowed, an equal key goes on to the right.
template<class K> KeyTree::Probe KeyTree::probeOf(const K &folded, bool allowDuplicate) const
{
    Probe p;
    const Head head = headOf(folded);
    qint32 x = m_Root;
    while (x != 0) {
        p.parent = x;
        const int c = compareWith(folded, head, x);
        if (c == 0 && !allowDuplicate) {
            p.equal = x;
            return p;
        }
        x = c < 0 ? m_Left[x] : m_Right[x];
    }
    return p;
}

// The key and head of z must be set before the call, and parent must come from a probe of this key
// with no change to the tree in between.
void KeyTree::insert(qint32 z, qint32 parent)
{
    m_Left[z] = 0;
    m_Right[z] = 0;
    m_Parent[z] = parent;
    // A new node is red, which leaves the black count of every path as it was; only a red parent
    // can need repair.
    m_Color[z] = 1;
    // The probe does not say which side was free, so the comparison is repeated. Equal keys go
    // right, as in the descent.
    if (parent == 0)
        m_Root = z;
    else if (compareWith(key(z), m_Head[z], parent) < 0)
        m_Left[parent] = z;
    else
        m_Right[parent] = z;
    insertFixup(z);
}

// The right child y takes the place of x, and y's left subtree becomes x's right one, so the key
// order is unchanged. Node x must have a right child.
void KeyTree::rotateLeft(qint32 x)
{
    const qint32 y = m_Right[x];
    m_Right[x] = m_Left[y];
    // The sentinel's parent must not be overwritten: during a removal, deleteFixup may be standing
    // on node 0 and finds its way up through that entry.
    if (m_Left[y] != 0)
        m_Parent[m_Left[y]] = x;
    m_Parent[y] = m_Parent[x];
    if (m_Parent[x] == 0)
        m_Root = y;
    else if (x == m_Left[m_Parent[x]])
        m_Left[m_Parent[x]] = y;
    else
        m_Right[m_Parent[x]] = y;
    m_Left[y] = x;
    m_Parent[x] = y;
}

// Mirror image of rotateLeft; x must have a left child.
void KeyTree::rotateRight(qint32 x)
{
    const qint32 y = m_Left[x];
    m_Left[x] = m_Right[y];
    if (m_Right[y] != 0)
        m_Parent[m_Right[y]] = x;
    m_Parent[y] = m_Parent[x];
    if (m_Parent[x] == 0)
        m_Root = y;
    else if (x == m_Right[m_Parent[x]])
        m_Right[m_Parent[x]] = y;
    else
        m_Left[m_Parent[x]] = y;
    m_Right[y] = x;
    m_Parent[x] = y;
}

// Repairs a red node under a red parent. The loop ends at the root at the latest, because the
// root's parent is the black sentinel. A red parent is never the root, so the grandparent g is a
// real node.
void KeyTree::insertFixup(qint32 z)
{
    while (m_Color[m_Parent[z]] == 1) {
        const qint32 p = m_Parent[z];
        const qint32 g = m_Parent[p];
        if (p == m_Left[g]) {
            const qint32 u = m_Right[g];
            // A red uncle allows recolouring alone, but g is now red and may clash with its own
            // parent two levels up.
            if (m_Color[u] == 1) {
                m_Color[p] = 0;
                m_Color[u] = 0;
                m_Color[g] = 1;
                z = g;
            } else {
                // An inner grandchild is first turned to the outside, otherwise the rotation of g
                // would leave the two reds adjacent.
                if (z == m_Right[p]) {
                    z = p;
                    rotateLeft(z);
                }
                m_Color[m_Parent[z]] = 0;
                m_Color[m_Parent[m_Parent[z]]] = 1;
                rotateRight(m_Parent[m_Parent[z]]);
            }
        } else {
            const qint32 u = m_Left[g];
            if (m_Color[u] == 1) {
                m_Color[p] = 0;
                m_Color[u] = 0;
                m_Color[g] = 1;
                z = g;
            } else {
                if (z == m_Left[p]) {
                    z = p;
                    rotateRight(z);
                }
                // Inserting a, b, c in order ends here: b turns black, a red, and rotating a makes
                // b the root with a and c below it.
                m_Color[m_Parent[z]] = 0;
                m_Color[m_Parent[m_Parent[z]]] = 1;
                rotateLeft(m_Parent[m_Parent[z]]);
            }
        }
    }
    // Recolouring may have turned the root red; making it black adds one to every path alike.
    m_Color[m_Root] = 0;
}

// Takes the key of z out and returns the node that became free, which need not be z. With two
// children, the successor y is unlinked and its key moves into z, so a caller holding y's number
// for that key must switch to z.
qint32 KeyTree::remove(qint32 z)
{
    qint32 y = z;
    if (m_Left[z] != 0 && m_Right[z] != 0) {
        y = m_Right[z];
        while (m_Left[y] != 0)
            y = m_Left[y];
    }
    // y has at most one child here; x is 0 when it has none.
    const qint32 x = m_Left[y] != 0 ? m_Left[y] : m_Right[y];
    m_Parent[x] = m_Parent[y]; // the sentinel's parent is scratch space here
    if (m_Parent[y] == 0)
        m_Root = x;
    else if (y == m_Left[m_Parent[y]])
        m_Left[m_Parent[y]] = x;
    else
        m_Right[m_Parent[y]] = x;
    if (y != z) {
        m_KeyAt[z] = m_KeyAt[y];
        m_KeyLength[z] = m_KeyLength[y];
        m_Head[z] = m_Head[y];
    }
    // Removing a red node changes no black count, so only a black one needs repair.
    if (m_Color[y] == 0)
        deleteFixup(x);
    // Only the references are cleared; the key's characters stay in m_Texts.
    m_KeyAt[y] = m_KeyLength[y] = 0;
    m_Head[y] = {};
    m_Left[y] = m_Right[y] = m_Parent[y] = 0;
    m_Color[y] = 0;
    // Undoes the scratch use of the sentinel, on whose black colour insertFixup and valid depend.
    m_Parent[0] = 0;
    m_Color[0] = 0;
    return y;
}

// Paths through x are one black node short. The loop either settles this by rotation or passes it
// up the tree.
void KeyTree::deleteFixup(qint32 x)
{
    while (x != m_Root && m_Color[x] == 0) {
        const qint32 p = m_Parent[x];
        if (x == m_Left[p]) {
            qint32 w = m_Right[p];
            // A red sibling is rotated away first, so that the cases below deal with a black one.
            if (m_Color[w] == 1) {
                m_Color[w] = 0;
                m_Color[p] = 1;
                rotateLeft(p);
                w = m_Right[m_Parent[x]];
            }
            // Turning the sibling red makes its side equally short, so the shortage moves to the
            // parent. If that is red, the loop ends and the last line blackens it.
            if (m_Color[m_Left[w]] == 0 && m_Color[m_Right[w]] == 0) {
                m_Color[w] = 1;
                x = m_Parent[x];
            } else {
                // The final rotation needs a red outer child, so a red inner one is moved outwards
                // first.
                if (m_Color[m_Right[w]] == 0) {
                    m_Color[m_Left[w]] = 0;
                    m_Color[w] = 1;
                    rotateRight(w);
                    w = m_Right[m_Parent[x]];
                }
                m_Color[w] = m_Color[m_Parent[x]];
                m_Color[m_Parent[x]] = 0;
                m_Color[m_Right[w]] = 0;
                rotateLeft(m_Parent[x]);
                // The shortage is settled; the root as x ends the loop.
                x = m_Root;
            }
        } else {
            qint32 w = m_Left[p];
            if (m_Color[w] == 1) {
                m_Color[w] = 0;
                m_Color[p] = 1;
                rotateRight(p);
                w = m_Left[m_Parent[x]];
            }
            if (m_Color[m_Right[w]] == 0 && m_Color[m_Left[w]] == 0) {
                m_Color[w] = 1;
                x = m_Parent[x];
            } else {
                if (m_Color[m_Left[w]] == 0) {
                    m_Color[m_Right[w]] = 0;
                    m_Color[w] = 1;
                    rotateLeft(w);
                    w = m_Left[m_Parent[x]];
                }
                m_Color[w] = m_Color[m_Parent[x]];
                m_Color[m_Parent[x]] = 0;
                m_Color[m_Left[w]] = 0;
                rotateRight(m_Parent[x]);
                x = m_Root;
            }
        }
    }
    m_Color[x] = 0;
}

// Counts the black nodes down from this node, with the sentinel as one. A broken rule clears ok
// and nothing sets it again, so the result covers the whole tree.
int KeyTree::blackHeight(qint32 node, bool &ok) const
{
    if (node == 0)
        return 1;
    const qint32 l = m_Left[node], r = m_Right[node];
    if (!(m_Head[node] == headOf(key(node))))
        ok = false;
    // An equal key is accepted on the left too: rotating three equal keys leaves one on each side
    // of the middle one.
    if (l != 0 && (m_Parent[l] != node || key(l).compare(key(node)) > 0))
        ok = false;
    if (r != 0 && (m_Parent[r] != node || key(r).compare(key(node)) < 0))
        ok = false;
    if (m_Color[node] == 1 && (m_Color[l] == 1 || m_Color[r] == 1))
        ok = false;
    const int hl = blackHeight(l, ok), hr = blackHeight(r, ok);
    if (hl != hr)
        ok = false;
    return hl + (m_Color[node] == 0 ? 1 : 0);
}

bool KeyTree::valid() const
{
    if (m_Root == 0)
        return true;
    bool ok = m_Color[m_Root] == 0 && m_Parent[m_Root] == 0 && m_Color[0] == 0;
    blackHeight(m_Root, ok);
    return ok;
}

} // namespace velmor
