/*
 * Checks the random generator against exact outputs and against statistical bounds. The golden
 * sequences fix the draws for known seeds, so a change in how a method turns raw draws into
 * results shows up there, while the other tests cover ranges, edge cases and distribution. Seeds
 * are fixed throughout, so a run repeats the same draws and the tolerances cannot fail by chance.
 */
#include "platform/core/rng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

using plat::Rng;

namespace {

TEST(Rng, MatchesThePcg32ReferenceSequence) {
    // The reference implementation's demo output for seed 42, stream 54.
    Rng rng(42, 54);
    const uint32_t want[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (uint32_t w : want) EXPECT_EQ(rng.randi(), w);
}

TEST(Rng, GoldenSequencesOnTheDefaultStream) {
    // A generator made without arguments is repeatable too; it takes nothing from the clock.
    Rng zero;
    for (uint32_t w : {0xe823a24eu, 0x7a7ecbd9u, 0x89fd6c06u, 0xae646aa8u, 0xcd3cf945u})
        EXPECT_EQ(zero.randi(), w);

    Rng rng(1234);
    for (uint32_t w : {0x9e2942a8u, 0x0c7e5fe2u, 0x47453f4bu, 0xc1b3211eu, 0x049647f2u})
        EXPECT_EQ(rng.randi(), w);

    // Reseeding before each part lets it start at the first draw, independent of how many draws
    // the parts above used.
    rng.set_seed(1234);
    // A float is the raw draw as a fraction of 2^32: the first draw, 0x9e2942a8, gives about
    // 0.6178.
    for (float w : {0.6178170442581177f, 0.04880326986312866f, 0.27840036153793335f, 0.7566395401954651f}) {
        EXPECT_EQ(rng.randf(), w);
    }

    rng.set_seed(1234);
    std::vector<int> got;
    for (int i = 0; i < 8; ++i) got.push_back(rng.randi_range(-3, 3));
    // The offset from -3 matches the raw draw modulo 7. The first draw, 2653504168, leaves 0 and
    // gives -3; the second, 209608674, leaves 2 and gives -1.
    EXPECT_EQ(got, (std::vector<int>{-3, -1, 1, 3, 1, 3, -1, -1}));

    rng.set_seed(1234);
    std::vector<int> items = {0, 1, 2, 3, 4, 5, 6, 7};
    rng.shuffle(items);
    EXPECT_EQ(items, (std::vector<int>{1, 3, 4, 6, 7, 5, 2, 0}));

    rng.set_seed(8);
    const std::vector<std::string> names = {"a", "b", "c", "d", "e"};
    std::string picks;
    for (int i = 0; i < 6; ++i) picks += rng.pick(names);
    EXPECT_EQ(picks, "ceedac");
}

TEST(Rng, SeedingRestartsTheSequence) {
    Rng a(99);
    std::vector<uint32_t> first;
    for (int i = 0; i < 16; ++i) first.push_back(a.randi());
    a.set_seed(99);
    for (uint32_t w : first) EXPECT_EQ(a.randi(), w);
    // seed() reports the value that was set, not the state that moves on with each draw.
    EXPECT_EQ(a.seed(), 99u);

    Rng b(100);
    EXPECT_NE(b.randi(), first[0]);
    Rng other_stream(99, 1);
    EXPECT_NE(other_stream.randi(), first[0]);
}

TEST(Rng, FloatsStayInTheirRanges) {
    Rng rng(5);
    // Both start at the opposite end, so the first draw already replaces them.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        float f = rng.randf();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        float r = rng.randf_range(-1.6f, 1.6f);
        ASSERT_GE(r, -1.6f);
        ASSERT_LT(r, 1.6f);
    }
    // About 20 of 20000 draws should fall below 0.001, so this shows that the range is filled to
    // its ends.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    // With equal bounds the half-open range holds no value, and the bound itself is returned.
    EXPECT_EQ(rng.randf_range(2.5f, 2.5f), 2.5f);
}

TEST(Rng, IntegerRangesAreInclusiveAndUniform) {
    struct Case {
        int from, to;
    };
    // {5, 5} has one value, which counts as both ends. {3, -2} gives its bounds in reverse and is
    // read as -2..3.
    const Case cases[] = {{0, 2}, {-3, 3}, {100, 999}, {5, 5}, {3, -2}};
    Rng rng(11);
    for (const Case& c : cases) {
        int lo = std::min(c.from, c.to), hi = std::max(c.from, c.to);
        bool saw_lo = false, saw_hi = false;
        for (int i = 0; i < 20000; ++i) {
            int v = rng.randi_range(c.from, c.to);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            saw_lo |= v == lo;
            saw_hi |= v == hi;
        }
        EXPECT_TRUE(saw_lo && saw_hi) << c.from << ".." << c.to;
    }
    // The widest range must neither overflow nor get stuck, and reaches both signs.
    bool saw_negative = false, saw_positive = false;
    for (int i = 0; i < 100; ++i) {
        // This range holds 2^32 values, one more than a 32-bit count can express.
        int v = rng.randi_range(INT_MIN, INT_MAX);
        saw_negative |= v < 0;
        saw_positive |= v > 0;
    }
    EXPECT_TRUE(saw_negative && saw_positive);
    EXPECT_EQ(rng.randi_range(INT_MAX, INT_MAX), INT_MAX);

    // A count that is not a power of two: each of three buckets within 3 % of a third.
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 30000; ++i) ++counts[rng.below(3)];
    // The standard deviation of each count is about 82, so 300 leaves more than three and a half
    // of them.
    for (int c : counts) EXPECT_NEAR(c, 10000, 300);
    // No number lies below zero, yet the call must return 0 instead of dividing by the count.
    EXPECT_EQ(rng.below(0), 0u);
    EXPECT_EQ(rng.below(1), 0u);
}

TEST(Rng, NormalDrawsHaveTheirMeanAndDeviation) {
    Rng rng(3);
    const int n = 20000;
    double sum = 0, sum_sq = 0;
    for (int i = 0; i < n; ++i) {
        float v = rng.randfn(10.0f, 2.0f);
        ASSERT_TRUE(std::isfinite(v));
        sum += v;
        sum_sq += double(v) * v;
    }
    double mean = sum / n;
    // Mean of the squares less the square of the mean: about 104 - 100 = 4, whose root is 2.
    double dev = std::sqrt(sum_sq / n - mean * mean);
    EXPECT_NEAR(mean, 10.0, 0.1);
    EXPECT_NEAR(dev, 2.0, 0.1);
}

TEST(Rng, ChanceHonoursItsBounds) {
    Rng rng(21);
    int hits = 0;
    for (int i = 0; i < 20000; ++i) {
        ASSERT_FALSE(rng.chance(0.0f));
        ASSERT_TRUE(rng.chance(1.0f));
        hits += rng.chance(0.16f);
    }
    // 20000 * 0.16 = 3200, with a standard deviation of about 52.
    EXPECT_NEAR(hits, 3200, 250);
}

TEST(Rng, ShuffleAndPickEdgeCases) {
    Rng rng(4);
    std::vector<int> empty;
    rng.shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<int> one = {7};
    rng.shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});

    // An empty pick draws nothing, so the sequence is unchanged.
    Rng a(4), b(4);
    EXPECT_EQ(a.pick(std::vector<std::string>{}), "");
    EXPECT_EQ(a.randi(), b.randi());

    // A shuffle is a permutation, and every position sees every item over many shuffles.
    std::vector<int> seen_first(5, 0);
    for (int i = 0; i < 2000; ++i) {
        std::vector<int> v = {0, 1, 2, 3, 4};
        rng.shuffle(v);
        std::vector<int> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
        ++seen_first[v[0]];
    }
    // Each item should come first about 400 times, 2000 / 5.
    for (int c : seen_first) EXPECT_GT(c, 300);
}

TEST(Rng, GlobalGeneratorIsOneObjectAndCanBeReseeded) {
    EXPECT_EQ(&Rng::global(), &Rng::global());
    // This changes state shared by the whole process, so later users of the global generator
    // continue from here.
    Rng::global().set_seed(77);
    Rng local(77);
    EXPECT_EQ(Rng::global().randi(), local.randi());
}

} // namespace
