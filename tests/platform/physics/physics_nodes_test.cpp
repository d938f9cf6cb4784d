/*
 * Checks that body nodes keep the physics world in step with the scene tree. A static body is
 * registered on entering the tree below a space and unregistered on leaving; a character body
 * finds its world the same way and slides in it. The tests change layers, masks, boxes and
 * membership between runs, and expect the next move to see the change.
 */
#include "platform/physics/character_body_3d.h"
#include "platform/physics/physics_space_3d.h"
#include "platform/physics/static_body_3d.h"

#include "platform/core/scene_tree.h"

#include <gtest/gtest.h>

#include <memory>

using namespace plat;

namespace {

constexpr double TICK = 1.0 / 60.0;
constexpr uint32_t WORLD = 1, GATE_A = 4;

// A space with a gate-like body (2 m across x at x = 4..6, 4 m along z) and a fighter-like mover.
struct Scene {
    // The tree owns the nodes; the pointers below only refer to them.
    SceneTree tree;
    PhysicsSpace3D* space;
    StaticBody3D* gate;
    CharacterBody3D* mover;

    Scene() {
        space = tree.root()->add_child(std::make_unique<PhysicsSpace3D>("Level"));
        auto g = std::make_unique<StaticBody3D>("Gate");
        g->set_position(Vec3(5, 0, 0));
        g->set_collision_layer(GATE_A);
        // Layer and box are set before the gate joins the tree, so registering has to carry over
        // what the node already holds.
        g->add_box(Vec3(0, 1.5f, 0), Vec3(2, 3, 4));
        gate = space->add_child(std::move(g));
        // A plain node between space and mover: the space is looked up through all ancestors, not
        // just the parent.
        auto actors = space->add_child(std::make_unique<Node3D>("Actors"));
        auto m = std::make_unique<CharacterBody3D>("Fighter");
        m->set_shape(CylinderShape{0.42f, 1.4f, 0.7f});
        m->set_collision_mask(WORLD | GATE_A);
        mover = actors->add_child(std::move(m));
    }

    float run_east(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            // Set anew each tick, because a slide that hits something takes away the part of the
            // velocity going into it.
            mover->set_velocity(Vec3(8, 0, 0));
            mover->move_and_slide(TICK);
        }
        return mover->position().x;
    }
};

} // namespace

TEST(PhysicsNodes, BodiesRegisterWithTheSpaceAboveThemWhileInTheTree) {
    Scene s;
    PhysicsWorld& w = s.space->world();
    ASSERT_TRUE(w.has_body(s.gate->body_id()));
    EXPECT_EQ(w.box_count(s.gate->body_id()), 1);
    EXPECT_EQ(s.mover->world(), &w);
    // 60 ticks at 8 m/s would cover 8 m, but the gate's west face at x = 4 stops the centre one
    // radius short, at about 3.58.
    EXPECT_NEAR(s.run_east(60), 4.0f - 0.42f, 0.01f);
    EXPECT_EQ(s.mover->velocity(), Vec3(0.0f)) << "what ran into the gate is gone";

    // A box added while in the tree counts at once.
    s.gate->add_box(Vec3(0, 1.5f, 6), Vec3(2, 3, 4));
    EXPECT_EQ(w.box_count(s.gate->body_id()), 2);

    BodyId id = s.gate->body_id();
    // Holding the returned pointer keeps the gate alive, so s.gate may still be used after it has
    // left the tree.
    std::unique_ptr<Node> taken = s.space->remove_child(s.gate);
    EXPECT_FALSE(w.has_body(id));
    EXPECT_FALSE(s.gate->body_id().is_valid());
    EXPECT_GT(s.run_east(60), 8.0f);
}

TEST(PhysicsNodes, GateLayerSwitchedMidTickCountsForTheNextMover) {
    Scene s;
    s.run_east(60);
    float stopped = s.mover->position().x;
    s.gate->set_collision_layer(0); // broken
    // One free tick covers 8 / 60 = 0.133 m, just enough to pass the 0.1 check.
    EXPECT_GT(s.run_east(1), stopped + 0.1f);
    s.gate->set_collision_layer(GATE_A);
    // The mover has stepped into the gate's space, so it is put back in front before the gate must
    // stop it again.
    s.mover->set_position(Vec3(2, 0, 0));
    EXPECT_LT(s.run_east(60), 3.6f);
    s.mover->set_collision_mask(WORLD); // the gate's own team walks through
    EXPECT_GT(s.run_east(60), 6.5f);
}

TEST(PhysicsNodes, TurnedBodyUsesItsGlobalYawAndAMoverWithoutASpaceMovesFreely) {
    Scene s;
    auto b = std::make_unique<StaticBody3D>("Barricade");
    b->set_position(Vec3(0, 0, 10));
    b->set_rotation(Vec3(0, PI / 2.0f, 0)); // 2.5 m along x turned to lie along z
    b->add_box(Vec3(0, 1, 0), Vec3(2.5f, 2, 0.8f));
    StaticBody3D* barricade = s.space->add_child(std::move(b));
    EXPECT_NEAR(s.space->world().yaw(barricade->body_id()), PI / 2.0f, 1e-6f);
    std::vector<BodyId> out;
    // Turned, the box reaches 1.25 along z and 0.4 along x from (0, 10): z = 11.1 lies inside and
    // x = 1.1 outside. Without the turn both answers would swap.
    s.space->world().intersect_point(Vec3(0, 1, 11.1f), WORLD, out);
    EXPECT_EQ(out, std::vector<BodyId>{barricade->body_id()});
    s.space->world().intersect_point(Vec3(1.1f, 1, 10), WORLD, out);
    EXPECT_TRUE(out.empty());

    auto free_mover = std::make_unique<CharacterBody3D>();
    free_mover->set_position(Vec3(4, 0, 0));
    CharacterBody3D* m = s.tree.root()->add_child(std::move(free_mover));
    EXPECT_EQ(m->world(), nullptr);
    m->set_velocity(Vec3(60, 0, 0));
    m->move_and_slide(TICK);
    // With no space above it there is nothing to hit, so it moves by velocity times time: 4 + 60 /
    // 60 = 5.
    EXPECT_FLOAT_EQ(m->position().x, 5.0f);
}
