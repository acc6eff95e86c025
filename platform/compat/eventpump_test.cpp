#include "platform/compat/eventpump.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace velmor;

namespace {

// A pump over a clock the test moves, counting the pumps it makes.
class EventPumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EventPump::setClock([this] { return nowMs; });
        EventPump::setPump([this](QEventLoop::ProcessEventsFlags flags, int maxTimeMs) {
            ++pumps;
            lastFlags = flags;
            lastMaxTime = maxTimeMs;
            if (inside)
                inside();
        });
    }
    void TearDown() override
    {
        EventPump::setPump({});
        EventPump::setClock({});
    }

    qint64 nowMs = 1000;
    int pumps = 0;
    QEventLoop::ProcessEventsFlags lastFlags;
    int lastMaxTime = 0;
    std::function<void()> inside;
};

struct Call
{
    qint64 atMs;
    bool now; // doEventsNow instead of doEvents
    bool pumped; // expected answer
};

} // namespace

TEST_F(EventPumpTest, ThrottledCallsPumpAtMostEveryFiftyMilliseconds)
{
    // Times relative to the first call; a call at once always pumps and
    // restarts the interval.
    const std::vector<Call> calls = {
        { 0, false, true }, // the first call pumps
        { 0, false, false }, // same moment
        { 49, false, false }, // just inside the interval
        { 50, false, true }, // the interval has passed
        { 60, true, true }, // at once, whatever the interval
        { 100, false, false }, // counted from the call at once
        { 110, false, true }, { 5000, false, true }, // a long quiet spell
    };
    int expectedPumps = 0;
    for (const Call &c : calls) {
        nowMs = 1000 + c.atMs;
        const bool pumped = c.now ? EventPump::doEventsNow() : EventPump::doEvents();
        EXPECT_EQ(pumped, c.pumped) << "at " << c.atMs << " ms";
        expectedPumps += c.pumped ? 1 : 0;
        EXPECT_EQ(pumps, expectedPumps) << "at " << c.atMs << " ms";
    }
}

TEST_F(EventPumpTest, FlagsAndTimeLimitReachThePump)
{
    EventPump::doEventsNow(QEventLoop::ExcludeUserInputEvents, 25);
    EXPECT_EQ(lastFlags, QEventLoop::ProcessEventsFlags(QEventLoop::ExcludeUserInputEvents));
    EXPECT_EQ(lastMaxTime, 25);
    nowMs += EventPump::kIntervalMs;
    EventPump::doEvents();
    EXPECT_EQ(lastFlags, QEventLoop::ProcessEventsFlags(QEventLoop::AllEvents));
    EXPECT_EQ(lastMaxTime, -1);
}

TEST_F(EventPumpTest, AHandlerInsideThePumpCannotPumpAgain)
{
    std::vector<bool> nested;
    inside = [&] {
        EXPECT_TRUE(EventPump::pumping());
        nowMs += 10 * EventPump::kIntervalMs; // even when an interval has passed
        nested.push_back(EventPump::doEvents());
        nested.push_back(EventPump::doEventsNow());
    };
    EXPECT_FALSE(EventPump::pumping());
    EXPECT_TRUE(EventPump::doEventsNow());
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(nested, (std::vector<bool> { false, false }));
    EXPECT_FALSE(EventPump::pumping());
}

TEST_F(EventPumpTest, AThrowingHandlerLeavesThePumpFree)
{
    inside = [] { throw std::runtime_error("handler failed"); };
    EXPECT_THROW(EventPump::doEventsNow(), std::runtime_error);
    EXPECT_FALSE(EventPump::pumping());
    inside = nullptr;
    EXPECT_TRUE(EventPump::doEventsNow());
    EXPECT_EQ(pumps, 2);
}

TEST_F(EventPumpTest, TheRealPumpRunsPostedEvents)
{
    EventPump::setPump({});
    bool ran = false;
    QTimer::singleShot(0, QCoreApplication::instance(), [&] { ran = true; });
    EXPECT_TRUE(EventPump::doEventsNow());
    EXPECT_TRUE(ran);
}

TEST_F(EventPumpTest, OtherThreadsPassStraightThrough)
{
    // A worker's pump neither waits for the GUI thread's interval nor is
    // refused while the GUI thread pumps.
    EXPECT_TRUE(EventPump::doEventsNow());
    int answers = 0;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        answers += EventPump::doEvents() ? 1 : 0;
        answers += EventPump::doEvents() ? 1 : 0;
    }));
    worker->start();
    worker->wait();
    EXPECT_EQ(answers, 2);
}
