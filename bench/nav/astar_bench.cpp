#include "platform/core/rng.h"
#include "platform/nav/astar_grid_2d.h"

#include <benchmark/benchmark.h>

#include <vector>

using plat::AStarGrid2D;
using plat::Vec2i;

namespace {

constexpr int W = 67;
constexpr int H = 36;

// A map-sized grid: scattered solid clusters, a river of fords with two bridges, and a wall with gaps.
AStarGrid2D make_grid() {
    AStarGrid2D grid(W, H);
    grid.set_cell_size(plat::Vec2(2.0f));
    grid.set_offset(plat::Vec2(1.0f));
    plat::Rng rng(67036);
    for (int i = 0; i < 90; ++i) {
        Vec2i c(rng.randi_range(0, W - 1), rng.randi_range(0, H - 1));
        int r = rng.randi_range(0, 2);
        for (int y = -r; y <= r; ++y) {
            for (int x = -r; x <= r; ++x) grid.set_solid(c + Vec2i(x, y));
        }
    }
    for (int y = 0; y < H; ++y) {
        if (y != 8 && y != 27) grid.set_weight(Vec2i(33, y), 2.2f);
        grid.set_solid(Vec2i(33, y), false);
        if (y % 9 != 4) grid.set_solid(Vec2i(16, y));
    }
    return grid;
}

std::vector<Vec2i> free_cells(const AStarGrid2D& grid) {
    std::vector<Vec2i> cells;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (!grid.is_solid(Vec2i(x, y))) cells.push_back(Vec2i(x, y));
        }
    }
    return cells;
}

// Random pairs of free cells across the whole map, partial paths allowed (as the game asks).
void BM_AStarPaths(benchmark::State& state) {
    AStarGrid2D grid = make_grid();
    std::vector<Vec2i> cells = free_cells(grid);
    plat::Rng rng(5);
    size_t points = 0;
    for (auto _ : state) {
        Vec2i from = rng.pick(cells);
        Vec2i to = rng.pick(cells);
        std::vector<plat::Vec2> path = grid.find_point_path(from, to, true);
        points += path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["points_per_path"] = double(points) / double(state.iterations());
}
BENCHMARK(BM_AStarPaths);

// The worst case: a goal in a sealed pocket makes the search flood everything reachable.
void BM_AStarUnreachable(benchmark::State& state) {
    AStarGrid2D grid = make_grid();
    const Vec2i goal(60, 30);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) grid.set_solid(goal + Vec2i(x, y), x != 0 || y != 0);
    }
    for (auto _ : state) {
        std::vector<plat::Vec2> path = grid.find_point_path(Vec2i(1, 1), goal, true);
        benchmark::DoNotOptimize(path.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AStarUnreachable);

} // namespace
