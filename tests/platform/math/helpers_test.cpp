/*
 * Checks the scalar, angle, vector and box helpers, with most cases laid out as small tables of
 * inputs and expected results. Much of the weight lies on edge cases such as swapped bounds, zero
 * divisors, zero-length vectors, NaN and infinity, for which the helpers promise a definite value.
 * The rotation tests also tie the yaw helpers to the convention that Basis uses.
 */
#include "platform/math/math.h"
#include "vec_expect.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace plat;

namespace {

constexpr float EPS = 1e-5f;
const float INF = std::numeric_limits<float>::infinity();
const float NaN = std::numeric_limits<float>::quiet_NaN();

TEST(MathHelpers, ClampIncludingSwappedBounds) {
    struct Case {
        float v, lo, hi, want;
    };
    const Case cases[] = {
        {5, 0, 10, 5},
        {-1, 0, 10, 0},
        {11, 0, 10, 10},
        {0, 0, 10, 0},
        {10, 0, 10, 10},
        // lo > hi: always hi, whatever v is.
        {5, 10, 0, 0},
        {-5, 10, 0, 0},
        {50, 10, 0, 0},
        {3, 4, 2, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clamp(c.v, c.lo, c.hi), c.want) << c.v << " in [" << c.lo << ", " << c.hi << "]";
    }
    // Integers follow the same rule as floats: with the bounds swapped, the second bound is the
    // result.
    EXPECT_EQ(clamp(7, 9, 3), 3);
    EXPECT_EQ(clamp(-3, -2, 2), -2);
}

TEST(MathHelpers, ClampToIntIsDefinedForEveryReal) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        int want;
    };
    // Converting a double that does not fit in an int is undefined in C++, so the value must be
    // limited before the cast. Fractions are cut off, as 2.7 becomes 2, and NaN gives the lower
    // bound.
    for (Case c : {Case{2.7, 2}, Case{-0.5, 0}, Case{0.0, 0}, Case{5.0, 5}, Case{5.9, 5}, Case{1e300, 5},
                   Case{-1e300, 0}, Case{inf, 5}, Case{-inf, 0}, Case{std::nan(""), 0}})
        EXPECT_EQ(clamp_to_int(c.v, 0, 5), c.want) << c.v;
    EXPECT_EQ(clamp_to_int(1e20, INT_MIN, INT_MAX), INT_MAX);
    EXPECT_EQ(clamp_to_int(-1e20, INT_MIN, INT_MAX), INT_MIN);
}

TEST(MathHelpers, PosmodIsNeverNegative) {
    struct Case {
        int a, b, want;
    };
    // The divisor's sign is ignored, and a zero divisor gives 0 instead of a crash. The INT_MIN
    // rows matter because its magnitude, 2^31, does not fit in an int: -1 modulo 2^31 is 2^31 - 1,
    // which is INT_MAX.
    const Case cases[] = {
        {7, 3, 1},
        {-7, 3, 2},
        {-3, 3, 0},
        {0, 5, 0},
        {-1, 9, 8},
        {7, -3, 1},
        {-7, -3, 2},
        {5, 0, 0},
        {INT_MIN, 3, 1},
        {INT_MIN, INT_MIN, 0},
        {INT_MAX, INT_MIN, INT_MAX},
        {-1, INT_MIN, INT_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(posmod(c.a, c.b), c.want) << c.a << " mod " << c.b;
}

TEST(MathHelpers, FposmodIsNeverNegative) {
    struct Case {
        float a, b, want;
    };
    // A negative remainder is lifted by the divisor's magnitude: -4.25 leaves -0.25 against 2, and
    // adding 2 gives 1.75.
    const Case cases[] = {
        {5.5f, 2, 1.5f}, {-0.5f, 2, 1.5f}, {-2, 2, 0}, {-4.25f, 2, 1.75f},
        {1, -3, 1},      {-1, -3, 2},      {3, 0, 0},  {0, 1, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(fposmod(c.a, c.b), c.want, EPS) << c.a << " mod " << c.b;
    // A remainder a hair below zero must not round up to the divisor.
    float r = fposmod(-1e-9f, TAU);
    EXPECT_GE(r, 0.0f);
    // Floats near TAU are far more than 1e-9 apart, so adding TAU to the tiny remainder rounds to
    // TAU itself. The result must stay strictly below it, or code that wraps angles would see a
    // full turn.
    EXPECT_LT(r, TAU);
}

TEST(MathHelpers, LerpAngleTakesTheShortestWay) {
    struct Case {
        float from_deg, to_deg, t, want_deg;
    };
    // The difference is wrapped to at most half a turn either way before it is scaled by t, but
    // the result itself is not wrapped. From 170 to -170 the difference is +20, so halfway is 180.
    // From 0 to 270 the way is -90, so even t = 1 ends at -90 rather than 270.
    const Case cases[] = {
        {0, 90, 0.5f, 45},     {170, -170, 0.5f, 180}, {-170, 170, 0.5f, -180}, {10, 350, 0.5f, 0},
        {350, 10, 0.25f, 355}, {0, 720, 0.5f, 0},      {0, 270, 1.0f, -90},     {45, 45, 0.7f, 45},
    };
    for (const Case& c : cases) {
        float got = lerp_angle(deg_to_rad(c.from_deg), deg_to_rad(c.to_deg), c.t);
        EXPECT_NEAR(rad_to_deg(got), c.want_deg, 1e-3f) << c.from_deg << " -> " << c.to_deg;
    }
}

TEST(MathHelpers, LerpAndMoveToward) {
    EXPECT_FLOAT_EQ(lerp(2.0f, 6.0f, 0.25f), 3.0f);
    expect_vec_near(lerp(Vec3(0, 0, 0), Vec3(2, 4, -8), 0.5f), Vec3(1, 2, -4), EPS);

    struct Case {
        float from, to, delta, want;
    };
    // The step never passes the target: a delta of 30 over a distance of 10 stops at 10. The
    // direction comes from the two ends, so delta stays positive when moving down.
    const Case cases[] = {
        {0, 10, 3, 3}, {0, 10, 30, 10}, {0, -10, 3, -3}, {5, 5, 1, 5}, {1, 1.5f, 0.5f, 1.5f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(move_toward(c.from, c.to, c.delta), c.want);

    // For vectors the step is measured along the straight line. The distance is 5, so 2.5 covers
    // half of every component.
    expect_vec_near(move_toward(Vec3(0, 0, 0), Vec3(3, 0, 4), 2.5f), Vec3(1.5f, 0, 2), EPS);
    expect_vec_near(move_toward(Vec3(0, 0, 0), Vec3(3, 0, 4), 6.0f), Vec3(3, 0, 4), EPS);
    // Start and target coincide here, so there is no direction to divide out, and the target must
    // be returned without NaN.
    expect_vec_near(move_toward(Vec3(1, 1, 1), Vec3(1, 1, 1), 1.0f), Vec3(1, 1, 1), EPS);
    Vec2 v = move_toward(Vec2(0, 0), Vec2(0, -10), 4.0f);
    EXPECT_NEAR(v.x, 0.0f, EPS);
    EXPECT_NEAR(v.y, -4.0f, EPS);
}

TEST(MathHelpers, Smoothstep) {
    struct Case {
        float from, to, x, want;
    };
    // The position t between the ends is clamped to 0..1 and shaped by t * t * (3 - 2 * t), so
    // 0.25 gives 0.0625 * 2.5 = 0.15625. Equal ends act as a hard step that is 1 from the edge on.
    // Swapped ends run downward, so 4.5 lies before the start at 4 and gives 0.
    const Case cases[] = {{0, 1, -1, 0}, {0, 1, 0, 0},    {0, 1, 0.5f, 0.5f}, {0, 1, 0.25f, 0.15625f},
                          {0, 1, 1, 1},  {0, 1, 2, 1},    {2, 4, 3, 0.5f},    {1, 1, 0.5f, 0},
                          {1, 1, 1, 1},  {4, 2, 3, 0.5f}, {4, 2, 4.5f, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(smoothstep(c.from, c.to, c.x), c.want, EPS) << c.from << ".." << c.to << " at " << c.x;
    }
}

TEST(MathHelpers, AnglesAndDecibels) {
    EXPECT_NEAR(deg_to_rad(180.0f), PI, EPS);
    EXPECT_NEAR(rad_to_deg(PI * 0.5f), 90.0f, 1e-4f);
    EXPECT_NEAR(db_to_linear(0.0f), 1.0f, EPS);
    // The scale is 20 * log10 of the amplitude, so about -6.02 dB halves it and +20 dB multiplies
    // it by ten.
    EXPECT_NEAR(db_to_linear(-6.0206f), 0.5f, 1e-4f);
    EXPECT_NEAR(db_to_linear(20.0f), 10.0f, 1e-4f);
    EXPECT_NEAR(linear_to_db(1.0f), 0.0f, EPS);
    EXPECT_NEAR(linear_to_db(0.1f), -20.0f, 1e-4f);
    EXPECT_NEAR(linear_to_db(db_to_linear(-13.5f)), -13.5f, 1e-4f);
    EXPECT_EQ(linear_to_db(0.0f), -INF);
    // A logarithm of a negative number would be NaN. Negative input is treated as silence instead,
    // like zero.
    EXPECT_EQ(linear_to_db(-1.0f), -INF);
}

TEST(MathHelpers, SafeNormalizedKeepsZeroAtZero) {
    expect_vec_near(safe_normalized(Vec3(0, 3, 4)), Vec3(0, 0.6f, 0.8f), EPS);
    // None of these has a usable length: the square of 1e-30 underflows to zero in a float, and
    // the other two bring in NaN or infinity. Dividing by such a length would spread bad values,
    // so the result is zero.
    const Vec3 degenerate[] = {Vec3(0), Vec3(1e-30f, 0, 0), Vec3(NaN, 1, 0), Vec3(INF, 0, 0)};
    for (Vec3 v : degenerate) EXPECT_EQ(safe_normalized(v), Vec3(0)) << v.x << " " << v.y << " " << v.z;
    EXPECT_EQ(safe_normalized(Vec2(0, 0)), Vec2(0, 0));
    Vec2 n = safe_normalized(Vec2(-5, 0));
    EXPECT_NEAR(n.x, -1.0f, EPS);
    EXPECT_NEAR(n.y, 0.0f, EPS);
}

TEST(MathHelpers, AngleBetween) {
    struct Case {
        Vec3 a, b;
        float want;
    };
    // The last pair guards precision. The cosine of 1e-4 differs from 1 by only 5e-9, which a
    // float rounds away, so an arccosine of the dot product would return 0. A zero vector counts
    // as having no angle to anything.
    const Case cases[] = {
        {Vec3(1, 0, 0), Vec3(0, 0, 1), PI / 2}, {Vec3(1, 0, 0), Vec3(-3, 0, 0), PI},
        {Vec3(0, 2, 0), Vec3(0, 5, 0), 0},      {Vec3(1, 0, 0), Vec3(1, 1, 0), PI / 4},
        {Vec3(0, 0, 0), Vec3(1, 0, 0), 0},      {Vec3(1, 0, 0), Vec3(1, 1e-4f, 0), 1e-4f},
    };
    for (const Case& c : cases) EXPECT_NEAR(angle_between(c.a, c.b), c.want, 1e-6f);
}

TEST(MathHelpers, RotationAboutAnAxisFollowsTheYawConvention) {
    // A positive turn about +Y takes +Z toward +X.
    expect_vec_near(rotated(Vec3(0, 0, 1), Vec3(0, 1, 0), PI / 2), Vec3(1, 0, 0), EPS);
    expect_vec_near(rotated(Vec3(1, 0, 0), Vec3(0, 0, 1), PI / 2), Vec3(0, 1, 0), EPS);
    expect_vec_near(rotated(Vec3(0, 1, 0), Vec3(2, 0, 0), PI / 2), Vec3(0, 0, 1), EPS); // axis length ignored
    // A zero axis defines no rotation, so the vector comes back unchanged.
    expect_vec_near(rotated(Vec3(1, 2, 3), Vec3(0), 1.0f), Vec3(1, 2, 3), EPS);

    for (float yaw : {0.0f, 0.3f, PI / 2, -2.0f, 3.0f}) {
        expect_vec_near(Basis::from_euler(Vec3(0, yaw, 0)).xform(Vec3(0, 0, 1)), yaw_dir(yaw), EPS);
        // The sample yaws lie within half a turn either way, so yaw_of() can return the same
        // number and not one a full turn apart.
        EXPECT_NEAR(yaw_of(yaw_dir(yaw)), yaw, EPS);
    }
    expect_vec_near(yaw_dir(PI / 2), Vec3(1, 0, 0), EPS);
    // Neither the height of 5 nor the vector's length affects the yaw.
    EXPECT_NEAR(yaw_of(Vec3(-1, 5, 0)), -PI / 2, EPS);
}

TEST(MathHelpers, FlatHelpersIgnoreHeight) {
    EXPECT_EQ(flat(Vec3(1, 7, -2)), Vec3(1, 0, -2));
    // The height difference of 104 is dropped, leaving the 3-4-5 triangle on the ground.
    EXPECT_FLOAT_EQ(flat_dist(Vec3(0, 100, 0), Vec3(3, -4, 4)), 5.0f);
}

TEST(MathHelpers, BoxesAndRectangles) {
    AABB box{Vec3(0, 0, 0), Vec3(2, 2, 2)};
    // A box includes its far faces when testing points, unlike Rect2 below, yet two boxes that
    // merely touch do not intersect.
    EXPECT_TRUE(box.has_point(Vec3(2, 2, 2)));
    EXPECT_TRUE(box.has_point(Vec3(1, 0, 1)));
    EXPECT_FALSE(box.has_point(Vec3(2.01f, 1, 1)));
    EXPECT_TRUE(box.intersects(AABB{Vec3(1, 1, 1), Vec3(2, 2, 2)}));
    EXPECT_FALSE(box.intersects(AABB{Vec3(2, 0, 0), Vec3(1, 1, 1)})); // touching only
    AABB m = box.merged(AABB{Vec3(-1, 3, 0), Vec3(1, 1, 1)});
    expect_vec_near(m.position, Vec3(-1, 0, 0), EPS);
    expect_vec_near(m.end(), Vec3(2, 4, 2), EPS);
    // The box grows just enough to take in the point: x reaches up to 5, y down to -1, and z
    // already covers 1. The size becomes (5, 3, 2).
    AABB e = box.expanded(Vec3(5, -1, 1));
    expect_vec_near(e.position, Vec3(0, -1, 0), EPS);
    expect_vec_near(e.size, Vec3(5, 3, 2), EPS);
    expect_vec_near(box.grown(0.5f).position, Vec3(-0.5f), EPS);
    expect_vec_near(box.center(), Vec3(1), EPS);

    Rect2 r{Vec2(10, 10), Vec2(20, 10)};
    EXPECT_TRUE(r.has_point(Vec2(10, 10)));
    EXPECT_FALSE(
        r.has_point(Vec2(30, 15))); // the far edge is outside, so tiled rectangles never share a point
    EXPECT_TRUE(r.has_point(Vec2(29.9f, 19.9f)));
    // r covers x 10 to 30 and y 10 to 20, and the other covers x 25 to 125 and y 0 to 15. The
    // overlap is x 25 to 30 and y 10 to 15.
    Rect2 i = r.intersection(Rect2{Vec2(25, 0), Vec2(100, 15)});
    EXPECT_EQ(i.position, Vec2(25, 10));
    EXPECT_EQ(i.size, Vec2(5, 5));
    // Rectangles that do not overlap give a size of zero, not a negative one.
    EXPECT_EQ(r.intersection(Rect2{Vec2(40, 40), Vec2(1, 1)}).size, Vec2(0, 0));
    EXPECT_FALSE(r.intersects(Rect2{Vec2(30, 10), Vec2(5, 5)}));
    Rect2 u = r.merged(Rect2{Vec2(0, 15), Vec2(5, 20)});
    EXPECT_EQ(u.position, Vec2(0, 10));
    EXPECT_EQ(u.end(), Vec2(30, 35));
    // The amount is added on every side, so each dimension grows by twice as much.
    EXPECT_EQ(r.grown(1).size, Vec2(22, 12));
}

} // namespace
