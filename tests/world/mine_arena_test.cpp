/*
 * Runs a mine tick by tick in a bare fake arena and checks what it does to the fighters and what
 * it reports. Handing the mine to the arena sets its back pointer and ties it to the tree, so
 * stepping the tree drives it. Results are read from the arena's records, the recording services
 * and the fighters' health.
 */
#include "platform/core/scene_tree.h"
#include "platform/core/weak.h"
#include "units/recording_services.h"
#include "units/unit.h"
#include "world/fake_arena.h"
#include "world/map_data.h"
#include "world/mine.h"

#include <gtest/gtest.h>

#include <memory>

using plat::Vec3;

namespace {

// A mine with nothing but an arena behind it: no match, no level. One fighter of each team stands on
// it; the fighters are the arena's, outside the tree.
struct MineArena {
    RecordingServices services;
    plat::SceneTree tree;
    FakeArena arena;
    std::unique_ptr<Unit> own;
    std::unique_ptr<Unit> enemy;
    // Weak, because the mine is destroyed when it blows; the handle turning empty is how the tests
    // see that.
    plat::Weak<Mine> mine;

    explicit MineArena(Arena::State state) {
        arena.map = std::make_shared<MapData>(20, 20);
        own = fighter(0);
        enemy = fighter(1);
        arena.actors = tree.root();
        arena.state = state;
        arena.set_units({own.get(), enemy.get()});
        auto m = std::make_unique<Mine>();
        m->setup(0, Vec3(10.0f, 0.0f, 10.0f));
        mine = arena.add_actor(std::move(m));
    }
    std::unique_ptr<Unit> fighter(int team) {
        auto u = std::make_unique<Unit>();
        u->arena = &arena;
        u->setup(team, "T", false, 3);
        u->set_global_position(Vec3(10.0f, 0.0f, 10.0f));
        // With no invulnerability left, unhurt health on the mine's own side must come from the
        // team rule.
        u->invuln = 0.0f;
        return u;
    }
    // Runs whole ticks at 60 a second and drops the fraction: 0.51 s gives 30 ticks.
    void seconds(float s) {
        for (int i = 0; i < int(s * 60.0f); ++i) tree.step_tick();
    }
};

} // namespace

TEST(MineInAnArena, IsHandedItsArenaAndBlowsUnderTheEnemyThroughIt) {
    // Full strength has to run first, since the half-strength pass is compared with the blow
    // stored here.
    float full_blow = 0.0f;
    for (float mult : {1.0f, 0.5f}) {
        SCOPED_TRACE(mult);
        MineArena w(Arena::State::PLAYING);
        w.arena.damage_mult = mult;
        ASSERT_TRUE(w.mine);
        EXPECT_EQ(w.mine->arena, &w.arena);
        w.seconds(Mine::ARM_TIME + 0.1f);
        EXPECT_FALSE(w.mine);
        EXPECT_EQ(w.own->hp, w.own->max_hp);
        float blow = w.enemy->max_hp - w.enemy->hp;
        EXPECT_GT(blow, 0.0f);
        if (mult == 1.0f)
            full_blow = blow;
        else
            EXPECT_NEAR(blow, full_blow * mult, 1e-3f); // the arena's damage rule scales the blast
        EXPECT_EQ(w.arena.shakes, std::vector<float>{Mine::SHAKE});
        EXPECT_EQ(w.arena.announced.size(), 1u);
        EXPECT_EQ(w.services.count_sound("explosion"), 1);
    }
}

TEST(MineInAnArena, WaitsWhileTheArenaIsNotPlayingOrIsALanClient) {
    for (bool client : {false, true}) {
        SCOPED_TRACE(client);
        // Each case leaves a single reason to wait: INTRO without the client flag, or PLAYING with
        // it.
        MineArena w(client ? Arena::State::PLAYING : Arena::State::INTRO);
        w.arena.net_client = client;
        w.seconds(Mine::ARM_TIME + 1.0f);
        EXPECT_TRUE(w.mine);
        EXPECT_EQ(w.enemy->hp, w.enemy->max_hp);
        EXPECT_TRUE(w.arena.shakes.empty());
    }
}
