#pragma once

#include "game/match.h"
#include "game/team_state.h"
#include "platform/core/scene_tree.h"
#include "platform/core/translation.h"
#include "units/recording_services.h"
#include "units/unit.h"
#include "world/level.h"

#include <gtest/gtest.h>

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
        m->events.connect([this](const MatchEvent& e) {
            if (const auto* a = std::get_if<MatchEvents::Announced>(&e))
                said.push_back({a->text, a->color, a->big, a->for_team});
            else if (const auto* end = std::get_if<MatchEvents::Ended>(&e))
                endings.push_back(end->winner);
        });
        match = tree.root()->add_child(std::move(m));
    }
    ~MatchWorld() {
        if (match) tree.root()->remove_child(match);
    }

    void step(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) tree.step_tick();
    }
    // The match gives every bot a brain; a test that moves the fighters by hand takes the brains away
    // so that they stand idle.
    void idle_bots() {
        for (Unit* u : match->units)
            if (!u->is_player) u->controller.reset();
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
    // The centre of the first cell (row by row) whose 7 × 7 block is walkable dry ground on one level.
    static plat::Vec3 open_spot(const MapData& map) {
        for (int y = 3; y < map.height - 3; ++y)
            for (int x = 3; x < map.width - 3; ++x) {
                bool ok = true;
                for (int dy = -3; dy <= 3 && ok; ++dy)
                    for (int dx = -3; dx <= 3 && ok; ++dx) {
                        plat::Vec2i c(x + dx, y + dy);
                        Defs::Tile t = map.get_tile(c);
                        ok = !map.is_walk_blocked(c) && t != Defs::Tile::FORD && t != Defs::Tile::LEDGE &&
                             t != Defs::Tile::RAMP && map.get_elev(c) == map.get_elev({x, y});
                    }
                if (ok) return map.to_world({x, y});
            }
        ADD_FAILURE() << "no open spot on " << map.id;
        return plat::Vec3(0.0f);
    }
    // A fighter moved to a point, at rest.
    static void place(Unit* u, plat::Vec3 p) {
        u->set_global_position(on_ground(u->arena, p));
        u->move_input = plat::Vec2(0.0f);
    }
};
