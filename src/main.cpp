// Start-up: the services in their order, then (until the game has its title screen) the demo match under
// its wandering camera; closing the window quits.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "art/mats.h"
#include "art/meshes.h"
#include "core/match_config.h"
#include "game/match.h"
#include "game/service_bridge.h"
#include "platform/core/files.h"
#include "platform/core/scene_tree.h"
#include "platform/os/app.h"
#include "platform/os/version.h"
#include "services/audio.h"
#include "services/fx.h"
#include "services/net.h"
#include "services/profile.h"
#include "services/settings.h"

using namespace plat;

int main(int argc, char** argv) {
    std::printf("Quillvarton %s\n", app_version().c_str());
    // Without its assets folder the game would start silent and without figures: a broken installation.
    if (!std::filesystem::is_directory(asset_dir())) {
        std::fprintf(stderr, "Quillvarton cannot start: its assets folder %s is missing.\n", asset_dir().c_str());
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
        auto* settings = root.add_child(std::make_unique<Settings>(
            Settings::Host::from_platform(&app->window(), &app->renderer(), app->device(), app->input())));
        root.add_child(std::make_unique<Profile>());
        auto* net = root.add_child(std::make_unique<Net>());
        root.add_child(std::make_unique<Audio>(app->audio()));
        root.add_child(std::make_unique<Fx>());
        // A join link is taken once start-up is done, and again whenever the game comes back to the front.
        Device& device = app->device();
        tree.call_deferred([net, &device] { net->read_link(device); }, net);
        device.resumed.connect([net, &device] { net->read_link(device); }, net);
        device.focus_in.connect([net, &device] { net->read_link(device); }, net);
        app->set_unhandled_input([settings](const InputEvent& event) { settings->handle_input(event); });

        auto demo = std::make_unique<Match>();
        demo->config = MatchConfig::demo_config();
        root.add_child(std::move(demo));
        app->run(tree);
    }
    Mats::clear_cache();
    Meshes::clear_cache();
    return 0;
}
