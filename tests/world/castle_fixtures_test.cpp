/*
 * Checks the altar, nest, rune forge and stockpile that stand in a castle. Each test lets a
 * fixture build a level from a catalogue map, acts on one kind of structure or compares them all
 * with the map, and reads back what they show. Time moves only when a test steps the scene tree,
 * so motion can be compared with exact numbers. Sounds and effects are counted by a recording
 * object, declared before the fixture so that it outlives the level.
 */
#include "level_fixture.h"

#include "units/recording_services.h"
#include "world/altar.h"
#include "world/nest.h"
#include "world/rune_forge.h"
#include "world/stockpile.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

// Rounds to whole frames, because a float product can land a hair under the wanted number and a
// plain cast would then drop a frame.
void frames(plat::SceneTree& tree, float seconds) {
    for (int i = 0; i < int(std::lround(seconds * 60.0f)); ++i) tree.step_frame(1.0 / 60.0);
}

} // namespace

TEST(CastleFixtures, OnePerTeamAtItsMapCell) {
    for (const char* id : {"meadow", "trinity"}) {
        LevelFixture f;
        Level* level = f.build_catalog(id);
        const MapData& map = *level->map;
        ASSERT_EQ(int(level->nests.size()), map.teams) << id;
        ASSERT_EQ(int(level->altars.size()), map.teams) << id;
        ASSERT_EQ(int(level->forges.size()), map.teams) << id;
        ASSERT_EQ(int(level->stockpiles.size()), map.teams) << id;
        for (int t = 0; t < map.teams; ++t) {
            const size_t i = size_t(t);
            EXPECT_EQ(level->nests[i]->team, t);
            EXPECT_EQ(level->altars[i]->team, t);
            EXPECT_EQ(level->forges[i]->team, t);
            EXPECT_EQ(level->stockpiles[i]->team, t);
            EXPECT_EQ(MapData::to_cell(level->nests[i]->global_position()), map.nest[i]);
            EXPECT_EQ(MapData::to_cell(level->altars[i]->global_position()), map.altar[i]);
            EXPECT_EQ(MapData::to_cell(level->forges[i]->global_position()), map.forge[i]);
            EXPECT_EQ(MapData::to_cell(level->stockpiles[i]->global_position()), map.stockpile[i]);
            EXPECT_EQ(level->nests[i]->egg_position(), map.to_world(map.nest[i]) + Vec3(0.0f, 0.5f, 0.0f));
        }
        EXPECT_EQ(level->actors, level->get_child(level->child_count() - 1)) << "the actors still come last";
    }
}

TEST(CastleFixtures, StockpileShowsAtMostTenLogsAndLumps) {
    LevelFixture f;
    Stockpile* s = f.build_catalog("meadow")->stockpiles[0];
    EXPECT_EQ(s->logs_shown(), 0) << "it starts with nothing but its base";
    EXPECT_EQ(s->ore_shown(), 0);
    struct Case {
        int wood, ore, logs, lumps;
    };
    // Both counts are held to 0..10: 25 wood shows 10 logs and -3 shows none. The cases run on one
    // stockpile, so it must also shrink again, from 10 logs to 0.
    for (Case c : {Case{25, 3, 10, 3}, Case{0, 0, 0, 0}, Case{4, 10, 4, 10}, Case{-3, 11, 0, 10}}) {
        s->refresh(c.wood, c.ore);
        EXPECT_EQ(s->logs_shown(), c.logs) << c.wood;
        EXPECT_EQ(s->ore_shown(), c.lumps) << c.ore;
    }
}

TEST(CastleFixtures, AltarFlareLiftsTheStonesAndBrightensTheRing) {
    RecordingServices services;
    LevelFixture f;
    Altar* a = f.build_catalog("meadow")->altars[1];
    frames(f.tree, 0.5f);
    const float y0 = a->stone_position(2).y;
    const float ring0 = a->ring_opacity();
    a->flare();
    EXPECT_EQ(services.count_fx("ring"), 1);
    EXPECT_EQ(services.count_fx("confetti"), 1);
    // A frame of zero length applies the flare without letting it fade or letting idle motion add
    // to the difference.
    f.tree.step_frame(0.0);
    EXPECT_NEAR(a->stone_position(2).y - y0, 1.0f, 1e-4f) << "a full flare lifts the stones by 1 m";
    EXPECT_NEAR(a->ring_opacity() - ring0, 0.5f, 1e-4f) << "and brightens the ring by half";
    // The flare fades by 1 per second: 36 frames of 1/60 s take it from 1.0 to 0.4.
    frames(f.tree, 0.6f);
    EXPECT_NEAR(a->flare_amount(), 0.4f, 1e-3f);
    a->flare_visual();
    EXPECT_FLOAT_EQ(a->flare_amount(), 1.0f) << "a second flare restarts it";
    EXPECT_EQ(services.count_fx("ring"), 1) << "the client's flare shows no effects of its own";
    // 66 frames last longer than the fade, so the amount has to stop at 0 instead of going
    // negative.
    frames(f.tree, 1.1f);
    EXPECT_FLOAT_EQ(a->flare_amount(), 0.0f);
}

TEST(CastleFixtures, ForgeGlyphShowsTheRuneColour) {
    RecordingServices services;
    LevelFixture f;
    RuneForge* forge = f.build_catalog("meadow")->forges[0];
    // Alpha stays 1 while the colour is scaled. At 1.6 the red of ff6a1f becomes 1.6, so the glyph
    // colour must not be clamped to 1.
    auto scaled = [](const char* hex, float k) {
        Color c = Color::hex(hex);
        return Color{c.r * k, c.g * k, c.b * k, 1.0f};
    };
    EXPECT_EQ(forge->glyph_color(), scaled("d8d0c0", 0.8f)) << "it starts dimmed, with no rune";
    forge->set_rune(Defs::Rune::FIRE);
    EXPECT_EQ(forge->glyph_color(), scaled("ff6a1f", 1.6f));
    forge->set_rune(Defs::Rune(42));
    EXPECT_EQ(forge->rune(), Defs::Rune::NONE) << "an unknown rune shows as none";
    EXPECT_EQ(forge->glyph_color(), scaled("d8d0c0", 0.8f));
    forge->strike_fx();
    EXPECT_EQ(services.count_sound("upgrade"), 1);
    EXPECT_EQ(services.count_fx("burst"), 1);
    EXPECT_EQ(services.count_fx("magic"), 1);
    frames(f.tree, 1.0f);
    EXPECT_NEAR(forge->glyph_yaw(), 0.8f, 1e-3f);
}

TEST(CastleFixtures, NestTwigsAreTheSameOnEveryPeerAndItsRingPulses) {
    LevelFixture f;
    Level* a = f.build_catalog("meadow");
    // A second level from the same map plays the other peer: the twigs must depend on the map and
    // team alone.
    Level* b = f.build_catalog("meadow");
    for (size_t t = 0; t < 2; ++t) {
        const auto& ta = a->nests[t]->twigs();
        const auto& tb = b->nests[t]->twigs();
        ASSERT_EQ(ta.size(), size_t(Nest::TWIGS));
        for (size_t i = 0; i < ta.size(); ++i)
            EXPECT_EQ(ta[i]->rotation(), tb[i]->rotation()) << "twig " << i;
    }
    EXPECT_NE(a->nests[0]->twigs()[0]->rotation(), a->nests[1]->twigs()[0]->rotation())
        << "each team's nest has its own seed";
    frames(f.tree, 0.25f);
    // The value fits a pulse of 0.35 + 0.15 sin(2t), about 0.42 at t = 0.25 s.
    EXPECT_NEAR(a->nests[0]->ring_opacity(), 0.35f + 0.15f * std::sin(0.5f), 1e-3f);
}
