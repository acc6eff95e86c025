/*
 * Checks which partner the similar-picture walk finds and what it leaves in groups, counters, log,
 * database calls and extracted copies. The fixture puts a fingerprint setup into the settings and
 * the shared hashing state, then start() builds a fresh search from them. Tests either feed real
 * picture files through the whole search or add ready-made records and call the comparison
 * directly. Because the hashing state is shared, a test that needs another method or length has to
 * set it before it calls start().
 */
#include "search/compare/duplicatesearch.h"

#include "media/fingerprints.h"
#include "platform/files/filename.h"
#include "platform/files/finddata.h"
#include "platform/files/pathhelpers.h"
#include "records/hashingstate.h"
#include "records/searchstate.h"
#include "search/compare/archivetempfiles.h"
#include "search/compare/checkhandoff.h"
#include "search/compare/comparesettings.h"
#include "tests/support/search/compare/comparetestfakes.h"
#include "tests/support/search/compare/similartestsupport.h"
#include "search/compare/mediafactsimpl.h"
#include "tests/support/temptree.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <unistd.h>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

// Remembers which picture slots were asked and stored.
class SlotStore final : public ChecksumStore
{
public:
    bool DB_Get_Hash(const QString &, FileInfoRecord &) override { return false; }
    void DB_Save_Hash(const QString &, const FileInfoRecord &) override { }
    // Reports a miss each time, so the search has to make the fingerprint and then offer it for
    // saving. That lets one test see both the lookups and the saves.
    bool DB_Get_Pic_Hash(const QString &, FileInfoRecord &, HashNumber) override
    {
        ++gets;
        return false;
    }
    void DB_Save_Pic_Hash(const QString &, const FileInfoRecord &, HashNumber slot) override
    {
        saved << slot;
    }
    int gets = 0;
    QList<int> saved;
};

// Sizes by file name, for the picture-fact checks.
class FixedSizes final : public MediaFacts
{
public:
    void GetMP3MediaInfo(const QString &, qint32 &, qint32 &, qint32 &) override { }
    QString GetPictureDimensionAll(const QString &path, qint32 &w, qint32 &h, QString &) override
    {
        // A name without an entry yields a width of -1 and so an error. An entry with height 0
        // passes without one, which leaves the zero check to the code under test.
        const QSize s = sizes.value(xGetFileName(path), QSize(-1, -1));
        if (s.width() < 0)
            return u"No valid picture"_s;
        w = s.width();
        h = s.height();
        return {};
    }
    QHash<QString, QSize> sizes;
};

// The measures are fractions of the width and height, so the same scene in another size gives a
// similar fingerprint. The white patch at the upper left and the black one at the lower right make
// turned and mirrored copies differ from the original.
QImage scene(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h / 3);
    g.setColorAt(0, Qt::black);
    g.setColorAt(1, Qt::white);
    p.fillRect(img.rect(), g);
    p.fillRect(QRectF(0, 0, w * 0.3, h * 0.45), Qt::white);
    p.fillRect(QRectF(w * 0.55, h * 0.6, w * 0.4, h * 0.3), Qt::black);
    return img;
}

// Holds everything a search is given. Log and store are not emptied by start(), so a test with
// several runs sees their contents add up unless it clears them.
class SimilarPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_settings.SearchMethod = 2;
        m_settings.m_Suche_SimPic = true;
        m_settings.m_GruppenID = 8;
        m_settings.SourceFolders = { m_tree.path(), m_tree.path() + u"/b"_s };
        // With slots of 64 elements this allows up to 6 differences: 6 give 90.625, rounded to 91,
        // and 7 give 89.06, rounded to 89.
        m_settings.m_PictureMatchPercent = 91;
        HashingState h;
        // Size index 0 gives N 8, 64 elements and type 70. The edge of 0 has no effect, as this
        // method does not read it.
        ApplyPictureHashSetup(DerivePictureHashSetup(PictureHash_aHash, 0, 0, 0), m_settings, h);
        CurrentHashingState() = h;
    }

    // Call it after changing settings and before feed() or add(), which work on the search built
    // here. A later call replaces that search and its collection.
    DuplicateSearch &start()
    {
        m_grid.clear();
        m_search = std::make_unique<DuplicateSearch>(m_grid, m_settings);
        m_search->setLog(&m_log);
        m_search->setMediaFacts(&m_facts);
        m_search->setChecksumStore(&m_store);
        m_search->rows().Report_Create_Root_Node();
        return *m_search;
    }
    // PNG keeps the pixels exactly, so differences between fingerprints come from the scene and
    // not from saving.
    QString picture(const char *name, const QImage &img)
    {
        const QString path = FileNameFromBytes(m_tree.absolute(name));
        EXPECT_TRUE(img.save(path, "PNG")) << name;
        return path;
    }
    void feed(const QString &path, qint32 sourceNr = 0) { test::FeedFile(*m_search, path, sourceNr); }
    QList<QStringList> groups() const { return test::GroupNames(m_grid, m_search->rows().rootRow()); }
    // A stored record with a ready slot 0: walks over it read no file.
    FileInfoRecord stored(const QString &name, const QByteArray &slot0)
    {
        // Size 100 gets past the check for empty files, and the width of -1 says that the picture
        // facts are still unread, so a test that switches on a picture check makes the search
        // fetch them.
        FileInfoRecord r;
        r.GroupID = -1;
        r.Name = name;
        r.Extension = u"png"_s;
        r.ExtensionLength = 3;
        r.SIZE = 100;
        r.PicWidth = -1;
        r.setHashSlot(0, slot0);
        r.HashCreated[0] = true;
        return r;
    }
    // Goes straight into the collection, past the checks of a fed file. Positions follow the order
    // of the calls, starting at 1.
    void add(const FileInfoRecord &r)
    {
        FileInfoRecord taken;
        m_search->collection().AddRecord(u"K"_s + r.Name, r, taken);
    }

    test::TempTree m_tree;
    CompareSettings m_settings;
    TreeListModel m_grid;
    test::RecordingLog m_log;
    SlotStore m_store;
    MediaFactsImpl m_facts;
    // Declared last and therefore destroyed first: it was handed the grid, the log, the facts and
    // the store above, which must outlive it.
    std::unique_ptr<DuplicateSearch> m_search;
};

// Compared with bits(length, 0) the distance is exactly differing, which must not exceed length.
QByteArray bits(int length, int differing)
{
    QByteArray b(length, '\0');
    for (int i = 0; i < differing; ++i)
        b[i] = 1;
    return b;
}

// The edge is 24 in each case but shows up as N only in the digest rows, methods 4 and 8. Row { 1,
// 1, 1 } works out as N = 128 << 1 = 256 and type 90 + 20 + 10 = 120 with the 16 grid. Method 3 is
// given size index 1 to show that it ignores it.
TEST(PictureHashSetup, TableOfSizesLengthsAndTypes)
{
    struct Case
    {
        qint32 method, sizeIndex, bitsIndex, N, length, type, grid;
    };
    const Case cases[] = { { 0, 0, 0, 8, 64, 70, 8 }, { 0, 1, 0, 16, 256, 80, 8 },
        { 1, 0, 0, 128, 64, 90, 8 }, { 1, 2, 1, 512, 256, 140, 16 }, { 1, 1, 1, 256, 256, 120, 16 },
        { 2, 1, 0, 16, 256, 160, 8 }, { 3, 1, 0, 32, 64, 170, 8 }, { 4, 0, 0, 24, 16, 20, 8 },
        { 8, 0, 0, 24, 64, 60, 8 }, { 9, 0, 0, 8, 64, 180, 8 } };
    for (const Case &c : cases) {
        const PictureHashSetup s = DerivePictureHashSetup(c.method, c.sizeIndex, c.bitsIndex, 24);
        EXPECT_EQ(s.N, c.N) << c.method;
        EXPECT_EQ(s.hashLength, c.length) << c.method;
        EXPECT_EQ(s.checksumType, c.type) << c.method;
        EXPECT_EQ(s.blockGridSize, c.grid) << c.method;
    }
}

// The cases sit on the rounding edges. 8 of 64 leave 87.5, which goes up to the even 88 and
// matches; 24 of 64 leave 62.5, which goes down to 62 and misses 63; 1 of 256 leaves 99.6, which
// counts as 100.
TEST_F(SimilarPicturesTest, PercentsRoundHalfToEvenAgainstTheThreshold)
{
    struct Case
    {
        int length, differing, threshold;
        bool match;
        int percent;
    };
    const Case cases[] = { { 64, 6, 91, true, 91 }, { 64, 7, 91, false, 0 }, { 64, 8, 88, true, 88 },
        { 256, 1, 100, true, 100 }, { 64, 24, 63, false, 0 } };
    for (const Case &c : cases) {
        // The length must agree with the slots made below, since it is both the compared range and
        // the divisor of the percent.
        CurrentHashingState().HashLength = c.length;
        m_settings.m_PictureMatchPercent = c.threshold;
        DuplicateSearch &search = start();
        add(stored(u"a"_s, bits(c.length, c.differing)));
        FileInfoRecord r = stored(u"new"_s, bits(c.length, 0)), q;
        // No such file is needed: both records carry a finished slot 0, so the walk has nothing to
        // open.
        QString path = u"/nowhere/new.png"_s;
        const qint32 pos = search.Search_CompareSimilarPics(r, q, path, 1);
        EXPECT_EQ(pos, c.match ? 1 : -1) << c.differing;
        if (c.match) {
            // The new file carries the measured percent. The stored partner was in no group, so it
            // becomes the reference and gets 100.
            EXPECT_EQ(r.PercentMatch, c.percent) << c.differing;
            EXPECT_TRUE(search.collection().IsReferenceFile(1));
            EXPECT_EQ(search.collection().PercentMatch(1), 100);
        }
        // One candidate with the variants off means a single comparison, also where the percent is
        // missed.
        EXPECT_EQ(search.counters().Comparisons, 1);
    }
}

// All slots are equal here, so a pair that is not found was turned away by the group or source
// rules and not by its fingerprint.
TEST_F(SimilarPicturesTest, GroupRuleAndSourceModes)
{
    const QByteArray same = bits(64, 0);
    // A grouped non-reference is never compared; a reference only with a non-reference.
    DuplicateSearch &search = start();
    FileInfoRecord member = stored(u"member"_s, same);
    member.GroupID = 0;
    add(member);
    FileInfoRecord ref = stored(u"ref"_s, same);
    ref.GroupID = 0;
    ref.IsReferenceFile = true;
    add(ref);
    FileInfoRecord r = stored(u"new"_s, same), q;
    r.IsReferenceFile = true;
    QString path;
    // Position 1 is a grouped file that is no reference, and position 2 is a reference like r
    // itself, so both are passed over before any comparison.
    EXPECT_EQ(search.Search_CompareSimilarPics(r, q, path, 1), -1);
    r.IsReferenceFile = false;
    EXPECT_EQ(search.Search_CompareSimilarPics(r, q, path, 1), 2);
    // Still one after two walks, which shows that the rejected records were not even compared.
    EXPECT_EQ(search.counters().Comparisons, 1);
    // A grouped non-reference new file walks only from a later start.
    r.GroupID = 1;
    // From 1 the walk is refused outright. From 5 it is allowed, but the collection holds two
    // records, so the loop makes no round.
    EXPECT_EQ(search.Search_CompareSimilarPics(r, q, path, 1), -1);
    EXPECT_EQ(search.Search_CompareSimilarPics(r, q, path, 5), -1);

    // Source modes: 1 same source only, 2 other sources only, 3 the same folder.
    for (qint32 mode : { 1, 2, 3 }) {
        m_settings.SourceFolderCompareMode = mode;
        DuplicateSearch &s2 = start();
        FileInfoRecord other = stored(u"other"_s, same);
        other.SourceNr = 1;
        add(other);
        FileInfoRecord sub = stored(u"sub"_s, same);
        sub.Path = u"/sub"_s;
        add(sub);
        FileInfoRecord n = stored(u"n"_s, same), p;
        // The new record belongs to source 0. Position 1 comes from source 1 and position 2 from
        // source 0 but another folder, so mode 1 finds 2, mode 2 finds 1 and mode 3 finds nothing.
        s2.m_CurrentSourceNr = 0;
        const qint32 found = s2.Search_CompareSimilarPics(n, p, path, 1);
        EXPECT_EQ(found, mode == 1 ? 2 : mode == 2 ? 1 : -1) << mode;
    }
}

// One scene in four forms: original, doubled in size, turned and mirrored. Slot 0 is expected to
// tie the first two together, while the other two need their variant slots.
TEST_F(SimilarPicturesTest, OnlyEnabledVariantSlotsFindTurnedAndMirroredCopies)
{
    const QImage original = scene(96, 64);
    const QString a = picture("a.png", original);
    const QString big
        = picture("big.png", original.scaled(192, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const QString turned = picture("turned.png", original.transformed(QTransform().rotate(90)));
    const QString mirrored = picture("mirrored.png", original.mirrored(true, false));

    // Variants off: only the rescaled copy; no variant slot is made.
    DuplicateSearch &search = start();
    for (const QString &p : { a, big, turned, mirrored })
        feed(p);
    EXPECT_EQ(groups(), (QList<QStringList> { { u"a.png"_s, u"big.png"_s } }));
    // One slot 0 for each of the four files. A variant slot made in spite of the switch would
    // raise the number.
    EXPECT_EQ(search.counters().ChecksumsCreated, 4);

    // Only "mirrored left to right" (slot 4): the mirrored copy joins, the turned one does not.
    m_settings.m_SearchRotatedFlipped = 1;
    m_settings.m_FlipRotateVariants = {};
    // The switch alone is not enough: each variant slot from 1 upwards also has its own flag, and
    // slot 0 is compared in any case.
    m_settings.m_FlipRotateVariants[4] = 1;
    start();
    for (const QString &p : { a, turned, mirrored })
        feed(p);
    EXPECT_EQ(groups(), (QList<QStringList> { { u"a.png"_s, u"mirrored.png"_s } }));

    // Every variant: the turned copy is found too.
    for (int v = 1; v < 8; ++v)
        m_settings.m_FlipRotateVariants[size_t(v)] = 1;
    start();
    for (const QString &p : { a, turned, mirrored })
        feed(p);
    EXPECT_EQ(groups(), (QList<QStringList> { { u"a.png"_s, u"mirrored.png"_s, u"turned.png"_s } }));
    // Covers the three searches above, because the log is not cleared between them.
    EXPECT_TRUE(m_log.lines.isEmpty()) << m_log.lines.join(u'\n').toStdString();
}

// The unreadable file sits before the real partner, so taking it out can move the partner. The
// match must still end up on the right record.
TEST_F(SimilarPicturesTest, FailedCandidateBeforeThePartnerGoesAndThePartnerIsFoundAgain)
{
    const QImage original = scene(80, 60);
    m_tree.createDir("b");
    const QString bad = FileNameFromBytes(m_tree.createFile("bad.png", "not a picture"));
    const QString good = picture("good.png", original);
    const QString copy = picture("b/copy.png", original.scaled(160, 120));
    const QString copy2 = picture("b/copy2.png", original.scaled(40, 30));
    // Mode 2 compares only across sources. The first two files share source 0, so neither is
    // compared and the unreadable one stays unnoticed until a file of source 1 arrives.
    m_settings.SourceFolderCompareMode = 2;
    DuplicateSearch &search = start();
    feed(bad, 0);
    feed(good, 0);
    EXPECT_EQ(search.collection().Count(), 2);
    feed(copy, 1);
    // The unreadable candidate was logged once, with the candidate code, and taken out.
    ASSERT_EQ(m_log.lines.size(), 1) << m_log.lines.join(u'\n').toStdString();
    EXPECT_TRUE(m_log.lines[0].contains(u"(8)"_s));
    EXPECT_TRUE(m_log.lines[0].contains(bad));
    // The second copy walks a collection without the unreadable file, so no further line is logged
    // and the partner is met directly.
    feed(copy2, 1);
    EXPECT_EQ(m_log.lines.size(), 1);
    EXPECT_EQ(groups(), (QList<QStringList> { { u"copy.png"_s, u"copy2.png"_s, u"good.png"_s } }));
    // The partner's record carries its group where it lives now.
    const qint32 at = search.collection().PositionOfRecordId(2);
    ASSERT_GT(at, 0);
    EXPECT_EQ(search.collection().Name(at), u"good"_s);
    EXPECT_EQ(search.collection().GroupID(at), 0);
}

// With one readable candidate in the collection, the new file's own fingerprint is made first and
// fails with code 7. It is then neither collected nor blamed on the candidate.
TEST_F(SimilarPicturesTest, UnreadableNewFileIsDroppedAndCountedAsExcluded)
{
    const QString good = picture("good.png", scene(50, 50));
    const QString bad = FileNameFromBytes(m_tree.createFile("bad.png", "garbage!"));
    DuplicateSearch &search = start();
    feed(good);
    feed(bad);
    EXPECT_EQ(search.collection().Count(), 1);
    EXPECT_EQ(search.counters().ExcludedFiles, 1);
    // The length of the text "garbage!".
    EXPECT_EQ(search.counters().ExcludedBytes, 8);
    ASSERT_EQ(m_log.lines.size(), 1);
    EXPECT_TRUE(m_log.lines[0].contains(u"(7)"_s));
}

// Runs the same file list without and with threads and demands equal rows, log and counters, so
// that making fingerprints ahead changes nothing but the time taken.
TEST_F(SimilarPicturesTest, FingerprintsMadeAheadGiveTheSameResult)
{
    // Pictures, turned and resized copies, a damaged file and one that is no
    // picture, in two folders.
    QStringList paths;
    // Widths run from 60 to 137 and heights from 40 to 55. Every third picture also gets a copy of
    // twice the size, which makes 16 files and gives the search some partners to find.
    for (int i = 0; i < 12; ++i) {
        const QImage img = scene(60 + 7 * i, 40 + 5 * (i % 4));
        paths << picture(("p" + std::to_string(i) + ".png").c_str(), img);
        if (i % 3 == 0)
            paths << picture(("q" + std::to_string(i) + ".png").c_str(), img.scaled(img.size() * 2));
    }
    // Put between the pictures and not at the end, so that failures fall in the middle of the work
    // and their place in the log can be compared too.
    paths.insert(5, FileNameFromBytes(m_tree.createFile("bad.png", "garbage!")));
    paths.insert(9, FileNameFromBytes(m_tree.createFile("text.png", QByteArray(300, 'x'))));
    struct Outcome
    {
        QStringList rows, log;
        QList<qint64> counts;
    };
    // Each run gets a new search. The log has to be emptied by hand, or the lines of earlier runs
    // would be compared as well.
    const auto run = [&](int threads) {
        m_log.lines.clear();
        DuplicateSearch &search = start();
        search.enableFingerprintsAhead(threads);
        {
            // The callback refers to the search, so the block ends the hand-off before any result
            // is read, and flush() comes first to finish the files still waiting.
            CheckHandOff handOff(search, [&](WalkFile &f) {
                ++search.counters().FilesFound;
                search.Search_CheckFile(f);
            });
            for (const QString &p : std::as_const(paths)) {
                FindData fd;
                int error = 0;
                EXPECT_TRUE(FindDataOfPath(p, fd, error));
                WalkFile f;
                f.folder = xGetPath(p);
                f.fileName = xGetFileName(p);
                f.fullPath = p;
                f.size = fd.size;
                f.dateModified = fd.lastWriteDate();
                f.dateCreated = fd.creationDate();
                f.attributes = qint32(fd.attributes);
                handOff.add(std::move(f));
            }
            handOff.flush();
        }
        Outcome out;
        for (int i = 0; i < m_grid.rowCount(); ++i) {
            QString row;
            // Key names and values of all cells are joined into one string, so a difference in any
            // column fails the comparison.
            for (const auto &[key, value] : m_grid.cells(m_grid.rowAt(i)))
                row += m_grid.keyName(key) + u'=' + value.toString() + u'|';
            out.rows << row;
        }
        out.log = m_log.lines;
        const CompareCounters &c = search.counters();
        // The comparison and checksum counts belong here because a fingerprint made ahead is
        // counted when the walk uses it, not when a thread finishes it.
        out.counts = { c.Groups, c.DupCount, c.Comparisons, c.ChecksumsCreated, c.ExcludedFiles,
            c.ExcludedBytes, search.collection().Count() };
        return out;
    };
    const Outcome alone = run(0);
    // Guards against an empty success: without a group and a logged failure, equal results would
    // prove little.
    ASSERT_GT(alone.counts[0], 0);
    ASSERT_FALSE(alone.log.isEmpty()); // the damaged picture is reported
    for (int threads : { 1, 4 }) {
        SCOPED_TRACE(threads);
        const Outcome ahead = run(threads);
        EXPECT_EQ(ahead.rows, alone.rows);
        EXPECT_EQ(ahead.log, alone.log);
        EXPECT_EQ(ahead.counts, alone.counts);
    }
}

// Sizes come from a table, so no picture file is needed. The ratios show the cut to one decimal:
// 3000 by 4000 is 0.75 and becomes 0.7, not 0.8.
TEST_F(SimilarPicturesTest, PictureFactsFormatRatioAndZeroHeight)
{
    FixedSizes sizes;
    sizes.sizes = { { u"wide.png"_s, { 4000, 3000 } }, { u"tall.png"_s, { 3000, 4000 } },
        { u"square.png"_s, { 1000, 1000 } }, { u"hd.png"_s, { 1920, 1080 } }, { u"flat.png"_s, { 10, 0 } } };
    // Without one of the picture checks switched on, the walk would not ask for sizes at all.
    m_settings.m_PictureSameOrientation = 1;
    struct Case
    {
        const char *name;
        qint32 format;
        double ratio;
    };
    for (const Case &c : { Case { "wide", 1, 1.3 }, Case { "tall", 0, 0.7 }, Case { "square", 0, 1.0 },
             Case { "hd", 1, 1.7 } }) {
        DuplicateSearch &search = start();
        search.setMediaFacts(&sizes);
        add(stored(QString::fromLatin1(c.name), bits(64, 0)));
        FileInfoRecord r = stored(u"wide"_s, bits(64, 0)), q;
        QString path = m_tree.path() + u"/wide.png"_s;
        // The result is left aside on purpose: the upright and square candidates do not fit the
        // wide new file, yet their facts must be stored all the same.
        search.Search_CompareSimilarPics(r, q, path, 1);
        EXPECT_EQ(q.PicFormat, c.format) << c.name;
        EXPECT_DOUBLE_EQ(q.PicRatio, c.ratio) << c.name;
        // The collection is checked besides q, since a later walk starts from the stored record.
        EXPECT_EQ(search.collection().PicFormat(1), c.format) << c.name;
        EXPECT_DOUBLE_EQ(search.collection().PicRatio(1), c.ratio) << c.name;
    }
    // Height 0 is a failed fact: the new file goes (code 1), counted as excluded.
    DuplicateSearch &search = start();
    search.setMediaFacts(&sizes);
    add(stored(u"wide"_s, bits(64, 0)));
    FileInfoRecord r = stored(u"flat"_s, bits(64, 0)), q;
    QString path = m_tree.path() + u"/flat.png"_s;
    // The candidate has good sizes, so the failure belongs to the new file. It is dropped with -2
    // although both fingerprints are ready and equal.
    EXPECT_EQ(search.Search_CompareSimilarPics(r, q, path, 1), -2);
    EXPECT_EQ(search.counters().ExcludedFiles, 1);
    ASSERT_FALSE(m_log.lines.isEmpty());
    // The last line is looked at because the log is shared with the searches made earlier in this
    // test.
    EXPECT_TRUE(m_log.lines.last().contains(u"(1)"_s)) << m_log.lines.last().toStdString();
}

// The second picture is a mirror image, so slot 0 must miss and slot 4 must match. That makes the
// search ask for a variant slot too.
TEST_F(SimilarPicturesTest, DatabaseOnlyForWholePicturesUnderTheSlotNumber)
{
    const QImage original = scene(64, 64);
    const QString a = picture("a.png", original);
    const QString b = picture("b.png", original.mirrored(true, false));
    m_settings.UseDatabase = true;
    m_settings.m_SearchRotatedFlipped = 1;
    m_settings.m_FlipRotateVariants[4] = 1;
    start();
    feed(a);
    feed(b);
    // Feeding the first file asks nothing, as it has no candidate. The second makes its own slot
    // 0, then slot 0 of the first, and after that comparison misses, slot 4 of the first. The
    // saves below follow the same order.
    EXPECT_EQ(m_store.gets, 3); // slot 0 of both, slot 4 of the candidate
    EXPECT_EQ(m_store.saved, (QList<int> { 0, 0, 4 }));
    // A corner area never asks the database.
    m_store = {};
    m_settings.m_PictureSource = 1;
    start();
    feed(a);
    feed(b);
    EXPECT_EQ(m_store.gets, 0);
    EXPECT_TRUE(m_store.saved.isEmpty());
}

// Extracts a member by copying a picture prepared for it.
class PictureArchive final : public ArchiveTempFiles
{
public:
    // Notes each request as the member's name with + or - for the reuse flag. The running number
    // in the prefix gives each copy its own file name, which matters because QFile::copy does not
    // overwrite.
    bool Search_CheckandCreateTempFileFromArchive(const QString &, const QString &, const QString &memberName,
        qint64, QString &prefix, bool reuse, qint32) override
    {
        extracted << memberName + (reuse ? u"+"_s : u"-"_s);
        prefix = QString::number(extracted.size()) + u'_';
        return QFile::copy(source, folder + prefix + memberName);
    }
    bool Search_Delete_Archive_Temp_File(const QString &path) override
    {
        // Noted before the removal, so an attempt to delete a copy that is already gone would show
        // up in the list too.
        deleted << path;
        return QFile::remove(path);
    }
    QString source, folder;
    QStringList extracted, deleted;
};

TEST_F(SimilarPicturesTest, MembersAreExtractedWhenComparedAndTheirCopiesGo)
{
    m_tree.createDir("zip");
    m_settings.m_ZipTempPath = m_tree.path() + u"/zip/"_s;
    PictureArchive archive;
    archive.source = picture("src.png", scene(60, 40));
    archive.folder = m_settings.m_ZipTempPath;
    DuplicateSearch &search = start();
    search.setArchive(&archive);
    const QString zip = FileNameFromBytes(m_tree.createFile("p.zip", "zip"));
    for (const QString &member : { u"m1.png"_s, u"m2.png"_s }) {
        qint32 attributes = 0;
        ++search.counters().FilesFound;
        // The first member meets an empty collection and is not extracted. The second one starts
        // both extractions, its own copy first, because the new file's fingerprint is made before
        // the candidate's.
        search.Search_CheckFile(zip, member, u"inside"_s, 500, 45000, 45000, attributes, 3);
    }
    // The new member from the open archive, the stored one on its own.
    EXPECT_EQ(archive.extracted, (QStringList { u"m2.png+"_s, u"m1.png-"_s }));
    EXPECT_EQ(groups(), (QList<QStringList> { { u"m1.png"_s, u"m2.png"_s } }));
    // One copy for each member, gone once the pair has been compared.
    EXPECT_EQ(archive.deleted.size(), 2);
    // The stored record must not keep pointing to the deleted copy, or a later comparison would
    // try to read it instead of extracting the member again.
    EXPECT_TRUE(search.collection().ArchiveTempFileNr(1).isEmpty());
}

// The two names share one file on disk, so the link check decides before any fingerprint is made,
// and the count of 0 at the end shows it.
TEST_F(SimilarPicturesTest, HardLinksMatchWithoutAFingerprint)
{
    const QString a = picture("a.png", scene(40, 30));
    const QString b = m_tree.path() + u"/b.png"_s;
    // Stops the test if the link cannot be made, as the rest would only look for a missing file.
    ASSERT_EQ(::link(FileNameToBytes(a).constData(), FileNameToBytes(b).constData()), 0);
    m_settings.DontCompareHardlinks = true;
    DuplicateSearch &search = start();
    feed(a);
    feed(b);
    EXPECT_EQ(groups(), (QList<QStringList> { { u"a.png"_s, u"b.png"_s } }));
    EXPECT_EQ(search.counters().ChecksumsCreated, 0);
}

// A generated set: pictures of few flat colours with a shape each, and their turned,
// mirrored and resized copies.
QImage generated(int i)
{
    // Everything follows from i alone, so each run draws the same set. The remainders keep
    // saturation and brightness below 256, while the different factors vary colour, place and size
    // from picture to picture.
    QImage img(120, 90, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((i * 47) % 360, 80 + (i * 13) % 150, 120 + (i * 29) % 120));
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv((i * 91 + 180) % 360, 200, 60 + (i * 17) % 150));
    // The box may reach beyond the picture: for i = 5 it starts at 65 and is 65 wide, ending at
    // 130 in a width of 120. The painter cuts it off, so some shapes touch the edge.
    const QRectF box(10 + (i * 23) % 60, 8 + (i * 11) % 40, 30 + (i * 7) % 40, 25 + (i * 5) % 30);
    if (i % 3 == 0)
        p.drawEllipse(box);
    else if (i % 3 == 1)
        p.drawRect(box);
    else
        p.drawPolygon(QPolygonF { box.bottomLeft(), box.topRight(), box.bottomRight() });
    return img;
}

// Every file of a group resembles the group's reference file (the first of it the
// walk met) by one of the enabled slots at the similarity percent: a group never
// gathers pictures that resemble only another member.
TEST_F(SimilarPicturesTest, EveryMemberResemblesItsGroupsReferenceFile)
{
    HashingState h;
    // Replaces the fixture's setup by N 16 with 256 elements. The slot helper below repeats these
    // two numbers and has to change with them.
    ApplyPictureHashSetup(DerivePictureHashSetup(PictureHash_dHash, 1, 0, 0), m_settings, h);
    CurrentHashingState() = h;
    m_settings.m_SearchRotatedFlipped = 1;
    for (int v = 1; v < 8; ++v)
        m_settings.m_FlipRotateVariants[size_t(v)] = 1;
    m_tree.createDir("b");
    QStringList paths;
    QList<qint32> sources;
    // Makes 64 files, four from each drawing. Even numbers go to source 0 and odd ones to the
    // second folder as source 1, so related copies share a source and any match in mode 2 is
    // between different drawings.
    for (int i = 0; i < 16; ++i) {
        const QImage img = generated(i);
        const std::string n = std::to_string(i);
        const char *folder = i % 2 ? "b/" : "";
        paths << picture((folder + n + "-0.png").c_str(), img)
              << picture((folder + n + "-1.png").c_str(), img.transformed(QTransform().rotate(90)))
              << picture((folder + n + "-2.png").c_str(), img.mirrored(true, false))
              << picture((folder + n + "-3.png").c_str(), img.scaled(img.size() * 3 / 2));
        // One entry for each path added above, which keeps the two lists in step for feeding.
        sources << i % 2 << i % 2 << i % 2 << i % 2;
    }
    // Groups are reported by file name, so the names must be unique across both folders. The
    // drawing number and the suffix see to that.
    QHash<QString, int> byName;
    for (int i = 0; i < paths.size(); ++i)
        byName.insert(xGetFileName(paths[i]), i);
    // Makes the fingerprint afresh from the file and not from the search's records, so the check
    // does not lean on the values it is meant to verify. The slot gets its full length first, as
    // in the search itself.
    const auto slot = [&](const QString &path, int v) {
        FileInfoRecord r;
        r.setHashSlot(v, QByteArray(256, '\0'));
        QString error;
        EXPECT_EQ(
            CreatePictureFingerprint(PictureHash_dHash, path, 16, error, r, 0, HashNumber(v)), quint8(0));
        return r.hashSlot(v);
    };
    // In mode 2 a file that already has a group walks on for more partners, which is where a group
    // could gather files unlike its reference.
    for (qint32 mode : { 0, 2 }) {
        SCOPED_TRACE(mode);
        m_settings.SourceFolderCompareMode = mode;
        start();
        for (int i = 0; i < paths.size(); ++i)
            feed(paths[i], sources[i]);
        const QList<QStringList> found = groups();
        ASSERT_FALSE(found.isEmpty());
        for (const QStringList &group : found) {
            QList<int> members;
            for (const QString &name : group)
                members << byName.value(name, -1);
            // A reported name that is not in the list comes out as -1 and must not be used as an
            // index below.
            ASSERT_FALSE(members.contains(-1)) << group.join(u' ').toStdString();
            // The indexes are the feeding order, so after sorting the first one is the file the
            // walk met first, taken as the group's reference.
            std::sort(members.begin(), members.end());
            const int reference = members.first();
            for (int m : members.mid(1)) {
                // The best percent over all eight slots of the reference against slot 0 of the
                // member. With 256 elements 24 differences still round to 91 and 25 fall to 90.
                // Neither is a half, so rounding with lround decides the same as the search does.
                int best = 0;
                for (int v = 0; v < 8; ++v)
                    best = std::max(best,
                        int(std::lround(100.0
                            - GetHammingDistanceFromArray(slot(paths[reference], v), slot(paths[m], 0), 256)
                                * 100.0 / 256.0)));
                // The same 91 as the fixture's similarity percent. The names in the message show
                // which pair of the group fell short.
                EXPECT_GE(best, 91) << group.join(u' ').toStdString() << ": " << paths[m].toStdString()
                                    << " against " << paths[reference].toStdString();
            }
        }
    }
}

} // namespace
} // namespace velmor
