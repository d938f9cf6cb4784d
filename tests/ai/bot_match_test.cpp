#include "ai/brain_world.h"
#include "game/team_state.h"
#include "platform/core/rng.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct Result {
    bool ended = false;
    double seconds = 0.0;
    int kills = 0;
    int gathered = 0;
    int deaths = 0;
};

// A whole match of bots against bots, headless, with fixed fighter seeds and spawn spots (a match draws
// its spots from the clock), so a failure reproduces.
Result play_match(const char* map, Defs::Mode mode, Defs::Difficulty diff, int team_size, float limit) {
    plat::Rng::global().set_seed(7);
    MatchConfig c = MatchWorld::config(map, team_size, mode);
    c.demo = true;
    c.difficulty = diff;
    c.time_limit = limit;
    c.kill_target = 6;
    MatchWorld w(c);
    Match* m = w.match;
    // Fixed seeds, and a class each: taking one at a rack needs the match's interactions.
    plat::Rng spots(1234);
    for (Unit* u : m->units) u->set_position(m->_spawn_spot(u->team, &spots));
    for (size_t i = 0; i < m->units.size(); ++i) {
        m->units[i]->seed_value = uint32_t(1000 + 37 * i);
        m->units[i]->set_class(Defs::PLAYABLE_CLASSES[i % Defs::PLAYABLE_CLASSES.size()], false);
    }
    // Directors and brains, unless the match made them itself.
    bool own_directors = false;
    for (auto& ts : m->teams)
        if (!ts->director) {
            ts->director = std::make_shared<TeamDirector>(m, ts->team);
            own_directors = true;
        }
    for (Unit* u : m->units)
        if (!u->controller) u->controller = std::make_unique<AIBrain>(u, diff);
    w.play();
    Result r;
    const float budget = limit > 0.0f ? limit + Match::OVERTIME + 10.0f : 300.0f;
    const int max_ticks = int(budget * 60.0f);
    for (int i = 0; i < max_ticks && m->state != Match::State::ENDED; ++i) {
        if (own_directors && i % 60 == 0)
            for (auto& ts : m->teams) ts->director->tick();
        w.step();
    }
    r.ended = m->state == Match::State::ENDED;
    r.seconds = m->elapsed;
    for (auto& ts : m->teams) {
        r.kills += ts->kills;
        r.gathered += ts->gathered;
    }
    for (Unit* u : m->units) r.deaths += u->deaths;
    return r;
}

} // namespace

TEST(BotMatch, BotsPlayEveryModeToItsEnd) {
    struct Row {
        const char* map;
        Defs::Mode mode;
        Defs::Difficulty diff;
        int team_size;
    };
    const Row rows[] = {
        {"meadow", Defs::Mode::RAID, Defs::Difficulty::HARD, 4},
        {"meadow", Defs::Mode::BRAWL, Defs::Difficulty::NORMAL, 3},
        {"arena", Defs::Mode::BRAWL, Defs::Difficulty::EASY, 3},
        {"trinity", Defs::Mode::RAID, Defs::Difficulty::HARD, 3},
        {"meadow", Defs::Mode::REAPER, Defs::Difficulty::NORMAL, 3},
        {"meadow", Defs::Mode::SIEGE, Defs::Difficulty::HARD, 3},
        {"meadow", Defs::Mode::BALL, Defs::Difficulty::NORMAL, 3},
    };
    for (const Row& row : rows) {
        Result r = play_match(row.map, row.mode, row.diff, row.team_size, 120.0f);
        std::printf(
            "bot match %s mode %d difficulty %d: ended %d after %.0f s, kills %d, deaths %d, gathered %d\n",
            row.map, int(row.mode), int(row.diff), int(r.ended), r.seconds, r.kills, r.deaths, r.gathered);
        EXPECT_TRUE(r.ended) << row.map << " mode " << int(row.mode);
        EXPECT_LE(r.seconds, 120.0 + Match::OVERTIME + 1.0) << row.map;
        EXPECT_GT(r.kills + r.gathered, 0)
            << "the bots fight or gather: " << row.map << " mode " << int(row.mode);
    }
}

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
        if (!u->is_player)
            EXPECT_EQ(m->respawn_outpost(u), m->teams[size_t(u->team)]->director->spawn_outpost(u));
}
