/*
 * Renders the LAN page in three scenes at two window sizes and writes each picture as a PNG under
 * QV_ARTIFACT_DIR. For each size one offscreen window, renderer and canvas are set up. For each
 * scene a new TitleWorld is built, its Net is filled by the scene's function, the page is rebuilt
 * from that state and one frame is drawn. No pixels are compared: the checks cover only the canvas
 * setup and the saving of the files.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/image/image.h"
#include "platform/os/window.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/renderer.h"
#include "title_world.h"

namespace {

// The LAN browser with a few games nearby and the lobby as the host and a client see it, drawn offscreen
// over the demo match and kept for a person to look at. The sessions are filled in place: nothing is sent.
TEST(LanScreenshots, TheBrowserAndTheLobbyOfHostAndClient) {
    struct Shape {
        const char* name;
        plat::Vec2i pixels;
    };
    const Shape shapes[] = {{"1280x720", {1280, 720}}, {"1080x2400", {1080, 2400}}};
    const plat::Dict settings{{"mode", 0}, {"map_id", "canyon"}, {"team_size", 4}, {"time_limit", 480}};
    // The role follows from me: Net::HOST_ID makes this side the host, another id a client. The
    // four players stand two against two with a team size of 4, so neither team is full, and
    // player 3, whose view the client scene takes, is the one not ready.
    auto lobby = [&](Net& net, int me) {
        net.set_role(me == Net::HOST_ID ? Net::Role::HOST : Net::Role::CLIENT, me);
        net.settings = settings;
        net.players.clear();
        net.players[plat::Value(1)] = plat::Dict{{"name", "Hostia"}, {"team", 0}, {"ready", true}};
        net.players[plat::Value(2)] = plat::Dict{{"name", "Brakka"}, {"team", 1}, {"ready", true}};
        net.players[plat::Value(3)] = plat::Dict{{"name", "Wendeline"}, {"team", 0}, {"ready", false}};
        net.players[plat::Value(4)] = plat::Dict{{"name", "Sturmfaust"}, {"team", 1}, {"ready", true}};
    };
    struct Scene {
        const char* name;
        std::function<void(Net&)> fill;
    };
    const Scene scenes[] = {
        {"browser",
         [](Net& net) {
             net.hosts[plat::Value("192.168.0.81")] = plat::Dict{{"name", "Hostia"}, {"players", 3}, {"busy", false}};
             net.hosts[plat::Value("192.168.0.23")] =
                 plat::Dict{{"name", "Drachenhort Nord"}, {"players", 6}, {"busy", true}};
             net.hosts[plat::Value("192.168.0.40")] = plat::Dict{{"name", "Ottokar"}, {"players", 1}, {"busy", false}};
             // Entries written straight into hosts notify nobody, so the signal is emitted by
             // hand.
             net.hosts_changed.emit();
         }},
        {"lobby_host", [&](Net& net) { lobby(net, 1); }},
        {"lobby_client", [&](Net& net) { lobby(net, 3); }},
    };
    for (const Shape& shape : shapes) {
        plat::WindowSettings window_settings;
        window_settings.backend = plat::DisplayBackend::OFFSCREEN;
        window_settings.size = shape.pixels;
        window_settings.vsync = false;
        std::string error;
        // Opened before the renderer and the canvas are made and, as locals die in reverse order,
        // closed after them, so the OpenGL context outlives both.
        std::unique_ptr<plat::Window> window = plat::Window::open(window_settings, &error);
        if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3 core context: " << error;
        plat::Renderer renderer;
        plat::CanvasRenderer canvas;
        ASSERT_TRUE(canvas.init(&error)) << error;

        for (const Scene& scene : scenes) {
            TitleWorld w(TitleMenu::Host{}, plat::Gui::size_for_window(shape.pixels));
            w.settings->set_option("player_name", plat::Value("Hostia"));
            w.net->wiring.addresses = [] { return std::vector<std::string>{"192.168.0.81"}; };
            w.title()->show_lan();
            w.run(0.1);
            scene.fill(*w.net);
            w.title()->rebuild(&TitleMenu::show_lan);
            if (std::string(scene.name) == "browser") scene.fill(*w.net); // the browser's discovery starts anew
            w.run(1.0);
            renderer.draw_frame(*w.tree.root(), shape.pixels);
            // The interface goes over the finished world frame, and the screenshot is taken after
            // both.
            plat::CanvasDrawList list;
            w.gui->draw(list);
            canvas.draw(list, w.gui->size(), shape.pixels);
            plat::Image image = renderer.screenshot();
            // For example lan_lobby_host_1080x2400.png: scene and size together keep the six files
            // apart.
            const std::string name = std::string("lan_") + scene.name + "_" + shape.name;
            EXPECT_TRUE(image.save_png(std::string(QV_ARTIFACT_DIR) + "/" + name + ".png")) << name;
            w.net->leave();
        }
    }
}

} // namespace
