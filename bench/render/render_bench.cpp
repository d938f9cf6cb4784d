// A busy match drawn offscreen at 1280 x 720 as the game draws it: "trinity", three teams of seven HARD
// bots, a fixed seed, the match camera following a fighter, after a minute of play. Each frame plays one
// tick and one frame update of the match and then draws it; the first measured frame is saved as a
// picture (match_frame.png in the working folder) to compare the look before and after a change.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <memory>
#include <vector>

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

constexpr int WARM_UP_TICKS = 60 * 60;

// CPU time of every thread of the process (the software rasteriser's workers too), in milliseconds: the
// work a frame takes, whatever else the machine is doing.
double process_cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

// CPU time of the calling thread, in milliseconds: on the software rasteriser the drawing thread shades
// every vertex, so this is the part of a frame that no worker thread can take over.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double percentile(const std::vector<double>& sorted, int pct) {
    return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, sorted.size() * size_t(pct) / 100)];
}

void BM_BusyMatchFrame(benchmark::State& state) {
    auto window = offscreen_match::open_window(state);
    if (!window) return;
    set_locale("en");
    Rng::global().set_seed(offscreen_match::SEED);
    {
        // A display, so the figures animate as in the game; effects as the game shows them.
        ServiceBridge bridge(false);
        SceneTree tree;
        tree.root()->add_child(std::make_unique<Fx>());
        auto m = std::make_unique<Match>();
        m->config = offscreen_match::busy_match();
        Match* match = tree.root()->add_child(std::move(m));
        auto play = [&] {
            tree.step_tick();
            tree.step_frame(1.0 / 60.0);
        };
        for (int i = 0; i < WARM_UP_TICKS; ++i) play();

        Renderer renderer;
        renderer.draw_frame(*tree.root(), window->size());
        window->finish();
        if (!renderer.screenshot().save_png("match_frame.png"))
            std::fprintf(stderr, "match_frame.png not saved\n");
        std::vector<double> frames;
        std::vector<double> draw_thread;
        RenderStats busiest;
        RenderStats total;
        const double cpu_start = process_cpu_ms();
        for (auto _ : state) {
            play();
            auto start = std::chrono::steady_clock::now();
            const double thread_start = thread_cpu_ms();
            renderer.draw_frame(*tree.root(), window->size());
            window->swap_buffers();
            window->finish();
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            draw_thread.push_back(thread_cpu_ms() - thread_start);
            if (renderer.stats().primitives > busiest.primitives) busiest = renderer.stats();
            total += renderer.stats();
        }
        const double cpu_per_frame =
            frames.empty() ? 0.0 : (process_cpu_ms() - cpu_start) / double(frames.size());
        std::sort(frames.begin(), frames.end());
        std::sort(draw_thread.begin(), draw_thread.end());
        state.counters["median_ms"] = percentile(frames, 50);
        state.counters["p99_ms"] = percentile(frames, 99);
        state.counters["cpu_ms"] = cpu_per_frame;
        state.counters["draw_thread_ms"] = percentile(draw_thread, 50);
        state.counters["draw_calls"] = busiest.draw_calls;
        state.counters["triangles"] = busiest.primitives;
        std::printf("%s, %zu frames drawn at 1280x720: median %.2f ms, p99 %.2f ms; %.1f ms CPU a frame over "
                    "all threads with the match's tick and frame update, of it %.2f ms (median) on the "
                    "drawing thread\n",
                    match->state == Match::State::PLAYING ? "playing" : "match over", frames.size(),
                    percentile(frames, 50), percentile(frames, 99), cpu_per_frame,
                    percentile(draw_thread, 50));
        const char* names[RenderStats::PASS_COUNT] = {"shadow", "main", "outline"};
        std::printf("busiest frame: %d draw calls, %d triangles, %d objects;", busiest.draw_calls,
                    busiest.primitives, busiest.objects);
        for (int p = 0; p < RenderStats::PASS_COUNT; ++p)
            std::printf(" %s %d draws / %d triangles", names[p], busiest.passes[p].draw_calls,
                        busiest.passes[p].primitives);
        std::printf("\nmean of a frame:");
        const double n = std::max<double>(double(frames.size()), 1.0);
        for (int p = 0; p < RenderStats::PASS_COUNT; ++p)
            std::printf(" %s %.1f draws / %.0f triangles", names[p], total.passes[p].draw_calls / n,
                        total.passes[p].primitives / n);
        std::printf("\n");
        tree.root()->remove_child(match);
    }
    Mats::clear_cache();
    Meshes::clear_cache();
}
BENCHMARK(BM_BusyMatchFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

} // namespace
