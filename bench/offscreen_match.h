#pragma once

// What the drawing benchmarks share: an offscreen window at 1280 x 720 and the busy match they draw.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/defs.h"
#include "core/match_config.h"
#include "platform/os/window.h"

namespace offscreen_match {

// One seed for every drawing benchmark, so each run shows the same match.
constexpr uint64_t SEED = 20261231;

// An offscreen 1280 x 720 window without vsync; null, with the benchmark marked skipped, when there is no
// OpenGL context.
inline std::unique_ptr<plat::Window> open_window(benchmark::State& state) {
    plat::WindowSettings settings;
    settings.backend = plat::DisplayBackend::OFFSCREEN;
    settings.size = plat::Vec2i(1280, 720);
    settings.vsync = false;
    std::string error;
    auto window = plat::Window::open(settings, &error);
    if (!window) state.SkipWithError(("no offscreen OpenGL context: " + error).c_str());
    return window;
}

// Three teams of seven HARD bots on trinity without a time limit, as a busy match plays.
inline MatchConfig busy_match() {
    MatchConfig c;
    c.map_id = "trinity";
    c.team_size = 7;
    c.time_limit = 0.0f;
    c.seed = SEED;
    c.demo = true;
    c.difficulty = Defs::Difficulty::HARD;
    return c;
}

} // namespace offscreen_match
