#include "ai/ai_brain.h"
#include "game/match.h"
#include "platform/core/rng.h"
#include "platform/core/scene_tree.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Every run plays the same match: the global generator and every bot start from these seeds.
constexpr uint64_t MATCH_SEED = 20261231;

struct MatchCase {
    const char* map_id;
    int team_size;
};

// Fighter-count scaling: 2x3 and 2x7 on a two-team map, 3x7 and 3x10 on "trinity".
constexpr MatchCase CASES[] = {{"meadow", 3}, {"meadow", 7}, {"trinity", 7}, {"trinity", 10}};

// Five minutes of game time of a HARD bot match, headless, from a fixed seed: the ticks run, the mean,
// median, 99th percentile and worst tick, and how many times faster than real time the mean tick is.
void BM_BotMatchFiveMinutes(benchmark::State& state) {
    const MatchCase& mc = CASES[state.range(0)];
    state.SetLabel(std::string(mc.map_id) + " " + std::to_string(mc.team_size) + " a side");
    for (auto _ : state) {
        plat::Rng::global().set_seed(MATCH_SEED);
        plat::SceneTree tree;
        auto m = std::make_unique<Match>();
        MatchConfig c;
        c.map_id = mc.map_id;
        c.team_size = mc.team_size;
        c.time_limit = 0.0f;
        c.demo = true;
        c.difficulty = Defs::Difficulty::HARD;
        c.seed = MATCH_SEED;
        m->config = c;
        Match* match = tree.root()->add_child(std::move(m));
        for (size_t i = 0; i < match->units.size(); ++i) {
            Unit* u = match->units[i];
            u->seed_value = uint32_t(MATCH_SEED + 37 * i);
            // A fresh brain, seeded from the fixed seed; the bots take their classes at the racks.
            u->controller = std::make_unique<AIBrain>(u, Defs::Difficulty::HARD);
        }
        while (match->state == Match::State::INTRO) tree.step_tick();
        const int ticks = 60 * 300;
        std::vector<double> us;
        us.reserve(size_t(ticks));
        for (int i = 0; i < ticks && match->state == Match::State::PLAYING; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            tree.step_tick();
            auto t1 = std::chrono::steady_clock::now();
            us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        if (us.empty()) continue;
        double mean = std::accumulate(us.begin(), us.end(), 0.0) / double(us.size());
        std::sort(us.begin(), us.end());
        state.counters["fighters"] = double(match->units.size());
        state.counters["ticks"] = double(us.size());
        state.counters["mean_us"] = mean;
        state.counters["median_us"] = us[us.size() / 2];
        state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
        state.counters["worst_us"] = us.back();
        state.counters["x_real_time"] = (1e6 / 60.0) / mean;
    }
}
BENCHMARK(BM_BotMatchFiveMinutes)
    ->DenseRange(0, int(std::size(CASES)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
