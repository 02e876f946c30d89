// The measure of the decoders' waits for the stall limit, on a clock the test moves: no order of
// the ticks of a decoder's thread and of the window thread makes a wait look longer than it was,
// the count of the system's uptime passing 32 bits among them.
#include "tools/playback/stall.h"

#include <gtest/gtest.h>

#include <functional>

using drumlin::InputWait;
using drumlin::StallWatch;

namespace {

// The clock both sides read. `g_afterRead` is done once, just after the next read of the clock
// has taken its value: what a decoder's thread does between the window thread's read of the
// clock and its look at the waits.
uint64_t g_now = 0;
std::function<void()> g_afterRead;

uint64_t TestTicks()
{
    const uint64_t now = g_now;
    if (g_afterRead) {
        std::function<void()> step = std::move(g_afterRead);
        g_afterRead = nullptr;
        step();
    }
    return now;
}

constexpr uint64_t kMinute = 60000;

class StallMeasure : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_now = 5 * kMinute;
        g_afterRead = nullptr;
        watch.Resume();
    }
    void TearDown() override { g_afterRead = nullptr; }

    StallWatch watch{TestTicks};
    InputWait picture{TestTicks}, sound{TestTicks};
};

// A sound alone, a minute into its playing: a read that begins in the very millisecond of the
// check (an even one and an odd one) has waited for nothing, and its wait grows from there.
TEST_F(StallMeasure, AWaitBegunInTheMillisecondOfTheCheckHasLastedNothing)
{
    for (uint64_t tick : {6 * kMinute, 6 * kMinute + 1, 7 * kMinute + 2, 7 * kMinute + 3}) {
        SCOPED_TRACE(tick);
        g_now = tick;
        sound.Begin();
        EXPECT_EQ(0u, watch.Waited({nullptr, &sound}));
        g_now = tick + 1;
        EXPECT_EQ(1u, watch.Waited({nullptr, &sound}));
        g_now = tick + 2500;
        EXPECT_EQ(2500u, watch.Waited({nullptr, &sound}));
        sound.End();
        EXPECT_EQ(0u, watch.Waited({nullptr, &sound})) << "the wait is over";
    }
}

// The decoder's thread begins a read after the window thread took the time of its check: to the
// check that read has lasted nothing, for the picture alone and for the sound alone.
TEST_F(StallMeasure, AWaitBegunAfterTheCheckReadTheClockHasLastedNothing)
{
    for (InputWait* wait : {&picture, &sound}) {
        g_now = 6 * kMinute;
        g_afterRead = [wait] {
            g_now += 3;
            wait->Begin();
        };
        EXPECT_EQ(0u, watch.Waited({wait == &picture ? wait : nullptr, wait == &sound ? wait : nullptr}));
        EXPECT_FALSE(g_afterRead) << "the check read the clock";
        EXPECT_EQ(0u, watch.Waited({wait}));
        g_now += 2500;
        EXPECT_EQ(2500u, watch.Waited({wait}));
        wait->End();
    }
}

// The system's millisecond count passes 2^32 after 49.7 days of uptime: a wait and a play that
// span that moment are measured as long as they were.
TEST_F(StallMeasure, WaitsAcrossTheUptimeCountPassing32BitsAreMeasuredAsTheyWere)
{
    const uint64_t wrap = uint64_t(1) << 32;
    g_now = wrap - 2 * kMinute;
    watch.Resume();
    g_now = wrap - 256;
    sound.Begin();
    g_now = wrap + 256;
    EXPECT_EQ(512u, watch.Waited({&sound}));
    g_now = wrap - 256 + 40000;
    EXPECT_EQ(40000u, watch.Waited({&sound}));
    sound.End();

    // Begun in the millisecond the count passes 2^32, checked then and after.
    g_now = wrap;
    picture.Begin();
    EXPECT_EQ(0u, watch.Waited({&picture}));
    g_now = wrap + 3000;
    EXPECT_EQ(3000u, watch.Waited({&picture}));
}

// A pause: the time paused is no wait. A wait that began before the pause counts from the resume.
TEST_F(StallMeasure, AWaitCountsFromTheResumeAtTheEarliest)
{
    g_now = 6 * kMinute;
    picture.Begin();
    sound.Begin();
    g_now = 16 * kMinute;
    watch.Resume();
    EXPECT_EQ(0u, watch.Waited({&picture, &sound}));
    g_now += 500;
    EXPECT_EQ(500u, watch.Waited({&picture, &sound}));
    g_now += 40000;
    EXPECT_EQ(40500u, watch.Waited({&picture, &sound}));
}

// Picture and sound: a stall is when both wait, for as long as the shorter wait; a stream that has
// ended is passed over; with none left to come nothing stalls.
TEST_F(StallMeasure, AStallIsWhenEveryStreamStillToComeWaits)
{
    g_now = 6 * kMinute;
    picture.Begin();
    g_now += 40000;
    EXPECT_EQ(0u, watch.Waited({&picture, &sound})) << "the sound has what it needs";
    sound.Begin();
    g_now += 1500;
    EXPECT_EQ(1500u, watch.Waited({&picture, &sound}));
    EXPECT_EQ(41500u, watch.Waited({&picture, nullptr})) << "the sound has ended";
    EXPECT_EQ(0u, watch.Waited({nullptr, nullptr})) << "nothing is left to come";
    EXPECT_EQ(0u, watch.Waited({})) << "nothing is played";
}

}  // namespace
