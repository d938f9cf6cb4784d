/*
 * Follows a shrine's charge over time, what taking it does, and how a client's shrine and a
 * level's shrines behave. ShrineWorld gives the shrine to the tree and steps it in quarter
 * seconds, which add up without rounding, so a charge can be checked one step before it is due and
 * again when it is due. On a client the passing of time does not charge the shrine; net_apply
 * does.
 */
#include "level_fixture.h"

#include "game/match.h"
#include "platform/core/scene_tree.h"
#include "units/recording_services.h"
#include "world/shrine.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::Vec3;

namespace {

struct ShrineWorld {
    RecordingServices services;
    plat::SceneTree tree;
    Shrine* shrine = nullptr;

    ShrineWorld() {
        auto s = std::make_unique<Shrine>();
        s->setup(Vec3(4.0f, 0.0f, 6.0f));
        shrine = tree.root()->add_child(std::move(s));
    }
    // Ticks of dt, each followed by a frame.
    void frames(float seconds, float dt = 0.25f) {
        tree.set_tick_rate(int(std::lround(1.0f / dt)));
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            tree.step_tick();
            tree.step_frame(dt);
        }
    }
};

} // namespace

TEST(Shrine, ChargesFirstAfterTwelveSecondsThenThirtyAfterEachTake) {
    ShrineWorld w;
    EXPECT_FALSE(w.shrine->charged);
    // take() tells whether there was a charge to spend, so a new shrine answers false.
    EXPECT_FALSE(w.shrine->take());
    EXPECT_FALSE(w.shrine->shard()->is_visible());
    w.frames(11.75f);
    EXPECT_FALSE(w.shrine->charged);
    w.frames(0.25f);
    EXPECT_TRUE(w.shrine->charged);
    EXPECT_TRUE(w.shrine->shard()->is_visible());
    EXPECT_TRUE(w.shrine->beam()->is_visible());
    EXPECT_EQ(w.services.count_fx("magic"), 1);

    EXPECT_TRUE(w.shrine->take());
    EXPECT_EQ(w.services.count_sound("soul"), 1);
    EXPECT_FALSE(w.shrine->beam()->is_visible());
    // An empty shrine refuses and keeps its timer.
    w.frames(10.0f);
    EXPECT_FALSE(w.shrine->take());
    // 10 of the 30 s have passed since the successful take; had the refused one restarted the
    // timer, 30 would be left here.
    EXPECT_FLOAT_EQ(w.shrine->recharge_left(), 20.0f);
    w.frames(19.75f);
    EXPECT_FALSE(w.shrine->charged);
    w.frames(0.25f);
    EXPECT_TRUE(w.shrine->charged);
}

TEST(Shrine, TheRingGlowsBrighterWhileCharged) {
    ShrineWorld w;
    w.frames(1.0f);
    EXPECT_NEAR(w.shrine->ring_color().g, 0.97f * 0.45f, 1e-4f);
    // After 13 s in all the first 12 s are over, so the green value must rise from 0.97 * 0.45 to
    // at least 0.97 * 0.7.
    w.frames(12.0f);
    EXPECT_GT(w.shrine->ring_color().g, 0.97f * 0.7f - 1e-4f);
}

TEST(Shrine, AClientChargesOnlyWhenTheSnapshotSaysSo) {
    ShrineWorld w;
    Match m;
    w.shrine->arena = &m;
    m.net_client = true;
    w.frames(40.0f);
    EXPECT_FALSE(w.shrine->charged);
    w.shrine->net_apply(true);
    EXPECT_TRUE(w.shrine->charged);
    EXPECT_TRUE(w.shrine->shard()->is_visible());
    w.shrine->net_apply(false);
    EXPECT_FALSE(w.shrine->beam()->is_visible());
}

TEST(Shrine, TheLevelBuildsOneShrinePerShrineCellInMapOrder) {
    for (const char* id : {"meadow", "trinity"}) {
        SCOPED_TRACE(id);
        LevelFixture f;
        Level* level = f.build_catalog(id);
        ASSERT_EQ(level->shrines.size(), level->map->shrines.size());
        ASSERT_FALSE(level->shrines.empty());
        // Shrine i stands on cell i of the map's list, so the two lists can be matched by index.
        for (size_t i = 0; i < level->shrines.size(); ++i) {
            EXPECT_EQ(level->shrines[i]->parent(), level);
            EXPECT_EQ(level->shrines[i]->global_position(), level->map->to_world(level->map->shrines[i]));
        }
        // The actor parent stays the level's last child.
        EXPECT_EQ(level->get_child(level->child_count() - 1), level->actors);
    }
}
