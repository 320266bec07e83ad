// The inactivity lock's clock must count the time the computer spends suspended: a session
// left open when the lid closes has to be expired when it opens again past the limit.
#include "UptimeClock.h"
#include "UptimeClockLinux.h"

#include <gtest/gtest.h>

#include <time.h>

namespace {

quint64 MillisecondsOf(clockid_t AClock) {
    timespec now{};
    EXPECT_EQ(::clock_gettime(AClock, &now), 0);
    return quint64(now.tv_sec) * 1000u + quint64(now.tv_nsec) / 1000000u;
}

// CLOCK_MONOTONIC would pass the reading test below on a machine that has never slept (the
// two clocks then agree), so the choice itself is checked as well.
TEST(UptimeClock, IsTheClockThatCountsSuspendedTime) {
    EXPECT_EQ(UptimeClockId, CLOCK_BOOTTIME);
}

TEST(UptimeClock, ReadsTimeSinceStartIncludingSleep) {
    const quint64 before = MillisecondsOf(CLOCK_BOOTTIME);
    const quint64 reading = SystemUptimeClock().NowMilliseconds();
    const quint64 after = MillisecondsOf(CLOCK_BOOTTIME);
    EXPECT_LE(before, reading);
    EXPECT_LE(reading, after);

    // Where this machine has slept, the monotonic clock is behind by the time asleep and the
    // reading must not follow it.
    const quint64 monotonic = MillisecondsOf(CLOCK_MONOTONIC);
    if (before > monotonic + 1000) {
        EXPECT_GT(reading, monotonic + 1000) << "the reading follows CLOCK_MONOTONIC";
    }
}

TEST(UptimeClock, NeverGoesBackwards) {
    quint64 previous = SystemUptimeClock().NowMilliseconds();
    for (int i = 0; i < 1000; ++i) {
        const quint64 now = SystemUptimeClock().NowMilliseconds();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

} // namespace
