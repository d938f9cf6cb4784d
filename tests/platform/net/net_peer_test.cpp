/*
 * Drives NetPeer over real loopback UDP and checks ids, delivery modes, disconnects, refused calls
 * and the framing of packets. Endpoints are polled by pump, which gathers their events, so a test
 * typically sends, pumps until a condition holds and then examines the gathered events. The last
 * two tests replace one side with a raw ENet host, serviced through pump's step callback, to put
 * frames of their own choice on the wire.
 */
#include "platform/net/net_peer.h"

#include <algorithm>
#include <cstring>
#include <enet/enet.h>

#include <gtest/gtest.h>

#include "net_pump.h"
#include "platform/net/udp_socket.h"

using namespace plat;
using Type = NetEvent::Type;

namespace {

// Writes n as four little-endian bytes and repeats them to fill size, adding 1 for each further
// group of four. numbered(300) is {44, 1, 0, 0}, and with a larger size the next group is {45, 2,
// 1, 1}. The shift between groups makes misplaced pieces of a large payload show up; since bytes
// wrap at 256, the pattern repeats after 1024 bytes.
Bytes numbered(uint32_t n, size_t size = 4) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>((n >> (8 * (i % 4))) + i / 4);
    return b;
}

} // namespace

TEST(NetPeer, HostIsOneAndClientsGetUniqueIdsFromTheHost) {
    Endpoint host, a, b;
    ASSERT_TRUE(connect_all(host, {&a, &b}));
    EXPECT_NE(host.peer.local_port(), 0);
    EXPECT_EQ(host.peer.state(), NetPeer::State::HOSTING);
    EXPECT_EQ(host.peer.my_id(), 1);
    EXPECT_GT(a.peer.my_id(), 1);
    EXPECT_GT(b.peer.my_id(), 1);
    EXPECT_NE(a.peer.my_id(), b.peer.my_id());

    // The order in which the two clients get their ids isn't fixed, but peers() has to list them
    // in ascending order, so the expected list is sorted.
    std::vector<int> expected{a.peer.my_id(), b.peer.my_id()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(host.peer.peers(), expected);
    EXPECT_EQ(host.count(Type::PEER_CONNECTED), 2);
    // A client knows only the host, as peer 1.
    for (Endpoint* c : {&a, &b}) {
        ASSERT_EQ(c->count(Type::PEER_CONNECTED), 1);
        // The connection event has to be the very first one, ahead of any packet.
        EXPECT_EQ(c->events[0].peer, 1);
        EXPECT_EQ(c->peer.peers(), std::vector<int>{1});
    }
}

TEST(NetPeer, ReliablePacketsArriveInOrderBothWays) {
    Endpoint host, a;
    ASSERT_TRUE(connect_all(host, {&a}));
    constexpr uint32_t N = 300;
    for (uint32_t i = 0; i < N; ++i) {
        ASSERT_TRUE(a.peer.send(1, 0, Delivery::RELIABLE, numbered(i)));
        ASSERT_TRUE(host.peer.send(a.peer.my_id(), 0, Delivery::RELIABLE, numbered(i)));
    }
    // Both directions must be complete before the loop below indexes got up to N - 1.
    ASSERT_TRUE(pump({&host, &a}, [&] { return host.packets().size() == N && a.packets().size() == N; }));
    for (Endpoint* e : {&host, &a}) {
        const std::vector<NetEvent> got = e->packets();
        for (uint32_t i = 0; i < N; ++i) {
            EXPECT_EQ(got[i].data, numbered(i)) << i;
            EXPECT_TRUE(got[i].reliable);
            EXPECT_EQ(got[i].channel, 0);
        }
    }
    EXPECT_EQ(host.packets()[0].peer, a.peer.my_id());
    EXPECT_EQ(a.packets()[0].peer, 1);
}

TEST(NetPeer, LargeUnreliablePayloadArrivesWholeAndStaysUnreliable) {
    for (Delivery mode : {Delivery::UNRELIABLE_ORDERED, Delivery::UNRELIABLE}) {
        Endpoint host, a, b;
        ASSERT_TRUE(connect_all(host, {&a, &b}));
        // 4096 bytes don't fit in one usual datagram, so the packet travels in fragments. ENet
        // sends fragments reliably unless told otherwise, which is why the reliable flag is
        // checked on arrival.
        const Bytes payload = numbered(77, 4096);
        // Unreliable packets may be lost even on loopback, so send again until one arrives.
        ASSERT_TRUE(pump(
            {&host, &a, &b}, [&] { return !a.packets().empty() && !b.packets().empty(); },
            [&] { ASSERT_TRUE(host.peer.send_to_all(1, mode, payload)); }));
        for (Endpoint* c : {&a, &b}) {
            // Repeated sends can deliver several copies, and each of them must be whole.
            for (const NetEvent& p : c->packets()) {
                EXPECT_EQ(p.data, payload);
                EXPECT_FALSE(p.reliable);
                EXPECT_EQ(p.channel, 1);
            }
        }
    }
}

TEST(NetPeer, UnreliableSequenceRestartsWithoutAReliableDataPacket) {
    Endpoint host, a;
    ASSERT_TRUE(connect_all(host, {&a}));
    // More unreliable-ordered packets on one channel than its 16-bit sequence holds.
    constexpr uint32_t N = 70000;
    uint32_t sent = 0;
    ASSERT_TRUE(pump(
        {&host, &a},
        [&] { return sent == N && !a.packets().empty() && a.packets().back().data == numbered(N - 1); },
        [&] {
            // Sending at most 2000 per round spreads the 70000 packets over 35 rounds, with both
            // sides polled in between. A failed ASSERT in here leaves only the lambda, not the
            // test.
            for (int i = 0; i < 2000 && sent < N; ++i)
                ASSERT_TRUE(
                    host.peer.send(a.peer.my_id(), 2, Delivery::UNRELIABLE_ORDERED, numbered(sent++)));
            // The final packet may be lost like any other, and the pump ends only once it is the
            // latest one received, so it is sent again each round. numbered(69999) is {111, 17, 1,
            // 0}, which differs from packet 4463, {111, 17, 0, 0}, whose number matches in the low
            // 16 bits.
            if (sent == N) host.peer.send(a.peer.my_id(), 2, Delivery::UNRELIABLE_ORDERED, numbered(N - 1));
        }));
    // Whatever restarts the sequence must not surface as a reliable packet event.
    for (const NetEvent& p : a.packets()) ASSERT_FALSE(p.reliable);
}

TEST(NetPeer, DisconnectIsSeenOnBothSides) {
    Endpoint host, a, b;
    ASSERT_TRUE(connect_all(host, {&a, &b}));
    // The ids are saved now because a peer that goes offline reports id 1 again.
    const int a_id = a.peer.my_id();
    const int b_id = b.peer.my_id();

    // The host ends one client's connection.
    ASSERT_TRUE(host.peer.disconnect_peer(a_id));
    ASSERT_TRUE(pump({&host, &a, &b}, [&] {
        return a.count(Type::PEER_DISCONNECTED) == 1 && host.count(Type::PEER_DISCONNECTED) == 1;
    }));
    EXPECT_EQ(a.events.back().peer, 1);
    EXPECT_EQ(a.peer.state(), NetPeer::State::OFFLINE);
    EXPECT_EQ(host.events.back().peer, a_id);
    EXPECT_EQ(host.peer.peers(), std::vector<int>{b_id});

    // A client leaves by itself.
    b.peer.close();
    EXPECT_EQ(b.peer.state(), NetPeer::State::OFFLINE);
    // The count is 2 because events pile up over the whole test and the host already holds the one
    // for a. b is still polled, so the last check shows that closing one's own side raises no
    // event there.
    ASSERT_TRUE(pump({&host, &b}, [&] { return host.count(Type::PEER_DISCONNECTED) == 2; }));
    EXPECT_EQ(host.events.back().peer, b_id);
    EXPECT_TRUE(host.peer.peers().empty());
    EXPECT_EQ(b.count(Type::PEER_DISCONNECTED), 0);
}

TEST(NetPeer, HostLeavingEndsEveryClient) {
    Endpoint host, a, b;
    ASSERT_TRUE(connect_all(host, {&a, &b}));
    // The host isn't in the pump below, so nothing polls it after close() and the clients must
    // learn of the end without its further help.
    host.peer.close();
    ASSERT_TRUE(pump({&a, &b}, [&] {
        return a.count(Type::PEER_DISCONNECTED) == 1 && b.count(Type::PEER_DISCONNECTED) == 1;
    }));
    EXPECT_EQ(a.peer.state(), NetPeer::State::OFFLINE);
    EXPECT_EQ(a.peer.my_id(), 1);
}

TEST(NetPeer, ConnectionToNoHostFailsAfterItsTimeout) {
    // A bound socket that never answers holds the port, so nothing else can take it.
    UdpSocket silent;
    ASSERT_TRUE(silent.open());
    ASSERT_TRUE(silent.bind(0));
    Endpoint c;
    // The last argument, 200, is the timeout under test; pump's 5000 rounds with a 1 ms sleep each
    // leave plenty of time for it to expire.
    ASSERT_TRUE(c.peer.create_client("127.0.0.1", silent.local_port(), 4, 200));
    EXPECT_EQ(c.peer.state(), NetPeer::State::CONNECTING);
    // The id is 0 while the host has yet to assign one, unlike the 1 of an offline peer.
    EXPECT_EQ(c.peer.my_id(), 0);
    EXPECT_FALSE(c.peer.send(1, 0, Delivery::RELIABLE, numbered(1)));
    ASSERT_TRUE(pump({&c}, [&] { return c.count(Type::CONNECTION_FAILED) == 1; }));
    EXPECT_EQ(c.peer.state(), NetPeer::State::OFFLINE);
    EXPECT_EQ(c.count(Type::PEER_CONNECTED), 0);
}

TEST(NetPeer, RefusesBadSetupsAndStaysOffline) {
    Endpoint host;
    ASSERT_TRUE(host.peer.create_host(0, 2, 2));
    const uint16_t taken = host.peer.local_port();

    // One NetPeer goes through all the refused calls, so each of them also has to leave it fit for
    // the next.
    NetPeer p;
    EXPECT_FALSE(p.create_host(taken, 2, 2)); // port in use
    EXPECT_EQ(p.state(), NetPeer::State::OFFLINE);
    EXPECT_EQ(p.local_port(), 0);
    // Only a full dotted IPv4 address will do: a bare number, an empty string, a host name, an
    // octet above 255 and an IPv6 address are all refused.
    for (const char* address : {"1234", "", "localhost", "192.168.0.300", "::1"}) {
        EXPECT_FALSE(p.create_client(address, taken, 2, 100)) << address;
        EXPECT_EQ(p.state(), NetPeer::State::OFFLINE);
    }
    EXPECT_FALSE(p.create_host(0, 0, 2));
    EXPECT_FALSE(p.create_host(0, 2, 0));

    // Offline, nothing can be sent and polling reports nothing.
    EXPECT_FALSE(p.send(1, 0, Delivery::RELIABLE, numbered(1)));
    EXPECT_FALSE(p.send_to_all(0, Delivery::RELIABLE, numbered(1)));
    EXPECT_TRUE(p.poll().empty());
    EXPECT_EQ(p.my_id(), 1);
}

TEST(NetPeer, SendsWithBadPeerChannelOrSizeAreRefused) {
    Endpoint host, a;
    ASSERT_TRUE(connect_all(host, {&a}, 2));
    EXPECT_FALSE(host.peer.send(99, 0, Delivery::RELIABLE, numbered(1)));
    EXPECT_FALSE(host.peer.send(1, 0, Delivery::RELIABLE, numbered(1))); // not to itself
    // With two channels the valid numbers are 0 and 1, so 2 is the first one out of range.
    EXPECT_FALSE(host.peer.send(a.peer.my_id(), 2, Delivery::RELIABLE, numbered(1)));
    EXPECT_FALSE(host.peer.send(a.peer.my_id(), -1, Delivery::RELIABLE, numbered(1)));
    EXPECT_FALSE(host.peer.send(a.peer.my_id(), 0, Delivery::RELIABLE, Bytes(NetPeer::MAX_PACKET_SIZE + 1)));
    EXPECT_FALSE(
        a.peer.send(a.peer.my_id(), 0, Delivery::RELIABLE, numbered(1))); // a client reaches the host only
    EXPECT_FALSE(host.peer.disconnect_peer(99));
}

// A client that speaks raw ENet can send anything; the host must not let it claim an id or slip
// packets past the framing.
TEST(NetPeer, HostIgnoresIdClaimsAndMalformedFramesFromAClient) {
    Endpoint host, honest;
    ASSERT_TRUE(connect_all(host, {&honest}));

    // Without an address the raw host only makes outgoing connections; it has room for one peer
    // and four channels.
    ENetHost* raw = enet_host_create(nullptr, 1, 4, 0, 0);
    ASSERT_NE(raw, nullptr);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = host.peer.local_port();
    ENetPeer* link = enet_host_connect(raw, &address, 4, 0);
    ASSERT_NE(link, nullptr);
    // ENet sends and receives only while its host is serviced, and pump polls only Endpoints, so
    // this runs as the step callback. The zero timeout keeps it from blocking, and received
    // packets belong to the caller, who must destroy them.
    auto service_raw = [&] {
        ENetEvent e;
        while (enet_host_service(raw, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        }
    };
    ASSERT_TRUE(pump(
        {&host}, [&] { return host.peer.peers().size() == 2; }, service_raw));
    // back() is the highest id in the ascending list. It is the raw client's as long as that id is
    // above the honest client's, which the sender and count checks below depend on.
    const int raw_id = host.peer.peers().back();

    // enet_packet_create copies the bytes, so the argument may go away on return. Once
    // enet_peer_send succeeds, ENet owns the packet and it must not be destroyed here.
    auto send_raw = [&](Bytes bytes) {
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        ASSERT_EQ(enet_peer_send(link, 0, p), 0);
    };
    // The first byte of a frame is its kind: 0 carries an id in four little-endian bytes, 1
    // carries data and 2 is a restart marker.
    const Bytes bad_frames[] = {
        {0, 1, 0, 0, 0}, // an id message claiming id 1
        {0, 9, 0, 0, 0}, // or any id
        {},              // nothing at all
        {7, 1, 2, 3},    // an unknown kind
        {2, 0},          // a restart marker with content
    };
    for (const Bytes& frame : bad_frames) send_raw(frame);
    // This goes out last on the same reliable channel, so once it arrives the bad frames have been
    // handled and their count is final.
    send_raw({1, 42}); // a proper data packet
    ASSERT_TRUE(pump(
        {&host}, [&] { return !host.packets().empty(); }, service_raw));

    ASSERT_EQ(host.packets().size(), 1u);
    EXPECT_EQ(host.packets()[0].peer, raw_id);
    // The kind byte is stripped before the data reaches the caller.
    EXPECT_EQ(host.packets()[0].data, Bytes{42});
    EXPECT_EQ(host.peer.rejected_count(raw_id), std::size(bad_frames));
    EXPECT_EQ(host.peer.rejected_count(honest.peer.my_id()), 0u);
    EXPECT_EQ(host.peer.my_id(), 1);

    enet_peer_disconnect_now(link, 0);
    enet_host_destroy(raw);
}

// The other way round: a raw ENet host decides what a client hears first.
TEST(NetPeer, ClientTakesOnlyAProperIdAndKeepsPacketsThatCameBeforeIt) {
    ENetAddress any{};
    any.host = ENET_HOST_ANY;
    any.port = 0;
    // Port 0 lets the system choose; ENet stores the chosen port in raw->address, where
    // create_client reads it below.
    ENetHost* raw = enet_host_create(&any, 1, 4, 0, 0);
    ASSERT_NE(raw, nullptr);
    // Set by service_raw on the connect event. send_raw uses it, so nothing may be sent before the
    // pump below has seen it become non-null.
    ENetPeer* link = nullptr;
    auto service_raw = [&] {
        ENetEvent e;
        while (enet_host_service(raw, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) link = e.peer;
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        }
    };
    auto send_raw = [&](int channel, Bytes bytes) {
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        ASSERT_EQ(enet_peer_send(link, static_cast<enet_uint8>(channel), p), 0);
    };

    Endpoint c;
    ASSERT_TRUE(c.peer.create_client("127.0.0.1", raw->address.port, 4, 3000));
    ASSERT_TRUE(pump(
        {&c}, [&] { return link != nullptr; }, service_raw));
    send_raw(1, {1, 'e', 'a', 'r', 'l', 'y'}); // data before the id message
    send_raw(0, {0, 1, 0, 0, 0});              // id 1 belongs to the host
    send_raw(0, {0, 0, 0, 0, 0});              // 0 is no id
    send_raw(0, {0, 5, 0, 0});                 // too short
    send_raw(0, {0, 5, 0, 0, 0});              // a proper id
    send_raw(0, {0, 6, 0, 0, 0});              // and no second one
    send_raw(0, {1, 'l', 'a', 't', 'e'});
    ASSERT_TRUE(pump(
        {&c}, [&] { return c.packets().size() == 2; }, service_raw));

    EXPECT_EQ(c.peer.my_id(), 5);
    EXPECT_EQ(c.peer.state(), NetPeer::State::CONNECTED);
    // The early packet is held back until the id arrives, so PEER_CONNECTED still comes first and
    // no data is lost.
    ASSERT_EQ(c.events.size(), 3u);
    EXPECT_EQ(c.events[0].type, Type::PEER_CONNECTED);
    EXPECT_EQ(c.events[1].data, (Bytes{'e', 'a', 'r', 'l', 'y'}));
    EXPECT_EQ(c.events[1].channel, 1);
    EXPECT_EQ(c.events[2].data, (Bytes{'l', 'a', 't', 'e'}));
    // The four are id 1, id 0, the short id message and the second id; the early data packet isn't
    // counted.
    EXPECT_EQ(c.peer.rejected_count(1), 4u);

    c.peer.close();
    enet_host_destroy(raw);
}
