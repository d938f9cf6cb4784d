/*
 * Times map generation for five catalogue maps, and two point queries on a built trinity map.
 * Generation repeats whole in each iteration, from a definition looked up beforehand. The queries
 * build their map and points before the timed loop, then make one look-up an iteration, so their
 * time is per query.
 */
#include "platform/core/rng.h"
#include "world/map_catalog.h"
#include "world/map_gen.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Whole generation of one catalogue map: layout, mirror, both height bakes and the repair.
void BM_GenerateMap(benchmark::State& state, const char* id) {
    const plat::Dict& def = MapCatalog::get_def(id);
    for (auto _ : state) {
        auto map = MapGen::generate(def);
        benchmark::DoNotOptimize(map->corner_h.data());
    }
    state.SetLabel(id);
}

BENCHMARK_CAPTURE(BM_GenerateMap, meadow, "meadow")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GenerateMap, twin, "twin")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GenerateMap, canyon, "canyon")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GenerateMap, trinity, "trinity")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GenerateMap, arena, "arena")->Unit(benchmark::kMicrosecond);

// The fixed seed gives the same points in each run. They reach 2 units past the map's edges, so
// look-ups outside the map are timed too; size.y bounds z, and y stays 0.
std::vector<plat::Vec3> random_points(const MapData& map, int count) {
    plat::Rng rng(99);
    std::vector<plat::Vec3> points;
    plat::Vec2 size = map.world_size();
    for (int i = 0; i < count; ++i) {
        points.emplace_back(rng.randf_range(-2.0f, size.x + 2.0f), 0.0f,
                            rng.randf_range(-2.0f, size.y + 2.0f));
    }
    return points;
}

// The ground query every fighter, egg and projectile makes each tick.
void BM_HeightAt(benchmark::State& state) {
    auto map = MapCatalog::build("trinity");
    auto points = random_points(*map, 4096);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map->ground_y(points[i]));
        // The mask wraps 4095 + 1 back to 0 without a division; it needs the point count to stay
        // 4096, a power of two.
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeightAt);

void BM_BlocksWalk(benchmark::State& state) {
    auto map = MapCatalog::build("trinity");
    auto points = random_points(*map, 4096);
    size_t i = 0;
    for (auto _ : state) {
        // The conversion from point to cell is part of the measured time.
        benchmark::DoNotOptimize(map->is_walk_blocked(MapData::to_cell(points[i])));
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlocksWalk);

} // namespace
