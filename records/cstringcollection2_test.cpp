#include "records/cstringcollection2.h"

#include "platform/compat/errortrap.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <vector>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

FileInfoRecord rec(const QString &name, qint64 size = 0)
{
    FileInfoRecord r;
    r.Name = name;
    r.SIZE = size;
    r.GroupID = -1;
    return r;
}

} // namespace

TEST(CStringCollection2, NodeNumbersArePositionsUntilARemoval)
{
    CStringCollection2 c;
    FileInfoRecord partner;
    EXPECT_EQ(c.AddRecord(u"k1"_s, rec(u"a"_s), partner), 1);
    EXPECT_EQ(c.AddRecord(u"k2"_s, rec(u"b"_s), partner), 2);
    EXPECT_EQ(c.AddRecord(u"k3"_s, rec(u"c"_s), partner), 3);
    EXPECT_EQ(c.GetRecord(2).Name, u"b"_s);
    EXPECT_EQ(c.GetRecord(2).NodeNr, 2);
    EXPECT_EQ(c.ExistKey(u"K2"_s), 2);

    EXPECT_EQ(c.AddRecord(u"K3"_s, rec(u"other"_s), partner), 0);
    EXPECT_EQ(partner.Name, u"c"_s);
    EXPECT_EQ(c.Count(), 3);

    EXPECT_EQ(c.Remove(1), 1);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Record(1).Name, u"b"_s);
    EXPECT_EQ(c.Record(2).Name, u"c"_s);

    c.Clear();
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.ExistKey(u"k2"_s), 0);
    EXPECT_EQ(c.AddRecord(u"k9"_s, rec(u"z"_s), partner), 1);
}

TEST(CStringCollection2, RemovalsKeepIdsNodeNumbersAndOrderTrue)
{
    // Removing highest first removes exactly the entries that held the positions.
    CStringCollection2 c;
    FileInfoRecord partner;
    for (int i = 1; i <= 8; ++i)
        c.AddRecord(u"k"_s + QString::number(i), rec(QString::number(i)), partner);
    for (qint32 p : { 5, 3, 1 })
        c.Remove(p);
    QStringList left;
    for (qint32 p = 1; p <= c.Count(); ++p)
        left << c.Record(p).Name;
    EXPECT_EQ(left, (QStringList { u"2"_s, u"4"_s, u"6"_s, u"7"_s, u"8"_s }));

    // Random churn against a model: ids, positions, NodeNr and keys stay true,
    // even where a removal moved a successor's record into another node.
    CStringCollection2 big;
    struct Entry
    {
        QString key;
        qint32 id;
    };
    std::vector<Entry> model;
    QRandomGenerator rng(11);
    qint32 nextName = 0;
    for (int round = 0; round < 20000; ++round) {
        if (model.empty() || rng.bounded(4) != 0) {
            const QString key = u"Key"_s + QString::number(nextName++);
            const qint32 node = big.AddRecord(key, rec(key), partner);
            ASSERT_GT(node, 0);
            model.push_back({ key, big.RecordId(big.Count()) });
        } else {
            const qint32 p = rng.bounded(static_cast<qint32>(model.size())) + 1;
            ASSERT_EQ(big.Remove(p), p);
            EXPECT_EQ(big.PositionOfRecordId(model[p - 1].id), 0);
            model.erase(model.begin() + (p - 1));
        }
    }
    ASSERT_TRUE(big.treeValid());
    ASSERT_EQ(big.Count(), static_cast<qint32>(model.size()));
    for (qint32 p = 1; p <= big.Count(); ++p) {
        const Entry &e = model[p - 1];
        const FileInfoRecord &r = big.Record(p);
        ASSERT_EQ(r.Name, e.key);
        ASSERT_EQ(big.RecordId(p), e.id);
        ASSERT_EQ(big.PositionOfRecordId(e.id), p);
        ASSERT_EQ(big.NodeOfRecordId(e.id), r.NodeNr);
        ASSERT_EQ(big.ExistKey(e.key.toUpper()), r.NodeNr);
        // The record carries its own id across moves between nodes.
        ASSERT_EQ(r.RecordId, e.id);
        ASSERT_EQ(big.PositionOfNode(r.NodeNr), p);
    }
}

TEST(CStringCollection2, FieldAndHashMembers)
{
    CStringCollection2 c;
    FileInfoRecord partner;
    FileInfoRecord r = rec(u"photo"_s, 10);
    r.Extension = u"jpg"_s;
    r.ExtensionLength = 3;
    r.Path = u"/sub"_s;
    c.AddRecord(u"k"_s, std::move(r), partner);
    EXPECT_EQ(c.GetPathWithFileName(1), u"/sub/photo.jpg"_s);
    c.SetExtension(1, u"jpeg"_s);
    EXPECT_EQ(c.ExtensionLength(1), 4);
    c.SetExtension(1, QString());
    EXPECT_EQ(c.GetFileNameWithExtension(1), u"photo"_s);
    c.SetGroupID(1, 17);
    EXPECT_EQ(c.GroupID(1), 17);

    c.SetHashArraySize(1, 0, 3);
    EXPECT_EQ(c.HashArray(1, 0), QByteArray(4, '\0'));
    c.SetHashArrayItem(1, 0, 2, 0xAB);
    EXPECT_EQ(c.HashArrayItem(1, 0, 2), 0xAB);
    c.SetHashArraySize(1, 8, 3);
    c.SetHashArray(1, 8, QByteArrayLiteral("xx"));
    EXPECT_EQ(c.HashArray(1, 8), QByteArray());
    EXPECT_EQ(c.HashArrayItem(1, 8, 0), 0);
    c.SetHashCreated(1, 7, true);
    EXPECT_TRUE(c.HashCreated(1, 7));
    EXPECT_THROW(c.HashCreated(1, 8), RuntimeError);
    c.SetHashAudioArraySize(1, 2);
    c.SetHashAudioArrayItem(1, 2, -5);
    EXPECT_EQ(c.HashAudioArray(1), (QList<qint32> { 0, 0, -5 }));
    EXPECT_THROW(c.Record(2), RuntimeError);
}

TEST(CStringCollection2, ManyRemovalsThenMoreAdds)
{
    // Enough removals to renumber the position index, then adds on top.
    CStringCollection2 c;
    FileInfoRecord partner;
    QStringList model;
    for (int i = 0; i < 9000; ++i) {
        const QString name = QString::number(i);
        c.AddRecord(name, rec(name), partner);
        model << name;
    }
    for (qint32 p = c.Count(); p >= 1; --p) {
        if (p % 3 != 0) {
            ASSERT_EQ(c.Remove(p), p);
            model.removeAt(p - 1);
        }
    }
    for (int i = 9000; i < 9500; ++i) {
        const QString name = QString::number(i);
        const qint32 node = c.AddRecord(name, rec(name), partner);
        ASSERT_GT(node, 0);
        ASSERT_EQ(c.Record(c.Count()).NodeNr, node);
        model << name;
    }
    ASSERT_EQ(c.Count(), model.size());
    for (qint32 p = 1; p <= c.Count(); ++p) {
        ASSERT_EQ(c.Record(p).Name, model.at(p - 1));
        ASSERT_EQ(c.PositionOfRecordId(c.RecordId(p)), p);
    }
    EXPECT_TRUE(c.treeValid());
}

TEST(CStringCollection2, KeysFoldAsToLowerDoes)
{
    const QString keys[] = { QString(), u""_s, u"k/123/>1"_s, u"K/ABC/.TXT/>12"_s, u"@[`{Z"_s,
        u"K/Äpfel/>1"_s, u"K/ΣΟΦΊΑ/>"_s, u"K/İstanbul"_s, u"k/ﬀ/ǅ"_s, QString(QChar(0)) + u"A"_s };
    for (const QString &key : keys)
        EXPECT_EQ(KeyTree::fold(key), key.toLower()) << key.toStdString();

    // Keys that differ in case only, in ASCII or not, are one key.
    CStringCollection2 c;
    FileInfoRecord partner;
    EXPECT_NE(c.AddRecord(u"K/Report/>1"_s, rec(u"a"_s), partner), 0);
    EXPECT_EQ(c.AddRecord(u"k/REPORT/>1"_s, rec(u"b"_s), partner), 0);
    EXPECT_NE(c.AddRecord(u"K/Äpfel/>1"_s, rec(u"c"_s), partner), 0);
    EXPECT_EQ(c.AddRecord(u"k/äPFEL/>1"_s, rec(u"d"_s), partner), 0);
    EXPECT_EQ(partner.Name, u"c"_s);
    EXPECT_NE(c.ExistKey(u"K/REPORT/>1"_s), 0);
}

TEST(CStringCollection2, TreeBuiltOnFirstRemovalIsTheTreeTheAddsMake)
{
    // A removal moves the tree successor's record into the freed node, so
    // the late-built tree must have the shape the adds would have given it.
    // Duplicates allowed (unique keys) keep the tree from the first add.
    CStringCollection2 late, eager;
    eager.AllowDuplicate = true;
    FileInfoRecord partner;
    QRandomGenerator rng(11);
    QStringList keys;
    for (int i = 0; i < 600; ++i) {
        QString key = QString::number(rng.bounded(1000000)) + u'_' + QString::number(i);
        if (i % 7 == 0)
            key = key.toUpper() + u"Ab"_s;
        keys << key;
        ASSERT_EQ(late.AddRecord(key, rec(key), partner), eager.AddRecord(key, rec(key), partner));
    }
    // The index finds keys without regard to case, as the tree does.
    EXPECT_EQ(late.AddRecord(keys[7].toLower(), rec(u"again"_s), partner), 0);
    EXPECT_EQ(partner.Name, keys[7]);
    EXPECT_EQ(late.ExistKey(keys[14].toLower()), eager.ExistKey(keys[14]));
    EXPECT_EQ(late.ExistKey(u"absent"_s), 0);
    for (int round = 0; round < 300; ++round) {
        const qint32 p = qint32(rng.bounded(late.Count())) + 1;
        ASSERT_EQ(late.Remove(p), eager.Remove(p));
        ASSERT_EQ(late.Count(), eager.Count());
        for (qint32 q = 1; q <= late.Count(); q += 17) {
            ASSERT_EQ(late.Record(q).NodeNr, eager.Record(q).NodeNr);
            ASSERT_EQ(late.Record(q).Name, eager.Record(q).Name);
        }
    }
    for (const QString &key : keys)
        ASSERT_EQ(late.ExistKey(key), eager.ExistKey(key));
    EXPECT_TRUE(late.treeValid());
}

// Keys of Latin-1 alone are kept a byte per character, others as UTF-16:
// keys of both kinds that share their first eight units (so that the whole
// keys decide) order as their UTF-16 texts do, in a tree built from the
// first add and in one built late from the index.
TEST(CStringCollection2, KeysOfEitherWidthOrderAsTheirUtf16Texts)
{
    const QString head = u"k/shared"_s;
    const QString tails[] = { QString(), u"a"_s, u"\u00e9"_s, u"\u00ff"_s, u"\u00ff\u00ff"_s, u"\u0100"_s,
        u"\u00ffa"_s, u"\u0100a"_s, QString(QChar(0xD83D)) + QChar(0xDE00), u"\uffff"_s, QString(QChar(0)),
        u"zz"_s, u"\u00e9\u0100"_s, u"b"_s };
    CStringCollection2 late, eager;
    eager.AllowDuplicate = true;
    FileInfoRecord partner;
    QStringList keys;
    for (const QString &tail : tails) {
        keys << head + tail;
        ASSERT_NE(late.AddRecord(keys.back(), rec(keys.back()), partner), 0);
        ASSERT_NE(eager.AddRecord(keys.back(), rec(keys.back()), partner), 0);
    }
    EXPECT_TRUE(eager.treeValid());
    for (const QString &key : keys) {
        EXPECT_NE(eager.ExistKey(key), 0) << key.toStdString();
        EXPECT_EQ(late.AddRecord(key, rec(u"again"_s), partner), 0) << key.toStdString();
        EXPECT_EQ(partner.Name, key);
    }
    EXPECT_EQ(late.ExistKey(head + u"\u00fe"_s), 0);
    EXPECT_EQ(late.ExistKey(head + u"\u0144"_s), 0);
    // The late tree is built on the first removal.
    ASSERT_EQ(late.Remove(1), eager.Remove(1));
    EXPECT_TRUE(late.treeValid());
    for (int i = 1; i < keys.size(); ++i) {
        EXPECT_EQ(late.ExistKey(keys[i]), eager.ExistKey(keys[i])) << i;
        EXPECT_NE(late.ExistKey(keys[i]), 0) << i;
    }
}

// The fields read without making the record answer as the record does, for
// records packed every way (no slot, one short slot, several slots, a side
// entry, an error), after removals moved them, and the add that finds a key
// names the partner's node as the add that copies it.
TEST(CStringCollection2, FieldsReadInPlaceAnswerAsTheRecord)
{
    CStringCollection2 c;
    QRandomGenerator rng(7);
    for (int i = 0; i < 300; ++i) {
        FileInfoRecord r = rec(u"f"_s + QString::number(i), i);
        switch (rng.bounded(5)) {
        case 0:
            break;
        case 1:
            r.setHashSlot(0, QByteArray(16, char(i)));
            r.HashCreated[0] = true;
            break;
        case 2:
            r.setHashSlot(0, QByteArray(64, char(i)));
            r.HashCreated[0] = rng.bounded(2) == 1;
            break;
        case 3:
            r.setHashSlot(0, QByteArray(16, char(i)));
            r.setHashSlot(2, QByteArray(8, 'p'));
            r.HashCreated[2] = true;
            break;
        default:
            r.CutFromFileStart = 10; // kept in a side entry
            r.setHashSlot(0, QByteArray(20, char(i)));
            r.HashCreated[0] = true;
            break;
        }
        r.HaveErrorMessage = rng.bounded(7) == 0;
        FileInfoRecord partner;
        ASSERT_NE(c.AddRecord(u"k"_s + QString::number(i), r, partner), 0);
    }
    for (int i = 0; i < 40; ++i)
        c.Remove(1 + int(rng.bounded(c.Count())));
    for (qint32 pos = 1; pos <= c.Count(); ++pos) {
        SCOPED_TRACE(pos);
        const FileInfoRecord r = c.Record(pos);
        EXPECT_EQ(c.HaveErrorMessage(pos), r.HaveErrorMessage);
        EXPECT_EQ(c.HashArray(pos, 0), r.hashSlot(0));
        for (int slot = 0; slot < kHashSlots; ++slot)
            EXPECT_EQ(c.HashCreated(pos, slot), r.HashCreated[size_t(slot)]);
        FileInfoRecord copied;
        qint32 node = 0;
        const QString key = u"K"_s + r.Name.mid(1);
        EXPECT_EQ(c.AddRecord(key, rec(u"x"_s), copied), 0);
        EXPECT_EQ(c.AddRecordOrFind(key, rec(u"x"_s), node), 0);
        EXPECT_EQ(node, copied.NodeNr);
        EXPECT_EQ(c.Record(c.PositionOfNode(node)).Name, r.Name);
    }
    c.SetHaveErrorMessage(1, !c.HaveErrorMessage(1));
    EXPECT_EQ(c.HaveErrorMessage(1), c.Record(1).HaveErrorMessage);
}

// A key added with the hash its maker made is the key any other way of
// adding or finding it meets, and the other way round; also past the
// index's growth and once the tree has taken over.
TEST(CStringCollection2, KeysAddedWithTheirHashMeetKeysAddedWithout)
{
    const QString keys[] = { u"k/12"_s, u"k/\u00e912"_s, u"k/\u4e2d1"_s, u"ab1"_s };
    for (const bool treeFirst : { false, true }) {
        SCOPED_TRACE(treeFirst);
        CStringCollection2 c;
        FileInfoRecord partner;
        if (treeFirst) {
            c.AddRecord(u"gone"_s, rec(u"g"_s), partner);
            c.Remove(1);
        }
        for (int i = 0; i < 3000; ++i) {
            const QString folded = KeyTree::fold(keys[i % 4] + QString::number(i));
            qint32 node = 0;
            if (i % 2 == 0) {
                ASSERT_GT(
                    c.AddRecordOrFind(folded, CStringCollection2::KeyHash(folded), rec(u"a"_s), node), 0);
                EXPECT_GT(c.ExistKey(folded), 0);
                EXPECT_EQ(c.AddRecordOrFind(folded, rec(u"b"_s), node), 0);
            } else {
                ASSERT_GT(c.AddRecordOrFind(folded, rec(u"a"_s), node), 0);
                EXPECT_EQ(
                    c.AddRecordOrFind(folded, CStringCollection2::KeyHash(folded), rec(u"b"_s), node), 0);
            }
            EXPECT_EQ(c.GetRecord(node).Name, u"a"_s);
        }
    }
}
