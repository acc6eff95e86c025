#include "preview/previewjob.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSemaphore>

#include <memory>

using namespace velmor;

// The pool is idle as soon as a job returns, but its result still waits in
// the event queue: the pool counts as busy until the result is applied or
// dropped, so a caller waiting for the preview to settle never sees it early.
TEST(PreviewPool, BusyUntilEveryResultIsAppliedOrDropped)
{
    struct Case
    {
        const char *name;
        bool leaveBeforeApply; // the request changes while its result is queued
        bool contextGone;
    };
    const Case cases[]
        = { { "applied", false, false }, { "request left", true, false }, { "window gone", false, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PreviewPool pool;
        PreviewGeneration generation;
        auto context = std::make_unique<QObject>();
        int applied = 0;
        RunPreviewJob<int>(
            pool, generation, context.get(), [] { return 7; }, [&applied](int v) { applied += v; });
        pool.waitForDone();
        EXPECT_EQ(pool.activeThreadCount(), 0);
        EXPECT_TRUE(pool.busy());
        if (c.leaveBeforeApply)
            generation.advance();
        if (c.contextGone)
            context.reset();
        QCoreApplication::processEvents();
        EXPECT_FALSE(pool.busy());
        EXPECT_EQ(applied, c.leaveBeforeApply || c.contextGone ? 0 : 7);
    }
}

TEST(PreviewPool, AJobClearedBeforeItRanIsNotCounted)
{
    PreviewPool pool;
    pool.setMaxThreadCount(1);
    PreviewGeneration generation;
    QObject context;
    QSemaphore hold;
    pool.start([&hold] { hold.acquire(); });
    RunPreviewJob<int>(
        pool, generation, &context, [] { return 1; }, [](int) {});
    pool.clear(); // the queued job never runs
    hold.release();
    pool.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(pool.busy());
}
