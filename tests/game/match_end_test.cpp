/*
 * Plays whole matches in a MatchWorld without bots and checks how they end: who wins, when
 * overtime starts, and which announcements, sounds and records follow. The tests put a match close
 * to its end by writing scores and the clock directly, then trigger the deciding event through the
 * match's own scoring calls or a single tick. The helpers at the top do the scoring and the
 * timing, while later groups add the two rounds of a siege, campaign ratings, LAN clients and
 * matches played from the intro to the end. What a match tells its surroundings is read back from
 * the world's lists of endings and messages and from its recording services. The order matters
 * throughout: build the match, silence the bots, start play, set the values, and only then cause
 * the end, because the record is taken at that moment.
 */
#include "core/campaign.h"
#include "game/match_world.h"
#include "objective/ball.h"
#include "objective/egg.h"
#include "world/altar.h"
#include "world/gate.h"
#include "world/pickup.h"
#include "world/weapon_rack.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using Mode = Defs::Mode;
using Rune = Defs::Rune;
using State = Match::State;
using plat::Vec3;

namespace {

// An action value that cannot be mistaken for a team index, since teams count from 0.
constexpr int TIME_UP = -1;

// No bot acts on its own: every point in these matches is scripted.
void quiet(Match* m) {
    // Only units that already exist lose their controller, so this has to run after the match is
    // built.
    for (Unit* u : m->units) u->controller.reset();
}

// Returns the first match in unit order, or null when the team has nobody in the wanted state.
Unit* fighter_of(Match* m, int team, bool alive = true) {
    for (Unit* u : m->units)
        if (u->team == team && u->alive == alive) return u;
    return nullptr;
}

// One point for the team through the scoring path of the mode, with the win check that follows every
// scoring event. Egg captures are not scripted here, so a raid point goes through the soul delivery,
// which scores and checks alike.
void score(Match* m, int team) {
    // A brawl point needs a living enemy to knock out. The assertion leaves only this helper, so
    // the calling test carries on after a failure here.
    switch (m->config->mode) {
    case Mode::BRAWL: {
        Unit* victim = fighter_of(m, m->other(team));
        ASSERT_NE(victim, nullptr);
        victim->take_damage(10000.0f, fighter_of(m, team));
        break;
    }
    case Mode::BALL:
        m->on_goal(team);
        break;
    default:
        m->deliver_soul(team, fighter_of(m, team));
        break;
    }
}

// A tick lasts 1/60 s, about 0.0167 s, so a clock set to 0.01 s runs out within this single step.
void time_up(MatchWorld& w) {
    w.match->time_left = 0.01;
    w.step();
}

// Outcome as the match record stores it, seen from one team: 1 won, 0 drawn, -1 lost. Any negative
// winner means a draw.
int outcome_for(int winner, int team) {
    return winner < 0 ? 0 : winner == team ? 1 : -1;
}

// The walkable cell nearest to the middle of the map, away from both castles.
Vec3 centre(const Match* m) {
    return m->map->to_world(m->map->nearest_walkable({m->map->width / 2, m->map->height / 2}));
}

// The ball of a ball match, placed on the middle of the map when the build has none.
Ball* ball_of(Match* m) {
    // An existing ball is used as it is. A new one is set up before it joins the match, and its
    // goal signal is wired to on_goal so that its goals score.
    if (m->ball) return m->ball;
    auto b = std::make_unique<Ball>();
    b->setup(centre(m));
    m->ball = m->add_actor(std::move(b));
    m->ball->goal.connect([m](int team) { m->on_goal(team); });
    return m->ball;
}

} // namespace

// Level scores at time-up lead to overtime in raid and ball but to an immediate draw in brawl and
// reaper. In overtime a sole lead wins at once, and a second time-up without one is a draw.
TEST(MatchEnd, EveryModeIsWonDrawnOrLostByItsRules) {
    struct Row {
        Mode mode;
        const char* map;
        std::array<int, 3> scores;
        std::vector<int> actions; // a team scores, or TIME_UP
        size_t ends_at;           // the action after which the match has ended
        bool overtime;
        int winner;
    };
    // The first row starts at 2:0 and its one point makes 3, which ends the raid. Brawl and reaper
    // rows start at 29 because their target is 30. In the overtime row on trinity, 2:2:0 becomes
    // 2:2:1 without an end, then 3:2:1 ends it at action index 2.
    const std::vector<Row> rows = {
        {Mode::RAID, "meadow", {2, 0, 0}, {0}, 0, false, 0},
        {Mode::RAID, "meadow", {1, 2, 0}, {1}, 0, false, 1},
        {Mode::RAID, "meadow", {1, 1, 0}, {TIME_UP, TIME_UP}, 1, true, -1},
        {Mode::RAID, "meadow", {1, 1, 0}, {TIME_UP, 1}, 1, true, 1},
        {Mode::RAID, "meadow", {0, 2, 0}, {TIME_UP}, 0, false, 1},
        // Three teams: the third team's first point in overtime is no lead over the leaders.
        {Mode::RAID, "trinity", {2, 2, 0}, {TIME_UP, 2, 0}, 2, true, 0},
        {Mode::RAID, "trinity", {1, 0, 2}, {TIME_UP}, 0, false, 2},
        {Mode::BRAWL, "meadow", {29, 5, 0}, {0}, 0, false, 0},
        {Mode::BRAWL, "meadow", {12, 12, 0}, {TIME_UP}, 0, false, -1},
        {Mode::BRAWL, "meadow", {3, 7, 0}, {TIME_UP}, 0, false, 1},
        {Mode::BALL, "meadow", {0, 0, 0}, {TIME_UP, 1}, 1, true, 1},
        {Mode::BALL, "meadow", {2, 2, 0}, {0}, 0, false, 0},
        {Mode::BALL, "meadow", {1, 1, 0}, {TIME_UP, TIME_UP}, 1, true, -1},
        {Mode::REAPER, "arena", {29, 0, 0}, {0}, 0, false, 0},
        {Mode::REAPER, "arena", {4, 4, 0}, {TIME_UP}, 0, false, -1},
        {Mode::REAPER, "trinity", {5, 7, 2}, {TIME_UP}, 0, false, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << int(r.mode) << " on " << r.map << " scores "
                                        << r.scores[0] << ":" << r.scores[1] << ":" << r.scores[2]);
        // Each row gets a new world, so the lists of endings, sounds and records start empty and
        // can be compared exactly.
        MatchWorld w(MatchWorld::config(r.map, 2, r.mode));
        Match* m = w.match;
        quiet(m);
        w.play();
        // Writing the score directly runs no win check. The loop follows the number of teams, so
        // the third score is ignored on maps with two.
        for (size_t t = 0; t < m->teams.size(); ++t) m->teams[t]->score = r.scores[t];
        for (size_t i = 0; i < r.actions.size(); ++i) {
            if (r.actions[i] == TIME_UP)
                time_up(w);
            else
                score(m, r.actions[i]);
            // Checked after each action, so a match that ends too early fails just as one that
            // ends too late.
            EXPECT_EQ(m->state == State::ENDED, i >= r.ends_at) << "after action " << i;
        }
        EXPECT_EQ(m->overtime, r.overtime);
        EXPECT_EQ(m->winner, r.winner);
        // Comparing with a one-element list proves both the winner and that the ending was
        // reported exactly once.
        EXPECT_EQ(w.endings, std::vector<int>{r.winner});
        EXPECT_EQ(w.said.back().text,
                  r.winner < 0 ? std::string("Draw!") : Defs::team_name(r.winner) + " wins!");
        // A draw counts as not won.
        EXPECT_EQ(w.services.count_sound(r.winner == 0 ? "victory" : "defeat"), 1);
        // The local player is on team 0 here, so the opposite sound must stay silent.
        EXPECT_EQ(w.services.count_sound(r.winner == 0 ? "defeat" : "victory"), 0);
        ASSERT_EQ(w.services.records.size(), 1u);
        // The fallback 9 lies outside -1 to 1, so a missing key fails instead of passing as a
        // draw.
        EXPECT_EQ(w.services.records[0].get("outcome", 9).as_int(), outcome_for(r.winner, 0));

        // Later points and a clock past its limit change nothing: the first end stands.
        for (size_t t = 0; t < m->teams.size(); ++t) m->teams[t]->score = 50;
        // The point goes to team 1 even where team 0 won, so a late win check would show up as a
        // changed winner or a second ending.
        score(m, 1);
        time_up(w);
        EXPECT_EQ(m->winner, r.winner);
        EXPECT_EQ(m->overtime, r.overtime);
        EXPECT_EQ(w.endings.size(), 1u);
        EXPECT_EQ(w.services.records.size(), 1u);
    }
}

// A goal has to score, announce itself, and put the ball back at its home with a pause, all
// without ending a match that is still below its target.
TEST(MatchEnd, GoalsScoreAndRestartAtTheCentre) {
    MatchWorld w(MatchWorld::config("meadow", 2, Mode::BALL));
    Match* m = w.match;
    quiet(m);
    w.play();
    Ball* b = ball_of(m);
    // The pause is cleared first because a resting ball does not take a kick. The ball must then
    // have left its home, or the check for its return would prove nothing.
    b->pause_t = 0.0f;
    b->kick(Vec3(1.0f, 0.0f, 0.0f), 5.0f);
    w.step(10);
    ASSERT_GT(glm::length(b->global_position() - b->home), 0.1f);
    // Drops whatever the setup caused, so the counts below belong to the goal alone.
    w.services.clear();
    m->on_goal(1);
    EXPECT_EQ(m->teams[1]->score, 1);
    EXPECT_EQ(w.said.back().text, "GOAL for " + Defs::team_name(1) + "!");
    EXPECT_TRUE(w.said.back().big);
    EXPECT_EQ(w.said.back().color, plat::Color::hex(Defs::TEAM_COLOR[1]));
    EXPECT_EQ(w.services.count_sound("capture"), 1);
    EXPECT_EQ(w.services.count_fx("confetti"), 1);
    EXPECT_EQ(w.services.count_fx("explosion"), 1);
    EXPECT_FLOAT_EQ(b->pause_t, Ball::KICKOFF_PAUSE);
    EXPECT_LT(plat::flat_dist(b->global_position(), b->home), 0.01f);
    EXPECT_EQ(m->state, State::PLAYING);
}

// A kick needs the ball within reach, within the swing's angle and not paused. Its direction is
// halfway between the swing and the line to the ball, except very close up, where the swing alone
// decides.
TEST(MatchEnd, MeleeSwingsKickTheBallWithinReachAndAngle) {
    struct Row {
        Vec3 offset; // ball from the fighter
        float pause;
        bool kicked;
        Vec3 along; // expected direction when kicked
    };
    const float reach = 1.5f;
    // The limit is the weapon's reach plus the ball's radius plus 0.4. Two rows sit 0.05 inside
    // and outside it to pin the edge down.
    const float far = reach + Ball::RADIUS + 0.4f;
    const Vec3 x(1.0f, 0.0f, 0.0f);
    // The angle limit is bracketed the same way: an offset of 0.3 by 1.0 lies about 73 degrees off
    // the swing and is hit, while 0.25 by 1.0 lies about 76 degrees off and is missed.
    const std::vector<Row> rows = {
        {Vec3(0.3f, 0.0f, 0.2f), 0.0f, true, x}, // close: along the swing
        {Vec3(1.0f, 0.0f, 1.0f), 0.0f, true, glm::normalize(x + glm::normalize(Vec3(1, 0, 1)))},
        {Vec3(0.0f, 0.0f, 1.5f), 0.0f, false, x}, // 90 degrees off
        {Vec3(0.3f, 0.0f, 1.0f), 0.0f, true, glm::normalize(x + glm::normalize(Vec3(0.3f, 0, 1)))}, // 73 deg
        {Vec3(0.25f, 0.0f, 1.0f), 0.0f, false, x},                                                  // 76 deg
        {Vec3(far - 0.05f, 0.0f, 0.0f), 0.0f, true, x},
        {Vec3(far + 0.05f, 0.0f, 0.0f), 0.0f, false, x},
        {Vec3(0.3f, 0.0f, 0.0f), 0.5f, false, x}, // resting after a goal
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(i);
        MatchWorld w(MatchWorld::config("meadow", 1, Mode::BALL));
        Match* m = w.match;
        quiet(m);
        w.play();
        Ball* b = ball_of(m);
        b->pause_t = r.pause;
        // The ball has to be at rest, because a missed kick is recognised by a speed of exactly
        // zero.
        b->vel = Vec3(0.0f);
        Unit* u = m->units[0];
        // Moves the fighter rather than the ball: standing at the ball's position minus the offset
        // puts the ball at exactly that offset from the fighter.
        u->set_global_position(b->global_position() - r.offset);
        // The swing vector has length 3 on purpose. The expected speed and direction do not
        // contain that factor, so only its direction may count.
        m->kick_ball(u, x * 3.0f, reach, 10.0f);
        if (!r.kicked) {
            EXPECT_EQ(glm::length(b->vel), 0.0f);
            continue;
        }
        // A strength of 10 gives 9 + 10 * 0.35 = 12.5, whatever the distance or angle.
        EXPECT_NEAR(glm::length(b->vel), 9.0f + 10.0f * 0.35f, 1e-3f);
        EXPECT_NEAR(glm::dot(glm::normalize(b->vel), r.along), 1.0f, 1e-4f);
    }
}

namespace {

// The configured per-team values of a siege and what a match built from them starts with.
struct SiegeStart {
    // Index of the attacking team, which also selects the entries of the two arrays below.
    int attacker;
    std::array<int, 2> wood;
    std::array<Rune, 2> runes;
};

SiegeStart start_of(const Match* m) {
    // The empty braces zero both arrays before the loop fills them for the two teams of a siege.
    SiegeStart s{m->config->siege_attacker, {}, {}};
    for (size_t t = 0; t < 2; ++t) {
        s.wood[t] = m->teams[t]->wood;
        s.runes[t] = m->start_runes[t];
    }
    return s;
}

// The defender starts with more wood and ore, a stone rune on its eggs and a stronger gate, while
// the attacker keeps the plain values. The check takes the attacker as a parameter so that it
// serves both rounds.
void expect_siege_start(const Match* m, int attacker) {
    const int defender = m->other(attacker);
    SiegeStart s = start_of(m);
    EXPECT_EQ(s.attacker, attacker);
    EXPECT_EQ(s.wood[size_t(attacker)], 2);
    EXPECT_EQ(s.wood[size_t(defender)], 8);
    EXPECT_EQ(m->teams[size_t(defender)]->ore, 8);
    EXPECT_EQ(s.runes[size_t(attacker)], Rune::NONE);
    EXPECT_EQ(s.runes[size_t(defender)], Rune::STONE);
    for (const Egg* e : m->eggs) EXPECT_EQ(e->rune, s.runes[size_t(e->team)]);
    EXPECT_FLOAT_EQ(m->level->gates[size_t(defender)]->armor, Match::SIEGE_GATE_ARMOR);
    EXPECT_FLOAT_EQ(m->level->gates[size_t(attacker)]->armor, 1.0f);
    // The configuration keeps the values as configured.
    EXPECT_EQ(m->config->start_resources, (std::vector<int>{2, 2, 2}));
    // The defender's advantages live in the match only. Written back into the configuration, they
    // could carry over into the next round, where the sides are swapped.
    EXPECT_EQ(m->config->start_runes, (std::vector<Rune>{Rune::NONE, Rune::NONE, Rune::NONE}));
}

// Plays a siege round to its end: a breach after `breach` seconds, or none (-1) until the time is up.
void play_round(MatchWorld& w, float breach) {
    // The end comes from the clock or from one delivered soul, since a single point by the
    // attacker is the breach.
    Match* m = w.match;
    quiet(m);
    w.play();
    if (breach < 0.0f) {
        time_up(w);
        return;
    }
    // The breach time is the limit minus the time left, so a limit of 300 and a breach at 150 need
    // 150 s on the clock. The limit is read from the match's own configuration because an unusable
    // one has been replaced there.
    m->time_left = double(m->config->time_limit) - double(breach);
    m->deliver_soul(m->config->siege_attacker, fighter_of(m, m->config->siege_attacker));
}

} // namespace

// Round 1 goes to team 0 if it breaks in, otherwise to the defending team 1. Round 2 swaps the
// sides and compares times: 150 against 149 gives it to team 1, 150 against 150 is a draw, and so
// are two rounds without a breach.
TEST(MatchEnd, SiegeRoundsSwitchSidesAndTheFasterBreakInWins) {
    struct Row {
        float limit;
        float breach1; // -1: none
        float breach2;
        int winner1;
        int winner2;
    };
    // The player is AZURE, so AZURE attacks first offline.
    const std::vector<Row> rows = {
        {300.0f, -1.0f, 200.0f, 1, 1},  {300.0f, 150.0f, 150.0f, 0, -1}, {300.0f, 150.0f, 149.0f, 0, 1},
        {300.0f, 120.0f, 150.0f, 0, 0}, {0.0f, 100.0f, -1.0f, 0, 0},     {900.0f, -1.0f, -1.0f, 1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.limit << " " << r.breach1 << " " << r.breach2);
        MatchConfig configured = MatchWorld::config("meadow", 2, Mode::SIEGE);
        configured.time_limit = r.limit;

        MatchWorld one(configured);
        Match* m1 = one.match;
        expect_siege_start(m1, 0);
        // A siege accepts limits above 0 and up to 600 s. Both 0 and 900 fall back to 300, so a
        // siege always has a clock.
        EXPECT_FLOAT_EQ(m1->config->time_limit, r.limit > 0.0f && r.limit <= 600.0f ? r.limit : 300.0f);
        play_round(one, r.breach1);
        EXPECT_EQ(m1->winner, r.winner1);
        EXPECT_FLOAT_EQ(m1->siege_time, r.breach1);
        EXPECT_EQ(one.count_said(r.breach1 < 0.0f
                                     ? "The castle holds! Emberkeep defends successfully."
                                     : "Breakthrough after " + Defs::format_time(r.breach1) + "!"),
                  1);

        // The first round's breach time travels into the second round's configuration, with -1
        // standing for a castle that held.
        MatchWorld two(m1->config->next_siege_round(m1->siege_time));
        Match* m2 = two.match;
        EXPECT_EQ(m2->config->siege_round, 2);
        expect_siege_start(m2, 1);
        play_round(two, r.breach2);
        EXPECT_EQ(m2->winner, r.winner2);
        EXPECT_FLOAT_EQ(m2->siege_time, -1.0f) << "only the first round notes its breach";

        // After round 2 the results screen starts a fresh siege from round 2's configuration.
        MatchConfig fresh = m2->config->copy();
        fresh.siege_round = 1;
        // A negative attacker asks the match to choose one again. Keeping round 2's value would
        // let team 1 attack first in the new siege.
        fresh.siege_attacker = -1;
        fresh.siege_first_time = -1.0f;
        MatchWorld three(fresh);
        expect_siege_start(three.match, 0);
        EXPECT_EQ(three.match->config->siege_round, 1);
    }
}

// Offline the player's own team attacks first. On LAN it is team 0 for everyone, because host and
// guest play on different teams and would otherwise each make their own side the attacker.
TEST(MatchEnd, TheDefaultSiegeAttackerComesFromTheSessionNotTheTeam) {
    struct Row {
        bool lan;
        int me; // peer id on LAN
        int player_team;
        int attacker;
    };
    const plat::Array roster{plat::Array{0, "Host", 11, 1}, plat::Array{1, "Guest", 12, 2}};
    for (Row r : {Row{false, 1, 0, 0}, Row{false, 1, 1, 1}, Row{true, 1, 0, 0}, Row{true, 2, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << r.lan << " " << r.me << " " << r.player_team);
        // The world is created without a match, so that the session's role and peer id are in
        // place before build picks the attacker.
        MatchWorld w(MatchConfig{}, false);
        w.services.lan = r.lan;
        w.services.host = r.lan && r.me == 1;
        w.services.client = r.lan && r.me != 1;
        w.services.my_id = r.me;
        w.services.roster = roster;
        MatchConfig c = MatchWorld::config("meadow", 1, Mode::SIEGE);
        c.player_team = r.player_team;
        w.build(c);
        EXPECT_EQ(w.match->config->siege_attacker, r.attacker);
        EXPECT_EQ(w.match->player_team, r.player_team);
        expect_siege_start(w.match, r.attacker);
    }
}

// The record mixes the player's own counts with values of the player's team, and each of them has
// a decoy beside it, such as the enemy's 5 carved runes against the own 2.
TEST(MatchEnd, TheRecordCarriesThePlayersMatch) {
    MatchConfig c = MatchWorld::config("meadow", 2, Mode::RAID);
    c.difficulty = Defs::Difficulty::HARD;
    MatchWorld w(c);
    Match* m = w.match;
    quiet(m);
    w.play();
    // 90 ticks of 1/60 s give the 1.5 s of playtime expected below. Nothing after this advances
    // the clock.
    w.step(90);
    Unit* p = m->player;
    ASSERT_NE(p, nullptr);
    p->kills = 4;
    p->deaths = 2;
    p->captures = 1;
    p->shards = 3;
    p->gathered = 7;
    m->teams[0]->runes_carved = 2;
    m->teams[1]->runes_carved = 5;
    // The enemy gate falls to the player's blow, the own gate to an enemy's: one gate for the record.
    m->level->gates[1]->take_hit(100000.0f, p);
    m->level->gates[0]->take_hit(100000.0f, m->units[2]);
    // An upgrade the player completes counts; one a team-mate completes does not.
    m->teams[0]->add(40, 40);
    WeaponRack* mine = m->team_rack(0, Defs::Cls::KNIGHT);
    WeaponRack* theirs = m->team_rack(0, Defs::Cls::SCOUT);
    ASSERT_TRUE(mine && theirs);
    // The limit of 40 attempts keeps a rack that never completes from hanging the test, and the
    // assertion after the loops reports it.
    for (int i = 0; i < 40 && !mine->is_upgraded(); ++i) mine->invest(p);
    for (int i = 0; i < 40 && !theirs->is_upgraded(); ++i) theirs->invest(m->units[1]);
    ASSERT_TRUE(mine->is_upgraded() && theirs->is_upgraded());
    m->teams[1]->score = 2;
    m->teams[0]->score = 2;
    // Takes the score from 2 to 3 and ends the match, so each value for the record has to be set
    // before this line. The delivery also raises the player's shards from 3 to 4.
    score(m, 0);
    ASSERT_EQ(w.services.records.size(), 1u);
    const plat::Dict& rec = w.services.records[0];
    // The whole key set is compared, so an added key fails as well as a missing one.
    std::set<std::string> keys;
    for (const auto& entry : rec) keys.insert(entry.first.as_string());
    EXPECT_EQ(keys, (std::set<std::string>{"outcome", "difficulty", "mode", "kills", "deaths", "captures",
                                           "shards", "runes", "resources", "upgrades", "gates", "playtime"}));
    EXPECT_EQ(rec.get("outcome", 9).as_int(), 1);
    EXPECT_EQ(rec.get("difficulty", 9).as_int(), 2);
    EXPECT_EQ(rec.get("mode", 9).as_int(), int(Mode::RAID));
    EXPECT_EQ(rec.get("kills", 0).as_int(), 4);
    EXPECT_EQ(rec.get("deaths", 0).as_int(), 2);
    EXPECT_EQ(rec.get("captures", 0).as_int(), 1);
    EXPECT_EQ(rec.get("shards", 0).as_int(), 4) << "the scripted point went through a delivery";
    EXPECT_EQ(rec.get("runes", 0).as_int(), 2);
    EXPECT_EQ(rec.get("resources", 0).as_int(), 7);
    EXPECT_EQ(rec.get("upgrades", 0).as_int(), 1);
    EXPECT_EQ(rec.get("gates", 0).as_int(), 1);
    EXPECT_NEAR(rec.get("playtime", 0.0).as_float(), 1.5, 1e-3);
    EXPECT_TRUE(w.services.chapters.empty()) << "a skirmish rates nothing";
    EXPECT_EQ(m->chapter_stars(), 0);
}

// A win is worth one star, a second comes for more than a third of the time left, and a third for
// a capture or for at least as many kills as any team-mate.
TEST(MatchEnd, WonCampaignChaptersAreRated) {
    struct Row {
        int chapter;
        float time_limit; // 0: as the chapter has it; below 0: no limit
        double time_left;
        int captures;
        int my_kills;
        int mate_kills;
        int winner;
        int stars; // -1: nothing rated
    };
    // In the brawl row 150 of 420 s is just over the third, which is 140. The player's kills rise
    // from 0 to 1 with the deciding knockout, which makes three stars.
    const std::vector<Row> rows = {
        {0, 0.0f, 1.0, 0, 0, 1, 0, 1},     // 1 s of 420 left, no star
        {0, 0.0f, 200.0, 0, 0, 1, 0, 2},   // more than a third of the time left
        {0, 0.0f, 200.0, 1, 0, 3, 0, 3},   // a capture is the player's star
        {0, 0.0f, 1.0, 0, 2, 2, 0, 2},     // as many kills as any team-mate is the star too
        {0, 0.0f, 1.0, 0, 1, 2, 0, 1},     // a team-mate with more kills takes it
        {3, 0.0f, 150.0, 0, 0, 0, 0, 3},   // a brawl: 150 of 420 left; the winning knockout is the star
        {5, -1.0f, 0.0, 0, 0, 1, 0, 2},    // no limit counts as all the time left
        {0, 0.0f, 300.0, 1, 9, 0, 1, -1},  // a lost chapter is recorded but not rated
        {0, 0.0f, 300.0, 1, 9, 0, -1, -1}, // and so is a draw
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "chapter " << r.chapter << " left " << r.time_left << " winner " << r.winner);
        MatchConfig c = Campaign::make_config(r.chapter);
        c.team_size = 2;
        // Zero in the configuration means no limit here. The row uses a negative value for it
        // because its own zero already means the chapter's default.
        if (r.time_limit < 0.0f) c.time_limit = 0.0f;
        MatchWorld w(c);
        Match* m = w.match;
        quiet(m);
        // Before the end, chapter_stars reports the stored rating. The rows expecting 1 or 3 show
        // that the new rating is worked out from the match and not taken from this value.
        w.services.stored_stars[r.chapter] = 2;
        EXPECT_EQ(m->chapter_stars(), 2);
        w.play();
        Unit* p = m->player;
        Unit* mate = m->units[1];
        ASSERT_EQ(mate->team, 0);
        p->captures = r.captures;
        p->kills = r.my_kills;
        mate->kills = r.mate_kills;
        m->time_left = r.time_left;
        // Nobody has scored, so the first time-up finds 0:0 and only opens overtime. The second
        // one ends the match as a draw.
        if (r.winner < 0) {
            time_up(w); // into overtime
            time_up(w);
        } else {
            int winner = r.winner;
            // One point below the target, so the single event that follows decides the chapter.
            m->teams[size_t(winner)]->score = m->target_score() - 1;
            if (c.mode == Mode::BRAWL) {
                m->units[3]->take_damage(10000.0f, p); // the winning knockout is the player's
            } else {
                m->deliver_soul(winner, fighter_of(m, winner));
            }
        }
        ASSERT_EQ(m->state, State::ENDED);
        ASSERT_EQ(w.services.records.size(), 1u);
        if (r.stars < 0) {
            EXPECT_TRUE(w.services.chapters.empty());
            continue;
        }
        ASSERT_EQ(w.services.chapters.size(), 1u);
        EXPECT_EQ(w.services.chapters[0], (std::pair<int, int>{r.chapter, r.stars}));
    }
}

// The client does not judge the result itself: client_end brings the winner, and the client then
// adds the siege time, the sound and a record for its own fighter, who is on team 1.
TEST(MatchEnd, ALanClientEndsOnTheHostsWordAndRecordsItsOwnFighter) {
    const plat::Array roster{plat::Array{0, "Host", 11, 1}, plat::Array{1, "Guest", 12, 2}};
    struct Row {
        int round;
        int attacker_score;
        int winner;
        float siege_time;
    };
    // Only a first round in which the attacker scored notes a breach, here 300 - 200 = 100 s. No
    // score, or a second round, leaves -1.
    for (Row r : {Row{1, 1, 0, 100.0f}, Row{1, 0, 1, -1.0f}, Row{2, 1, 0, -1.0f}}) {
        SCOPED_TRACE(testing::Message() << r.round << " " << r.attacker_score);
        MatchWorld w(MatchConfig{}, false);
        w.services.lan = true;
        w.services.client = true;
        w.services.my_id = 2;
        w.services.roster = roster;
        MatchConfig c = MatchWorld::config("meadow", 1, Mode::SIEGE);
        c.time_limit = 300.0f;
        c.siege_round = r.round;
        c.siege_attacker = 0;
        w.build(c);
        Match* m = w.match;
        ASSERT_TRUE(m->net_client);
        // What the ending snapshot brought: the state of play and the player's counts.
        m->state = State::PLAYING;
        m->teams[0]->score = r.attacker_score;
        m->time_left = 200.0;
        m->player->kills = 3;
        size_t said = w.said.size();
        m->client_end(r.winner);
        // A repeated call with the opposite winner must change nothing. The single ending, sound
        // and record below depend on that.
        m->client_end(1 - r.winner);
        EXPECT_EQ(m->state, State::ENDED);
        EXPECT_EQ(m->winner, r.winner);
        EXPECT_FLOAT_EQ(m->siege_time, r.siege_time);
        EXPECT_EQ(m->siege_elapsed(), 100.0f);
        EXPECT_EQ(w.endings, std::vector<int>{r.winner});
        EXPECT_EQ(w.said.size(), said) << "the host's announcement arrives as an event";
        EXPECT_EQ(w.services.count_sound(r.winner == 1 ? "victory" : "defeat"), 1);
        EXPECT_EQ(w.services.music.back(), "<stop>");
        ASSERT_EQ(w.services.records.size(), 1u);
        EXPECT_EQ(w.services.records[0].get("outcome", 9).as_int(), outcome_for(r.winner, 1));
        EXPECT_EQ(w.services.records[0].get("kills", 0).as_int(), 3);
    }
}

// Reaching the end does not cut the tick short, but the following ticks do no more work.
TEST(MatchEnd, TheTickThatEndsTheMatchRunsToItsEnd) {
    MatchConfig c = MatchWorld::config("arena", 2, Mode::REAPER);
    MatchWorld w(c);
    Match* m = w.match;
    quiet(m);
    w.play();
    // A lead of two points, so the delivery in the last tick makes it 3:2 and cannot change the
    // winner.
    m->teams[0]->score = 3;
    m->teams[1]->score = 1;
    Unit* courier = m->units[2];
    Unit* fallen = m->units[3];
    Unit* later = m->units[1];
    fallen->take_damage(10000.0f, nullptr);
    later->take_damage(10000.0f, nullptr);
    ASSERT_FALSE(fallen->alive);
    // With ticks of about 0.0167 s, 0.001 s runs out in the ending tick while 0.02 s would need a
    // second one. The second fighter therefore shows whether the match still runs afterwards.
    fallen->respawn_t = 0.001f;
    later->respawn_t = 0.02f;
    MatchWorld::place(courier, m->level->altars[1]->global_position());
    courier->set_carry(Defs::Carry::SHARD);
    m->time_left = 0.01;
    w.step();
    EXPECT_EQ(m->state, State::ENDED);
    EXPECT_EQ(m->winner, 0);
    // Respawns and deliveries of the ending tick still happen; the result stands.
    EXPECT_TRUE(fallen->alive);
    EXPECT_EQ(courier->carry, Defs::Carry::NONE);
    EXPECT_EQ(m->teams[1]->score, 2);
    EXPECT_EQ(w.endings, std::vector<int>{0});
    // From the next tick on nothing runs.
    double elapsed = m->elapsed;
    w.step(10);
    EXPECT_FALSE(later->alive);
    EXPECT_EQ(m->elapsed, elapsed);
}

// A demo starts in play without an intro, and its end decides a winner but reports no ending,
// writes no record and plays no result sound.
TEST(MatchEnd, TheDemoEndsQuietly) {
    MatchConfig c = MatchConfig::demo_config();
    c.time_limit = 10.0f;
    c.team_size = 1;
    MatchWorld w(c);
    Match* m = w.match;
    EXPECT_EQ(m->state, State::PLAYING);
    m->teams[1]->score = 1;
    time_up(w);
    EXPECT_EQ(m->state, State::ENDED);
    EXPECT_EQ(m->winner, 1);
    EXPECT_TRUE(w.endings.empty());
    EXPECT_TRUE(w.services.records.empty());
    EXPECT_EQ(w.services.count_sound("defeat") + w.services.count_sound("victory"), 0);
}

namespace {

// A match of its own from the build to the end, stepped tick by tick: the scripted events happen when
// the clock of play reaches their second.
struct Scripted {
    struct Event {
        // Events have to be listed in ascending order, because the player of the script only looks
        // at the next one.
        double at; // seconds of play
        std::function<void(Match*)> act;
    };
    MatchConfig config;
    std::vector<Event> events;
    int winner;
    double ends_at; // seconds of play
    bool overtime;
};

void play_script(const Scripted& s) {
    MatchWorld w(s.config);
    Match* m = w.match;
    quiet(m);
    // Begins with the state right after the build and grows only when the state changes, so the
    // final list is the exact path through the match.
    std::vector<State> states{m->state};
    int intro_ticks = 0;
    size_t next = 0;
    // Gives up after 200 s of ticks, so a match that never ends fails the checks below instead of
    // looping forever.
    for (int tick = 0; tick < 200 * 60 && m->state != State::ENDED; ++tick) {
        w.step();
        if (m->state == State::INTRO) ++intro_ticks;
        // The small tolerance absorbs rounding in the summed tick times, so an event does not slip
        // by one tick. The loop runs several events due in the same tick, but stops as soon as one
        // of them ends the match.
        while (m->state == State::PLAYING && next < s.events.size() && m->elapsed + 1e-6 >= s.events[next].at)
            s.events[next++].act(m);
        if (m->state != states.back()) states.push_back(m->state);
    }
    EXPECT_EQ(states, (std::vector<State>{State::INTRO, State::PLAYING, State::ENDED}));
    // The state is read after the step, so the tick that leaves the intro is not counted, which
    // explains the minus one.
    EXPECT_NEAR(intro_ticks, int(Match::INTRO_TIME * 60.0f) - 1, 1);
    EXPECT_EQ(next, s.events.size()) << "every scripted event came before the end";
    EXPECT_EQ(m->winner, s.winner);
    EXPECT_EQ(m->overtime, s.overtime);
    // The tolerance of 0.05 s is three ticks.
    EXPECT_NEAR(m->elapsed, s.ends_at, 0.05);
    EXPECT_EQ(w.endings, std::vector<int>{s.winner});
    ASSERT_EQ(w.services.records.size(), 1u);
    const plat::Dict& rec = w.services.records[0];
    EXPECT_EQ(rec.get("outcome", 9).as_int(), outcome_for(s.winner, m->player_team));
    EXPECT_EQ(rec.get("mode", 9).as_int(), int(s.config.mode));
    EXPECT_NEAR(rec.get("playtime", 0.0).as_float(), m->elapsed, 1e-6);
}

MatchConfig short_match(const char* map, Mode mode) {
    MatchConfig c = MatchWorld::config(map, 2, mode);
    c.time_limit = 20.0f;
    return c;
}

} // namespace

TEST(MatchEnd, ScriptedMatchesOfEveryModePlayFromIntroToEnd) {
    // The first helper only changes the number and runs no win check, while the second goes
    // through the real scoring path and can end the match.
    auto add_point = [](int team) { return [team](Match* m) { m->teams[size_t(team)]->score += 1; }; };
    auto scores = [](int team) { return [team](Match* m) { score(m, team); }; };

    MatchConfig raid = short_match("meadow", Mode::RAID);
    raid.captures_to_win = 2;
    // These traces share one scope and stay active until the test ends, so a late failure lists
    // the earlier ones too.
    SCOPED_TRACE("raid: 1 : 1 after the limit, the next capture in overtime wins");
    // The 20 s limit passes at 1:1, which opens overtime, and the capture at 25 s makes it 2:1.
    play_script({raid, {{2.0, add_point(0)}, {5.0, add_point(1)}, {25.0, scores(0)}}, 0, 25.0, true});

    MatchConfig brawl = short_match("twin", Mode::BRAWL);
    brawl.kill_target = 2;
    SCOPED_TRACE("brawl: two knockouts by the player's team");
    play_script({brawl, {{3.0, scores(0)}, {6.0, scores(0)}}, 0, 6.0, false});

    MatchConfig ball = short_match("meadow", Mode::BALL);
    SCOPED_TRACE("ball: 1 : 1, then the first goal of overtime");
    play_script({ball, {{4.0, scores(1)}, {8.0, scores(0)}, {26.0, scores(1)}}, 1, 26.0, true});

    MatchConfig reaper = short_match("arena", Mode::REAPER);
    reaper.kill_target = 1;
    SCOPED_TRACE("soul harvest: the player knocks out a foe, takes the soul and brings it home");
    // Filled by the first event and read by the second. The events hold it by reference, so it has
    // to outlive the call that plays them.
    Vec3 soul_at;
    play_script({reaper,
                 {{2.0,
                   [&soul_at](Match* m) {
                       // Alone in the middle, so no other fighter picks its soul up first.
                       Unit* foe = fighter_of(m, 1);
                       soul_at = centre(m);
                       MatchWorld::place(foe, soul_at);
                       foe->take_damage(10000.0f, m->player);
                   }},
                  {3.0, [&soul_at](Match* m) { MatchWorld::place(m->player, soul_at); }},
                  {3.5,
                   [](Match* m) {
                       // Half a second after stepping onto the spot the soul must be in hand. Only
                       // then is the player moved to the own altar, where the one delivery meets
                       // the target of 1.
                       EXPECT_EQ(m->player->carry, Defs::Carry::SHARD);
                       MatchWorld::place(m->player, m->level->altars[0]->global_position());
                   }}},
                 0,
                 3.5,
                 false});

    MatchConfig siege = short_match("meadow", Mode::SIEGE);
    SCOPED_TRACE("siege: round 1 held by the defender");
    // With no events the clock alone ends it at 20 s. The attacker is team 0, so the win goes to
    // team 1, and a siege without a breach has no overtime.
    play_script({siege, {}, 1, 20.0, false});
}
