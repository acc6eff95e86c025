/*
 * Pins the texts built from a FileInfoRecord: file names, paths, and the three identity keys. The
 * displayed keys may drop the volume or merge two serials, whereas the comparing key must not.
 */
#include "records/fileinforecord.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

TEST(FileInfoRecord, PathAndNameTexts)
{
    FileInfoRecord r;
    r.Name = u"a"_s;
    r.Extension = u"txt"_s;
    r.ExtensionLength = 3;
    EXPECT_EQ(GetRecordFileNameWithExtension(r), u"a.txt"_s);
    EXPECT_EQ(GetRecordPathWithFileName(r), u"/a.txt"_s);
    r.Path = u"/sub"_s;
    EXPECT_EQ(GetRecordPathWithFileName(r), u"/sub/a.txt"_s);
    // The extension text is still "txt"; the length alone decides whether it is appended.
    r.ExtensionLength = 0;
    EXPECT_EQ(GetRecordFileNameWithExtension(r), u"a"_s);
}

TEST(FileInfoRecord, IdentityKeys)
{
    // 0xABC is 2748 in decimal. Serial -1 shows as 1 in decimal but as its unsigned bits,
    // FFFFFFFF, in hex. In "0--1" the second dash is the sign of the low index. The last serial
    // has no positive 32-bit counterpart, so its magnitude needs 64 bits.
    struct Case
    {
        qint32 serial, high, low;
        bool allSame;
        QString dec, hex;
    } cases[] = {
        { 0xABC, 1, 2, false, u"2748-1-2"_s, u"ABC12"_s },
        { -1, 1, 2, false, u"1-1-2"_s, u"FFFFFFFF12"_s },
        { 0xABC, 0, 0, true, u"0-0"_s, u"00"_s },
        { 5, 0, -1, true, u"0--1"_s, u"0FFFFFFFF"_s },
        { static_cast<qint32>(0x80000000u), 3, 4, false, u"2147483648-3-4"_s, u"8000000034"_s },
    };
    for (const Case &c : cases) {
        FileInfoRecord r;
        r.VolumeSerialNumber = c.serial;
        r.FileIndexHigh = c.high;
        r.FileIndexLow = c.low;
        EXPECT_EQ(GetRecordHardlinkIDkey(r, c.allSame), c.dec);
        EXPECT_EQ(GetRecordHardlinkIDkeyFormatted(r, c.allSame), c.hex);
    }
}

TEST(FileInfoRecord, TheComparedIdentityAlwaysHoldsTheWholeVolume)
{
    FileInfoRecord a, b;
    a.FileIndexLow = b.FileIndexLow = 2;
    a.VolumeSerialNumber = 5;
    b.VolumeSerialNumber = -5; // one magnitude: the displayed key cannot tell them apart
    EXPECT_EQ(GetRecordHardlinkIDkey(a, false), GetRecordHardlinkIDkey(b, false));
    // Read as unsigned, -5 becomes 4294967291 and stays apart from 5.
    EXPECT_NE(GetRecordFileIdentityKey(a), GetRecordFileIdentityKey(b));
    b.VolumeSerialNumber = 6;
    EXPECT_NE(GetRecordFileIdentityKey(a), GetRecordFileIdentityKey(b));
    b.VolumeSerialNumber = 5;
    EXPECT_EQ(GetRecordFileIdentityKey(a), GetRecordFileIdentityKey(b));
    EXPECT_EQ(GetRecordFileIdentityKey(b), u"5-0-2"_s);
}
