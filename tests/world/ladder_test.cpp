/*
 * Puts a Ladder into a test world and checks who may use it, how a climb carries a unit and when
 * the ladder goes away. In each test, setup sets the team and both ends before the world takes
 * ownership. The last two tests therefore watch the ladder through a weak handle, which turns
 * false once it is gone.
 */
#include "game/match_world.h"
#include "platform/core/weak.h"
#include "units/unit_world.h"
#include "world/ladder.h"

#include <gtest/gtest.h>

using plat::Vec3;

TEST(Ladder, OnlyItsTeamClimbsFromStrictlyWithinReach) {
    UnitWorld w;
    auto l = std::make_unique<Ladder>();
    l->setup(0, Vec3(10.0f, 0.0f, 10.0f), Vec3(10.0f, 0.0f, 16.0f));
    Ladder* ladder = w.space->add_child(std::move(l));
    Unit* own = w.add(0, Vec3(10.0f, 0.0f, 7.5f));
    // Stands right on the ladder's foot, so only its team can be the reason it is refused.
    Unit* enemy = w.add(1, Vec3(10.0f, 0.0f, 10.0f));
    EXPECT_TRUE(ladder->uses(own));
    own->set_global_position(Vec3(10.0f, 0.0f, 7.4f));
    EXPECT_FALSE(ladder->uses(own));
    EXPECT_FALSE(ladder->uses(enemy));
    // Just 1 m from the foot, so distance cannot explain the refusal of a dead unit.
    own->set_global_position(Vec3(10.0f, 0.0f, 9.0f));
    own->alive = false;
    EXPECT_FALSE(ladder->uses(own));
    // It faces the wall.
    Vec3 fwd = ladder->global_transform().basis.xform(Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(fwd.z, 1.0f, 1e-5f);
}

TEST(Ladder, TheClimbHopsOverTheWallWithoutColliding) {
    UnitWorld w;
    plat::PhysicsWorld& pw = w.space->world();
    plat::BodyId wall = pw.add_static_body(Vec3(10.0f, 0.0f, 13.0f), 0.0f, Defs::LAYER_WORLD);
    pw.add_box(wall, Vec3(0.0f, 1.0f, 0.0f), Vec3(10.0f, 2.0f, 2.0f));
    auto l = std::make_unique<Ladder>();
    l->setup(0, Vec3(10.0f, 0.0f, 11.0f), Vec3(10.0f, 0.0f, 16.0f));
    Ladder* ladder = w.space->add_child(std::move(l));
    Unit* u = w.add(0, Vec3(10.0f, 0.0f, 10.0f));
    ladder->climb(u);
    EXPECT_TRUE(u->in_transit());
    EXPECT_EQ(u->collision_mask(), 0u);
    EXPECT_FLOAT_EQ(u->transit_arc, Ladder::CLIMB_ARC);
    EXPECT_FALSE(u->transit_spin);
    EXPECT_FALSE(u->transit_slam);
    EXPECT_EQ(w.services.count_sound("chop"), 1);
    w.step(30);
    // The hop starts where the unit stands: from 10 to 16 the middle is 13, while from the foot at
    // 11 it would be 13.5.
    EXPECT_NEAR(u->global_position().z, 13.0f, 1e-3f) << "halfway it is over the wall";
    w.step(30);
    EXPECT_FALSE(u->in_transit());
    EXPECT_NEAR(u->global_position().z, 16.0f, 1e-3f);
    EXPECT_EQ(u->collision_mask(), u->walk_mask());
}

TEST(Ladder, IsRemovedOnceAfterItsLife) {
    MatchWorld w(MatchWorld::config("meadow", 1));
    w.idle_bots();
    auto l = std::make_unique<Ladder>();
    Vec3 p = MatchWorld::open_spot(*w.match->map);
    l->setup(1, p, p + Vec3(4.0f, 0.0f, 0.0f));
    plat::Weak<Ladder> alive(w.match->add_actor(std::move(l)));
    w.step(60 * 45 - 1);
    EXPECT_TRUE(alive);
    // The steps above stop one tick short of 45 seconds. This frame spans more than one tick, yet
    // the puff may be counted only once.
    w.tree.run_frame(0.1);
    EXPECT_FALSE(alive);
    EXPECT_EQ(w.services.count_fx("puff"), 1);
}

TEST(Ladder, AClientKeepsItUntilTheSnapshotDropsIt) {
    MatchWorld w(MatchWorld::config("meadow", 1));
    w.match->net_client = true;
    auto l = std::make_unique<Ladder>();
    Vec3 p = MatchWorld::open_spot(*w.match->map);
    l->setup(0, p, p + Vec3(4.0f, 0.0f, 0.0f));
    plat::Weak<Ladder> alive(w.match->add_actor(std::move(l)));
    w.step(60 * 50);
    EXPECT_TRUE(alive);
    // Five seconds past the 45, a client has not even counted the life down.
    EXPECT_FLOAT_EQ(alive.get()->life, Ladder::LIFE);
    w.match->net_client = false;
}
