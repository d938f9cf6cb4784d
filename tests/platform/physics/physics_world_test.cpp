#include "platform/physics/physics_world.h"

#include "platform/core/rng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using plat::BodyId;
using plat::CylinderShape;
using plat::PhysicsWorld;
using plat::SlideResult;
using plat::Vec3;

namespace {

constexpr float TICK = 1.0f / 60.0f;
constexpr float MARGIN = PhysicsWorld::SAFE_MARGIN;
// The fighter's body: radius 0.42, 1.4 tall, centred 0.7 above the feet.
const CylinderShape FIGHTER{0.42f, 1.4f, 0.7f};
constexpr uint32_t WORLD = 1, WATER = 2, GATE_A = 4, GATE_B = 8;

// A box spanning [lo, hi] as one body on a layer.
BodyId add_block(PhysicsWorld& w, Vec3 lo, Vec3 hi, uint32_t layer = WORLD) {
    BodyId b = w.add_static_body(Vec3(0.0f), 0.0f, layer);
    w.add_box(b, (lo + hi) * 0.5f, hi - lo);
    return b;
}

// The flat distance from a point to the box [lo, hi] seen from above; negative inside.
float flat_gap(Vec3 p, Vec3 lo, Vec3 hi) {
    float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
    if (dx == 0.0f && dz == 0.0f) return -std::min({p.x - lo.x, hi.x - p.x, p.z - lo.z, hi.z - p.z});
    return std::sqrt(dx * dx + dz * dz);
}

SlideResult run(const PhysicsWorld& w, Vec3& pos, Vec3 vel, int ticks, uint32_t mask = WORLD) {
    SlideResult r;
    for (int i = 0; i < ticks; ++i) {
        r = w.move_and_slide(pos, FIGHTER, mask, vel, TICK);
        pos = r.position;
    }
    return r;
}

} // namespace

TEST(PhysicsWorld, FreeMoveGoesTheWholeWay) {
    PhysicsWorld w;
    add_block(w, Vec3(10, -2, 10), Vec3(12, 10, 12));
    SlideResult r = w.move_and_slide(Vec3(0, 0.5f, 0), FIGHTER, WORLD, Vec3(6, 0, -3), 0.5f);
    EXPECT_FLOAT_EQ(r.position.x, 3.0f);
    EXPECT_FLOAT_EQ(r.position.y, 0.5f);
    EXPECT_FLOAT_EQ(r.position.z, -1.5f);
    EXPECT_EQ(r.collisions, 0);
    EXPECT_EQ(r.velocity, Vec3(6, 0, -3));
}

TEST(PhysicsWorld, SlidesAlongAWallKeepingTheTangentialPart) {
    // A wall whose west face is x = 4; the mover runs diagonally into it.
    PhysicsWorld w;
    add_block(w, Vec3(4, -2, -20), Vec3(6, 10, 20));
    Vec3 pos(3.0f, 0.0f, 0.0f);
    SlideResult r = run(w, pos, Vec3(5, 0, 5), 30);
    EXPECT_NEAR(pos.x, 4.0f - 0.42f - MARGIN, 1e-4f);
    EXPECT_NEAR(pos.z, 2.5f, 1e-3f) << "the part along the wall is kept in full";
    EXPECT_GE(r.collisions, 1);
    EXPECT_NEAR(r.normal.x, -1.0f, 1e-6f);
    EXPECT_NEAR(r.velocity.x, 0.0f, 1e-6f) << "the part into the wall is taken away";
    EXPECT_NEAR(r.velocity.z, 5.0f, 1e-6f);
}

TEST(PhysicsWorld, StopsInAConcaveCornerOfTwoBoxes) {
    // An L of two boxes: a wall east (x >= 4) and a wall south (z >= 4), rows side by side as a level
    // builds them.
    PhysicsWorld w;
    add_block(w, Vec3(4, -2, -10), Vec3(6, 10, 2));
    add_block(w, Vec3(4, -2, 2), Vec3(6, 10, 4));
    add_block(w, Vec3(-10, -2, 4), Vec3(6, 10, 6));
    for (Vec3 vel : {Vec3(20, 0, 20), Vec3(30, 0, 5), Vec3(5, 0, 30)}) {
        Vec3 pos(0.0f, 0.0f, 0.0f);
        run(w, pos, vel, 120);
        EXPECT_NEAR(pos.x, 4.0f - 0.42f, 2.5f * MARGIN) << vel.x << "," << vel.z;
        EXPECT_NEAR(pos.z, 4.0f - 0.42f, 2.5f * MARGIN) << vel.x << "," << vel.z;
    }
}

TEST(PhysicsWorld, SlidesAlongSeamsOfRowBoxesAndRoundsConvexCorners) {
    // A wall built of one box per 2 m row: sliding along it never snags on the seams.
    PhysicsWorld w;
    for (int row = 0; row < 10; ++row) add_block(w, Vec3(4, -2, row * 2.0f), Vec3(6, 10, row * 2.0f + 2));
    Vec3 pos(3.5f, 0.0f, 0.5f);
    run(w, pos, Vec3(2, 0, 8), 60); // 8 m along the wall
    EXPECT_NEAR(pos.z, 8.5f, 1e-3f);
    EXPECT_NEAR(pos.x, 4.0f - 0.42f - MARGIN, 1e-4f);
    // Past the wall's end the mover is free again and rounds the corner.
    run(w, pos, Vec3(2, 0, 8), 180);
    EXPECT_GT(pos.x, 5.0f);
    EXPECT_GT(pos.z, 30.0f);
}

TEST(PhysicsWorld, FastMoversDoNotTunnelThroughATwoMetreBox) {
    // A 2 m box and movers at dash and knockback speeds (and far beyond) from every side and angle. Each
    // tick's way from the old to the new position keeps the body's radius from the box all along.
    const Vec3 lo(-1, -2, -1), hi(1, 10, 1);
    PhysicsWorld w;
    add_block(w, lo, hi);
    for (float speed : {5.5f, 12.0f, 20.0f, 30.0f, 75.0f, 200.0f}) {
        for (int a = 0; a < 48; ++a) {
            float angle = a * plat::TAU / 48.0f;
            Vec3 dir(std::sin(angle), 0.0f, std::cos(angle));
            // Start 3 m out, aimed through the box slightly off its middle.
            Vec3 pos = -dir * 3.0f + Vec3(dir.z, 0.0f, -dir.x) * 0.3f;
            for (int t = 0; t < 30; ++t) {
                Vec3 next = w.move_and_slide(pos, FIGHTER, WORLD, dir * speed, TICK).position;
                for (int k = 0; k <= 256; ++k) {
                    Vec3 p = glm::mix(pos, next, k / 256.0f);
                    ASSERT_GE(flat_gap(p, lo, hi), 0.42f - 1e-4f) << "speed " << speed << " angle " << a;
                }
                pos = next;
            }
        }
    }
}

TEST(PhysicsWorld, MaskAndLayerRuleIsOneWay) {
    // A mover is stopped exactly when mover.mask & obstacle.layer is not 0.
    struct Case {
        uint32_t layer;
        uint32_t mask;
        bool blocked;
    };
    const Case cases[] = {
        {WORLD, WORLD | WATER | GATE_B, true},
        {WATER, WORLD | WATER, true},
        {GATE_A, WORLD | WATER | GATE_B, false},
        {GATE_B, WORLD | WATER | GATE_B, true},
        {WORLD, 0, false},
        {0, 0xffffffffu, false},
        {GATE_A | GATE_B, GATE_B, true},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        add_block(w, Vec3(2, -2, -5), Vec3(4, 10, 5), c.layer);
        Vec3 pos(0.0f);
        run(w, pos, Vec3(10, 0, 0), 60, c.mask);
        EXPECT_EQ(pos.x < 2.0f, c.blocked) << "layer " << c.layer << " mask " << c.mask << " x " << pos.x;
    }
}

TEST(PhysicsWorld, LayerAndMaskChangesCountForTheNextSlideInTheSameTick) {
    PhysicsWorld w;
    BodyId gate = add_block(w, Vec3(2, -2, -5), Vec3(4, 10, 5), GATE_A);
    const Vec3 start(1.0f, 0.0f, 0.0f), vel(30, 0, 0);
    auto slide = [&](uint32_t mask) { return w.move_and_slide(start, FIGHTER, mask, vel, TICK).position.x; };

    EXPECT_LT(slide(GATE_A), 2.0f - 0.42f + 0.01f);
    w.set_layer(gate, 0); // the gate breaks
    EXPECT_FLOAT_EQ(slide(GATE_A), 1.5f);
    w.set_layer(gate, GATE_A); // rebuilt within the same tick
    EXPECT_LT(slide(GATE_A), 1.6f);
    EXPECT_FLOAT_EQ(slide(0), 1.5f) << "a mover with mask 0 (a hop) passes";
    EXPECT_EQ(w.layer(gate), GATE_A);
}

TEST(PhysicsWorld, TurnedBoxStopsAndSlides) {
    // A barricade turned by 45 degrees: 2.5 wide, 0.8 deep.
    PhysicsWorld w;
    const float yaw = plat::PI / 4.0f;
    BodyId b = w.add_static_body(Vec3(0, 0, 0), yaw, GATE_B);
    w.add_box(b, Vec3(0, 1, 0), Vec3(2.5f, 2.0f, 0.8f));
    // Its face normal toward -z turned by the yaw.
    Vec3 n(-std::sin(yaw), 0.0f, -std::cos(yaw));
    Vec3 pos = n * 3.0f;
    SlideResult r = run(w, pos, -n * 10.0f, 30, GATE_B);
    EXPECT_NEAR(glm::dot(pos, n), 0.4f + 0.42f + MARGIN, 1e-3f);
    EXPECT_NEAR(r.normal.x, n.x, 1e-4f);
    EXPECT_NEAR(r.normal.z, n.z, 1e-4f);
}

TEST(PhysicsWorld, HeightDecidesWhichBoxesCount) {
    // The cylinder spans feet to feet + 1.4; boxes wholly below or above it (touching included) let it
    // pass.
    struct Case {
        float lo, hi;
        bool blocked;
    };
    for (Case c : {Case{-2.0f, 10.0f, true}, Case{-2.0f, 0.0f, false}, Case{1.4f, 3.0f, false},
                   Case{-1.0f, 0.01f, true}, Case{1.39f, 2.0f, true}}) {
        PhysicsWorld w;
        add_block(w, Vec3(2, c.lo, -5), Vec3(4, c.hi, 5));
        Vec3 pos(0.0f);
        run(w, pos, Vec3(10, 0, 0), 60);
        EXPECT_EQ(pos.x < 2.0f, c.blocked) << c.lo << ".." << c.hi;
    }
    // The vertical part of a move is applied as it is, before the sweep.
    PhysicsWorld w;
    add_block(w, Vec3(2, -2, -5), Vec3(4, 0, 5));
    SlideResult r = w.move_and_slide(Vec3(0, 1, 0), FIGHTER, WORLD, Vec3(60, -60, 0), TICK);
    EXPECT_FLOAT_EQ(r.position.y, 0.0f);
    EXPECT_FLOAT_EQ(r.position.x, 1.0f);
}

TEST(PhysicsWorld, StartingInsideIsPushedOutTheShortestWay) {
    PhysicsWorld w;
    const Vec3 lo(0, -2, 0), hi(2, 10, 6);
    add_block(w, lo, hi);
    // Near the west face; then overlapping only the rim at the south face.
    SlideResult r = w.move_and_slide(Vec3(0.3f, 0, 3), FIGHTER, WORLD, Vec3(0.0f), TICK);
    EXPECT_NEAR(r.position.x, -0.42f - MARGIN, 1e-5f);
    EXPECT_FLOAT_EQ(r.position.z, 3.0f);
    r = w.move_and_slide(Vec3(1, 0, 6.2f), FIGHTER, WORLD, Vec3(0.0f), TICK);
    EXPECT_NEAR(r.position.z, 6.0f + 0.42f + MARGIN, 1e-5f);
    EXPECT_GE(flat_gap(r.position, lo, hi), 0.42f);
}

TEST(PhysicsWorld, RayHitsTheNearestBoxWithItsNormal) {
    PhysicsWorld w;
    BodyId near_box = add_block(w, Vec3(4, 0, -1), Vec3(6, 2, 1));
    add_block(w, Vec3(8, 0, -1), Vec3(10, 2, 1));
    BodyId water = add_block(w, Vec3(1, -1, -1), Vec3(2, 0.5f, 1), WATER);
    BodyId turned = w.add_static_body(Vec3(0, 0, 10), plat::PI / 2.0f, WORLD);
    w.add_box(turned, Vec3(0, 1, 0), Vec3(4.0f, 2.0f, 1.0f)); // 4 m along x becomes 4 m along z

    struct Case {
        Vec3 from, to;
        uint32_t mask;
        bool hit;
        Vec3 position, normal;
    };
    const Case cases[] = {
        {Vec3(0, 1, 0), Vec3(20, 1, 0), WORLD, true, Vec3(4, 1, 0), Vec3(-1, 0, 0)},
        {Vec3(20, 1, 0), Vec3(0, 1, 0), WORLD, true, Vec3(10, 1, 0), Vec3(1, 0, 0)},
        {Vec3(0, 1, 0), Vec3(3, 1, 0), WORLD, false, {}, {}},
        {Vec3(0, 0.2f, 0), Vec3(20, 0.2f, 0), WORLD | WATER, true, Vec3(1, 0.2f, 0), Vec3(-1, 0, 0)},
        {Vec3(5, 6, 0), Vec3(5, -6, 0), WORLD, true, Vec3(5, 2, 0), Vec3(0, 1, 0)},
        {Vec3(0, 3, 0), Vec3(20, 3, 0), WORLD, false, {}, {}},
        {Vec3(-5, 1, 11.9f), Vec3(5, 1, 11.9f), WORLD, true, Vec3(-0.5f, 1, 11.9f), Vec3(-1, 0, 0)},
        {Vec3(-5, 1, 12.1f), Vec3(5, 1, 12.1f), WORLD, false, {}, {}},
        {Vec3(5, 1, 0), Vec3(20, 1, 0), WORLD, true, Vec3(5, 1, 0), Vec3(0.0f)}, // starts inside
    };
    for (const Case& c : cases) {
        auto hit = w.intersect_ray(c.from, c.to, c.mask);
        ASSERT_EQ(hit.has_value(), c.hit) << c.from.x << "," << c.from.z << " -> " << c.to.x;
        if (!hit) continue;
        EXPECT_NEAR(glm::distance(hit->position, c.position), 0.0f, 1e-4f) << c.from.x << " -> " << c.to.x;
        EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.0f, 1e-4f) << c.from.x << " -> " << c.to.x;
        EXPECT_NEAR(hit->fraction, glm::distance(c.from, c.position) / glm::distance(c.from, c.to), 1e-5f);
    }
    EXPECT_EQ(w.intersect_ray(Vec3(0, 1, 0), Vec3(20, 1, 0), WORLD)->body, near_box);
    EXPECT_EQ(w.intersect_ray(Vec3(0, 0.2f, 0), Vec3(20, 0.2f, 0), WATER)->body, water);
}

TEST(PhysicsWorld, OverlapQueriesFindBodiesInOrderOnce) {
    PhysicsWorld w;
    BodyId a = w.add_static_body(Vec3(0.0f), 0.0f, WORLD);
    w.add_box(a, Vec3(1, 0, 1), Vec3(2, 2, 2)); // x, z in [0, 2]
    w.add_box(a, Vec3(3, 0, 1), Vec3(2, 2, 2)); // x in [2, 4]
    BodyId b = add_block(w, Vec3(5, -1, 0), Vec3(7, 1, 2), GATE_A);
    BodyId turned = w.add_static_body(Vec3(10, 0, 10), plat::PI / 4.0f, WORLD);
    w.add_box(turned, Vec3(0.0f), Vec3(2, 2, 2)); // a diamond reaching 1.414 from its centre

    std::vector<BodyId> out;
    w.intersect_point(Vec3(2, 0, 1), WORLD | GATE_A, out);
    EXPECT_EQ(out, std::vector<BodyId>{a}) << "a point on the seam of two boxes of one body";
    w.intersect_point(Vec3(7, 1, 2), WORLD | GATE_A, out);
    EXPECT_EQ(out, std::vector<BodyId>{b}) << "a corner point is inside";
    w.intersect_point(Vec3(11.2f, 0, 10), WORLD, out);
    EXPECT_EQ(out, std::vector<BodyId>{turned});
    w.intersect_point(Vec3(11.2f, 0, 11.2f), WORLD, out);
    EXPECT_TRUE(out.empty());

    w.intersect_box(Vec3(4.5f, 0, 1), Vec3(2, 1, 1), 0.0f, WORLD | GATE_A, out);
    EXPECT_EQ(out, (std::vector<BodyId>{a, b}));
    w.intersect_box(Vec3(4.5f, 0, 1), Vec3(1, 1, 1), 0.0f, WORLD | GATE_A, out);
    EXPECT_TRUE(out.empty()) << "boxes that only touch do not overlap";
    w.intersect_box(Vec3(4.5f, 0, 1), Vec3(2, 1, 1), 0.0f, GATE_A, out);
    EXPECT_EQ(out, std::vector<BodyId>{b});
    // Squares beside the diamond, square on or turned the same way (corner to corner).
    struct Probe {
        float x, yaw;
        bool hit;
    };
    for (Probe p : {Probe{12.3f, 0.0f, true}, Probe{12.5f, 0.0f, false}, Probe{12.7f, plat::PI / 4.0f, true},
                    Probe{13.0f, plat::PI / 4.0f, false}}) {
        w.intersect_box(Vec3(p.x, 0, 10), Vec3(2, 2, 2), p.yaw, WORLD, out);
        EXPECT_EQ(out.size(), p.hit ? 1u : 0u) << p.x << " turned " << p.yaw;
    }

    w.intersect_cylinder(Vec3(8, 0, 1), FIGHTER, GATE_A, out);
    EXPECT_TRUE(out.empty()) << "0.42 from the face of a box 1 m from the centre";
    w.intersect_cylinder(Vec3(7.4f, 0, 1), FIGHTER, GATE_A, out);
    EXPECT_EQ(out, std::vector<BodyId>{b});
    w.intersect_cylinder(Vec3(6, 1.0f, 1), FIGHTER, GATE_A, out);
    EXPECT_TRUE(out.empty()) << "standing on its top";
}

TEST(PhysicsWorld, RemovedBodiesStopCountingAndTheirIdsGoStale) {
    PhysicsWorld w;
    BodyId a = add_block(w, Vec3(2, -2, -5), Vec3(4, 10, 5));
    Vec3 pos(0.0f);
    run(w, pos, Vec3(10, 0, 0), 30);
    EXPECT_LT(pos.x, 2.0f);
    w.remove_body(a);
    EXPECT_FALSE(w.has_body(a));
    EXPECT_EQ(w.body_count(), 0);
    BodyId again = w.add_static_body(Vec3(0.0f), 0.0f, WATER);
    EXPECT_EQ(again.slot, a.slot);
    EXPECT_NE(again, a);
    w.set_layer(a, WORLD); // a stale id changes nothing
    EXPECT_EQ(w.layer(again), WATER);
    run(w, pos, Vec3(10, 0, 0), 30);
    EXPECT_GT(pos.x, 4.0f);
}

TEST(PhysicsWorld, BadInputMovesNothing) {
    PhysicsWorld w;
    add_block(w, Vec3(2, -2, -5), Vec3(4, 10, 5));
    const float nan = std::nanf(""), inf = INFINITY;
    for (Vec3 vel : {Vec3(nan, 0, 0), Vec3(inf, 0, 0), Vec3(0, 0, -inf)}) {
        SlideResult r = w.move_and_slide(Vec3(1, 0, 0), FIGHTER, WORLD, vel, TICK);
        EXPECT_EQ(r.position, Vec3(1, 0, 0));
    }
    EXPECT_FALSE(w.intersect_ray(Vec3(nan, 0, 0), Vec3(5, 0, 0), WORLD).has_value());
    BodyId b = w.add_static_body();
    EXPECT_EQ(w.add_box(b, Vec3(0.0f), Vec3(-1, 1, 1)), -1);
    EXPECT_EQ(w.add_box(b, Vec3(nan, 0, 0), Vec3(1, 1, 1)), -1);
    EXPECT_EQ(w.add_box(BodyId{}, Vec3(0.0f), Vec3(1, 1, 1)), -1);
}

namespace {

// A level-like field of row boxes, some of them water.
void add_row_field(PhysicsWorld& w, plat::Rng& rng) {
    for (int row = 0; row < 36; ++row) {
        int x = 0;
        while (x < 67) {
            int len = rng.randi_range(1, 6);
            if (rng.chance(0.3f) || row == 0 || row == 35) {
                add_block(w, Vec3(2.0f * x, -2, 2.0f * row), Vec3(2.0f * (x + len), 10, 2.0f * row + 2),
                          rng.chance(0.2f) ? WATER : WORLD);
            }
            x += len;
        }
    }
}

// 21 movers at random places with random velocities up to 30 m/s.
void add_movers(plat::Rng& rng, std::vector<Vec3>& pos, std::vector<Vec3>& vel) {
    for (int i = 0; i < 21; ++i) {
        pos.push_back(Vec3(rng.randf_range(4, 130), 0, rng.randf_range(4, 68)));
        float a = rng.randf_range(0, plat::TAU);
        vel.push_back(Vec3(std::sin(a), 0, std::cos(a)) * rng.randf_range(3, 30));
    }
}

void append_bits(std::vector<uint32_t>& bits, Vec3 v) {
    uint32_t b[3];
    std::memcpy(b, &v, sizeof b);
    bits.insert(bits.end(), b, b + 3);
}

// The row field and 21 movers with scripted velocities; returns every position bit.
std::vector<uint32_t> scripted_run(bool with_far_bodies) {
    PhysicsWorld w;
    if (with_far_bodies) {
        // Bodies far away change the broadphase grid's extent and cells but must not change a result.
        add_block(w, Vec3(-500, -2, -500), Vec3(-498, 10, -498));
        add_block(w, Vec3(900, -2, 40), Vec3(902, 10, 42), WATER);
    }
    plat::Rng rng(4242);
    add_row_field(w, rng);
    std::vector<Vec3> pos, vel;
    add_movers(rng, pos, vel);
    std::vector<uint32_t> bits;
    for (int t = 0; t < 240; ++t) {
        for (int i = 0; i < 21; ++i) {
            SlideResult r = w.move_and_slide(pos[i], FIGHTER, WORLD | WATER, vel[i], TICK);
            pos[i] = r.position;
            if (t % 40 == 39) vel[i] = Vec3(vel[i].z, 0, -vel[i].x); // turn a quarter now and then
            append_bits(bits, pos[i]);
        }
    }
    return bits;
}

// Movers in two worlds, each mover switching worlds now and then, while the worlds change under them:
// bodies moved, removed and added, a layer switched, masks changed, movers carried far, a tick without
// motion. Returns every position and velocity bit and the collision counts.
std::vector<uint32_t> changing_worlds_run(bool keep_neighbourhoods) {
    PhysicsWorld worlds[2];
    plat::Rng rng(977);
    add_row_field(worlds[0], rng);
    add_row_field(worlds[1], rng);
    BodyId gate = add_block(worlds[0], Vec3(60, -2, 30), Vec3(62, 10, 36), GATE_A);
    std::vector<Vec3> pos, vel;
    add_movers(rng, pos, vel);
    std::vector<plat::SlideNeighbourhood> around(pos.size());
    std::vector<BodyId> added;
    std::vector<uint32_t> bits;
    for (int t = 0; t < 300; ++t) {
        if (t == 50) worlds[0].set_layer(gate, WORLD);
        if (t == 90) worlds[0].set_transform(gate, Vec3(-20, 0, 4), 0.3f);
        if (t == 130) added.push_back(add_block(worlds[1], Vec3(30, -2, 20), Vec3(90, 10, 23)));
        if (t == 170) worlds[1].remove_body(added.back());
        if (t == 210) pos[3] = Vec3(120, 0, 60); // carried across the map in one tick
        for (size_t i = 0; i < pos.size(); ++i) {
            const PhysicsWorld& w = worlds[(i + size_t(t / 60)) % 2];
            uint32_t mask = (t / 25) % 3 == 0 ? (WORLD | GATE_A) : (WORLD | WATER);
            Vec3 v = t == 260 ? Vec3(0.0f) : vel[i];
            SlideResult r = w.move_and_slide(pos[i], FIGHTER, mask, v, TICK,
                                             keep_neighbourhoods ? &around[i] : nullptr);
            pos[i] = r.position;
            if (t % 40 == 39) vel[i] = Vec3(vel[i].z, 0, -vel[i].x);
            append_bits(bits, r.position);
            append_bits(bits, r.velocity);
            bits.push_back(uint32_t(r.collisions));
        }
    }
    return bits;
}

} // namespace

TEST(PhysicsWorld, SameCallsGiveBitIdenticalResultsWhateverTheBroadphase) {
    std::vector<uint32_t> a = scripted_run(false);
    EXPECT_EQ(a, scripted_run(false));
    EXPECT_EQ(a, scripted_run(true));
}

// A mover that keeps its neighbourhood between moves slides exactly as one that does not.
TEST(PhysicsWorld, AKeptNeighbourhoodChangesNoSlideWhateverChangesAroundIt) {
    EXPECT_EQ(changing_worlds_run(true), changing_worlds_run(false));
}
