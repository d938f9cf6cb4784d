/*
 * Checks a barricade's life: whom it blocks, how blows and time end it, and how its planks show
 * damage. The walking test uses the bare UnitWorld, the others a whole match that owns the
 * barricade through add_actor. A broken barricade stops blocking at once but stays in memory until
 * the following step, so these tests watch it through a weak pointer.
 */
#include "game/match_world.h"
#include "platform/core/weak.h"
#include "units/unit_world.h"
#include "world/barricade.h"

#include <gtest/gtest.h>

using plat::Vec2;
using plat::Vec3;

TEST(Barricade, ItsOwnTeamWalksThroughAndEnemiesAreStopped) {
    for (int team : {0, 1}) {
        SCOPED_TRACE(team);
        UnitWorld w;
        auto b = std::make_unique<Barricade>();
        b->setup(0, Vec3(10.0f, 0.0f, 10.0f), 1.5707964f); // its long side across the x axis
        w.space->add_child(std::move(b));
        Unit* u = w.add(team, Vec3(4.0f, 0.0f, 10.0f));
        // 3 s would carry a fighter past x 20, so one that ends near x 10 was stopped.
        for (int i = 0; i < 180; ++i) {
            u->move_input = Vec2(1.0f, 0.0f);
            w.step();
        }
        if (team == 0)
            EXPECT_GT(u->global_position().x, 12.0f);
        else
            EXPECT_NEAR(u->global_position().x, 10.0f - Barricade::BOX_SIZE.z / 2.0f - Unit::RADIUS, 0.02f);
    }
}

TEST(Barricade, TwoHeavyBlowsBreakItOnceAndItStopsBlockingAtOnce) {
    MatchWorld w(MatchWorld::config("meadow", 1));
    auto b = std::make_unique<Barricade>();
    b->setup(0, MatchWorld::open_spot(*w.match->map), 0.0f);
    Barricade* bar = w.match->add_actor(std::move(b));
    plat::Weak<Barricade> alive(bar);
    Unit* own = w.match->units.at(0);
    Unit* enemy = w.match->units.at(1);
    // If this unit were on the barricade's team, its blows would be refused and the rest would
    // prove nothing.
    ASSERT_EQ(enemy->team, 1);
    // A blow from its own side is turned down and costs no hit points.
    EXPECT_FALSE(bar->on_struck(own, 60.0f));
    EXPECT_FLOAT_EQ(bar->hp, Barricade::MAX_HP);
    EXPECT_TRUE(bar->on_struck(enemy, 60.0f));
    // 110 - 60 = 50, so the second blow of 60 is more than enough.
    EXPECT_FLOAT_EQ(bar->hp, 50.0f);
    EXPECT_FLOAT_EQ(bar->hp_ratio(), 50.0f / 110.0f);
    EXPECT_EQ(w.services.count_sound("gate_hit"), 1);
    EXPECT_EQ(w.services.count_fx("explosion"), 0);
    EXPECT_TRUE(bar->on_struck(enemy, 60.0f));
    EXPECT_EQ(w.services.count_fx("explosion"), 1);
    // The pointer is still valid here: blocking ends with the blow, before the barricade is
    // removed.
    EXPECT_EQ(bar->collision_layer(), 0u);
    // A third blow in the same tick finds it gone.
    bar->take_hit(60.0f);
    EXPECT_EQ(w.services.count_fx("explosion"), 1);
    EXPECT_EQ(w.services.count_fx("puff"), 1);
    w.step();
    EXPECT_FALSE(alive);
}

TEST(Barricade, RotsAwayAfterFiftySecondsWithOnePuff) {
    MatchWorld w(MatchWorld::config("meadow", 1));
    w.idle_bots();
    auto b = std::make_unique<Barricade>();
    b->setup(1, MatchWorld::open_spot(*w.match->map), 0.0f);
    Barricade* bar = w.match->add_actor(std::move(b));
    plat::Weak<Barricade> alive(bar);
    // 2999 ticks, one short of 50 s.
    w.step(60 * 50 - 1);
    EXPECT_TRUE(alive);
    EXPECT_EQ(w.services.count_fx("puff"), 0);
    // 0.1 s holds about six ticks. The time runs out on the first of them, and the others must not
    // puff again.
    w.tree.run_frame(0.1); // several ticks in one frame
    EXPECT_FALSE(alive);
    EXPECT_EQ(w.services.count_fx("puff"), 1);
}

TEST(Barricade, PlanksDarkenWithDamage) {
    MatchWorld w(MatchWorld::config("meadow", 1));
    auto b = std::make_unique<Barricade>();
    b->setup(0, MatchWorld::open_spot(*w.match->map), 0.0f);
    Barricade* bar = w.match->add_actor(std::move(b));
    w.step();
    const plat::Color fresh = bar->plank_color(0);
    bar->take_hit(55.0f);
    w.step();
    // 55 of 110 hit points is half the damage, and the planks lose 0.45 * 0.5 = 0.225 of their
    // brightness.
    EXPECT_NEAR(bar->plank_color(0).r, fresh.r * (1.0f - 0.225f), 1e-3f);
    EXPECT_NE(bar->planks()->rotation().z, 0.0f);
}
