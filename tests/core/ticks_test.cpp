#include "core/ticks.h"

#include <gtest/gtest.h>

namespace {

// The fixed tick as the scene tree hands it to on_tick.
constexpr double TICK = 1.0 / Ticks::RATE;

// How many fixed ticks a countdown set to `seconds` runs before it stops.
int ticks_until_done(float seconds) {
    Countdown c(seconds);
    int n = 0;
    while (c.running() && n < 100000) {
        c.run(TICK);
        ++n;
    }
    return n;
}

} // namespace

TEST(Ticks, ACountdownEndsOnTheFirstWholeTickAtOrPastItsSpan) {
    struct Row {
        float seconds;
        int ticks;
    };
    // Floats of whole tick spans, a hair over a tick, and spans long enough that float steps would drift.
    for (Row r : {Row{0.5f, 30}, Row{1.0f / 60.0f, 1}, Row{0.1f, 6}, Row{0.51f, 31}, Row{1.2f, 72},
                  Row{2.2f, 132}, Row{20.0f, 1200}, Row{299.95f, 17997}, Row{0.0f, 0}, Row{-1.0f, 0}}) {
        EXPECT_EQ(Countdown(r.seconds).ticks(), r.ticks) << r.seconds;
        EXPECT_EQ(ticks_until_done(r.seconds), r.ticks) << r.seconds;
    }
}

TEST(Ticks, ACountdownReadsAsTheSecondsLeftAndStopsAtZero) {
    Countdown c(0.5f);
    EXPECT_FLOAT_EQ(c, 0.5f);
    c.run(TICK);
    EXPECT_EQ(c.ticks(), 29);
    EXPECT_FLOAT_EQ(c.seconds(), 29.0f / 60.0f);
    c.run(0.0);
    EXPECT_EQ(c.ticks(), 29) << "a step of no time leaves it";
    c.run(1.0); // a long step, as a test may take
    EXPECT_EQ(c.ticks(), 0);
    EXPECT_FALSE(c.running());
    EXPECT_EQ(c, 0.0f);
    c = 3.0f;
    EXPECT_EQ(c.ticks(), 180);
}

TEST(Ticks, AtLeastLengthensACountdownButNeverShortensIt) {
    struct Row {
        float left;
        float at_least;
        int ticks;
    };
    for (Row r : {Row{0.0f, 0.3f, 18}, Row{0.5f, 0.3f, 30}, Row{0.3f, 0.5f, 30}, Row{1.0f, 1.0f, 60},
                  Row{0.2f, 0.21f, 13}, Row{0.4f, -2.0f, 24}}) {
        Countdown c(r.left);
        c.at_least(r.at_least);
        EXPECT_EQ(c.ticks(), r.ticks) << r.left << " at least " << r.at_least;
    }
}

TEST(Ticks, AClockSentAsExactSecondsComesBackToTheSameTick) {
    // Hours of clock, where a float's seconds would no longer name a single tick.
    for (int ticks : {0, 1, 59, 17999, 60 * 60 * 90 + 7, 60 * 60 * 24 * 11 + 1}) {
        const Countdown c(double(ticks) / Ticks::RATE);
        ASSERT_EQ(c.ticks(), ticks);
        EXPECT_EQ(Countdown(c.exact_seconds()).ticks(), ticks);
    }
}
