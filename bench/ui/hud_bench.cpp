#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "core/match_config.h"
#include "game/game_services.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/ui/canvas_draw_list.h"
#include "platform/ui/gui.h"
#include "screens/match_screen.h"

using namespace plat;

namespace {

// The services of a played match without devices: the local fighter reads an input nobody touches.
struct QuietServices : GameServices {
    Input* in = nullptr;
    Input* input() const override { return in; }
};

} // namespace

// The match display of a three-team match with seven fighters a side: each iteration lays out and
// records the interface's drawing (the display alone; the match and its 3D picture are stepped outside
// the timing). Google Benchmark reports the mean; the median of the iterations is the "median_us" counter.
static void BM_HudFrameThreeTeamsSevenASide(benchmark::State& state) {
    Input input;
    QuietServices services;
    services.in = &input;
    SceneTree tree;
    auto* gui = tree.root()->add_child(std::make_unique<Gui>());
    gui->set_size(Vec2(1280.0f, 720.0f));
    MatchConfig cfg;
    cfg.map_id = "trinity";
    cfg.team_size = 7;
    auto screen = std::make_unique<MatchScreen>(HudExits{}, Hud::Options{});
    screen->config = cfg;
    auto* match = gui->add_child(std::move(screen));
    for (int i = 0; i < 240; ++i) tree.step_tick();
    match->hud()->tap_top_bar(); // the scoreboard shows too
    CanvasDrawList list;
    std::vector<double> times;
    for (auto _ : state) {
        tree.step_tick();
        tree.step_frame(1.0 / 60.0);
        auto start = std::chrono::steady_clock::now();
        list.clear();
        gui->draw(list);
        auto end = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(end - start).count();
        times.push_back(s * 1e6);
        state.SetIterationTime(s);
        benchmark::DoNotOptimize(list);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) state.counters["median_us"] = times[times.size() / 2];
    gui->remove_child(match);
}
BENCHMARK(BM_HudFrameThreeTeamsSevenASide)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
