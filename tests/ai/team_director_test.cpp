/*
 * Checks how a TeamDirector shares out roles, waves, capture squads, assaults, upgrades, runes and
 * respawn points among one team's bots. The director under test is a local object built on a
 * running match, and a test drives it by hand: it arranges units, gates, racks or outposts, calls
 * tick(), then reads roles and fields or asks the director a question. Roles come from a tick, so
 * a test that needs a gatherer or an attacker ticks first and looks the bot up by role afterwards.
 * The tests build their own worlds, so a wave, shout or charged shrine in one cannot reach
 * another.
 */
#include "ai/team_director.h"
#include "game/match_world.h"
#include "game/player_controller.h"
#include "world/gate.h"
#include "world/outpost.h"
#include "world/shrine.h"
#include "world/weapon_rack.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using plat::Vec3;
using Role = TeamDirector::Role;
using Cls = Defs::Cls;

namespace {

// A demo match (bots only) on a map, with one team's bots given classes and seeds in unit order.
struct DirectorWorld {
    // Must stay declared before d: members are built in this order, and d is built from w.match.
    MatchWorld w;
    TeamDirector d;

    DirectorWorld(Defs::Mode mode, int team_size, int team = 1, const char* map = "meadow")
        : w(make(mode, team_size, map)), d(w.match, team) {
        w.play();
        // Seeds run 100, 110, 120 and so on in unit order, so no two bots tie and bots()[0] has
        // the lowest seed.
        uint32_t seed = 100;
        for (Unit* u : d.bots()) {
            u->seed_value = seed;
            seed += 10;
        }
        // With no shrine charged, no bot is sent for a shard unless a test charges one.
        for (Shrine* s : w.match->level->shrines) s->charged = false;
        d.wave_t = 1000.0f; // no wave unless a test asks for one
    }
    // Static because the constructor calls it in its initializer list, before w exists.
    static MatchConfig make(Defs::Mode mode, int team_size, const char* map) {
        MatchConfig c = MatchWorld::config(map, team_size, mode);
        c.demo = true;
        return c;
    }
    // Roles nobody holds are absent from the map; reading them with [] on the returned copy yields
    // 0.
    std::map<Role, int> counts() const {
        std::map<Role, int> out;
        for (Unit* u : d.bots()) ++out[d.role_of(u)];
        return out;
    }
};

} // namespace

// Every row builds a new world and ticks it once, so the expected counts come from that row's
// settings alone.
TEST(TeamDirector, SlotCountsFollowTeamSizeModeWavesAndShouts) {
    struct Row {
        Defs::Mode mode;
        int n;
        bool wave;
        const char* command;
        bool shrine;
        int gather, defend, shard, attack, thief;
    };
    // The five counts of a row add up to n, since no bot goes without a role. For six raid bots
    // that is 2 + 2 + 0 + 1 + 1; a wave moves both defenders to the attack, giving 2 + 0 + 0 + 3 +
    // 1. In the brawl rows of four, a wave also outweighs a "defend" shout: the counts are then 1
    // gatherer and 3 attackers, as without the shout.
    const Row rows[] = {
        {Defs::Mode::RAID, 3, false, "", false, 1, 1, 0, 1, 0},
        {Defs::Mode::RAID, 4, false, "", false, 1, 1, 0, 1, 1},
        {Defs::Mode::RAID, 6, false, "", true, 2, 2, 1, 1, 0},
        {Defs::Mode::RAID, 6, false, "", false, 2, 2, 0, 1, 1},
        {Defs::Mode::RAID, 10, false, "", false, 2, 3, 0, 4, 1},
        {Defs::Mode::RAID, 6, true, "", false, 2, 0, 0, 3, 1},
        {Defs::Mode::RAID, 6, false, "attack", false, 2, 1, 0, 2, 1},
        {Defs::Mode::RAID, 4, false, "defend", false, 1, 3, 0, 0, 0},
        {Defs::Mode::BRAWL, 4, false, "", false, 1, 0, 0, 3, 0},
        {Defs::Mode::BRAWL, 4, false, "defend", false, 1, 2, 0, 1, 0},
        {Defs::Mode::BRAWL, 4, true, "defend", false, 1, 0, 0, 3, 0},
        {Defs::Mode::SIEGE, 5, false, "", false, 1, 3, 0, 1, 0}, // team 1 defends
        // Bots on their own: the last one always plays the objective.
        {Defs::Mode::BRAWL, 1, false, "", false, 0, 0, 0, 1, 0},
        {Defs::Mode::BALL, 1, false, "", false, 0, 0, 0, 1, 0},
        {Defs::Mode::RAID, 1, false, "", false, 0, 0, 0, 1, 0},
        {Defs::Mode::RAID, 2, false, "", false, 1, 0, 0, 1, 0},
        {Defs::Mode::SIEGE, 1, false, "", false, 1, 0, 0, 0, 0}, // a siege's defenders only hold
    };
    for (const Row& r : rows) {
        DirectorWorld dw(r.mode, r.n);
        dw.d.wave_active = r.wave;
        // An empty command string means no shout, so the director keeps its default plan for that
        // row.
        if (*r.command) dw.d.give_command(TeamDirector::command_of_shout(r.command), dw.d.bots()[0]);
        if (r.shrine) dw.w.match->level->shrines[0]->charged = true;
        dw.d.tick();
        auto c = dw.counts();
        std::string at = std::string("mode ") + std::to_string(int(r.mode)) + " n " + std::to_string(r.n) +
                         " wave " + std::to_string(r.wave) + " " + r.command;
        // Capture squads take attackers; count them back as attackers here.
        int capture = c[Role::CAPTURE];
        // c is a copy, so [] may add a zero entry for a role that nobody was given.
        EXPECT_EQ(c[Role::GATHER], r.gather) << at;
        EXPECT_EQ(c[Role::DEFEND], r.defend) << at;
        EXPECT_EQ(c[Role::SHARD], r.shard) << at;
        EXPECT_EQ(c[Role::ATTACK] + capture, r.attack) << at;
        EXPECT_EQ(c[Role::THIEF], r.thief) << at;
    }
}

// Beside the player a team's only bot gathers for it; the player plays the objective.
TEST(TeamDirector, ABotBesideThePlayerStillGathers) {
    // Not a demo match, so the player fills one of the two places and leaves one bot. In the table
    // above, a lone brawl bot without a player attacks instead.
    MatchWorld w(MatchWorld::config("meadow", 2, Defs::Mode::BRAWL));
    w.play();
    ASSERT_NE(w.match->player, nullptr);
    TeamDirector d(w.match, w.match->player->team);
    d.wave_t = 1000.0f;
    d.tick();
    ASSERT_EQ(d.bots().size(), 1u);
    EXPECT_EQ(d.role_of(d.bots()[0]), Role::GATHER);
}

// Four raid bots split into one gatherer, one defender, one attacker and one thief. The tinker
// gathers despite its seed of 130, the bot with seed 100 defends, and of the remaining two the
// scout steals.
TEST(TeamDirector, RolesGoByTinkerThenSeedAndTheThiefIsTheScout) {
    DirectorWorld dw(Defs::Mode::RAID, 4);
    auto bots = dw.d.bots();
    bots[3]->cls = Cls::TINKER; // highest seed, but a tinker
    bots[2]->cls = Cls::SCOUT;
    dw.d.tick();
    EXPECT_EQ(dw.d.role_of(bots[3]), Role::GATHER);
    EXPECT_EQ(dw.d.role_of(bots[0]), Role::DEFEND);
    EXPECT_EQ(dw.d.role_of(bots[2]), Role::THIEF) << "the scout among the attackers steals";
    EXPECT_NE(dw.d.role_of(bots[1]), Role::THIEF);
}

// The 55th tick starts the wave, ticks 56 to 82 keep it running and the 83rd ends it.
TEST(TeamDirector, WavesBeginAtTheFiftyFifthTickLastTwentyEightAndAreAnnouncedToTheTeam) {
    MatchWorld w(MatchWorld::config("meadow", 3));
    w.play();
    TeamDirector d(w.match, 1);
    // Drops anything said while the match started, so the count below covers the director's own
    // lines.
    w.said.clear();
    for (int i = 0; i < 54; ++i) d.tick();
    EXPECT_FALSE(d.wave_active);
    d.tick();
    EXPECT_TRUE(d.wave_active);
    ASSERT_EQ(w.count_said("Our troops charge!"), 1);
    EXPECT_EQ(w.said.back().for_team, 1);
    EXPECT_FALSE(w.said.back().big);
    for (int i = 0; i < 27; ++i) d.tick();
    EXPECT_TRUE(d.wave_active);
    d.tick();
    EXPECT_FALSE(d.wave_active);
    // The wait for the next wave is checked as a range, not as one fixed number.
    EXPECT_GE(d.wave_t, 39.0f);
    EXPECT_LE(d.wave_t, 55.0f);

    // A team without bots (the player alone) has no waves, roles or plans.
    MatchWorld solo(MatchWorld::config("meadow", 1));
    solo.play();
    TeamDirector lone(solo.match, 0);
    // Sixty ticks would have started a wave for a team with bots, which begins at the 55th.
    for (int i = 0; i < 60; ++i) lone.tick();
    EXPECT_FALSE(lone.wave_active);
    EXPECT_TRUE(lone.roles.empty());
    // The value -1 stands for no upgrade target; other values are a class cast to int.
    EXPECT_EQ(lone.upgrade_target, -1);
}

TEST(TeamDirector, CaptureSquadsTakeTheNearestAttackersAndAlwaysLeaveOne) {
    struct Row {
        int n;
        bool wave;
        int squad;
    };
    // With seven bots a wave shrinks the squad from two to one, leaving more attackers for the
    // charge.
    for (Row r : {Row{3, false, 0}, Row{4, false, 1}, Row{7, false, 2}, Row{7, true, 1}}) {
        DirectorWorld dw(Defs::Mode::BRAWL, r.n, 1, "trinity");
        dw.d.wave_active = r.wave;
        dw.d.tick();
        int capture = dw.counts()[Role::CAPTURE];
        int attack = dw.counts()[Role::ATTACK];
        if (r.n == 3) {
            // Three bots: one gatherer, two attackers, of which one may go.
            EXPECT_EQ(capture, 1) << r.n;
        } else {
            EXPECT_EQ(capture, r.squad) << r.n << " wave " << r.wave;
        }
        EXPECT_GE(attack, 1) << "one attacker always remains";
        // capture_of() and the role must agree: a bot has an outpost to take exactly when its role
        // is CAPTURE.
        for (Unit* u : dw.d.bots()) {
            Outpost* o = dw.d.capture_of(u);
            EXPECT_EQ(o != nullptr, dw.d.role_of(u) == Role::CAPTURE);
        }
    }
    // Every outpost held firmly by the team: no squads.
    DirectorWorld held(Defs::Mode::BRAWL, 7, 1, "trinity");
    // Held firmly means owned and claimed by the team and not contested, so all three fields are
    // set.
    for (Outpost* o : held.w.match->level->outposts) {
        o->owner_team = 1;
        o->claim_team = 1;
        o->contested = false;
    }
    held.d.tick();
    EXPECT_EQ(held.counts()[Role::CAPTURE], 0);
}

// Bot 0 gives the shout but has the lowest seed and therefore gathers, so the three followers must
// come from the other six.
TEST(TeamDirector, FollowShoutTakesTheThreeNearestAttackersOnly) {
    DirectorWorld dw(Defs::Mode::BRAWL, 7, 1, "arena");
    auto bots = dw.d.bots();
    Unit* leader = bots[0];
    dw.d.give_command(TeamDirector::Command::FOLLOW, leader);
    dw.d.tick();
    int follow = dw.counts()[Role::FOLLOW];
    EXPECT_EQ(follow, 3);
    for (Unit* u : bots)
        if (dw.d.role_of(u) == Role::FOLLOW) {
            EXPECT_NE(u, leader) << "the leader gathers, being lowest seed";
        }
    // The shout runs out after thirty ticks.
    for (int i = 0; i < 30; ++i) dw.d.tick();
    EXPECT_EQ(dw.d.command, TeamDirector::Command::NONE);
    EXPECT_EQ(dw.counts()[Role::FOLLOW], 0);
}

// Assault is a value with memory: two attackers near the rally point switch it on, none switches
// it off, and exactly one leaves it as it was.
TEST(TeamDirector, AssaultWaitsForTwoAttackersAtTheRallyPointAndKeepsItsValueWithOne) {
    DirectorWorld dw(Defs::Mode::RAID, 10);
    Match* m = dw.w.match;
    // With the outposts already the team's, no attacker is drawn off into a capture squad, so
    // enough remain for the check below.
    for (Outpost* o : m->level->outposts) {
        o->owner_team = 1;
        o->claim_team = 1;
    }
    dw.d.tick();
    // Gate 0 belongs to team 0, the opponent of the director's team 1.
    Gate* enemy_gate = m->level->gates[0];
    ASSERT_TRUE(enemy_gate->is_blocking());
    EXPECT_NEAR(plat::flat_dist(dw.d.rally_point, enemy_gate->center), TeamDirector::RALLY_OUT, 1e-3f);
    EXPECT_FALSE(m->map->is_inside_castle(0, dw.d.rally_point)) << "the rally point lies outside the gate";

    std::vector<Unit*> att;
    for (Unit* u : dw.d.bots())
        if (dw.d.role_of(u) == Role::ATTACK) att.push_back(u);
    ASSERT_GE(att.size(), 2u);
    // The team's own spawn point serves as a place that counts as away from the rally point.
    Vec3 far = m->level->spawn_point(1);
    for (Unit* u : att) MatchWorld::place(u, far);
    dw.d.tick();
    EXPECT_FALSE(dw.d.assault) << "nobody near the rally point";
    MatchWorld::place(att[0], dw.d.rally_point);
    dw.d.tick();
    EXPECT_FALSE(dw.d.assault) << "one near keeps the value";
    // One metre aside, so the two units do not stand on the same spot yet both count as near.
    MatchWorld::place(att[1], dw.d.rally_point + Vec3(0.0f, 0.0f, 1.0f));
    dw.d.tick();
    EXPECT_TRUE(dw.d.assault);
    MatchWorld::place(att[1], far);
    dw.d.tick();
    EXPECT_TRUE(dw.d.assault) << "one near keeps the value";
    MatchWorld::place(att[0], far);
    dw.d.tick();
    EXPECT_FALSE(dw.d.assault);
    // Nobody is near the rally point now, so the damage to the gate, down to 80 percent, is what
    // starts the assault.
    enemy_gate->hp = Gate::MAX_HP * 0.8f;
    dw.d.tick();
    EXPECT_TRUE(dw.d.assault) << "a damaged gate is stormed";
}

TEST(TeamDirector, UpgradeTargetFollowsTheOrderAndClassChoiceTheComposition) {
    DirectorWorld dw(Defs::Mode::RAID, 4);
    dw.d.tick();
    EXPECT_EQ(dw.d.upgrade_target, int(Cls::KNIGHT));
    // Knight and scout racks are both raised, which brings the mage rack to the front of the
    // order.
    dw.w.match->team_rack(1, Cls::KNIGHT)->level = 1;
    dw.w.match->team_rack(1, Cls::SCOUT)->level = 1;
    dw.d.tick();
    EXPECT_EQ(dw.d.upgrade_target, int(Cls::MAGE));
    for (Cls c : TeamDirector::UPGRADE_ORDER) dw.w.match->team_rack(1, c)->level = 1;
    dw.d.tick();
    EXPECT_EQ(dw.d.upgrade_target, -1);

    // A second world, because the racks of the first one have all been raised by now.
    DirectorWorld cw(Defs::Mode::RAID, 4);
    cw.d.tick();
    auto bots = cw.d.bots();
    Unit* gatherer = nullptr;
    Unit* attacker = nullptr;
    for (Unit* u : bots) {
        if (cw.d.role_of(u) == Role::GATHER) gatherer = u;
        // Either role will do for the class choice; the last bot that matches is kept.
        if (cw.d.role_of(u) == Role::ATTACK || cw.d.role_of(u) == Role::DEFEND) attacker = u;
    }
    ASSERT_TRUE(gatherer && attacker);
    EXPECT_EQ(cw.d.desired_class(gatherer), Cls::TINKER);
    EXPECT_EQ(cw.d.desired_class(attacker), Cls::KNIGHT) << "nobody has a class yet: the largest share";
    cw.w.match->team_rack(1, Cls::KNIGHT)->stock = 0;
    // Asked fifty times because the answer can vary between calls, as the tinker count below
    // shows.
    for (int i = 0; i < 50; ++i) EXPECT_NE(cw.d.desired_class(attacker), Cls::KNIGHT) << "empty rack";
    for (Unit* u : bots)
        if (u != attacker) u->cls = Cls::SCOUT;
    // The rack must have stock again, or the knight would be ruled out whatever the team's
    // composition.
    cw.w.match->team_rack(1, Cls::KNIGHT)->stock = 2;
    EXPECT_EQ(cw.d.desired_class(attacker), Cls::KNIGHT) << "scouts are plenty";

    // Once the tinker rack is raised, a fighter sometimes picks tinker too. The limits of 60 and
    // 140 lie around 100 of 800 calls, about one in eight, with room for chance.
    cw.w.match->team_rack(1, Cls::TINKER)->level = 1;
    int tinkers = 0;
    for (int i = 0; i < 800; ++i) tinkers += cw.d.desired_class(attacker) == Cls::TINKER ? 1 : 0;
    EXPECT_GT(tinkers, 60);
    EXPECT_LT(tinkers, 140);
}

TEST(TeamDirector, RuneChoiceCountersTheEnemyAndSavingNeedsTheFullCost) {
    DirectorWorld dw(Defs::Mode::RAID, 4);
    for (Unit* u : dw.w.match->units)
        if (u->team == 0) u->cls = Cls::KNIGHT;
    // Repeated so that a choice that only usually falls on fire would be noticed.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(dw.d.choose_rune(), Defs::Rune::FIRE) << "knights burn";
    for (Unit* u : dw.w.match->units)
        if (u->team == 0) {
            u->cls = Cls::PRIEST;
            u->upgraded = true;
        }
    for (int i = 0; i < 40; ++i)
        EXPECT_NE(dw.d.choose_rune(), Defs::Rune::ILLUSION) << "shadow priests see through";

    TeamState& ts = *dw.w.match->teams[1];
    dw.d.wanted_rune = Defs::Rune::STONE;
    // The price is asked for with the number of runes carved so far; entry 0 is wood and entry 1
    // is ore.
    auto cost = ts.rune_cost(Defs::Rune::STONE, ts.runes_carved);
    ts.wood = cost[0];
    ts.ore = cost[1];
    EXPECT_FALSE(dw.d.saving_for_rune());
    // Owning exactly the cost is enough; a single ore less means the team has to save.
    ts.ore = cost[1] - 1;
    EXPECT_TRUE(dw.d.saving_for_rune());
    // Ore is still one short here, yet with no rune wanted there is nothing to save for.
    dw.d.wanted_rune = Defs::Rune::NONE;
    EXPECT_FALSE(dw.d.saving_for_rune());
}

TEST(TeamDirector, RespawnOutpostMustBeatHomeBySixMetresExceptTheSquadsOwn) {
    DirectorWorld dw(Defs::Mode::BRAWL, 7, 1, "trinity");
    Match* m = dw.w.match;
    // The tick comes before the outposts change hands: with all of them owned there would be no
    // capture squad to find.
    dw.d.tick();
    Unit* capturer = nullptr;
    Unit* attacker = nullptr;
    Unit* defender = nullptr;
    for (Unit* u : dw.d.bots()) {
        Role r = dw.d.role_of(u);
        if (r == Role::CAPTURE && !capturer) capturer = u;
        if (r == Role::ATTACK) attacker = u;
        // This variable holds a bot whose role is GATHER.
        if (r == Role::GATHER) defender = u;
    }
    ASSERT_TRUE(capturer && attacker && defender);
    Outpost* own = dw.d.capture_of(capturer);
    ASSERT_NE(own, nullptr);
    for (Outpost* o : m->level->outposts) {
        o->owner_team = 1;
        o->claim_team = 1;
    }
    // Keep the roles of this tick: the check reads them, the outposts are not re-planned.
    EXPECT_EQ(dw.d.spawn_outpost(defender), nullptr) << "gatherers respawn at home";
    EXPECT_EQ(dw.d.spawn_outpost(capturer), own) << "a squad's own outpost always wins";
    Vec3 gate = m->level->gates[size_t(m->other(1))]->center;
    // The distance an outpost must beat: with home 60 m from the enemy gate, it has to lie within
    // 54 m of it.
    float bar = plat::flat_dist(m->level->spawn_point(1), gate) - 6.0f;
    Outpost* got = dw.d.spawn_outpost(attacker);
    // Checked both ways: an outpost that was chosen must beat the bar, and if a usable one beats
    // it by more than a metre, some outpost must have been chosen. That metre keeps borderline
    // cases out of the second check.
    for (Outpost* o : m->level->outposts) {
        float d = plat::flat_dist(o->global_position(), gate);
        if (got == o) {
            EXPECT_LT(d, bar);
        }
        if (d < bar - 1.0f && o->can_spawn(1)) {
            EXPECT_NE(got, nullptr);
        }
    }
}

// Shouts are collected in a set, so two that shared a command would make it smaller than the list.
TEST(TeamDirector, EveryShoutNamesItsOwnCommandAndAnyOtherNameNone) {
    std::set<TeamDirector::Command> seen;
    for (const char* shout : PlayerController::SHOUTS) {
        TeamDirector::Command c = TeamDirector::command_of_shout(shout);
        EXPECT_NE(c, TeamDirector::Command::NONE) << shout;
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), PlayerController::SHOUTS.size());
    // The match is exact: a capital letter or a trailing space is enough to miss.
    for (const char* other : {"", "hello", "Attack", "attack "})
        EXPECT_EQ(TeamDirector::command_of_shout(other), TeamDirector::Command::NONE) << "'" << other << "'";
}
