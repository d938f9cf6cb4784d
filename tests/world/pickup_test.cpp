/*
 * Drives pickups through their lifetime, throw and removal against a bare match and a stepped
 * scene tree. The tree owns each pickup while the match keeps a raw pointer in its list, so the
 * tests check both that the object dies and that the list lets go of it. Time passes through
 * frames(), and effects are read back from the recording services.
 */
#include "game/match.h"
#include "platform/core/scene_tree.h"
#include "platform/core/weak.h"
#include "units/recording_services.h"
#include "world/map_data.h"
#include "world/pickup.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::Vec3;
using Kind = Pickup::Kind;

namespace {

// Pickups lying in a tree with a bare match as their arena, stepped tick by tick.
struct PickupWorld {
    RecordingServices services;
    plat::SceneTree tree;
    Match match;

    PickupWorld() { match.map = std::make_shared<MapData>(20, 20); }
    Pickup* add(Kind kind, Vec3 pos = Vec3(10.0f, 0.0f, 10.0f)) {
        auto p = std::make_unique<Pickup>();
        p->arena = &match;
        if (kind == Kind::KIT)
            p->setup_kit(Defs::Cls::KNIGHT, 1, pos);
        else if (kind == Kind::SHARD)
            p->setup_shard(pos);
        else
            p->setup_soul(4, 1, pos);
        Pickup* raw = tree.root()->add_child(std::move(p));
        match.pickups.push_back(raw);
        return raw;
    }
    // Ticks of dt, each followed by a frame.
    void frames(float seconds, float dt = 0.05f) {
        tree.set_tick_rate(int(std::lround(1.0f / dt)));
        // The small tolerance keeps rounding in the summed t from adding a step: 0.3 s at 0.05 s
        // makes six ticks.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            tree.step_tick();
            tree.step_frame(dt);
        }
    }
};

} // namespace

TEST(Pickup, LivesByKindFlickersAtTheEndAndLeavesTheMatch) {
    struct Case {
        Kind kind;
        float life;
    };
    for (Case c : {Case{Kind::KIT, 25.0f}, Case{Kind::SHARD, 20.0f}, Case{Kind::SOUL, 14.0f}}) {
        SCOPED_TRACE(int(c.kind));
        PickupWorld w;
        Pickup* p = w.add(c.kind);
        plat::Weak<Pickup> alive(p);
        EXPECT_FLOAT_EQ(p->life, c.life);
        // Stops just ahead of the last 4 s: a kit's 25 s leaves 4.1 s to go after 20.9 s.
        w.frames(c.life - 4.1f);
        EXPECT_TRUE(p->visual()->is_visible());
        // In the last 4 s it shows only 0.25 s of every 0.4 s.
        int shown = 0, hidden = 0;
        // Seventy single ticks cover 3.5 s and leave about 0.6 s of life, so the pickup must still
        // exist afterwards and the next 0.7 s must end it.
        for (int i = 0; i < 70; ++i) {
            w.frames(0.05f);
            (p->visual()->is_visible() ? shown : hidden) += 1;
        }
        EXPECT_GT(shown, 0);
        EXPECT_GT(hidden, 0);
        ASSERT_TRUE(alive);
        w.frames(0.7f);
        EXPECT_FALSE(alive);
        EXPECT_TRUE(w.match.pickups.empty());
    }
}

TEST(Pickup, AClientWaitsForTheSnapshot) {
    PickupWorld w;
    w.match.net_client = true;
    Pickup* p = w.add(Kind::SHARD);
    plat::Weak<Pickup> alive(p);
    // Longer than a shard's 20 s, so on a host it would be gone by now.
    w.frames(25.0f);
    EXPECT_TRUE(alive);
    EXPECT_EQ(w.match.pickups.size(), 1u);
}

TEST(Pickup, ADroppedKitFliesInOnAnArcAndLandsWithAPuff) {
    PickupWorld w;
    Pickup* p = w.add(Kind::KIT, Vec3(11.0f, 0.0f, 10.0f));
    EXPECT_EQ(p->cls, int(Defs::Cls::KNIGHT));
    EXPECT_EQ(p->team, 1);
    // Thrown from x 10 to its place at x 11, the visual's x offset runs from -1 to 0 and is -0.5
    // after six ticks.
    p->launch(Vec3(10.0f, 0.0f, 10.0f));
    ASSERT_TRUE(p->throwing());
    float top = 0.0f;
    for (int i = 0; i < 6; ++i) {
        w.frames(0.05f);
        top = std::max(top, p->visual()->position().y);
    }
    // Halfway the visual stands 2.6 m above its bobbing height, pulled halfway back toward the thrower.
    EXPECT_NEAR(p->visual()->position().x, -0.5f, 1e-3f);
    EXPECT_GT(top, 0.8f + 2.6f - 0.15f);
    EXPECT_EQ(w.services.count_fx("puff"), 0);
    w.frames(0.3f);
    EXPECT_FALSE(p->throwing());
    EXPECT_EQ(w.services.count_fx("puff"), 1);
    EXPECT_NEAR(p->visual()->position().x, 0.0f, 1e-5f);
    EXPECT_LT(p->visual()->position().y, 1.0f);
}

TEST(Pickup, ASoulNamesItsFighterByUnitIndex) {
    PickupWorld w;
    Pickup* soul = w.add(Kind::SOUL);
    EXPECT_EQ(soul->kind, Kind::SOUL);
    EXPECT_EQ(soul->cls, 4);
    EXPECT_EQ(soul->team, 1);
    Pickup* shard = w.add(Kind::SHARD);
    EXPECT_EQ(shard->cls, int(Defs::Cls::KNIGHT));
    EXPECT_EQ(shard->team, 0);
}

TEST(Pickup, RemovingTwiceIsHarmless) {
    PickupWorld w;
    Pickup* a = w.add(Kind::SHARD);
    Pickup* b = w.add(Kind::KIT);
    // Nothing steps between the two calls; the second must cope with a pickup already off the list
    // and leave b in place.
    a->remove();
    a->remove();
    EXPECT_EQ(w.match.pickups, (std::vector<Pickup*>{b}));
    w.frames(0.05f);
    EXPECT_EQ(w.match.pickups.size(), 1u);
}
