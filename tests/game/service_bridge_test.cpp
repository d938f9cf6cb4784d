/*
 * Checks ServiceBridge as the link between match code and the Net and Settings services, including
 * its answers when neither exists. A new bridge becomes the instance that GameServices::get()
 * returns, and a Net or Settings object created later is found without being handed to it. Each
 * test therefore builds the bridge first and then adds the service it is about.
 */
#include "game/match.h"
#include "game/service_bridge.h"
#include "services/net.h"
#include "services/settings.h"

#include <filesystem>

#include <gtest/gtest.h>

TEST(ServiceBridge, WithoutServicesEveryCallIsHarmlessAndQueriesGiveDefaults) {
    ServiceBridge bridge(true);
    EXPECT_EQ(&GameServices::get(), &bridge);
    bridge.play("hit", 0, 0);
    bridge.play_at("hit", plat::Vec3(0), 0, 0, 1);
    bridge.fx_text(plat::Vec3(0), "x", plat::Color{1, 1, 1, 1}, 1);
    bridge.buzz(40);
    EXPECT_TRUE(bridge.damage_numbers());
    EXPECT_FALSE(bridge.net_in_match());
    EXPECT_EQ(bridge.net_my_id(), 1);
    EXPECT_EQ(bridge.skin(), 0);
    EXPECT_TRUE(bridge.headless());
}

TEST(ServiceBridge, AnnouncementsReachTheHostsCaptureQueue) {
    ServiceBridge bridge(true);
    Net net;
    Match match; // not in a tree: only its hooks are used
    // The match is given neither the bridge nor the Net; the announcement has to find its own way
    // to the queue.
    match.announce("hello", plat::Color{1, 1, 1, 1}, true, 1);
    EXPECT_EQ(net.events().size(), 0u) << "offline nothing is kept";
    net.set_role(Net::Role::HOST);
    net.set_in_match(true);
    EXPECT_TRUE(bridge.net_in_match());
    EXPECT_TRUE(bridge.net_is_host());
    match.announce("hello", plat::Color{1, 1, 1, 1}, true, 1);
    ASSERT_EQ(net.events().size(), 1u);
    // An event is a flat array with its kind first, here "ann", followed by the arguments of
    // announce in their order.
    const plat::Array& ev = net.events()[0].as_array();
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].as_string(), "ann");
    EXPECT_EQ(ev[1].as_string(), "hello");
    EXPECT_TRUE(ev[3].as_bool());
    EXPECT_EQ(ev[4].as_int(), 1);
}

TEST(ServiceBridge, TheMatchBuildsFromTheSessionsRoster) {
    ServiceBridge bridge(true);
    EXPECT_TRUE(bridge.net_roster().empty()) << "no session, no roster";
    Net net;
    net.roster = plat::Array{plat::Array{0, "Ann", 7, 1}, plat::Array{1, "Bodo", 9, 0}};
    EXPECT_EQ(bridge.net_roster(), net.roster);
    bridge.net_send_action("interact", {}); // offline: goes nowhere and harms nothing
    bridge.net_tell(2, "runes", {});
}

TEST(ServiceBridge, TheCameraOptionsComeFromTheSettings) {
    ServiceBridge bridge(true);
    EXPECT_FLOAT_EQ(bridge.camera_zoom(), 1.0f) << "without settings";
    EXPECT_FLOAT_EQ(bridge.screen_shake(), 1.0f);
    const std::string path =
        (std::filesystem::temp_directory_path() / "qv_bridge_camera/settings.cfg").string();
    Settings settings(Settings::Host{}, path);
    // Plain writes to the fields are enough: the bridge reads the current values on each call, so
    // nothing has to be saved or signalled first.
    settings.camera_zoom = 1.25;
    settings.screen_shake = 0.3;
    EXPECT_FLOAT_EQ(bridge.camera_zoom(), 1.25f);
    EXPECT_FLOAT_EQ(bridge.screen_shake(), 0.3f);
}
