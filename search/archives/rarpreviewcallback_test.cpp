/*
 * Checks the preview's UnRAR callback, first with messages made by hand and then by extracting a
 * small RAR4 archive through the real calls. A recording target takes the place of the window. The
 * callback counts in the global g_ArchiveExtraction, so each test resets it and sets the member
 * size itself.
 */
#include "search/archives/rarpreviewcallback.h"

#include "records/searchstate.h"
#include "tests/support/search/archives/rarfixtures.h"
#include "search/archives/unrar/unrar.h"
#include "search/run/searchcounters.h"
#include "tests/support/temptree.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Keeps the bar values in order and counts the two pumps apart, which tells a due refresh from a
// block inside the interval.
struct RecordingTarget : RarPreviewTarget
{
    QList<int> bar;
    int pumps = 0;
    int inputPumps = 0;
    void setProgBarValue(int percent) override { bar << percent; }
    void DoEvents() override { ++pumps; }
    void DoEventsIfInput() override { ++inputPumps; }
};

// Resets the global counters on both sides; the destructor also runs when an ASSERT leaves the
// test early.
struct StateGuard
{
    StateGuard() { g_ArchiveExtraction = {}; }
    ~StateGuard() { g_ArchiveExtraction = {}; }
};

} // namespace

TEST(RarCallbackPreview, AnswersAndProgress)
{
    StateGuard guard;
    RecordingTarget target;
    SearchRunControl run;
    RarPreviewCallbackData data { &target, {}, &run };
    const auto user = reinterpret_cast<qintptr>(&data);
    const QString volume = u"/x/set.part2.rar"_s;

    EXPECT_EQ(
        RarCallbackPreview(UCM_CHANGEVOLUMEW, user, reinterpret_cast<qintptr>(volume.utf16()), RAR_VOL_ASK),
        -1);
    EXPECT_EQ(g_ArchiveExtraction.VolumeName, volume);
    EXPECT_EQ(RarCallbackPreview(
                  UCM_CHANGEVOLUMEW, user, reinterpret_cast<qintptr>(volume.utf16()), RAR_VOL_NOTIFY),
        1);
    EXPECT_EQ(RarCallbackPreview(UCM_NEEDPASSWORD, user, 0, 0), -1);
    // The wide password message has no case of its own and gets the default 0, unlike the narrow
    // one above.
    EXPECT_EQ(RarCallbackPreview(UCM_NEEDPASSWORDW, user, 0, 0), 0);
    EXPECT_EQ(RarCallbackPreview(99, user, 0, 0), 0);

    // Without a member size the bar stays and no input is let through.
    EXPECT_EQ(RarCallbackPreview(UCM_PROCESSDATA, user, 0, 10), 1);
    EXPECT_TRUE(target.bar.isEmpty());
    EXPECT_EQ(target.pumps + target.inputPumps, 0);

    // Clears the 10 bytes counted above, so that the percentage comes from 101 of 200 alone.
    g_ArchiveExtraction.MemberSize = 200;
    g_ArchiveExtraction.BytesProcessed = 0;
    // lastRefresh still holds the clock's epoch, so a refresh is due.
    EXPECT_EQ(RarCallbackPreview(UCM_PROCESSDATA, user, 0, 101), 1);
    EXPECT_EQ(target.bar, QList<int>({ 50 })); // integer part of 50.5
    EXPECT_EQ(target.pumps, 1);
    // Within the refresh interval only pending input goes through.
    EXPECT_EQ(RarCallbackPreview(UCM_PROCESSDATA, user, 0, 50), 1);
    EXPECT_EQ(target.bar.size(), 1);
    EXPECT_EQ(target.inputPumps, 1);
    // 101 + 50: bytes are counted whether or not the bar moves.
    EXPECT_DOUBLE_EQ(g_ArchiveExtraction.BytesProcessed, 151);

    run.State = SearchStop;
    EXPECT_EQ(RarCallbackPreview(UCM_PROCESSDATA, user, 0, 1), -1);
    run.State = 4; // an abandoned member is the search's request, not the preview's
    EXPECT_EQ(RarCallbackPreview(UCM_PROCESSDATA, user, 0, 1), 1);
}

TEST(RarCallbackPreview, DrivesARealExtraction)
{
    StateGuard guard;
    test::TempTree tree;
    const QByteArray payload(5000, 'v');
    const QString archive = tree.path() + u"/p.rar"_s;
    ASSERT_TRUE(test::WriteBytes(archive, test::Rar4Archive({ { "dir/a.txt", payload } })));

    RAROpenArchiveDataEx open;
    open.ArcNameW = archive;
    open.OpenMode = RAR_OM_EXTRACT;
    RarHandle h = RAROpenArchiveEx(&open);
    ASSERT_TRUE(h);
    RARHeaderDataEx hd;
    ASSERT_EQ(RARReadHeaderEx(h, &hd), 0);
    RecordingTarget target;
    // No run is given, so nothing can stop this extraction.
    RarPreviewCallbackData data { &target, {} };
    RARSetCallback(h, &RarCallbackPreview, reinterpret_cast<qintptr>(&data));
    // Has to be set before the member is processed, as the callback divides by it and leaves the
    // bar alone while it is 0.
    g_ArchiveExtraction.MemberSize = payload.size();
    // Must not exist yet, because the extraction refuses to overwrite a file.
    const QString copy = tree.path() + u"/1_a.txt"_s;
    EXPECT_EQ(RARProcessFileW(h, RAR_EXTRACT, {}, copy), 0);
    RARCloseArchive(h);
    EXPECT_DOUBLE_EQ(g_ArchiveExtraction.BytesProcessed, payload.size());
    // The number of bar values depends on the block size and the timing, so only their presence is
    // checked.
    ASSERT_FALSE(target.bar.isEmpty());
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), payload);
}
