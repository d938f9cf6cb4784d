#include "ai/bot_play.h"
#include "ai/brain_world.h"
#include "game/team_state.h"
#include "world/map_catalog.h"
#include "platform/core/rng.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using Result = BotPlay::Result;

// A whole bot match (see BotPlay) given `budget` seconds of play (by default its time limit and overtime,
// or 300 s without a limit); it ends at `captures` egg captures or goals.
Result play_match(const char* map, Defs::Mode mode, Defs::Difficulty diff, int team_size, float limit,
                  int variant = 0, float budget = 0.0f, int captures = 3) {
    BotPlay play(map, mode, diff, team_size, limit, variant, captures);
    if (budget <= 0.0f) budget = limit > 0.0f ? limit + Match::OVERTIME + 10.0f : 300.0f;
    return play.run(budget);
}

using M = Defs::Mode;
using D = Defs::Difficulty;

// One whole match of a table: where, which mode, how hard, how many a side, and for a match without a
// time limit the seconds of play it may take.
struct MatchRow {
    const char* map;
    M mode;
    D diff;
    int team_size;
    float budget = 0.0f;
    int variant = 0;
};

} // namespace

// One match for every mode the map allows, the difficulties taking turns; a test per map, so that the
// maps run side by side.
class BotMatchOnMap : public testing::TestWithParam<const char*> {};

TEST_P(BotMatchOnMap, BotsPlayEveryModeToItsEnd) {
    const MatchRow rows[] = {
        {"meadow", M::RAID, D::HARD, 4},    {"meadow", M::BRAWL, D::NORMAL, 3}, {"meadow", M::BALL, D::EASY, 3},
        {"meadow", M::SIEGE, D::HARD, 3},   {"twin", M::RAID, D::NORMAL, 3},    {"twin", M::BRAWL, D::EASY, 3},
        {"twin", M::BALL, D::HARD, 3},      {"twin", M::SIEGE, D::NORMAL, 3},   {"canyon", M::RAID, D::EASY, 3},
        {"canyon", M::BRAWL, D::HARD, 3},   {"canyon", M::BALL, D::NORMAL, 3},  {"canyon", M::SIEGE, D::EASY, 3},
        {"trinity", M::RAID, D::HARD, 3},   {"trinity", M::BRAWL, D::NORMAL, 3}, {"trinity", M::REAPER, D::EASY, 3},
        {"arena", M::BRAWL, D::EASY, 3},    {"arena", M::REAPER, D::HARD, 3},
    };
    const float limit = 90.0f;
    int played = 0;
    for (const MatchRow& row : rows) {
        if (std::string(row.map) != GetParam()) continue;
        SCOPED_TRACE(testing::Message() << row.map << " mode " << int(row.mode));
        ASSERT_TRUE(MapCatalog::allows(row.map, row.mode));
        Result r = play_match(row.map, row.mode, row.diff, row.team_size, limit);
        std::printf(
            "bot match %s mode %d difficulty %d: ended %d after %.0f s, kills %d, deaths %d, gathered %d, "
            "score %d\n",
            row.map, int(row.mode), int(row.diff), int(r.ended), r.seconds, r.kills, r.deaths, r.gathered, r.score);
        EXPECT_TRUE(r.ended);
        EXPECT_LE(r.seconds, limit + Match::OVERTIME + 1.0);
        EXPECT_GT(r.kills + r.gathered, 0) << "the bots fight or gather";
        ++played;
    }
    int allowed = 0;
    for (int mode = 0; mode < 5; ++mode) allowed += MapCatalog::allows(GetParam(), Defs::Mode(mode)) ? 1 : 0;
    EXPECT_EQ(played, allowed) << "every mode the map allows";
}

INSTANTIATE_TEST_SUITE_P(EveryMap, BotMatchOnMap, testing::ValuesIn(MapCatalog::ORDER),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(BotMatch, RaidBotsOnMeadowAtHardStealAndCaptureEggs) {
    // A raid's first capture comes once a gate has fallen, some three to eight minutes in.
    Result r = play_match("meadow", Defs::Mode::RAID, Defs::Difficulty::HARD, 4, 480.0f);
    std::printf("raid on meadow: ended %d after %.0f s, kills %d, gathered %d, score %d\n", int(r.ended), r.seconds,
                r.kills, r.gathered, r.score);
    EXPECT_TRUE(r.ended);
    EXPECT_LE(r.seconds, 480.0 + Match::OVERTIME + 1.0);
    EXPECT_GT(r.score, 0) << "bots that never capture";
}

// One fighter a side, and matches without a time limit, are played to their end: a team's only bot
// fights and scores rather than gathering for ever. Two lone bots are evenly matched: a lone ball bot
// scores about every four minutes and a lone raider about every three, so one of them takes some ten
// minutes to three.
TEST(BotMatch, OneASideAndOpenEndedMatchesEnd) {
    const MatchRow rows[] = {
        {"arena", M::BRAWL, D::NORMAL, 1, 300.0f}, {"meadow", M::BRAWL, D::EASY, 1, 300.0f},
        {"meadow", M::BALL, D::HARD, 1, 900.0f},   {"twin", M::BALL, D::NORMAL, 1, 900.0f},
        {"meadow", M::RAID, D::HARD, 1, 900.0f},   {"arena", M::BRAWL, D::HARD, 3, 300.0f},
        {"meadow", M::BALL, D::HARD, 3, 900.0f},   {"trinity", M::REAPER, D::NORMAL, 2, 600.0f},
    };
    for (const MatchRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.map << " mode " << int(row.mode) << " size " << row.team_size);
        Result r = play_match(row.map, row.mode, row.diff, row.team_size, 0.0f, row.variant, row.budget);
        std::printf("open-ended %s mode %d, %d a side: ended %d after %.0f s, kills %d, score %d\n", row.map,
                    int(row.mode), row.team_size, int(r.ended), r.seconds, r.kills, r.score);
        EXPECT_TRUE(r.ended);
        if (row.mode == M::BRAWL) EXPECT_GE(r.kills, 6);
        else EXPECT_GE(r.score, 3);
    }
}

// Bots score in ball matches at a rate a player would expect: three a side, about a goal every three
// minutes or better, summed over several matches so that no single lucky or unlucky one decides.
TEST(BotMatch, BallBotsScoreAboutAGoalEveryFewMinutes) {
    int goals = 0;
    const float minutes = 10.0f;
    for (int variant = 0; variant < 4; ++variant)
        goals += play_match("meadow", Defs::Mode::BALL, Defs::Difficulty::HARD, 3, minutes * 60.0f, variant,
                            minutes * 60.0f, 1000)
                     .score;
    std::printf("ball on meadow, three a side: %d goals in %.0f minutes\n", goals, 4.0f * minutes);
    EXPECT_GE(goals, 13);
}

// How often a seeded match of each row reaches its objective: over `seeds` variants, at least `least` have
// a capture or a goal within `seconds` of play.
struct RateRow {
    const char* map;
    M mode;
    int team_size;
    float seconds;
    int seeds;
    int least;
};

class BotObjectiveRate : public testing::TestWithParam<RateRow> {};

// HARD raiders break in, fight the defenders off the egg and carry it home in most matches; HARD ball bots
// score within a few minutes in most.
TEST_P(BotObjectiveRate, HardBotsReachTheirObjectiveInMostSeeds) {
    const RateRow& row = GetParam();
    int reached = 0;
    for (int variant = 0; variant < row.seeds; ++variant) {
        // The first capture or goal ends the match: the rest of it would not change the count.
        Result r = play_match(row.map, row.mode, D::HARD, row.team_size, 0.0f, variant, row.seconds, 1);
        reached += r.score > 0 ? 1 : 0;
    }
    std::printf("%s mode %d, %d a side: an objective reached within %.0f s in %d of %d seeds\n", row.map,
                int(row.mode), row.team_size, row.seconds, reached, row.seeds);
    EXPECT_GE(reached, row.least);
}

INSTANTIATE_TEST_SUITE_P(
    RaidAndBall, BotObjectiveRate,
    testing::Values(RateRow{"meadow", M::RAID, 4, 480.0f, 10, 7}, RateRow{"twin", M::RAID, 4, 480.0f, 10, 7},
                    RateRow{"meadow", M::BALL, 3, 300.0f, 10, 8}, RateRow{"twin", M::BALL, 3, 300.0f, 10, 7}),
    [](const testing::TestParamInfo<RateRow>& info) {
        return std::string(info.param.map) + (info.param.mode == M::RAID ? "Raid" : "Ball");
    });

TEST(BotMatch, BrawlBotsReachTheKillTarget) {
    Result r = play_match("arena", Defs::Mode::BRAWL, Defs::Difficulty::HARD, 3, 0.0f);
    EXPECT_TRUE(r.ended) << "kills " << r.kills;
    EXPECT_GE(r.kills, 6);
}

TEST(BotMatch, TheMatchMakesADirectorPerTeamAndTicksItOnceASecondFromTheFirstPlayingTick) {
    MatchWorld w(MatchWorld::config("meadow", 4));
    Match* m = w.match;
    for (auto& ts : m->teams) ASSERT_NE(ts->director, nullptr);
    TeamDirector& d = *m->teams[1]->director;
    w.play();
    EXPECT_TRUE(d.roles.empty()) << "no director tick during the countdown";
    std::vector<int> ticks;
    float last = d.wave_t;
    for (int i = 0; i < 200; ++i) {
        w.step();
        if (d.wave_t != last) ticks.push_back(i);
        last = d.wave_t;
    }
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_EQ(ticks[0], 0) << "the first playing tick ticks the directors";
    EXPECT_EQ(d.roles.size(), 4u);
    EXPECT_EQ(ticks[1] - ticks[0], 60);
    EXPECT_EQ(ticks[2] - ticks[1], 60);
    EXPECT_EQ(m->teams[0]->director->roles.size(), 3u) << "the player is no bot";
    for (Unit* u : m->units)
        if (!u->is_player) {
            EXPECT_EQ(m->respawn_outpost(u), m->teams[size_t(u->team)]->director->spawn_outpost(u));
        }
}

TEST(BotMatch, EveryBotGetsABrainAtItsTeamsDifficulty) {
    using D = Defs::Difficulty;
    // A brain's skill row tells its difficulty; -1 for a fighter without a brain.
    auto level_of = [](const Unit* u) {
        auto* b = dynamic_cast<const AIBrain*>(u->controller.get());
        if (!b) return -1;
        for (int d = 0; d < Defs::DIFFICULTY_COUNT; ++d)
            if (b->skill.think == AIBrain::SKILL[size_t(d)].think) return d;
        return -2;
    };
    auto row = [](int team, const char* name, int peer) {
        return plat::Value(plat::Array{plat::Value(team), plat::Value(name), plat::Value(5), plat::Value(peer)});
    };
    struct Row {
        const char* what;
        bool demo;
        bool lan_host;
        bool lan_client;
        std::vector<int> levels; // per unit index
    };
    const int N = int(D::NORMAL), H = int(D::HARD);
    const Row rows[] = {
        {"offline: the player's own bots play NORMAL", false, false, false, {-1, N, H, H}},
        {"the demo: every bot at the configured difficulty", true, false, false, {H, H, H, H}},
        {"LAN host: every bot at the configured difficulty, guests steered remotely", false, true, false,
         {-1, H, -1, H}},
        {"LAN client: snapshots move every other fighter", false, false, true, {-1, -1, -1, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        MatchConfig c = MatchWorld::config("meadow", 2);
        c.difficulty = D::HARD;
        c.demo = r.demo;
        MatchWorld w(c, false);
        if (r.lan_host || r.lan_client) {
            w.services.lan = true;
            w.services.host = r.lan_host;
            w.services.client = r.lan_client;
            w.services.my_id = r.lan_host ? 1 : 2;
            w.services.roster = plat::Array{row(0, "Host", 1), row(0, "Bot", 0), row(1, "Gast", 2),
                                            row(1, "Bot", 0)};
        }
        w.build(c);
        ASSERT_EQ(w.match->units.size(), r.levels.size());
        for (size_t i = 0; i < r.levels.size(); ++i) EXPECT_EQ(level_of(w.match->units[i]), r.levels[i]) << i;
    }
}

TEST(BotMatch, BallBotsOnMeadowAtHardScoreGoals) {
    // The ball often comes to rest against a castle wall, a ledge or in a corner; the bots get it out and
    // on round the walls to the goal. With these seeds the first goal falls after about a minute and a half.
    Result r = play_match("meadow", Defs::Mode::BALL, Defs::Difficulty::HARD, 3, 150.0f, 1);
    std::printf("ball on meadow: ended %d after %.0f s, score %d\n", int(r.ended), r.seconds, r.score);
    EXPECT_TRUE(r.ended);
    EXPECT_GT(r.score, 0) << "bots that never score a goal";
}
