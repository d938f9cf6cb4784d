/*
 * Runs whole sessions among several devices in one process, from the lobby through match start and
 * match traffic to the end of the session. Each device has its own Net and records matches, menus,
 * failures and endings, while a FakeMatch records what reaches the running match. Requests travel
 * from client to host and come back as lobby state, so the tests first wait for the host to accept
 * a change and then for the lobby to agree everywhere. Pumping the world is what moves the calls
 * between devices.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/defs.h"
#include "net_world.h"
#include "platform/core/format.h"
#include "platform/core/rng.h"

using plat::Array;
using plat::Dict;
using plat::Value;

namespace {

// An unknown peer reads as team -1, which equals no real team, so a wait for a team cannot end
// before the player is listed.
int64_t team_in(const Net& net, int64_t peer) {
    return net.players.get(peer, Dict{}).as_dict().get("team", -1).as_int();
}

std::string name_in(const Net& net, int64_t peer) {
    return net.players.get(peer, Dict{}).as_dict().get("name", "").as_string();
}

// Starts from the current settings, so a test names only what it changes and the other keys go
// back to the host unaltered.
Dict settings_with(const Net& net, std::initializer_list<Dict::Entry> changes) {
    Dict s = net.settings;
    for (const auto& [k, v] : changes) s[k] = v;
    return s;
}

} // namespace

TEST(NetLobby, NewcomersTakeTheTeamWithFewestPlayersUnderTheirCutName) {
    LanWorld world;
    ASSERT_TRUE(world.host_with(0));
    Net& host = *world.host_device().net;
    EXPECT_EQ(host.role(), Net::Role::HOST);
    EXPECT_TRUE(host.is_ready(Net::HOST_ID));
    EXPECT_EQ(world.host_device().lobby_changes, 1) << "hosting announces the lobby";

    // Each name tests one thing: length, an escape character, a line break next to a two-byte
    // letter, and a plain name.
    const std::vector<std::string> names = {"Zwanzig Zeichen Lang", "Bo\x1b[2Jb", "Ćelina\nDrei", "Dora"};
    std::vector<int64_t> teams;
    for (const std::string& name : names) {
        LanDevice& c = world.add(name);
        c.net->wiring.port = world.game_port();
        c.net->join("127.0.0.1");
        ASSERT_EQ(c.net->role(), Net::Role::CLIENT);
        // Waiting for the lobby before the next join fixes the order, and the team choice depends
        // on who is already there.
        ASSERT_TRUE(world.pump([&] { return !c.net->players.empty(); }));
        teams.push_back(team_in(host, c.net->my_id()));
    }
    // The host sits on team 0. The first newcomer finds 1 against 0 and takes team 1, the second
    // meets a tie and takes the lower team 0, the third finds 2 against 1 and takes team 1, and
    // the fourth meets a tie again.
    EXPECT_EQ(teams, (std::vector<int64_t>{1, 0, 1, 0}));
    ASSERT_TRUE(world.pump([&] { return world.in_lobby_everywhere(); }));

    const Net& first = *world.devices[1]->net;
    EXPECT_EQ(name_in(first, first.my_id()), "Zwanzig Zeichen ") << "cut to 16 characters";
    EXPECT_EQ(name_in(host, world.devices[2]->net->my_id()), "Bo[2Jb") << "escape removed";
    EXPECT_EQ(name_in(host, world.devices[3]->net->my_id()), "ĆelinaDrei") << "characters, not bytes";
    EXPECT_FALSE(host.all_ready());
    EXPECT_FALSE(first.is_ready(first.my_id()));
    // An id that belongs to nobody counts as not ready.
    EXPECT_FALSE(first.is_ready(99));
    EXPECT_TRUE(first.is_ready(Net::HOST_ID));
}

TEST(NetLobby, TeamsReadyAndSettingsChangeOnTheHostOnly) {
    LanWorld world;
    ASSERT_TRUE(world.host_with(2));
    Net& host = *world.host_device().net;
    Net& a = *world.devices[1]->net;
    Net& b = *world.devices[2]->net;

    // Three teams are needed first, so that the request for team 7 ends at 2, the last team
    // counted from 0.
    host.set_settings(settings_with(host, {{"map_id", "trinity"}}));
    ASSERT_EQ(host.team_count(), 3);
    a.set_team(7); // clamped to the last team
    b.set_ready(true);
    a.set_ready(true);
    ASSERT_TRUE(world.pump([&] { return host.all_ready() && team_in(host, a.my_id()) == 2; }));
    // The host having the new values does not mean the clients do, so the lobby is waited for
    // separately before a client's view is checked.
    ASSERT_TRUE(world.pump([&] { return world.in_lobby_everywhere(); }));
    EXPECT_TRUE(b.all_ready());
    EXPECT_EQ(team_in(b, a.my_id()), 2);

    host.set_team(-4);
    EXPECT_EQ(team_in(host, Net::HOST_ID), 0);
    // This map has two teams, so a player on team 2 moves to 1.
    host.set_settings(settings_with(host, {{"map_id", "meadow"}}));
    EXPECT_EQ(team_in(host, a.my_id()), 1) << "a team the new map lacks becomes its last";
    EXPECT_TRUE(host.all_ready()) << "ready flags stay";
    ASSERT_TRUE(world.pump([&] { return world.in_lobby_everywhere(); }));

    // A client cannot change settings, and its team request is clamped by the host.
    const Dict before = host.settings;
    a.set_settings(settings_with(a, {{"team_size", 1}}));
    // Sent after the settings attempt, this request doubles as a marker: once the team has gone
    // from 1 to 0, the host has handled something later than that attempt, and unchanged settings
    // mean more than a message still under way.
    a.set_team(-3);
    ASSERT_TRUE(world.pump([&] { return team_in(host, a.my_id()) == 0; }));
    EXPECT_EQ(host.settings, before);
}

TEST(NetLobby, HostingOnATakenPortReportsItAndStaysOffline) {
    LanWorld world;
    LanDevice& first = world.add("Eins");
    ASSERT_EQ(first.net->host(), "");
    LanDevice& second = world.add("Zwei");
    // Points the second device at the port the first one already holds.
    second.net->wiring.port = world.game_port();
    // An empty text means success, anything else is the message for the player. The failed attempt
    // must leave neither a role nor players behind.
    const std::string error = second.net->host();
    EXPECT_EQ(error, plat::format(Defs::t("Konnte kein Spiel öffnen (Port %d belegt?)"),
                                  int64_t(world.game_port())));
    EXPECT_EQ(second.net->role(), Net::Role::NONE);
    EXPECT_TRUE(second.net->players.empty());
}

TEST(NetLobby, FailedJoinsSayWhy) {
    LanWorld world;
    LanDevice& c = world.add("Gast");
    // A name instead of a numeric address fails within the call, so the failure is checked without
    // pumping.
    c.net->join("rechner.local");
    ASSERT_EQ(c.failures, (std::vector<std::string>{Defs::t("Verbindung fehlgeschlagen")}));
    EXPECT_EQ(c.net->role(), Net::Role::NONE);

    c.net->wiring.port = free_udp_port(); // nobody listens there
    // Shortens the wait for an answer that will not come.
    c.net->wiring.connect_timeout_ms = 200;
    // The blanks are trimmed, so this attempt gets as far as connecting and fails with a different
    // message than the first.
    c.net->join(" 127.0.0.1 ");
    ASSERT_TRUE(world.pump([&] { return c.failures.size() == 2; }));
    EXPECT_EQ(c.failures.back(), Defs::t("Host nicht erreichbar"));
    EXPECT_EQ(c.net->role(), Net::Role::NONE);
}

TEST(NetLobby, TheNinthDeviceHearsTheGameIsFull) {
    LanWorld world;
    // The host is a player too, so one client fewer than the limit fills the game.
    ASSERT_TRUE(world.host_with(Net::MAX_PLAYERS - 1));
    LanDevice& late = world.add("Spät");
    late.net->wiring.port = world.game_port();
    late.net->join("127.0.0.1");
    ASSERT_TRUE(world.pump([&] { return !late.failures.empty(); }));
    EXPECT_EQ(late.failures.front(), Defs::t("Das Spiel ist voll"));
    EXPECT_EQ(late.net->role(), Net::Role::NONE);
    EXPECT_EQ(world.host_device().net->players.size(), size_t(Net::MAX_PLAYERS));
    // The refused peer's slot is freed again.
    ASSERT_TRUE(world.pump([&] { return world.host_device().net->peer().peers().size() == 7; }));
}

TEST(NetMatchStart, RosterFillsTeamsWithBotsAndIsTheSameEverywhere) {
    struct Case {
        int team_size;
        std::vector<int> client_teams; // the host plays on team 0
        std::vector<int> row_teams;
        std::vector<bool> row_human;
    };
    // In the first case the host and one client share team 0 and one bot completes it, while team
    // 1 has one human and two bots. The last case shows that team_size is a minimum: two humans on
    // team 0 both stay although the size is 1, and team 1 gets one bot, which makes three rows.
    const std::vector<Case> cases = {
        {3, {0, 1}, {0, 0, 0, 1, 1, 1}, {true, true, false, true, false, false}},
        {3, {0}, {0, 0, 0, 1, 1, 1}, {true, true, false, false, false, false}},
        {1, {0}, {0, 0, 1}, {true, true, false}},
    };
    for (const Case& c : cases) {
        LanWorld world;
        ASSERT_TRUE(world.host_with(int(c.client_teams.size())));
        Net& host = *world.host_device().net;
        host.set_settings(settings_with(host, {{"team_size", c.team_size}}));
        for (size_t i = 0; i < c.client_teams.size(); ++i) world.devices[i + 1]->net->set_team(c.client_teams[i]);
        // Newcomers are placed automatically at first, so a start before the requested teams are
        // in would build another roster.
        ASSERT_TRUE(world.pump([&] {
            for (size_t i = 0; i < c.client_teams.size(); ++i) {
                if (team_in(host, world.devices[i + 1]->net->my_id()) != c.client_teams[i]) return false;
            }
            return world.in_lobby_everywhere();
        }));
        host.start_match();
        ASSERT_TRUE(world.pump([&] {
            return std::all_of(world.devices.begin(), world.devices.end(),
                               [](const auto& d) { return d->matches.size() == 1; });
        }));

        ASSERT_EQ(host.roster.size(), c.row_teams.size()) << c.team_size;
        // Row field 0 is the team and field 3 the peer id, with 0 for a bot.
        int64_t last_human = 0;
        for (size_t i = 0; i < host.roster.size(); ++i) {
            const Array& row = host.roster[i].as_array();
            EXPECT_EQ(row[0].as_int(), c.row_teams[i]) << i;
            const int64_t peer = row[3].as_int();
            EXPECT_EQ(peer != 0, bool(c.row_human[i])) << i;
            // Ids are compared only with a previous row of the same team, because the rising order
            // begins anew with each team.
            if (peer != 0 && i > 0 && row[0] == host.roster[i - 1].as_array()[0]) {
                EXPECT_GT(peer, last_human) << "humans by rising peer id";
            }
            if (peer != 0) last_human = peer;
        }
        for (auto& d : world.devices) {
            EXPECT_EQ(d->net->roster, host.roster) << "every device builds the same fighters";
            EXPECT_TRUE(d->net->in_match());
            EXPECT_EQ(d->net->generation(), 1);
            // Each device derives its own team from the shared roster and lobby, and it has to
            // agree with the host's record.
            EXPECT_EQ(d->matches[0].player_team, team_in(host, d->net->my_id()));
            EXPECT_EQ(d->matches[0].team_size, c.team_size);
        }
    }
}

TEST(NetMatchStart, BackToLobbyAndRematch) {
    LanWorld world;
    ASSERT_TRUE(world.host_with(2));
    Net& host = *world.host_device().net;
    for (size_t i = 1; i < world.devices.size(); ++i) world.devices[i]->net->set_ready(true);
    ASSERT_TRUE(world.pump([&] { return host.all_ready(); }));

    // A siege's second round, put in by the results screen right before a rematch.
    host.set_settings(settings_with(host, {{"mode", int(Defs::Mode::SIEGE)}}));
    host.start_match();
    Dict round_two = host.settings;
    round_two["siege_round"] = 2;
    round_two["siege_attacker"] = 1;
    // Written straight into the host's settings between start and rematch, with no lobby update in
    // between. The clients can learn of round 2 only through the second start.
    host.settings = round_two;
    host.rematch();
    ASSERT_TRUE(world.pump([&] {
        return std::all_of(world.devices.begin(), world.devices.end(),
                           [](const auto& d) { return d->matches.size() == 2; });
    }));
    for (auto& d : world.devices) {
        // The number rises with each start, so two starts without a lobby in between give 2.
        EXPECT_EQ(d->net->generation(), 2);
        EXPECT_EQ(d->matches[1].siege_round, 2);
    }

    host.back_to_lobby();
    ASSERT_TRUE(world.pump([&] {
        return std::all_of(world.devices.begin(), world.devices.end(),
                           [](const auto& d) { return !d->net->in_match() && d->menus.size() == 1; });
    }));
    // Leaving the match and receiving the fresh lobby are separate steps, so the checks on
    // settings and ready flags wait for both.
    ASSERT_TRUE(world.pump([&] { return world.in_lobby_everywhere(); }));
    for (auto& d : world.devices) {
        EXPECT_EQ(d->menus[0], "lan");
        EXPECT_TRUE(d->net->roster.empty());
        EXPECT_FALSE(d->net->settings.has("siege_round")) << "the lobby starts a siege from round 1";
        EXPECT_TRUE(d->net->is_ready(Net::HOST_ID));
        EXPECT_FALSE(d->net->all_ready()) << "clients declare ready again";
    }
    // The clients have not declared ready again, and the match starts all the same: start_match()
    // leaves that decision to its caller.
    host.start_match();
    ASSERT_TRUE(world.pump([&] { return world.devices[2]->matches.size() == 3; }));
    EXPECT_EQ(world.devices[2]->matches[2].siege_round, 1);
}

TEST(NetMatchTraffic, SnapshotsEventsInputActionsAndTellsReachTheOtherSide) {
    LanWorld world;
    ASSERT_TRUE(world.match_with(2));
    Net& host = *world.host_device().net;
    LanDevice& a = *world.devices[1];

    // Larger than one datagram and not compressible: it travels as unreliable fragments.
    plat::Rng rng(7);
    plat::Bytes noise(20000);
    for (uint8_t& b : noise) b = uint8_t(rng.randi());
    const Array snapshot{1, Array{1, 3.0, 240.0}, noise};
    // Captured events are held until the next snapshot is sent, which sends them along and empties
    // the list.
    host.capture(Array{"au", "hit"});
    host.send_snapshot(snapshot);
    EXPECT_TRUE(host.events().empty());
    ASSERT_TRUE(world.pump([&] { return !a.match.snapshots.empty() && !a.match.event_lists.empty(); }));
    EXPECT_EQ(a.match.snapshots[0], snapshot);
    // Events arrive as a list, so the single event sits inside an outer array.
    EXPECT_EQ(a.match.event_lists[0], (Array{Array{"au", "hit"}}));

    a.net->send_input(Array{plat::Vec2(0.5f, 0.0f), plat::Vec3(0, 0, 1), plat::Vec3(3, 0, 4), true, false});
    a.net->send_action("rune", 3);
    // This kind takes no argument, unlike the one before it.
    a.net->send_action("interact");
    host.tell(a.net->my_id(), "runes");
    // Both actions, the input and the tell are awaited together, because they use different calls
    // and may arrive in different steps.
    ASSERT_TRUE(world.pump([&] {
        return world.host_device().match.actions.size() == 2 &&
               !world.host_device().match.inputs.empty() && !a.match.tells.empty();
    }));
    const FakeMatch& on_host = world.host_device().match;
    // The host files the action under the sender's peer id, which the client did not pass itself.
    EXPECT_EQ(on_host.actions[0], std::make_pair(a.net->my_id(), std::string("rune")));
    EXPECT_EQ(on_host.action_args[0], Value(3));
    EXPECT_EQ(on_host.actions[1].second, "interact");
    EXPECT_EQ(a.match.tells, (std::vector<std::string>{"runes"}));
    EXPECT_TRUE(world.devices[2]->match.tells.empty()) << "a tell goes to one client";
}

TEST(NetMatchTraffic, ALonelyHostSendsNothingAndDropsItsEvents) {
    LanWorld world;
    ASSERT_TRUE(world.match_with(1));
    Net& host = *world.host_device().net;
    LanDevice& a = *world.devices[1];
    a.net->leave();
    // The host has to know that it is alone before it sends, or the snapshot would still have a
    // receiver.
    ASSERT_TRUE(world.pump([&] { return host.players.size() == 1; }));
    host.capture(Array{"shake", 2});
    host.send_snapshot(Array{1});
    // With nobody to send to, the events are discarded rather than kept, so they do not pile up
    // for a later client.
    EXPECT_TRUE(host.events().empty());
}

TEST(NetSessionEnd, AClientLeavingMidMatchBecomesABotAndLeavesTheLobby) {
    LanWorld world;
    ASSERT_TRUE(world.match_with(2));
    Net& host = *world.host_device().net;
    // Read before leaving, because the id belongs to the session that ends.
    const int gone = world.devices[1]->net->my_id();
    world.devices[1]->net->leave();
    EXPECT_EQ(world.devices[1]->net->role(), Net::Role::NONE);
    // Watched from the other client, so the departure has passed through the host and reached it.
    ASSERT_TRUE(world.pump([&] { return world.devices[2]->net->players.size() == 2; }));
    EXPECT_EQ(world.host_device().match.left, (std::vector<int>{gone}));
    EXPECT_FALSE(host.players.has(gone));
    EXPECT_TRUE(world.devices[2]->net->in_match()) << "the others play on";
}

TEST(NetSessionEnd, LosingTheHostSendsClientsBackToTheBrowser) {
    LanWorld world;
    ASSERT_TRUE(world.match_with(2));
    world.host_device().net->leave();
    // Both clients must report exactly one ending; a lost connection announced twice would not
    // satisfy this.
    ASSERT_TRUE(world.pump([&] {
        return world.devices[1]->endings.size() == 1 && world.devices[2]->endings.size() == 1;
    }));
    for (size_t i = 1; i < 3; ++i) {
        const LanDevice& d = *world.devices[i];
        EXPECT_EQ(d.endings[0], Defs::t("Verbindung zum Host verloren"));
        // The reason stays readable after the session is cleared, so the menu shown next can still
        // display it.
        EXPECT_EQ(d.net->last_error, d.endings[0]);
        EXPECT_EQ(d.menus, (std::vector<std::string>{"lan"}));
        EXPECT_EQ(d.net->role(), Net::Role::NONE);
        EXPECT_TRUE(d.net->players.empty());
        EXPECT_FALSE(d.net->in_match());
    }
}
