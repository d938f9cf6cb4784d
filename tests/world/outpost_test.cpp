/*
 * Checks how outposts are built and named, who counts as standing on them, and how claims grow,
 * freeze, drain and fade. Most tests place fighters on stand points or write the owner, claim and
 * progress directly, then step the match at 60 ticks a second. Expected tick counts are seconds
 * times 60, and many tests look one tick before and at the change to pin the exact moment.
 * Captures and losses are collected from the outpost's signals.
 */
#include "level_fixture.h"

#include "game/match_world.h"
#include "platform/core/scene_tree.h"
#include "world/outpost.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::Vec2i;
using plat::Vec3;

namespace {

// A running meadow match (its one outpost in the north-west) with every fighter parked at home.
struct OutpostWorld : MatchWorld {
    Outpost* outpost = nullptr;
    std::vector<std::pair<int, int>> captures, losses;

    explicit OutpostWorld(int team_size = 4) : MatchWorld(config("meadow", team_size)) {
        idle_bots();
        outpost = match->level->outposts.at(0);
        // The handlers capture this, so the world has to stay where it was built. They are
        // connected before play starts, so that no capture or loss in play is missed.
        outpost->captured.connect([this](Outpost*, int t) { captures.push_back({outpost->index, t}); });
        outpost->lost.connect([this](Outpost*, int t) { losses.push_back({outpost->index, t}); });
        play();
    }
    std::vector<Unit*> team_units(int team) const {
        std::vector<Unit*> out;
        for (Unit* u : match->units)
            if (u->team == team) out.push_back(u);
        return out;
    }
    // n fighters of the team onto stand points of the outpost.
    void send(int team, int n) {
        std::vector<Unit*> us = team_units(team);
        // Each fighter gets a stand point of its own. at() throws if the team or the outpost has
        // fewer than n, so a test cannot quietly run with too few.
        for (int i = 0; i < n; ++i) place(us.at(size_t(i)), outpost->stand_points.at(size_t(i)));
    }
};

} // namespace

TEST(Outpost, TheLevelBuildsOutpostsInMapOrder) {
    LevelFixture f;
    Level* level = f.build_catalog("trinity");
    // Stops the test on a size mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(level->outposts.size(), level->map->outposts.size());
    for (size_t i = 0; i < level->outposts.size(); ++i) {
        const Outpost* o = level->outposts[i];
        EXPECT_EQ(o->index, int(i));
        EXPECT_EQ(o->cell, level->map->outposts[i]);
        EXPECT_EQ(o->global_position(), level->map->to_world(o->cell));
        // -1 stands for no team, both as owner and as claimant.
        EXPECT_EQ(o->owner_team, -1);
        EXPECT_FALSE(o->stand_points.empty());
    }
}

TEST(Outpost, TitleNamesTheCompassPoint) {
    // Titles depend on the locale, so it is fixed before English names are compared.
    plat::set_locale("en");
    MapData map(67, 36);
    struct Case {
        Vec2i cell;
        const char* title;
    };
    // The middle of the 67 by 36 map is near (33, 18); x grows to the east and y to the south.
    // Small offsets do not count: (60, 20) is two cells south of the middle and still plain East.
    for (Case c : {Case{{24, 9}, "Northwest"}, Case{{42, 9}, "Northeast"}, Case{{33, 18}, "Centre"},
                   Case{{10, 18}, "West"}, Case{{60, 20}, "East"}, Case{{33, 5}, "North"},
                   Case{{33, 30}, "South"}, Case{{5, 30}, "Southwest"}})
        EXPECT_EQ(Outpost::_compass(map, c.cell), c.title) << c.cell.x << "," << c.cell.y;
    OutpostWorld w(1);
    EXPECT_EQ(w.outpost->title, "Northwest Outpost");
}

TEST(Outpost, StandPointsAreTheWalkableNeighboursOnItsLevel) {
    LevelFixture f;
    auto map = LevelFixture::map_from({
        "........",
        "...#....",
        "...M.r..",
        "........",
        "........",
    });
    map->outposts.push_back(Vec2i(3, 2));
    Level* level = f.build(map);
    const Outpost* o = level->outposts.at(0);
    // Eight neighbours lie within 3.8 m; the wall to the north drops out.
    EXPECT_EQ(o->stand_points.size(), 7u);
    for (Vec3 p : o->stand_points) {
        EXPECT_LE(plat::flat_dist(p, o->global_position()), Outpost::RADIUS - 0.6f);
        EXPECT_NE(MapData::to_cell(p), Vec2i(3, 1));
    }
    // Two generators with the same seed: b replays the draw that a makes inside spawn_spot, which
    // shows that the spot is one randi() taken modulo the seven points.
    plat::Rng a(9), b(9);
    EXPECT_EQ(o->spawn_spot(&a), o->stand_points[b.randi() % 7]);
}

TEST(Outpost, HoldsWithinTheRadiusAtMostAndOnItsLevel) {
    OutpostWorld w(1);
    Unit* u = w.team_units(0)[0];
    // At the origin the test distances are exact in floats.
    w.outpost->set_global_position(Vec3(0.0f, w.outpost->global_position().y, 0.0f));
    const Vec3 c = w.outpost->global_position();
    struct Case {
        Vec3 off;
        bool alive, holds;
    };
    // The radius is inclusive, 4.4 m holds and 4.41 m does not, while the height limit is
    // exclusive: 0.99 m holds and 1 m up or down does not. A dead fighter inside both limits does
    // not hold.
    for (Case k : {Case{{4.4f, 0.0f, 0.0f}, true, true}, Case{{0.0f, 0.0f, 4.41f}, true, false},
                   Case{{3.0f, 0.99f, 0.0f}, true, true}, Case{{3.0f, 1.0f, 0.0f}, true, false},
                   Case{{3.0f, -1.0f, 0.0f}, true, false}, Case{{2.0f, 0.0f, 0.0f}, false, false}}) {
        u->set_global_position(c + k.off);
        u->alive = k.alive;
        EXPECT_EQ(w.outpost->holds(u), k.holds) << k.off.x << " " << k.off.y << " " << k.off.z;
    }
}

TEST(Outpost, CaptureTakesNineSecondsAloneAndFiveWithThreeOrMore) {
    struct Case {
        int fighters, ticks;
    };
    // The counts fit a speed of 1 + 0.4 for each further fighter, capped at 1.8: two need 9 / 1.4
    // = 6.43 s, so tick 386, and three need 9 / 1.8 = 5 s, so tick 300. A fourth adds nothing.
    for (Case c : {Case{1, 540}, Case{2, 386}, Case{3, 300}, Case{4, 300}}) {
        SCOPED_TRACE(c.fighters);
        OutpostWorld w;
        w.send(1, c.fighters);
        w.step(c.ticks - 1);
        EXPECT_EQ(w.outpost->owner_team, -1);
        EXPECT_EQ(w.outpost->claim_team, 1);
        w.step(1);
        EXPECT_EQ(w.outpost->owner_team, 1);
        EXPECT_FLOAT_EQ(w.outpost->progress, 1.0f);
        EXPECT_EQ(w.outpost->counts[1], c.fighters);
        // The fighters stay on for another second, which must not report the capture again.
        w.step(60);
        EXPECT_EQ(w.captures, (std::vector<std::pair<int, int>>{{0, 1}}));
    }
}

TEST(Outpost, TwoTeamsContestAndFreezeTheClaimWhileTheOwnerStillHeals) {
    OutpostWorld w;
    w.outpost->owner_team = w.outpost->claim_team = 0;
    w.outpost->progress = 0.6f;
    w.send(0, 2);
    std::vector<Unit*> own = w.team_units(0);
    // Point 5 is clear of points 0 and 1, which send() gave to the owners.
    MatchWorld::place(w.team_units(1)[0], w.outpost->stand_points.at(5));
    own[0]->hp = 50.0f;
    // A hit this long ago cannot hold back healing. The fighter then gains 7 health in 120 ticks,
    // or 3.5 a second.
    own[0]->last_hit_time = -100.0f;
    w.step(120);
    EXPECT_TRUE(w.outpost->contested);
    EXPECT_FLOAT_EQ(w.outpost->progress, 0.6f);
    EXPECT_EQ(w.outpost->claim_team, 0);
    EXPECT_NEAR(own[0]->hp, 57.0f, 0.01f);
    EXPECT_GT(w.services.count_fx("heal"), 0);
}

TEST(Outpost, ALoneEnemyDrainsThenTakesItAndTheLossIsTold) {
    OutpostWorld w;
    w.outpost->owner_team = w.outpost->claim_team = 0;
    w.outpost->progress = 1.0f;
    w.send(1, 1);
    // Draining takes 9 / 1.4 s, then its own claim the full 9 s.
    w.step(385);
    EXPECT_EQ(w.outpost->owner_team, 0);
    // 9 / 1.4 s is 385.7 ticks, so the drain ends on tick 386. That same tick clears the owner,
    // passes the claim to the enemy at zero progress and reports the loss.
    w.step(1);
    EXPECT_EQ(w.outpost->owner_team, -1);
    EXPECT_EQ(w.outpost->claim_team, 1);
    EXPECT_EQ(w.outpost->progress, 0.0f);
    EXPECT_EQ(w.losses, (std::vector<std::pair<int, int>>{{0, 0}}));
    w.step(540);
    EXPECT_EQ(w.outpost->owner_team, 1);
    EXPECT_EQ(w.captures.size(), 1u);
}

TEST(Outpost, LeftAloneAnOwnedClaimRefillsAndAnUnownedOneFades) {
    OutpostWorld w;
    w.outpost->owner_team = w.outpost->claim_team = 0;
    w.outpost->progress = 0.5f;
    // Half a claim comes back in 750 ticks, or 12.5 s, which is 0.04 a second. Reaching full again
    // is no capture, since the owner never changed.
    w.step(749);
    EXPECT_LT(w.outpost->progress, 1.0f);
    w.step(1);
    EXPECT_FLOAT_EQ(w.outpost->progress, 1.0f);
    EXPECT_TRUE(w.captures.empty());

    w.outpost->owner_team = -1;
    w.outpost->claim_team = 1;
    w.outpost->progress = 0.3f;
    // 0.3 fades in about 600 ticks, or 0.03 a second. The window of 595 to 605 leaves room for
    // rounding, and the claimant is dropped once nothing is left.
    w.step(595);
    EXPECT_EQ(w.outpost->claim_team, 1);
    w.step(10);
    EXPECT_EQ(w.outpost->claim_team, -1);
    EXPECT_EQ(w.outpost->progress, 0.0f);
}

TEST(Outpost, HealsOnlyWhenTheLastHitIsMoreThanTwoAndAHalfSecondsBack) {
    OutpostWorld w;
    w.outpost->owner_team = w.outpost->claim_team = 0;
    w.outpost->progress = 1.0f;
    w.send(0, 1);
    Unit* u = w.team_units(0)[0];
    u->hp = 40.0f;
    // The hit is timed on the match clock. After 29 ticks it is 2.48 s old, still under the limit;
    // after 36 it is 2.6 s old.
    u->last_hit_time = float(w.match->elapsed) - 2.0f;
    w.step(29);
    EXPECT_FLOAT_EQ(u->hp, 40.0f);
    w.step(7); // now 2.6 s after the hit
    float hp0 = u->hp;
    EXPECT_GT(hp0, 40.0f);
    w.step(60);
    EXPECT_NEAR(u->hp - hp0, Outpost::HEAL_RATE, 0.01f);
}

TEST(Outpost, NothingIsCapturedOutsidePlay) {
    // Uses the plain match world, because OutpostWorld starts play in its constructor and this
    // test needs the intro.
    MatchWorld w(MatchWorld::config("meadow", 1));
    Outpost* o = w.match->level->outposts.at(0);
    Unit* u = w.match->units.at(0);
    MatchWorld::place(u, o->stand_points.at(0));
    w.step(170);
    ASSERT_EQ(w.match->state, Match::State::INTRO);
    EXPECT_EQ(o->claim_team, -1);
    EXPECT_EQ(o->progress, 0.0f);
    w.play();
    MatchWorld::place(u, o->stand_points.at(0));
    w.step(60);
    EXPECT_GT(o->progress, 0.0f);
    float p = o->progress;
    w.match->state = Match::State::ENDED;
    // A lone fighter needs 540 ticks for a whole claim, so 600 would finish this one if the ended
    // match still counted.
    w.step(600);
    EXPECT_EQ(o->progress, p);
    EXPECT_EQ(o->owner_team, -1);
}

TEST(Outpost, AnEnemyCloseByBlocksSpawning) {
    OutpostWorld w(1);
    w.outpost->owner_team = w.outpost->claim_team = 0;
    w.outpost->progress = 1.0f;
    EXPECT_TRUE(w.outpost->can_spawn(0));
    EXPECT_FALSE(w.outpost->can_spawn(1));
    Unit* enemy = w.team_units(1)[0];
    // At the origin the distances to the enemy carry no rounding from the map position. The
    // blocking limit lies between 6.8 and 6.9 m, well beyond the holding radius.
    w.outpost->set_global_position(Vec3(0.0f, w.outpost->global_position().y, 0.0f));
    const Vec3 c = w.outpost->global_position();
    enemy->set_global_position(c + Vec3(0.0f, 0.0f, 6.8f));
    EXPECT_FALSE(w.outpost->can_spawn(0));
    enemy->set_global_position(c + Vec3(0.0f, 0.0f, 6.9f));
    EXPECT_TRUE(w.outpost->can_spawn(0));
    // A dead enemy does not block, even right on the outpost.
    enemy->alive = false;
    enemy->set_global_position(c);
    EXPECT_TRUE(w.outpost->can_spawn(0));
}

TEST(Outpost, TheFlagRisesWithTheClaimInTheClaimingColour) {
    OutpostWorld w(1);
    EXPECT_EQ(w.outpost->flag_color().to_hex(), "e8e2d4");
    EXPECT_NEAR(w.outpost->flag()->position().y, Outpost::TOWER_H + 0.75f, 1e-4f);
    w.send(1, 1);
    // 270 ticks are half of the 540 a lone fighter needs. The flag has risen from 0.75 to 1.5
    // above the tower and already shows team 1's colour, though nobody owns the outpost yet.
    w.step(270);
    EXPECT_EQ(w.outpost->flag_color().to_hex(), Defs::TEAM_COLOR[1]);
    EXPECT_NEAR(w.outpost->flag()->position().y, Outpost::TOWER_H + 1.5f, 0.01f);
}
