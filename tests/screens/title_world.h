#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/service_bridge.h"
#include "platform/core/scene_tree.h"
#include "platform/core/translation.h"
#include "platform/input/input.h"
#include "platform/net/udp_socket.h"
#include "platform/ui/gui.h"
#include "screens/game_input.h"
#include "screens/title_menu.h"
#include "services/net.h"
#include "services/profile.h"
#include "services/router.h"
#include "services/settings.h"
#include "services/temp_dir.h"
#include "world/map_data.h"

// The front door as the game starts it, headless: the services on options and profile files of their
// own, the interface with the router, and the title screen as the first screen. Input goes in as the
// platform's input events through its input layer, the way the main loop hands them on.
struct TitleWorld {
    // Without `make_match` the router's match screen is an empty node.
    explicit TitleWorld(TitleMenu::Host host = {}, plat::Vec2 ui_size = plat::Vec2(1280.0f, 720.0f),
                        Router::Factory make_match = {}) {
        if (!make_match) make_match = [] { return nullptr; };
        plat::set_locale("en");
        Settings::Host settings_host;
        settings_host.input_map = &input.map();
        settings =
            tree.root()->add_child(std::make_unique<Settings>(settings_host, dir.file("settings.cfg")));
        profile = tree.root()->add_child(std::make_unique<Profile>(dir.file("profile.json")));
        net = tree.root()->add_child(std::make_unique<Net>(loopback_wiring()));
        gui = tree.root()->add_child(std::make_unique<plat::Gui>());
        gui->set_size(ui_size);
        gui->set_emulate_mouse_from_touch(true);
        gui->add_unhandled_input_handler([](const plat::InputEvent& e) { return GameInput::handle(e); });
        input.set_ui_mapping(ui_size, ui_size);
        auto* screens = gui->add_child(std::make_unique<plat::Node>("Screens"));
        router = gui->add_child(std::make_unique<Router>(
            screens, [host] { return std::make_unique<TitleMenu>(host); }, std::move(make_match)));
        router->show_first(Router::Screen::TITLE);
        run(1.0);
    }
    ~TitleWorld() { tree.root()->remove_child(gui); }

    // The LAN pages browse and host as soon as they open: here only on 127.0.0.1, never on a real interface.
    static Net::Wiring loopback_wiring() {
        Net::Wiring w;
        w.port = 0;
        w.beacon_port = free_port();
        w.query_port = free_port();
        w.connect_timeout_ms = 2000;
        w.addresses = [] { return std::vector<std::string>{"127.0.0.1"}; };
        w.broadcast_override = {"127.0.0.1"};
        return w;
    }
    static uint16_t free_port() {
        plat::UdpSocket probe;
        probe.open();
        probe.bind(0);
        return probe.local_port();
    }

    TitleMenu* title() const { return dynamic_cast<TitleMenu*>(router->current_screen()); }

    // Frames of the main loop: input, ticks, frame update.
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60.0 + 0.5); ++i) frame();
    }
    void frame() {
        for (const plat::InputEvent& e : input.take_events()) gui->push_input(e);
        gui->process(1.0 / 60.0);
        input.begin_tick();
        tree.step_tick();
        tree.step_frame(1.0 / 60.0);
        gui->update_layout();
    }

    void feed(const plat::InputEvent& e) { input.feed_event(e); }
    void key(plat::Key code) {
        feed(plat::InputEvent::make_key(code, true));
        feed(plat::InputEvent::make_key(code, false));
        run(0.1);
    }
    void pad(plat::GamepadButton button) {
        feed(plat::InputEvent::make_gamepad_button(0, button, true));
        feed(plat::InputEvent::make_gamepad_button(0, button, false));
        run(0.1);
    }
    void click(plat::Vec2 at) {
        plat::InputEvent move;
        move.type = plat::InputEvent::Type::MOUSE_MOTION;
        move.position = at;
        feed(move);
        feed(plat::InputEvent::make_mouse_button(plat::MouseButton::LEFT, true, at));
        feed(plat::InputEvent::make_mouse_button(plat::MouseButton::LEFT, false, at));
        run(0.1);
    }
    void tap(plat::Vec2 at) {
        feed(plat::InputEvent::make_touch(0, true, at));
        feed(plat::InputEvent::make_touch(0, false, at));
        run(0.1);
    }
    void type(const std::string& text) {
        plat::InputEvent e;
        e.type = plat::InputEvent::Type::TEXT;
        e.text = text;
        feed(e);
        run(0.1);
    }
    static plat::Vec2 centre(const plat::Control* c) {
        return c->global_rect().position + c->global_rect().size * 0.5f;
    }

    plat::Control* focused() const { return gui->focus_owner(); }
    std::string focused_name() const { return focused() ? focused()->name() : std::string("<none>"); }

    ServiceBridge bridge{true}; // what the game asks of the services goes to the ones below, as at start-up
    TempDir dir;
    plat::SceneTree tree;
    plat::Input input;
    Settings* settings = nullptr;
    Profile* profile = nullptr;
    Net* net = nullptr;
    plat::Gui* gui = nullptr;
    Router* router = nullptr;
};
