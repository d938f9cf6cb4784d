/*
 * Checks seeded gradient noise for repeatability, range, continuity, coordinate scaling and
 * tolerance of bad input, and finally against fixed values. Most comparisons are exact, since
 * equal seeds and settings have to give equal floats.
 */
#include "platform/noise/gradient_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using plat::GradientNoise;

TEST(GradientNoise, SameSeedSameValuesOtherSeedOtherValues) {
    GradientNoise a(1337, 0.09f), b(1337, 0.09f), c(1338, 0.09f);
    int differ = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The uneven steps keep nearly all samples off lattice points, where the noise is 0
            // for either seed and couldn't differ.
            float fx = float(x) * 1.37f, fy = float(y) * 0.73f;
            EXPECT_EQ(a.get(fx, fy), b.get(fx, fy));
            if (a.get(fx, fy) != c.get(fx, fy)) ++differ;
        }
    }
    EXPECT_GT(differ, 1000);
}

TEST(GradientNoise, StaysInRangeAndUsesIt) {
    for (int octaves : {1, 3}) {
        GradientNoise n(7, 0.05f, octaves);
        float lo = 0.0f, hi = 0.0f;
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 300; ++x) {
                float v = n.get(float(x), float(y));
                // ASSERT ends the test at the first bad value instead of reporting up to 90,000 of
                // them.
                ASSERT_GE(v, -1.0f);
                ASSERT_LE(v, 1.0f);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        EXPECT_LT(lo, -0.5f) << octaves;
        EXPECT_GT(hi, 0.5f) << octaves;
    }
}

TEST(GradientNoise, IsContinuousAndZeroOnTheLattice) {
    // Frequency 1 puts the lattice on whole coordinates, negative ones included.
    GradientNoise n(42, 1.0f);
    for (int i = -5; i < 5; ++i) EXPECT_EQ(n.get(float(i), float(2 * i)), 0.0f);
    // The gradient is bounded, so a tiny step changes the value only a little.
    for (float x = -3.0f; x < 3.0f; x += 0.173f) {
        EXPECT_NEAR(n.get(x, 0.4f), n.get(x + 0.001f, 0.4f), 0.01f);
    }
}

TEST(GradientNoise, FrequencyScalesCoordinates) {
    GradientNoise slow(3, 0.5f), unit(3, 1.0f);
    // 3 * 0.5 = 1.5 and 5 * 0.5 = 2.5 are exact in binary, so exact equality is fair here.
    EXPECT_EQ(slow.get(3.0f, 5.0f), unit.get(1.5f, 2.5f));
}

TEST(GradientNoise, BadInputGivesZeroAndOctavesAreBounded) {
    GradientNoise n(5, 0.1f, 99);
    EXPECT_EQ(n.octaves(), 16);
    n.set_octaves(-2);
    EXPECT_EQ(n.octaves(), 1);
    float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(n.get(std::nanf(""), 1.0f), 0.0f);
    EXPECT_EQ(n.get(1.0f, inf), 0.0f);
    // Coordinates far beyond the integer range must still give a finite value, though which one is
    // left open.
    float far = n.get(1.0e30f, -1.0e30f);
    EXPECT_TRUE(std::isfinite(far));
}

// Pins the algorithm: every peer must sample the same heights.
TEST(GradientNoise, GoldenValues) {
    GradientNoise n(1337, 0.09f);
    struct Case {
        float x, y, want;
    };
    for (Case c : {Case{0.5f, 0.5f, -0.0619062446f}, Case{3.0f, 7.0f, 0.306872964f},
                   Case{12.0f, 30.0f, 0.197420642f}, Case{66.0f, 35.0f, -0.204296291f}}) {
        EXPECT_EQ(n.get(c.x, c.y), c.want) << c.x << ", " << c.y;
    }
    // The same point gives 0.1974 with the default octave count and 0.1464 with four, so the way
    // octaves are summed is pinned too.
    EXPECT_EQ(GradientNoise(1337, 0.09f, 4).get(12.0f, 30.0f), 0.14640817f);
}
