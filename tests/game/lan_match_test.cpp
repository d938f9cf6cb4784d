// Whole LAN matches in one process: a host and two clients on 127.0.0.1, each device with its own real
// match, the clients mirroring the host's through snapshots.

#include "ai/ai_brain.h"
#include "game/lan_match_world.h"
#include "game/net_sync.h"
#include "objective/egg.h"
#include "platform/core/binary_codec.h"
#include "platform/net/deflate.h"
#include "platform/net/rpc_dispatcher.h"
#include "world/altar.h"
#include "world/level.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The small limits let a whole match finish within a test. time_limit is also what the full-match
// test derives its step budget from, so raising it here lengthens that test too. fix_map comes
// last, once mode and map_id are set.
MatchConfig short_match(Defs::Mode mode) {
    MatchConfig c;
    c.mode = mode;
    c.map_id = "meadow";
    c.team_size = 2;
    c.time_limit = 20.0f;
    c.kill_target = 4;
    c.captures_to_win = 1;
    c.fix_map();
    return c;
}

// How many living fighters of a client stand within `tolerance` of where the host has them, and how
// many were compared.
std::pair<int, int> mirrored(const Match& host, const Match& client, float tolerance) {
    // Fighters are paired by index, so both matches must list their units in the same order. The
    // shorter list bounds the loop while one side is still incomplete.
    int close = 0, compared = 0;
    const size_t n = std::min(host.units.size(), client.units.size());
    for (size_t i = 0; i < n; ++i) {
        const Unit* h = host.units[i];
        const Unit* c = client.units[i];
        // A fighter dead on either side, or in transit on the host, counts neither as close nor as
        // compared, so a respawn seen a little later by the client doesn't lower the share.
        if (!h->alive || !c->alive || h->in_transit()) continue;
        ++compared;
        if (plat::flat_dist(h->global_position(), c->global_position()) <= tolerance) ++close;
    }
    return {close, compared};
}

// Gives the first fighter steered by that peer, or null if there is none. On a client, the host's
// fighter is found under peer 1.
Unit* fighter_of(const Match& m, int peer) {
    for (Unit* u : m.units)
        if (u->remote_peer == peer) return u;
    return nullptr;
}

} // namespace

class LanMatchModes : public ::testing::TestWithParam<Defs::Mode> {};

// The host alone decides when the match ends. Positions are sampled while it plays, and final
// results are compared only after both clients have also reached ENDED.
TEST_P(LanMatchModes, ABotMatchIsPlayedToItsEndAndTheClientsMirrorIt) {
    LanMatchWorld w;
    const MatchConfig config = short_match(GetParam());
    ASSERT_TRUE(w.lobby(2, config));
    ASSERT_TRUE(w.start());
    w.script_players();
    Match& host = *w.host().match;

    int close = 0, compared = 0;
    int step = 0;
    // Counted in ticks, 60 to the second: a time limit of 20 gives 60 * (33 + OVERTIME) steps,
    // with the sum cut to whole seconds first.
    const int max_steps = 60 * int(3 + config.time_limit + Match::OVERTIME + 10);
    const bool ended = w.run(
        [&] {
            // run asks this before each step, and the short circuit lets step grow only while the
            // host is PLAYING. A sample is therefore taken every two seconds of play, not during
            // the intro.
            if (host.state == Match::State::PLAYING && ++step % 120 == 0) {
                for (size_t i = 0; i < 2; ++i) {
                    const auto [c, n] = mirrored(host, *w.client(i).match, 1.5f);
                    close += c;
                    compared += n;
                }
            }
            return host.state == Match::State::ENDED;
        },
        max_steps);
    ASSERT_TRUE(ended) << Defs::MODE_NAME[size_t(GetParam())];
    // Keeps the division below away from zero and stops a handful of samples from passing the
    // test. With 40 compared, for example, at least 36 must be within 1.5.
    ASSERT_GT(compared, 20);
    EXPECT_GE(double(close) / double(compared), 0.9) << close << " of " << compared;

    // The end reaches the clients through the network, so they may get there some steps after the
    // host; 600 steps allow ten seconds.
    ASSERT_TRUE(w.run(
        [&] {
            return w.client(0).match->state == Match::State::ENDED && w.client(1).match->state == Match::State::ENDED;
        },
        600));
    w.run([] { return false; }, 30); // later ENDED snapshots change nothing further
    for (size_t i = 0; i < 2; ++i) {
        LanPeer& c = w.client(i);
        // Comparing the whole list demands exactly one ending with the host's winner. A client
        // that announced the end again on each ENDED snapshot would fail here, and one that
        // recorded the match twice would fail on the next line.
        EXPECT_EQ(c.endings, std::vector<int>({host.winner})) << "client " << i;
        EXPECT_EQ(c.records.size(), 1u);
        for (size_t t = 0; t < host.teams.size(); ++t) EXPECT_EQ(c.match->teams[t]->score, host.teams[t]->score);
        for (size_t u = 0; u < host.units.size(); ++u) {
            EXPECT_EQ(c.match->units[u]->kills, host.units[u]->kills);
            EXPECT_EQ(c.match->units[u]->deaths, host.units[u]->deaths);
        }
    }
}

// The suffix is the mode's number because googletest accepts only letters, digits and underscores
// in parameter names.
INSTANTIATE_TEST_SUITE_P(EveryMode, LanMatchModes,
                         ::testing::Values(Defs::Mode::RAID, Defs::Mode::BRAWL, Defs::Mode::BALL, Defs::Mode::REAPER,
                                           Defs::Mode::SIEGE),
                         [](const auto& info) { return std::to_string(int(info.param)); });

TEST(LanMatchPeers, AClientLeavingWithTheEggBecomesABotThatCarriesItHome) {
    LanMatchWorld w;
    ASSERT_TRUE(w.lobby(2, short_match(Defs::Mode::RAID)));
    ASSERT_TRUE(w.start());
    w.script_players();
    Match& host = *w.host().match;
    ASSERT_TRUE(w.run([&] { return host.state == Match::State::PLAYING; }, 400));

    // The id is read while the client is still in the session, since the host's fighter is looked
    // up by it.
    const int leaver = w.client(0).net->my_id();
    Unit* u = fighter_of(host, leaver);
    ASSERT_NE(u, nullptr);
    Egg* egg = host.raided_egg(u->team);
    ASSERT_NE(egg, nullptr);
    // The raided team stands idle, so that nobody takes the egg back.
    for (Unit* other : host.units)
        if (other->team == egg->team) other->controller.reset();
    // Putting the fighter on the egg and calling take directly makes the theft certain, whatever
    // the scripted players have been doing.
    u->set_global_position(egg->global_position());
    egg->take(u);
    ASSERT_EQ(u->carry, Defs::Carry::EGG);

    // The services and Match::instance must point at the leaving device before its session closes.
    // Once its match is dropped, step no longer ticks that device but still polls its session.
    w.on(w.client(0));
    w.client(0).net->leave();
    w.drop_match(w.client(0));
    // The host hears of the departure through polling, so the takeover needs some steps. The same
    // Unit stays in the match and only its controller changes, which is why u remains usable.
    ASSERT_TRUE(w.run([&] { return !u->human; }, 600));
    EXPECT_EQ(u->remote_peer, 0);
    EXPECT_NE(dynamic_cast<AIBrain*>(u->controller.get()), nullptr);
    EXPECT_EQ(u->carry, Defs::Carry::EGG);
    EXPECT_EQ(std::count(w.host().said.begin(), w.host().said.end(), "Gast1 has left the game – a bot takes over."), 1);

    // It goes on toward its own altar with the egg.
    const plat::Vec3 altar = host.level->altars[size_t(u->team)]->global_position();
    const float before = plat::flat_dist(u->global_position(), altar);
    const int score_before = host.teams[size_t(u->team)]->score;
    // Always false, so exactly 240 steps run, four seconds of play.
    w.run([] { return false; }, 240);
    // Either outcome proves the bot went home: still carrying and more than 8 closer (from 30
    // away, under 22), or already delivered, when the egg is gone from its hands but the score has
    // risen.
    const bool closer = u->carry == Defs::Carry::EGG && plat::flat_dist(u->global_position(), altar) < before - 8.0f;
    EXPECT_TRUE(closer || host.teams[size_t(u->team)]->score > score_before);
    // The other client keeps mirroring.
    EXPECT_EQ(w.client(1).match->units[size_t(host.unit_index(u))]->carry, u->carry);
}

// What the host's match announces and tells a client arrives in that client's match through the session,
// and there the host's fighter goes by the host's name, never as "You".
TEST(LanMatchPeers, TheHostsAnnouncementsKnockoutsAndTellsReachTheClientsMatch) {
    LanMatchWorld w;
    ASSERT_TRUE(w.lobby(1, short_match(Defs::Mode::RAID)));
    ASSERT_TRUE(w.start());
    Match& host = *w.host().match;
    ASSERT_TRUE(w.run([&] { return host.state == Match::State::PLAYING; }, 400));
    LanPeer& c = w.client(0);
    int menus = 0;
    c.match->rune_menu_requested.connect([&] { ++menus; });

    // Each poll round ends with the last device selected, here the client. The host has to be
    // selected again before its match announces or tells anything, or the calls would go to the
    // client's session.
    w.on(w.host());
    host.announce("Hostia raubt das Ei!", plat::Color{1.0f, 0.8f, 0.2f, 1.0f}, true);
    w.services.net_tell(c.net->my_id(), "runes", plat::Value());
    // Exactly one copy is wanted, so an announcement delivered twice fails as well as a lost one.
    const auto heard = [&] { return std::count(c.said.begin(), c.said.end(), "Hostia raubt das Ei!") == 1; };
    EXPECT_TRUE(w.run([&] { return heard() && menus == 1; }, 120));
    EXPECT_TRUE(heard());
    EXPECT_EQ(menus, 1);

    Unit* hostia = host.player;
    ASSERT_NE(hostia, nullptr);
    EXPECT_EQ(fighter_of(*c.match, 1)->display_name, "Hostia");
    Unit* victim = *std::find_if(host.units.begin(), host.units.end(), [&](Unit* u) { return u->team != hostia->team; });
    w.on(w.host());
    victim->take_damage(10000.0f, hostia);
    // The killer is written out because on its own device the host's player is displayed as "You";
    // hostia->display_name would be the wrong expectation for the client.
    const std::pair<std::string, std::string> knockout{"Hostia", victim->display_name};
    EXPECT_TRUE(w.run([&] { return !c.knockouts.empty(); }, 120));
    EXPECT_EQ(c.knockouts, std::vector{knockout});
    for (const std::string& line : c.said) EXPECT_EQ(line.find("You"), std::string::npos) << line;
}

namespace {

// A host that keeps none of the game's rules: it sends whatever calls the test gives it, so that a client
// can be shown a snapshot arriving late from a match that is over.
struct RawHost {
    plat::NetPeer peer;
    // Holds on to peer, so it has to be declared after it.
    plat::RpcDispatcher rpc{peer};
    // Zero until a client connects, then the id that every call is sent to.
    int client = 0;
    int64_t number = 0; // of the last snapshot sent, each one whole

    RawHost() {
        using plat::Delivery;
        // This side only sends, so the handlers are empty. The trailing 3 and 5 agree with the
        // number of values passed with START and SNAP.
        rpc.add({Net::START, plat::RpcDispatcher::Caller::HOST_ONLY, Delivery::RELIABLE, Net::CH_RELIABLE, 3},
                [](int, const plat::Array&) {});
        rpc.add({Net::SNAP, plat::RpcDispatcher::Caller::HOST_ONLY, Delivery::UNRELIABLE_ORDERED, Net::CH_SNAPSHOT, 5},
                [](int, const plat::Array&) {});
        peer.create_host(0, Net::MAX_PLAYERS, Net::CHANNELS);
    }
    // Only connections matter here; whatever else the client sends is read and dropped.
    void poll() {
        for (const plat::NetEvent& e : peer.poll())
            if (e.type == plat::NetEvent::Type::PEER_CONNECTED) client = e.peer;
    }
    // The uncompressed size travels with the compressed bytes. The generation names the match the
    // snapshot belongs to, and the number rises with each call, starting at 1.
    void snap(const plat::Array& snapshot, int64_t generation) {
        const plat::Bytes raw = plat::encode_binary(plat::Value(snapshot));
        rpc.send(client, Net::SNAP, {plat::deflate_compress(raw), int64_t(raw.size()), generation, ++number, 0});
    }
};

} // namespace

TEST(LanMatchGenerations, ALateSnapshotOfTheLastMatchNeverTouchesTheNextOne) {
    LanMatchWorld w;
    RawHost host;
    LanPeer& c = w.add("Gast");
    c.net->wiring.port = host.peer.local_port();
    w.on(c);
    c.net->join("127.0.0.1");
    // settle polls only the sessions in w, so each condition has to poll the raw host itself or
    // the connection would never progress.
    ASSERT_TRUE(w.settle([&] {
        host.poll();
        return host.client != 0 && c.net->is_client();
    }));
    const plat::Dict settings = short_match(Defs::Mode::RAID).to_dict();
    // A row holds team, name, seed and peer id. The client's id is known only after it has
    // connected.
    const plat::Array roster{plat::Array{0, "Hostia", 1, 1}, plat::Array{1, "Gast", 2, host.client}};
    host.rpc.send(host.client, Net::START, {settings, roster, 1});
    ASSERT_TRUE(w.settle([&] {
        host.poll();
        return c.matches_built == 1;
    }));

    // The first match's last word: it is over, with serial 500.
    NetSync writer(*c.match);
    plat::Array ended = writer.build();
    // Far above the new match's first serial. If generations were ignored, this snapshot would end
    // the new match and make serial 1 look outdated.
    ended[NetSync::SERIAL] = 500;
    ended[NetSync::MATCH].array_ptr()->at(0) = int64_t(Match::State::ENDED);

    host.rpc.send(host.client, Net::START, {settings, roster, 2});
    ASSERT_TRUE(w.settle([&] {
        host.poll();
        return c.matches_built == 2;
    }));
    // Sent ahead of the valid snapshot on the same ordered channel, so once that one is applied
    // the old one has had its chance.
    host.snap(ended, 1);
    plat::Array first = NetSync(*c.match).build();
    // Entry 2 is the time left. 42 cannot come from the 20 second limit, and settle never ticks
    // the match, so the value can be compared exactly later.
    first[NetSync::MATCH].array_ptr()->at(2) = 42.0;
    host.snap(first, 2);
    ASSERT_TRUE(w.settle([&] {
        host.poll();
        return c.match->sync->last_applied() == 1;
    }));
    EXPECT_NE(c.match->state, Match::State::ENDED);
    EXPECT_TRUE(c.endings.empty());
    EXPECT_DOUBLE_EQ(c.match->time_left, 42.0);
}
