/*
 * Runs RpcDispatcher on a connected host and two clients, then checks registration and sending on
 * bare peers. Every Device registers the same three calls, and their handlers record what they
 * get. In each round pump gathers network events, feed passes the packets to the dispatcher, and
 * only then is the test's condition evaluated. Calls that a dispatcher wouldn't send are built as
 * raw bytes and sent straight through NetPeer.
 */
#include "platform/net/rpc_dispatcher.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "net_pump.h"
#include "platform/core/binary_codec.h"

using namespace plat;
using Caller = RpcDispatcher::Caller;

namespace {

constexpr uint16_t LOBBY = 10; // host only, reliable, channel 0, two arguments
constexpr uint16_t HELLO = 11; // any peer, reliable, channel 0, two arguments
constexpr uint16_t INPUT = 12; // any peer, unreliable-ordered, channel 2, one argument

struct Received {
    uint16_t call;
    int sender;
    Array args;
};

// A device: its peer, its calls, and what its handlers saw.
struct Device {
    Endpoint net;
    // Members are built in the order they are declared, so net has to stay above rpc, which is
    // given its peer.
    RpcDispatcher rpc{net.peer};
    std::vector<Received> got;
    // Index of the first event not yet looked at. An index stays valid when net.events grows and
    // reallocates.
    size_t fed = 0;

    Device() {
        for (RpcDispatcher::Call call : {
                 RpcDispatcher::Call{LOBBY, Caller::HOST_ONLY, Delivery::RELIABLE, 0, 2},
                 RpcDispatcher::Call{HELLO, Caller::ANY_PEER, Delivery::RELIABLE, 0, 2},
                 RpcDispatcher::Call{INPUT, Caller::ANY_PEER, Delivery::UNRELIABLE_ORDERED, 2, 1},
             }) {
            const uint16_t id = call.id;
            // The handler captures this, so a Device must not move while its dispatcher can still
            // call it. The id is copied because call ends with the loop pass.
            rpc.add(call, [this, id](int sender, const Array& args) { got.push_back({id, sender, args}); });
        }
    }
    // Hands every packet that arrived since the last call to the dispatcher.
    void feed() {
        // Other events advance fed too: a client's first event is PEER_CONNECTED, which is passed
        // over once.
        for (; fed < net.events.size(); ++fed) {
            if (net.events[fed].type == NetEvent::Type::PACKET) rpc.receive(net.events[fed]);
        }
    }
};

bool pump_until(const std::vector<Device*>& devices, const std::function<bool()>& done) {
    std::vector<Endpoint*> endpoints;
    for (Device* d : devices) endpoints.push_back(&d->net);
    // Feeding inside the condition lets done() see the calls that arrived in the same round.
    return pump(endpoints, [&] {
        for (Device* d : devices) d->feed();
        return done();
    });
}

// Builds a call as it looks on the wire: the id in two bytes, low byte first, then the encoded
// arguments. HELLO starts with 11, 0. Taking a Value instead of an Array lets a test encode
// arguments that aren't a list.
Bytes raw_call(uint16_t id, const Value& args) {
    Bytes b{static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)};
    encode_binary(args, b);
    return b;
}

class RpcDispatcherTest : public ::testing::Test {
protected:
    // GoogleTest creates a new fixture for each test, so no events or counts carry over. If the
    // connection fails here, the test body doesn't run.
    void SetUp() override {
        std::vector<Endpoint*> clients{&a.net, &b.net};
        ASSERT_TRUE(connect_all(host.net, clients));
    }
    Device host, a, b;
};

} // namespace

TEST_F(RpcDispatcherTest, HandlersGetTheSenderIdAndTheArguments) {
    ASSERT_TRUE(a.rpc.send(1, HELLO, {"Ann", "QUILLVARTON2"}));
    const Dict players{{2, Dict{{"name", "Ann"}, {"team", 0}, {"ready", false}}}};
    ASSERT_TRUE(host.rpc.send_to_all(LOBBY, {players, Dict{{"mode", 1}}}));
    ASSERT_TRUE(pump_until({&host, &a, &b},
                           [&] { return host.got.size() == 1 && a.got.size() == 1 && b.got.size() == 1; }));

    EXPECT_EQ(host.got[0].call, HELLO);
    EXPECT_EQ(host.got[0].sender, a.net.peer.my_id());
    EXPECT_EQ(host.got[0].args, (Array{"Ann", "QUILLVARTON2"}));
    for (Device* c : {&a, &b}) {
        EXPECT_EQ(c->got[0].call, LOBBY);
        EXPECT_EQ(c->got[0].sender, 1);
        // Dictionary keys keep their type: peer ids arrive as whole numbers.
        EXPECT_EQ(c->got[0].args[0], Value(players));
    }
    EXPECT_EQ(host.net.peer.rejected_count(a.net.peer.my_id()), 0u);
}

TEST_F(RpcDispatcherTest, HostOnlyCallFromAClientIsDroppedBeforeItsHandler) {
    // The dispatcher doesn't send it from a client, so a hostile client writes the bytes itself.
    EXPECT_FALSE(a.rpc.send(1, LOBBY, {Dict{}, Dict{}}));
    // The bytes use LOBBY's own channel, delivery and argument count, which leaves the caller's
    // role as the reason to drop them.
    ASSERT_TRUE(a.net.peer.send(1, 0, Delivery::RELIABLE, raw_call(LOBBY, Array{Dict{}, Dict{}})));
    ASSERT_TRUE(a.rpc.send(1, HELLO, {"after", "x"}));
    ASSERT_TRUE(pump_until({&host, &a}, [&] { return !host.got.empty(); }));
    // HELLO followed on the same reliable channel, so the LOBBY call had already been handled by
    // the time this arrived.
    ASSERT_EQ(host.got.size(), 1u);
    EXPECT_EQ(host.got[0].call, HELLO);
    EXPECT_EQ(host.net.peer.rejected_count(a.net.peer.my_id()), 1u);
}

TEST_F(RpcDispatcherTest, MalformedUnknownAndOversizedCallsAreDroppedAndCounted) {
    Bytes trailing = raw_call(HELLO, Array{});
    trailing.push_back(0);
    struct Bad {
        const char* what;
        int channel;
        Bytes bytes;
    };
    // In the last two entries HELLO comes in on channel 2 although it is registered for 0, and
    // INPUT is on its right channel with two arguments where it takes one.
    const Bad bad[] = {
        {"nothing", 0, {}},
        {"half an id", 0, {HELLO}},
        {"unknown id", 0, raw_call(99, Array{})},
        {"garbage arguments", 0, {HELLO, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"arguments not a list", 0, raw_call(HELLO, Value(5))},
        {"too many arguments", 0, raw_call(HELLO, Array{1, 2, 3})},
        {"bytes after the arguments", 0, trailing},
        {"another call's channel", 2, raw_call(HELLO, Array{"x", "y"})},
        {"too many for a one-argument call", 2, raw_call(INPUT, Array{1, 2})},
    };
    // All go out reliably, even INPUT, so none is lost and the exact count can be compared.
    for (const Bad& c : bad)
        ASSERT_TRUE(a.net.peer.send(1, c.channel, Delivery::RELIABLE, c.bytes)) << c.what;
    ASSERT_TRUE(a.rpc.send(1, HELLO, {"marker", 1}));
    ASSERT_TRUE(pump_until({&host, &a}, [&] { return !host.got.empty(); }));

    ASSERT_EQ(host.got.size(), 1u);
    EXPECT_EQ(host.got[0].args, (Array{"marker", 1}));
    EXPECT_EQ(host.net.peer.rejected_count(a.net.peer.my_id()), std::size(bad));
    EXPECT_EQ(host.net.peer.rejected_count(b.net.peer.my_id()), 0u);
}

TEST_F(RpcDispatcherTest, ReliableCallsArriveInOrder) {
    constexpr int N = 200;
    // The strings run from 0 to 49 characters, so order is checked across packets of different
    // sizes.
    for (int i = 0; i < N; ++i) ASSERT_TRUE(a.rpc.send(1, HELLO, {i, std::string(i % 50, 'x')}));
    ASSERT_TRUE(pump_until({&host, &a}, [&] { return host.got.size() == N; }));
    for (int i = 0; i < N; ++i) EXPECT_EQ(host.got[i].args[0], Value(i)) << i;
}

TEST_F(RpcDispatcherTest, UnreliableCallWithALargeArgumentArrivesWhole) {
    Bytes blob(4096);
    for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<uint8_t>(i * 7);
    // The call may be lost, so it is sent again each round until one has been handled. Several
    // copies can arrive, and the first is enough.
    ASSERT_TRUE(pump_until({&host, &a}, [&] {
        if (host.got.empty()) a.rpc.send(1, INPUT, {blob});
        return !host.got.empty();
    }));
    EXPECT_EQ(host.got[0].args, Array{blob});
    for (const NetEvent& e : host.net.packets()) EXPECT_FALSE(e.reliable);
}

TEST(RpcDispatcher, RegistrationAndSendChecks) {
    NetPeer offline;
    RpcDispatcher rpc(offline);
    int calls = 0;
    ASSERT_TRUE(
        rpc.add({1, Caller::ANY_PEER, Delivery::RELIABLE, 0, 1}, [&](int, const Array&) { ++calls; }));
    // An id can be registered only once, even with different settings. The first handler stays in
    // place, as the count of 1 at the end shows.
    EXPECT_FALSE(rpc.add({1, Caller::HOST_ONLY, Delivery::UNRELIABLE, 1, 3}, [](int, const Array&) {}));
    EXPECT_FALSE(rpc.send(1, 1, {1})); // offline
    EXPECT_FALSE(rpc.send(1, 2, {}));  // unknown

    Endpoint host, client;
    std::vector<Endpoint*> clients{&client};
    ASSERT_TRUE(connect_all(host, clients));
    RpcDispatcher host_rpc(host.peer), client_rpc(client.peer);
    for (RpcDispatcher* r : {&host_rpc, &client_rpc}) {
        ASSERT_TRUE(r->add({5, Caller::HOST_ONLY, Delivery::RELIABLE, 0, 1}, [](int, const Array&) {}));
    }
    // The call takes one argument, so two are refused before anything is sent.
    EXPECT_FALSE(host_rpc.send(client.peer.my_id(), 5, {1, 2})); // too many arguments
    EXPECT_FALSE(host_rpc.send(99, 5, {1}));                     // no such peer
    EXPECT_TRUE(host_rpc.send(client.peer.my_id(), 5, {1}));
    EXPECT_FALSE(client_rpc.send(1, 5, {1})); // host only
    EXPECT_FALSE(client_rpc.send_to_all(5, {1}));

    // A received call runs its handler once, with nothing counted.
    EXPECT_TRUE(rpc.receive(3, 0, raw_call(1, Array{7})));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(offline.rejected_count(3), 0u);
}
