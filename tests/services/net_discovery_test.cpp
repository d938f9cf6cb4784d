/*
 * Checks how devices on one local network find each other: by deriving addresses and join codes,
 * by reading typed or linked addresses, and by beacons and queries over UDP. The addressing tests
 * feed a fixed interface list through the wiring and need no socket. The discovery tests either
 * run devices of a LanWorld until a condition holds, or hand made-up datagrams straight to
 * on_datagram, which gives control over the sender's address and the timing. Results are read from
 * the hosts dictionary, keyed by sender address, and from the count of announced changes.
 */
#include <gtest/gtest.h>

#include "net_world.h"
#include "platform/os/device.h"

using plat::Array;
using plat::Datagram;
using plat::Dict;
using plat::Value;

namespace {

// The lambda holds its own copy of the list, so the wiring stays usable after the argument is
// gone.
Net::Wiring with_addresses(std::vector<std::string> addresses) {
    Net::Wiring w;
    w.addresses = [addresses] { return addresses; };
    return w;
}

// The text goes over byte for byte, so broken UTF-8 and control characters reach the parser
// unchanged. Only the sender's address varies between calls; the port is fixed.
Datagram datagram(const std::string& text, const std::string& from) {
    return Datagram{plat::Bytes(text.begin(), text.end()), from, 40000};
}

// The address must already be listed, because the lookup result is used without a check. The
// result refers into the net's own dictionary, so look it up again after the list may have
// changed.
const Dict& entry(const Net& net, const std::string& address) {
    return net.hosts.find(Value(address))->as_dict();
}

} // namespace

TEST(NetAddressing, OwnAddressAndBroadcastTargetsFollowThePrivateRanges) {
    struct Case {
        std::vector<std::string> addresses;
        std::string local_ip;
        std::vector<std::string> targets;
    };
    const std::vector<Case> cases = {
        {{"127.0.0.1", "172.20.1.5", "192.168.2.7"}, "192.168.2.7", {"255.255.255.255", "192.168.2.255"}},
        {{"172.40.1.5"}, "", {"255.255.255.255", "172.40.1.255"}},
        {{"172.16.0.9", "10.0.5.12"}, "172.16.0.9", {"255.255.255.255", "10.0.5.255"}},
        {{"172.31.4.4"}, "172.31.4.4", {"255.255.255.255", "172.31.4.255"}},
        {{"10.1.1.1", "192.168.0.81", "10.2.2.2"},
         "192.168.0.81",
         {"255.255.255.255", "10.1.1.255", "192.168.0.255", "10.2.2.255"}},
        {{"127.0.0.1", "8.8.4.4"}, "", {"255.255.255.255"}},
        {{}, "", {"255.255.255.255"}},
    };
    for (const Case& c : cases) {
        Net net(with_addresses(c.addresses));
        EXPECT_EQ(net.local_ip(), c.local_ip) << c.addresses.size();
        EXPECT_EQ(net.broadcast_targets(), c.targets) << c.local_ip;
        EXPECT_EQ(net.join_link(), c.local_ip.empty() ? "" : "quillvarton://join/" + c.local_ip);
        EXPECT_EQ(net.join_code(), c.local_ip.empty() ? "" : c.local_ip.substr(c.local_ip.rfind('.') + 1));
    }
}

TEST(NetAddressing, TypedCodesAndAddressesResolveToNumericIpv4Only) {
    Net on_lan(with_addresses({"10.0.5.12"}));
    Net alone(with_addresses({}));
    struct Case {
        const Net* net;
        std::string typed;
        std::string address;
    };
    // Outer blanks are dropped before parsing. 0 and 255 are refused as host numbers, and so are
    // signs, leading zeros, ports, names and IPv6.
    for (const Case& c : {Case{&on_lan, " 81 ", "10.0.5.81"}, Case{&on_lan, "7", "10.0.5.7"},
                          Case{&on_lan, "192.168.0.81", "192.168.0.81"}, Case{&on_lan, "\t127.0.0.1 ", "127.0.0.1"},
                          Case{&on_lan, "0", ""}, Case{&on_lan, "255", ""}, Case{&on_lan, "1234", ""},
                          Case{&on_lan, "+81", ""}, Case{&on_lan, "host.local", ""},
                          Case{&on_lan, "192.168.0.081", ""}, Case{&on_lan, "192.168.0.81:24680", ""},
                          Case{&on_lan, "fe80::1", ""}, Case{&on_lan, "", ""}, Case{&alone, "81", ""},
                          Case{&alone, "192.168.0.9", "192.168.0.9"}}) {
        EXPECT_EQ(c.net->resolve_address(c.typed), c.address) << "'" << c.typed << "'";
    }
}

TEST(NetAddressing, JoinLinksCarryOnlyAnIpv4Address) {
    struct Case {
        std::string uri;
        std::string address;
    };
    // Percent escapes are decoded before the address is checked, so %2E counts as a dot, while a
    // cut-off or non-hex escape voids the link. One closing slash is accepted, two are not.
    for (const Case& c : {Case{"quillvarton://join/192.168.0.81", "192.168.0.81"},
                          Case{"quillvarton://join/192.168.0.81/", "192.168.0.81"},
                          Case{"quillvarton://join/192%2E168.0.81", "192.168.0.81"},
                          Case{"quillvarton://join/hello", ""}, Case{"quillvarton://join/192.168.0.81//", ""},
                          Case{"quillvarton://join/%zz", ""}, Case{"quillvarton://join/%4", ""},
                          Case{"quillvarton://join/fe80::1", ""}, Case{"https://join/192.168.0.81", ""},
                          Case{"quillvarton://join/", ""}}) {
        EXPECT_EQ(Net::parse_link(c.uri), c.address) << c.uri;
    }
}

TEST(NetAddressing, AReceivedLinkWaitsForTheTitleScreenAndIsTakenOnce) {
    LanWorld world;
    LanDevice& d = world.add("Gast");
    int opened = 0;
    d.net->join_link_opened.connect([&] { ++opened; });
    // Hosting first gives the device a session that the link could wrongly end.
    ASSERT_EQ(d.net->host(), "");
    plat::Device device;
    const char* argv[] = {"quillvarton", "quillvarton://join/192.168.0.81"};
    // The first argument is the program name, so the link is the second.
    device.take_command_line(2, argv);
    d.net->read_link(device);
    d.net->read_link(device); // the application resumed: the same link is not taken again
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(d.net->pending_join, "192.168.0.81");
    EXPECT_EQ(d.net->role(), Net::Role::HOST) << "the session is left only once the player agrees";
    EXPECT_TRUE(device.pending_link().empty());
}

TEST(NetDiscovery, ABrowserHearsHostsOnLoopbackAndForgetsSilentOnes) {
    LanWorld world;
    LanDevice& host = world.add("Ann|Bo");
    LanDevice& browser = world.add("Suchend");
    ASSERT_EQ(host.net->host(), "");
    browser.net->browse();
    ASSERT_TRUE(browser.net->discovery_open());
    ASSERT_TRUE(world.pump([&] { return browser.net->hosts.size() == 1; }));
    // This reference serves only the checks before the next pumping; later waits look the entry up
    // afresh.
    const Dict& heard = entry(*browser.net, "127.0.0.1");
    EXPECT_EQ(heard.get("name", ""), Value("Ann Bo")) << "the separator never reaches the list";
    EXPECT_EQ(heard.get("players", 0), Value(1));
    // The fallback is the opposite of the expected value, so a missing field fails the check
    // instead of passing by default.
    EXPECT_EQ(heard.get("busy", true), Value(false));
    EXPECT_EQ(browser.host_changes, 1);

    // Beacons and answers to queries keep the one entry without announcing a change.
    world.settle(600);
    EXPECT_EQ(browser.net->hosts.size(), 1u);
    EXPECT_EQ(browser.host_changes, 1);

    host.net->start_match();
    // A changed busy flag is announced although the address is already known, unlike a beacon that
    // repeats the same facts.
    ASSERT_TRUE(world.pump([&] { return entry(*browser.net, "127.0.0.1").get("busy", false) == Value(true); }));
    EXPECT_EQ(browser.host_changes, 2);

    host.net->leave();
    // Sets the session time that a pump step stands for, so the silent host's expiry comes due
    // while the pump waits.
    world.dt = 0.01;
    ASSERT_TRUE(world.pump([&] { return browser.net->hosts.empty(); }));
    EXPECT_EQ(browser.host_changes, 3);
    browser.net->leave();
    EXPECT_FALSE(browser.net->discovery_open());
}

TEST(NetDiscovery, StrangeDatagramsAreIgnoredAndTheListIsBounded) {
    LanWorld world;
    LanDevice& browser = world.add("Suchend");
    browser.net->browse();
    const std::string magic = Net::MAGIC;
    // In order: another magic, a missing field, a query instead of a beacon, no separator after
    // the magic, an overlong text and a name that is not valid UTF-8.
    for (const std::string& text :
         {std::string("QUILLVARTON1|Alt|2|0"), magic + "|kurz|2", magic + "?", magic + "Ann|1|0",
          magic + "|" + std::string(600, 'x') + "|1|0", magic + "|\xff\xfe|1|0"}) {
        browser.net->on_datagram(datagram(text, "192.168.0.5"));
    }
    EXPECT_TRUE(browser.net->hosts.empty());

    // A surplus field at the end does not void the beacon, and neither does a bad count.
    browser.net->on_datagram(datagram(magic + "|Ein sehr langer Hostname\x07|viele|1|extra", "192.168.0.6"));
    const Dict& odd = entry(*browser.net, "192.168.0.6");
    EXPECT_EQ(odd.get("name", ""), Value("Ein sehr langer ")) << "cut to 16 characters";
    EXPECT_EQ(odd.get("players", -1), Value(0)) << "a count that is no number reads as 0";
    EXPECT_EQ(odd.get("busy", false), Value(true));

    // Forty further addresses join the one already listed, more than the list may hold.
    for (int i = 0; i < 40; ++i) {
        browser.net->on_datagram(datagram(magic + "|H|1|0", "10.0.0." + std::to_string(i + 1)));
    }
    EXPECT_EQ(browser.net->hosts.size(), Net::MAX_HOSTS);
    browser.net->on_datagram(datagram(magic + "|Neu|3|0", "192.168.0.6"));
    EXPECT_EQ(entry(*browser.net, "192.168.0.6").get("name", ""), Value("Neu")) << "known hosts still update";
}

TEST(NetDiscovery, AHostAnswersEachAskerAtMostTwiceASecond) {
    LanWorld world;
    plat::UdpSocket asker;
    ASSERT_TRUE(asker.open());
    // Beacons and answers both arrive at this port, so the counter cannot tell them apart and the
    // test has to keep beacons out of the counted spans.
    ASSERT_TRUE(asker.bind(world.beacon_port));
    LanDevice& host = world.add("Ann");
    ASSERT_EQ(host.net->host(), "");
    const std::string query = std::string(Net::MAGIC) + "?";
    int answers = 0;
    auto drain = [&] {
        while (asker.recv_from()) ++answers;
    };
    world.extra_polls.push_back(drain);
    world.settle(5); // the host's first beacon; the next is a second of session time away
    // Discards the first beacon, so that from here on the counter stands for answers.
    answers = 0;
    for (int i = 0; i < 50; ++i) host.net->on_datagram(datagram(query, "127.0.0.1"));
    ASSERT_TRUE(world.pump([&] { return answers >= 1; }));
    world.settle(20);
    EXPECT_EQ(answers, 1);
    // One step carries the host just past the gap. It must stay short of the next beacon, which
    // would be counted as a third answer.
    host.net->poll(Net::QUERY_ANSWER_GAP + 0.1);
    for (int i = 0; i < 50; ++i) host.net->on_datagram(datagram(query, "127.0.0.1"));
    ASSERT_TRUE(world.pump([&] { return answers >= 2; }));
    world.settle(5);
    EXPECT_EQ(answers, 2);
}
