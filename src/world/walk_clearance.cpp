#include "world/walk_clearance.h"

#include "world/map_data.h"

#include <cmath>
#include <cstdlib>
#include <limits>

using plat::Vec2i;
using plat::Vec3;

void WalkClearance::build(const MapData& map) {
    _map = &map;
    _width = map.width;
    _height = map.height;
    _open.assign(size_t(_width) * size_t(_height), 0);
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            bool open = true;
            for (int dy = -1; dy <= 1 && open; ++dy)
                for (int dx = -1; dx <= 1 && open; ++dx) open = !map.is_walk_blocked(Vec2i(x + dx, y + dy));
            _open[size_t(y) * size_t(_width) + size_t(x)] = open ? 1 : 0;
        }
    }
}

bool WalkClearance::_is_open(Vec2i cell) const {
    if (cell.x < 0 || cell.y < 0 || cell.x >= _width || cell.y >= _height) return false;
    return _open[size_t(cell.y) * size_t(_width) + size_t(cell.x)] != 0;
}

bool WalkClearance::walk_clear(Vec3 a, Vec3 b, float radius) const {
    if (!_map) return false;
    const int n = MapData::walk_steps(a, b);
    if (n < 0) return false;
    if (!(radius >= 0.0f && radius < Defs::TILE)) return _map->walk_clear(a, b, radius);
    // Grid traversal in cell units: step into the next cell across whichever border the line meets first.
    // `t` runs from 0 at a to 1 at b; a cell that is not open has its samples from where the line enters
    // it to where it leaves tested, with a small margin for rounding.
    constexpr float MARGIN = 1.0e-3f;
    const float ax = a.x / Defs::TILE, az = a.z / Defs::TILE;
    const float dx = b.x / Defs::TILE - ax, dz = b.z / Defs::TILE - az;
    Vec2i cell = MapData::to_cell(a);
    const Vec2i end = MapData::to_cell(b);
    const int steps = std::abs(end.x - cell.x) + std::abs(end.y - cell.y);
    const int step_x = dx > 0.0f ? 1 : -1, step_z = dz > 0.0f ? 1 : -1;
    constexpr float NEVER = std::numeric_limits<float>::infinity();
    const float delta_x = dx != 0.0f ? std::abs(1.0f / dx) : NEVER;
    const float delta_z = dz != 0.0f ? std::abs(1.0f / dz) : NEVER;
    float next_x = dx != 0.0f ? (float(cell.x + (step_x > 0 ? 1 : 0)) - ax) / dx : NEVER;
    float next_z = dz != 0.0f ? (float(cell.y + (step_z > 0 ? 1 : 0)) - az) / dz : NEVER;
    float enter = 0.0f;
    for (int i = 0;; ++i) {
        const bool last = i == steps;
        const float leave = last ? 1.0f : std::min(next_x, next_z);
        if (!_is_open(cell)) {
            const int first_sample = int(std::floor((enter - MARGIN) * float(n)));
            const int last_sample = int(std::ceil((leave + MARGIN) * float(n)));
            if (!_map->walk_samples_clear(a, b, radius, first_sample, last_sample)) return false;
        }
        if (last) return true;
        enter = leave;
        if (next_x < next_z) {
            cell.x += step_x;
            next_x += delta_x;
        } else {
            cell.y += step_z;
            next_z += delta_z;
        }
    }
}
