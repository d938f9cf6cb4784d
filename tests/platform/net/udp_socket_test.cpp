/*
 * Exercises UDP sockets over real loopback traffic, then the listing of local IPv4 addresses and
 * the broadcast address derived for private ones. Ports come from the system, and a receiver is
 * polled because receiving doesn't block. The address tests check the machine's own interfaces
 * against the same function that a fixed table then pins case by case.
 */
#include "platform/net/udp_socket.h"

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/net/local_addresses.h"

using namespace plat;

namespace {

// Copies just the characters, without a terminating zero, so a received payload can be compared
// whole.
Bytes text_bytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The first datagram to arrive within about two seconds.
std::optional<Datagram> wait_datagram(UdpSocket& s) {
    // At most 2000 polls with a 1 ms sleep after each miss; sleeps can overrun, so two seconds is
    // the least a failing wait takes.
    for (int i = 0; i < 2000; ++i) {
        if (std::optional<Datagram> d = s.recv_from()) return d;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

} // namespace

TEST(UdpSocket, ExchangesDatagramsOnLoopbackWithTheSenderAddress) {
    UdpSocket listener, sender;
    ASSERT_TRUE(listener.open());
    // Port 0 lets the system pick a free port, so the test can't collide with another program;
    // local_port() then tells which one it got.
    ASSERT_TRUE(listener.bind(0));
    ASSERT_NE(listener.local_port(), 0);
    EXPECT_FALSE(listener.recv_from().has_value()); // nothing waits, and it doesn't block

    ASSERT_TRUE(sender.open());
    EXPECT_TRUE(sender.set_broadcast(true));
    ASSERT_TRUE(sender.send_to("127.0.0.1", listener.local_port(), text_bytes("QUILLVARTON2?")));
    std::optional<Datagram> got = wait_datagram(listener);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->data, text_bytes("QUILLVARTON2?"));
    EXPECT_EQ(got->address, "127.0.0.1");
    ASSERT_NE(got->port, 0);

    // An answer to the sender's address and port reaches the unbound sender.
    ASSERT_TRUE(listener.send_to(got->address, got->port, text_bytes("answer")));
    // The sender never called bind(); the system gave it a port on its first send, and that is the
    // port the listener saw and answered.
    std::optional<Datagram> answer = wait_datagram(sender);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->data, text_bytes("answer"));
    EXPECT_EQ(answer->port, listener.local_port());
}

TEST(UdpSocket, TakenPortFailsButTheSocketStillSends) {
    UdpSocket first, second;
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(first.bind(0));
    ASSERT_TRUE(second.open());
    // A failed bind must leave the socket open but unbound, with local port 0, so it can still
    // send from a port the system picks.
    EXPECT_FALSE(second.bind(first.local_port()));
    EXPECT_FALSE(second.is_bound());
    EXPECT_EQ(second.local_port(), 0);
    EXPECT_TRUE(second.is_open());
    ASSERT_TRUE(second.send_to("127.0.0.1", first.local_port(), text_bytes("still here")));
    std::optional<Datagram> got = wait_datagram(first);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->data, text_bytes("still here"));
}

TEST(UdpSocket, RefusesNamesAndClosedSockets) {
    UdpSocket s;
    EXPECT_FALSE(s.send_to("127.0.0.1", 9, text_bytes("x"))); // not open
    EXPECT_FALSE(s.bind(0));
    EXPECT_FALSE(s.set_broadcast(true));
    EXPECT_FALSE(s.recv_from().has_value());
    ASSERT_TRUE(s.open());
    // Only a complete dotted IPv4 address is taken. "1234" matters because some system parsers
    // read a lone number as an address, and the last entry fails for its trailing space alone.
    for (const char* address : {"", "localhost", "1234", "256.1.1.1", "::1", "10.0.0.1 "}) {
        EXPECT_FALSE(s.send_to(address, 9, text_bytes("x"))) << address;
    }
    s.close();
    EXPECT_FALSE(s.is_open());
    EXPECT_FALSE(s.send_to("127.0.0.1", 9, text_bytes("x")));
}

TEST(LocalAddresses, ListsLoopbackWithItsMask) {
    bool loopback = false;
    for (const LocalAddress& a : local_ipv4_addresses()) {
        EXPECT_FALSE(a.address.empty());
        if (a.address == "127.0.0.1") {
            loopback = true;
            EXPECT_EQ(a.netmask, "255.0.0.0");
            EXPECT_EQ(a.broadcast, ""); // not a private network
        }
        if (is_private_ipv4(a.address)) {
            EXPECT_EQ(a.broadcast, lan_broadcast_address(a.address, a.netmask));
        }
    }
    EXPECT_TRUE(loopback);
}

TEST(LocalAddresses, LanBroadcastOfPrivateNetworks) {
    struct Case {
        const char* address;
        const char* netmask;
        const char* broadcast;
    };
    const Case cases[] = {
        {"192.168.0.81", "255.255.255.0", "192.168.0.255"},
        {"192.168.2.7", "255.255.0.0", "192.168.2.255"}, // wider masks still use the /24
        {"10.0.5.12", "255.0.0.0", "10.0.5.255"},
        {"172.20.1.5", "255.240.0.0", "172.20.1.255"},
        {"172.16.0.1", "255.255.255.0", "172.16.0.255"},
        {"172.31.255.1", "255.255.255.0", "172.31.255.255"},
        {"192.168.1.20", "255.255.255.240", "192.168.1.31"}, // a smaller subnet keeps its own
        {"10.1.1.129", "255.255.255.128", "10.1.1.255"},
        {"10.1.1.5", "255.255.255.252", "10.1.1.7"},
        {"10.1.1.5", "255.255.255.254", ""}, // /31 and /32 links have no broadcast
        {"10.1.1.5", "255.255.255.255", ""},
        {"172.40.1.5", "255.255.255.0", ""}, // public
        {"172.15.0.1", "255.255.255.0", ""},
        {"8.8.8.8", "255.255.255.0", ""},
        {"127.0.0.1", "255.0.0.0", ""},
        {"192.169.0.1", "255.255.255.0", ""},
        {"192.168.0.81", "255.0.255.0", ""}, // not a mask
        {"192.168.0.81", "", ""},
        {"192.168.0", "255.255.255.0", ""},
        {"hello", "255.255.255.0", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lan_broadcast_address(c.address, c.netmask), c.broadcast) << c.address << "/" << c.netmask;
    }
}
