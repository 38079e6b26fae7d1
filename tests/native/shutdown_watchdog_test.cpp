/*
 * Exercises ShutdownWatchdog with a 200 ms grace while the test thread spins with no event loop,
 * counting the save and end callbacks and recording when the end ran. signalled() starts the
 * grace, and claim() is the window thread's bid to shut down itself, which the tests expect to
 * succeed before the watchdog acts and fail after it has.
 */
#include "native/shutdown_watchdog.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kGrace = 200ms;

// Keeps this thread busy, as a window thread stuck in a long layout is: no event loop runs.
void busyFor(std::chrono::milliseconds time)
{
    const auto until = Clock::now() + time;
    while (Clock::now() < until) {
    }
}

class ShutdownWatchdogTest : public ::testing::Test
{
protected:
    std::atomic<int> saves{0};
    std::atomic<int> ends{0};
    // Kept as a tick count so that a plain atomic can carry it from the watchdog's thread;
    // endedAfter turns it back into a time point.
    std::atomic<Clock::rep> endedAt{0};
    ShutdownWatchdog watchdog{kGrace, [this] { ++saves; },
                              [this] {
                                  endedAt = Clock::now().time_since_epoch().count();
                                  ++ends;
                              }};

    std::chrono::milliseconds endedAfter(Clock::time_point start) const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point(Clock::duration(endedAt)) -
                                                                     start);
    }
};

TEST_F(ShutdownWatchdogTest, AWindowThreadThatStaysBusyHasTheSettingsSavedForItAndTheProcessEnded)
{
    const auto start = Clock::now();
    watchdog.signalled();
    watchdog.signalled(); // a second signal changes nothing
    // Spins 300 ms past the grace, so the watchdog has surely acted before the counts are read.
    busyFor(kGrace + 300ms);

    EXPECT_EQ(saves, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_GE(endedAfter(start), kGrace);
    EXPECT_FALSE(watchdog.claim()) << "a window thread waking up now leaves the settings alone";
}

TEST_F(ShutdownWatchdogTest, AShutDownBegunInTimeSavesItselfAndIsGivenTheSameTimeAgain)
{
    const auto start = Clock::now();
    watchdog.signalled();
    busyFor(kGrace / 2);
    EXPECT_TRUE(watchdog.claim());
    // Stuck while saving, say on a file system that does not answer.
    busyFor(2 * kGrace + 300ms);

    EXPECT_EQ(saves, 0);
    EXPECT_EQ(ends, 1);
    // With the claim at about 100 ms, the end still comes no sooner than 400 ms after the signal,
    // and the watchdog never saves.
    EXPECT_GE(endedAfter(start), 2 * kGrace);
}

TEST_F(ShutdownWatchdogTest, WithoutASignalNothingHappens)
{
    busyFor(kGrace + 100ms);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(watchdog.claim());
}

} // namespace
