#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/match.h"
#include "game/team_state.h"
#include "platform/core/scene_tree.h"
#include "platform/core/translation.h"
#include "platform/input/input.h"
#include "platform/ui/gui.h"
#include "screens/match_screen.h"
#include "services/settings.h"
#include "ui/hud/hud.h"
#include "units/recording_services.h"
#include "units/unit.h"

// The services as a match with a local player sees them: recorded, with the real input.
struct InputServices : RecordingServices {
    plat::Input* in = nullptr;
    plat::Input* input() const override { return in; }
};

// A whole match screen with its display under an interface, driven frame by frame through the platform's
// input layer: events go into the input, and each frame hands them on to the interface the way the game
// loop does.
struct HudWorld {
    plat::Input input;
    InputServices services;
    std::unique_ptr<Settings> settings;
    plat::SceneTree tree;
    plat::Gui* gui = nullptr;
    MatchScreen* screen = nullptr;
    Match* match = nullptr;
    Hud* hud = nullptr;
    std::vector<std::string> exits; // the ways out taken, as "restart", "menu:<page>", "match"

    static MatchConfig config(const std::string& map, int team_size = 2, Defs::Mode mode = Defs::Mode::RAID) {
        MatchConfig c;
        c.map_id = map;
        c.team_size = team_size;
        c.mode = mode;
        c.time_limit = 300.0f;
        return c;
    }

    explicit HudWorld(MatchConfig cfg, Hud::Options options = {}, plat::Vec2 view = {1280.0f, 720.0f}) {
        plat::set_locale("en");
        plat::load_po(std::string(QV_SOURCE_DIR) + "/assets/i18n/en.po");
        services.in = &input;
        Settings::Host host;
        host.input_map = &input.map();
        auto dir = std::filesystem::temp_directory_path() / ("qv_hud_" + std::to_string(getpid()));
        settings = std::make_unique<Settings>(host, (dir / "settings.cfg").string());
        tree.set_tick_hook([this] { input.begin_tick(); });
        gui = tree.root()->add_child(std::make_unique<plat::Gui>());
        gui->set_size(view);
        tree.set_input_hook([this] {
            for (const plat::InputEvent& e : input.take_events()) gui->push_input(e);
        });
        // The interface is laid out every frame before it is drawn, as the game's loop does.
        tree.set_draw_hook([this] { gui->update_layout(); });
        HudExits ways;
        ways.restart = [this] { exits.push_back("restart"); };
        ways.menu = [this](const std::string& page) { exits.push_back("menu:" + page); };
        ways.match = [this](const MatchConfig&) { exits.push_back("match"); };
        auto s = std::make_unique<MatchScreen>(ways, options);
        s->config = std::move(cfg);
        screen = gui->add_child(std::move(s));
        match = screen;
        hud = screen->hud();
    }
    ~HudWorld() {
        if (screen) gui->remove_child(screen);
        tree.set_paused(false);
    }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) tree.run_frame(1.0 / 60.0);
    }
    void seconds(double s) { frames(int(s * 60.0 + 0.5)); }
    void play() {
        for (int i = 0; i < 400 && match->state == Match::State::INTRO; ++i) frames();
    }
    void event(const plat::InputEvent& e) { input.feed_event(e); }
    void key(plat::Key k) {
        event(plat::InputEvent::make_key(k, true));
        frames();
        event(plat::InputEvent::make_key(k, false));
        frames();
    }
    void pad(plat::GamepadButton b) {
        event(plat::InputEvent::make_gamepad_button(0, b, true));
        frames();
        event(plat::InputEvent::make_gamepad_button(0, b, false));
        frames();
    }
    void drag(int index, plat::Vec2 at) {
        plat::InputEvent e;
        e.type = plat::InputEvent::Type::DRAG;
        e.index = index;
        e.position = at;
        event(e);
    }
    // Ends the match at once by its clock, the player's team one point ahead (a tie would go to overtime).
    void end_by_clock() {
        match->teams[size_t(match->player_team)]->score += 1;
        match->time_left = 0.001;
        frames(2);
    }
};
