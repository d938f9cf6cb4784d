#pragma once

#include "game/camera_rig.h"
#include "game/player_controller.h"
#include "match_world.h"
#include "platform/input/input.h"
#include "services/settings.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A headless match with the real input actions (registered by the settings, which exist before the match
// is built), the input's tick edges advanced by the tree's tick hook, and the match's own camera rig, which
// takes its options from the recording services.
struct ControlWorld : MatchWorld {
    plat::Input input;
    std::unique_ptr<Settings> settings;
    Unit* me = nullptr;

    explicit ControlWorld(MatchConfig cfg = MatchWorld::config("meadow")) : MatchWorld(cfg, false) {
        Settings::Host host;
        host.input_map = &input.map();
        auto dir = std::filesystem::temp_directory_path() / ("qv_control_" + std::to_string(getpid()));
        settings = std::make_unique<Settings>(host, (dir / "settings.cfg").string());
        tree.set_tick_hook([this] { input.begin_tick(); });
        build(std::move(cfg));
        me = match->player;
    }
    ~ControlWorld() {
        if (match) tree.root()->remove_child(match);
        match = nullptr;
    }

    // The match's camera, made afresh the way the match makes it, so it takes options changed since the
    // build.
    CameraRig* add_camera() {
        if (match->camera) match->remove_child(match->camera);
        CameraRig* rig = match->add_child(std::make_unique<CameraRig>());
        rig->setup(match);
        match->camera = rig;
        return rig;
    }
    PlayerController* give_player_controller() {
        auto c = std::make_unique<PlayerController>(input);
        PlayerController* raw = c.get();
        me->controller = std::move(c);
        return raw;
    }

    void key(plat::Key k, bool down) { input.feed_event(plat::InputEvent::make_key(k, down)); }
    void stick(plat::GamepadAxis x_axis, float x, plat::GamepadAxis y_axis, float y) {
        input.feed_event(plat::InputEvent::make_gamepad_axis(0, x_axis, x));
        input.feed_event(plat::InputEvent::make_gamepad_axis(0, y_axis, y));
    }
    void pointer(plat::Vec2 p) {
        plat::InputEvent e;
        e.type = plat::InputEvent::Type::MOUSE_MOTION;
        e.position = p;
        input.feed_event(e);
    }
    void mouse(plat::MouseButton b, bool down) {
        input.feed_event(plat::InputEvent::make_mouse_button(b, down, input.get_mouse_position()));
    }
};

// Touch controls with fields a test sets; consume hands out each queued request once.
struct FakeTouch : TouchInput {
    plat::Vec2 move{0.0f};
    plat::Vec2 aim{0.0f};
    bool attack = false;
    bool special = false;
    std::vector<std::string> pending;

    plat::Vec2 move_vec() const override { return move; }
    plat::Vec2 aim_vec() const override { return aim; }
    bool attack_held() const override { return attack; }
    bool special_held() const override { return special; }
    bool consume(std::string_view request) override {
        for (auto it = pending.begin(); it != pending.end(); ++it)
            if (*it == request) {
                pending.erase(it);
                return true;
            }
        return false;
    }
};

struct FakeHud : PlayerHud {
    bool blocking = false;
    bool over_ui = false;
    std::vector<std::string> shouts;

    bool blocks_input() const override { return blocking; }
    bool pointer_over_ui() const override { return over_ui; }
    void show_shout(const std::string& kind) override { shouts.push_back(kind); }
};
