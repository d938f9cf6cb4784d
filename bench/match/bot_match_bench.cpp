#include "ai/ai_brain.h"
#include "ai/team_director.h"
#include "game/match.h"
#include "game/team_state.h"
#include "platform/core/scene_tree.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// Five minutes of game time of 3 teams of 7 bots at HARD on "trinity", headless: the median time of one
// tick and how many times faster than real time the match runs.
void BM_BotMatchFiveMinutes(benchmark::State& state) {
    for (auto _ : state) {
        plat::SceneTree tree;
        auto m = std::make_unique<Match>();
        MatchConfig c;
        c.map_id = "trinity";
        c.team_size = 7;
        c.time_limit = 0.0f;
        c.demo = true;
        c.difficulty = Defs::Difficulty::HARD;
        c.seed = 1;
        m->config = c;
        Match* match = tree.root()->add_child(std::move(m));
        for (size_t i = 0; i < match->units.size(); ++i) {
            Unit* u = match->units[i];
            u->seed_value = uint32_t(1000 + 37 * i);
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
        std::nth_element(us.begin(), us.begin() + std::ptrdiff_t(us.size() / 2), us.end());
        double median = us.empty() ? 0.0 : us[us.size() / 2];
        state.counters["median_us_per_tick"] = median;
        state.counters["speedup_over_real_time"] = median > 0.0 ? (1e6 / 60.0) / median : 0.0;
    }
}
BENCHMARK(BM_BotMatchFiveMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
