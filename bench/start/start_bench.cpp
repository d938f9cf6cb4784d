// Start-up and memory of a match as the game plays it: from opening the window (offscreen, 1280 x 720) to
// the first drawn frame of a 3-team, 7-a-side HARD bot match on "trinity", and the resident memory after
// five minutes of that match (drawn once every game second). Run alone, in a fresh process, since every
// cache starts empty.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "../offscreen_match.h"
#include "art/mats.h"
#include "art/meshes.h"
#include "game/match.h"
#include "game/service_bridge.h"
#include "platform/core/rng.h"
#include "platform/core/scene_tree.h"
#include "platform/core/translation.h"
#include "platform/os/window.h"
#include "platform/render/renderer.h"
#include "services/fx.h"

using namespace plat;

namespace {


// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM"), or -1.
double status_mb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) != 0) continue;
        return std::stod(line.substr(key.size() + 1)) / 1024.0;
    }
    return -1.0;
}

void BM_StartAndFiveMinutes(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto window = offscreen_match::open_window(state);
        if (!window) return;
        set_locale("en");
        Rng::global().set_seed(offscreen_match::SEED);
        {
            ServiceBridge bridge(false);
            SceneTree tree;
            tree.root()->add_child(std::make_unique<Fx>());
            auto m = std::make_unique<Match>();
            m->config = offscreen_match::busy_match();
            Match* match = tree.root()->add_child(std::move(m));
            Renderer renderer;
            renderer.draw_frame(*tree.root(), window->size());
            window->swap_buffers();
            window->finish();
            const double first_frame_s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            for (int tick = 1; tick <= 60 * 300; ++tick) {
                tree.step_tick();
                tree.step_frame(1.0 / 60.0);
                if (tick % 60 == 0) renderer.draw_frame(*tree.root(), window->size());
            }
            window->finish();
            const double rss = status_mb("VmRSS"), peak = status_mb("VmHWM");
            state.counters["first_frame_s"] = first_frame_s;
            state.counters["rss_mb"] = rss;
            state.counters["peak_rss_mb"] = peak;
            std::printf("start to first frame %.3f s; after five minutes of the match %.0f MB resident "
                        "(peak %.0f MB)\n",
                        first_frame_s, rss, peak);
            tree.root()->remove_child(match);
        }
        Mats::clear_cache();
        Meshes::clear_cache();
    }
}
BENCHMARK(BM_StartAndFiveMinutes)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
