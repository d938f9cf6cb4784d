#include "platform/core/rng.h"
#include "platform/physics/physics_world.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using plat::PhysicsWorld;
using plat::Vec3;

namespace {

constexpr int W = 67;
constexpr int H = 36;
constexpr float TICK = 1.0f / 60.0f;
const plat::CylinderShape FIGHTER{0.42f, 1.4f, 0.7f};

// A map-sized level as the level builder makes it: one box per run of blocking cells in a row, a border
// of cliffs, scattered walls, trees and rocks, and a river.
struct Level {
    PhysicsWorld world;
    std::vector<uint8_t> kind; // 0 free, 1 solid, 2 water

    Level() : kind(size_t(W) * H, 0) {
        plat::Rng rng(67036);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                bool border = x == 0 || y == 0 || x == W - 1 || y == H - 1;
                uint8_t k = border || rng.chance(0.18f) ? 1 : 0;
                if (x == 33 && y % 12 != 5) k = 2;
                kind[size_t(y) * W + x] = k;
            }
        }
        auto solids = world.add_static_body(Vec3(0.0f), 0.0f, 1);
        auto water = world.add_static_body(Vec3(0.0f), 0.0f, 2);
        for (int y = 0; y < H; ++y) {
            int x0 = 0;
            for (int x = 1; x <= W; ++x) {
                uint8_t k0 = kind[size_t(y) * W + x0];
                uint8_t k = x < W ? kind[size_t(y) * W + x] : 0;
                if (x < W && k == k0) continue;
                if (k0 != 0) {
                    float len = (x - x0) * 2.0f;
                    world.add_box(k0 == 1 ? solids : water,
                                  Vec3(x0 * 2.0f + len * 0.5f, 4.0f, y * 2.0f + 1.0f),
                                  Vec3(len, 12.0f, 2.0f));
                }
                x0 = x;
            }
        }
    }
    bool is_free(int x, int y) const { return kind[size_t(y) * W + x] == 0; }
};

void BM_SlideTwentyOneFighters(benchmark::State& state) {
    Level level;
    plat::Rng rng(21);
    std::vector<Vec3> pos, vel;
    while (pos.size() < 21) {
        int x = rng.randi_range(1, W - 2), y = rng.randi_range(1, H - 2);
        if (!level.is_free(x, y)) continue;
        pos.push_back(Vec3(x * 2.0f + 1.0f, 0.0f, y * 2.0f + 1.0f));
        float a = rng.randf_range(0.0f, plat::TAU);
        // Running, dashing and knocked back: 5.5 to 30 m/s.
        vel.push_back(Vec3(std::sin(a), 0.0f, std::cos(a)) * rng.randf_range(5.5f, 30.0f));
    }
    uint64_t tick = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < pos.size(); ++i) {
            plat::SlideResult r = level.world.move_and_slide(pos[i], FIGHTER, 3u, vel[i], TICK);
            pos[i] = r.position;
            // Turn now and then so that the fighters keep meeting walls from new sides.
            if ((tick + i) % 97 == 0) vel[i] = Vec3(vel[i].z, 0.0f, -vel[i].x);
        }
        ++tick;
        benchmark::DoNotOptimize(pos.data());
    }
    state.SetLabel("one tick of 21 slides");
}
BENCHMARK(BM_SlideTwentyOneFighters);

} // namespace
