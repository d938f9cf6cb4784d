#pragma once

#include "game/match.h"
#include "game/team_state.h"
#include "platform/core/scene_tree.h"
#include "platform/core/translation.h"
#include "units/recording_services.h"
#include "units/unit.h"
#include "world/level.h"

#include <memory>
#include <string>
#include <vector>

// A whole match built headless from a configuration and stepped tick by tick, with its announcements
// recorded.
struct MatchWorld {
    struct Said {
        std::string text;
        plat::Color color;
        bool big;
        int for_team;
    };

    RecordingServices services;
    plat::SceneTree tree;
    Match* match = nullptr;
    std::vector<Said> said;
    std::vector<int> endings;

    static MatchConfig config(const std::string& map, int team_size = 2, Defs::Mode mode = Defs::Mode::RAID) {
        MatchConfig c;
        c.map_id = map;
        c.team_size = team_size;
        c.mode = mode;
        return c;
    }

    explicit MatchWorld(MatchConfig cfg, bool start = true) {
        plat::set_locale("en");
        if (start) build(std::move(cfg));
    }
    void build(MatchConfig cfg) {
        auto m = std::make_unique<Match>();
        m->config = std::move(cfg);
        m->announced.connect([this](const std::string& t, plat::Color c, bool big, int team) {
            said.push_back({t, c, big, team});
        });
        m->ended.connect([this](int w) { endings.push_back(w); });
        match = tree.root()->add_child(std::move(m));
    }
    ~MatchWorld() {
        if (match) tree.root()->remove_child(match);
        MapData::set_current(nullptr);
        Defs::team_count = 2;
    }

    void step(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) tree.step_tick();
    }
    // Runs the countdown out.
    void play() {
        for (int i = 0; i < 400 && match->state == Match::State::INTRO; ++i) step();
    }
    int count_said(const std::string& text) const {
        int n = 0;
        for (const Said& s : said) n += s.text == text ? 1 : 0;
        return n;
    }
    // A fighter moved to a point, at rest.
    static void place(Unit* u, plat::Vec3 p) {
        u->set_global_position(MapData::on_ground(p));
        u->move_input = plat::Vec2(0.0f);
    }
};
