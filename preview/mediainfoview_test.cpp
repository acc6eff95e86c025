/*
 * Checks that a page built on the worker reaches the browser only while its request is current and
 * its context object lives. The paths name files that were never created; the page still names its
 * path, which tells the requests apart. Results arrive through the event loop, so each step waits
 * for the pool and then pumps events.
 */
#include "preview/mediainfoview.h"

#include "preview/previewgeneration.h"
#include "tests/support/preview/previewfakes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QThreadPool>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(MediaInfoView, OnlyTheCurrentRequestReachesTheBrowser)
{
    QTemporaryDir dir;
    previewfakes::FakeHtmlView view;
    QThreadPool pool;
    PreviewGeneration generation;
    QObject context;

    // An unusable library is refused before a job is queued.
    EXPECT_FALSE(ShowMediaInfoAsync(view, pool, generation, &context, false, dir.filePath(u"a"_s), {}));

    generation.advance();
    ASSERT_TRUE(ShowMediaInfoAsync(view, pool, generation, &context, true, dir.filePath(u"left.wav"_s), {}));
    generation.advance(); // the user moved on before the page arrived
    ASSERT_TRUE(ShowMediaInfoAsync(view, pool, generation, &context, true, dir.filePath(u"now.wav"_s), {}));
    pool.waitForDone();
    for (QDeadlineTimer deadline(5000); view.log.isEmpty() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more pass gives a stale page the chance to arrive before the log is counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.log.size(), 1);
    EXPECT_TRUE(view.text.contains(u"now.wav"_s));
    EXPECT_FALSE(view.text.contains(u"left.wav"_s));
    EXPECT_TRUE(view.isVisible());

    // A reset after the work finished but before it was applied drops it too.
    generation.advance();
    ASSERT_TRUE(ShowMediaInfoAsync(view, pool, generation, &context, true, dir.filePath(u"x.wav"_s), {}));
    pool.waitForDone();
    generation.advance();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.log.size(), 1);

    // A window closed meanwhile gets nothing either.
    generation.advance();
    auto *gone = new QObject;
    ASSERT_TRUE(ShowMediaInfoAsync(view, pool, generation, gone, true, dir.filePath(u"y.wav"_s), {}));
    pool.waitForDone();
    // The result is already waiting when its context goes, so delivery itself must drop it.
    delete gone;
    QCoreApplication::processEvents();
    EXPECT_EQ(view.log.size(), 1);
}
