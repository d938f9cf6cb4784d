/*
 * Drives the Router with a real Match and a plain node in place of the title screen: from the
 * title into a match, through a restart and back. The configuration goes in by goto_match and the
 * match takes it out, while a copy held by the router serves the restart. Each request is followed
 * by a second of ticks and frames before the current screen is read.
 */
#include <gtest/gtest.h>

#include "game/match.h"
#include "game/service_bridge.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/gui.h"
#include "services/router.h"
#include "world/map_data.h"

namespace {

// A match started from a page reaches the match screen with the configuration the page gave.
TEST(MatchRouting, TheMatchScreenIsBuiltFromTheRoutedConfigurationAndRestartsFromItsCopy) {
    ServiceBridge bridge(true);
    plat::SceneTree tree;
    auto* gui = tree.root()->add_child(std::make_unique<plat::Gui>());
    auto* screens = gui->add_child(std::make_unique<plat::Node>("Screens"));
    auto* router = gui->add_child(std::make_unique<Router>(
        screens, [] { return std::make_unique<plat::Node>("title"); },
        [] { return std::make_unique<Match>(); }));
    router->show_first(Router::Screen::TITLE);
    auto run = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60.0); ++i) {
            tree.step_tick();
            tree.step_frame(1.0 / 60.0);
        }
    };

    MatchConfig cfg;
    cfg.map_id = "twin";
    cfg.team_size = 3;
    router->goto_match(cfg);
    run(1.0);
    auto* match = dynamic_cast<Match*>(router->current_screen());
    ASSERT_NE(match, nullptr);
    ASSERT_TRUE(match->config);
    EXPECT_EQ(match->config->map_id, "twin");
    EXPECT_EQ(match->config->team_size, 3);
    // Two teams of three.
    EXPECT_EQ(match->units.size(), 6u);
    EXPECT_FALSE(router->take_config()) << "the match took it";

    match->config->team_size = 9; // a match may change its own copy
    router->restart_match();
    run(1.0);
    auto* again = dynamic_cast<Match*>(router->current_screen());
    ASSERT_NE(again, nullptr);
    // 3 and not 9: the write to the first match's configuration did not reach the copy that the
    // restart uses.
    EXPECT_EQ(again->config->team_size, 3);
    EXPECT_EQ(Match::instance, again);

    router->goto_menu();
    run(1.0);
    EXPECT_EQ(router->current_screen()->name(), "title");
    EXPECT_EQ(Match::instance, nullptr);
    // Takes the interface with its router and screens out of the tree while the tree and the
    // bridge still exist.
    tree.root()->remove_child(gui);
}

} // namespace
