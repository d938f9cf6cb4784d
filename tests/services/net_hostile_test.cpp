/*
 * Plays a misbehaving peer against the real session code and checks that bad calls change nothing
 * and well-behaved players carry on. Most tests use HostileWorld: start() brings up a host with a
 * normal client and connects a RawClient, which by choice says hello, and start_match() then takes
 * them into a match. The raw client sends arbitrary calls, the world is pumped, and the tests
 * compare the host's state, its per-peer count of rejected calls and what the raw client recorded.
 * The last test turns this round, with a bare dispatcher as host and a real client on the
 * receiving end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/defs.h"
#include "net_world.h"
#include "platform/core/binary_codec.h"
#include "platform/net/deflate.h"
#include "platform/net/rpc_dispatcher.h"
#include "services/snapshot_delta.h"

using plat::Array;
using plat::Delivery;
using plat::Dict;
using plat::Value;

namespace {

// A client that speaks the game's calls but keeps none of its rules: it may send any call, with any
// arguments, as often as it likes, and it records what the host sends it.
struct RawClient {
    plat::NetPeer peer;
    // The dispatcher is built on the peer, so the peer has to be declared before it: members are
    // constructed in that order and destroyed in reverse.
    plat::RpcDispatcher rpc{peer};
    // Holds one id per arrival, repeats included, which is what count() relies on.
    std::vector<uint16_t> received;
    std::vector<Array> snapshots; // the arguments of each snapshot call

    RawClient() {
        struct Route {
            uint16_t id;
            Delivery mode;
            int channel;
        };
        const Delivery R = Delivery::RELIABLE;
        // Calls of both directions are registered, so this client can forge a host's call as well
        // as record a real one. Reliable calls share channel 0, snapshots and input have an
        // ordered channel each, and pings and confirmations share channel 3.
        for (Route r : {Route{Net::HELLO, R, 0}, Route{Net::REJECTED, R, 0}, Route{Net::LOBBY, R, 0},
                        Route{Net::SET_TEAM, R, 0}, Route{Net::SET_READY, R, 0}, Route{Net::START, R, 0},
                        Route{Net::TO_LOBBY, R, 0}, Route{Net::SNAP, Delivery::UNRELIABLE_ORDERED, 1},
                        Route{Net::EV, R, 0}, Route{Net::RECV_INPUT, Delivery::UNRELIABLE_ORDERED, 2},
                        Route{Net::ACTION, R, 0}, Route{Net::TELL, R, 0},
                        Route{Net::PING, Delivery::UNRELIABLE, 3}, Route{Net::PONG, Delivery::UNRELIABLE, 3},
                        Route{Net::SNAP_ACK, Delivery::UNRELIABLE, 3}}) {
            // The id is copied into the handler because the loop's route is gone by the time a
            // call arrives. The handler also keeps this object's address, so a RawClient must not
            // be moved.
            rpc.add({r.id, plat::RpcDispatcher::Caller::ANY_PEER, r.mode, r.channel, 8},
                    [this, id = r.id](int, const Array& args) {
                        received.push_back(id);
                        if (id == Net::SNAP) snapshots.push_back(args);
                    });
        }
    }
    // Connection events are passed over here; tests read the peer's state instead.
    void poll() {
        for (const plat::NetEvent& e : peer.poll()) {
            if (e.type == plat::NetEvent::Type::PACKET) rpc.receive(e);
        }
    }
    int count(uint16_t id) const { return int(std::count(received.begin(), received.end(), id)); }
    void send(uint16_t id, const Array& args) { rpc.send(Net::HOST_ID, id, args); }
};

// A host with one well-behaved client in its lobby and a raw client that has connected.
struct HostileWorld {
    LanWorld world;
    RawClient raw;

    // Returns false as soon as one stage is not reached in time. Without a hello the raw client is
    // connected but is no player. With one, the wait covers three players on the host and a lobby
    // call at the raw client, so both sides are ready for the test.
    bool start(bool say_hello = true) {
        if (!world.host_with(1)) return false;
        // Pumping the world now drives the raw client too. The stored callback points at this
        // object, so a HostileWorld has to stay where it was created.
        world.extra_polls.push_back([this] { raw.poll(); });
        raw.peer.create_client("127.0.0.1", world.game_port(), Net::CHANNELS, 3000);
        if (!world.pump([&] { return raw.peer.state() == plat::NetPeer::State::CONNECTED; })) return false;
        if (!say_hello) return true;
        raw.send(Net::HELLO, {"Mallory", Net::MAGIC});
        return world.pump([&] { return host().players.size() == 3 && raw.count(Net::LOBBY) > 0; });
    }
    Net& host() { return *world.host_device().net; }
    LanDevice& good() { return *world.devices[1]; }
    // Meaningful once the connection stands, since the id comes with it.
    int raw_id() const { return raw.peer.my_id(); }
    // Waits for the raw client's own side to notice the end of the connection; the host's peer
    // list is a separate matter.
    bool raw_dropped() {
        return world.pump([&] { return raw.peer.state() == plat::NetPeer::State::OFFLINE; });
    }
    // The raw client has no Net to ask whether it is in a match, so the arrival of START stands in
    // for that.
    bool start_match() {
        host().start_match();
        return world.pump([&] { return good().net->in_match() && raw.count(Net::START) > 0; });
    }
};

} // namespace

TEST(NetHostile, HostOnlyCallsFromAClientNeverReachTheHost) {
    HostileWorld h;
    ASSERT_TRUE(h.start());
    // Taken before the forged calls, as the state that must still hold after them.
    const Dict players = h.host().players;
    const Dict settings = h.host().settings;
    h.raw.send(Net::LOBBY, {Dict{}, Dict{}});
    h.raw.send(Net::START, {settings, Array{}, 5});
    h.raw.send(Net::TO_LOBBY, {});
    h.raw.send(Net::REJECTED, {"weg"});
    h.raw.send(Net::TELL, {"runes"});
    h.world.settle();
    EXPECT_EQ(h.host().players, players);
    EXPECT_EQ(h.host().settings, settings);
    EXPECT_FALSE(h.host().in_match());
    EXPECT_EQ(h.host().role(), Net::Role::HOST);
    // Each of the five calls is counted once against its sender. An exact count also proves they
    // arrived, which unchanged state alone would not.
    EXPECT_EQ(h.host().peer().rejected_count(h.raw_id()), 5u);
}

TEST(NetHostile, WrongTypesAndValuesAreDropped) {
    HostileWorld h;
    ASSERT_TRUE(h.start());
    const Dict players = h.host().players;
    // The raw client joined second and so sits on team 0, not ready. Had the host converted "1" or
    // 1.0 to a team, or 1 to a ready flag, the player records would differ.
    h.raw.send(Net::SET_TEAM, {"1"});
    h.raw.send(Net::SET_TEAM, {1.0});
    h.raw.send(Net::SET_READY, {1});
    h.raw.send(Net::SET_READY, {});
    h.raw.send(Net::HELLO, {"Zweitname", Net::MAGIC}); // a second hello changes nothing
    h.world.settle();
    EXPECT_EQ(h.host().players, players);

    // Input and actions go to a running match, so they are tried only after the start.
    ASSERT_TRUE(h.start_match());
    const FakeMatch& match = h.world.host_device().match;
    const plat::Vec3 nan(std::numeric_limits<float>::quiet_NaN());
    const Array good_input{plat::Vec2(0.0f), plat::Vec3(0, 0, 1), plat::Vec3(0.0f), false, false};
    // One defect at a time: a NaN direction, a missing last element, a three-part vector where two
    // parts belong, and a number where a flag belongs.
    for (const Array& input : {Array{plat::Vec2(0.0f), nan, plat::Vec3(0.0f), false, false},
                               Array{plat::Vec2(0.0f), plat::Vec3(0, 0, 1), plat::Vec3(0.0f), false},
                               Array{plat::Vec3(0.0f), plat::Vec3(0, 0, 1), plat::Vec3(0.0f), false, false},
                               Array{plat::Vec2(0.0f), plat::Vec3(0, 0, 1), plat::Vec3(0.0f), 1, false}}) {
        // The whole input is one argument of the call, hence the wrapping in a second array.
        h.raw.send(Net::RECV_INPUT, Array{Value(input)});
    }
    struct Action {
        const char* kind;
        Value arg;
    };
    // Covers a known kind with a number out of range, with the wrong type, with an unknown word,
    // with no argument where one is needed and with one where none belongs, and lastly an unknown
    // kind.
    for (const Action& a : {Action{"rune", 7}, Action{"rune", 0}, Action{"rune", "1"}, Action{"shout", "tanzt"},
                            Action{"spawn", 1.5}, Action{"emote", Value()}, Action{"interact", 1},
                            Action{"explode", Value()}}) {
        h.raw.send(Net::ACTION, {a.kind, a.arg});
    }
    h.world.settle();
    EXPECT_TRUE(match.inputs.empty());
    EXPECT_TRUE(match.actions.empty());

    // The same client's sound calls still go through.
    h.raw.send(Net::RECV_INPUT, Array{Value(good_input)});
    h.raw.send(Net::ACTION, {"rune", 5});
    ASSERT_TRUE(h.world.pump([&] { return !match.actions.empty() && !match.inputs.empty(); }));
    // Looking at the first record also rules out that a malformed input got in ahead of the sound
    // one.
    EXPECT_EQ(match.inputs[0], good_input);
    EXPECT_EQ(match.actions[0], std::make_pair(h.raw_id(), std::string("rune")));
}

TEST(NetHostile, AShoutFloodIsThinnedAndAFloodOfCallsDropsTheSender) {
    HostileWorld h;
    ASSERT_TRUE(h.start());
    ASSERT_TRUE(h.start_match());
    const FakeMatch& match = h.world.host_device().match;
    // Read while the connection stands, because the id is needed after the drop.
    const int abuser = h.raw_id();
    for (int i = 0; i < 30; ++i) h.raw.send(Net::ACTION, {"shout", "attack"});
    ASSERT_TRUE(h.world.pump([&] { return !match.actions.empty(); }));
    // The first shout ends the wait above; this gives the remaining ones time to arrive, so the
    // upper limit is tested against the full burst.
    h.world.settle(20);
    EXPECT_LE(match.actions.size(), 2u) << "shouts arrive at most every half second";

    // Each call is well formed, so it is the sheer number that costs the sender its connection.
    for (int i = 0; i < 300; ++i) h.raw.send(Net::SET_READY, {i % 2 == 0});
    ASSERT_TRUE(h.raw_dropped());
    // The good client's list shrinks from three to two, which shows that the host passed the
    // departure on.
    ASSERT_TRUE(h.world.pump([&] { return h.good().net->players.size() == 2; }));
    EXPECT_EQ(match.left, (std::vector<int>{abuser})) << "a bot takes over the abuser's fighter";
    EXPECT_TRUE(h.host().in_match());
    EXPECT_TRUE(h.good().net->in_match()) << "the host's match goes on";
}

TEST(NetHostile, OversizedPacketsAreRefused) {
    HostileWorld h;
    ASSERT_TRUE(h.start());
    const Dict players = h.host().players;
    // The team number is valid by itself and would move the raw client from team 0 to 1. The long
    // second argument makes the packet too big, and it is refused as a whole and counted once.
    h.raw.send(Net::SET_TEAM, {1, std::string(4000, 'x')});
    h.world.settle();
    EXPECT_EQ(h.host().players, players);
    EXPECT_EQ(h.host().peer().rejected_count(h.raw_id()), 1u);
}

TEST(NetHostile, APeerThatNeverSaysHelloIsDisconnected) {
    HostileWorld h;
    ASSERT_TRUE(h.start(false));
    h.world.dt = 0.05; // session time runs fast; the handshake deadline is seconds away
    ASSERT_TRUE(h.raw_dropped());
    EXPECT_EQ(h.host().players.size(), 2u);
    // The host may clear the peer a little later than the raw client notices, so this is waited
    // for. The one left is the good client.
    EXPECT_TRUE(h.world.pump([&] { return h.host().peer().peers().size() == 1; }));
}

TEST(NetHostile, RefusedVersionsAndLateComersAreToldAndLetGo) {
    HostileWorld h;
    ASSERT_TRUE(h.start(false));
    // The refusal does not cut the connection at once, which lets the same peer try again below.
    h.raw.send(Net::HELLO, {"Alt", "QUILLVARTON1"});
    ASSERT_TRUE(h.world.pump([&] { return h.raw.count(Net::REJECTED) == 1; }));
    EXPECT_EQ(h.host().players.size(), 2u);

    h.host().start_match();
    // The helper start_match() would also wait for START at the raw client, which is no player
    // here.
    ASSERT_TRUE(h.world.pump([&] { return h.good().net->in_match(); }));
    // The magic is right this time, so the running match is the reason for the refusal.
    h.raw.send(Net::HELLO, {"Spät", Net::MAGIC});
    ASSERT_TRUE(h.world.pump([&] { return h.raw.count(Net::REJECTED) == 2; }));
    EXPECT_EQ(h.host().players.size(), 2u);
    h.world.dt = 0.05;
    ASSERT_TRUE(h.raw_dropped()) << "a refused peer that stays is disconnected";
}

TEST(NetHostile, PingsAreAnsweredOnlyInAMatchAndAtABoundedRate) {
    HostileWorld h;
    ASSERT_TRUE(h.start());
    h.raw.send(Net::PING, {int64_t(1)});
    // Silence can only be shown by letting time pass, not by waiting for a condition.
    h.world.settle();
    EXPECT_EQ(h.raw.count(Net::PONG), 0) << "no answer in the lobby";

    ASSERT_TRUE(h.start_match());
    for (int i = 0; i < 40; ++i) h.raw.send(Net::PING, {int64_t(i)});
    ASSERT_TRUE(h.world.pump([&] { return h.raw.count(Net::PONG) > 0; }));
    h.world.settle(20);
    // Pings travel unreliably, so the test asks for at least one answer and sets an upper limit
    // rather than an exact number.
    EXPECT_LE(h.raw.count(Net::PONG), 2);
}

namespace {

// What a snapshot call carries, inflated and decoded.
Value snapshot_body(const Array& args) {
    const std::optional<plat::Bytes> raw = plat::deflate_decompress(args[0].as_bytes(), size_t(args[1].as_int()));
    return raw ? plat::decode_binary(*raw).value_or(Value()) : Value();
}

} // namespace

// Once a client has confirmed a snapshot, the next ones come as what changed since then; a confirmation of
// a snapshot never sent is refused, and the well-behaved client ends with exactly the host's snapshots.
TEST(NetHostile, SnapshotsComeAsChangesAgainstTheNewestConfirmedOne) {
    HostileWorld h;
    ASSERT_TRUE(h.start());
    ASSERT_TRUE(h.start_match());
    // The long text stays the same in both snapshots, so a full copy is easily told from a change
    // by its size.
    const Array first{1, Array{1, 2.5, 240.0}, std::string(400, 'x')};
    h.host().send_snapshot(first);
    ASSERT_TRUE(h.world.pump([&] { return h.raw.snapshots.size() == 1; }));
    const Array& whole = h.raw.snapshots[0];
    ASSERT_EQ(whole.size(), 5u);
    EXPECT_EQ(whole[4], Value(0)) << "nothing confirmed yet: the whole snapshot";
    EXPECT_EQ(snapshot_body(whole), Value(first));
    // Copied out now, because storing the next snapshot may reallocate the vector and leave the
    // reference above dangling.
    const int64_t number = whole[3].as_int();

    const uint32_t rejected = h.host().peer().rejected_count(h.raw_id());
    // Two bad confirmations, a number not sent yet and a string, come before the good one. They
    // add two rejections and must not keep the good one from counting.
    h.raw.send(Net::SNAP_ACK, {number + 1});
    h.raw.send(Net::SNAP_ACK, {"1"});
    h.raw.send(Net::SNAP_ACK, {number});
    h.world.settle();
    EXPECT_EQ(h.host().peer().rejected_count(h.raw_id()), rejected + 2);

    // Differs from the first in two places: 1 becomes 2 and 240.0 becomes 239.5.
    const Array second{2, Array{1, 2.5, 239.5}, std::string(400, 'x')};
    h.host().send_snapshot(second);
    ASSERT_TRUE(h.world.pump([&] { return h.raw.snapshots.size() == 2; }));
    const Array& change = h.raw.snapshots[1];
    EXPECT_EQ(change[3], Value(number + 1));
    EXPECT_EQ(change[4], Value(number));
    // The full form holds 400 bytes of text alone, so a change that repeated the text could not
    // get below a tenth of it.
    EXPECT_LT(size_t(change[1].as_int()), plat::encode_binary(Value(second)).size() / 10);
    EXPECT_EQ(SnapshotDelta::patch(Value(first), snapshot_body(change)), std::optional<Value>(Value(second)));

    // The session code has already applied the change here, so the match sees two whole snapshots.
    ASSERT_TRUE(h.world.pump([&] { return h.good().match.snapshots.size() == 2; }));
    EXPECT_EQ(h.good().match.snapshots, (std::vector<Array>{first, second}));
}

TEST(NetHostile, SnapshotsThatLieAboutTheirSizeAreDropped) {
    // Here the host is the hostile side: a raw host streams snapshots to a real client.
    LanWorld world;
    LanDevice& client = world.add("Gast");
    plat::NetPeer host_peer;
    plat::RpcDispatcher host_rpc(host_peer);
    // These calls are only sent from this side, so their handlers stay empty. HELLO does arrive
    // and needs a handler, even one that does nothing.
    for (uint16_t id : {uint16_t(Net::LOBBY), uint16_t(Net::START)}) {
        host_rpc.add({id, plat::RpcDispatcher::Caller::ANY_PEER, Delivery::RELIABLE, 0, 3}, {});
    }
    host_rpc.add({Net::SNAP, plat::RpcDispatcher::Caller::ANY_PEER, Delivery::UNRELIABLE_ORDERED, 1, 5}, {});
    host_rpc.add({Net::HELLO, plat::RpcDispatcher::Caller::ANY_PEER, Delivery::RELIABLE, 0, 2},
                 [](int, const Array&) {});
    // Port 0 lets the system pick a free port, which is read back for the client below.
    ASSERT_TRUE(host_peer.create_host(0, 8, Net::CHANNELS));
    world.extra_polls.push_back([&] {
        for (const plat::NetEvent& e : host_peer.poll()) {
            if (e.type == plat::NetEvent::Type::PACKET) host_rpc.receive(e);
        }
    });
    client.net->wiring.port = host_peer.local_port();
    client.net->join("127.0.0.1");
    ASSERT_TRUE(world.pump([&] { return host_peer.peers().size() == 1 && client.net->my_id() > 1; }));
    const int id = client.net->my_id();
    // Three flaws in one lobby call: a team beyond the map, control characters in a name and a key
    // that is no number. The usable records are repaired and kept, so the call is not refused as a
    // whole.
    Dict players{{1, Dict{{"name", "Böse"}, {"team", 9}, {"ready", true}}},
                 {id, Dict{{"name", std::string("Gast\x07\x07")}, {"team", 0}, {"ready", false}}},
                 {"x", 1}};
    host_rpc.send(id, Net::LOBBY, {players, MatchConfig().to_dict()});
    ASSERT_TRUE(world.pump([&] { return !client.net->players.empty(); }));
    EXPECT_EQ(client.net->players.size(), 2u) << "a record under a key that is no peer id is left out";
    EXPECT_EQ(client.net->players.get(1, {}).as_dict().get("team", -1), Value(1)) << "clamped to the map's teams";
    EXPECT_EQ(client.net->players.get(id, {}).as_dict().get("name", "").as_string(), "Gast");

    // The last argument numbers the match. Snapshots below must carry the same 1 in third place to
    // be accepted.
    host_rpc.send(id, Net::START, {MatchConfig().to_dict(), Array{Array{0, "Böse", 1, 1}}, 1});
    ASSERT_TRUE(world.pump([&] { return client.net->in_match(); }));

    const plat::Bytes raw = plat::encode_binary(Value(Array{1, 2, 3}));
    const plat::Bytes packed = plat::deflate_compress(raw);
    // Four MiB of zeros shrink to a small packet, so the transfer succeeds and the limit on the
    // inflated size has to stop it.
    const plat::Bytes bomb = plat::deflate_compress(plat::Bytes(4u << 20, 0));
    for (const Array& snap : {Array{packed, int64_t(raw.size()) + 1, 1, 1, 0},   // claims more than it holds
                              Array{packed, int64_t(raw.size()) - 1, 1, 1, 0},   // claims less
                              Array{packed, int64_t(1) << 40, 1, 1, 0},          // absurd size
                              Array{bomb, int64_t(4u << 20), 1, 1, 0},           // inflates beyond the cap
                              Array{packed, int64_t(raw.size()), 0, 1, 0},       // another match's
                              Array{packed, int64_t(raw.size()), 1, 1, 1},       // changes against itself
                              Array{plat::Bytes{1, 2, 3}, int64_t(3), 1, 1, 0}}) { // not deflate at all
        host_rpc.send(id, Net::SNAP, snap);
    }
    // The sound snapshot reuses number 1, so it gets through only if the refused ones did not use
    // that number up.
    host_rpc.send(id, Net::SNAP, {packed, int64_t(raw.size()), 1, 1, 0});
    ASSERT_TRUE(world.pump([&] { return !client.match.snapshots.empty(); }));
    // Leaves room for a late arrival, so that exactly one snapshot is a real result.
    world.settle(20);
    EXPECT_EQ(client.match.snapshots, (std::vector<Array>{Array{1, 2, 3}}));
}
