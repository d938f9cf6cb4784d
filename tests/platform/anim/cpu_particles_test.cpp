/*
 * Checks CPU particle emitters by stepping a real scene tree and reading back live counts,
 * instance transforms and colours. Tests create emitters through add_emitter, override the
 * settings they care about before the emitter's first step, and advance time with run or
 * step_frame. Fixed seeds and a step that is exact in binary make results repeatable, so exact
 * counts can be expected and whole transform lists compared with same.
 */
#include <gtest/gtest.h>

#include "platform/core/scene_tree.h"
#include "platform/scene/cpu_particles_3d.h"

using namespace plat;

namespace {

// An emitter that stands still: no gravity, no speed, unless a test sets them.
CpuParticles3D* add_emitter(Node& parent, int amount, float lifetime) {
    auto* p = parent.add_child(std::make_unique<CpuParticles3D>("Fx"));
    p->set_seed(11);
    p->set_amount(amount);
    p->set_lifetime(lifetime);
    p->set_gravity(Vec3(0));
    p->set_initial_velocity(0, 0);
    return p;
}

// Steps of 1/64 s, exact in binary, so no step lands on an emission time by rounding.
void run(SceneTree& tree, double seconds) {
    // Time is rounded to the nearest whole step: 0.3 s is 19.2 steps and runs 19, while 1.0 / 64
    // runs exactly one.
    for (int i = 0, n = static_cast<int>(seconds * 64 + 0.5); i < n; ++i) tree.step_frame(1.0 / 64);
}

bool same(const std::vector<Transform3D>& a, const std::vector<Transform3D>& b) {
    // Checked first because the loop indexes b by a's length. The comparison has no tolerance, so
    // it suits only runs that should do identical arithmetic.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].basis.m != b[i].basis.m || a[i].origin != b[i].origin) return false;
    return true;
}

} // namespace

TEST(CpuParticles3D, CountsOverTimeForContinuousAndOneShotEmitters) {
    SceneTree tree;
    CpuParticles3D* steady = add_emitter(*tree.root(), 10, 1.0f);
    CpuParticles3D* burst = add_emitter(*tree.root(), 10, 0.5f);
    burst->set_one_shot(true);
    burst->set_explosiveness(0.92f);
    // Expected state at an absolute time. Rows must rise in time, since the loop runs only the
    // difference to the row before.
    struct Step {
        double until;
        int steady, burst;
        bool burst_emitting;
    };
    // Continuous: particle i leaves at 0.1 i and lives 1 s, so the count climbs to 10 and stays.
    // One-shot: all ten leave within 0.04 s, each lives 0.5 s; the emitter stops after one cycle.
    const Step steps[] = {{1.0 / 64, 1, 4, true},   {16.0 / 64, 3, 10, true},  {32.0 / 64, 5, 9, false},
                          {40.0 / 64, 7, 0, false}, {65.0 / 64, 10, 0, false}, {100.0 / 64, 10, 0, false}};
    // Burst particle i leaves at 0.004 i: ten share 0.5 * 0.08 = 0.04 s. At 1/64 = 0.0156 s
    // numbers 0 to 3 are out; at 0.5 s number 0 has just died and nine remain. The steady count at
    // 0.5 s is 5, because the particle due at exactly that time is not out yet.
    double t = 0;
    for (const Step& s : steps) {
        run(tree, s.until - t);
        t = s.until;
        EXPECT_EQ(steady->live_count(), s.steady) << "t=" << t;
        EXPECT_EQ(burst->live_count(), s.burst) << "t=" << t;
        EXPECT_EQ(burst->is_emitting(), s.burst_emitting) << "t=" << t;
        EXPECT_EQ(steady->visible_instance_count(), s.steady) << "one drawn instance per live particle";
    }
    EXPECT_EQ(steady->instance_count(), 10);
    EXPECT_FALSE(steady->cast_shadow());

    // Restart drops the live particles and runs a new cycle; switching off lets the live ones run out.
    burst->restart();
    EXPECT_EQ(burst->live_count(), 0);
    EXPECT_EQ(burst->visible_instance_count(), 0);
    run(tree, 0.25);
    EXPECT_EQ(burst->live_count(), 10);
    // Steady has run 1.8125 s here. At 2.3125 s the particles emitted from 1.4 to 1.8 s are still
    // younger than 1 s, which makes five; at 2.8125 s the last of them is gone.
    steady->set_emitting(false);
    run(tree, 0.5);
    EXPECT_EQ(steady->live_count(), 5) << "the five emitted last live on";
    run(tree, 0.5);
    EXPECT_EQ(steady->live_count(), 0);
}

TEST(CpuParticles3D, ColourRampAndScaleCurveAtMidLife) {
    SceneTree tree;
    CpuParticles3D* p = add_emitter(*tree.root(), 1, 1.0f);
    p->set_color(Color{1.0f, 0.5f, 0.25f, 0.8f});
    p->set_color_ramp(Gradient::linear(Color{1, 1, 1, 1}, Color{1, 1, 1, 0}));
    p->set_scale_range(2.0f, 2.0f);
    p->set_scale_curve(Curve::linear(1.0f, 0.15f));
    run(tree, 0.5);
    ASSERT_EQ(p->live_count(), 1);
    // Halfway through its 1 s life the ramp gives alpha 0.5, so 0.8 becomes 0.4. The curve from 1
    // to 0.15 gives 0.575, which multiplies the fixed scale of 2.
    Color c = p->instance_color(0);
    EXPECT_NEAR(c.r, 1.0f, 1e-5f);
    EXPECT_NEAR(c.g, 0.5f, 1e-5f);
    EXPECT_NEAR(c.b, 0.25f, 1e-5f);
    EXPECT_NEAR(c.a, 0.4f, 1e-5f) << "half of the emit colour's alpha";
    EXPECT_NEAR(p->instance_transform(0).basis.get_scale().x, 2.0f * 0.575f, 1e-5f);
}

TEST(CpuParticles3D, MotionDirectionDampingAndShapes) {
    SceneTree tree;
    CpuParticles3D* p = add_emitter(*tree.root(), 1, 2.0f);
    p->set_direction(Vec3(1, 0, 0));
    p->set_spread(0.0f);
    p->set_initial_velocity(2.0f, 2.0f);
    p->set_damping(2.0f, 2.0f);
    run(tree, 0.5);
    // Speed 2 losing 2 per second: x = 2t − t².
    Vec3 at = p->instance_transform(0).origin;
    EXPECT_NEAR(at.x, 0.75f, 1e-3f);
    EXPECT_NEAR(at.y, 0.0f, 1e-5f);
    run(tree, 1.0);
    // Speed reaches zero at t = 1 s with x = 1. The formula carried on to 1.5 s would give 3 -
    // 2.25 = 0.75, so 1.0 shows the particle stayed put.
    EXPECT_NEAR(p->instance_transform(0).origin.x, 1.0f, 1e-3f) << "damping stops it, never reverses it";

    // Gravity pulls; sphere and box shapes place particles inside them.
    struct Case {
        CpuParticles3D::Shape shape;
        Vec3 extents;
    };
    for (const Case& c : {Case{CpuParticles3D::Shape::SPHERE, Vec3(0.5f)},
                          Case{CpuParticles3D::Shape::BOX, Vec3(1, 0, 0.25f)}}) {
        CpuParticles3D* e = add_emitter(*tree.root(), 40, 1.0f);
        // Explosiveness 1 sends all 40 out in one step. With neither speed nor gravity they stay
        // at their birth places, so the origins read below are samples of the shape.
        e->set_explosiveness(1.0f);
        e->set_emission_shape(c.shape);
        e->set_emission_sphere_radius(c.extents.x);
        e->set_emission_box_extents(c.extents);
        tree.step_frame(1.0 / 64);
        ASSERT_EQ(e->live_count(), 40);
        float max_x = 0;
        for (int i = 0; i < 40; ++i) {
            Vec3 o = e->instance_transform(i).origin;
            if (c.shape == CpuParticles3D::Shape::SPHERE)
                EXPECT_LE(glm::length(o), 0.5f + 1e-5f);
            else
                EXPECT_TRUE(std::abs(o.x) <= 1 && o.y == 0 && std::abs(o.z) <= 0.25f) << o.x << " " << o.z;
            max_x = std::max(max_x, std::abs(o.x));
        }
        EXPECT_GT(max_x, 0.2f) << "spread over the shape, not all at the centre";
    }
}

TEST(CpuParticles3D, PausedWithItsNode) {
    SceneTree tree;
    CpuParticles3D* p = add_emitter(*tree.root(), 10, 1.0f);
    p->set_initial_velocity(1.0f, 3.0f);
    p->set_gravity(Vec3(0, -9.8f, 0));
    run(tree, 0.3);
    int live = p->live_count();
    std::vector<Transform3D> before = p->instance_transforms();
    tree.set_paused(true);
    run(tree, 0.5);
    EXPECT_EQ(p->live_count(), live);
    EXPECT_TRUE(same(p->instance_transforms(), before));
    tree.set_paused(false);
    run(tree, 1.0 / 64);
    EXPECT_FALSE(same(p->instance_transforms(), before));
}

TEST(CpuParticles3D, SameSeedSameParticles) {
    SceneTree tree;
    // Spread, speed, damping and scale get real ranges, so the seed has something to decide.
    auto make = [&](uint64_t seed) {
        CpuParticles3D* p = add_emitter(*tree.root(), 12, 0.7f);
        p->set_seed(seed);
        p->set_spread(PI);
        p->set_initial_velocity(1.0f, 4.0f);
        p->set_damping(1.0f, 3.0f);
        p->set_scale_range(0.6f, 1.0f);
        p->set_gravity(Vec3(0, -9, 0));
        return p;
    };
    CpuParticles3D* a = make(7);
    CpuParticles3D* b = make(7);
    CpuParticles3D* c = make(8);
    run(tree, 0.4);
    EXPECT_TRUE(same(a->instance_transforms(), b->instance_transforms()));
    EXPECT_FALSE(same(a->instance_transforms(), c->instance_transforms()));
}

TEST(CpuParticles3D, LocalParticlesFollowTheirParentWorldOnesStay) {
    SceneTree tree;
    auto* holder = tree.root()->add_child(std::make_unique<Node3D>("Holder"));
    CpuParticles3D* local = add_emitter(*holder, 1, 5.0f);
    local->set_local_coords(true);
    CpuParticles3D* world = add_emitter(*holder, 1, 5.0f);
    // Emits both particles while the holder is at the origin. Their 5 s life outlasts the move, so
    // no new particle replaces them.
    run(tree, 1.0 / 64);
    holder->set_position(Vec3(3, 0, 0));
    holder->set_rotation(Vec3(0, PI / 2, 0));
    run(tree, 1.0 / 64);
    EXPECT_TRUE(local->instance_transform(0).origin == Vec3(0)) << "moves and turns with the parent";
    // Instance transforms are relative to the emitter, hence to_global. The stored origin must
    // shift against the holder's move for the result to stay at zero.
    EXPECT_NEAR(glm::distance(world->to_global(world->instance_transform(0).origin), Vec3(0)), 0.0f, 1e-5f)
        << "stays where it was emitted";
    // Emitted after the move, a world particle starts at the emitter's new place.
    world->restart();
    run(tree, 1.0 / 64);
    EXPECT_NEAR(glm::distance(world->to_global(world->instance_transform(0).origin), Vec3(3, 0, 0)), 0.0f,
                1e-5f);
}
