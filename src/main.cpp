// Start-up: the services in their order, the interface with the screen router, then the title screen
// with the demo match behind it; closing the window quits.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "game/match.h"
#include "game/service_bridge.h"
#include "platform/core/files.h"
#include "platform/core/scene_tree.h"
#include "platform/os/app.h"
#include "platform/os/version.h"
#include "platform/ui/gui.h"
#include "screens/game_input.h"
#include "screens/match_screen.h"
#include "screens/title_menu.h"
#include "services/audio.h"
#include "services/fx.h"
#include "services/net.h"
#include "services/profile.h"
#include "services/router.h"
#include "services/settings.h"

using namespace plat;

int main(int argc, char** argv) {
    std::printf("Quillvarton %s\n", app_version().c_str());
    // Without its assets folder the game would start silent and without figures: a broken installation.
    if (!std::filesystem::is_directory(asset_dir())) {
        std::fprintf(stderr, "Quillvarton cannot start: its assets folder %s is missing.\n",
                     asset_dir().c_str());
        return 1;
    }
    std::string error;
    auto app = App::open(WindowSettings{}, &error);
    if (!app) {
        std::fprintf(stderr, "Quillvarton cannot start: %s.\n", error.c_str());
        return 1;
    }
    // The one thing read from the command line is a join link.
    app->device().take_command_line(argc, argv);
    {
        // The match reaches the services through the bridge; it outlives the tree.
        ServiceBridge bridge(false, &app->input());
        SceneTree tree;
        Node& root = *tree.root();
        // The services, in start-up order; they live until exit.
        root.add_child(std::make_unique<Settings>(
            Settings::Host::from_platform(&app->window(), &app->renderer(), app->device(), app->input())));
        root.add_child(std::make_unique<Profile>());
        auto* net = root.add_child(std::make_unique<Net>());
        auto* gui = root.add_child(std::make_unique<Gui>());
        gui->set_emulate_mouse_from_touch(true);
        auto* screens = gui->add_child(std::make_unique<Node>("Screens"));
        Device& device = app->device();
        auto make_title = [&device] {
            TitleMenu::Host host = TitleMenu::Host::current();
            host.quit = [&device] { device.request_quit(); };
            return std::make_unique<TitleMenu>(std::move(host));
        };
        // A match screen leaves through the router: again, another match, or a page of the title screen.
        auto make_match = [] {
            HudExits exits;
            exits.restart = [] { Router::get().restart_match(); };
            exits.menu = [](const std::string& page) { Router::get().goto_menu(page); };
            exits.match = [](const MatchConfig& cfg) { Router::get().goto_match(cfg.copy()); };
            return std::make_unique<MatchScreen>(std::move(exits), MatchScreen::current_options());
        };
        auto* router = gui->add_child(std::make_unique<Router>(screens, make_title, make_match));
        net->screens.goto_match = [router](const MatchConfig& cfg) {
            router->goto_match(cfg.copy(), Router::Origin::NETWORK);
        };
        net->screens.goto_menu = [router](const std::string& page) {
            router->goto_menu(page, Router::Origin::NETWORK);
        };
        root.add_child(std::make_unique<Audio>(app->audio()));
        root.add_child(std::make_unique<Fx>());
        // A join link is taken once start-up is done, and again whenever the game comes back to the front.
        tree.call_deferred([net, &device] { net->read_link(device); }, net);
        device.resumed.connect([net, &device] { net->read_link(device); }, net);
        device.focus_in.connect([net, &device] { net->read_link(device); }, net);
        gui->add_unhandled_input_handler([](const InputEvent& event) { return GameInput::handle(event); });
        app->set_gui(gui);

        router->show_first(Router::Screen::TITLE);
        app->run(tree);
    }
    return 0;
}
