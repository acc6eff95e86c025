/*
 * Puts file records through CStringCollection2 and checks that each reads back with the same
 * fields. A base record from walked is altered, added to a collection and kept in a plain vector
 * as well; expectSame then compares the two copies. One test goes through special field values one
 * by one, one runs random edits against the vector, and one covers names and extensions of either
 * character width. Collection positions count from 1 and vector indexes from 0, so every look-up
 * shifts by one.
 */
#include "records/cstringcollection2.h"
#include "records/recordstore.h"
#include "platform/compat/oledate.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <bit>
#include <functional>
#include <vector>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Every field but the owner's NodeNr and RecordId.
void expectSame(const FileInfoRecord &a, const FileInfoRecord &b, const std::string &what)
{
    // Adds the label to each failure reported below. The checks are EXPECT, not ASSERT, so one run
    // shows every field that differs in a record.
    SCOPED_TRACE(what);
    EXPECT_EQ(a.SourceNr, b.SourceNr);
    EXPECT_EQ(a.GroupID, b.GroupID);
    EXPECT_EQ(a.NameKey, b.NameKey);
    EXPECT_EQ(a.SizeKey, b.SizeKey);
    EXPECT_EQ(a.Path, b.Path);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Extension, b.Extension);
    EXPECT_EQ(a.SIZE, b.SIZE);
    // Bit for bit: -0 and 0 compare equal but are written apart.
    EXPECT_EQ(std::bit_cast<quint64>(a.DateLastModified), std::bit_cast<quint64>(b.DateLastModified));
    EXPECT_EQ(std::bit_cast<quint64>(a.DateCreated), std::bit_cast<quint64>(b.DateCreated));
    EXPECT_EQ(a.PicRatio, b.PicRatio);
    EXPECT_EQ(a.ExtensionLength, b.ExtensionLength);
    EXPECT_EQ(a.Attributes, b.Attributes);
    EXPECT_EQ(a.PicWidth, b.PicWidth);
    EXPECT_EQ(a.PicHeight, b.PicHeight);
    EXPECT_EQ(a.PicFormat, b.PicFormat);
    EXPECT_EQ(a.CutFromFileStart, b.CutFromFileStart);
    EXPECT_EQ(a.CutFromFileEnd, b.CutFromFileEnd);
    EXPECT_EQ(a.VolumeSerialNumber, b.VolumeSerialNumber);
    EXPECT_EQ(a.FileIndexHigh, b.FileIndexHigh);
    EXPECT_EQ(a.FileIndexLow, b.FileIndexLow);
    EXPECT_EQ(a.NumberOfLinks, b.NumberOfLinks);
    EXPECT_EQ(a.AudioDuration, b.AudioDuration);
    EXPECT_EQ(a.AudioBitRate, b.AudioBitRate);
    EXPECT_EQ(a.AudioSamplingRate, b.AudioSamplingRate);
    EXPECT_EQ(a.PathInsideZip, b.PathInsideZip);
    EXPECT_EQ(a.ArchiveTempFileNr, b.ArchiveTempFileNr);
    EXPECT_EQ(a.HashAudioArray, b.HashAudioArray);
    EXPECT_EQ(a.HashArray, b.HashArray);
    EXPECT_EQ(a.HashCreated, b.HashCreated);
    EXPECT_EQ(a.HaveErrorMessage, b.HaveErrorMessage);
    EXPECT_EQ(a.ArchiveType, b.ArchiveType);
    EXPECT_EQ(a.PercentMatch, b.PercentMatch);
    EXPECT_EQ(a.ArchiveItem, b.ArchiveItem);
    EXPECT_EQ(a.IsReferenceFile, b.IsReferenceFile);
    EXPECT_EQ(a.WalkDevice, b.WalkDevice);
    EXPECT_EQ(a.WalkInode, b.WalkInode);
    EXPECT_EQ(a.WalkMtimeNs, b.WalkMtimeNs);
    EXPECT_EQ(a.WalkCtimeNs, b.WalkCtimeNs);
}

// A file as the walk's check records it.
FileInfoRecord walked(int i)
{
    // For i = 5 this gives source 2, path /folder1, name file5, extension txt and size 1005. Four
    // files in a row have the same path, yet differ in source number or device, so the path alone
    // does not identify their folder entry.
    FileInfoRecord r;
    r.SourceNr = i % 3;
    r.GroupID = -1;
    r.Path = u"/folder"_s + QString::number(i / 4);
    r.Name = u"file"_s + QString::number(i);
    r.Extension = i % 2 ? u"txt"_s : QString();
    r.ExtensionLength = qint32(r.Extension.size());
    r.SIZE = r.SizeKey = 1000 + i;
    // Both dates fall on whole seconds (noon and six in the morning), so the plain record fits the
    // short date form and cases with other dates stand out.
    r.DateLastModified = 45000.5 + i;
    r.DateCreated = 44000.25 + i;
    r.Attributes = 32;
    // With no other picture fact set, this is the combination that the WidthMinusOne flag covers.
    r.PicWidth = -1;
    r.WalkDevice = 2049 + quint64(i % 2);
    r.WalkInode = 1000000 + quint64(i);
    // Nanosecond counts this large do not fit a double exactly, so a detour through one would lose
    // digits. One time rises with i and the other falls, so swapping them would show too.
    r.WalkMtimeNs = 1700000000123456789LL + i;
    r.WalkCtimeNs = 1700000000987654321LL - i;
    return r;
}

} // namespace

// Each field the packed form keeps apart (or leaves to the side entry) comes
// back as it went in, alone and beside the others.
TEST(RecordStore, EveryFieldComesBackAsStored)
{
    // Each entry is a label and an edit made to walked(i), where i is the entry's index. An edit
    // may also replace the whole record, as the empty one does.
    const std::vector<std::pair<const char *, std::function<void(FileInfoRecord &)>>> cases = {
        { "as walked", [](FileInfoRecord &) {} },
        { "empty record", [](FileInfoRecord &r) { r = FileInfoRecord(); } },
        { "name key of its own", [](FileInfoRecord &r) { r.NameKey = u"fi"_s; } },
        { "name key the name", [](FileInfoRecord &r) { r.NameKey = r.Name; } },
        { "size key cut", [](FileInfoRecord &r) { r.SizeKey = r.SIZE - 128; } },
        { "extension length apart", [](FileInfoRecord &r) { r.ExtensionLength = 7; } },
        { "picture facts",
            [](FileInfoRecord &r) {
                r.PicWidth = 640;
                r.PicHeight = 480;
                r.PicFormat = 3;
                r.PicRatio = 1.3333;
            } },
        { "width zero", [](FileInfoRecord &r) { r.PicWidth = 0; } },
        { "ratio alone", [](FileInfoRecord &r) { r.PicRatio = 0.5; } },
        { "cuts",
            [](FileInfoRecord &r) {
                r.CutFromFileStart = 10;
                r.CutFromFileEnd = 128;
            } },
        { "identity",
            [](FileInfoRecord &r) {
                // Negative parts show that the sign survives, and three links cannot be expressed
                // by the OneLink flag.
                r.VolumeSerialNumber = -7;
                r.FileIndexHigh = 1;
                r.FileIndexLow = -2;
                r.NumberOfLinks = 3;
            } },
        { "one link", [](FileInfoRecord &r) { r.NumberOfLinks = 1; } },
        { "no links", [](FileInfoRecord &r) { r.NumberOfLinks = 0; } },
        { "links without identity", [](FileInfoRecord &r) { r.NumberOfLinks = 2; } },
        { "negative links", [](FileInfoRecord &r) { r.NumberOfLinks = -1; } },
        { "serial alone",
            [](FileInfoRecord &r) {
                // One link, but with an identity: the OneLink flag alone would lose the serial
                // number, so the side entry has to carry it.
                r.VolumeSerialNumber = 9;
                r.NumberOfLinks = 1;
            } },
        { "index high alone", [](FileInfoRecord &r) { r.FileIndexHigh = -1; } },
        { "index low alone",
            [](FileInfoRecord &r) {
                r.FileIndexLow = 4;
                r.NumberOfLinks = 0;
            } },
        { "audio",
            [](FileInfoRecord &r) {
                r.AudioDuration = 181;
                r.AudioBitRate = 320;
                r.AudioSamplingRate = 44100;
            } },
        { "archive member",
            [](FileInfoRecord &r) {
                r.ArchiveType = 3;
                r.PathInsideZip = u"inner/a.txt"_s;
                r.ArchiveTempFileNr = u"00017_"_s;
            } },
        { "member of a shared path at the top level",
            [](FileInfoRecord &r) {
                r.ArchiveType = 1;
                r.ArchiveItem = 0;
            } },
        { "audio fingerprint",
            [](FileInfoRecord &r) {
                r.HashAudioArray = { 1, -2, 3 };
            } },
        { "checksum", [](FileInfoRecord &r) { r.setHashSlot(0, QByteArray(16, '\x5a')); } },
        { "digest longer than kept inline",
            [](FileInfoRecord &r) { r.setHashSlot(0, QByteArray(32, '\x11')); } },
        { "empty slot 0", [](FileInfoRecord &r) { r.setHashSlot(0, QByteArray()); } },
        { "slot 5 only", [](FileInfoRecord &r) { r.setHashSlot(5, QByteArray("abc")); } },
        { "eight slots",
            [](FileInfoRecord &r) {
                // Length and letter both depend on the slot: slot 0 holds one 'a', slot 3 four
                // 'd's. Slots that changed places or lengths would be noticed.
                for (int n = 0; n < kHashSlots; ++n)
                    r.setHashSlot(n, QByteArray(n + 1, char('a' + n)));
            } },
        { "created flags",
            [](FileInfoRecord &r) {
                // Slots 0 and 7 are the lowest and highest bits of the packed byte, which becomes
                // 1 + 128 = 129.
                r.HashCreated[0] = r.HashCreated[7] = true;
                r.HaveErrorMessage = true;
                r.IsReferenceFile = true;
                r.PercentMatch = 87;
                r.GroupID = 12;
            } },
        { "long name",
            [](FileInfoRecord &r) {
                // Longer than kLongestText (65535), so the name cannot live in the arena; in the
                // 16-bit length field 70000 would wrap to 4464.
                r.Name = QString(70000, u'n');
                r.Extension = u"x"_s;
                r.ExtensionLength = 1;
            } },
        { "long extension",
            [](FileInfoRecord &r) {
                // The same limit passed by the extension alone, beside a name of ordinary length.
                r.Extension = QString(66000, u'e');
                r.ExtensionLength = qint32(r.Extension.size());
            } },
        { "name not in UTF-16 pairs",
            [](FileInfoRecord &r) { r.Name = QString(QChar(0xD800)) + u"\u00e9x"_s; } },
        { "no walk facts",
            [](FileInfoRecord &r) {
                r.WalkDevice = 0;
                r.WalkInode = 0;
                r.WalkMtimeNs = r.WalkCtimeNs = 0;
            } },
        { "source folder itself", [](FileInfoRecord &r) { r.Path.clear(); } },
        { "no dates", [](FileInfoRecord &r) { r.DateLastModified = r.DateCreated = 0; } },
        { "dates of a day's first and last second",
            [](FileInfoRecord &r) {
                r.DateLastModified = OleDateFromParts(2026, 12, 28);
                r.DateCreated = OleDateFromParts(2026, 12, 28, 23, 59, 59);
            } },
        { "first and last second kept short",
            [](FileInfoRecord &r) {
                // Packed 0 stands for the date 0, which leaves 4294967295 values for the seconds 0
                // to 4294967294 after the start of 1970. These two dates are the ends of that
                // range; the next case lies one second past it.
                r.DateLastModified = OleDateFromParts(1970, 1, 1);
                r.DateCreated = OleDateFromParts(2106, 2, 7, 6, 28, 14);
            } },
        { "date past the short form",
            [](FileInfoRecord &r) { r.DateCreated = OleDateFromParts(2106, 2, 7, 6, 28, 15); } },
        { "date before 1970",
            [](FileInfoRecord &r) { r.DateLastModified = OleDateFromParts(1969, 12, 31, 23, 59, 59); } },
        { "date before 1899", [](FileInfoRecord &r) { r.DateCreated = OleDateFromParts(1850, 6, 1, 12); } },
        { "date of a fraction of a second", [](FileInfoRecord &r) { r.DateLastModified = 46000.123456789; } },
        { "minus zero", [](FileInfoRecord &r) { r.DateCreated = -0.0; } },
        { "apart dates beside a side entry",
            [](FileInfoRecord &r) {
                // 12.5 is a date before 1970 and the digest is longer than the 20 inline bytes, so
                // dates, width and hash must all share one side entry.
                r.DateLastModified = 12.5;
                r.PicWidth = 640;
                r.setHashSlot(0, QByteArray(32, '\x22'));
            } },
    };
    CStringCollection2 c;
    std::vector<FileInfoRecord> stored;
    FileInfoRecord partner;
    for (size_t i = 0; i < cases.size(); ++i) {
        FileInfoRecord r = walked(int(i));
        cases[i].second(r);
        // ASSERT, because the reads below expect case i at position i + 1, and a failed add would
        // shift all later ones.
        ASSERT_NE(c.AddRecord(u"k"_s + QString::number(i), r, partner), 0);
        stored.push_back(r);
    }
    // Reading starts only after every add, so a record damaged by a later one is caught as well.
    for (size_t i = 0; i < cases.size(); ++i)
        expectSame(c.GetRecord(qint32(i) + 1), stored[i], cases[i].first);
    // Written over with every other case: the side entry and spans follow.
    for (size_t i = 0; i < cases.size(); ++i) {
        // Position i + 1 still holds case i when it is written, as only earlier positions have
        // changed. Each case is thus replaced by its neighbour, the last one by case 0.
        const size_t other = (i + 1) % cases.size();
        c.SetRecord(qint32(i) + 1, stored[other]);
        expectSame(c.GetRecord(qint32(i) + 1), stored[other], std::string("over: ") + cases[i].first);
    }
}

// Random records through adds, writes of single fields and removals (which
// move records between nodes) read back as a plain list of them does.
TEST(RecordStore, RandomEditsMatchAPlainList)
{
    // The fixed seed repeats the same edits in every run, so a failure can be reproduced.
    QRandomGenerator rng(41);
    CStringCollection2 c;
    std::vector<FileInfoRecord> model;
    FileInfoRecord partner;
    for (int i = 0; i < 600; ++i) {
        FileInfoRecord r = walked(i);
        if (rng.bounded(4) == 0)
            r.setHashSlot(int(rng.bounded(3)), QByteArray(16, char(rng.bounded(256))));
        // Zero to 3999 in place of -1, so some records carry a picture fact and others do not.
        if (rng.bounded(5) == 0)
            r.PicWidth = int(rng.bounded(4000));
        if (rng.bounded(7) == 0)
            r.NameKey = r.Name.left(3);
        ASSERT_NE(c.AddRecord(u"key"_s + QString::number(i), r, partner), 0);
        model.push_back(r);
    }
    for (int step = 0; step < 2000; ++step) {
        // The size is never 0 here, since removals stop at 50 records.
        const qint32 pos = qint32(rng.bounded(quint32(model.size()))) + 1;
        // Valid only until the vector grows or shrinks, so the cases that add or remove must not
        // use it afterwards.
        FileInfoRecord &m = model[size_t(pos - 1)];
        switch (rng.bounded(7)) {
        case 0:
            c.SetGroupID(pos, int(rng.bounded(50)));
            // Takes what the single-field reader returns, so the final comparison checks that
            // GetRecord agrees with it.
            m.GroupID = c.GroupID(pos);
            break;
        case 1:
            // Slot 0 may be the only slot, and then kept inline, or join a slot 1 or 2 that was
            // filled when the record was added.
            c.SetHashArray(pos, 0, QByteArray(16, char(step)));
            m.setHashSlot(0, QByteArray(16, char(step)));
            break;
        case 2:
            c.SetExtension(pos, u"e"_s + QString::number(step % 5));
            m.Extension = u"e"_s + QString::number(step % 5);
            // Set by hand here, while the collection has to bring its length up to date within
            // SetExtension.
            m.ExtensionLength = qint32(m.Extension.size());
            break;
        case 3:
            // Only three target paths, so many records come to share a path.
            c.SetPath(pos, u"/moved"_s + QString::number(step % 3));
            m.Path = u"/moved"_s + QString::number(step % 3);
            break;
        case 4:
            c.SetHashCreated(pos, int(step % kHashSlots), true);
            m.HashCreated[size_t(step % kHashSlots)] = true;
            break;
        case 5: {
            // Added after removals: takes a freed node, goes last.
            FileInfoRecord r = walked(1000 + step);
            ASSERT_NE(c.AddRecord(u"late"_s + QString::number(step), r, partner), 0);
            model.push_back(r);
            // The id of the last record must lead back to the last position, even when its node
            // was used before.
            EXPECT_EQ(c.PositionOfRecordId(c.RecordId(c.Count())), c.Count());
            break;
        }
        default:
            if (model.size() > 50) {
                // Later records move down one position, just as erase shifts the vector.
                c.Remove(pos);
                model.erase(model.begin() + (pos - 1));
            }
            break;
        }
    }
    // ASSERT, because the loop runs to c.Count() and would index past the end of a shorter model.
    ASSERT_EQ(c.Count(), qint32(model.size()));
    for (qint32 p = 1; p <= c.Count(); ++p)
        expectSame(c.GetRecord(p), model[size_t(p - 1)], "position " + std::to_string(p));
}

// Names and extensions of Latin-1 alone are kept a byte per character, two
// to a unit; others as UTF-16. Each comes back as stored at the edges of
// that choice (odd lengths, 0xff beside 0x100, one wide side making both
// wide, an empty side), written over by one of the other kind, and written
// back unchanged.
TEST(RecordStore, NamesOfEitherWidthComeBackAsStored)
{
    // Narrow text takes (n + 1) / 2 units: "odd" with "e" is 4 bytes in 2 units, "a" alone 1 byte
    // in 1. "latin" with U+0101 goes wide as a whole, 6 units. The strings of 65535 are the
    // longest that the arena takes.
    const std::pair<QString, QString> names[] = {
        { u"a"_s, QString() },
        { QString(), u"x"_s },
        { u"odd"_s, u"e"_s },
        { u"even"_s, u"tx"_s },
        { u"caf\u00e9 \u00ff"_s, u"\u00e9"_s },
        { u"\u0100"_s, QString() },
        { u"latin"_s, u"\u0101"_s },
        { u"\u00ff\u0100"_s, u"bin"_s },
        { QString(QChar(0xD83D)) + QChar(0xDE00), u"png"_s },
        { QString(QChar(0)) + u"z"_s, QString(QChar(0)) },
        { QString(65535, u'\u00fe'), QString(65535, u'e') },
        { QString(65535, u'\u0444'), u"r"_s },
    };
    const int count = int(std::size(names));
    CStringCollection2 c;
    std::vector<FileInfoRecord> stored;
    FileInfoRecord partner;
    for (int i = 0; i < count; ++i) {
        FileInfoRecord r = walked(i);
        r.Name = names[i].first;
        r.Extension = names[i].second;
        r.ExtensionLength = qint32(r.Extension.size());
        ASSERT_NE(c.AddRecord(u"k"_s + QString::number(i), r, partner), 0);
        stored.push_back(r);
    }
    // Each round compares before it writes. Counted from 0, round 0 writes the records back
    // unchanged, round 1 puts in the next pair of names, and round 2 compares the result.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < count; ++i)
            expectSame(c.GetRecord(i + 1), stored[size_t(i)],
                "round " + std::to_string(round) + " name " + std::to_string(i));
        // Round 1 writes each back as it is; round 2 writes the next one's names over it.
        for (int i = 0; i < count; ++i) {
            FileInfoRecord r = c.GetRecord(i + 1);
            if (round == 1) {
                // Taken from the fixed table, not from stored, which changes during this loop. The
                // last record wraps round to the first pair.
                r.Name = names[(i + 1) % count].first;
                r.Extension = names[(i + 1) % count].second;
                r.ExtensionLength = qint32(r.Extension.size());
            }
            c.SetRecord(i + 1, r);
            stored[size_t(i)] = r;
        }
    }
}
