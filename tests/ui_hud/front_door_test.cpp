/*
 * Plays the way from the title through a match to its results and back, with real services, router
 * and screens. FrontDoor builds the services first, then the Gui with the screen holder and the
 * router, and shows the title. From there run() carries each queued input event into the Gui and
 * steps ticks and frames by hand. Screens change over several frames, so the test runs some time
 * after each request before it looks at the current one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/service_bridge.h"
#include "game/team_state.h"
#include "platform/core/scene_tree.h"
#include "platform/core/translation.h"
#include "platform/input/input.h"
#include "platform/ui/gui.h"
#include "screens/match_screen.h"
#include "screens/title_menu.h"
#include "services/net.h"
#include "services/profile.h"
#include "services/router.h"
#include "services/settings.h"
#include "services/temp_dir.h"
#include "ui/hud/end_screen.h"
#include "world/map_data.h"

using plat::InputEvent;
using plat::Key;

namespace {

// The game as it starts, headless: the services, the router with the title screen and the match screen
// the game itself makes, input through the platform's input layer.
struct FrontDoor {
    TempDir dir;
    // Input and bridge come before the tree, so they are destroyed after it and its nodes.
    plat::Input input;
    ServiceBridge bridge{true, &input};
    plat::SceneTree tree;
    plat::Gui* gui = nullptr;
    Router* router = nullptr;

    FrontDoor() {
        plat::set_locale("en");
        Settings::Host host;
        // The settings work on the map of the same input layer that the test feeds.
        host.input_map = &input.map();
        // The files lie in the temporary directory, so a player's own settings and profile stay
        // untouched.
        tree.root()->add_child(std::make_unique<Settings>(host, dir.file("settings.cfg")));
        tree.root()->add_child(std::make_unique<Profile>(dir.file("profile.json")));
        tree.root()->add_child(std::make_unique<Net>());
        gui = tree.root()->add_child(std::make_unique<plat::Gui>());
        gui->set_size(plat::Vec2(1280.0f, 720.0f));
        auto* screens = gui->add_child(std::make_unique<plat::Node>("Screens"));
        auto make_match = [] {
            HudExits exits;
            // The exits ask for the router when they are called, so they hold no pointer to it.
            exits.restart = [] { Router::get().restart_match(); };
            exits.menu = [](const std::string& page) { Router::get().goto_menu(page); };
            exits.match = [](const MatchConfig& cfg) { Router::get().goto_match(cfg.copy()); };
            return std::make_unique<MatchScreen>(std::move(exits), MatchScreen::current_options());
        };
        router = gui->add_child(
            std::make_unique<Router>(screens, [] { return std::make_unique<TitleMenu>(); }, make_match));
        router->show_first(Router::Screen::TITLE);
        run(0.5);
    }
    ~FrontDoor() {
        // Unpauses and takes out the Gui with its screens and router while the services are still
        // in the tree.
        tree.set_paused(false);
        tree.root()->remove_child(gui);
    }
    void run(double seconds) {
        // Rounds to whole ticks: 0.05 s makes three.
        for (int i = 0; i < int(seconds * 60.0 + 0.5); ++i) {
            // Drained before the tick, so an event fed ahead of run() is handled in its first
            // round.
            for (const InputEvent& e : input.take_events()) gui->push_input(e);
            gui->process(1.0 / 60.0);
            input.begin_tick();
            tree.step_tick();
            tree.step_frame(1.0 / 60.0);
            gui->update_layout();
        }
    }
    void key(Key k) {
        // Press and release lie three ticks apart, so the game sees the key held in between.
        input.feed_event(InputEvent::make_key(k, true));
        run(0.05);
        input.feed_event(InputEvent::make_key(k, false));
        run(0.05);
    }
    // Null while another screen, such as the title, is the current one.
    MatchScreen* match() const { return dynamic_cast<MatchScreen*>(router->current_screen()); }
};

} // namespace

TEST(FrontDoor, FromTheTitleIntoAMatchToItsResultsAndBack) {
    FrontDoor f;
    ASSERT_NE(dynamic_cast<TitleMenu*>(f.router->current_screen()), nullptr);
    MatchConfig cfg;
    cfg.map_id = "meadow";
    cfg.team_size = 2;
    cfg.time_limit = 120.0f;
    f.router->goto_match(cfg);
    f.run(1.5);
    MatchScreen* m = f.match();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->hud(), nullptr);
    ASSERT_NE(m->aim(), nullptr);
    EXPECT_EQ(m->config->map_id, "meadow");
    // Together with the run before, 5 s for the screen change and the countdown.
    f.run(3.5);
    ASSERT_EQ(m->state, Match::State::PLAYING);
    // Pause and resume.
    f.key(Key::ESCAPE);
    EXPECT_TRUE(f.tree.is_paused());
    // The second press has to get through while the tree is paused.
    f.key(Key::ESCAPE);
    EXPECT_FALSE(f.tree.is_paused());
    // The clock runs out with the player's team ahead: the results come, and "Main menu" leads home.
    m->teams[size_t(m->player_team)]->score = 1;
    // Less than one tick of 1/60 s, so the clock runs out almost at once. The score is set before,
    // or the match would end without a leader.
    m->time_left = 0.01;
    f.run(2.2);
    ASSERT_EQ(m->hud()->modal(), ModalSlot::Kind::END);
    // The focus starts on the first button, so one step to the right reaches "Main menu".
    f.key(Key::RIGHT);
    f.key(Key::ENTER);
    f.run(1.5);
    EXPECT_NE(dynamic_cast<TitleMenu*>(f.router->current_screen()), nullptr);
    EXPECT_FALSE(f.tree.is_paused());
}
