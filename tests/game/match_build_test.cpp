/*
 * Builds matches from configurations and rosters and checks what stands right after building: the
 * order, teams, names and places of the fighters, the match state and the settings passed to the
 * services. MatchWorld either builds at once or, when given false, waits for build, so that the
 * services can be set up first. Because Match::instance, slow motion and muting are shared beyond
 * a single match, some tests also check that matches built one after another stay apart and that
 * removing one resets what it changed.
 */
#include "game/match_world.h"
#include "game/remote_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using plat::Vec3;

TEST(MatchBuild, SevenASideOnThreeTeamsIndexesFightersTeamByTeam) {
    MatchConfig c = MatchWorld::config("trinity", 7);
    // Puts the player at the head of the middle team, index 1 * 7 + 0 = 7, so a player always
    // placed first in the list would be noticed.
    c.player_team = 1;
    c.difficulty = Defs::Difficulty::HARD;
    MatchWorld w(c);
    Match* m = w.match;
    ASSERT_EQ(Match::instance, m);
    EXPECT_EQ(m->team_count, 3);
    ASSERT_EQ(m->units.size(), 21u);
    ASSERT_EQ(m->combatants().size(), 21u);
    ASSERT_NE(m->level, nullptr);
    EXPECT_EQ(m->teams.size(), 3u);
    for (size_t i = 0; i < m->units.size(); ++i) {
        Unit* u = m->units[i];
        // Whole-number division gives the team: 0 to 6 are team 0, 7 to 13 team 1 and 14 to 20
        // team 2.
        EXPECT_EQ(u->team, int(i / 7)) << i;
        EXPECT_EQ(m->combatants()[i], u);
        EXPECT_EQ(m->unit_index(u), int(i));
        EXPECT_EQ(u->is_player, i == 7) << i;
        EXPECT_EQ(u->parent(), m->level->actors);
        EXPECT_LT(plat::flat_dist(u->global_position(), m->level->spawn_point(u->team)), 2.3f);
        EXPECT_EQ(u->cls, Defs::Cls::SQUIRE);
        // Bots draw their names from their own team's list; the player is left out because it is
        // called "You".
        if (!u->is_player) {
            const auto& names = Match::NAMES[size_t(u->team)];
            EXPECT_NE(
                std::find_if(names.begin(), names.end(), [&](const char* n) { return u->display_name == n; }),
                names.end())
                << u->display_name;
        }
    }
    EXPECT_EQ(m->player, m->units[7]);
    EXPECT_EQ(m->player->display_name, "You");
    EXPECT_EQ(m->player_team, 1);
    // Team 0 has no player, so all seven names come from the list, and a repeated name would
    // shrink the set.
    std::set<std::string> team0;
    for (int i = 0; i < 7; ++i) team0.insert(m->units[size_t(i)]->display_name);
    EXPECT_EQ(team0.size(), 7u) << "a shuffled copy of the names: no name twice in a team";
    EXPECT_EQ(m->state, Match::State::INTRO);
    // Comparing the whole list also catches the music being started twice.
    EXPECT_EQ(w.services.music, std::vector<std::string>{"battle"});
    EXPECT_FALSE(w.services.muted);
    EXPECT_FLOAT_EQ(m->time_left, c.time_limit);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(m->teams[size_t(t)]->wood, c.start_resources[size_t(t)]);
}

TEST(MatchBuild, DemoHasNoPlayerNoCountdownAndMutedWorld) {
    MatchConfig c = MatchConfig::demo_config();
    MatchWorld w(c);
    Match* m = w.match;
    EXPECT_EQ(m->player, nullptr);
    // An ordinary match starts in INTRO; the demo skips it and is playing as soon as it is built.
    EXPECT_EQ(m->state, Match::State::PLAYING);
    EXPECT_FLOAT_EQ(m->energy_rate, 2.5f);
    EXPECT_TRUE(w.services.muted);
    EXPECT_TRUE(w.services.music.empty());
    EXPECT_TRUE(Match::instance && Match::instance->demo);
    EXPECT_EQ(m->units.size(), 12u);
    for (Unit* u : m->units) EXPECT_FALSE(u->is_player);
}

// The title's demo match keeps running while the next match is built (and a menu builds map previews
// meanwhile): each match plays with its own team count and stands on its own map's ground.
TEST(MatchBuild, TwoMatchesBuiltOneAfterTheOtherKeepTheirOwnTeamsAndGround) {
    auto demo_on = [](const char* map) {
        MatchConfig c = MatchWorld::config(map, 2);
        c.demo = true;
        c.time_limit = 0.0f;
        return c;
    };
    // The order matters: the three-team match is built first, so anything the second build
    // overwrites in shared state would show up in the checks on a.
    MatchWorld three(demo_on("trinity"));
    MatchWorld two(demo_on("meadow"));
    const Match& a = *three.match;
    const Match& b = *two.match;
    ASSERT_NE(a.map, b.map);
    EXPECT_EQ(a.team_count, 3);
    EXPECT_EQ(b.team_count, 2);
    // The next team in turn is expected: after 1 comes 2 among three teams, while among two it
    // wraps round to 0.
    EXPECT_EQ(a.other(1), 2) << "the first match still raids around three teams";
    EXPECT_EQ(b.other(1), 0);
    // Checks that every bit of the team's gate mask for three teams is in its walk mask; further
    // bits are allowed.
    for (const Unit* u : a.units)
        EXPECT_EQ(u->walk_mask() & Defs::gate_mask(u->team, 3), Defs::gate_mask(u->team, 3)) << u->team;

    // The first match is stepped while the second exists, so its fighters would stand at the wrong
    // height if they took the ground from the latest map.
    three.step(90);
    two.step(90);
    bool grounds_differ = false;
    for (const Unit* u : a.units) {
        if (!u->alive) continue;
        const Vec3 p = u->global_position();
        EXPECT_NEAR(p.y, a.map->ground_y(p), 1e-3f) << "fighter " << a.unit_index(u);
        // At least one living fighter must stand where the two grounds differ by more than 0.1.
        // Otherwise the height check would pass even with the wrong map.
        grounds_differ |= std::abs(a.map->ground_y(p) - b.map->ground_y(p)) > 0.1f;
    }
    EXPECT_TRUE(grounds_differ) << "the check needs fighters where the two maps' grounds part";
}

TEST(MatchBuild, LeavingTheTreeResetsGlobalState) {
    MatchWorld w(MatchWorld::config("meadow"));
    w.services.no_display = false;
    w.play();
    w.match->hitstop(5.0f);
    // Confirms that the slowdown is really in force, so the 1.0 expected after removal shows a
    // reset and not a value that never changed.
    EXPECT_NEAR(w.tree.slow_motion(), 0.08, 1e-6);
    w.tree.root()->remove_child(w.match);
    // The match has left the tree, so the world must not reach it through this pointer any more.
    w.match = nullptr;
    EXPECT_EQ(Match::instance, nullptr);
    EXPECT_EQ(w.tree.slow_motion(), 1.0);
    EXPECT_EQ(w.tree.time_scale(), 1.0);
    EXPECT_FALSE(w.services.muted);
}

TEST(MatchBuild, NetworkIdsStartAtTwo) {
    MatchWorld w(MatchWorld::config("meadow"));
    // Asked straight after building, so this also requires that building the match draws no id.
    EXPECT_EQ(w.match->_new_net_id(), 2);
    EXPECT_EQ(w.match->_new_net_id(), 3);
}

TEST(MatchBuild, LanPeersGivenOneRosterPlaceEveryFighterAlike) {
    auto roster = [] {
        using plat::Value;
        // Rows are team, name, seed and peer id, with peer 0 for a bot. Team 7 and the row holding
        // a single string don't fit, which leaves Host, the bot and Guest as units 0, 1 and 2.
        return plat::Array{
            Value(plat::Array{Value(int64_t(0)), Value("Host"), Value(int64_t(11)), Value(int64_t(1))}),
            Value(plat::Array{Value(int64_t(0)), Value("Bot\x01\x7f with a very long name indeed"),
                              Value(int64_t(-5)), Value(int64_t(0))}),
            Value(plat::Array{Value(int64_t(7)), Value("Bad team"), Value(int64_t(1)), Value(int64_t(0))}),
            Value(plat::Array{Value("x")}),
            Value(plat::Array{Value(int64_t(1)), Value("Guest"), Value(int64_t(4000000000)),
                              Value(int64_t(2))}),
        };
    };
    std::vector<std::vector<Vec3>> spots;
    for (int me : {1, 2}) {
        // Building is put off because the roster and the device's role must be in the services
        // before the match reads them.
        MatchWorld w(MatchWorld::config("meadow"), false);
        w.services.lan = true;
        w.services.host = me == 1;
        w.services.client = me != 1;
        w.services.my_id = me;
        w.services.roster = roster();
        w.build(MatchWorld::config("meadow"));
        Match* m = w.match;
        ASSERT_EQ(m->units.size(), 3u) << "rows that do not fit are passed over";
        std::vector<Vec3> at;
        // The positions are copied because the world and its fighters are gone at the end of each
        // round.
        for (Unit* u : m->units) at.push_back(u->global_position());
        spots.push_back(at);
        EXPECT_EQ(m->player, m->units[me == 1 ? 0 : 2]);
        EXPECT_EQ(m->player->display_name, "You");
        EXPECT_EQ(m->player_team, me == 1 ? 0 : 1);
        // The two control characters are removed and the rest is cut to 24 characters.
        EXPECT_EQ(m->units[1]->display_name, "Bot with a very long nam");
        EXPECT_FALSE(m->units[1]->human);
        EXPECT_TRUE(m->units[me == 1 ? 2 : 0]->human);
        EXPECT_EQ(m->units[me == 1 ? 2 : 0]->remote_peer, me == 1 ? 2 : 1);
        // Too large for a signed 32-bit integer, so it shows that the seed keeps its full unsigned
        // range.
        EXPECT_EQ(m->units[2]->seed_value, 4000000000u);
        EXPECT_EQ(m->net_host, me == 1);
        EXPECT_EQ(m->net_client, me != 1);
        // The host replays the guest's input; a client's other fighters follow snapshots.
        auto* remote = dynamic_cast<RemoteController*>(m->units[2]->controller.get());
        if (me == 1) {
            ASSERT_NE(remote, nullptr);
            EXPECT_EQ(remote->peer, 2);
        } else {
            EXPECT_EQ(m->units[0]->controller, nullptr);
        }
    }
    // Exact equality: placement must depend on the shared roster and configuration alone, not on
    // which peer is building.
    EXPECT_EQ(spots[0], spots[1]);
}
