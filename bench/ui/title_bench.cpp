#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../offscreen_match.h"
#include "core/match_config.h"
#include "game/match.h"
#include "platform/core/rng.h"
#include "platform/core/scene_tree.h"
#include "platform/os/window.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/renderer.h"
#include "platform/ui/gui.h"
#include "screens/title_menu.h"
#include "services/profile.h"
#include "services/router.h"
#include "services/settings.h"
#include "ui/icon_art.h"
#include "ui/icon_catalog.h"

using namespace plat;

namespace {

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Icon keys the title screen and the match display draw, each at every raster size.
std::vector<std::pair<std::string, double>> icon_requests() {
    std::vector<std::string> keys = {"wood", "ore", "shard"};
    for (const char* name : IconCatalog::MENU_ICONS) keys.push_back(std::string("menu:") + name);
    for (const char* name : IconCatalog::GLYPHS) keys.push_back(std::string("glyph:") + name);
    for (int t = 0; t < 3; ++t) keys.push_back("egg:" + std::to_string(t));
    for (int r = 1; r <= 5; ++r) keys.push_back("rune:" + std::to_string(r));
    std::vector<std::pair<std::string, double>> out;
    for (const std::string& key : keys)
        for (int bucket : IconArt::BUCKETS) out.emplace_back(key, double(bucket) / IconArt::OVERSAMPLE);
    return out;
}

} // namespace

// A frame of the title screen over its running demo match at 1280 x 720: a tick, the frame update, the
// 3D picture and the interface drawn over it, finished on the GPU. The first frame after the entrance is
// saved as a picture (title_frame.png in the working folder).
static void BM_TitleScreenFrame(benchmark::State& state) {
    auto window = offscreen_match::open_window(state);
    if (!window) return;
    std::string error;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv-title-bench";
    std::filesystem::create_directories(dir);
    {
        Renderer renderer;
        CanvasRenderer canvas;
        if (!canvas.init(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        SceneTree tree;
        tree.root()->add_child(std::make_unique<Settings>(Settings::Host{}, (dir / "settings.cfg").string()));
        tree.root()->add_child(std::make_unique<Profile>((dir / "profile.json").string()));
        auto* gui = tree.root()->add_child(std::make_unique<Gui>());
        auto* screens = gui->add_child(std::make_unique<Node>("Screens"));
        auto* router = gui->add_child(std::make_unique<Router>(
            screens, [] { return std::make_unique<TitleMenu>(); }, [] { return std::make_unique<Match>(); }));
        // A fixed seed, so every run shows the same demo on the same map.
        Rng::global().set_seed(offscreen_match::SEED);
        router->show_first(Router::Screen::TITLE);
        CanvasDrawList list;
        // Each part is finished on the GPU before the next starts, so the parts add up to the frame.
        std::vector<double> frames, world, interface;
        auto ms_since = [](std::chrono::steady_clock::time_point t) {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
        };
        auto frame = [&](bool timed, bool save = false) {
            const auto start = std::chrono::steady_clock::now();
            tree.step_tick();
            tree.step_frame(1.0 / 60.0);
            const auto drawn = std::chrono::steady_clock::now();
            renderer.draw_frame(*tree.root(), window->size());
            window->finish();
            const double world_ms = ms_since(drawn);
            const auto ui_start = std::chrono::steady_clock::now();
            list.clear();
            gui->draw(list);
            canvas.draw(list, gui->size(), window->size());
            if (save && !renderer.screenshot().save_png("title_frame.png"))
                std::fprintf(stderr, "title_frame.png not saved\n");
            window->swap_buffers();
            window->finish();
            if (!timed) return;
            interface.push_back(ms_since(ui_start));
            world.push_back(world_ms);
            frames.push_back(ms_since(start));
        };
        for (int i = 0; i < 90; ++i) frame(false); // the home's entrance is over
        frame(false, true);                          // the picture to compare the look before and after
        for (auto _ : state) frame(true);
        state.counters["median_ms"] = median(frames);
        state.counters["world_ms"] = median(world);
        state.counters["interface_ms"] = median(interface);
        std::printf(
            "title screen over the demo at 1280x720: median %.2f ms a frame (3D %.2f, interface %.2f)\n",
            median(frames), median(world), median(interface));
        const RenderStats& stats = renderer.stats();
        std::printf("last frame: %d draw calls, %d triangles; shadow %d / %d, main %d / %d, outline %d / %d\n",
                    stats.draw_calls, stats.primitives, stats.passes[RenderStats::SHADOW].draw_calls,
                    stats.passes[RenderStats::SHADOW].primitives, stats.passes[RenderStats::MAIN].draw_calls,
                    stats.passes[RenderStats::MAIN].primitives, stats.passes[RenderStats::OUTLINE].draw_calls,
                    stats.passes[RenderStats::OUTLINE].primitives);
        tree.root()->remove_child(gui);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TitleScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Icons made on first use (document, hand-made pass, raster, texture), then served from the cache.
static void BM_IconCacheColdThenWarm(benchmark::State& state) {
    const auto requests = icon_requests();
    double cold_ms = 0.0;
    {
        auto start = std::chrono::steady_clock::now();
        for (const auto& [key, px] : requests) benchmark::DoNotOptimize(IconArt::tex(key, px));
        cold_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    std::vector<double> warm;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (const auto& [key, px] : requests) benchmark::DoNotOptimize(IconArt::tex(key, px));
        warm.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const double per_icon = double(requests.size());
    state.counters["cold_ms_per_icon"] = cold_ms / per_icon;
    state.counters["warm_ms_per_icon"] = median(warm) / per_icon;
    std::printf("icon cache: cold %.3f ms an icon, warm %.5f ms an icon (%zu icons)\n", cold_ms / per_icon,
                median(warm) / per_icon, requests.size());
}
BENCHMARK(BM_IconCacheColdThenWarm)->Unit(benchmark::kMicrosecond)->Iterations(200);
