/*
 * Checks how a search run turns the options of the search window into compare settings. The tests
 * edit one SearchOptions, call init() and compare the settings it returns, and some also read the
 * hashing state through CurrentHashingState(). Options keep their values until a test changes
 * them, so later checks in a test build on earlier ones. Each init() replaces the run and ends the
 * life of the settings handed out before.
 */
#include "search/run/searchrun.h"

#include "records/hashingstate.h"
#include "search/run/searchoptions.h"
#include "search/run/searchwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

class SearchSettingsTest : public ::testing::Test
{
protected:
    SearchSettingsTest()
        : m_setup(SearchOptions {})
    {
        m_setup.tempFolder = m_temp.path();
    }
    // Assigning the new run destroys the old one, and only then does Init_Variablen() fill the
    // settings. The reference points into m_run, so it dangles after the next init() or
    // m_run.reset(); copy what must last longer.
    const CompareSettings &init()
    {
        m_run = std::make_unique<SearchRun>(m_window, m_setup);
        m_run->Init_Variablen();
        return m_run->m_Settings;
    }
    void criteria(std::initializer_list<int> boxes)
    {
        // Unticks everything first, so the boxes of the previous row do not carry over.
        m_setup.criteria = {};
        for (int b : boxes)
            m_setup.criteria[size_t(b)] = true;
    }

    QTemporaryDir m_temp;
    SearchOptions m_setup;
    HeadlessSearchWindow m_window;
    // Declared last and so destroyed first, while the window, the options and the temporary folder
    // still exist.
    std::unique_ptr<SearchRun> m_run;
};

TEST_F(SearchSettingsTest, GroupKindOfTheCriteria)
{
    // Boxes: 0 name, 1 extension, 2 size, 3 content, 4 modified, 5 created, 6 attributes.
    struct Case
    {
        qint32 method;
        // The list only views its numbers. They live as long as the array of cases because its
        // rows are brace-initialised in place.
        std::initializer_list<int> boxes;
        qint32 kind;
    };
    // The kind is not simply the highest box: 2 with 3 gives 3, but 4 with 5 gives 4 and 5 with 6
    // gives 5. Without a box, method 0 gives -1, while the other methods each have a kind of their
    // own.
    const Case cases[] = {
        { 0, { 0, 1 }, 1 },
        { 0, { 0 }, 0 },
        { 0, { 1, 2 }, 2 },
        { 0, { 2, 3 }, 3 },
        { 0, { 3 }, 3 },
        { 0, { 5, 6 }, 5 },
        { 0, { 4, 5 }, 4 },
        { 0, { 6 }, 6 },
        { 0, {}, -1 },
        { 1, {}, 0 },
        { 2, {}, 8 },
        { 3, {}, 9 },
        { 4, {}, 10 },
        { 5, {}, 7 },
    };
    for (const Case &c : cases) {
        m_setup.compareMethod = c.method;
        criteria(c.boxes);
        const CompareSettings &s = init();
        EXPECT_EQ(s.m_GruppenID, c.kind) << c.method << " " << c.boxes.size();
    }
    // Methods 2 to 4 ignore empty files whatever the box says; 5 shows hardlinks.
    m_setup.compareMethod = 2;
    // The criteria are still empty here, left so by the last row.
    EXPECT_TRUE(init().m_IgnoreEmptyFiles);
    m_setup.compareMethod = 5;
    EXPECT_TRUE(init().ShowHardlinks);
}

TEST_F(SearchSettingsTest, ContentModesSetTheHashing)
{
    m_setup.compareMethod = 0;
    criteria({ 2, 3 });
    struct Case
    {
        qint32 mode;
        // In bytes, so the 256 bits of SHA-256 make 32.
        qint32 length;
        quint32 id;
        const char *name;
    };
    for (const Case &c : { Case { 1, 16, CALG_MD5, "MD5" }, Case { 2, 20, CALG_SHA1, "SHA1-160" },
             Case { 3, 32, CALG_SHA_256, "SHA2-256" }, Case { 5, 64, CALG_SHA_512, "SHA2-512" } }) {
        m_setup.contentCompare = c.mode;
        const CompareSettings &s = init();
        EXPECT_EQ(s.ChecksumType, c.mode);
        EXPECT_EQ(s.ContentComparePercent, 100);
        // The hashing state comes from a free function and not from the settings, so it has to be
        // read after the init() of the same row.
        EXPECT_EQ(CurrentHashingState().HashLength, c.length) << c.mode;
        EXPECT_EQ(CurrentHashingState().AlgorithmId, c.id);
        EXPECT_EQ(CurrentHashingState().AlgorithmName, QLatin1String(c.name));
        EXPECT_EQ(CurrentHashingState().ChecksumActionText,
            u"Erstelle "_s + QLatin1String(c.name) + u" Prüfsumme"_s);
    }
    // Byte for byte at 95 %: the percent counts, ctype 0.
    m_setup.contentCompare = 0;
    m_setup.contentComparePercent = u"95"_s;
    const CompareSettings &s = init();
    EXPECT_EQ(s.ContentComparePercent, 95);
    EXPECT_EQ(s.ChecksumType, 0);
}

TEST_F(SearchSettingsTest, PictureFingerprintTypes)
{
    m_setup.compareMethod = 2;
    struct Case
    {
        int algo;
        // Size and bits are row numbers in the lists, not edge lengths or bit counts.
        int size;
        int bits;
        qint32 n;
        qint32 length;
        qint32 ctype;
    };
    // N and length are separate checks. For algorithm 0 the length is N squared, 8 giving 64 and
    // 16 giving 256, but algorithm 1 pairs N = 512 with a length of 256.
    const Case cases[] = {
        { 0, 0, 0, 8, 64, 70 },
        { 0, 1, 0, 16, 256, 80 },
        { 1, 2, 1, 512, 256, 140 },
        { 1, 0, 0, 128, 64, 90 },
        { 2, 1, 0, 16, 256, 160 },
        { 3, 1, 0, 32, 64, 170 }, // pHash is 32 whatever the size list shows
        { 4, 0, 0, 100, 16, 20 }, // exact checksums: N is the source square's edge
        { 8, 0, 0, 100, 64, 60 },
        { 9, 0, 0, 8, 64, 180 },
    };
    m_setup.pictureSourceSize = u"100"_s; // the source square's edge
    for (const Case &c : cases) {
        // The list's item data is the algorithm code (mHash sits fourth).
        m_setup.pictureAlgorithm = c.algo;
        // The sizes and bits as the lists the algorithm fills show them.
        m_setup.pictureCompareSize = CompareSizesFor(c.algo).entries.value(c.size);
        // value() yields an empty text for a row outside the list instead of failing, so the rows
        // named in the table must exist.
        m_setup.pictureChecksumBits = ChecksumBitsFor(c.algo, c.size).entries.value(c.bits);
        const CompareSettings &s = init();
        EXPECT_EQ(s.m_PictureHashSize, c.n) << c.algo;
        EXPECT_EQ(CurrentHashingState().HashLength, c.length) << c.algo;
        EXPECT_EQ(s.ChecksumType, c.ctype) << c.algo;
        EXPECT_EQ(CurrentHashingState().BlockGridSize, s.m_PictureHashBlockBits) << c.algo;
    }
    EXPECT_EQ(init().m_PictureHashBlockBits, 8);
}

TEST_F(SearchSettingsTest, NamesTextsAndLists)
{
    m_setup.compareMethod = 0;
    criteria({ 0 });
    m_setup.ignoreChars = true;
    m_setup.ignoreCharsText = u"a-bA-b"_s;
    m_setup.ignoreText = true;
    m_setup.ignoreTextText = u"x//y"_s;
    m_setup.fileNameMethod = 1;
    m_setup.fileNameFirstChars = u"0"_s;
    m_setup.dateFormat = u"  "_s;
    m_setup.showAudioProperties = true;
    m_setup.showAudioPropertiesExtensions = u" mp3, WAV "_s;
    m_setup.pictureExtensions = { u"jpg"_s, u"png"_s };
    const CompareSettings &s = init();
    // A repeated character counts once and case matters: of a, -, b, A, -, b the second - and b
    // go, while A stays beside a.
    EXPECT_EQ(s.IgnoreCharsText, u"a-bA"_s);
    // The empty part between two slashes is kept as an entry of its own.
    EXPECT_EQ(s.IgnoreTextText, (QStringList { u"x"_s, QString(), u"y"_s }));
    EXPECT_EQ(s.FileNameCompareMethod, 0); // a length of 0 is the whole name
    EXPECT_EQ(s.m_DateFormat, u"dd/mm/yyyy hh:nn:ss"_s);
    // Blanks go, letters become small and each extension stands between slashes.
    EXPECT_EQ(s.ShowAudioPropertiesExt, u"/mp3/wav/"_s);
    EXPECT_EQ(s.m_PictureExtensions, u"/jpg/png/"_s);
    EXPECT_EQ(s.m_MaxDuplicates, 2000000);

    // Ticked with an empty text: the option is off.
    m_setup.ignoreCharsText.clear();
    // Both ticks are still set from above; only the texts are emptied.
    m_setup.ignoreTextText.clear();
    EXPECT_FALSE(init().IgnoreChars);
    EXPECT_FALSE(init().IgnoreText);

    m_setup.compareMethod = 4;
    m_setup.trackLengthExtensions = u" mp3, wav "_s;
    EXPECT_EQ(init().AudioExt, u"/mp3/wav/"_s);
}

TEST_F(SearchSettingsTest, RowColoursComeFromColourBoxesOneToSix)
{
    // Each box a colour of its own, so a box read for another's colour shows.
    for (qint32 i = 0; i < 7; ++i)
        m_setup.colorBoxes[size_t(i)] = { 0x100 * i + 0x0B, 0x100 * i + 0x0F };
    const CompareSettings &s = init();
    struct Case
    {
        const char *name;
        qint32 actual, expected;
    };
    // The hundreds digit is the box, and the last digit tells background (B) from text (F), so
    // 0x30F is the text colour of box 3.
    const Case cases[] = {
        { "checked back", s.m_CheckedBackColor, 0x10B },
        { "user checked back", s.m_UserCheckedBackColor, 0x20B },
        { "group back", s.m_GroupBackColor, 0x30B },
        { "group text", s.m_GroupTextColor, 0x30F },
        { "archive file text", s.ArchiveFileTextColor, 0x40F },
        { "reference file text", s.m_ReferenceFileTextColor, 0x50F },
        { "hardlink text", s.m_HardlinkTextColor, 0x60F },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST_F(SearchSettingsTest, ArchiveOptionsAndTheirTemporaryFolder)
{
    m_setup.scanArchives = true;
    m_setup.archiveKinds = {};
    m_setup.archiveKinds[size_t(ArchiveKindOf(u"cbr"_s))] = true;
    m_setup.archiveSizeFilter = true;
    struct Case
    {
        const char *text;
        int unit;
        // Needs 64 bits: 2 at unit 3 is 2 * 1024 * 1024 * 1024 = 2147483648, one more than a
        // signed 32-bit number holds.
        qint64 bytes;
    };
    for (const Case &c :
        { Case { "2", 3, 2147483648LL }, Case { "3000", 2, 3145728000LL }, Case { "", 2, 20LL << 20 } }) {
        m_setup.archiveSizeLimit.amount = QLatin1String(c.text);
        m_setup.archiveSizeLimit.unit = c.unit;
        const CompareSettings &s = init();
        EXPECT_TRUE(s.m_ScanArchives);
        EXPECT_TRUE(s.m_ArchiveKinds[9]);
        EXPECT_EQ(s.m_ZipSizeFilterSize, c.bytes) << c.text;
    }
    EXPECT_EQ(ArchiveSizeLimitText(m_setup), u"20"_s); // an empty box counts as 20

    // A copy, because the next init() destroys the run this path came from.
    const QString folder = init().m_ZipTempPath;
    ASSERT_TRUE(folder.startsWith(m_temp.path() + u'/'));
    // lstat() does not follow a link, so the mode belongs to the entry itself; 0700 shuts out
    // group and others.
    struct stat st = {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A temp-folder setting that cannot be used falls back below the runtime folder.
    m_setup.tempFolder = u"/proc/no-such-place"_s;
    const QString fallback = init().m_ZipTempPath;
    EXPECT_FALSE(fallback.isEmpty());
    EXPECT_FALSE(fallback.startsWith(u"/proc"_s));
    // Ends the last run. The run behind folder already went when init() made the one for fallback,
    // so both folders have to be gone now.
    m_run.reset();
    EXPECT_FALSE(QFileInfo::exists(fallback));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace
} // namespace velmor
