#include "game/match.h"
#include "platform/core/scene_tree.h"
#include "units/controller.h"
#include "units/unit.h"
#include "world/level.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// Walks in a slow circle and taps attack now and then, so every fighter moves, turns and swings.
class ScriptedController : public Controller {
public:
    explicit ScriptedController(int phase) : _t(float(phase) * 0.37f) {}
    void drive(Unit& u, float delta) override {
        u.move_input = plat::Vec2(0.0f);
        u.primary_held = false;
        u.special_held = false;
        _t += delta;
        u.move_input = plat::Vec2(std::cos(_t * 0.8f), std::sin(_t * 0.8f));
        u.aim_dir = plat::Vec3(u.move_input.x, 0.0f, u.move_input.y);
        u.primary_held = std::fmod(_t, 1.5f) < 0.4f;
    }

private:
    float _t;
};

struct BenchMatch {
    plat::SceneTree tree;
    Match* match = nullptr;
    BenchMatch() {
        auto m = std::make_unique<Match>();
        MatchConfig c;
        c.map_id = "trinity";
        c.team_size = 7;
        c.time_limit = 0.0f;
        m->config = c;
        match = tree.root()->add_child(std::move(m));
        int i = 0;
        for (Unit* u : match->units) u->controller = std::make_unique<ScriptedController>(i++);
        while (match->state == Match::State::INTRO) tree.step_tick();
    }
};

// One fixed tick of a 3-team, 7-a-side match on "trinity" with every fighter moving and attacking.
void BM_MatchTick(benchmark::State& state) {
    BenchMatch b;
    for (int i = 0; i < 60 * 5; ++i) b.tree.step_tick();
    for (auto _ : state) b.tree.step_tick();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchTick)->Unit(benchmark::kMicrosecond);

// A path from one castle's spawn to the next team's.
void BM_LevelPathAcrossTheMap(benchmark::State& state) {
    BenchMatch b;
    const Level& level = *b.match->level;
    int team = 0;
    for (auto _ : state) {
        auto path = level.find_path(team, level.spawn_point(team), level.spawn_point(b.match->other(team)));
        benchmark::DoNotOptimize(path);
        team = b.match->other(team);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LevelPathAcrossTheMap)->Unit(benchmark::kMicrosecond);

} // namespace
