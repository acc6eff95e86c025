/*
 * Tests the audio comparison, from parsing and scoring alone up to searches over files in a
 * temporary folder. Some searches run a shell script that picks its answer by file name, one runs
 * the real fpcalc on generated waves, and the last matches by track length instead of prints.
 * Settings are adjusted first, then start() builds the search and files are fed in order, since a
 * file is compared with those fed before it. Results are read from the grid, the log fake, the
 * counters and the collection.
 */
#include "search/compare/duplicatesearch.h"

#include "platform/files/filename.h"
#include "platform/files/finddata.h"
#include "platform/files/pathhelpers.h"
#include "records/searchstate.h"
#include "search/compare/comparesettings.h"
#include "tests/support/search/compare/comparetestfakes.h"
#include "tests/support/search/compare/similartestsupport.h"
#include "search/compare/mediafactsimpl.h"
#include "tests/support/temptree.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sys/stat.h>
#include <thread>

namespace velmor {
namespace {

using namespace Qt::StringLiterals;

TEST(FingerprintOutput, NumbersNoticesAndErrors)
{
    struct Case
    {
        const char *out, *err;
        qint32 exit;
        QList<qint32> print;
        QString error;
    };
    // The second row covers both ends of the 32-bit range; its minimum is written as a difference
    // to keep the literals within int. The last row goes one past the maximum and expects no print
    // at all, although its first part is a good number.
    const Case cases[] = {
        { "7\n", "", 0, { 7 }, {} },
        { "1, -2,2147483647,-2147483648\n", "", 0, { 1, -2, 2147483647, -2147483647 - 1 }, {} },
        // Debian's fpcalc ends valid prints with a decoding notice and exit 3.
        { "5,6\n", "ERROR: Error decoding audio frame (End of file)\n", 3, { 5, 6 }, {} },
        { "", "ERROR: Empty fingerprint\r\n", 2, {}, u"Empty fingerprint (exit:2)"_s },
        { "", "noise\nERROR: Could not open\nthe input\n", 1, {}, u"Could not open the input (exit:1)"_s },
        { "", "", 9, {}, u"Bei der Audioanalyse ist ein unerwarteter Fehler aufgetreten: 9"_s },
        // A part that is no 32-bit number fails the print.
        { "1,,3", "", 0, {}, u"Bei der Audioanalyse ist ein unerwarteter Fehler aufgetreten: 0"_s },
        { "1,2147483648", "", 0, {}, u"Bei der Audioanalyse ist ein unerwarteter Fehler aufgetreten: 0"_s },
    };
    for (const Case &c : cases) {
        QList<qint32> print;
        QString error;
        ParseFingerprintOutput(c.out, c.err, c.exit, print, error);
        EXPECT_EQ(print, c.print) << c.out;
        EXPECT_EQ(error, c.error) << c.out;
    }
}

TEST(AudioHash, ScoreOverTheShorterPrint)
{
    qint32 upper = 0;
    EXPECT_EQ(Search_CompareAudioHash({ 1, 2, 3 }, { 1, 2, 3, 4 }, upper), 96);
    EXPECT_EQ(upper, 2);
    // 0 and 1 differ in one bit and score 31; -1 and 0 differ in all 32 and score 0.
    EXPECT_EQ(Search_CompareAudioHash({ 0, -1 }, { 1, 0 }, upper), 31);
    EXPECT_EQ(upper, 1);
}

// A 16-bit mono WAV whose tone steps through seven pitches from 200 to 2000 Hz, 2000 samples each,
// with noise on top. The seed sets the starting pitch and the noise: seed 1 starts at 500 Hz, seed
// 4 at 1400 Hz. Equal seeds with different volumes give the same sound, louder or softer.
QByteArray wav(int seconds, unsigned seed, double volume)
{
    const int rate = 11025;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-1, 1);
    QByteArray data;
    double phase = 0;
    for (int i = 0; i < rate * seconds; ++i) {
        const double f = 200 + 300 * ((i / 2000 + seed) % 7);
        // Adding up the phase keeps the wave continuous where the pitch changes.
        phase += 2 * M_PI * f / rate;
        // The peak is 12000 times the volume; at 1.3, the loudest used here, that is 15600 and
        // fits 16 bits.
        const qint16 v = qint16(volume * (9000 * std::sin(phase) + 3000 * noise(random)));
        data.append(reinterpret_cast<const char *>(&v), 2);
    }
    QByteArray h;
    // The integers are copied in host byte order, which is what WAV expects on a little-endian
    // machine.
    const auto u32 = [&](quint32 x) { h.append(reinterpret_cast<const char *>(&x), 4); };
    const auto u16 = [&](quint16 x) { h.append(reinterpret_cast<const char *>(&x), 2); };
    h.append("RIFF");
    // The RIFF size leaves out the first 8 of the 44 header bytes, hence 36 plus the samples.
    u32(36 + quint32(data.size()));
    h.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    h.append("data");
    u32(quint32(data.size()));
    return h + data;
}

// Holds the settings of the similar-audio method and the grid and log that a search writes to; a
// test may override settings before start().
class SimilarAudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_settings.SearchMethod = 3;
        m_settings.m_Suche_SimAudio = true;
        m_settings.m_GruppenID = 9;
        m_settings.SourceFolders = { m_tree.path() };
        m_settings.m_AudioAlgorithm = 4;
        m_settings.m_AudioSeconds = 30;
        m_settings.m_AudioMatchPercent = 70;
        m_settings.m_AudioFingerprintProgram = u"fpcalc"_s;
    }
    // Builds a new search over an emptied grid and log. The returned reference is valid until the
    // next start(), which replaces the object.
    DuplicateSearch &start()
    {
        m_grid.clear();
        m_log.lines.clear();
        m_search = std::make_unique<DuplicateSearch>(m_grid, m_settings);
        m_search->setLog(&m_log);
        m_search->rows().Report_Create_Root_Node();
        return *m_search;
    }
    void feed(const QString &path) { test::FeedFile(*m_search, path); }
    QList<QStringList> groups() const { return test::GroupNames(m_grid, m_search->rows().rootRow()); }
    // A stand-in fingerprint program whose answer depends on the file's name.
    void scriptedProgram()
    {
        const QString dep = m_tree.path() + u"/dep"_s;
        m_tree.createDir("dep");
        const QString script = dep + u"/fpcalc"_s;
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file's path is the eighth argument, after three switches and two options with
        // values, so $8 depends on the argument list in Search_CreateAudioHash. The first pattern
        // found in the path wins. The hanging case leaves its mark before it sleeps, and exec
        // turns the started process itself into the sleep, so ending that process leaves no
        // sleeping child behind.
        f.write("#!/bin/sh\n"
                "case \"$8\" in\n"
                "*num*) echo '1,2,3,4' ;;\n"
                "*near*) echo '1,2,3,5' ;;\n"
                "*empty*) echo 'ERROR: Empty fingerprint' >&2; exit 2 ;;\n"
                "*notice*) echo '1,2,3,4'; echo 'ERROR: Error decoding audio frame (End of file)' >&2; exit "
                "3 ;;\n"
                "*garbage*) echo '1,zz,3' ;;\n"
                "*hang*) : > \"$0.hanging\"; exec sleep 30 ;;\n"
                "esac\n");
        // Closed before use: the text must be written out, and Linux refuses to execute a file
        // that is still open for writing.
        f.close();
        ::chmod(FileNameToBytes(script).constData(), 0755);
        m_settings.m_AudioFingerprintProgram = script;
    }

    test::TempTree m_tree;
    CompareSettings m_settings;
    TreeListModel m_grid;
    test::RecordingLog m_log;
    // Declared last and so destroyed first, while the grid and log it was given still exist.
    std::unique_ptr<DuplicateSearch> m_search;
};

TEST_F(SimilarAudioTest, ScriptedProgramScoresNoticesAndFailures)
{
    scriptedProgram();
    const QString num = FileNameFromBytes(m_tree.createFile("a_num.mp3", "x"));
    const QString notice = FileNameFromBytes(m_tree.createFile("b_notice.mp3", "x"));
    const QString near = FileNameFromBytes(m_tree.createFile("c_near.mp3", "x"));
    const QString empty = FileNameFromBytes(m_tree.createFile("d_empty.mp3", "xy"));
    const QString garbage = FileNameFromBytes(m_tree.createFile("e_garbage.mp3", "xyz"));
    DuplicateSearch &search = start();
    feed(num);
    feed(notice); // the notice after valid numbers is no failure
    feed(near); // 127 of 128 bits: 99 %
    EXPECT_EQ(groups(), (QList<QStringList> { { u"a_num.mp3"_s, u"b_notice.mp3"_s, u"c_near.mp3"_s } }));
    EXPECT_TRUE(m_log.lines.isEmpty()) << m_log.lines.join(u'\n').toStdString();
    const TreeListRowId group = m_grid.child(search.rows().rootRow(), 0);
    EXPECT_EQ(m_grid.cell(m_grid.child(group, 2), u"similar").toString(), u"99"_s);

    // The new files that cannot be fingerprinted: an info line for an empty
    // print, an error line with (7) otherwise; both dropped and excluded.
    feed(empty);
    feed(garbage);
    ASSERT_EQ(m_log.lines.size(), 2) << m_log.lines.join(u'\n').toStdString();
    EXPECT_TRUE(m_log.lines[0].startsWith(u"INFO: "_s));
    EXPECT_TRUE(m_log.lines[0].contains(empty));
    EXPECT_TRUE(m_log.lines[1].startsWith(u"ERROR: "_s));
    EXPECT_TRUE(m_log.lines[1].endsWith(u"(7)"_s) || m_log.lines[1].contains(u"(7)"_s));
    EXPECT_EQ(search.counters().ExcludedFiles, 2);
    // The 2 bytes of d_empty.mp3 and the 3 of e_garbage.mp3.
    EXPECT_EQ(search.counters().ExcludedBytes, 5);
    // One print for each of the three grouped files; a_num.mp3's is reused for the third file, and
    // failed runs are not counted.
    EXPECT_EQ(search.counters().ChecksumsCreated, 3);
}

// Calls the comparer directly with a hand-made new file, so that only the candidate's print can
// fail.
TEST_F(SimilarAudioTest, FailedCandidatesAreLoggedOnceAndLeave)
{
    scriptedProgram();
    const QString empty = FileNameFromBytes(m_tree.createFile("a_empty.mp3", "x"));
    const QString num = FileNameFromBytes(m_tree.createFile("b_num.mp3", "x"));
    DuplicateSearch &search = start();
    feed(empty); // stored without a print: nothing to compare with yet
    m_settings.SearchMethod = 3;
    // A candidate whose print fails is logged once and taken out.
    m_log.lines.clear();
    FileInfoRecord r, q;
    r.GroupID = -1;
    r.SIZE = 1;
    r.HashAudioArray = { 1, 2, 3 };
    // Marking the print as made keeps the program from running for b_num.mp3.
    r.HashCreated[0] = true;
    QString path = num;
    EXPECT_EQ(search.Search_CompareSimilarAudio(r, q, path, 1), -1);
    EXPECT_EQ(search.collection().Count(), 0);
    ASSERT_EQ(m_log.lines.size(), 1);
    EXPECT_TRUE(m_log.lines[0].startsWith(u"INFO: "_s));

    // Any other failure of a candidate is an error line with (8).
    const QString garbage = FileNameFromBytes(m_tree.createFile("c_garbage.mp3", "x"));
    feed(garbage);
    m_log.lines.clear();
    EXPECT_EQ(search.Search_CompareSimilarAudio(r, q, path, 1), -1);
    EXPECT_EQ(search.collection().Count(), 0);
    ASSERT_EQ(m_log.lines.size(), 1);
    EXPECT_TRUE(m_log.lines[0].startsWith(u"ERROR: "_s));
    EXPECT_TRUE(m_log.lines[0].contains(u"(8)"_s)) << m_log.lines[0].toStdString();
    // Exclusion is counted for a new file that fails; the two candidates were just taken out.
    EXPECT_EQ(search.counters().ExcludedFiles, 0);
}

TEST_F(SimilarAudioTest, StopEndsAHangingProgramWithoutAnyLine)
{
    scriptedProgram();
    const QString a = FileNameFromBytes(m_tree.createFile("a_num.mp3", "x"));
    const QString hang = FileNameFromBytes(m_tree.createFile("b_hang.mp3", "x"));
    DuplicateSearch &search = start();
    feed(a);
    // Stops once the program is known to hang (it leaves a mark first).
    const QString hanging = m_settings.m_AudioFingerprintProgram + u".hanging"_s;
    std::thread stopper([hanging, &search] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waiting for the mark makes sure that the stop meets a running program; the deadline ends
        // the wait if the mark never comes.
        while (!QFileInfo::exists(hanging) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        search.runControl().State.store(SearchStop);
    });
    const auto began = std::chrono::steady_clock::now();
    feed(hang);
    stopper.join();
    // The script would sleep for 30 s, so an end within 10 s shows that it was cut short.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
    EXPECT_TRUE(m_log.lines.isEmpty()) << m_log.lines.join(u'\n').toStdString();
    EXPECT_EQ(search.counters().ExcludedFiles, 0);
    EXPECT_TRUE(groups().isEmpty());
}

TEST_F(SimilarAudioTest, RealFingerprintsOfGeneratedWaves)
{
    if (QStandardPaths::findExecutable(u"fpcalc"_s).isEmpty())
        GTEST_SKIP() << "fpcalc is not installed";
    const QString a = FileNameFromBytes(m_tree.createFile("a.wav", wav(12, 1, 1.0)));
    const QString louder = FileNameFromBytes(m_tree.createFile("b.wav", wav(12, 1, 1.3)));
    // Seed 4 gives another run of pitches; the other three files share seed 1 and differ only in
    // volume.
    const QString other = FileNameFromBytes(m_tree.createFile("c.wav", wav(12, 4, 1.0)));
    // A name that is not UTF-8 reaches the program as its bytes.
    const QString odd = FileNameFromBytes(m_tree.createFile("d\xff.wav", wav(12, 1, 0.8)));
    DuplicateSearch &search = start();
    for (const QString &p : { a, louder, other, odd })
        feed(p);
    ASSERT_EQ(groups().size(), 1) << m_log.lines.join(u'\n').toStdString();
    EXPECT_EQ(groups()[0].size(), 3);
    EXPECT_FALSE(groups()[0].contains(u"c.wav"_s));
    EXPECT_TRUE(m_log.lines.isEmpty()) << m_log.lines.join(u'\n').toStdString();
    // One print per file, c.wav included, although a.wav is compared more than once.
    EXPECT_EQ(search.counters().ChecksumsCreated, 4);
}

// An 8-bit mono WAV at 2000 Hz with one byte per sample, so n is both the sample count and the
// data size: 180 s are 360000 bytes. The samples are 0x80, the middle of the unsigned 8-bit range
// and thus silence.
QByteArray silence(int seconds)
{
    const quint32 rate = 2000, n = rate * quint32(seconds);
    QByteArray h;
    const auto u32 = [&](quint32 x) { h.append(reinterpret_cast<const char *>(&x), 4); };
    const auto u16 = [&](quint16 x) { h.append(reinterpret_cast<const char *>(&x), 2); };
    h.append("RIFF");
    u32(36 + n);
    h.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    h.append("data");
    u32(n);
    return h + QByteArray(qsizetype(n), char(0x80));
}

TEST_F(SimilarAudioTest, TrackLengthsThroughTheMediaLibrary)
{
    m_settings.SearchMethod = 4;
    m_settings.m_Suche_SimAudio = false;
    m_settings.m_Suche_AudioLength = true;
    m_settings.m_GruppenID = 10;
    // The tolerance between two track lengths, unlike m_AudioSeconds, which limits how much of a
    // file is fingerprinted.
    m_settings.AudioSeconds = 2;
    m_settings.AudioExt = u"/wav/"_s;
    MediaFactsImpl media;
    DuplicateSearch &search = start();
    search.setMediaFacts(&media);
    // Begins like a WAV but has no format or data part to take a length from.
    const QString bad = FileNameFromBytes(m_tree.createFile("0.wav", "RIFF and nothing else"));
    // The order matters: a.wav comes before b.wav and so is the reference. c.wav is only 1 s from
    // b.wav, so its absence from the group shows that lengths are not chained through members.
    for (const QString &p : { bad, FileNameFromBytes(m_tree.createFile("a.wav", silence(180))),
             FileNameFromBytes(m_tree.createFile("b.wav", silence(182))),
             FileNameFromBytes(m_tree.createFile("c.wav", silence(183))) })
        feed(p);
    // 180 and 182 lie within 2 s; 183 is 3 s from the reference file; an
    // unreadable length never matches.
    EXPECT_EQ(groups(), (QList<QStringList> { { u"a.wav"_s, u"b.wav"_s } }));
    EXPECT_EQ(search.collection().Count(), 2);
}

} // namespace
} // namespace velmor
