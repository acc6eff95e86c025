/*
 * Builds small grids, saves them as records, reads them back and checks that the result matches
 * what went in. Most tests keep two models side by side: one takes the path under test, the other
 * gets plain writes of the same values or the decoded record, and both are compared through cells,
 * texts, find, sort order and encoded bytes. Equal record bytes are the strictest check, since
 * they cover the order of the cells as well as their values. Keys are registered in the same order
 * in both models before any row is made, where a test compares two separately filled models.
 * checkInvariants() closes many of the tests and returns an empty text when the model is sound.
 */
#include "ui/runtime/treelist/treelistrecords.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QProcess>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <thread>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// A root with two groups of files holding every kind of cell value.
TreeListRowId fill(TreeListModel &m)
{
    // The same shape and values on each call, so a test can compare a copy with the source row by
    // row: one root, two groups, three files in each, nine rows in all.
    const TreeListRowId root = m.addRow(u"Suchergebnis"_s);
    for (int g = 0; g < 2; ++g) {
        // The group captions are doubles, 1000 and 2000, not texts, so a caption has to keep its
        // type through a record just as a cell does.
        const TreeListRowId group = m.addChild(root, 1000.0 * (g + 1));
        m.setPicture(group, 90 + g);
        m.setBackColour(group, 0x00ffeedd);
        m.setCheckState(group, 2);
        // Only the first group is expanded, so both values of the flag are in the data.
        m.setExpanded(group, g == 0);
        for (int f = 0; f < 3; ++f) {
            // U+DC80 is a low surrogate with no high one before it. Such a text is not valid
            // UTF-16 and would not survive a detour through UTF-8, so it comes back unchanged only
            // if its 16-bit units are stored as they are.
            const TreeListRowId file = m.addChild(group, u"f\xdc80%1.jpg"_s.arg(f));
            m.setCell(file, u"path"_s, u"/home/\u4e2d/%1"_s.arg(g));
            m.setCell(file, u"size"_s, 1000.0 * (g + 1));
            m.setCell(file, u"qnr"_s, f);
            // A bool, which must not come back as the number 0 or 1. With the text, the double,
            // the int and the invalid QVariant on the lines around it, each file row mixes five
            // kinds of value.
            m.setCell(file, u"IsRefFile"_s, f == 1);
            m.setCell(file, u"tmppath"_s, QVariant());
            // Gives 0, 1, 0 for the three files; with the 2 on the groups, all of the values 0 to
            // 2 are saved.
            m.setCheckState(file, f % 2);
            m.setBold(file, f == 2);
            m.setTextColour(file, 0x0000ff);
        }
    }
    return root;
}

// Writes a row and everything below it as one text, depth first, so that two trees can be compared
// with a single EXPECT_EQ. The level is part of it, so a tree hung in at another depth differs.
// Keys appear by name, because key ids belong to one model and need not agree with another's.
QString dump(const TreeListModel &m, TreeListRowId row)
{
    QString out = u"[%1 c%2 p%3 b%4 t%5 e%6 B%7"_s.arg(m.level(row))
                      .arg(m.checkState(row))
                      .arg(m.picture(row))
                      .arg(m.backColour(row))
                      .arg(m.textColour(row))
                      .arg(m.isExpanded(row))
                      .arg(m.isBold(row));
    // The type name goes in with the value: 1000.0 and the integer 1000 both print as 1000 and
    // would otherwise look equal. The arg() call with three texts replaces all its places in one
    // pass, so a value that itself contains %1 is left alone.
    for (const auto &[key, value] : m.cells(row))
        out += u" %1=%2:%3"_s.arg(m.keyName(key), QString::fromLatin1(value.typeName()), value.toString());
    for (int k = 0; k < m.childCount(row); ++k)
        out += dump(m, m.child(row, k));
    return out + u']';
}

} // namespace

// Writes the groups as separate records one after another into one file. Each record carries its
// own length, so read() can stop exactly at the start of the next one and the loop needs no
// separators or count.
TEST(TreeListRecords, RoundTripThroughAFile)
{
    TreeListModel source;
    const TreeListRowId root = fill(source);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    for (int k = 0; k < source.childCount(root); ++k)
        ASSERT_TRUE(TreeListRecords::write(source, source.child(root, k), file));
    // Writing left the position at the end, where atEnd() is already true; without going back the
    // loop would read nothing.
    file.seek(0);

    TreeListModel target;
    // Only the children of the root were saved, so the target needs a root of its own. It gets the
    // same caption, which lets the dumps be compared from the root down.
    const TreeListRowId newRoot = target.addRow(u"Suchergebnis"_s);
    QString error;
    while (!file.atEnd())
        ASSERT_NE(TreeListRecords::read(target, newRoot, file, &error), 0u) << error.toStdString();
    EXPECT_EQ(dump(target, newRoot), dump(source, root));
    EXPECT_EQ(target.checkInvariants(), QString());
    // A record read with no parent becomes a top-level row.
    const QByteArray one = TreeListRecords::encode(source, source.child(root, 0));
    // Parent 0 stands for no parent. The row lands at level 0 beside the root made above, which is
    // why two top-level rows are expected.
    const TreeListRowId top = TreeListRecords::decode(target, 0, one, &error);
    EXPECT_EQ(target.level(top), 0);
    EXPECT_EQ(target.topLevelCount(), 2);
}

// Every truncation and random damage is an error or a sound result, never a
// crash; a failed read adds no row.
TEST(TreeListRecords, TruncatedAndRandomBytesNeverCrash)
{
    TreeListModel source;
    // The argument is evaluated first, so the model is filled before encode() looks at it, and the
    // id fill() returns is the row to save.
    const QByteArray record = TreeListRecords::encode(source, fill(source));
    TreeListModel target;
    const TreeListRowId parent = target.addRow(u"root"_s);
    // Tries every proper prefix, from no bytes at all to one byte short, so the cut falls once at
    // each place in the header and the payload. The empty device counts as an error too: a loop
    // over records has to ask atEnd() first and can't use a failed read as its normal end.
    for (qsizetype n = 0; n < record.size(); ++n) {
        QBuffer buffer;
        buffer.setData(record.left(n));
        buffer.open(QIODevice::ReadOnly);
        // Fresh for each prefix, so a text left by the last failure can't satisfy the check for
        // this one.
        QString error;
        ASSERT_EQ(TreeListRecords::read(target, parent, buffer, &error), 0u) << n;
        ASSERT_FALSE(error.isEmpty());
        // Just the parent is left: rows read before the cut must not stay behind half finished.
        ASSERT_EQ(target.rowCount(), 1);
    }
    // A fixed seed gives the same damage on every run, so a round that fails can be repeated.
    std::mt19937 rng(99);
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = record;
        // One to four bytes are replaced. A byte may get the value it already had, and damage
        // inside a text or a number may still leave a readable record, so decode() is allowed to
        // succeed here.
        const int flips = 1 + int(rng() % 4);
        for (int i = 0; i < flips; ++i)
            damaged[qsizetype(rng() % quint32(damaged.size()))] = char(rng());
        if (round % 3 == 0) {
            // Pure noise behind a valid header and length.
            for (qsizetype i = 10; i < damaged.size(); ++i)
                damaged[i] = char(rng());
        }
        // Taken anew in each round, because rows from rounds that did decode stay in the target
        // and the count grows.
        const int before = target.rowCount();
        QString error;
        const TreeListRowId row = TreeListRecords::decode(target, parent, damaged, &error);
        // Row counts are compared for failures only; after a success the number of new rows
        // depends on the damage. The invariants below must hold in both cases.
        if (row == 0) {
            ASSERT_EQ(target.rowCount(), before);
        }
        ASSERT_EQ(target.checkInvariants(), QString());
    }
    // A length beyond the file is refused before anything is allocated.
    QByteArray huge = record.left(10);
    // The header is ten bytes: four of magic, two of version, and the payload length in bytes 6 to
    // 9. This turns the length into 0xffffffff, almost 4 GiB, with no payload behind it.
    huge[6] = huge[7] = huge[8] = huge[9] = char(0xff);
    QBuffer buffer(&huge);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    EXPECT_EQ(TreeListRecords::read(target, parent, buffer, &error), 0u);
    // The exact text matters, since it tells this early refusal, made by comparing the length with
    // the size of the device, from the other one expected below for a stream.
    EXPECT_EQ(error, u"row record longer than the file"_s);

    // From a stream, which has no size, the same record is cut short, not allocated.
    QProcess cat;
    // cat sends back what it gets, which makes the process a readable device without a size or a
    // position. The test needs a cat program on the search path.
    cat.start(u"cat"_s, {});
    ASSERT_TRUE(cat.waitForStarted());
    cat.write(huge);
    // Sends cat the end of its input, on which it exits. With the channel left open it would go on
    // waiting, and waitForFinished() would run into its timeout.
    cat.closeWriteChannel();
    ASSERT_TRUE(cat.waitForFinished());
    // Makes sure of the premise: a device that reported itself as random access would only repeat
    // the check made with the buffer.
    ASSERT_TRUE(cat.isSequential());
    EXPECT_EQ(TreeListRecords::read(target, parent, cat, &error), 0u);
    EXPECT_EQ(error, u"row record cut short"_s);
    EXPECT_EQ(target.checkInvariants(), QString());
}

// A forged record that names one key twice in a row yields one cell, the last value.
TEST(TreeListRecords, RepeatedKeyInARowKeepsOneCell)
{
    // The record is put together by hand because encode() writes a key once per row and can't
    // produce this case. The order of the fields follows the payload format, little endian
    // throughout.
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Two entries in the key table, then the first key: its length, 4, and its UTF-16 units.
    out << quint16(2) << quint16(4);
    for (QChar c : u"size"_s)
        out << quint16(c.unicode());
    // The second key differs from the first only in case. Names are looked up without regard to
    // case, so both table entries lead to the same key of the model although their indexes, 0 and
    // 1, differ.
    out << quint16(4);
    for (QChar c : u"SIZE"_s)
        out << quint16(c.unicode());
    // One row: flags, check state, picture and the two colours, and then the number of its cells,
    // 2.
    out << quint32(1) << quint8(0) << quint8(0) << qint32(0) << qint32(-1) << qint32(-1) << quint16(2);
    // A cell is the index of its key in the table, a type byte and the value. Here index 0 carries
    // 5 and index 1 carries 7.
    out << quint16(0) << quint8(2) << qint64(5);
    out << quint16(1) << quint8(2) << qint64(7);
    // The row has no children, which ends the payload.
    out << quint32(0);
    QByteArray record("VTLR");
    // Append keeps the four magic bytes and puts the version and length behind them; they are
    // written last because the length is known only once the payload is complete.
    QDataStream head(&record, QIODevice::Append);
    head.setByteOrder(QDataStream::LittleEndian);
    head << quint16(1) << quint32(payload.size());
    record += payload;

    TreeListModel m;
    QString error;
    const TreeListRowId row = TreeListRecords::decode(m, 0, record, &error);
    ASSERT_NE(row, 0u) << error.toStdString();
    // The caption was not in the record either, so the one cell counted here is the size.
    EXPECT_EQ(m.cells(row).size(), 1u);
    EXPECT_EQ(m.cell(row, u"Size"_s).toLongLong(), 7);
}

// Numbers kept in a cell's payload and those kept beside the texts read back
// with their type and every bit, in the model and in a record, also after the
// texts were copied into a fresh arena.
TEST(TreeListRecords, EveryNumberKeepsItsTypeAndBits)
{
    // 2^39 is 549755813888. A signed number of 40 bits runs from -2^39 to 2^39 - 1, and the list
    // below holds both of these ends and the first value beyond each.
    const qint64 limit = qint64(1) << 39;
    // Each value is wrapped with its exact type, since the type has to survive too. Some are here
    // for their bits: -0.0 differs from 0.0 only in its sign, and 9007199254740993.0 is 2^53 + 1,
    // which a double can't hold, so the literal already stands for 9007199254740992.
    const QVariant values[] = {
        QVariant(qint64(0)),
        QVariant(qint64(-1)),
        QVariant(limit - 1),
        QVariant(-limit),
        QVariant(limit),
        QVariant(-limit - 1),
        QVariant(std::numeric_limits<qint64>::max()),
        QVariant(std::numeric_limits<qint64>::min()),
        QVariant(0.0),
        QVariant(-0.0),
        QVariant(1536.0),
        QVariant(-7.0),
        QVariant(double(limit - 1)),
        QVariant(double(-limit)),
        QVariant(double(limit)),
        QVariant(46000.123456789),
        QVariant(0.5),
        QVariant(1e300),
        QVariant(std::numeric_limits<double>::infinity()),
        QVariant(std::numeric_limits<double>::quiet_NaN()),
        QVariant(9007199254740993.0),
        // File dates of whole seconds as the walk makes them, their edges,
        // and dates near them that are no whole second.
        QVariant(double(25569 + 20454) + double(37123) / 86400.0),
        QVariant(double(25569) + 1.0 / 86400.0),
        QVariant(double(25569 + 20454) + 86399.0 / 86400.0),
        QVariant(double(25569 + 12700000) + 1.0 / 86400.0),
        QVariant(double(25569 + 20454) + double(37123) / 86400.0 + 1e-9),
        QVariant(std::nextafter(double(25569 + 20454) + double(37123) / 86400.0, 0.0)),
        QVariant(double(25568) + 86399.0 / 86400.0),
        QVariant(double(25569) + 0.4 / 86400.0),
        QVariant(true),
        QVariant(false),
        QVariant(u"text"_s),
        QVariant(QString()),
    };
    // Doubles are compared by bit pattern, because == gets two cases wrong here: it calls 0.0 and
    // -0.0 equal, and a NaN unequal to itself. memcpy reads the bits without breaking the aliasing
    // rules.
    const auto bits = [](const QVariant &v) {
        if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            quint64 b;
            std::memcpy(&b, &d, sizeof b);
            return b;
        }
        return quint64(v.toLongLong());
    };
    const auto same = [&](const QVariant &got, const QVariant &want, const std::string &what) {
        const bool numeric = want.typeId() == QMetaType::Double || want.typeId() == QMetaType::LongLong;
        // Asks only whether both sides are doubles, and below whether both are bools. So 1536.0
        // that comes back as the integer 1536 fails, while the exact integer type is left open.
        EXPECT_EQ(got.typeId() == QMetaType::Double, want.typeId() == QMetaType::Double) << what;
        EXPECT_EQ(got.typeId() == QMetaType::Bool, want.typeId() == QMetaType::Bool) << what;
        // Texts and bools go through toString(), where a null and an empty text count as equal.
        if (numeric)
            EXPECT_EQ(bits(got), bits(want)) << what;
        else
            EXPECT_EQ(got.toString(), want.toString()) << what;
    };

    TreeListModel m;
    const TreeListRowId root = m.addRow(u"root"_s);
    const TreeListRowId row = m.addChild(root, u"row"_s);
    for (size_t i = 0; i < std::size(values); ++i)
        m.setCell(row, u"k%1"_s.arg(i), values[i]);
    // The typed writes take the same path.
    const TreeListModel::KeyId typedInt = m.keyId(u"typedInt"), typedNumber = m.keyId(u"typedNumber");
    // Just outside the 40-bit range, so the typed write is tested with a number that does not fit
    // it; 46000.5 on the next line does the same for a double with a fraction.
    m.setCellInt(row, typedInt, -limit - 5);
    m.setCellNumber(row, typedNumber, 46000.5);
    EXPECT_EQ(m.cell(row, typedInt).toLongLong(), -limit - 5);
    EXPECT_EQ(m.cell(row, typedNumber).toDouble(), 46000.5);
    // Must be taken before the churn further down, which adds a cell and changes typedNumber.
    const QByteArray record = TreeListRecords::encode(m, root);

    for (size_t i = 0; i < std::size(values); ++i) {
        const std::string what = "value " + std::to_string(i);
        same(m.cell(row, u"k%1"_s.arg(i)), values[i], what);
        // cellNumber() returns a plain double, and the NaN in the list has to pass through it as a
        // NaN and not as 0.
        if (values[i].typeId() == QMetaType::Double) {
            EXPECT_EQ(
                std::isnan(m.cellNumber(row, m.keyId(u"k%1"_s.arg(i)))), std::isnan(values[i].toDouble()));
        }
    }
    TreeListModel copy;
    QString error;
    const TreeListRowId top = TreeListRecords::decode(copy, 0, record, &error);
    ASSERT_NE(top, 0u) << error.toStdString();
    const TreeListRowId copied = copy.child(top, 0);
    for (size_t i = 0; i < std::size(values); ++i)
        same(copy.cell(copied, u"k%1"_s.arg(i)), values[i], "decoded value " + std::to_string(i));
    // Goes further than comparing values: the order of cells and keys, the flags and the types
    // must match as well, or some byte differs.
    EXPECT_EQ(TreeListRecords::encode(copy, top), record) << "a record reads back to the same bytes";

    // Replaced texts and numbers pile up until the arena is copied: every
    // cell still reads its value after that.
    const TreeListModel::KeyId churn = m.keyId(u"churn");
    // At one byte a character the 20000 texts come to about 82 million bytes, more than the 64 MiB
    // (67108864 bytes) allowed below. The limit therefore holds only if the room of replaced texts
    // is won back along the way.
    const QString big(4096, u'x');
    for (int k = 0; k < 20000; ++k) {
        m.setCell(row, churn, QString(big + QString::number(k)));
        // Replaces a number in the same loop, so numbers stored beside the texts are also left
        // behind and have to be cleared away.
        m.setCellNumber(row, typedNumber, 0.25 + k);
    }
    EXPECT_LT(m.stringBytes(), size_t(64) << 20);
    // These cells were not touched by the loop, so they show that values are carried along
    // correctly when the storage moves.
    for (size_t i = 0; i < std::size(values); ++i)
        same(m.cell(row, u"k%1"_s.arg(i)), values[i], "after compaction, value " + std::to_string(i));
    EXPECT_EQ(m.cell(row, churn).toString(), big + u"19999"_s);
    EXPECT_EQ(m.cell(row, typedNumber).toDouble(), 0.25 + 19999);
}

// Texts of digits and "-.,:/ " are kept at half a byte per character: they
// read back, compare, find and save as the texts written.
TEST(TreeListRecords, PackedTextsReadFindAndSaveAsWritten)
{
    // The lengths are chosen as well as the characters: 6 and 7 digits give an even and an odd
    // number of half bytes, and 0xffff and 0x10000 lie on either side of what a 16-bit length can
    // hold. In the last text only the final character, after 1000 digits, rules out packing.
    const QString texts[] = {
        u"27.12.2026 14:22:11"_s,
        u"2049:5767181:4096:1735300000123456789:1735300000123456789"_s,
        u"1,234,567"_s,
        u"12345"_s, // too short to pack
        u"123456"_s,
        u"1234567"_s,
        u"//--..,,::  "_s,
        u"12:34:5a"_s, // a letter: kept as Latin-1
        u"12:34:5\u00e9"_s,
        u"12:34:5\u2010"_s, // a character past Latin-1: kept as UTF-16
        QString(0xffff, u'7'),
        QString(0x10000, u'7'),
        QString(1000, u'0') + u'x',
    };
    TreeListModel m;
    const TreeListRowId root = m.addRow(u"root"_s);
    std::vector<TreeListRowId> rows;
    const TreeListModel::KeyId key = m.keyId(u"text");
    for (const QString &t : texts) {
        rows.push_back(m.addChild(root, t));
        // The same text is stored as caption and as cell, so both ways of reading are covered
        // below.
        m.setCellText(rows.back(), key, t);
    }
    for (size_t i = 0; i < std::size(texts); ++i) {
        const std::string what = "text " + std::to_string(i);
        EXPECT_EQ(m.caption(rows[i]).toString(), texts[i]) << what;
        EXPECT_EQ(m.cellText(rows[i], key), texts[i]) << what;
        // No two of the texts are equal, so the search must stop at the row the text was written
        // to. A compare that took a beginning for the whole would go wrong on 12345, 123456 and
        // 1234567.
        EXPECT_EQ(m.find(0, -1, u"text", texts[i]), m.listIndex(rows[i])) << what;
    }
    // One text differs from the stored one in its last digit, the next is its first 18 of 19
    // characters. Both must miss: comparing packed texts has to take in the last half byte and the
    // length.
    EXPECT_EQ(m.find(0, -1, u"text", u"27.12.2026 14:22:12"_s), -1);
    EXPECT_EQ(m.find(0, -1, u"text", u"27.12.2026 14:22:1"_s), -1);
    // Row 5 holds 1234567, which is long enough to be packed and still has to be understood as a
    // number.
    EXPECT_EQ(m.cellNumber(rows[5], key), 1234567);

    // How a text is packed in memory is the model's own affair. The record holds ordinary
    // characters, so a change to the packing does not change saved files.
    const QByteArray record = TreeListRecords::encode(m, root);
    EXPECT_TRUE(record.contains("27.12.2026 14:22:11")) << "saved as Latin-1 characters";
    TreeListModel copy;
    QString error;
    const TreeListRowId top = TreeListRecords::decode(copy, 0, record, &error);
    ASSERT_NE(top, 0u) << error.toStdString();
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(copy.cellText(copy.child(top, int(i)), copy.keyId(u"text")), texts[i]) << i;
    EXPECT_EQ(TreeListRecords::encode(copy, top), record);
}

// A key written again finds its cell whichever way the row was made: added
// with or without a caption, read from a record (the row made last then has
// cells no write made), or in a slot a removed row left. A second cell of
// the key would show in cells() and in the saved record.
TEST(TreeListRecords, RewrittenKeysKeepOneCellPerKey)
{
    TreeListModel source;
    const TreeListRowId saved = source.addRow(u"saved"_s);
    source.setCell(saved, u"size"_s, 5);
    source.setCell(saved, u"path"_s, u"/a"_s);
    const QByteArray record = TreeListRecords::encode(source, saved);

    TreeListModel m;
    const TreeListModel::KeyId size = m.keyId(u"size");
    const TreeListModel::KeyId path = m.keyId(u"path");
    // With size and path registered before them, these bring the count to 72, which puts the next
    // key well past 64.
    for (int k = 0; k < 70; ++k)
        m.keyId(u"pad%1"_s.arg(k));
    const TreeListModel::KeyId late = m.keyId(u"late"); // past the first 64 keys
    const TreeListRowId root = m.addRow(u"root"_s);
    // This row gets a size cell and is removed again, so the model has a free slot whose former
    // row had one of the keys written below.
    const TreeListRowId gone = m.addChild(root, u"gone"_s);
    m.setCellInt(gone, size, 1);
    m.removeRow(gone);
    // The cases run in order on one model, and each may meet the slots the earlier ones used or
    // freed. Their order is therefore part of the test.
    struct Case
    {
        const char *name;
        std::function<TreeListRowId()> make;
    };
    const Case cases[] = {
        { "caption", [&] { return m.addChild(root, u"c"_s); } },
        { "no caption", [&] { return m.addChild(root); } },
        { "record in the slot of the row added last",
            [&] {
                // The row is added and removed at once so that the decoded row can take its slot.
                // Whatever the model remembers about the row added last would then be about a row
                // whose cells came from the record and not from a write.
                m.removeRow(m.addChild(root, u"t"_s));
                return TreeListRecords::decode(m, root, record);
            } },
        { "reused slot", [&] { return m.addChild(root, u"r"_s); } },
    };
    for (const Case &c : cases) {
        const TreeListRowId row = c.make();
        ASSERT_NE(row, 0u) << c.name;
        // Writes each key twice. The size goes 10, then 11 by the addition, is set to 11 in the
        // second pass and ends at 12; a second size cell would leave the addition or the read on
        // the wrong one.
        for (int pass = 0; pass < 2; ++pass) {
            m.setCaption(row, u"n%1"_s.arg(pass));
            m.setCellInt(row, size, 10 + pass);
            m.setCellText(row, path, u"/b"_s);
            m.setCellText(row, late, u"x"_s);
            m.addToCellNumber(row, size, 1);
        }
        std::vector<TreeListModel::KeyId> keys;
        for (const auto &[key, value] : m.cells(row))
            keys.push_back(key);
        // Sorting brings equal ids next to each other, which is where adjacent_find looks for
        // them.
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << c.name;
        // The caption, size, path and late. The caption counts as a cell of its own.
        EXPECT_EQ(keys.size(), 4u) << c.name;
        EXPECT_EQ(m.cellNumber(row, size), 12) << c.name;
        EXPECT_EQ(m.captionText(row), u"n1"_s) << c.name;
        // Saving and loading the row again shows that the record has the same four cells, not just
        // the list that cells() returns.
        const QByteArray again = TreeListRecords::encode(m, row);
        TreeListModel copy;
        EXPECT_EQ(copy.cells(TreeListRecords::decode(copy, 0, again)).size(), 4u) << c.name;
    }
    EXPECT_EQ(m.checkInvariants(), QString());
}

// Rows given the leading cells read, sort, find and save as rows that had
// them written first; a write to one of them makes it the row's own.
TEST(TreeListRecords, LeadingCellsReadAndSaveAsWrittenOnes)
{
    // lead gives its rows shared leading cells, plain writes the same cells into each row. Every
    // comparison below sets one against the other, so plain defines what is right.
    TreeListModel lead, plain;
    // Registers the keys in the same order in both models, so that the ids agree and a difference
    // can come only from how the cells were stored.
    for (TreeListModel *m : { &lead, &plain }) {
        for (const char16_t *k : { u"archiv", u"tmppath", u"path", u"size" })
            m->keyId(k);
    }
    const auto key = [](TreeListModel &m, QStringView k) { return m.keyId(k); };
    ASSERT_TRUE(lead.setLeadingCells(
        { { key(lead, u"archiv"), QVariant(qlonglong(0)) }, { key(lead, u"tmppath"), QString() } }));
    // Only empty texts and zeros, and never the caption.
    TreeListModel other;
    // The refused calls go to a model of their own, so they can't touch the set that lead has just
    // been given.
    EXPECT_FALSE(other.setLeadingCells({ { other.keyId(u"a"), QVariant(qlonglong(1)) } }));
    EXPECT_FALSE(other.setLeadingCells({ { other.keyId(u"a"), u"x"_s } }));
    EXPECT_FALSE(other.setLeadingCells({ { TreeListModel::CaptionKey, QString() } }));

    struct Case
    {
        const char16_t *name;
        qint64 size;
        int rewrite; // 0: none, 1: archiv, 2: tmppath written after the fill
    };
    const Case cases[] = { { u"b.txt", 7, 0 }, { u"a.txt", 3, 1 }, { u"c.txt", 5, 2 }, { u"d.txt", 1, 0 } };
    for (TreeListModel *m : { &lead, &plain }) {
        const TreeListRowId root = m->addRow(u"Suchergebnis"_s);
        const TreeListRowId group = m->addChild(root, u"g"_s);
        for (const Case &c : cases) {
            const TreeListRowId row = m->addChild(group);
            if (m == &lead) {
                // The row takes the leading cells while it is still empty, ahead of its own. A
                // second call for the same row returns false and must not add them again.
                ASSERT_TRUE(m->addLeadingCells(row));
                EXPECT_FALSE(m->addLeadingCells(row));
            } else {
                // Same order as the leading cells, and before the caption, because the order of
                // cells shows in cells() and in the record.
                m->setCellInt(row, key(*m, u"archiv"), 0);
                m->setCellText(row, key(*m, u"tmppath"), QString());
            }
            m->setCaption(row, QString::fromUtf16(c.name));
            m->setCellText(row, key(*m, u"path"), u"/x"_s);
            m->setCellInt(row, key(*m, u"size"), c.size);
        }
        // Written later, in place.
        m->setCellInt(m->child(group, 1), key(*m, u"archiv"), 4);
        // The value is shared by the rows, so this write has to give the row a cell of its own;
        // the empty text read through the other rows must stay as it is.
        m->setCellText(m->child(group, 2), key(*m, u"tmppath"), u"tmp7"_s);
    }
    const TreeListRowId leadGroup = lead.child(lead.topLevelRow(0), 0);
    const TreeListRowId plainGroup = plain.child(plain.topLevelRow(0), 0);
    // Lists the cells in the order the model gives them, with type and text, so a cell in the
    // wrong place is noticed as well as a wrong value.
    const auto listed = [](TreeListModel &m, TreeListRowId row) {
        QStringList out;
        for (const auto &[k, v] : m.cells(row))
            out << m.keyName(k) + u'=' + QString::fromLatin1(v.typeName()) + u':' + v.toString();
        return out.join(u' ');
    };
    for (int k = 0; k < 4; ++k) {
        const TreeListRowId a = lead.child(leadGroup, k), b = plain.child(plainGroup, k);
        EXPECT_EQ(listed(lead, a), listed(plain, b)) << k;
        EXPECT_EQ(lead.cell(a, u"archiv"), plain.cell(b, u"archiv")) << k;
        EXPECT_EQ(lead.cell(a, u"tmppath"), plain.cell(b, u"tmppath")) << k;
        EXPECT_EQ(lead.cellNumber(a, lead.keyId(u"archiv")), plain.cellNumber(b, plain.keyId(u"archiv")));
    }
    EXPECT_EQ(TreeListRecords::encode(lead, lead.topLevelRow(0)),
        TreeListRecords::encode(plain, plain.topLevelRow(0)));
    EXPECT_EQ(lead.find(0, lead.rowCount() - 1, u"tmppath", u"tmp7"),
        plain.find(0, plain.rowCount() - 1, u"tmppath", u"tmp7"));
    // Only one row has a 4 in archiv, the other three have 0. These ties must fall the same way in
    // both models, or the captions and records compared next would differ.
    for (TreeListModel *m : { &lead, &plain })
        m->sortAll(u"archiv", 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(lead.captionText(lead.child(leadGroup, k)), plain.captionText(plain.child(plainGroup, k)));
    EXPECT_EQ(TreeListRecords::encode(lead, lead.topLevelRow(0)),
        TreeListRecords::encode(plain, plain.topLevelRow(0)));
    // Read back, the rows hold the cells as their own.
    TreeListModel loaded;
    // The new model was never given leading cells, so the shared values have to be written out in
    // full in the record for it to read them.
    QString error;
    const TreeListRowId top
        = TreeListRecords::decode(loaded, 0, TreeListRecords::encode(lead, lead.topLevelRow(0)), &error);
    ASSERT_NE(top, 0u) << error.toStdString();
    EXPECT_EQ(TreeListRecords::encode(loaded, top), TreeListRecords::encode(plain, plain.topLevelRow(0)));
    EXPECT_TRUE(lead.checkInvariants().isEmpty());
}

// A leading cell placed after a row's first own cells reads, lists and saves
// where the row would have written it, whether the row writes it there with
// the shared value, with its own, somewhere else or not at all.
TEST(TreeListRecords, PlacedLeadingCellsReadAndSaveAsWrittenOnes)
{
    struct Write
    {
        // An empty name means the caption, so the first write of each case below sets the caption.
        const char16_t *key;
        QVariant value;
    };
    struct Case
    {
        const char *what;
        std::vector<Write> writes; // after archiv=0 and tmppath="", in order
        bool writesQnr; // false: the plain grid writes qnr=0 after the name
    };
    const QVariant zero(qlonglong(0));
    // Covers what a row may do about qnr, whose place is after the caption and the name. In the
    // case written early it comes second, before the name, and has to be listed there; in the last
    // case a text takes the place of a shared number.
    const std::vector<Case> cases = {
        { "shared value at its place",
            { { u"", u"a"_s }, { u"name", u"a"_s }, { u"qnr", zero }, { u"path", u"/x"_s },
                { u"size", qlonglong(3) } },
            true },
        { "own value at its place",
            { { u"", u"b"_s }, { u"name", u"b"_s }, { u"qnr", qlonglong(2) }, { u"path", u"/x"_s },
                { u"qnr", qlonglong(5) } },
            true },
        { "never written", { { u"", u"c"_s }, { u"name", u"c"_s }, { u"path", u"/y"_s } }, false },
        { "written early", { { u"", u"d"_s }, { u"qnr", qlonglong(1) }, { u"name", u"d"_s } }, true },
        { "written late",
            { { u"", u"e"_s }, { u"name", u"e"_s }, { u"qnr", zero }, { u"path", u"/x"_s },
                { u"qnr", qlonglong(4) }, { u"archiv", qlonglong(3) } },
            true },
        { "text into a number", { { u"", u"f"_s }, { u"name", u"f"_s }, { u"qnr", u"7"_s } }, true },
    };
    TreeListModel lead, plain;
    for (TreeListModel *m : { &lead, &plain }) {
        for (const char16_t *k : { u"archiv", u"tmppath", u"qnr", u"name", u"path", u"size" })
            m->keyId(k);
    }
    // Places in order, one per cell.
    EXPECT_FALSE(
        lead.setLeadingCells({ { lead.keyId(u"archiv"), zero }, { lead.keyId(u"qnr"), zero } }, { 2, 0 }));
    // Two places for a single cell. The valid call that follows shows that refused calls leave the
    // model ready to take a set.
    EXPECT_FALSE(lead.setLeadingCells({ { lead.keyId(u"archiv"), zero } }, { 0, 1 }));
    // A place is the number of the row's own cells that come before the leading cell. 0 puts
    // archiv and tmppath in front of everything, 2 puts qnr after the caption and the name.
    ASSERT_TRUE(lead.setLeadingCells({ { lead.keyId(u"archiv"), zero }, { lead.keyId(u"tmppath"), QString() },
                                         { lead.keyId(u"qnr"), zero } },
        { 0, 0, 2 }));
    for (TreeListModel *m : { &lead, &plain }) {
        const TreeListRowId group = m->addChild(m->addRow(u"root"_s), u"g"_s);
        for (const Case &c : cases) {
            const TreeListRowId row = m->addChild(group);
            if (m == &lead) {
                ASSERT_TRUE(m->addLeadingCells(row));
            } else {
                m->setCell(row, u"archiv", zero);
                m->setCell(row, u"tmppath", QString());
            }
            for (size_t w = 0; w < c.writes.size(); ++w) {
                m->setCell(row, c.writes[w].key, c.writes[w].value);
                // Index 1 is the write of the name. If the case leaves qnr out, lead shows the
                // shared 0 at this point anyway, so plain has to write it here to be comparable.
                if (m == &plain && !c.writesQnr && w == 1)
                    m->setCell(row, u"qnr", zero);
            }
        }
    }
    const auto listed = [](TreeListModel &m, TreeListRowId row) {
        QStringList out;
        for (const auto &[k, v] : m.cells(row))
            out << m.keyName(k) + u'=' + QString::fromLatin1(v.typeName()) + u':' + v.toString();
        return out.join(u' ');
    };
    const TreeListRowId leadGroup = lead.child(lead.topLevelRow(0), 0);
    const TreeListRowId plainGroup = plain.child(plain.topLevelRow(0), 0);
    for (int k = 0; k < int(cases.size()); ++k) {
        const TreeListRowId a = lead.child(leadGroup, k), b = plain.child(plainGroup, k);
        EXPECT_EQ(listed(lead, a), listed(plain, b)) << cases[size_t(k)].what;
        EXPECT_EQ(lead.cell(a, u"qnr"), plain.cell(b, u"qnr")) << cases[size_t(k)].what;
        EXPECT_EQ(lead.displayText(a, 0), plain.displayText(b, 0)) << cases[size_t(k)].what;
    }
    EXPECT_EQ(TreeListRecords::encode(lead, lead.topLevelRow(0)),
        TreeListRecords::encode(plain, plain.topLevelRow(0)));
    // The column mixes the numbers 0, 1, 4 and 5 with the text 7, and two rows have the same 0,
    // one of them never having written it. Both models must order these alike.
    for (TreeListModel *m : { &lead, &plain })
        m->sortAll(u"qnr", 1);
    for (int k = 0; k < int(cases.size()); ++k)
        EXPECT_EQ(lead.captionText(lead.child(leadGroup, k)), plain.captionText(plain.child(plainGroup, k)));
    // Runs after the sort, so the index found is the position in the new order. The search text 5
    // has to be compared with a cell that holds a number.
    EXPECT_EQ(
        lead.find(0, lead.rowCount() - 1, u"qnr", u"5"), plain.find(0, plain.rowCount() - 1, u"qnr", u"5"));
    EXPECT_TRUE(lead.checkInvariants().isEmpty());
}

// Numbers joined by colons (a file identity) are kept as numbers; every text
// reads, compares and saves as written, near misses included.
TEST(TreeListRecords, NumberTextsReadBackAsWritten)
{
    const QString texts[] = {
        u"65024:3547169:25344:1798508938205584016:1798508938205584016"_s,
        u"2049:12:0:1700000000000000000:1700000000000000001"_s,
        u"18446744073709551615:0:1:2:3:4:5:6:7:8:9:10"_s, // the largest number
        u"18446744073709551616:0:1:2:3:4:5:6:7:8:9:10"_s, // one past it
        u"65024:03547169:25344:1798508938205584016"_s, // a leading zero
        u"65024:3547169:-25344:1798508938205584016"_s, // a sign
        u"65024::3547169:25344:1798508938205584016"_s,
        u":65024:3547169:25344:1798508938205584016"_s,
        u"65024:3547169:25344:1798508938205584016:"_s,
        u"0:0:0:0:0:0:0:0:0:0:0:0"_s,
        u"1234567890123456"_s,
        u"12:34:56"_s, // short: packed as before
        u"29.12.2026 01:48:58"_s,
        QString(200, u'7') + u":1"_s,
    };
    // The texts go through the arena directly and through a model's cells, so a difference can be
    // traced to one of the two layers.
    StringArena arena;
    TreeListModel m;
    const TreeListModel::KeyId key = m.keyId(u"fid");
    const TreeListRowId root = m.addRow(u"r"_s);
    for (const QString &text : texts) {
        const auto ref = arena.add(text);
        EXPECT_EQ(arena.get(ref.offset), text) << text.toStdString();
        EXPECT_TRUE(arena.equals(ref.offset, text, Qt::CaseSensitive)) << text.toStdString();
        // With a 1 appended the start still matches, and for a joined text only the last number
        // changes. The compare has to see the difference at the very end.
        EXPECT_FALSE(arena.equals(ref.offset, QString(text + u"1"_s), Qt::CaseSensitive));
        QStringView view;
        std::vector<char16_t> out;
        arena.utf16(ref.offset, view, out);
        EXPECT_EQ(view, text);
        QByteArray latin1;
        arena.latin1(ref.offset, latin1);
        EXPECT_EQ(QString::fromLatin1(latin1), text);
        // All the texts here are plain ASCII, so toLatin1() loses nothing and the number of
        // characters is also the number of bytes.
        const auto byLatin1 = arena.addLatin1(text.toLatin1().constData(), size_t(text.size()));
        EXPECT_EQ(arena.get(byLatin1.offset), text);
        uint64_t numbers[16];
        const int n = arena.numbers(ref.offset, numbers, int(std::size(numbers)));
        // A negative answer means the text can't be had as numbers. When numbers do come back,
        // joining them must give exactly the text, which is why 03547169 can't count as one: it
        // would print as 3547169, without its zero.
        if (n >= 0) {
            QStringList parts;
            for (int i = 0; i < n; ++i)
                parts << QString::number(numbers[i]);
            EXPECT_EQ(parts.join(u':'), text);
        }
        const TreeListRowId row = m.addChild(root);
        m.setCellText(row, key, text);
        uint64_t cellNumbers[16];
        // The model must give the same answer as the arena, the refusal included.
        EXPECT_EQ(m.cellNumbers(row, key, cellNumbers, int(std::size(cellNumbers))), n) << text.toStdString();
    }
    // An identity reads as its numbers; a row of more numbers than asked for reads as text.
    uint64_t identity[5];
    EXPECT_EQ(arena.numbers(arena.add(texts[0]).offset, identity, 5), 5);
    EXPECT_EQ(identity[3], 1798508938205584016u);
    // This text has twelve numbers and there is room for five. The answer is -1, not the first
    // five, so a caller can't take a part for the whole.
    EXPECT_EQ(arena.numbers(arena.add(texts[2]).offset, identity, 5), -1);
    // The identity takes less room than its packed digits.
    StringArena one;
    // The text has 59 characters, which packed at half a byte each take 30 bytes; with 4 bytes in
    // front that makes 34, and the numbers have to stay below it.
    one.add(texts[0]);
    EXPECT_LT(one.usedBytes(), sizeof(uint32_t) + (size_t(texts[0].size()) + 1) / 2);
    // Saved and read back as the texts.
    TreeListModel loaded;
    QString error;
    const QByteArray record = TreeListRecords::encode(m, root);
    const TreeListRowId top = TreeListRecords::decode(loaded, 0, record, &error);
    ASSERT_NE(top, 0u) << error.toStdString();
    // The root is at list index 0 and its children follow in the order they were added, so text k
    // is found at k + 1.
    for (int k = 0; k < int(std::size(texts)); ++k) {
        EXPECT_EQ(loaded.cellText(loaded.child(top, k), loaded.keyId(u"fid")), texts[k]);
        EXPECT_EQ(m.cellText(m.child(root, k), key), texts[k]);
        EXPECT_EQ(m.find(0, m.rowCount() - 1, u"fid", texts[k]), k + 1);
    }
}

// Numbers written as numbers are the cell their joined text would be: the
// same text, numbers and saved bytes; where the grid keeps that text another
// way, nothing is written and the text is written instead.
TEST(TreeListRecords, NumbersWrittenAsNumbersAreTheirJoinedText)
{
    constexpr uint64_t Max = std::numeric_limits<uint64_t>::max();
    const struct
    {
        std::vector<uint64_t> numbers;
        // The answer expected of setCellNumbers(). It is true only where numbers save room:
        // 0:0:0:1700000000000000000:1 has 27 characters and packs into 14 bytes, which numbers
        // don't beat, while 100 at the end makes 29 characters and 15 bytes, and there they do.
        bool asNumbers;
    } cases[] = {
        { { 65024, 3547169, 25344, 1798508938205584016u, 1798508938205584017u }, true },
        { { 0, 0, 0, 1700000000000000000u, 1 }, false }, // packing does as well, just
        { { 0, 0, 0, 1700000000000000000u, 100 }, true },
        // The last kept as its distance from the one before: the same, less,
        // more, and across the ends of the numbers.
        { { 65024, 3547169, 25344, 1798508938205584016u, 1798508938205584016u }, true },
        { { 65024, 3547169, 25344, 1798508938205584016u, 1798508938205584010u }, true },
        { { 1798508938205584016u, 1798508938205584017u, Max - 5, Max }, true },
        { { 1798508938205584016u, 1798508938205584017u, 0, Max }, true },
        { { 1798508938205584016u, 1798508938205584017u, Max, 300 }, true },
        { { Max, Max, Max, Max }, true },
        { { 9, 10, 99, 100, 127, 128, 16383, 16384, 999999999999999999u, 1000000000000000000u }, true },
        { { 1, 7, 8, 15, 16, 1023, 1024, 9999999999999999999u, 10000000000000000000u }, true },
        { { 1, 2, 3 }, false }, // short: packed digits
        { { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, false }, // packing does as well
        { std::vector<uint64_t>(40, 1234567), false }, // past the longest
        { {}, false },
    };
    TreeListModel viaText, viaNumbers;
    const TreeListRowId textRoot = viaText.addRow(u"r"_s), numbersRoot = viaNumbers.addRow(u"r"_s);
    const TreeListModel::KeyId textKey = viaText.keyId(u"fid"), numbersKey = viaNumbers.keyId(u"fid");
    for (const auto &c : cases) {
        QStringList parts;
        for (const uint64_t n : c.numbers)
            parts << QString::number(n);
        const QString text = parts.join(u':');
        const TreeListRowId a = viaText.addChild(textRoot);
        viaText.setCellText(a, textKey, text);
        const TreeListRowId b = viaNumbers.addChild(numbersRoot);
        // Gives the cell something to lose. A refused write must leave this text in place, not an
        // empty or half-written cell.
        viaNumbers.setCellText(b, numbersKey, u"an older text"_s);
        const bool kept = viaNumbers.setCellNumbers(b, numbersKey, c.numbers.data(), int(c.numbers.size()));
        EXPECT_EQ(kept, c.asNumbers) << text.toStdString();
        // The pattern a caller has to follow: on false nothing was written, and the joined text
        // must be stored instead.
        if (!kept) {
            EXPECT_EQ(viaNumbers.cellText(b, numbersKey), u"an older text"_s);
            viaNumbers.setCellText(b, numbersKey, text);
        }
        EXPECT_EQ(viaNumbers.cellText(b, numbersKey), text);
        EXPECT_EQ(viaNumbers.cell(b, numbersKey), viaText.cell(a, textKey));
        uint64_t fromText[16], fromNumbers[16];
        const int n = viaText.cellNumbers(a, textKey, fromText, 16);
        // The count may be negative where the text is not kept as numbers. Both models must then
        // say so, and the loop over the values does not run.
        ASSERT_EQ(viaNumbers.cellNumbers(b, numbersKey, fromNumbers, 16), n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(fromNumbers[i], fromText[i]);
        EXPECT_EQ(viaNumbers.find(0, viaNumbers.rowCount() - 1, u"fid", text),
            viaText.find(0, viaText.rowCount() - 1, u"fid", text));
    }
    // A row that is gone keeps nothing.
    const TreeListRowId gone = viaNumbers.addChild(numbersRoot);
    viaNumbers.removeRow(gone);
    // The id belongs to a removed row. The call still answers true, so a caller does not go on to
    // write the text; the equal records on the next line show that no trace of it is left among
    // the rows.
    EXPECT_TRUE(viaNumbers.setCellNumbers(gone, numbersKey, cases[0].numbers.data(), 5));
    EXPECT_EQ(TreeListRecords::encode(viaNumbers, numbersRoot), TreeListRecords::encode(viaText, textRoot));
    EXPECT_TRUE(viaNumbers.checkInvariants().isEmpty());
}

// A leading cell made from the cell before it (a display name that is the
// name, a date's text that one date always has) reads, lists, finds, sorts
// and saves as the row's own write would, whatever the row writes there, and
// keeps what it read when its source is written again.
TEST(TreeListRecords, DerivedLeadingCellsReadAndSaveAsWrittenOnes)
{
    struct Write
    {
        const char16_t *key;
        QVariant value;
        // Null marks an ordinary write. An empty name is not null: it means a copy of the caption.
        const char16_t *copyOf = nullptr; // setCellTextOf from that key
    };
    const QVariant zero(qlonglong(0));
    // Dates are counted in days, with the time as a fraction: 37123 seconds are 10:18:43, the time
    // in t1, and d2 is one second later, as in t2. notWhole lies 1e-9 days, about 86 microseconds,
    // after d1, so it is a different value that would round to the same second.
    const double d1 = double(25569 + 20454) + 37123.0 / 86400.0, d2 = d1 + 1.0 / 86400.0,
                 d3 = d1 + 2.0 / 86400.0, notWhole = d1 + 1e-9;
    const QString t1 = u"01.01.2026 10:18:43"_s, t2 = u"01.01.2026 10:18:44"_s;
    const auto name = [](const char16_t *n) { return Write { u"", QString::fromUtf16(n) }; };
    const Write copy { u"dupname", {}, u"" }, qnr0 { u"qnr", zero }, path { u"path", u"/x"_s };
    const struct
    {
        const char *what;
        // The rows share one model, so what one row writes must not show in another. Row e has the
        // date d2 and no text; later row g writes t2 for d2, and e must still have none. In row g
        // the caption and date are written again after the derived cells, which must keep the old
        // name and t2.
        std::vector<Write> writes; // after archiv=0 and tmppath=""
    } cases[] = {
        { "name copied, date text",
            { name(u"a.txt"), copy, qnr0, path, { u"dateVal", d1 }, { u"date", t1 } } },
        { "same texts written",
            { name(u"b"), { u"dupname", u"b"_s }, qnr0, path, { u"dateVal", d1 }, { u"date", t1 } } },
        { "another text for a known date",
            { name(u"c"), copy, qnr0, path, { u"dateVal", d1 }, { u"date", u"other"_s } } },
        { "a display name of its own",
            { name(u"d"), { u"dupname", u"D!"_s }, qnr0, path, { u"dateVal", d1 }, { u"date", t1 } } },
        { "no date text", { name(u"e"), copy, qnr0, path, { u"dateVal", d2 } } },
        { "date text out of place", { name(u"f"), copy, qnr0, { u"date", t1 }, path, { u"dateVal", d1 } } },
        { "sources written again",
            { name(u"g"), copy, qnr0, path, { u"dateVal", d2 }, { u"date", t2 }, name(u"g2"),
                { u"dateVal", d3 } } },
        { "own source number",
            { name(u"h"), copy, { u"qnr", qlonglong(3) }, path, { u"dateVal", d1 }, { u"date", t1 } } },
        { "date text as a number",
            { name(u"i"), copy, qnr0, path, { u"dateVal", d1 }, { u"date", qlonglong(5) } } },
        { "date text again, then another",
            { name(u"j"), copy, qnr0, path, { u"dateVal", d1 }, { u"date", t1 }, { u"date", t1 },
                { u"date", u"x"_s } } },
        { "a date of no whole second",
            { name(u"k"), copy, qnr0, path, { u"dateVal", notWhole }, { u"date", t2 } } },
        { "copy of another cell", { name(u"l"), { u"dupname", {}, u"path" }, qnr0, path } },
        { "derived text copied on",
            { name(u"m"), copy, qnr0, path, { u"dateVal", d2 }, { u"date", t2 },
                { u"dateE", {}, u"date" } } },
    };
    TreeListModel lead, plain;
    for (TreeListModel *m : { &lead, &plain }) {
        for (const char16_t *k :
            { u"archiv", u"tmppath", u"dupname", u"qnr", u"path", u"dateVal", u"date", u"dateE" })
            m->keyId(k);
    }
    using D = TreeListModel::Derived;
    const auto key = [&](const char16_t *k) { return lead.keyId(k); };
    // A derived cell needs a place after its source.
    EXPECT_FALSE(lead.setLeadingCells(
        { { key(u"dupname"), QString() } }, { 0 }, { { TreeListModel::CaptionKey, D::Copy } }));
    // The places count the row's own cells only. dupname and qnr come after the caption, and date
    // after three: caption, path and dateVal. Each derived cell thus stands behind the cell it is
    // made from, whether it copies that cell's text or takes the text that belongs to its value.
    ASSERT_TRUE(lead.setLeadingCells(
        { { key(u"archiv"), zero }, { key(u"tmppath"), QString() }, { key(u"dupname"), QString() },
            { key(u"qnr"), zero }, { key(u"date"), QString() } },
        { 0, 0, 1, 1, 3 },
        { {}, {}, { TreeListModel::CaptionKey, D::Copy }, {}, { key(u"dateVal"), D::ByValue } }));
    // A row that is gone leaves nothing to the next row in its place.
    const TreeListRowId root = lead.addRow(u"root"_s);
    const TreeListRowId gone = lead.addChild(root);
    ASSERT_TRUE(lead.addLeadingCells(gone));
    lead.setCellText(gone, TreeListModel::CaptionKey, u"z"_s);
    lead.setCellTextOf(gone, key(u"dupname"), TreeListModel::CaptionKey);
    lead.removeRow(gone);
    // plain gets a root too, so that both models have one at index 0 for the loop below.
    plain.addRow(u"root"_s);
    for (TreeListModel *m : { &lead, &plain }) {
        const TreeListRowId group = m->addChild(m->topLevelRow(0), u"g"_s);
        for (const auto &c : cases) {
            const TreeListRowId row = m->addChild(group);
            if (m == &lead) {
                ASSERT_TRUE(m->addLeadingCells(row));
            } else {
                m->setCell(row, u"archiv", zero);
                m->setCell(row, u"tmppath", QString());
            }
            for (const Write &w : c.writes) {
                // Tests the pointer and not the name, since an empty name is a valid source. Texts
                // and other values then take the separate write calls of the model, so all three
                // ways are used on the leading cells.
                if (w.copyOf)
                    m->setCellTextOf(row, m->keyId(w.key), m->keyId(w.copyOf));
                else if (w.value.typeId() == QMetaType::QString)
                    m->setCellText(row, m->keyId(w.key), w.value.toString());
                else
                    m->setCell(row, w.key, w.value);
            }
        }
    }
    const auto listed = [](TreeListModel &m, TreeListRowId row) {
        QStringList out;
        for (const auto &[k, v] : m.cells(row))
            out << m.keyName(k) + u'=' + QString::fromLatin1(v.typeName()) + u':' + v.toString();
        return out.join(u' ').toStdString();
    };
    const TreeListRowId leadGroup = lead.child(lead.topLevelRow(0), 0);
    const TreeListRowId plainGroup = plain.child(plain.topLevelRow(0), 0);
    // Run three times, because sorting and copying the arena must not change what the derived
    // cells read. The plain model goes through the same sort and stays the measure.
    const auto same = [&](const char *when) {
        for (int k = 0; k < int(std::size(cases)); ++k) {
            const TreeListRowId a = lead.child(leadGroup, k), b = plain.child(plainGroup, k);
            const std::string what = std::string(when) + ": " + cases[k].what;
            EXPECT_EQ(listed(lead, a), listed(plain, b)) << what;
            // dateE is not a leading cell. Row m copies it from date, which may itself be derived,
            // so a copy has to work from such a text as well.
            for (const char16_t *k2 : { u"dupname", u"date", u"dateE" }) {
                EXPECT_EQ(lead.cell(a, k2), plain.cell(b, k2)) << what;
                EXPECT_EQ(lead.cellText(a, lead.keyId(k2)), plain.cellText(b, plain.keyId(k2))) << what;
                EXPECT_EQ(lead.cellNumber(a, lead.keyId(k2)), plain.cellNumber(b, plain.keyId(k2))) << what;
            }
        }
        EXPECT_EQ(TreeListRecords::encode(lead, lead.topLevelRow(0)),
            TreeListRecords::encode(plain, plain.topLevelRow(0)))
            << when;
        // Searching for g must still find the display name although that row's caption is now g2.
        // The empty text checks that rows without a date answer the same in both models.
        for (const auto &[k, text] : { std::pair { u"date", t1 }, { u"date", t2 }, { u"dupname", u"b"_s },
                 { u"dupname", u"g"_s }, { u"date", QString() } })
            EXPECT_EQ(
                lead.find(0, lead.rowCount() - 1, k, text), plain.find(0, plain.rowCount() - 1, k, text))
                << when;
        EXPECT_TRUE(lead.checkInvariants().isEmpty()) << when;
    };
    same("as written");
    QString error;
    TreeListModel loaded;
    const TreeListRowId top
        = TreeListRecords::decode(loaded, 0, TreeListRecords::encode(lead, lead.topLevelRow(0)), &error);
    ASSERT_NE(top, 0u) << error.toStdString();
    EXPECT_EQ(TreeListRecords::encode(loaded, top), TreeListRecords::encode(plain, plain.topLevelRow(0)));
    for (TreeListModel *m : { &lead, &plain })
        m->sortAll(u"date", 1);
    for (int k = 0; k < int(std::size(cases)); ++k)
        EXPECT_EQ(lead.captionText(lead.child(leadGroup, k)), plain.captionText(plain.child(plainGroup, k)));
    same("sorted");
    // Replaced texts pile up until the arena is copied: the derived texts move with it.
    const TreeListRowId churner = lead.addChild(lead.topLevelRow(0), u"c"_s);
    const TreeListModel::KeyId churn = lead.keyId(u"churn");
    const QString big(4096, u'x');
    for (int k = 0; k < 20000; ++k)
        lead.setCell(churner, churn, QString(big + QString::number(k)));
    lead.removeRow(churner);
    same("after the arena is copied");
    // Rows read from several threads at once, as the end-of-search check does.
    std::vector<std::thread> readers;
    // Four threads may count at the same time, so the counter is atomic; the models themselves are
    // only read while the threads run.
    std::atomic<int> wrong { 0 };
    // The ids are fetched before the threads start, because keyId() registers a name it does not
    // know and so may change the model.
    const TreeListModel::KeyId leadDate = lead.keyId(u"date"), plainDate = plain.keyId(u"date");
    const TreeListModel::KeyId leadName = lead.keyId(u"dupname"), plainName = plain.keyId(u"dupname");
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int k = 0; k < int(std::size(cases)); ++k) {
                const TreeListRowId a = lead.child(leadGroup, k), b = plain.child(plainGroup, k);
                if (lead.cellText(a, leadDate) != plain.cellText(b, plainDate)
                    || lead.cellText(a, leadName) != plain.cellText(b, plainName))
                    ++wrong;
            }
        });
    }
    // All threads must have ended before the count is read. They also hold references to local
    // variables, which have to outlive them.
    for (std::thread &t : readers)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Rows read the same when a derived leading cell is added after them and
// when the leading cells are replaced while they use them.
TEST(TreeListRecords, LeadingCellsChangedUnderRowsKeepWhatTheyRead)
{
    TreeListModel lead, plain;
    for (TreeListModel *m : { &lead, &plain }) {
        for (const char16_t *k : { u"archiv", u"dupname", u"path", u"attr", u"attr2" })
            m->keyId(k);
    }
    using D = TreeListModel::Derived;
    const QVariant zero(qlonglong(0));
    // Place 1 puts dupname right after the caption it copies. attr2 is left out for now, so the
    // first rows write it as a cell of their own.
    ASSERT_TRUE(
        lead.setLeadingCells({ { lead.keyId(u"archiv"), zero }, { lead.keyId(u"dupname"), QString() } },
            { 0, 1 }, { {}, { TreeListModel::CaptionKey, D::Copy } }));
    // The text mostly follows from attr, 128 giving N and 32 giving A. Row d breaks the rule with
    // another text for 128 and must keep it.
    const struct
    {
        const char16_t *name;
        qint64 attr;
        const char16_t *text;
    } rows[] = { { u"a", 128, u"N" }, { u"b", 32, u"A" }, { u"c", 128, u"N" }, { u"d", 128, u"other" },
        { u"e", 32, u"A" } };
    std::vector<TreeListRowId> leadRows, plainRows;
    const TreeListRowId leadRoot = lead.addRow(u"root"_s), plainRoot = plain.addRow(u"root"_s);
    // Takes a range of rows so the leading cells can be changed between two calls. Inside this
    // test it hides the function of the same name above. A failed ASSERT_TRUE leaves only the
    // lambda, not the test.
    const auto fill = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            for (TreeListModel *m : { &lead, &plain }) {
                const TreeListRowId row = m->addChild(m == &lead ? leadRoot : plainRoot);
                if (m == &lead)
                    ASSERT_TRUE(m->addLeadingCells(row));
                else
                    m->setCell(row, u"archiv", zero);
                m->setCellText(row, TreeListModel::CaptionKey, QString::fromUtf16(rows[k].name));
                m->setCellTextOf(row, m->keyId(u"dupname"), TreeListModel::CaptionKey);
                m->setCellText(row, m->keyId(u"path"), u"/x"_s);
                m->setCellInt(row, m->keyId(u"attr"), rows[k].attr);
                m->setCellText(row, m->keyId(u"attr2"), QString::fromUtf16(rows[k].text));
                (m == &lead ? leadRows : plainRows).push_back(row);
            }
        }
    };
    const auto same = [&](const char *when) {
        for (size_t k = 0; k < leadRows.size(); ++k) {
            // Comparing the number of cells catches an attr2 that is there twice, once as the
            // row's own cell and once as a leading one; reading it by key would not show that.
            EXPECT_EQ(lead.cells(leadRows[k]).size(), plain.cells(plainRows[k]).size()) << when << k;
            for (const char16_t *key : { u"archiv", u"dupname", u"attr2" })
                EXPECT_EQ(lead.cell(leadRows[k], key), plain.cell(plainRows[k], key)) << when << k;
        }
        EXPECT_EQ(TreeListRecords::encode(lead, leadRoot), TreeListRecords::encode(plain, plainRoot)) << when;
        EXPECT_TRUE(lead.checkInvariants().isEmpty()) << when;
    };
    // Rows a and b are made while attr2 is not yet a leading cell. When it is added they must go
    // on showing just the one they wrote.
    fill(0, 2);
    // Only after the others, for a key no leading cell has.
    EXPECT_FALSE(lead.addDerivedLeadingCell(lead.keyId(u"attr2"), 0, { lead.keyId(u"attr"), D::ByValue }));
    // The place is fine here, but dupname is already a leading cell. The call before it fails the
    // other way: place 0 would come before dupname at place 1.
    EXPECT_FALSE(lead.addDerivedLeadingCell(lead.keyId(u"dupname"), 3, { lead.keyId(u"attr"), D::ByValue }));
    // Three own cells come first: caption, path and attr, the last being the source. That is where
    // the rows write attr2 themselves, so the order stays the same.
    ASSERT_TRUE(lead.addDerivedLeadingCell(lead.keyId(u"attr2"), 3, { lead.keyId(u"attr"), D::ByValue }));
    same("added");
    fill(2, std::size(rows));
    same("written after");
    // The new set has none of the cells the existing rows rely on. They must keep reading archiv,
    // dupname and attr2 as before, and must not gain anything from the new set.
    ASSERT_TRUE(lead.setLeadingCells({ { lead.keyId(u"path"), QString() } }, { 0 }));
    same("replaced");
}
